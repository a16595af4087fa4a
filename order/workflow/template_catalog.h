#pragma once

#include "foundation/lists/arc_list.h"
#include "labservice/contract/records.h"
#include "order/base/workflow_data.h"

#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class KZTtemplateVandrelFrameInfo;
class TOrderImageBase;
class TTemplateProduct;

// Makes the laboratory's catalogue vignette of an id: the layer that knows
// the visuals cache registers it. background: a template's recto or verso.
using TCatalogueVignetteMaker =
    std::function<std::unique_ptr<TOrderImageBase>(IMainFrame* main, qint32 vignetteId, bool background)>;

// One background template of the catalogue with its pictures.
class TTemplateVandrelData
{
public:
    TTemplateVandrelData(IMainFrame* main, KZTtemplateVandrel2* tpl);
    ~TTemplateVandrelData();
    TTemplateVandrelData(const TTemplateVandrelData&) = delete;
    TTemplateVandrelData& operator=(const TTemplateVandrelData&) = delete;

    KZTtemplateVandrel2* TplVandrel() const { return fTplVandrel; }
    TOrderImageBase* ImgRecto() const { return fImgRecto.get(); }
    // Null for a one-sided template.
    TOrderImageBase* ImgVerso() const { return fImgVerso.get(); }
    qint32 key() const;
    // Raises ETaskNotReady "Template info not ready" while the frame
    // information of the template's theme and size is loading.
    KZTtemplateVandrelFrameInfo* TplVandrelInfo() const;
    bool isNil() const { return !fTplVandrel && !fImgRecto && !fImgVerso; }
    bool isReady() const;

private:
    IMainFrame* fMain;
    KZTtemplateVandrel2* fTplVandrel;
    std::unique_ptr<TOrderImageBase> fImgRecto;
    std::unique_ptr<TOrderImageBase> fImgVerso;
};

// One month picture of a calendar grid.
class TTemplateCalendarImage
{
public:
    TTemplateCalendarImage(IMainFrame* main, TemplateCalendrierImage2* img);
    ~TTemplateCalendarImage();
    TTemplateCalendarImage(const TTemplateCalendarImage&) = delete;
    TTemplateCalendarImage& operator=(const TTemplateCalendarImage&) = delete;

    TemplateCalendrierImage2* TemplateCalendarImage() const { return fTemplateCalendarImage; }
    TOrderImageBase* ImgMonth() const { return fImgMonth.get(); }

private:
    TemplateCalendrierImage2* fTemplateCalendarImage;
    std::unique_ptr<TOrderImageBase> fImgMonth;
};

// A calendar grid: its preview, its month pictures and the gap-free run of
// months they cover. Raises for a picture of an invalid month or year.
class TTemplateCalendar
{
public:
    TTemplateCalendar(IMainFrame* main, TemplateCalendrier2* cal);
    ~TTemplateCalendar();
    TTemplateCalendar(const TTemplateCalendar&) = delete;
    TTemplateCalendar& operator=(const TTemplateCalendar&) = delete;

    TemplateCalendrier2* TemplateCalendar() const { return fTemplateCalendar; }
    TOrderImageBase* ImgCalendar() const { return fImgCalendar.get(); }
    const std::shared_ptr<IArcList<TTemplateCalendarImage*>>& TemplateCalendarImagesList() const
    {
        return fTemplateCalendarImagesList;
    }
    // Month numbers; 0 and 0 without pictures.
    qint32 DateMin() const { return fDateMin; }
    qint32 DateMax() const { return fDateMax; }
    // The picture of that month number, or null.
    TOrderImageBase* getImgForDate(qint32 date) const;

private:
    TemplateCalendrier2* fTemplateCalendar;
    std::unique_ptr<TOrderImageBase> fImgCalendar;
    std::vector<std::unique_ptr<TTemplateCalendarImage>> fImages;
    std::shared_ptr<IArcList<TTemplateCalendarImage*>> fTemplateCalendarImagesList;
    qint32 fDateMin = 0;
    qint32 fDateMax = 0;
};

using TTemplateVandrelDataList = IArcList<TTemplateVandrelData*>;
using TTemplateCalendarArcList = IArcList<TTemplateCalendar*>;

// The station's view of the template catalogue: every template and grid
// wrapped once, the filters by print format, theme and language with one
// cached answer per kind of query, the month arithmetic, the frame
// information files to pre-load and the page builders. Theme ids: -1 all,
// -2 monthly calendars, -3 annual calendars. Main thread only.
class TTemplatesInfo : public TWorkflowData
{
public:
    // One per-theme frame-information file: the paper's smaller side in
    // width, larger in height; (-1, -1) for the calendar themes.
    struct TplInfoRec
    {
        qint32 tplThemeId = 0;
        QSize tplSize;
        bool operator==(const TplInfoRec&) const = default;
    };

    explicit TTemplatesInfo(IMainFrame* main);
    ~TTemplatesInfo() override;

    static void SetVignetteMaker(TCatalogueVignetteMaker maker);
    // Null without a registered maker.
    static std::unique_ptr<TOrderImageBase> MakeVignette(IMainFrame* main, qint32 vignetteId, bool background);

    // Built on first use, in catalogue order; the filtered lists refer to them.
    const std::shared_ptr<TTemplateVandrelDataList>& TplBackgroundGlobalList();
    const std::shared_ptr<TTemplateCalendarArcList>& TplCalendarGlobalList();

    std::shared_ptr<TTemplateVandrelDataList> getTplBackgroundFilteredList(Tirage2* tplPrint, qint32 selectedTplType,
                                                                          bool bAllLang);
    // Theme ids offered, calendars last as -2 then -3.
    std::shared_ptr<IArcList<qint32>> getTplBackgroundFilteredTypeList(Tirage2* tplPrint, bool bAllLang);
    // The templates that accept the grid.
    std::shared_ptr<TTemplateVandrelDataList> getTplBackgroundCalFilteredList(TemplateCalendrier2* tplCalendar,
                                                                             bool bAllLang);
    // The grids the template accepts.
    std::shared_ptr<TTemplateCalendarArcList> getTplCalendarFilteredList(KZTtemplateVandrel2* tplVan, bool bAllLang);
    // Some grid of the catalogue fits the template in that language.
    bool filterCalBackgroundByLang(TTemplateVandrelData* tplBg, const QString& lang);

    // Raises "TTemplatesInfo.GetTplCalendarById: ID calendar does not exist!".
    static TTemplateCalendar* GetTplCalendarById(const TTemplateCalendarArcList& lst, qint32 id);
    // Raises on a month outside 1 to 12, then on a year outside 2000 to 2100.
    static qint32 TplCalDateCalc(qint32 year, qint32 month);
    // The gap-free run of months a grid's pictures dated from yearMin on
    // cover: the latest run once it spans at least 13 months, else the
    // longest, the latest on a tie; 0 and 0 without pictures.
    static void TplCalDateRangeCalc(const ArrayOfTemplateCalendrierImage& images, qint32& dateMin, qint32& dateMax,
                                    qint32 yearMin);

    // Page 1 with the recto, page 2 with the verso for a two-sided format
    // ("Background template without verso" when the template has none).
    static void BuildClassicTemplate(IMainFrame* main, TTemplateProduct* tplProd, TTemplateVandrelData* tplVanData);
    // The cover, then twelve month pages from the product's DateStart.
    static void BuildCalendarTemplate(IMainFrame* main, TTemplateProduct* tplProd, TTemplateVandrelData* tplVanData,
                                      TTemplateCalendar* tplCal);
    // Puts a new product of that format in place of oldProd (null: none).
    // The new product is built before the old one goes, so a build that
    // fails (or must wait for frame information) leaves the order and the
    // customer's product as they were and passes the failure on.
    static TTemplateProduct* ReplaceTemplateProduct(IMainFrame* main, TTemplateProduct* oldProd, Tirage2* tirage,
                                                    const std::function<void(TTemplateProduct*)>& build);

    // The frame-information files to pre-load at connection.
    std::shared_ptr<IArcList<TplInfoRec>> getTplInfoList();

private:
    QString langOf(bool bAllLang) const;
    void dropBackgroundQuery();

    std::vector<std::unique_ptr<TTemplateVandrelData>> fBackgrounds;
    std::vector<std::unique_ptr<TTemplateCalendar>> fCalendars;
    std::shared_ptr<TTemplateVandrelDataList> fTplBackgroundGlobalList;
    std::shared_ptr<TTemplateCalendarArcList> fTplCalendarGlobalList;

    std::shared_ptr<TTemplateVandrelDataList> fTplBackgroundFilteredList;
    Tirage2* fTplBackgroundFilteredListPrint = nullptr;
    qint32 fTplBackgroundFilteredListType = 0;
    QString fTplBackgroundFilteredListLang;
    std::shared_ptr<IArcList<qint32>> fTplBackgroundFilteredTypeList;
    Tirage2* fTplBackgroundFilteredTypeListPrint = nullptr;
    QString fTplBackgroundFilteredTypeListLang;
    std::shared_ptr<TTemplateVandrelDataList> fTplBackgroundCalFilteredList;
    TemplateCalendrier2* fTplBackgroundCalFilteredListCalendar = nullptr;
    QString fTplBackgroundCalFilteredListLang;
    std::shared_ptr<TTemplateCalendarArcList> fTplCalendarFilteredList;
    KZTtemplateVandrel2* fTplCalendarFilteredListTemplate = nullptr;
    QString fTplCalendarFilteredListLang;
};
