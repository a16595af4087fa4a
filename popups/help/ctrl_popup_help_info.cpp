/*
 * Shows hints that each open once per id. The base OnOpen asks PopupId for the id, gives up with
 * ECancel if it is already in the opened list, records it, and then fills the box from virtual
 * text and visibility methods. The kinds override those methods, and some refuse to open by
 * throwing before they call the base, so a refused hint is not recorded. OnPopupResize fits the
 * box to the panel and the window. The print selection kind also places a button picture behind
 * its second text.
 */
#include "popups/help/ctrl_popup_help_info.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/album_product.h"
#include "order/products/product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/product_workflow_data.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"

#include <QFontMetricsF>
#include <algorithm>

static void initHelpPopupResources()
{
    Q_INIT_RESOURCE(help_popups);
}

void RegisterHelpPopups()
{
    initHelpPopupResources();
}

namespace {

// The raw pointer returned lives only as long as hold, which the caller must keep while using it.
// It is null when the workflow data is not of a product.
TWorkflowDataProductBase* productData(IMainFrame* main, std::shared_ptr<TWorkflowData>& hold)
{
    hold = TCtrlCommonBase::workflowDataProduct(main);
    return dynamic_cast<TWorkflowDataProductBase*>(hold.get());
}

// A missing product or list counts as no photos chosen.
int chosenCount(TWorkflowDataProductBase* data)
{
    TProduct* product = data ? data->CurrentProduct() : nullptr;
    const auto list = product ? product->ImgsAvailableList() : nullptr;
    return list ? list->GetCount() : 0;
}

// Only the value leaves, so hold may end here. A workflow without album data gives afpp_noop,
// which the callers' fallback branches take in.
TAlbumFramesPerPage framesPerPage(IMainFrame* main)
{
    std::shared_ptr<TWorkflowData> hold;
    auto* album = dynamic_cast<TWorkflowDataProductAlbum*>(productData(main, hold));
    return album ? album->nbFramesPerPage() : afpp_noop;
}

} // namespace

// ---------------------------------------------------------------- base

TCtrlPopupHelpInfo::TCtrlPopupHelpInfo(IMainFrame* main, TControl* bgPanel) : TCtrlPopupHard(main, bgPanel, nullptr)
{
    // OnOpen replaces the height with one that suits the title; the width is the one OnPopupResize
    // aims for.
    fOriginalWidth = 900;
    fOriginalHeight = 300;
}

TCtrlPopupHelpInfo::~TCtrlPopupHelpInfo() = default;

void TCtrlPopupHelpInfo::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupHelpInfo);
    LC_BIND(b, LayoutPopupHelpInfo);
    LC_BIND(b, LabelPopupHelpInfoText);
    LC_BIND(b, LabelPopupHelpInfoText2);
    LC_BIND(b, FlowLayoutPopupHelpInfoButtons);
    LC_BIND(b, ButtonPopupHelpInfoOk);
    LC_BIND(b, ButtonPopupHelpInfoCancel);
}

QString TCtrlPopupHelpInfo::WorkflowTypeName(TWorkflowType type)
{
    // Indexed by the enum's value, so the order must follow TWorkflowType. The names become part
    // of the recorded ids: changing one makes its hints count as not yet shown.
    static const char* const names[] = {
        "TWorkflowNone",           "TWorkflowPrint",          "TWorkflowCard",  "TWorkflowDesignerPrint",
        "TWorkflowCalendarMonthly", "TWorkflowCalendarAnnual", "TWorkflowAlbum", "TWorkflowGift",
        "TWorkflowMediaSave",
    };
    const auto i = std::size_t(type);
    // A value past the table is given as its number. A negative one turns into a huge index
    // through the cast and takes the same way.
    return i < std::size(names) ? QLatin1String(names[i]) : QString::number(int(type));
}

// The part of the class name after the common prefix, then the workflow: a class name of
// TCtrlPopupHelpInfoPhotoOk in the album workflow gives "PhotoOk.TWorkflowAlbum". A name without
// the prefix is used whole.
QString TCtrlPopupHelpInfo::PopupId()
{
    QString name = ClassName();
    const QString prefix = QStringLiteral("TCtrlPopupHelpInfo");
    if (name.startsWith(prefix))
        name = name.mid(prefix.size());
    return name + QLatin1Char('.') + WorkflowTypeName(fMain->getWorkflowType());
}

QString TCtrlPopupHelpInfo::OkText()
{
    return DefaultTexts().txOKHelpInfo.Text();
}

QStringList TCtrlPopupHelpInfo::OpenedList(IMainFrame* main)
{
    // On a kiosk the memory belongs to the order, so another order starts with its own list;
    // elsewhere it belongs to the configuration. With neither at hand the list is empty and the
    // hint may open.
    if (main->KZTdesign() == kztd_kiosk) {
        TPrintOrder* order = main->GetOrder();
        return order ? order->getPopupHelpOpenedList() : QStringList();
    }
    TConfigInfo* cfg = main->Config();
    return cfg ? cfg->getPopupHelpOpenedList() : QStringList();
}

void TCtrlPopupHelpInfo::OpenedListAdd(IMainFrame* main, const QString& id)
{
    // Must choose the same store as OpenedList, or a recorded hint would not be found again.
    // Without an order or configuration nothing is recorded.
    if (main->KZTdesign() == kztd_kiosk) {
        if (TPrintOrder* order = main->GetOrder())
            order->popupHelpOpenedListAdd(id);
        return;
    }
    if (TConfigInfo* cfg = main->Config())
        cfg->popupHelpOpenedListAdd(id);
}

void TCtrlPopupHelpInfo::OnOpen(IMainFrame* main)
{
    const QString id = PopupId();
    if (OpenedList(fMain).contains(id))
        throw ECancel(QStringLiteral("Popup ") + id + QStringLiteral(" already opened"));
    OpenedListAdd(fMain, id);
    LogDebug(id + QStringLiteral(" popup opened"));
    const QString title = TitleText();
    TBounds m = LayoutPopupHelpInfo->Margins();
    if (!title.isEmpty()) {
        // The style book's bare title style has no frame: the framed one keeps
        // the hint readable over the darkened window.
        GroupBoxPopupHelpInfo->SetStyleLookup(QStringLiteral("GroupBoxPanelSimpleStyle"));
        // A title needs room: the box becomes 100 higher than without one, and the text starts 110
        // lower.
        fOriginalHeight = 360;
        m.Top = 120;
    } else {
        GroupBoxPopupHelpInfo->SetStyleLookup(QStringLiteral("GroupBoxSimpleStyleWithoutTitle"));
        fOriginalHeight = 260;
        m.Top = 10;
    }
    LayoutPopupHelpInfo->SetMargins(m);
    TCtrlPopupHard::OnOpen(main);
    GroupBoxPopupHelpInfo->SetText(title);
    LabelPopupHelpInfoText->SetText(InfoText());
    const QString second = InfoText2();
    LabelPopupHelpInfoText2->SetText(second);
    LabelPopupHelpInfoText2->SetVisible(!second.isEmpty());
    // With a second text the first moves to the bottom of its label, so the two stand together;
    // alone it is centred. The local main hides the parameter from here to the end of the
    // statement.
    if (TText* main = LabelPopupHelpInfoText->TextObject())
        main->SetVertTextAlign(second.isEmpty() ? TTextAlign::Center : TTextAlign::Trailing);
    ButtonPopupHelpInfoOk->SetText(OkText());
    // The lambda calls the virtual OkClick, so a kind changes the button's effect by overriding
    // that method and not by setting OnClick.
    ButtonPopupHelpInfoOk->OnClick = [this](TComponent*) { OkClick(); };
    ButtonPopupHelpInfoOk->SetVisible(OkVisible());
    ButtonPopupHelpInfoCancel->SetText(CancelText());
    ButtonPopupHelpInfoCancel->OnClick = [this](TComponent*) { CancelClick(); };
    ButtonPopupHelpInfoCancel->SetVisible(CancelVisible());
}

void TCtrlPopupHelpInfo::OnClose()
{
    // The handlers hold this popup's pointer, so they go before the base close runs.
    if (ButtonPopupHelpInfoOk)
        ButtonPopupHelpInfoOk->OnClick = nullptr;
    if (ButtonPopupHelpInfoCancel)
        ButtonPopupHelpInfoCancel->OnClick = nullptr;
    TCtrlPopupHard::OnClose();
}

void TCtrlPopupHelpInfo::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    // Without a wanted size, the size the box has at this moment becomes the wanted one.
    if (fOriginalWidth <= 0) {
        fOriginalWidth = GroupBoxPopupHelpInfo->Width();
        fOriginalHeight = GroupBoxPopupHelpInfo->Height();
    }
    float s = 1;
    // The box keeps full scale until the panel is narrower than two thirds of the wanted width.
    // For 900 that is 600, so a panel of 450 gives 0.75.
    const float twoThirds = fOriginalWidth * 2 / 3;
    if (fbg && twoThirds > fbg->Width() && twoThirds > 0)
        s = fbg->Width() / twoThirds;
    if (GroupBoxPopupHelpInfo->Scale().x() != s)
        GroupBoxPopupHelpInfo->SetScale(TPointF(s, s));
    // Kept on the window: its client size less the margins, unzoomed.
    auto* form = dynamic_cast<TForm*>(fMain);
    const float zoom = fMain->GetZoomFactor();
    if (form && zoom > 0) {
        // The zoom is a percentage: 1500 client pixels at 150 are 1000 units of the layout.
        const float W = float(form->ClientWidth()) / zoom * 100;
        const float H = float(form->ClientHeight()) / zoom * 100;
        const float w = GroupBoxPopupHelpInfo->Width();
        // The width is set before scaling, hence the division by s. With room for 450 and a scale
        // of 0.75 it becomes 600, which shows as 450. With room for 1000 and a scale of 1 it goes
        // back to the wanted 900.
        if (w * s > W - fMarginsWidth || fOriginalWidth > W - fMarginsWidth)
            GroupBoxPopupHelpInfo->SetWidth((W - fMarginsWidth) / s);
        else if (W - fMarginsWidth > fOriginalWidth)
            GroupBoxPopupHelpInfo->SetWidth(fOriginalWidth / s);
        const float h = GroupBoxPopupHelpInfo->Height();
        if (h * s > H - fMarginsHeight || fOriginalHeight > H - fMarginsHeight)
            GroupBoxPopupHelpInfo->SetHeight(H - fMarginsHeight);
        else if (H - fMarginsHeight > fOriginalHeight)
            GroupBoxPopupHelpInfo->SetHeight(fOriginalHeight);
    }
    GroupBoxPopupHelpInfo->Realign();
}

// ---------------------------------------------------------------- kinds

void TCtrlPopupHelpInfoPhotoMin::OnOpen(IMainFrame* main)
{
    std::shared_ptr<TWorkflowData> hold;
    TWorkflowDataProductBase* data = productData(fMain, hold);
    const int min = data ? data->getMinPhotos() : 0;
    // Opens only while photos are still lacking. Without product data both numbers are 0, and 0 >=
    // 0 refuses as well.
    if (chosenCount(data) >= min)
        throw ECancel(QStringLiteral("Too much photos selected"));
    // Stored before the base open, which calls TitleText, and that puts the number in the title.
    fPhotoMin = min;
    TCtrlPopupHelpInfo::OnOpen(main);
}

QString TCtrlPopupHelpInfoPhotoMin::PopupId()
{
    QString id = TCtrlPopupHelpInfo::PopupId();
    // An album gets an id for each page layout, so the hint can appear once for each of them. The
    // default branch also takes afpp_noop.
    if (fMain->getWorkflowType() == TWorkflowAlbum) {
        switch (framesPerPage(fMain)) {
        case afpp_none:
            id += QStringLiteral(".Blank");
            break;
        case afpp_one:
            id += QStringLiteral(".One");
            break;
        default:
            id += QStringLiteral(".Multi");
            break;
        }
    }
    return id;
}

QString TCtrlPopupHelpInfoPhotoMin::TitleText()
{
    const TDefaultTexts& tx = DefaultTexts();
    switch (fMain->getWorkflowType()) {
    case TWorkflowCard:
        return tx.txSelectAtLeastPhotosForCard.Text({fPhotoMin});
    case TWorkflowDesignerPrint:
        return tx.txSelectAtLeastPhotosForDesignerPrint.Text({fPhotoMin});
    case TWorkflowCalendarMonthly:
    case TWorkflowCalendarAnnual:
        return tx.txSelectAtLeastPhotosForCalendar.Text({fPhotoMin});
    case TWorkflowAlbum:
        switch (framesPerPage(fMain)) {
        case afpp_none:
            return tx.txSelectAnyPhotosForBook.Text();
        case afpp_one:
            return tx.txSelectPhotosForBook.Text({fPhotoMin});
        default:
            return tx.txSelectAtLeastPhotosForBook.Text({fPhotoMin});
        }
    default:
        throw EToDo();
    }
}

QString TCtrlPopupHelpInfoPhotoMin::InfoText()
{
    if (fMain->getWorkflowType() == TWorkflowAlbum && framesPerPage(fMain) == afpp_none)
        return {};
    return DefaultTexts().txAutoCreateBookByDate.Text();
}

// Decides between the two forms of this hint: a plain message with one button, or a choice between
// creating the book and selecting more photos.
bool TCtrlPopupHelpInfoPhotoOk::onePerPage()
{
    return fMain->getWorkflowType() == TWorkflowAlbum && framesPerPage(fMain) == afpp_one;
}

void TCtrlPopupHelpInfoPhotoOk::OnOpen(IMainFrame* main)
{
    if (fMain->getWorkflowType() == TWorkflowAlbum && framesPerPage(fMain) == afpp_none)
        throw ECancel(QStringLiteral("No ok popup if album is blank"));
    TCtrlPopupHelpInfo::OnOpen(main);
}

QString TCtrlPopupHelpInfoPhotoOk::PopupId()
{
    QString id = TCtrlPopupHelpInfo::PopupId();
    // Blank albums were refused in OnOpen before the id is asked for, so ".One" covers the single
    // layout and afpp_noop.
    if (fMain->getWorkflowType() == TWorkflowAlbum)
        id += framesPerPage(fMain) == afpp_multi ? QStringLiteral(".Multi") : QStringLiteral(".One");
    return id;
}

QString TCtrlPopupHelpInfoPhotoOk::TitleText()
{
    return DefaultTexts().txThankYou.Text();
}

QString TCtrlPopupHelpInfoPhotoOk::InfoText()
{
    return onePerPage() ? DefaultTexts().txPressNextToContinue.Text() : DefaultTexts().txCreateBookOrSelectMore.Text();
}

QString TCtrlPopupHelpInfoPhotoOk::OkText()
{
    return onePerPage() ? TCtrlPopupHelpInfo::OkText() : DefaultTexts().txCreateBook.Text();
}

void TCtrlPopupHelpInfoPhotoOk::OkClick()
{
    // The single layout only dismisses the hint. Otherwise OK moves the workflow on, and this
    // method does not call Close itself.
    if (onePerPage()) {
        Close();
        return;
    }
    fMain->goWorkflowNext(true);
}

bool TCtrlPopupHelpInfoPhotoOk::CancelVisible()
{
    return !onePerPage();
}

// Empty for the single layout, where CancelVisible hides the button.
QString TCtrlPopupHelpInfoPhotoOk::CancelText()
{
    return onePerPage() ? QString() : DefaultTexts().txSelectMorePhotos.Text();
}

void TCtrlPopupHelpInfoPageOrder::OnOpen(IMainFrame* main)
{
    // Checked ahead of the base open, so the mobile design leaves no entry in the opened list.
    if (fMain->KZTdesign() == kztd_mobile)
        throw ECancel(QStringLiteral("Not on mobile"));
    TCtrlPopupHelpInfo::OnOpen(main);
}

QString TCtrlPopupHelpInfoPageOrder::InfoText()
{
    return DefaultTexts().txChangePageOrderHelp.Text();
}

TCtrlPopupHelpInfoPrintSelection::~TCtrlPopupHelpInfoPrintSelection()
{
    // OnClose leaves the pointer null, and deleting null does nothing. This acts only when the
    // popup is destroyed without having been closed.
    delete fButtonFullscreen;
}

QString TCtrlPopupHelpInfoPrintSelection::InfoText()
{
    return DefaultTexts().txPrintSelectionHelp.Text();
}

QString TCtrlPopupHelpInfoPrintSelection::InfoText2()
{
    return DefaultTexts().txPress.Text();
}

void TCtrlPopupHelpInfoPrintSelection::OnOpen(IMainFrame* main)
{
    // The base goes first: it throws if the hint was already shown, and then no button is made.
    TCtrlPopupHelpInfo::OnOpen(main);
    fButtonFullscreen = new TButton(LabelPopupHelpInfoText2->Owner());
    fButtonFullscreen->SetStyleLookup(QStringLiteral("btnfloatingwhitefullscreen"));
    fButtonFullscreen->SetSize(35, 35);
    // The button is only a picture within the sentence, so it takes no clicks. It stays hidden
    // until OnLabelResize has found its place.
    fButtonFullscreen->SetHitTest(false);
    fButtonFullscreen->SetVisible(false);
    fButtonFullscreen->SetParent(LabelPopupHelpInfoText2);
    LabelPopupHelpInfoText->OnResize = [this](TComponent*) { OnLabelResize(); };
    LabelPopupHelpInfoText2->OnResize = [this](TComponent*) { OnLabelResize(); };
}

void TCtrlPopupHelpInfoPrintSelection::OnClose()
{
    // The resize handlers go before the button they move is deleted.
    if (LabelPopupHelpInfoText)
        LabelPopupHelpInfoText->OnResize = nullptr;
    if (LabelPopupHelpInfoText2)
        LabelPopupHelpInfoText2->OnResize = nullptr;
    delete fButtonFullscreen;
    fButtonFullscreen = nullptr;
    TCtrlPopupHelpInfo::OnClose();
}

void TCtrlPopupHelpInfoPrintSelection::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHelpInfo::OnPopupResize(sender);
    OnLabelResize();
}

void TCtrlPopupHelpInfoPrintSelection::OnLabelResize()
{
    // A resize can arrive before OnOpen has made the button or after OnClose has deleted it.
    if (!fButtonFullscreen)
        return;
    TLabel* label = LabelPopupHelpInfoText2;
    // The style is applied first, so that the font size read below is the styled one. A size of 0
    // leaves the default font for measuring.
    label->ApplyStyleLookup();
    QFont font;
    if (label->FontSize() > 0)
        font.setPixelSize(int(label->FontSize()));
    const QFontMetricsF metrics(font);
    // Text wider than the label counts as the label's width.
    const float t = float(std::min<qreal>(metrics.horizontalAdvance(label->Text()), label->Width()));
    // Puts the button 10 to the right of the centred text: a label of 400 with a text of 100 gives
    // 150 + 100 + 10 = 260. The 35 is the button's height from OnOpen and must change with it.
    fButtonFullscreen->SetPosition(TPointF((label->Width() - t) / 2 + t + 10, (label->Height() - 35) / 2));
    fButtonFullscreen->SetVisible(true);
    LogDebugFmt(QStringLiteral("TCtrlPopupHelpInfoPrintSelection.OnLabelResize: textWidth=%.2f"), {double(t)});
}
