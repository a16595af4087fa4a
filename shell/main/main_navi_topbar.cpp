// The main window's top bar: its style's texts and logo, the titles of the
// mobile design, the Back and Menu keys, the window's smallest size and the
// hover after the pointer stood still under a change.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/main_controller.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/texts/default_texts.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"
#include "shell/frame/popup_stack.h"
#include "sources/media/workflow_data_source.h"
#include "sources/resources/res_exe_pictures.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <QFileInfo>

namespace {

const TAlphaColor kMobileTitleColor = 0xFFFFFFFF;
const TAlphaColor kMobileIdleColor = 0xFFD3D3D3;

template <class T>
T* styleElement(TStyledControl* bar, const char* name)
{
    return bar ? bar->FindStyleResource<T>(QLatin1String(name)) : nullptr;
}

} // namespace

void TMainNavi::TopToolBarApplyStyleLookup(bool byFramework)
{
    auto* bar = dynamic_cast<TStyledControl*>(FindComponent(QStringLiteral("TopToolBar")));
    fTopBarTextApp1 = styleElement<TText>(bar, "textapp1");
    fTopBarTextApp2 = styleElement<TText>(bar, "textapp2");
    fTopBarTextAlt = styleElement<TText>(bar, "textalt");
    fTopBarTextMobileAlt = styleElement<TText>(bar, "textaltmobile");
    fLayoutTopBar = styleElement<TLayout>(bar, "layouttopbar");
    fTopBarLayoutLogo = styleElement<TLayout>(bar, "layoutlogo");
    if (fTopBarTextApp1 && fTopBarTextApp1->Text().isEmpty())
        fTopBarTextApp1->SetText(TAppTools::GetAppNameStr());
    if (fTopBarLayoutLogo && byFramework) {
        fTopBarLayoutLogo->SetVisible(false);
        fTopBarLayoutLogo->OnPaint = nullptr;
    }
    if (byFramework)
        updateTopBarInfo();
}

// The bar's captions shrink together while they do not fit beside each
// other (a narrow window, a long translation), and grow back with the room.
void TMainNavi::toolBarButtonsFit()
{
    auto* bar = dynamic_cast<TControl*>(FindComponent(QStringLiteral("LayoutToolBarButtons")));
    if (fToolBarFitting || !bar || bar->Width() <= 0)
        return;
    fToolBarFitting = true;
    for (int round = 0; round < 8; ++round) {
        std::vector<TTextControl*> fitted;
        float used = 0;
        for (TControl* c : bar->Controls()) {
            if (!c->Visible())
                continue;
            used += c->Width() + c->Margins().Left + c->Margins().Right;
            if (auto* t = dynamic_cast<TTextControl*>(c); t && t->TextObject())
                fitted.push_back(t);
        }
        if (fitted.empty() || used <= 0)
            break;
        if (fToolBarFontSize <= 0)
            fToolBarFontSize = fitted.front()->TextObject()->Font().Size;
        const float current = fitted.front()->FontSize() > 0 ? fitted.front()->FontSize() : fToolBarFontSize;
        float wanted = current;
        if (used > bar->Width())
            wanted = std::max(fToolBarFontSize * 0.5f, current * bar->Width() / used);
        else if (used < bar->Width() * 0.95f && current < fToolBarFontSize)
            wanted = std::min(fToolBarFontSize, current * bar->Width() * 0.97f / used);
        if (std::abs(wanted - current) < 0.25f)
            break;
        for (TTextControl* t : fitted)
            t->SetFontSize(wanted);
        // Home sits beside the bar and shrinks with its captions.
        if (auto* home = dynamic_cast<TTextControl*>(FindComponent(QStringLiteral("btnHome"))); home && home->Visible())
            home->SetFontSize(wanted);
    }
    fToolBarFitting = false;
}

// The home button's room follows its caption, so that a long translation
// pushes the bar aside rather than writing over it.
void TMainNavi::toolBarHomeFit()
{
    auto* home = dynamic_cast<TControl*>(FindComponent(QStringLiteral("btnHome")));
    auto* layout = dynamic_cast<TControl*>(FindComponent(QStringLiteral("LayoutToolBarButtonHome")));
    if (!home || !layout)
        return;
    const float width = home->Width() + home->Margins().Left + home->Margins().Right;
    if (std::abs(width - layout->Width()) >= 0.5f) {
        layout->SetWidth(width);
        // The bar beside it is placed again, after the pass that may be running.
        if (TControl* bar = layout->ParentControl()) {
            bar->Realign();
            ScheduleRealign(bar);
        }
    }
}

void TMainNavi::updateTopBarInfo()
{
    TopToolBarApplyStyleLookup(false);
    actionStatusUpdate();
    if (KZTdesign() == kztd_mobile) {
        QString subtitle;
        bool titled = false;
        for (qint32 i = fPopupLst ? fPopupLst->Count() - 1 : -1; i >= 0 && !titled; --i) {
            const auto popup = fPopupLst->ShownGet(i);
            if (!popup->TopBarSubTitle().isEmpty())
                subtitle = popup->TopBarSubTitle();
            if (!popup->TopBarTitle().isEmpty()) {
                topBarTextsSet(popup->TopBarTitle(), subtitle);
                titled = true;
            }
        }
        if (!titled) {
            if (fActiveStep && !fActiveStep->TopBarSubTitle().isEmpty())
                subtitle = fActiveStep->TopBarSubTitle();
            if (fActiveStep && !fActiveStep->TopBarTitle().isEmpty())
                topBarTextsSet(fActiveStep->TopBarTitle(), subtitle);
            else
                topBarTextsClear();
        }
        topBarMobileMarginUpdate();
        return;
    }
    topBarAppTextsOrLogoShow(true);
    if (fTopBarTextAlt)
        fTopBarTextAlt->SetVisible(false);
    if (fTopBarTextMobileAlt)
        fTopBarTextMobileAlt->SetVisible(false);
    topBarMarginReset();
}

void TMainNavi::topBarAppTextsOrLogoShow(bool shown)
{
    const bool logo = shown && photographerLogoExists();
    for (TText* text : {fTopBarTextApp1, fTopBarTextApp2})
        if (text)
            text->SetVisible(shown && !logo);
    if (!fTopBarLayoutLogo)
        return;
    if (logo) {
        if (!fTopBarLayoutLogo->Visible()) {
            fTopBarLayoutLogo->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF& rect) {
                OnPaintPhotographerLogo(canvas, rect);
            };
            fTopBarLayoutLogo->SetVisible(true);
        }
        fTopBarLayoutLogo->Repaint();
    } else {
        fTopBarLayoutLogo->OnPaint = nullptr;
        fTopBarLayoutLogo->SetVisible(false);
    }
}

namespace {

// Repaints the logo's layout once the cache has the logo's bitmap.
class TLogoBitmapNotif : public IOrderBitmapNotif
{
public:
    TLogoBitmapNotif(TComponent* window, std::function<void()> repaint)
        : fWindow(window), fRepaint(std::move(repaint))
    {
    }
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&) override { fRepaint(); }
    TComponent* NotifComponent() override { return fWindow; }

private:
    TComponent* fWindow;
    std::function<void()> fRepaint;
};

} // namespace

void TMainNavi::OnPaintPhotographerLogo(TCanvas& canvas, const TRectF& rect)
{
    try {
        const QString path = fCfg.CalcLogoPath();
        const QFileInfo info(path);
        // A new picture when the shop sends a new file: the cache knows the old one by itself.
        if (!fPhotographerLogoImg || fPhotographerLogoPath != path || fPhotographerLogoStamp != info.lastModified()) {
            fPhotographerLogoImg = std::make_unique<TImageFileResource>(path);
            fPhotographerLogoPath = path;
            fPhotographerLogoStamp = info.lastModified();
        }
        if (!fPhotographerLogoNotif)
            fPhotographerLogoNotif = std::make_unique<TLogoBitmapNotif>(this, [this] {
                if (fTopBarLayoutLogo && fTopBarLayoutLogo->Visible())
                    fTopBarLayoutLogo->Repaint();
            });
        BitmapCacheCtrlStartUse(this);
        struct TEndUse
        {
            TMainNavi* w;
            ~TEndUse() { w->BitmapCacheCtrlEndUse(w, true); }
        } endUse{this};
        const std::shared_ptr<IOrderBitmap> bmp = BitmapCache(fPhotographerLogoImg.get(), qint32(std::lround(rect.width())),
                                                              qint32(std::lround(rect.height())), obm_sizeMax);
        TThreadTaskQueueBase* queue = &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(this)->bitmapTaskQueue();
        if (!bmp || !bmp->IsBitmapLoaded(queue, fPhotographerLogoNotif.get(), false))
            return;
        const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
        if (!b)
            return;
        // At its own size, at the left and centred in height.
        const float w = float(b->Width()), h = float(b->Height());
        const TRectF target(rect.left(), rect.top() + (rect.height() - h) / 2, w, h);
        TCanvasStateGuard state(canvas);
        canvas.DrawBitmap(b->Data(), TRectF(0, 0, w, h), target, 1.0f, true);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.OnPaintPhotographerLogo"), e);
    }
}

void TMainNavi::topBarTextsSet(const QString& title, const QString& subtitle)
{
    const QString sub = title.isEmpty() ? QString() : subtitle;
    if (fTopBarTextApp1 && fTopBarTextApp2 && fTopBarTextAlt) {
        auto* texts = dynamic_cast<TControl*>(fTopBarTextApp1->Parent());
        if (!title.isEmpty()) {
            fTopBarTextAlt->SetText(title);
            fTopBarTextAlt->SetVisible(true);
            topBarAppTextsOrLogoShow(false);
        } else {
            if (texts)
                texts->SetVisible(true);
            topBarAppTextsOrLogoShow(true);
            fTopBarTextAlt->SetVisible(false);
        }
    }
    if (KZTdesign() != kztd_mobile || !fTopBarTextMobileAlt)
        return;
    fTopBarTextMobileAlt->SetVisible(true);
    if (!sub.isEmpty()) {
        fTopBarTextMobileAlt->SetText(sub);
        if (fTopBarTextMobileAlt->Color() != kMobileTitleColor) {
            fTopBarTextMobileAlt->SetColor(kMobileTitleColor);
            fTopBarTextMobileAlt->SetFontSize(24);
        }
    } else if (fTopBarTextMobileAlt->Color() != kMobileIdleColor) {
        fTopBarTextMobileAlt->SetColor(kMobileIdleColor);
        fTopBarTextMobileAlt->SetFontSize(9);
        debugInfoUpdate(); // the idle line shows the debug information
    }
}

void TMainNavi::topBarTextsClear()
{
    topBarTextsSet(QString(), QString());
}

void TMainNavi::topBarMarginReset()
{
    if (!fLayoutTopBar)
        return;
    TBounds margins = fLayoutTopBar->Margins();
    if (margins.Right != 80) {
        margins.Right = 80;
        fLayoutTopBar->SetMargins(margins);
    }
}

void TMainNavi::topBarMobileMarginUpdate()
{
    if (KZTdesign() != kztd_mobile)
        return;
    TopToolBarApplyStyleLookup(false);
    if (!fLayoutTopBar)
        return;
    float right = 5;
    for (const char* name : {"ButtonMobileCart", "ButtonMobileShopInfo", "ButtonMobileDone"})
        if (auto* b = dynamic_cast<TControl*>(FindComponent(QLatin1String(name))); b && b->Visible())
            right += 80;
    TBounds margins = fLayoutTopBar->Margins();
    if (margins.Right == right)
        return;
    margins.Right = right;
    fLayoutTopBar->SetMargins(margins);
    if (fTopBarTextMobileAlt)
        fTopBarTextMobileAlt->SetWidth(220 - right);
}

void TMainNavi::debugInfoShow(const QString& text)
{
    TopToolBarApplyStyleLookup(false);
    if (KZTdesign() == kztd_mobile && fTopBarTextMobileAlt && fTopBarTextMobileAlt->Color() == kMobileIdleColor)
        fTopBarTextMobileAlt->SetText(text);
    else if (auto* label = dynamic_cast<TText*>(FindComponent(QStringLiteral("lblDebugInfo"))))
        label->SetText(text);
    if (auto* help = dynamic_cast<TText*>(FindComponent(QStringLiteral("LabelPopUpHelpDebug"))))
        help->SetText(text);
}

// ------------------------------------------------------------------ keys

void TMainNavi::FormKeyUp(quint16& key, QChar&, TShiftState)
{
    fKeysHeld.erase(key);
    try {
        if (key == vk::HardwareBack) {
            if (hasActionPreviousClick() && component<TControl>("TopToolBar")->Enabled())
                ActionPreviousStepExecute();
            key = 0;
        } else if (key == vk::Menu || key == vk::Apps) {
            if (KZTdesign() == kztd_mobile) {
                ActionMobileMenuOpenExecute();
                key = 0;
            }
        }
    } catch (const std::exception& e) {
        key = 0;
        ShowEx(e, nullptr);
    }
}

// ------------------------------------------------------------------ size and pointer

void TMainNavi::minimumSizeUpdate()
{
    // The installer run and the first data load keep their small strip.
    const TLaunchMode mode = fCfg.GetLaunchMode();
    if (mode == Update || mode == InitData) {
        SetMinClientSize(0, 0);
        return;
    }
    SetMinClientSize(KZTdesign() == kztd_mobile ? 300 : 650, 600);
}

void TMainNavi::MouseMove(TShiftState shift, float x, float y)
{
    fMouseMoveLastPos = TPointF(x, y);
    TForm::MouseMove(shift, x, y);
}

void TMainNavi::updateCursorAndHovered()
{
    if (fGuiTaskQueue && fGuiTaskQueue->hasTaskInProgress()) {
        fUpdateCursorAndHoveredTodo = true;
        return;
    }
    fUpdateCursorAndHoveredTodo = false;
    // What now lies under the pointer takes the hover and gives the cursor.
    TForm::MouseMove(TShiftState(), float(fMouseMoveLastPos.x()), float(fMouseMoveLastPos.y()));
}

// ------------------------------------------------------------------ maintenance shortcuts

void TMainNavi::shopInfoExport()
{
    if (!privilegedAllowed(TPrivilegedOp::ShopInfoExport))
        return;
    if (!fShopInfo) {
        LogDebug(QStringLiteral("TMainNavi.shopInfoExport: no shop information"));
        return;
    }
    // A kiosk asks no file: its file dialog would reach every folder.
    const QString path =
        IsKiosk() ? exportFilePath(QStringLiteral("ShopInfo.xml"))
                  : SaveFileDialog(QString(), DefaultTexts().txShopInfo.Text() + QStringLiteral("|*.xml||"),
                                   QStringLiteral("xml"), QDir(fCfg.CalcTempPath()).filePath(QStringLiteral("ShopInfo.xml")));
    if (path.isEmpty())
        return; // cancelled
    fShopInfo->ExportShopInfoToXmlFile(path);
    ShowWarning(DefaultTexts().txShopInfoExported.Text({path}), nullptr);
}

void TMainNavi::useModeToggleShortcut()
{
    if (!privilegedAllowed(TPrivilegedOp::UseModeToggle) || !fActiveStep)
        return;
    setUseMode(fCfg.KVuseMode() == Mobile ? Std : Mobile);
    if (WorkflowStep() == wsConnec) {
        // Opened again in the new design.
        activeStepClose();
        fActiveStepTabItem = nullptr;
        TabControlMainChange();
        setWorkflowStepMax(wsConnec);
    } else {
        goHome();
    }
    SetThumbnailsFactor(100);
    SetThumbnailsBigFactor(100);
    SetThumbnailsOvwFactor(100);
}

void TMainNavi::currentTaskWaitingCancel()
{
    naviTaskCancel();
    if (const auto front = getCurrentController())
        front->TaskWaitingCancel();
}
