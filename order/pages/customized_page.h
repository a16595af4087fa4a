#pragma once

#include "foundation/lists/arc_list.h"
#include "order/images/image_source.h"
#include "order/pages/maybe_owned.h"
#include "platform/graphics/canvas.h"

#include <QString>
#include <memory>
#include <vector>

class IMainFrame;
class IOrderBitmapNotif;
class KZTtemplateVandrel2;
class KZTtemplateVandrelFrameInfo;
class TCustomizedFrame;
class TOrderImageBase;
class TPrintOrder;
class TProduct;
class TTemplateProduct;
class TThreadTaskQueueBase;

// Where a page lies in a wider drawing area: alone, or as one page of a
// spread (the left page meets the spine on its right).
enum class TPagePlacement : std::uint8_t { PageCenter, PageLeft, PageRight };

// A page of a designed product: an ordered stack of frames on a sheet of
// paper measured in millimetres. It owns its frames, draws itself on a
// canvas and renders itself for the bitmap cache.
class TCustomizedPageBase : public TImageSource
{
    LC_RTTI_CLASS(TCustomizedPageBase, TImageSource)
public:
    using TFrameList = IArcList<TCustomizedFrame*>;

    // Frees every frame.
    ~TCustomizedPageBase() override;
    TCustomizedPageBase(const TCustomizedPageBase&) = delete;
    TCustomizedPageBase& operator=(const TCustomizedPageBase&) = delete;

    // Only a product is accepted as parent.
    const TRttiClass* SetParent(TRttiObject* parent) override;

    // Frames in drawing order, the first bottom-most.
    TFrameList& CustomizedFrameList() const { return *fCustomizedFrameList; }
    // Published form: a new list holding the frames given, in order.
    std::vector<TCustomizedFrame*> Frames() const;
    void SetFrames(std::vector<std::unique_ptr<TCustomizedFrame>> frames);
    // Takes the frame, at the top of the stack.
    void FrameAdd(std::unique_ptr<TCustomizedFrame> frame);
    qint32 PageNum() const { return fPageNum; }
    void SetPageNum(qint32 v) { fPageNum = v; }
    TProduct* Product() const { return fProduct; }
    void SetProduct(TProduct* prod) { fProduct = prod; }

    bool IsCustomizable() const { return GetIsCustomizable(); }
    bool IsMoveable() const { return GetIsMoveable(); }
    qint32 PageNumForLab() const { return GetPageNumForLab(); }

    // Re-links the page with the catalogue after the order file is read;
    // false when it cannot be kept.
    virtual bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) = 0;
    virtual void drawFrames(IMainFrame* main, TCanvas& canvas, const TRectF& rect, TThreadTaskQueueBase* taskQueue,
                            IOrderBitmapNotif* notif, TCustomizedFrame* frameSel);
    // Everywhere on the page; true when a frame changed.
    virtual bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg);
    virtual bool GetIsCustomizable() const = 0;
    virtual bool GetIsMoveable() const { return GetIsCustomizable(); }
    virtual qint32 GetPageNumForLab() const = 0;
    // Gives the fixed frames their pictures, and placeholders to those left.
    virtual void DataPrepare(IMainFrame* main, TOrderImageBase* imgBackground, TOrderImageBase* imgCalendar);
    // Draws the page fitted into localRect; failures other than retries are
    // logged and leave the page partly drawn.
    virtual void draw(IMainFrame* main, TCanvas& canvas, const TRectF& localRect, TThreadTaskQueueBase* taskQueue,
                      IOrderBitmapNotif* notif, TPagePlacement pagePlacement, TCustomizedFrame* frameSel);
    // Whole millimetres of paper.
    virtual qint32 PageWidth() const = 0;
    virtual qint32 PageHeight() const = 0;
    virtual bool IsFrameTemplatable() const { return false; }
    // "???" without product.
    virtual QString PageLabel() const;
    virtual QString PageShortLabel() const;
    virtual qint32 OutputChannelId() const;

    // Removes a picture from the frames: refused (EUser) while used unless forced,
    // forced frames get a placeholder.
    void ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force);
    // Millimetres of page per pixel; the panel is reduced in place to the
    // page's aspect ratio. Raises for a page without size.
    float getRatioMmPerPx(IMainFrame* main, float& panelWidth, float& panelHeight) const;
    // The frame that carries the page background, or null.
    TCustomizedFrame* getFrameBackground() const;
    IMainFrame* mainFrame() const;

    // Raise: a page has no picture size of its own.
    QSizeF GetImageSize() const override;
    QSizeF ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode) const override;
    // The page preview, drawn on the main thread while the cache's worker waits.
    void onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode,
                            std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>& bitmap) override;
    QString DebugLabel() const override;

protected:
    TCustomizedPageBase();
    explicit TCustomizedPageBase(TProduct* prod);

    // Takes the frames out of the list without freeing them.
    std::vector<std::unique_ptr<TCustomizedFrame>> framesExtract();

private:
    std::shared_ptr<TFrameList> fCustomizedFrameList;
    qint32 fPageNum = 0;
    TProduct* fProduct = nullptr;
};

// A page of a card, calendar or designer print, built from one of the
// maker's templates and that template's frame list.
class TCustomizedPage : public TCustomizedPageBase
{
    LC_RTTI_CLASS(TCustomizedPage, TCustomizedPageBase)
public:
    // For the serializer.
    TCustomizedPage();
    // A page of a template; the frame info may still be loading (null), and
    // calImg is the month grid of a monthly calendar page.
    TCustomizedPage(TTemplateProduct* prod, IMainFrame* mainFrame, KZTtemplateVandrel2* tplVandrel,
                    KZTtemplateVandrelFrameInfo* tplVandrelInfo, TOrderImageBase* img, qint32 PageNum,
                    TOrderImageBase* calImg);
    // The same template as page, no frames.
    TCustomizedPage(TTemplateProduct* prod, TCustomizedPage* page);
    ~TCustomizedPage() override;

    // The catalogue's definition, not owned; after a load, the page's own
    // copy until XMLloadFinalize binds it to the catalogue.
    KZTtemplateVandrel2* TplVandrel() const { return fTplVandrel.get(); }
    void SetTplVandrel(KZTtemplateVandrel2* tpl);
    void SetTplVandrelOwned(std::unique_ptr<KZTtemplateVandrel2> tpl);
    bool FramesInfoOk() const { return fFramesInfoOk; }

    // Adds the template's frames once their info has arrived; once only.
    void FramesInfoComplete(IMainFrame* mainFrame, KZTtemplateVandrel2* tplVandrel,
                            KZTtemplateVandrelFrameInfo* tplVandrelInfo);

    bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) override;
    bool GetIsCustomizable() const override { return true; }
    qint32 GetPageNumForLab() const override { return PageNum(); }
    // 0 without template.
    qint32 PageWidth() const override;
    qint32 PageHeight() const override;

private:
    bool isMonthCalendar() const;
    void addUnderBackgroundFrames(IMainFrame* mainFrame, KZTtemplateVandrelFrameInfo* info, qint32 pageNum);
    void addFixedFrames(IMainFrame* mainFrame, KZTtemplateVandrelFrameInfo* info, qint32 pageNum);

    TMaybeOwned<KZTtemplateVandrel2> fTplVandrel;
    bool fFramesInfoOk = false;
};
