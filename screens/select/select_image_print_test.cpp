// The print selection step in the real window over the laboratory simulator,
// on three demonstration pictures.
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/images/print_group.h"
#include "listviews/printsel/print_sel_list.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "popups/info/info_popups.h"
#include "screens/ordering_screens.h"
#include "screens/select/ctrl_print_crop_check.h"
#include "screens/select/ctrl_select_image_print.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/ctrl_workflow.h"
#include "shell/workflow/step_registry.h"
#include "sources/media/workflow_data_source.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// SetUp writes this many pictures and OpenStep waits for as many main elements; a test that uses
// mains[2] relies on it being at least 3.
constexpr int kPictures = 3;

class SelectImagePrint : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the lines below already read fCfg. The pictures must be on
        // disk before a window opens the demonstration source.
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
        const QString folder = fCfg->CalcDemoImagePath();
        QDir().mkpath(folder);
        // The red part runs 0, 60, 120, so the three pictures differ in colour.
        for (int i = 0; i < kPictures; ++i)
            PictureFixtures::Plain(320, 240, QColor(60 * i, 120, 200)).save(folder + QStringLiteral("/p%1.jpg").arg(i));
    }
    void TearDown() override
    {
        // The step classes are unregistered before the base tears down, the reverse of the order
        // in SetUp.
        UnregisterStepClass(wsPrintCropCheck);
        UnregisterStepClass(wsSelectImagePrint);
        UnregisterStepClass(wsTileChoiceHomeProducts);
        TStationConnectionTest::TearDown();
    }

    std::unique_ptr<TMainNavi> ConnectedAs(TKVUseMode mode)
    {
        // The login is replaced for the kiosk mode alone and is not put back here, so a test that
        // connects in several modes has to restore it between passes.
        if (mode == Kiosk) {
            fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
            fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        }
        fCfg->SetKVuseMode(mode);
        return Connected();
    }
    // Prints of the shop's first format, as the border step leaves them.
    static TTirageProduct* PrintLineStart(TMainNavi& w)
    {
        w.setWorkflowType(TWorkflowPrint);
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&w);
        const auto records = data->getPrintProductListNoFilter();
        // Null tells the test that the shop offers no print format; the tests assert on it before
        // going on.
        if (!records || records->GetCount() == 0)
            return nullptr;
        TTirageProduct* product = w.GetOrder()->TirageProductAdd(records->GetItem(0), 1);
        // "Print All" and "Print None" work on the current line, so the new product has to be made
        // current as well as added to the order.
        data->SetcurrentPrintProduct(product);
        // The source choice points the step at the demonstration folder that SetUp filled.
        TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&w)->SetphotoSourceChoice(psc_demo);
        return product;
    }
    static std::shared_ptr<TCtrlSelectImagePrint> Step(TMainNavi& w)
    {
        // Null while another kind of step is active, which lets the waiting conditions use it
        // directly.
        return std::dynamic_pointer_cast<TCtrlSelectImagePrint>(w.ActiveStep());
    }
    // Collects the main print elements depth first, so their order is the list's. Elements that
    // are not main are left out, so a picture's further prints do not inflate the count.
    static std::vector<std::shared_ptr<TKVguiVarSizePrintImg>> Mains(TCtrlSelectImagePrint& step)
    {
        std::vector<std::shared_ptr<TKVguiVarSizePrintImg>> out;
        // A std::function and not a plain lambda, because the walk calls itself by name for
        // subfolders.
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(c)) {
                    if (e->IsMain())
                        out.push_back(e);
                } else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c)) {
                    walk(sub);
                }
            }
        };
        walk(step.List()->RootFolder());
        return out;
    }
    std::shared_ptr<TCtrlSelectImagePrint> OpenStep(TMainNavi& w, bool fed = true)
    {
        w.goWorkflowStep(wsSelectImagePrint, true, false);
        // A failed wait is reported without leaving the function, since it has to return a step;
        // that may be null, and callers check it.
        EXPECT_TRUE(PumpUntil(w, [&] { return Step(w) != nullptr && w.IsGuiReady(); }))
            << qPrintable(ActiveTabName(w)) << qPrintable(fLog.Text());
        auto step = Step(w);
        if (step && fed) {
            // The number of elements is awaited as well as the end of the feed, because a feed
            // that has not begun is not in progress either. Tests that pass fed as false get the
            // step without this wait.
            EXPECT_TRUE(PumpUntil(w, [&] {
                return !step->List()->feedInProgress() && int(Mains(*step).size()) == kPictures;
            })) << Mains(*step).size();
        }
        return step;
    }
    static bool NextReachable(TMainNavi& w)
    {
        // Both parts are needed: the furthest step is this one, and one more step may be taken
        // from it. With nothing to print the increment is not 1 and the way on is closed.
        const TCtrlWorkflowStep* max = w.Workflow().StepMax();
        return max && max->StepClass() == wsSelectImagePrint && w.Workflow().StepInc() == 1;
    }
    // Answers the open confirmation: yes is the first button.
    static void Answer(TMainNavi& w, const QString& question, bool yes)
    {
        // A fatal assertion in a helper leaves only the helper, so after a failure here the
        // calling test carries on.
        ASSERT_NE(w.MsgBox(), nullptr);
        EXPECT_EQ(w.MsgBox()->Message(), question);
        if (yes)
            w.MsgBox()->ButtonPopUpMsgBox1Click();
        else
            w.MsgBox()->ButtonPopUpMsgBox2Click();
        // Waits for the box to go, so that the next click in the test meets the step and not the
        // old question.
        ASSERT_TRUE(PumpUntil(w, [&] { return w.MsgBox() == nullptr; }));
    }
    // Counts pictures with a print in the given line, not copies: a picture with several prints
    // adds 1.
    static int Printed(TCtrlSelectImagePrint& step, TTirageProduct* product)
    {
        int n = 0;
        for (const auto& e : Mains(step))
            n += product->IsImageUsed(e->Image()) ? 1 : 0;
        return n;
    }
};

TEST_F(SelectImagePrint, NextWaitsForAPrintAndTheCounterCountsThem)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TTirageProduct* product = PrintLineStart(*w);
    ASSERT_NE(product, nullptr) << "the demonstration shop offers no print";
    auto step = OpenStep(*w);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->TopBarTitle(), QStringLiteral("Choose Photos"));
    // With nothing printed, the button, the workflow and the counter must all agree that the way
    // is closed.
    EXPECT_FALSE(step->NextButton()->Enabled());
    EXPECT_FALSE(NextReachable(*w));
    EXPECT_EQ(step->CountText()->Text(), QString());
    EXPECT_EQ(step->SelectAllButton()->Text(), QStringLiteral("Print All"));
    EXPECT_EQ(step->SelectNoneButton()->Text(), QStringLiteral("Print None"));
    EXPECT_FALSE(step->AddPhotosButton()->Visible());

    const auto mains = Mains(*step);
    mains[0]->printSelect(product);
    // The button follows the order change through the window's message loop, so it is awaited and
    // not read at once. The workflow and the counter are checked once it is enabled.
    ASSERT_TRUE(PumpUntil(*w, [&] { return step->NextButton()->Enabled(); }));
    EXPECT_TRUE(NextReachable(*w));
    EXPECT_EQ(step->CountText()->Text(), QStringLiteral("1 print(s)"));
    mains[1]->printSelect(product);
    ASSERT_TRUE(PumpUntil(*w, [&] { return step->CountText()->Text() == QStringLiteral("2 print(s)"); }))
        << qPrintable(step->CountText()->Text());

    // Taking back both prints must lead to the state at the start, with the button disabled and
    // the next step out of reach.
    mains[0]->printUnselect(product);
    mains[1]->printUnselect(product);
    ASSERT_TRUE(PumpUntil(*w, [&] { return !step->NextButton()->Enabled(); }));
    EXPECT_FALSE(NextReachable(*w));
    EXPECT_EQ(step->TopBarSubTitle(), QString());
}

TEST_F(SelectImagePrint, PrintAllAndPrintNoneAskFirstAndActOnTheCurrentLine)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TTirageProduct* product = PrintLineStart(*w);
    ASSERT_NE(product, nullptr);
    auto step = OpenStep(*w);
    ASSERT_NE(step, nullptr);
    const TDefaultTexts& tx = DefaultTexts();

    step->SelectAllButton()->Click();
    // Declining first shows that the click alone changes nothing; the printing hangs on the
    // answer.
    Answer(*w, tx.txConfirmPrintAllImages.Text(), false);
    EXPECT_EQ(Printed(*step, product), 0);

    // The whole line is one change of the order, each way.
    auto changes = std::make_shared<TOrderChanges>();
    // Registered after the declined question, so the count starts at 0 with the first confirmed
    // change.
    w->EventObserverRegister(changes, moe_orderChanged);
    step->SelectAllButton()->Click();
    Answer(*w, tx.txConfirmPrintAllImages.Text(), true);
    EXPECT_EQ(Printed(*step, product), kPictures);
    for (const auto& e : Mains(*step))
        ASSERT_NE(e->ImageData(), nullptr);
    // Three pictures were printed but one change was seen, which shows that the selection is
    // announced as a batch.
    EXPECT_EQ(changes->count, 1);

    step->SelectNoneButton()->Click();
    Answer(*w, tx.txConfirmRemoveAllFromPrinting.Text(), false);
    EXPECT_EQ(Printed(*step, product), kPictures);
    step->SelectNoneButton()->Click();
    Answer(*w, tx.txConfirmRemoveAllFromPrinting.Text(), true);
    EXPECT_EQ(Printed(*step, product), 0);
    // One change from printing all and one from removing all make 2; the declined question in
    // between added none.
    EXPECT_EQ(changes->count, 2);
    w->EventObserverUnregister(changes, moe_orderChanged);
}

TEST_F(SelectImagePrint, TheHintIsAskedOncePerVisitAndGoingBackCancelsIt)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_NE(PrintLineStart(*w), nullptr);
    // Goes through the shown popups by index until the window returns null, and answers whether
    // one of them is the print selection hint.
    auto hintShown = [&] {
        for (int i = 0; auto popup = w->popupShownGet(i); ++i)
            if (std::dynamic_pointer_cast<TCtrlPopupHelpInfoPrintSelection>(popup))
                return true;
        return false;
    };
    // The step is opened by hand, because OpenStep pumps until the window is ready and the list is
    // fed, by which time the hint could have run. The test needs the task still pending.
    w->goWorkflowStep(wsSelectImagePrint, true, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) != nullptr; }));
    auto step = Step(*w);
    const std::shared_ptr<IThreadTask> first = step->HelpTask();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->IsDone()) << "the hint ran before the test could go back";
    // An order change is another occasion to ask for the hint; getting the same pointer back shows
    // that the pending task is kept.
    step->onOrderChanged();
    EXPECT_EQ(step->HelpTask(), first) << "one task per visit";

    step->OnStepPreviousAsked();
    // The step lets its task go, while the copy in `first` keeps the object alive so that its
    // cancel flag can still be read.
    EXPECT_EQ(step->HelpTask(), nullptr);
    EXPECT_TRUE(first->GetToCancel());
    // The loop is pumped to give a task that ignored the cancel its chance to show the popup
    // before the check.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    EXPECT_FALSE(hintShown());

    // Coming back asks again, and the hint shows.
    step->onOrderChanged();
    ASSERT_NE(step->HelpTask(), nullptr);
    // Comparing addresses is reliable here because `first` still holds the old task, so a new one
    // cannot take its place in memory.
    EXPECT_NE(step->HelpTask(), first);
    EXPECT_TRUE(PumpUntil(*w, hintShown));
}

TEST_F(SelectImagePrint, InTheHomeDesignNoHintIsAskedBeforeTheOrderHoldsAPicture)
{
    auto w = ConnectedAs(Std);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TTirageProduct* product = PrintLineStart(*w);
    ASSERT_NE(product, nullptr);
    // Opened without waiting for elements, since the test is about an order that holds no picture
    // yet.
    auto step = OpenStep(*w, false);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->AddPhotosButton()->Visible());
    EXPECT_EQ(step->HelpTask(), nullptr);
    // The order does have a product line at this point; it is the pictures that are missing.
    ASSERT_EQ(w->GetOrder()->ImageUsedCount(), 0);
    // The order change that would ask for the hint in the kiosk design must not do so while the
    // count is 0.
    step->onOrderChanged();
    EXPECT_EQ(step->HelpTask(), nullptr);
}

TEST_F(SelectImagePrint, TheEditorsOperationsWithoutACurrentPrintRaiseOrDoNothing)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_NE(PrintLineStart(*w), nullptr);
    auto step = OpenStep(*w);
    ASSERT_NE(step, nullptr);
    // The calls go through the interface, as the list's editor makes them. Nothing has been
    // focused since the step opened, so there is no current print.
    ICtrlImageEditor* editor = step.get();
    ASSERT_EQ(step->List()->CtrlEditor(), editor);
    EXPECT_EQ(editor->getPanelPopupImageEditor(), static_cast<TPanel*>(w->FindComponent("PanelPopupImageEditor")));
    EXPECT_TRUE(editor->isPrintImage());
    EXPECT_EQ(editor->getCurrentImageData(), nullptr);
    EXPECT_EQ(editor->getCurrentImage(), nullptr);
    // These four are notifications, which are dropped without a current print; the five calls in
    // the table below need one and must raise.
    EXPECT_NO_THROW(editor->currentImageDataChanged());
    EXPECT_NO_THROW(editor->currentImageDataDestroyed());
    EXPECT_NO_THROW(editor->currentImageSizeChanged());
    EXPECT_NO_THROW(editor->currentImageQtyChanged());
    // Pairs each call with its full message, which starts with the name of the step that owns the
    // editor.
    const struct {
        const char* text;
        std::function<void()> call;
    } raising[] = {
        {"TCtrlSelectImagePrint.setCurrentImageData: no current image", [&] { editor->setCurrentImageData(nullptr); }},
        {"TCtrlSelectImagePrint.goNextImageData: no current image", [&] { editor->goNextImageData(); }},
        {"TCtrlSelectImagePrint.goPreviousImageData: no current image", [&] { editor->goPreviousImageData(); }},
        {"TCtrlSelectImagePrint.hasNextImageData: no current image", [&] { editor->hasNextImageData(); }},
        {"TCtrlSelectImagePrint.hasPreviousImageData: no current image", [&] { editor->hasPreviousImageData(); }},
    };
    for (const auto& c : raising) {
        try {
            c.call();
            // Reached when the call returns normally; without it, an operation that stopped
            // raising would pass unnoticed.
            ADD_FAILURE() << c.text << " did not raise";
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionMessage(e), QLatin1String(c.text));
        }
    }
}

TEST_F(SelectImagePrint, TheEditorFollowsTheCurrentPrintAcrossThePicturesWithPrints)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TTirageProduct* product = PrintLineStart(*w);
    ASSERT_NE(product, nullptr);
    auto step = OpenStep(*w);
    ASSERT_NE(step, nullptr);
    const auto mains = Mains(*step);
    // The first and last pictures have prints, the middle one none.
    mains[0]->printSelect(product);
    // With prints at 0 and 2, going forward from 0 must land on 2 and pass over 1.
    mains[2]->printSelect(product);
    mains[0]->Focus();
    // Focus takes effect through the message loop, so the test waits until the list reports the
    // element as current.
    ASSERT_TRUE(PumpUntil(*w, [&] { return step->List()->Current() == mains[0]; }));
    ICtrlImageEditor* editor = step.get();
    EXPECT_EQ(editor->getCurrentImage(), mains[0]->Image());
    // The cast brings the print's own data to the base type that the editor returns, so the same
    // object is compared as the same type.
    EXPECT_EQ(editor->getCurrentImageData(), static_cast<TImageWithEffects*>(mains[0]->ImageData()));
    EXPECT_TRUE(editor->hasNextImageData());
    EXPECT_FALSE(editor->hasPreviousImageData());
    editor->goNextImageData();
    ASSERT_TRUE(PumpUntil(*w, [&] { return editor->getCurrentImage() == mains[2]->Image(); }));
    // On the last picture with prints the two answers swap: nothing follows, and the first one
    // lies behind.
    EXPECT_FALSE(editor->hasNextImageData());
    EXPECT_TRUE(editor->hasPreviousImageData());
    editor->goPreviousImageData();
    ASSERT_TRUE(PumpUntil(*w, [&] { return editor->getCurrentImage() == mains[0]->Image(); }));
}

TEST_F(SelectImagePrint, ABarWithoutHeightGets61AndTheControlsArePlacedFromItsRightEnd)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_NE(PrintLineStart(*w), nullptr);
    auto step = OpenStep(*w, false);
    ASSERT_NE(step, nullptr);
    TLayout* bar = step->BtnBar();
    // A height of 0 stands for a bar that has not been given one; the step has to supply its own
    // when resized.
    bar->SetHeight(0);
    auto* tab = dynamic_cast<TControl*>(step->StepTabItem()->Parent());
    ASSERT_NE(tab, nullptr);
    // The resize is called directly with the tab control that holds the step's tab, so the window
    // itself keeps its size.
    step->OnStepResize(tab);
    EXPECT_EQ(bar->Height(), 61);
    // Right-aligned, from left to right; "Add Photos" is the home design's.
    EXPECT_FALSE(step->AddPhotosButton()->Visible());
    const TControl* order[] = {step->CountText(), step->SelectAllButton(), step->SelectNoneButton(),
                               step->NextButton()};
    // Starts at 1 and compares each control with its left neighbour, so four controls give three
    // comparisons and a swapped pair is named in the failure.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1]->Position().x(), order[i]->Position().x()) << qPrintable(order[i]->Name());
    // The rightmost button must end within the bar, or part of it would be cut off.
    EXPECT_LE(step->NextButton()->Position().x() + step->NextButton()->Width(), bar->Width());
}

// ---------------------------------------------------------------- crop check

class PrintCropCheck : public SelectImagePrint
{
protected:
    static std::shared_ptr<TCtrlPrintCropCheck> Crop(TMainNavi& w)
    {
        // Null before the crop step is reached and again after it is left, which the tests use to
        // wait for both.
        return std::dynamic_pointer_cast<TCtrlPrintCropCheck>(w.ActiveStep());
    }
    std::shared_ptr<TCtrlPrintCropCheck> OpenCrop(TMainNavi& w)
    {
        w.goWorkflowStep(wsPrintCropCheck, true, false);
        EXPECT_TRUE(PumpUntil(w, [&] { return Crop(w) != nullptr && w.IsGuiReady(); })) << qPrintable(fLog.Text());
        auto step = Crop(w);
        if (step) {
            // The task that gathers the prints and the list's feed are separate, so both must have
            // ended before the content is read. The step has to hold its task here, as it is used
            // without a check.
            EXPECT_TRUE(PumpUntil(w, [&] { return step->FillTask()->IsDone() && !step->List()->feedInProgress(); }));
        }
        return step;
    }
    // The pictures the list shows, each as often as it shows.
    static std::vector<TOrderImageBase*> Shown(TCtrlPrintCropCheck& step)
    {
        // Repeats are kept, so that a test can tell a picture shown once from one shown twice.
        std::vector<TOrderImageBase*> out;
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(c)) {
                    if (e->IsMain())
                        out.push_back(e->Image());
                } else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c)) {
                    walk(sub);
                }
            }
        };
        walk(step.List()->RootFolder());
        return out;
    }
};

TEST_F(PrintCropCheck, APictureInTwoLinesShowsOnceAndTheLastPrintGoneClosesTheWay)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TTirageProduct* first = PrintLineStart(*w);
    ASSERT_NE(first, nullptr);
    auto select = OpenStep(*w);
    ASSERT_NE(select, nullptr);
    const auto mains = Mains(*select);
    mains[0]->printSelect(first);
    mains[1]->printSelect(first);
    // A second line holding the first picture again.
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    const auto records = data->getPrintProductListNoFilter();
    ASSERT_GT(records->GetCount(), 1);
    // The second line uses another format. It is made current before the first picture is printed
    // in it, which gives three prints of two different pictures.
    TTirageProduct* second = w->GetOrder()->TirageProductAdd(records->GetItem(1), 1);
    data->SetcurrentPrintProduct(second);
    mains[0]->printSelect(second);
    // The pictures are remembered by address, as the crop list is expected to show the same
    // objects and not copies.
    TOrderImageBase* const twice = mains[0]->Image();
    TOrderImageBase* const once = mains[1]->Image();

    auto crop = OpenCrop(*w);
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->TopBarTitle(), QStringLiteral("Crop Photos"));
    EXPECT_FALSE(crop->ChangeViewButton()->Visible()) << "it has nothing to do";
    EXPECT_EQ(crop->ShowFileNamesButton()->Text(), QStringLiteral("Show product names"));
    crop->ShowFileNamesButton()->Click();
    EXPECT_EQ(crop->ShowFileNamesButton()->Text(), QStringLiteral("Hide product names"));
    const auto shown = Shown(*crop);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), twice), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), once), 1);
    // Together with the two counts of 1 this rules out a third element: three prints, two pictures
    // shown.
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(crop->NextButton()->Enabled());

    for (TTirageProduct* line : {first, second})
        for (TImageTirageData* d : line->ImgsDataList()->ToArray())
            line->TirageDel(w.get(), d, true);
    // The prints were removed on the products directly, so the test announces the change itself to
    // make the step look at the order again.
    w->orderChanged();
    ASSERT_TRUE(PumpUntil(*w, [&] { return !crop->NextButton()->Enabled(); }));
    const TCtrlWorkflowStep* max = w->Workflow().StepMax();
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->StepClass(), wsPrintCropCheck);
    // The crop step stays the furthest one, with an increment of 0: the customer may remain there
    // but not go on.
    EXPECT_EQ(w->Workflow().StepInc(), 0);
}

// A press on a print, through the window, makes it current and shows its
// full-screen button, the way to its editor and crop.
TEST_F(PrintCropCheck, APressedPrintShowsItsFullScreenButton)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TTirageProduct* product = PrintLineStart(*w);
    ASSERT_NE(product, nullptr);
    auto select = OpenStep(*w);
    ASSERT_NE(select, nullptr);
    const auto mains = Mains(*select);
    ASSERT_GE(mains.size(), 2u);
    mains[0]->printSelect(product);
    mains[1]->printSelect(product);
    auto crop = OpenCrop(*w);
    ASSERT_NE(crop, nullptr);
    std::shared_ptr<TKVguiVarSizePrintImg> first;
    std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
        for (const TVarItemRef& c : f->enumSnapshot()) {
            // Takes the first element that has image data, because one without it has no print to
            // edit.
            if (auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(c); e && e->ImageData() && !first)
                first = e;
            else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c))
                walk(sub);
        }
    };
    walk(crop->List()->RootFolder());
    ASSERT_NE(first, nullptr);
    TKVguiVarSizeListViewPrintCtrlImg* ctrl = nullptr;
    // An element's control may not exist until the list has been styled and drawn, so each pass
    // does both. The end of the tab transition is awaited too, since the control would still be
    // moving and the press could miss it.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        ApplyPendingStyles(w.get());
        RenderForm(*w);
        ctrl = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(first->Ctrl());
        return ctrl && ctrl->ParentedVisible() && w->IsGuiReady() && !w->TabControlMain().TransitionRunning();
    }));
    // The middle of the control, turned into window coordinates, which the mouse calls below
    // expect.
    const TPointF at = ctrl->LocalToAbsolute(TPointF(ctrl->Width() / 2, ctrl->Height() / 2));
    // Move, press and release go through the window, so finding the control under the mouse is
    // tested too, which a call to Focus would skip.
    w->MouseMove({}, float(at.x()), float(at.y()));
    w->MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    w->MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    EXPECT_TRUE(PumpUntil(*w, [&] {
        ApplyPendingStyles(w.get());
        RenderForm(*w);
        // The control is asked for again on each pass and not taken from `ctrl`, as the element
        // may have been given another one since the press.
        auto* now = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(first->Ctrl());
        return first->Current() && now && now->BtnFullScreen() && now->BtnFullScreen()->ParentedVisible();
    })) << "current " << first->Current();
}

TEST_F(PrintCropCheck, LeavingDuringTheFillStopsItBeforeTheListGoes)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TTirageProduct* product = PrintLineStart(*w);
    ASSERT_NE(product, nullptr);
    auto select = OpenStep(*w);
    ASSERT_NE(select, nullptr);
    for (const auto& e : Mains(*select))
        e->printSelect(product);
    // OpenCrop is not used because it waits for the fill to end, and this test has to leave while
    // it may still be running.
    w->goWorkflowStep(wsPrintCropCheck, false, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Crop(*w) != nullptr; }));
    auto crop = Crop(*w);
    // This copy keeps the task readable after the step has let go of its own pointer.
    const std::shared_ptr<IThreadTask> fill = crop->FillTask();
    ASSERT_NE(fill, nullptr);
    // Closing at once: the fill is stopped (or already done) when the list goes.
    w->goWorkflowStep(wsSelectImagePrint, false, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Crop(*w) == nullptr && w->IsGuiReady(); }));
    // The local `crop` still holds the step after the window has left it, so its list and task can
    // be seen to be gone.
    EXPECT_EQ(crop->List(), nullptr);
    EXPECT_EQ(crop->FillTask(), nullptr);
    // How far the fill got depends on timing, so either outcome is accepted: it had finished, or
    // it was told to stop.
    EXPECT_TRUE(fill->IsDone() || fill->GetToCancel());
    // A task still waiting in the queue could start later, when the list it fills no longer
    // exists.
    EXPECT_FALSE(fill->IsWaitingForExec());
}

TEST_F(PrintCropCheck, TheEditorsNavigationWithoutACurrentPrintRaisesItsOwnTexts)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_NE(PrintLineStart(*w), nullptr);
    // No print was selected beforehand, so the crop step opens without one that could become
    // current.
    auto crop = OpenCrop(*w);
    ASSERT_NE(crop, nullptr);
    ICtrlImageEditor* editor = crop.get();
    ASSERT_EQ(crop->List()->CtrlEditor(), editor);
    EXPECT_EQ(editor->getCurrentImageData(), nullptr);
    // The same five operations as on the selection step, but the messages must carry this step's
    // name, which shows that each owner passes its own.
    const struct {
        const char* text;
        std::function<void()> call;
    } raising[] = {
        {"TCtrlPrintCropCheck.setCurrentImageData: no current image", [&] { editor->setCurrentImageData(nullptr); }},
        {"TCtrlPrintCropCheck.goNextImageData: no current image", [&] { editor->goNextImageData(); }},
        {"TCtrlPrintCropCheck.goPreviousImageData: no current image", [&] { editor->goPreviousImageData(); }},
        {"TCtrlPrintCropCheck.hasNextImageData: no current image", [&] { editor->hasNextImageData(); }},
        {"TCtrlPrintCropCheck.hasPreviousImageData: no current image", [&] { editor->hasPreviousImageData(); }},
    };
    for (const auto& c : raising) {
        try {
            c.call();
            ADD_FAILURE() << c.text << " did not raise";
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionMessage(e), QLatin1String(c.text));
        }
    }
}

TEST_F(PrintCropCheck, TheMobileDesignDropsTheSliderAndTheTitleAndNarrowsTheButtons)
{
    // One flag covers both the slider and the title, as they appear and vanish together. Of the
    // widths, Next goes from 190 to 130 on mobile while the names button stays at 190.
    const struct {
        TKVUseMode mode;
        bool slider;
        float nextWidth, namesWidth;
    } designs[] = {{Kiosk, true, 190, 190}, {Mobile, false, 130, 190}};
    for (const auto& d : designs) {
        // Adds the mode's number to a failure message, so that it is clear which design failed.
        SCOPED_TRACE(int(d.mode));
        auto w = ConnectedAs(d.mode);
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        ASSERT_NE(PrintLineStart(*w), nullptr);
        auto crop = OpenCrop(*w);
        ASSERT_NE(crop, nullptr);
        EXPECT_EQ(crop->TrackBarLayout()->Visible(), d.slider);
        EXPECT_EQ(crop->TitleLayout()->Visible(), d.slider);
        EXPECT_EQ(crop->NextButton()->Width(), d.nextWidth);
        EXPECT_EQ(crop->ShowFileNamesButton()->Width(), d.namesWidth);
        EXPECT_EQ(crop->TitleLabel()->Text(), QStringLiteral("Please check the cropping on these photos"));
        // The range and the value come from ThumbBigSizeBarConnect; they are set in the mobile
        // design too, although the slider is hidden there.
        EXPECT_EQ(crop->TrackBar()->Min(), 50);
        EXPECT_EQ(crop->TrackBar()->Max(), 400);
        EXPECT_EQ(crop->TrackBar()->Value(), w->GetThumbnailsBigFactor());
        // The step is released before its window, so that the test's own pointer does not keep it
        // alive past the window it belongs to.
        crop.reset();
        w.reset();
        // The kiosk pass replaced the login through ConnectedAs; it is put back here so that the
        // mobile pass does not connect with the shop kiosk's account.
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kKioskPassword));
    }
}

} // namespace
