/*
 * Registers the harness scenes of the design screens: the card's design step, the picture editor,
 * and the text, clip-art and frame-layout popups, followed by the album and background scenes.
 * Registration stores only names, sizes and recipes; a recipe runs later on a window and brings it
 * to the state to be pictured. Most recipes build on a shared opener, cardDesignOpen for the card
 * and editorOpen for the editor, and add a few commands. Owners and cards that popups point to are
 * kept in static lists, since a window can outlive its scene. A missing precondition throws
 * EScreenHarness rather than giving a wrong picture.
 */
#include "design/testsupport/design_scenes.h"
#include "design/testsupport/design_album_scenes.h"
#include "design/testsupport/background_scenes.h"

#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "design/base/design_card_page.h"
#include "design/editor/ctrl_image_editor.h"
#include "order/products/template_product.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/styled/tab_control.h"
#include "design/testsupport/edit_text_owner.h"
#include "order/base/ctrl_screen_base.h"
#include "design/testsupport/image_editor_owner.h"
#include "design/testsupport/page_model_owner.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "design/textedit/ctrl_popup_edit_text.h"
#include "foundation/tools/system_fonts.h"
#include "order/pages/frame_border.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "foundation/texts/default_texts.h"
#include "order/pages/testsupport/page_fakes.h"
#include "platform/gui/shapes.h"
#include "sources/media/workflow_data_source.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "order/base/config_info.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/roots/kvfs_station_roots.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Serves both as the name of the component looked up in the window and as the start of the editor
// scenes' names.
const QString kPanel = QStringLiteral("PanelPopupImageEditor");

// Owners outlive their editors: a window may stay open for the next scene.
TFakeImageEditorOwner& newOwner()
{
    // The list holds pointers, not the owners themselves, so a reference returned earlier stays
    // good when the list grows.
    static std::vector<std::unique_ptr<TFakeImageEditorOwner>> owners;
    return *owners.emplace_back(std::make_unique<TFakeImageEditorOwner>());
}

// Prints of the first demonstration pictures in the shop's first print size.
void demoPrints(TScreenSceneRun& run, TFakeImageEditorOwner& owner)
{
    TMainNavi& w = run.window;
    w.setWorkflowType(TWorkflowPrint);
    TShopInfo* shop = w.ShopInfo();
    // The print catalogue is asked for only if the window doesn't have it yet; an earlier scene on
    // the same window may have loaded it.
    if (!shop->ProdPrintLoaded())
        shop->ProdPrintLoadAsk(&w);
    run.harness.PumpUntil([&] { return shop->ProdPrintLoaded(); });
    Tirage2* format = nullptr;
    // Takes the first entry that isn't null and passes over the rest.
    for (Tirage2* t : *shop->ProdPrint()->PrintList())
        if (t && !format)
            format = t;
    if (!format)
        throw EScreenHarness("the shop has no print size");
    TTirageProduct* product = w.GetOrder()->TirageProductAdd(format, 1);
    QStringList files;
    QDirIterator it(w.Config()->CalcDemoImagePath(), {QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The ones with four coloured quarters first: a turn shows.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const bool qa = a.endsWith(QLatin1String("forest.jpg")) || a.endsWith(QLatin1String("garden.jpg"));
        const bool qb = b.endsWith(QLatin1String("forest.jpg")) || b.endsWith(QLatin1String("garden.jpg"));
        // If just one of the two is a four-quarter picture, it goes first; otherwise the full path
        // decides. So z/forest.jpg comes before a/beach.jpg. The directory iterator promises no
        // order, and this sort makes the choice of the first two repeatable.
        return qa != qb ? qa : a < b;
    });
    if (files.size() < 2)
        throw EScreenHarness("no demonstration pictures");
    for (const QString& f : files.mid(0, 2)) {
        auto* img = new TImageDemo(QStringLiteral("demo:") + QFileInfo(f).fileName(), f);
        // The order keeps the picture it already had.
        TOrderImageBase* used = product->ImageUsedAdd(img);
        // When the product answers with another picture, the new one wasn't taken and is deleted
        // here. A null answer deletes it too, and then ends in the exception below, because no
        // group is looked up.
        if (used != img)
            delete img;
        TImageTirageGroupData* group = used ? w.GetOrder()->ImagesSelectionneesTirageFind(used) : nullptr;
        if (!group)
            throw EScreenHarness("the print was not made");
        // The editor's owner is given the print that this product has of the picture, one for each
        // of the two pictures, in sorted order.
        owner.uses.push_back(group->TiragesFindByProd(product)->ToArray().front());
    }
    owner.panel = dynamic_cast<TPanel*>(w.FindComponent(kPanel));
}

std::shared_ptr<TCtrlImageEditor> editorOpen(TScreenSceneRun& run, bool print)
{
    // The owner is filled completely, prints and panel included, before the editor is created on
    // it.
    TFakeImageEditorOwner& owner = newOwner();
    owner.print = print;
    demoPrints(run, owner);
    auto editor = TCtrlCommonBase::Create<TCtrlImageEditor>(&run.window, &owner);
    run.window.popupAdd(editor);
    return editor;
}

// Crop mode with the top-left handle dragged in: the crop frame needs the
// print frame of a painted, loaded picture.
void cropFrameShown(TScreenSceneRun& run, TCtrlImageEditor& editor, bool mobile)
{
    // Ready and the same frame over a few paints: the loaded picture's.
    QDeadlineTimer deadline(10000);
    TRectF last;
    int same = 0;
    while (same < 3 && !deadline.hasExpired()) {
        RenderForm(run.window);
        // Lets the results of background loading reach the editor between two paints; without it
        // the loop would paint the same unfinished state.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const bool settled = editor.isGuiReady() && !editor.ImgLoading() && !editor.LastImgFrame().isEmpty();
        // Counts paints in a row that gave the same frame as the one before. A new frame starts
        // again at 0, so three matches take four equal paints: frames A, A, B, B, B, B count 0, 1,
        // 0, 1, 2, 3. An editor still loading also resets the count.
        same = settled && editor.LastImgFrame() == last ? same + 1 : 0;
        last = editor.LastImgFrame();
    }
    // Only an empty frame is fatal. A frame that was painted but was still changing at the
    // deadline is used as it is.
    if (editor.LastImgFrame().isEmpty())
        throw EScreenHarness("the print frame was never painted");
    // The mobile design enters crop mode through its own toolbar button, so that path is exercised
    // too; the other design calls the editor's command.
    if (mobile)
        editor.MobileButtons().at(1)->Click(); // Crop
    else
        editor.cropModeEnter();
    editor.cropFrameDrag(cieht_topLeft, 90, 60);
}

// A card page with a text frame on a canvas over the step, as a design step
// shows it; kept for the life of the program (a window may stay for the next scene).
struct TTextCard : IKZTguiCustomizedPageNotif
{
    // Fills the page first, then the canvas, then the popup's owner, which needs both. The canvas
    // keeps this object as its notifier and the owner keeps pointers into it, so the object must
    // stay at one address; editTextOpen holds it by pointer for that reason.
    explicit TTextCard(TMainNavi& w) : window(w)
    {
        AddFrame(card, TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150))->SetImage(&ground);
        frame = AddFrame(card, TTypeFrame::FrameUser, TRectF(10, 20, 80, 30));
        // The text block is complete before it is moved into the frame; after the move the frame
        // owns it and bloc is empty.
        auto bloc = std::make_unique<TTextBloc>();
        bloc->SetText(DefaultTexts().txReplaceDefaultText.Text());
        bloc->SetFontSize(8);
        frame->SetTextBloc(std::move(bloc));
        // The canvas the popup repaints, off the window: the scene shows the popup.
        canvas = new TKZTguiCustomizedPage();
        canvas->SetNotif(this);
        canvas->SetBounds(0, 0, 400, 600);
        canvas->SetCurrentPage(&card);
        // The frame is selected on the canvas and also named to the owner below, so canvas and
        // popup agree on the text being edited.
        canvas->SetFrameSelected(frame);
        owner->main = &w;
        owner->frame = frame;
        owner->canvas = canvas;
    }
    IMainFrame* getMain() override { return &window; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override
    {
        // The same queue as the window's own pictures use, so the card's background is loaded as
        // it would be in a design step.
        return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&window)->bitmapTaskQueue();
    }
    void OnFrameSelected(TCustomizedFrame*) override {}
    void OnFrameRemoved() override {}
    void OnTextEditStart() override {}
    void OnTextEditEnd(TCustomizedFrame*) override {}
    void OnPageInvalidated(TCustomizedPageBase*) override {}
    void OnSelectedFramingCorrect() override {}
    void OnSelectedFrameRefresh() override {}
    void OnSelectedFrameRedraw() override {}
    void OnFramePopupEdit(TKZTguiCustomizedPage*, TCustomizedFrame*) override {}
    void OnEditGestureStart(TKZTguiCustomizedPage*) override {}
    void OnEditGestureEnd(TKZTguiCustomizedPage*) override {}
    void OnSwapModeChanged(TKZTguiCustomizedPage*, bool) override {}

    TMainNavi& window;
    // Declared before the card, whose background frame points to it, so it is destroyed after it.
    TStubPicture ground{QStringLiteral("card.png"), MakeTestPattern(50, 75, QColor(250, 240, 225), QColor(215, 190, 160))};
    TTestPage card{100, 150};
    TCustomizedFrame* frame = nullptr;
    TKZTguiCustomizedPage* canvas = nullptr;
    std::shared_ptr<TFakeEditTextOwner> owner = std::make_shared<TFakeEditTextOwner>();
};

void editTextOpen(TScreenSceneRun& run)
{
    // The cards are never removed: popup, canvas and owner of an earlier scene may still refer to
    // theirs.
    static std::vector<std::unique_ptr<TTextCard>> cards;
    TTextCard& c = *cards.emplace_back(std::make_unique<TTextCard>(run.window));
    auto popup = TCtrlCommonBase::Create<TCtrlPopupEditText>(
        c.owner, dynamic_cast<TControl*>(run.window.FindComponent(QStringLiteral("PanelPopUpEditText"))));
    run.window.popupAdd(popup);
}

// The quantity rows on the page asked for (0: the first).
void tirageRowsShown(TScreenSceneRun& run, TCtrlImageEditor& editor, int page)
{
    // One click for each page to go forward; page 0 makes no click and leaves the rows as the
    // editor opened them.
    for (int i = 0; i < page; ++i)
        editor.moreSizesClick();
    // The first row shown is still row 0 after the clicks, so there was no further page. Failing
    // here avoids storing a second picture equal to the first.
    if (page > 0 && editor.TirageSelIdx() == 0)
        throw EScreenHarness("the quantity rows have one page");
    RenderForm(run.window);
}

// The demonstration shop's two-sided greeting card with a demonstration
// picture in its first picture frame, on its design step, that frame selected.
void cardDesignOpen(TScreenSceneRun& run)
{
    TMainNavi& w = run.window;
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&w);
    data->mode = TTemplateType::ClassicTemplate;
    data->SetcardTheme(5);
    // Cleared first, so that a card chosen by an earlier scene on this window can't pass for the
    // one looked up here.
    data->cardProduct = nullptr;
    TTirageList* formats = w.GetWebSvcTemplateProducts();
    // The catalogue holds products of several kinds; the cast passes over those that aren't a
    // Tirage2, and a null list leaves the choice empty and throws below.
    for (int i = 0; formats && i < formats->Count(); ++i)
        if (auto* t = dynamic_cast<Tirage2*>(formats->Items(i)); t && t->Id() == 2001)
            data->cardProduct = t;
    if (!data->cardProduct)
        throw EScreenHarness("the demonstration shop has no card 2001");
    w.setWorkflowType(TWorkflowCard);
    // The same theme 5 as set on the workflow data above; the backgrounds read next come from this
    // load.
    run.harness.PumpUntil([&] { return w.LoadWebSvcTemplateVandrelInfo(5, 148, 105); });
    auto backgrounds = data->getCardTemplateVandrelDataList();
    if (backgrounds->GetCount() == 0)
        throw EScreenHarness("the card has no background");
    TTemplateVandrelData* bg = backgrounds->GetItem(0);
    // Being listed isn't enough: the background has to be ready before a card is made from it. The
    // load is asked for on every turn so that it keeps moving until then.
    run.harness.PumpUntil([&] {
        w.LoadWebSvcTemplateVandrelInfo(5, 148, 105);
        return bg->isReady();
    });
    TTemplateProduct* card = data->chooseBackground(data->cardProduct, bg);
    if (!card)
        throw EScreenHarness("the card was not made");
    QDirIterator it(w.Config()->CalcDemoImagePath(), {QStringLiteral("forest.jpg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // The recipe needs this one picture, wherever it lies below the demonstration folder, and
    // stops here if there is none.
    if (!it.hasNext())
        throw EScreenHarness("no demonstration pictures");
    const QString file = it.next();
    TCustomizedFrame* filled = nullptr;
    // Goes through the pages in order and fills only the first frame that takes a picture; once
    // filled is set the remaining frames are passed over.
    for (TCustomizedPageBase* page : card->Pages())
        for (TCustomizedFrame* f : page->CustomizedFrameList())
            if (!filled && f->isImageCustomizable()) {
                auto* img = new TImageDemo(QStringLiteral("demo:") + QFileInfo(file).fileName(), file);
                TOrderImageBase* used = card->ImageUsedAdd(img);
                // As with the prints, a picture that the card didn't take is deleted, and the
                // frame gets the one the card answered with.
                if (used != img)
                    delete img;
                f->SetImage(used);
                filled = f;
            }
    if (!filled)
        throw EScreenHarness("the card has no picture frame");
    // The frame was filled before the step opens, so the step shows the finished card from its
    // first paint.
    w.goWorkflowStep(wsDesignCard, false, true);
    std::shared_ptr<TCtrlDesignCard> step;
    run.harness.PumpUntil([&] {
        step = std::dynamic_pointer_cast<TCtrlDesignCard>(w.ActiveStep());
        return step && !w.TabControlMain().TransitionRunning();
    });
    if (!step)
        throw EScreenHarness("the card's design step did not open");
    // Done last, because it is the open step that holds the selection, and it must already show
    // the card this frame belongs to.
    step->setFrameSelected(filled);
}

// The demonstration book's page models in the frame-layout popup.
void changeFrameTemplateOpen(TScreenSceneRun& run)
{
    static std::vector<std::shared_ptr<TFakePageModelOwner>> owners;
    TMainNavi& w = run.window;
    TAlbumProduct* book = nullptr;
    // The book is asked for again on each turn until it is made, and the assignment inside the
    // condition keeps it for use after the wait. No pictures are given: the popup is about layouts
    // only.
    run.harness.PumpUntil([&] { return (book = DemoBookStart(w, kDemoBookVariable, {})) != nullptr; });
    if (!book)
        throw EScreenHarness("the demonstration shop has no book");
    auto owner = owners.emplace_back(std::make_shared<TFakePageModelOwner>());
    owner->main = &w;
    owner->book = book;
    // The models are read after the book exists, and copied into the owner so that the popup can
    // ask for them at any time.
    owner->models = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w)->getPageModelList()->ToArray();
    if (owner->models.empty())
        throw EScreenHarness("the book's size has no page model");
    w.popupAdd(TCtrlCommonBase::Create<TCtrlPopupChangeFrameTemplate>(
        &w, owner, dynamic_cast<TControl*>(w.FindComponent(QStringLiteral("PanelPopUpChangeFrameTemplate")))));
}

// The reference stays good while the step is the window's active one: the local shared pointer
// ends with this call, so a caller must not keep the reference across a change of step.
TCtrlDesignCard& cardStep(TScreenSceneRun& run)
{
    auto step = std::dynamic_pointer_cast<TCtrlDesignCard>(run.window.ActiveStep());
    if (!step)
        throw EScreenHarness("the card's design step is not open");
    return *step;
}

// A few installed families, so that the pictures do not follow the machine's whole list.
void fontsLimit()
{
    // The fixed list below sets the order and the machine only decides which names remain. With
    // just DejaVu Sans and Liberation Serif installed, those two are shown, in that order.
    QStringList installed;
    TPlatformExtensions::GetSystemFonts(installed);
    QStringList shown;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Mono", "Liberation Sans", "Liberation Serif"})
        if (installed.contains(QLatin1String(family)))
            shown << QLatin1String(family);
    // This setting is static and so outlasts the scene; the text scenes undo it afterwards by
    // passing std::nullopt.
    TCtrlDesignBase::SetTextFontFamiliesForTests(shown);
}

// The card with a new text frame, bold and centred, its text typed, beside the text panel.
void cardTextShown(TScreenSceneRun& run, bool dropDown)
{
    // Set before the step is opened, so that a step made by the next call already works with the
    // short list.
    fontsLimit();
    cardDesignOpen(run);
    TCtrlDesignCard& step = cardStep(run);
    // cardDesignOpen leaves the picture frame selected. It is deselected so that the selection
    // read below is the frame which the text command adds.
    step.setFrameSelected(nullptr);
    step.ButtonAddTextClick(nullptr);
    // Closes what the command may have opened over the step, since the scene is to show the text
    // panel beside the card.
    run.window.popupCloseAll();
    TCustomizedFrame* f = step.frameSelected();
    if (!f || !f->isText())
        throw EScreenHarness("no text frame was added");
    if (TMemo* memo = step.MemoText())
        memo->SetText(QStringLiteral("Happy birthday!"));
    // Ends the typing before the style commands, which then work on the finished text of the
    // selected frame.
    step.textEditEnd(f);
    step.ButtonFontBoldClick();
    step.ButtonFontPositionCenterClick();
    // Last, so that the list is still open when the picture is taken; a later command could close
    // it.
    if (dropDown)
        step.ComboBoxFontFamily->DropDown();
}

// The picture frame with the catalogue's first clip-art border, beside the border panel.
void cardBorderShown(TScreenSceneRun& run)
{
    cardDesignOpen(run);
    TCtrlDesignCard& step = cardStep(run);
    // The border category is opened first; the border list is then read from the step and its
    // control checked, so a category without borders throws instead of giving an empty panel.
    step.ButtonOptionsCategoryBorder->Click();
    const std::vector<TClipartFrame*> borders = step.clipartFrameList();
    if (borders.empty() || !step.fCtrlClipartFrame)
        throw EScreenHarness("no clip-art border to show");
    step.fCtrlClipartFrame->SetSelected(borders.front()->Image());
    // The step's handler is called directly with the image just selected, so the border reaches
    // the frame whether or not SetSelected reports a change by itself.
    step.onClipartFrameChanged(step.fCtrlClipartFrame, borders.front()->Image());
}

} // namespace

void RegisterDesignScenes()
{
    const QString designGoldens = QStringLiteral(LC_DESIGN_BASE_GOLDENS_DIR);
    const QString card = QStringLiteral("TabItem_4300designCard");
    // Three designs in two sizes give six scenes. Only the narrower size adds to the name, so the
    // kiosk ones end in .kiosk and .kiosk.small.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Home, TScreenDesign::Mobile})
        for (const QSize& size : {QSize(1280, 800), QSize(800, 600)}) {
            TScreenScene scene{card + QLatin1Char('.') + ScreenDesignName(design) +
                                   (size.width() == 800 ? QStringLiteral(".small") : QString()),
                               design, card, designGoldens, size, cardDesignOpen};
            scene.paintsToBeReady = true;
            AddScreenScene(scene);
        }
    // Gives back the machine's own font list after a text scene; otherwise the shortened one would
    // stay in force for the scenes that follow.
    const auto fontsBack = [](TScreenSceneRun&) { TCtrlDesignBase::SetTextFontFamiliesForTests(std::nullopt); };
    // Captures the names by reference, which is sound because it is only called inside this
    // function; the scene it builds holds its own copies.
    const auto cardScene = [&](const QString& variant, std::function<void(TScreenSceneRun&)> recipe,
                               std::function<void(TScreenSceneRun&)> after) {
        TScreenScene scene{card + QStringLiteral(".kiosk.") + variant, TScreenDesign::Kiosk, card, designGoldens,
                           QSize(1280, 800), std::move(recipe)};
        scene.paintsToBeReady = true;
        scene.after = std::move(after);
        // The text popup's scale and the card's new frames stay with a window: the next scene gets a fresh one.
        scene.disconnects = true;
        AddScreenScene(scene);
    };
    cardScene(QStringLiteral("text"), [](TScreenSceneRun& run) { cardTextShown(run, false); }, fontsBack);
    cardScene(QStringLiteral("fonts"), [](TScreenSceneRun& run) { cardTextShown(run, true); }, fontsBack);
    // The border scene leaves the font list alone, so it has nothing to put back afterwards.
    cardScene(QStringLiteral("border"), cardBorderShown, nullptr);
    {
        TScreenScene scene{QStringLiteral("PanelPopUpChangeClipart.kiosk"), TScreenDesign::Kiosk,
                           QStringLiteral("PanelPopUpChangeClipart"), designGoldens, QSize(1280, 800),
                           [](TScreenSceneRun& run) {
                               // The clip-art popup is opened from the card's step by its own
                               // command, so it has the owner and the selected frame that it has
                               // in use.
                               cardDesignOpen(run);
                               cardStep(run).ButtonAddClipartClick();
                           }};
        scene.paintsToBeReady = true;
        // The popup works on the card of this window, so the next scene is given a fresh one here
        // too.
        scene.disconnects = true;
        AddScreenScene(scene);
    }
    // The card's verso, as Next shows it.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile}) {
        TScreenScene scene{card + QLatin1Char('.') + ScreenDesignName(design) + QStringLiteral(".verso"), design, card,
                           designGoldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                               cardDesignOpen(run);
                               auto step = std::dynamic_pointer_cast<TCtrlDesignCard>(run.window.ActiveStep());
                               // The selected frame lies on the page being left; clearing the
                               // selection first keeps its marks and tools out of the picture of
                               // the next page.
                               step->setFrameSelected(nullptr);
                               step->ButtonNextClick();
                           }};
        scene.paintsToBeReady = true;
        AddScreenScene(scene);
    }
    const QString goldens = QStringLiteral(LC_DESIGN_GOLDENS_DIR);
    // These two scenes differ only in the flag given to the owner: true edits a print, and false
    // gives the .frame variant of the same panel.
    AddScreenScene({kPanel + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, kPanel, goldens, QSize(1280, 800),
                    [](TScreenSceneRun& run) { editorOpen(run, true); }});
    AddScreenScene({kPanel + QStringLiteral(".kiosk.frame"), TScreenDesign::Kiosk, kPanel, goldens, QSize(1280, 800),
                    [](TScreenSceneRun& run) { editorOpen(run, false); }});
    AddScreenScene({kPanel + QStringLiteral(".mobile"), TScreenDesign::Mobile, kPanel, goldens, QSize(1280, 800),
                    [](TScreenSceneRun& run) {
                        auto editor = editorOpen(run, true);
                        // More Tools: the effect actions over the picture.
                        editor->MobileButtons().at(2)->Click();
                    }});
    // page is copied into each recipe, because the loop is over when the recipe runs. The name
    // counts from 1: page 0 gives .kiosk.sizes1 and page 1 gives .kiosk.sizes2, which needs one
    // click.
    for (int page = 0; page < 2; ++page)
        AddScreenScene({kPanel + QStringLiteral(".kiosk.sizes%1").arg(page + 1), TScreenDesign::Kiosk, kPanel, goldens,
                        QSize(1280, 800), [page](TScreenSceneRun& run) {
                            auto editor = editorOpen(run, true);
                            tirageRowsShown(run, *editor, page);
                        }});
    // The last argument has to agree with the scene's design, as it chooses how crop mode is
    // entered: false with the kiosk, true with the mobile toolbar.
    AddScreenScene({kPanel + QStringLiteral(".kiosk.crop"), TScreenDesign::Kiosk, kPanel, goldens, QSize(1280, 800),
                    [](TScreenSceneRun& run) { cropFrameShown(run, *editorOpen(run, true), false); }});
    AddScreenScene({kPanel + QStringLiteral(".mobile.crop"), TScreenDesign::Mobile, kPanel, goldens, QSize(1280, 800),
                    [](TScreenSceneRun& run) { cropFrameShown(run, *editorOpen(run, true), true); }});
    AddScreenScene({QStringLiteral("PanelPopUpEditText.kiosk"), TScreenDesign::Kiosk, QStringLiteral("PanelPopUpEditText"),
                    goldens, QSize(1280, 800), [](TScreenSceneRun& run) { editTextOpen(run); }});
    const QString layout = QStringLiteral("PanelPopUpChangeFrameTemplate");
    // The recipe is the same for both designs and needs no capture, so the function is passed as
    // it is; the pictures have a folder of their own.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile})
        AddScreenScene({layout + QLatin1Char('.') + ScreenDesignName(design), design, layout,
                        QStringLiteral(LC_DESIGN_LAYOUT_GOLDENS_DIR), QSize(1280, 800), changeFrameTemplateOpen});
    // The album and background scenes are added from here, so a single call to this function
    // registers the whole set.
    RegisterDesignAlbumScenes();
    RegisterBackgroundScenes();
}
