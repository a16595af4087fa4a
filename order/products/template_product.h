#pragma once

#include "order/products/product.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class KZTtemplateVandrel2;
class TCustomizedPage;
class Tarif2;
class TemplateCalendrier2;

// What a template product is.
LC_RTTI_ENUM(TTemplateType, std::uint8_t, None, ClassicTemplate, MonthCalendar, DesignerPrint)

// One template size: paper sides (smaller first), paper group, two-sided,
// page-per-month; and the print format chosen for it (not owned).
struct TTemplateSpec
{
    qint32 fWidth = 0;
    qint32 fHeight = 0;
    qint32 fFinish = 0;
    bool fRectoVerso = false;
    bool fCalendrierMensuel = false;
    Tirage2* fTirage = nullptr;

    TTemplateSpec() = default;
    TTemplateSpec(qint32 width, qint32 height, bool rectoverso, bool calendrierMensuel, qint32 afinish);
    explicit TTemplateSpec(Tirage2* tir);

    // Sides in either order; a one-sided spec serves a two-sided query too.
    bool MatchSpec(qint32 awidth, qint32 aheight, bool aRectoVerso, bool aCalendrierMensuel) const;
    // Sides in either order, the rest equal; a negative finish matches any.
    bool MatchSpecExact(qint32 awidth, qint32 aheight, bool aRectoVerso, bool aCalendrierMensuel,
                        qint32 afinish) const;
    bool MatchSpec(const KZTtemplateVandrel2& tplNor) const;
    bool MatchSpecExact(const KZTtemplateVandrel2& tplNor) const;
    bool MatchSpec(const Tirage2& tir) const;
};

// Template sizes, each with the cheapest print format offered for it.
class TTemplateSpecList : public std::vector<TTemplateSpec>
{
public:
    TTemplateSpecList() = default;
    // One spec per size of the formats, in order.
    TTemplateSpecList(const TTirageList& lst, bool bCalMonthlyOnly);

    qint32 indexOfSpec(qint32 width, qint32 height, bool RectoVerso, bool CalendrierMensuel) const;
    bool containsSpec(qint32 width, qint32 height, bool RectoVerso, bool CalendrierMensuel) const
    {
        return indexOfSpec(width, height, RectoVerso, CalendrierMensuel) >= 0;
    }
    qint32 indexOfSpec(const KZTtemplateVandrel2& tplNor) const;
    bool containsSpec(const KZTtemplateVandrel2& tplNor) const { return indexOfSpec(tplNor) >= 0; }
    qint32 indexOfSpec(const Tirage2& tir) const;
    bool containsSpec(const Tirage2& tir) const { return indexOfSpec(tir) >= 0; }

    // A new size, or a format not dearer than the one its size has, which
    // then takes its place (the later one on equal price).
    void TirageAdd(IMainFrame* main, Tirage2* tir);
    // Positive when tir1 is dearer; formats priced in different kinds raise.
    static int TiragePriceCompare(IMainFrame* main, const Tirage2& tir1, const Tirage2& tir2);
    // The lowest plain unit price row of the format; raises when the format
    // has no price list.
    static Tarif2* getMinimumPrice(IMainFrame* main, const Tirage2& tirage);
    std::shared_ptr<IArcList<Tirage2*>> TirageList() const;
};

// A designed product printed on one print format: a card, a calendar or a
// designer print. Its pages are template pages.
class TTemplateProduct : public TTirageProductBase
{
    LC_RTTI_CLASS(TTemplateProduct, TTirageProductBase)
public:
    TTemplateProduct();
    explicit TTemplateProduct(TPrintOrder* order);
    ~TTemplateProduct() override;

    TTemplateType TplType() const { return fTplType; }
    void SetTplType(TTemplateType v) { fTplType = v; }
    // The calendar design: the catalogue's, or `owned` for a copy read from
    // an order file.
    TemplateCalendrier2* TplCal() const { return fTplCal.get(); }
    void SetTplCal(TemplateCalendrier2* cal, bool owned = false);
    void SetTplCalOwned(std::unique_ptr<TemplateCalendrier2> cal);
    // First month of a page-per-month calendar, as a month index.
    qint32 DateStart() const { return fDateStart; }
    void SetDateStart(qint32 v) { fDateStart = v; }

    bool IsCalendarMonthly() const { return fTplType == TTemplateType::MonthCalendar; }
    bool IsDesignerPrint() const { return fTplType == TTemplateType::DesignerPrint; }
    bool IsCalendarAnnual() const;
    bool IsCalendar() const { return IsCalendarMonthly() || IsCalendarAnnual(); }
    bool IsCardOnly() const { return !IsCalendar(); }
    static bool IsCollageId(qint32 themeId) { return themeId == 107; }
    qint32 GetNbCustomizableFrames() const;
    bool HasFixedBackgroundFrames() const;
    // Raises without calendar design.
    qint32 GetTplCalId() const;
    qint32 TplCalId() const { return GetTplCalId(); }

    // Month index: year * 12 + month - 1, years 2000 to 2100.
    static qint32 getDateAsInt(qint32 year, qint32 month);
    static qint32 getYearFromDate(qint32 date);
    static qint32 getMonthFromDate(qint32 date);
    static qint32 getTodayAsInt();

    std::shared_ptr<TOrderImageList> ImgsAvailableList() const override { return fImgsAvailableLst; }
    void SetImgsAvailableList(std::shared_ptr<TOrderImageList> imgList);
    bool HasImgsAvailable() const override { return fImgsAvailableLst->GetCount() > 0; }
    bool IsImageUsed(const TOrderImageBase* img) const override;
    TOrderImageBase* ImageUsedAdd(TOrderImageBase* img) override;
    void ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force) override;
    bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg) override;

    TCustomizedPageBase* GetPageByNum(qint32 pageNum) const override;
    std::shared_ptr<TCustomizedPageList> GetPagesList() const override { return fCustomizedPageList; }
    // The template pages, in order.
    const std::shared_ptr<TCustomizedPageList>& CustomizedPageList() const { return fCustomizedPageList; }
    TCustomizedPage* TemplatePage(qint32 index) const;
    bool IsEmpty() const override;

    TTirageList* AvailablePrintList(IMainFrame* main) const override;
    QString TirageLabel(TProductLabelMode mode) const override;
    QString ProductLabel() const override;
    QString ProductCartLabel() const override;
    QString PageLabel(qint32 pageNum, TProductLabelMode mode) const override;

    static Tarif2* GetBaseTarif(IMainFrame* main, qint32 idTirage, qint32 qty);
    static TProductPrice GetBasePrice(IMainFrame* main, qint32 idTirage, qint32 qty);
    TProductPrice GetUnitPrice(qint32 qty) const;
    TProductPrice GetPrice() const override;

    // Raises EUser, for the customer, when the product cannot be sent.
    void Check() const;
    bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) override;

    // Published forms.
    std::vector<TOrderImageBase*> Images() const { return fImgsAvailableLst->ToArray(); }
    void SetImages(std::vector<TOrderImageBase*> arr);
    std::vector<TCustomizedPageBase*> Pages() const { return fCustomizedPageList->ToArray(); }
    // Frees the pages held before and takes the new ones.
    void SetPages(std::vector<std::unique_ptr<TCustomizedPageBase>> arr);

private:
    void pagesFree();
    KZTtemplateVandrel2* firstTemplate() const;

    std::shared_ptr<TOrderImageList> fImgsAvailableLst;
    std::shared_ptr<TCustomizedPageList> fCustomizedPageList;
    TTemplateType fTplType = TTemplateType::None;
    TMaybeOwned<TemplateCalendrier2> fTplCal;
    qint32 fDateStart = 0;
};
