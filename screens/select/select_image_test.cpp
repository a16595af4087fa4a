// The common selection step and its popups in the real window over the
// laboratory simulator, on the demonstration pictures.
#include "foundation/texts/lang_text.h"
#include "foundation/texts/translate_hook.h"
#include "labservice/contract/records.h"
#include "listviews/imgsel/img_sel_list.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "listviews/shellseam/main_frame_drag_seam.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "popups/info/info_popups.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/ordering_screens.h"
#include "screens/select/ctrl_popup_image_go_to_date.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "screens/select/ctrl_popup_image_select.h"
#include "screens/select/ctrl_popup_image_sort.h"
#include "screens/select/ctrl_select_image_common.h"
#include "screens/select/picture_selection.h"
#include "screens/select/tile_choice_change_view.h"
#include "screens/sizes/ctrl_product_choice_media_save.h"
#include "screens/sizes/testsupport/size_scenes.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/ctrl_workflow.h"
#include "shell/workflow/step_registry.h"
#include "sources/media/workflow_data_source.h"
#include "order/testsupport/stub_picture.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One row of the demonstration set. The row's place in the table matters as well as its fields,
// because writeDemoPictures derives the colour and the hour from it, and the expected day lists
// below rest on the dates.
struct TDemoPicture
{
    // The bare file name with its extension; the folder is put in front where the file is written
    // or looked up.
    const char* name;
    QDate taken;
};
// Six days, two in September 2025.
const TDemoPicture kDemo[] = {
    {"beach.jpg", QDate(2025, 7, 14)}, {"forest.jpg", QDate(2025, 9, 2)}, {"sunset.jpg", QDate(2025, 9, 21)},
    {"snow.jpg", QDate(2026, 1, 8)},   {"city.jpg", QDate(2026, 3, 30)},  {"garden.jpg", QDate(2026, 5, 17)},
};

// Writes one 320 by 240 JPEG per table row. The row index gives each picture its own colour and
// its own hour, so no two files have the same content or the same time, even if two rows shared a
// day.
void writeDemoPictures(const QString& folder)
{
    // Creates missing parent folders too and succeeds when the folder is there already, so a
    // repeated run simply writes the files again.
    QDir().mkpath(folder);
    int i = 0;
    for (const TDemoPicture& p : kDemo) {
        // Row 0 gives (0, 100, 200) and row 5 gives (200, 100, 100). Red must stay within 255: a
        // seventh row would still fit with 240, an eighth would ask for 280 and make the colour
        // invalid.
        const QImage img = PictureFixtures::Plain(320, 240, QColor(40 * i, 100, 200 - 20 * i));
        PictureFixtures::TExifFields exif;
        // The three EXIF dates get the same instant, so the day does not depend on which of them a
        // reader prefers. The time is given in UTC and runs from 10:30 in row 0 to 15:30 in row 5.
        exif.original = exif.digitized = exif.main = QDateTime(p.taken, QTime(10 + i, 30), Qt::UTC);
        PictureFixtures::JpegWithExif(folder + QLatin1Char('/') + QLatin1String(p.name), img, exif);
        ++i;
    }
}

// What a recorder that records pictures by name was told.
class TNameRecorder : public IMacroRecord
{
public:
    // The calls with empty bodies are there because the interface asks for them. Only removing a
    // click, selecting and unselecting leave a trace, so a journal can be compared as a whole
    // without noise from other events.
    void recordClick(TComponent*) override {}
    void recordTextChanged(TComponent*, const QString&) override {}
    void recordCheckChanged(TComponent*, bool) override {}
    void recordMouseDown(TComponent*, TMouseButton, TShiftState, float, float) override {}
    void recordMouseMove(TComponent*, TShiftState, float, float) override {}
    void recordMouseUp(TComponent*, TMouseButton, TShiftState, float, float) override {}
    void recordMouseClick(TComponent*, TMouseButton, TShiftState, float, float) override {}
    void recordMouseWheel(TComponent*, TShiftState, int) override {}
    // Journalled so that a test can see the recorded click being taken back before the picture's
    // name is recorded in its stead.
    void removeLastMouseClick(TComponent*) override { journal << QStringLiteral("removeClick"); }
    void recordStepDisplayed(const TMacroController&) override {}
    void recordPopupDisplayed(const TMacroController&) override {}
    void recordImageAutoFill(const void*) override {}
    void removeLastStepDisplayed(const TMacroController&) override {}
    void removeLastPopupDisplayed(const TMacroController&) override {}
    void recordSelectImage(TComponent*, TOrderImageBase* image) override
    {
        // The entry holds the label with the extension, the same text a test reads from the
        // picture to build its expected journal.
        journal << QStringLiteral("select ") + image->GetImageLabelWithExtension();
    }
    void recordUnselectImage(TComponent*, TOrderImageBase* image) override
    {
        journal << QStringLiteral("unselect ") + image->GetImageLabelWithExtension();
    }
    void recordGeneratedFileStart() override {}
    void recordGeneratedFileEnd() override {}
    void recordStopAppli() override {}
    void recordDragQueryContinue(TComponent*, qint32) override {}
    void recordDragOver(TComponent*, float, float) override {}
    // The switch between the two ways of recording: true asks for pictures by name, false leaves
    // the recorded clicks as they are.
    bool recordImgName() override { return byName; }
    // Changed in the middle of a test to compare both ways on the same open step.
    bool byName = true;
    // Entries in the order of the calls, which the tests compare exactly; a test clears it before
    // a new stage.
    QStringList journal;
};

// The common ground of the step and popup tests: it prepares the pictures and screens, opens a
// window in a chosen design, and offers helpers that bring the selection step to a known state. A
// test keeps its window in a local variable, so the window is destroyed before TearDown runs and
// before the fixture's members go.
class SelectImageStep : public TStationConnectionTest
{
protected:
    // The base runs first, since the configuration that names the picture folder is used right
    // after it. Screens, popups and files are all in place before a test opens a window.
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
        writeDemoPictures(fCfg->CalcDemoImagePath());
    }
    void TearDown() override
    {
        // The recorder is set globally, not on a window. Without this reset, the one a test
        // installed would go on being told about the tests that follow.
        SetMacroRecord(nullptr);
        UnregisterStepClass(wsSelectImageCommon);
        UnregisterStepClass(wsTileChoiceChangeViewPrint);
        UnregisterStepClass(wsTileChoiceHomeProducts);
        // The base is taken down last, the reverse of SetUp.
        TStationConnectionTest::TearDown();
    }

    // Opens a connected window in the given design. Kiosk gets its own account; with Std and
    // Mobile the login already in the configuration stays, so in a loop over designs the order
    // counts: once Kiosk has run, its account remains for the next pass. Callers test the result
    // for null.
    std::unique_ptr<TMainNavi> ConnectedAs(TKVUseMode mode)
    {
        if (mode == Kiosk) {
            fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
            fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        }
        // Set before connecting, so the window comes up in this design from the start.
        fCfg->SetKVuseMode(mode);
        return Connected();
    }

    // A copy to media under way, on the demonstration pictures. The shop's
    // one format is burnt on a station, which has no burner here: the
    // product is the test's, outside the order, so nothing prices it.
    TMediaSaveProduct* MediaSaveStart(TMainNavi& w)
    {
        // The workflow type comes first, then the product is put into that workflow's data. The
        // product returned is owned by the fixture, and the workflow data gets only a plain
        // pointer.
        w.setWorkflowType(TWorkflowMediaSave);
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(&w);
        // A second call in the same test destroys the product of the first one, so a pointer kept
        // from the earlier call must not be used any more.
        fHolder = std::make_unique<TMediaSaveProduct>(w.GetOrder());
        data->SetcurrentMediaSaveProduct(fHolder.get());
        return fHolder.get();
    }
    static void DemoChosen(TMainNavi& w)
    {
        // Makes the choice directly in the workflow's data, without going through the source step.
        // It has to be done before the selection step is opened for the list to be fed from these
        // pictures.
        TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&w)->SetphotoSourceChoice(psc_demo);
    }

    static std::shared_ptr<TCtrlSelectImageCommon> Step(TMainNavi& w)
    {
        // Null while another kind of step is active, which makes it serve both ways: tests wait
        // for it to become non-null on entering and null on leaving.
        return std::dynamic_pointer_cast<TCtrlSelectImageCommon>(w.ActiveStep());
    }
    std::shared_ptr<TCtrlSelectImageCommon> OpenStep(TMainNavi& w)
    {
        // Goes to the step and pumps events until it is active and the window is ready. A timeout
        // is reported with EXPECT, as ASSERT cannot be used in a function that returns a value;
        // the caller may then receive null and has to check for it.
        w.goWorkflowStep(wsSelectImageCommon, true, false);
        EXPECT_TRUE(PumpUntil(w, [&] { return Step(w) != nullptr && w.IsGuiReady(); }))
            << qPrintable(ActiveTabName(w)) << qPrintable(fLog.Text());
        return Step(w);
    }
    // The list has every demonstration picture.
    static bool Fed(TCtrlSelectImageCommon& step)
    {
        // Three conditions together: the list exists, no feed is running, and exactly six pictures
        // are in it. The end of a feed alone is not enough, since a list that has not begun to
        // feed is also idle. False, not a crash, once the step has dropped its list.
        return step.List() && !step.List()->feedInProgress() && Leaves(step).size() == std::size(kDemo);
    }
    // Collects the pictures of the step's list depth first, in the list's own order, whatever the
    // grouping. The list must exist, so this is not for a step that has been left.
    static std::vector<std::shared_ptr<TKVguiVarSizeImgChoose>> Leaves(TCtrlSelectImageCommon& step)
    {
        std::vector<std::shared_ptr<TKVguiVarSizeImgChoose>> out;
        // A std::function, because the lambda calls itself and so needs a name it can capture.
        // Each level walks a snapshot of a folder's children; elements that are neither a picture
        // nor a folder are passed over.
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgChoose>(c))
                    out.push_back(leaf);
                else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c))
                    walk(sub);
            }
        };
        walk(step.List()->RootFolder());
        return out;
    }
    // Brings up the copy-to-media step with its pictures loaded. The product comes back through
    // the reference and is set even when the step does not open, so callers check both.
    std::shared_ptr<TCtrlSelectImageCommon> OpenMediaSaveOnDemo(TMainNavi& w, TMediaSaveProduct*& product)
    {
        product = MediaSaveStart(w);
        // Product and source are settled before the step opens, as the step reads both.
        DemoChosen(w);
        auto step = OpenStep(w);
        // The wait message reads the step too, hence the guard around the whole wait.
        if (step) {
            EXPECT_TRUE(PumpUntil(w, [&] { return Fed(*step); }))
                << Leaves(*step).size() << " pictures, feeding " << step->List()->feedInProgress();
        }
        return step;
    }
    // The workflow's Next action may pass the selection step.
    static bool NextReachable(TMainNavi& w)
    {
        // StepMax is the farthest step the workflow allows. Next can go on only if that limit is
        // the selection step itself and the increment is 1; when too few pictures are chosen, this
        // turns false while the step's own button may stay enabled.
        const TCtrlWorkflowStep* max = w.Workflow().StepMax();
        return max && max->StepClass() == wsSelectImageCommon && w.Workflow().StepInc() == 1;
    }
    // Counts the pictures the product holds, so it shows what reached the product and not what the
    // list displays as ticked.
    static int Chosen(TProduct* product) { return product->ImgsAvailableList()->GetCount(); }

    // Owner of the product made by MediaSaveStart. As a member it outlives the test's local
    // window, whose workflow data points at it.
    std::unique_ptr<TMediaSaveProduct> fHolder;
};

// ---------------------------------------------------------------- by design

struct TDesignRow
{
    // Becomes the last part of the test's name, so it must be unique among the rows and made of
    // letters, digits or underscores only.
    const char* name;
    TKVUseMode mode;
    // Chooses the workflow: copies to media when true, a card when false.
    bool mediaSave;
    // What must be on the page: the title strip must exist or not, the other three are tested for
    // visibility.
    bool strip, addPhotos, selectAllNone, thumbBar;
    // The margins and width expected of the Next button, compared exactly.
    float nextLeft, nextRight, nextTop, nextBottom, nextWidth;
};

// WithParamInterface is used and not TestWithParam because the fixture already descends from the
// test class; a second one would make the base ambiguous.
class SelectImageStepDesigns : public SelectImageStep, public ::testing::WithParamInterface<TDesignRow>
{
};

// Opens the step once per row, compares its parts with the row, then leaves it and looks at what
// remains.
TEST_P(SelectImageStepDesigns, ShowsWhatTheDesignAndTheProductCallFor)
{
    const TDesignRow row = GetParam();
    auto w = ConnectedAs(row.mode);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    if (row.mediaSave)
        ASSERT_NE(MediaSaveStart(*w), nullptr) << "the demonstration shop offers no copy to media here";
    else
        w->setWorkflowType(TWorkflowCard);
    DemoChosen(*w);
    auto step = OpenStep(*w);
    ASSERT_NE(step, nullptr);
    // The strip is asked for its existence, unlike the buttons below, which exist in every row and
    // are only hidden.
    EXPECT_EQ(step->Strip() != nullptr, row.strip);
    if (step->Strip()) {
        // A card without a product needs one picture.
        ASSERT_NE(step->Strip()->TitleText(), nullptr);
        EXPECT_EQ(step->Strip()->TitleText()->Text(), QStringLiteral("Please select 1 Photos"));
        EXPECT_TRUE(step->Strip()->Panel()->Visible());
    }
    EXPECT_EQ(step->AddPhotoButton()->Visible(), row.addPhotos);
    EXPECT_EQ(step->SelectAllButton()->Visible(), row.selectAllNone);
    EXPECT_EQ(step->SelectNoneButton()->Visible(), row.selectAllNone);
    EXPECT_EQ(step->ThumbSizeLayout()->Visible(), row.thumbBar);
    // The whole picture is shown for copies to media, where nothing is cropped to a product; the
    // card rows expect the other setting.
    EXPECT_EQ(step->List()->KeepsAspectRatio(), row.mediaSave);
    // The home design takes desktop files; the others follow the devices.
    EXPECT_EQ(step->ObservesDevices(), row.mode != Std);
    const TBounds& m = step->NextButton()->Margins();
    EXPECT_EQ(m.Left, row.nextLeft);
    EXPECT_EQ(m.Right, row.nextRight);
    EXPECT_EQ(m.Top, row.nextTop);
    EXPECT_EQ(m.Bottom, row.nextBottom);
    EXPECT_EQ(step->NextButton()->Width(), row.nextWidth);
    ASSERT_NE(step->OptionsButton(), nullptr);
    // Only Mobile has the narrow margin of 2; the other two designs use 20.
    EXPECT_EQ(step->OptionsButton()->Margins().Left, row.mode == Mobile ? 2 : 20);
    EXPECT_EQ(step->OptionsButton()->StyleLookup(), QStringLiteral("btnfloatingbigbottombarimagelow"));
    EXPECT_EQ(step->NextButton()->Text(), QStringLiteral("Next"));
    EXPECT_EQ(step->ThumbSizeBar()->Min(), 50);
    EXPECT_EQ(step->ThumbSizeBar()->Max(), 400);
    // Leaving the step takes down what it made.
    TTabItem* tab = w->ActiveStepTabItem();
    // The page was fetched just before, since afterwards the window would name the next step's
    // page. The shared pointer keeps the step object alive once it is no longer active, so its
    // getters can be asked whether they went back to null.
    w->goWorkflowStep(wsTileChoiceHomeProducts, true, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) == nullptr && w->IsGuiReady(); }));
    EXPECT_EQ(step->List(), nullptr);
    EXPECT_EQ(step->Strip(), nullptr);
    EXPECT_EQ(step->ScrollBox(), nullptr);
    EXPECT_EQ(tab->Controls().size(), 1u) << "only the bottom bar is left on the page";
}

// CopiesToMedia differs from Home in just two ways, the workflow and the missing strip. The
// closing lambda turns each row's name into the test's suffix, so a failure reads as Kiosk or
// Mobile and not as an index.
INSTANTIATE_TEST_SUITE_P(
    Designs, SelectImageStepDesigns,
    ::testing::Values(TDesignRow{"Kiosk", Kiosk, false, true, false, true, true, 10, 20, 10, 10, 200},
                      TDesignRow{"Home", Std, false, true, true, true, true, 10, 20, 10, 10, 200},
                      TDesignRow{"Mobile", Mobile, false, false, false, false, false, 2, 2, 4, 0, 180},
                      TDesignRow{"CopiesToMedia", Std, true, false, true, true, true, 10, 20, 10, 10, 200}),
    [](const ::testing::TestParamInfo<TDesignRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- toggle and limits

// A product that keeps no picture it is given.
class TRefusingProduct : public TMediaSaveProduct
{
public:
    using TMediaSaveProduct::TMediaSaveProduct;
    // A null result tells the caller that the product did not take the picture. The step compares
    // the result and raises, which is the path this class opens up.
    TOrderImageBase* ImageUsedAdd(TOrderImageBase*) override { return nullptr; }
};

// A designed kind's data whose current product is the test's.
class TDesignedData : public TWorkflowDataProductCard
{
public:
    using TWorkflowDataProductCard::TWorkflowDataProductCard;
    // Answers with the test's product in place of one from the catalogue, so the number of chosen
    // pictures is in the test's hands.
    TProduct* GetCurrentProduct() const override { return product; }
    int getMinPhotos() override { return min; }
    // Borrowed, not owned. The tests set it back to null before the product goes.
    TProduct* product = nullptr;
    // One picture is enough by default, so a single toggle crosses the limit.
    int min = 1;
};

// A photo book's data with the test's limits.
class TBookData : public TWorkflowDataProductAlbum
{
public:
    using TWorkflowDataProductAlbum::TWorkflowDataProductAlbum;
    // The same arrangement as for the card, with an upper limit added.
    TProduct* GetCurrentProduct() const override { return product; }
    int getMinPhotos() override { return min; }
    int getMaxPhotos() override { return max; }
    TProduct* product = nullptr;
    int min = 0;
    // Zero means that no upper limit is named: with a minimum of 20 the title then reads "Please
    // select 20 Photos" and gives no range.
    int max = 0;
};

// Toggles one picture and follows four witnesses at each stage: the order's change count, the
// product, the step and the recorder.
TEST_F(SelectImageStep, EachToggleIsOneOrderChangeAndIsRecordedByName)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto recorder = std::make_shared<TNameRecorder>();
    // Installed before the step opens, so nothing the step reports can be missed.
    SetMacroRecord(recorder);
    TMediaSaveProduct* product = nullptr;
    auto step = OpenMediaSaveOnDemo(*w, product);
    ASSERT_TRUE(step && product);
    auto changes = std::make_shared<TOrderChanges>();
    // Registered after the step has been fed, so the count starts at zero and holds only the
    // toggles.
    w->EventObserverRegister(changes, moe_orderChanged);
    const auto leaf = Leaves(*step).front();
    TOrderImageBase* picture = leaf->Image();
    // Taken beforehand, as it is needed for both expected journal entries.
    const QString name = picture->GetImageLabelWithExtension();

    leaf->selectImg();
    EXPECT_EQ(changes->count, 1);
    EXPECT_TRUE(product->IsImageUsed(picture));
    EXPECT_EQ(Chosen(product), 1);
    EXPECT_TRUE(step->IsImageChosen(picture));
    // Chosen already: selecting again changes nothing.
    leaf->selectImg();
    // The count stays at 1, where a step that announced every call would show 2.
    EXPECT_EQ(changes->count, 1);
    leaf->unselectImg();
    EXPECT_EQ(changes->count, 2);
    EXPECT_FALSE(product->IsImageUsed(picture));
    EXPECT_EQ(Chosen(product), 0);
    // Three calls were made but only two pairs are here: the repeated select left no entry. Within
    // each pair the click is removed first and the name recorded after it, so a replay does not
    // act twice on the same picture.
    EXPECT_EQ(recorder->journal, (QStringList{QStringLiteral("removeClick"), QStringLiteral("select ") + name,
                                              QStringLiteral("removeClick"), QStringLiteral("unselect ") + name}));

    // A recorder that records clicks keeps them.
    recorder->journal.clear();
    // Recording by clicks: the step must neither take back the click nor write a name, while the
    // order change still counts as the third.
    recorder->byName = false;
    leaf->selectImg();
    EXPECT_TRUE(recorder->journal.isEmpty()) << qPrintable(recorder->journal.join(' '));
    EXPECT_EQ(changes->count, 3);
    // Observers are unregistered by the same object and the same event they were registered with.
    w->EventObserverUnregister(changes, moe_orderChanged);
}

// Checks that a failure in the middle of a choice does not skip the closing work: the drag source
// is told that the drop is over and the order change is announced, though the error goes on to the
// caller.
TEST_F(SelectImageStep, AProductThatKeepsNoPictureRaisesAndStillEndsTheDropAndAnnouncesTheChange)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TMediaSaveProduct* product = nullptr;
    auto step = OpenMediaSaveOnDemo(*w, product);
    ASSERT_TRUE(step && product);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(w.get());
    // A local object that dies before the window does. The workflow data points at it from the
    // next line on, so the data is given another product further down, before the test ends.
    TRefusingProduct refusing(w->GetOrder());
    data->SetcurrentMediaSaveProduct(&refusing);
    auto changes = std::make_shared<TOrderChanges>();
    w->EventObserverRegister(changes, moe_orderChanged);

    // The least a drag source can be: it names a picture and counts how often it is told that the
    // drop has ended.
    struct TDragged : IDragOrderImage
    {
        TOrderImageBase* img = nullptr;
        int ended = 0;
        TOrderImageBase* DraggedImage() override { return img; }
        void DraggedImageDetach(TOrderImageBase*) override {}
        void DropUseEnd() override { ++ended; }
    } dragged;
    dragged.img = Leaves(*step).front()->Image();
    // Written out as a try block because the exact message is compared, which EXPECT_THROW cannot
    // do. The failure after the call catches the case in which nothing is raised.
    try {
        step->ImageChoose(&dragged);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        // Compares the characters, not the pointers. The message names the place that raised it,
        // so rewording it breaks this test.
        EXPECT_STREQ(e.what(), "TCtrlSelectImageCommon.ImageChoose/ImageUsedAdd: unexpected result");
    }
    // Exactly one, so the end is neither lost to the error nor told twice.
    EXPECT_EQ(dragged.ended, 1);
    EXPECT_EQ(changes->count, 1);

    // An invalid picture that is not used changes nothing but the announcement.
    data->SetcurrentMediaSaveProduct(product);
    // The last picture, while the first was used above, so the two parts of the test do not affect
    // each other.
    TOrderImageBase* invalid = Leaves(*step).back()->Image();
    // Reports a failed load as the loader would, which turns a good picture into an invalid one
    // without a damaged file.
    invalid->onBitmapLoadError(w.get(), Exception(QStringLiteral("broken")));
    ASSERT_FALSE(invalid->IsImageValid());
    dragged.img = invalid;
    step->ImageChoose(&dragged);
    EXPECT_EQ(Chosen(product), 0);
    // The counters were not reset, so 2 means one more than after the refused picture.
    EXPECT_EQ(dragged.ended, 2);
    EXPECT_EQ(changes->count, 2);
    data->SetcurrentMediaSaveProduct(nullptr);
    w->EventObserverUnregister(changes, moe_orderChanged);
}

// Shows the two rules side by side, first with a copy to media and then with a card: for both the
// workflow stops at too few pictures, but only the copy to media also greys out the step's own
// button.
TEST_F(SelectImageStep, CopiesToMediaDisableNextUntilAPictureIsChosenWhileDesignedProductsOnlyStopTheWorkflow)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TMediaSaveProduct* product = nullptr;
    auto step = OpenMediaSaveOnDemo(*w, product);
    ASSERT_TRUE(step && product);
    EXPECT_FALSE(step->NextButton()->Enabled());
    EXPECT_FALSE(NextReachable(*w));
    Leaves(*step).front()->selectImg();
    EXPECT_TRUE(step->NextButton()->Enabled());
    EXPECT_TRUE(NextReachable(*w));
    // Back to no picture, to show that the state follows the count both ways and does not latch
    // once it was reached.
    Leaves(*step).front()->unselectImg();
    EXPECT_FALSE(step->NextButton()->Enabled());
    EXPECT_FALSE(NextReachable(*w));

    // A card: the step's own Next stays, the workflow stops here.
    w->goWorkflowStep(wsTileChoiceHomeProducts, true, false);
    // Waiting for the old step to go matters, or the next OpenStep could find it still active and
    // return at once.
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) == nullptr && w->IsGuiReady(); }));
    w->setWorkflowType(TWorkflowCard);
    auto card = std::make_shared<TDesignedData>(w.get());
    // The card's data accepts any product, so a copy-to-media one serves here to hold the
    // pictures.
    auto holder = std::make_unique<TMediaSaveProduct>(w->GetOrder());
    card->product = holder.get();
    // Filed under the base type's typeid although the object is of the derived class, so the
    // overrides above decide the product and the minimum the step sees.
    w->setWorkflowData(typeid(TWorkflowDataProductCard), card);
    auto designed = OpenStep(*w);
    ASSERT_NE(designed, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Fed(*designed); }));
    EXPECT_TRUE(designed->NextButton()->Enabled());
    // With the minimum at 1 and no picture chosen, the workflow stops while the button above is
    // enabled.
    EXPECT_FALSE(NextReachable(*w));
    EXPECT_EQ(designed->TopBarSubTitle(), QString());
    // The count text may be missing or merely hidden while nothing is chosen; both are accepted.
    // Once a picture is chosen it must exist.
    EXPECT_FALSE(designed->Strip()->CountText() && designed->Strip()->CountText()->Visible());
    Leaves(*designed).front()->selectImg();
    EXPECT_TRUE(designed->NextButton()->Enabled());
    EXPECT_TRUE(NextReachable(*w));
    EXPECT_EQ(designed->TopBarSubTitle(), QStringLiteral("1 Selected"));
    ASSERT_NE(designed->Strip()->CountText(), nullptr);
    EXPECT_TRUE(designed->Strip()->CountText()->Visible());
    EXPECT_EQ(designed->Strip()->CountText()->Text(), QStringLiteral("1 Selected"));
    w->goWorkflowStep(wsTileChoiceHomeProducts, true, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) == nullptr && w->IsGuiReady(); }));
    // The holder was declared after the window and is destroyed before it. Clearing the pointer
    // keeps the data from naming a product that is gone while the window closes.
    card->product = nullptr;
}

// Follows the count through 1, 2, 3, 1 and 2 with a minimum of 2. The step's flag and the popup
// are checked apart: the flag starts over when the count falls below the minimum, the popup is
// shown once for the order.
TEST_F(SelectImageStep, ReachingTheBooksMinimumOpensThankYouOncePerReaching)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowAlbum);
    auto book = std::make_shared<TBookData>(w.get());
    auto holder = std::make_unique<TMediaSaveProduct>(w->GetOrder());
    book->product = holder.get();
    // Two is the smallest minimum that leaves a state of some pictures but not enough; four leaves
    // room for a third picture above the minimum.
    book->min = 2;
    book->max = 4;
    // Set because the key under which the hint is remembered ends in Multi, as the log line
    // checked below shows.
    book->SetnbFramesPerPage(afpp_multi);
    w->setWorkflowData(typeid(TWorkflowDataProductAlbum), book);
    DemoChosen(*w);
    auto step = OpenStep(*w);
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Fed(*step); }));
    // Counts the open hints of the one kind by adding true as 1; other popups on the stack do not
    // count.
    const auto hints = [&] {
        int n = 0;
        for (const auto& p : w->PopupStack().Popups())
            n += std::dynamic_pointer_cast<TCtrlPopupHelpInfoPhotoOk>(p) != nullptr;
        return n;
    };
    // The minimum-pictures hint opened with the step.
    ASSERT_FALSE(w->PopupStack().Empty());
    // The last entry of the stack is the popup opened latest.
    EXPECT_NE(std::dynamic_pointer_cast<TCtrlPopupHelpInfoPhotoMin>(w->PopupStack().Popups().back()), nullptr);
    // Clears the stack, so any hint counted later was opened by the toggles.
    w->PopupStack().CloseAll();
    const auto leaves = Leaves(*step);
    leaves[0]->selectImg();
    EXPECT_FALSE(step->PhotoOkOpened());
    leaves[1]->selectImg();
    // The second picture reaches the minimum of 2.
    EXPECT_TRUE(step->PhotoOkOpened());
    EXPECT_EQ(hints(), 1);
    // Closing the hint does not start the asking over: the flag still stands when the third
    // picture is added.
    w->PopupStack().CloseAll();
    leaves[2]->selectImg();
    EXPECT_EQ(hints(), 0) << "asked once per reaching";
    leaves[2]->unselectImg();
    // Down from 3 to 1, below the minimum, which drops the flag. Going down to 2 alone would not
    // be below it.
    leaves[1]->unselectImg();
    EXPECT_FALSE(step->PhotoOkOpened());
    leaves[1]->selectImg();
    // Asked again; the hint itself was shown for this order already.
    EXPECT_TRUE(step->PhotoOkOpened());
    EXPECT_EQ(hints(), 0);
    // The log is what tells the two cases apart: the step did ask again, and the popup was turned
    // down because of its key, not because the step kept quiet.
    EXPECT_TRUE(fLog.Text().contains(QStringLiteral("Popup PhotoOk.TWorkflowAlbum.Multi already opened")))
        << qPrintable(fLog.Text());
    w->goWorkflowStep(wsTileChoiceHomeProducts, true, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) == nullptr && w->IsGuiReady(); }));
    book->product = nullptr;
}

// Calls the title functions directly on prepared data; no step is opened. The window is needed
// only to construct the data and the product.
TEST_F(SelectImageStep, TitlesFollowTheBooksFramesPerPageAndLimits)
{
    auto w = ConnectedAs(Std);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    struct TRow
    {
        TAlbumFramesPerPage fpp;
        // The limits in pictures, not pages.
        int min, max;
        const char* title;
    };
    // Equal limits give one number, as 20 and 20 do; different ones give the range "20 - 40"; a
    // maximum of 0 falls back to the minimum alone. With afpp_none no number is named, though
    // limits are set.
    const TRow rows[] = {
        {afpp_multi, 20, 20, "Please select 20 Photos"},
        {afpp_multi, 20, 40, "Select 20 - 40 Photos"},
        {afpp_multi, 20, 0, "Please select 20 Photos"},
        {afpp_none, 20, 40, "Please select Photos"},
        {afpp_one, 24, 24, "Please select 24 Photos"},
    };
    for (const TRow& r : rows) {
        // A fresh object per row, so no row inherits a setting from the one before.
        TBookData book(w.get());
        book.SetnbFramesPerPage(r.fpp);
        book.min = r.min;
        book.max = r.max;
        EXPECT_EQ(PictureSelectionTitle(&book), QLatin1String(r.title)) << r.min << " " << r.max;
    }
    TDesignedData card(w.get());
    card.min = 3;
    EXPECT_EQ(PictureSelectionTitle(&card), QStringLiteral("Please select 3 Photos"));
    // Null is a legal argument and gives an empty title.
    EXPECT_EQ(PictureSelectionTitle(nullptr), QString());
    // The count: none without a product or a picture.
    EXPECT_EQ(PictureSelectionSubTitle(&card), QString());
    TMediaSaveProduct holder(w->GetOrder());
    card.product = &holder;
    // The product is there but holds nothing, so the text stays empty and does not read "0
    // Selected".
    EXPECT_EQ(PictureSelectionSubTitle(&card), QString());
}

// Goes through a refusal, Select All and two rounds of Select None, with one picture chosen
// beforehand and one made invalid to show that both are left out of the work.
TEST_F(SelectImageStep, SelectAllAsksFirstAndThenChoosesEveryValidPictureOnce)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TMediaSaveProduct* product = nullptr;
    auto step = OpenMediaSaveOnDemo(*w, product);
    ASSERT_TRUE(step && product);
    auto changes = std::make_shared<TOrderChanges>();
    w->EventObserverRegister(changes, moe_orderChanged);
    // Taken once and used throughout, so index 0 stays the chosen picture and index 1 the broken
    // one.
    const auto leaves = Leaves(*step);
    leaves[0]->selectImg();
    // Lets the work that follows the first choice finish, so that it cannot add to the count after
    // the reset below.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    leaves[1]->Image()->onBitmapLoadError(w.get(), Exception(QStringLiteral("broken")));
    ASSERT_FALSE(leaves[1]->Image()->IsImageValid());
    // Drops the change made by the first toggle; from here the count belongs to the two buttons.
    changes->count = 0;

    step->SelectAllButton()->Click();
    // The question is up as soon as the click returns, without pumping; its closing, by contrast,
    // is waited for.
    ASSERT_NE(w->MsgBox(), nullptr);
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("Do you really want to select all images ?"));
    // The second button declines: no change is announced and the picture chosen before stays
    // chosen.
    w->MsgBox()->ButtonPopUpMsgBox2Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
    EXPECT_EQ(changes->count, 0);
    EXPECT_EQ(Chosen(product), 1);

    step->SelectAllButton()->Click();
    ASSERT_NE(w->MsgBox(), nullptr);
    // The first button agrees.
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
    // Every valid picture not chosen yet, the whole set one change.
    EXPECT_EQ(Chosen(product), int(std::size(kDemo)) - 1);
    EXPECT_EQ(changes->count, 1);
    EXPECT_FALSE(product->IsImageUsed(leaves[1]->Image()));

    changes->count = 0;
    step->SelectNoneButton()->Click();
    ASSERT_NE(w->MsgBox(), nullptr);
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("Do you really want to unselect all images ?"));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
    EXPECT_EQ(Chosen(product), 0);
    EXPECT_EQ(changes->count, 1);

    // A second Select None finds nothing to change and announces nothing.
    step->SelectNoneButton()->Click();
    ASSERT_NE(w->MsgBox(), nullptr);
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
    // Still 1 from the round before, as the product was empty already.
    EXPECT_EQ(changes->count, 1);
    w->EventObserverUnregister(changes, moe_orderChanged);
}

// Asks the list for its empty text while it feeds and after, in two designs. The source is left
// unchosen, so the list stays without pictures.
TEST_F(SelectImageStep, TheEmptyListSaysWhyByDesign)
{
    for (TKVUseMode mode : {Std, Kiosk}) {
        // ConnectedAs does not touch the login for Std, so the account for that pass has to be
        // named here.
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kKioskPassword));
        auto w = ConnectedAs(mode);
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        w->setWorkflowType(TWorkflowCard);
        auto step = OpenStep(*w);
        ASSERT_NE(step, nullptr);
        // The canvas paints into this image and holds its address, so the image is declared first
        // and goes last.
        QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
        TCanvas canvas(&img);
        // A known starting size. noItemText may change the font of the canvas it is given, and the
        // checks below read that side effect.
        canvas.Font().Size = 15;
        auto* list = step->List();
        // Starts and ends a feed by hand to put the list into the loading state without depending
        // on how fast a real one runs.
        list->feedStart();
        EXPECT_EQ(list->noItemText(canvas, TRectF(0, 0, 100, 100)), QStringLiteral("Loading images, please wait..."));
        EXPECT_EQ(canvas.Font().Size, 15);
        list->feedEnd();
        // The end of a feed is not taken as immediate, so the list is asked until it says it is
        // idle.
        ASSERT_TRUE(PumpUntil(*w, [&] { return !list->feedInProgress(); }));
        const QString text = list->noItemText(canvas, TRectF(0, 0, 100, 100));
        if (mode == Std) {
            EXPECT_EQ(text, QStringLiteral("Drag and drop your pictures here"));
            // The invitation to drop files is written large, by setting the canvas font from 15 to
            // 40; the other texts leave the font alone.
            EXPECT_EQ(canvas.Font().Size, 40);
        } else {
            EXPECT_EQ(text, QStringLiteral("No image found"));
            EXPECT_EQ(canvas.Font().Size, 15);
        }
    }
}

// A plain calculation, so no window or fixture is needed.
TEST(SelectImageBar, ScalesOnNarrowAndLowWindows)
{
    struct TRow
    {
        // The window's size, the bar's height, the width below which the bar shrinks, and the
        // scale expected.
        float W, H, bar, threshold, scale;
    };
    // A width at or above the threshold gives 1; below it the scale is width by threshold, as 600
    // by 1200 gives 0.5. A height of 400 alone also gives 0.5. Where both are short the smaller
    // factor wins and they are not multiplied: 600 by 400 gives 0.5, and 300 by 400 gives 0.25.
    const TRow rows[] = {
        {1280, 800, 80, 1200, 1},       {1200, 800, 80, 1200, 1},    {600, 800, 80, 1200, 0.5},
        {600, 800, 80, 1370, 600.0f / 1370}, {400, 900, 80, 500, 0.8}, {1280, 400, 80, 1200, 0.5},
        {600, 400, 80, 1200, 0.5},      {300, 400, 80, 1200, 0.25},
    };
    for (const TRow& r : rows)
        EXPECT_FLOAT_EQ(BottomBarScale(r.W, r.H, r.bar, r.threshold), r.scale) << r.W << "x" << r.H;
}

// Hands the step pages of chosen sizes and watches the bar. Laying out twice at the same size must
// not move the buttons, which would happen if positions were computed from the already moved ones.
TEST_F(SelectImageStep, TheBarShrinksOnANarrowPageAndAResizeToTheSameScaleMovesNothing)
{
    auto w = ConnectedAs(Std);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowCard);
    auto step = OpenStep(*w);
    ASSERT_NE(step, nullptr);
    // A page without a parent, so it can take sizes the real window does not have.
    TLayout page(nullptr);
    // Half of the threshold: 685 by 1370 gives a scale of 0.5, and a height of 800 does not reduce
    // it further.
    page.SetSize(685, 800);
    // "Add Photos" shows in the home design: the threshold is 1370.
    step->OnStepResize(&page);
    EXPECT_FLOAT_EQ(step->BtnBar()->Scale().x(), 0.5f);
    EXPECT_FLOAT_EQ(step->BtnBar()->Scale().y(), 0.5f);
    // The buttons lie in the bar's own width, from its right end, in order.
    const std::vector<TControl*> order = {step->SelectAllButton(), step->SelectNoneButton(), step->AddPhotoButton(),
                                          step->NextButton()};
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(order[i]->Position().x(), order[i + 1]->Position().x()) << i;
    // Position, width and bar width are all in the bar's unscaled units, so the scale does not
    // enter the comparison.
    EXPECT_LE(step->NextButton()->Position().x() + step->NextButton()->Width(), step->BtnBar()->Width());
    std::vector<TPointF> before;
    for (TControl* c : order)
        before.push_back(c->Position());
    // The same page again; the positions must equal the saved ones exactly, not just nearly.
    step->OnStepResize(&page);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i]->Position(), before[i]) << i;
    // Wider than the threshold: the scale returns to 1 and does not grow beyond it.
    page.SetSize(2000, 800);
    step->OnStepResize(&page);
    EXPECT_FLOAT_EQ(step->BtnBar()->Scale().x(), 1.0f);
}

// ---------------------------------------------------------------- popups

TEST_F(SelectImageStep, TheSortPopupSetsTheGroupingReportsAndClosesEvenForTheGroupingInForce)
{
    // Opens the sort popup three times over the same step, once per button, and checks the report,
    // the stored grouping and the closing each time.
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TMediaSaveProduct* product = nullptr;
    auto step = OpenMediaSaveOnDemo(*w, product);
    ASSERT_TRUE(step && product);
    auto source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    // The first case below chooses the date again, so this start is what makes it the case of a
    // grouping already in force.
    ASSERT_EQ(int(source->ImageGroupBy()), int(psgb_date));
    // Counts the reports, so a button that tells its opener twice is caught as well as a silent
    // one.
    struct TNotif : ICtrlPopupImageSort
    {
        int told = 0;
        void onSortChanged() override { ++told; }
    };
    struct TCase
    {
        TPhotoSourceGroupBy groupBy;
        // Picks the button to press; the popup is made anew for each case, so it is passed in.
        std::function<void(TCtrlPopupImageSort&)> click;
    };
    const TCase cases[] = {
        {psgb_date, [](TCtrlPopupImageSort& p) { p.DateButton()->Click(); }},
        {psgb_folder, [](TCtrlPopupImageSort& p) { p.FolderButton()->Click(); }},
        {psgb_filename, [](TCtrlPopupImageSort& p) { p.FilenameButton()->Click(); }},
    };
    // One panel of the form, used in turn by the three popups.
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopUpImageSort")));
    for (const TCase& c : cases) {
        auto notif = std::make_shared<TNotif>();
        auto popup = TCtrlCommonBase::Create<TCtrlPopupImageSort>(w.get(), panel, notif);
        w->popupAdd(popup);
        ASSERT_TRUE(popup->Opened());
        EXPECT_EQ(popup->DateButton()->Text(), QStringLiteral("View by date"));
        EXPECT_EQ(popup->FolderButton()->StyleLookup(), QStringLiteral("btntilemedia"));
        EXPECT_EQ(popup->ReferenceSize(), TSizeF(270, 350));
        c.click(*popup);
        // Told by the time the click returns, while the closing is waited for. The wait also frees
        // the panel for the next case.
        EXPECT_EQ(notif->told, 1);
        EXPECT_EQ(int(source->ImageGroupBy()), int(c.groupBy));
        ASSERT_TRUE(PumpUntil(*w, [&] { return !popup->Opened(); }));
    }
    // The step's list is fed again in the grouping chosen.
    ASSERT_TRUE(PumpUntil(*w, [&] { return Fed(*step) && step->List()->GroupBy() == psgb_filename; }));
    // Puts the grouping back to what the test found.
    source->SetImageGroupBy(psgb_date);
}

// The popup lists the days of the step's own list, then jumps to the day clicked. Grouped by
// folder the step has no days, and the popup must cope with an empty list.
TEST_F(SelectImageStep, TheGoToDatePopupOffersTheDaysNewestFirstAndScrollsTheStepsList)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TMediaSaveProduct* product = nullptr;
    auto step = OpenMediaSaveOnDemo(*w, product);
    ASSERT_TRUE(step && product);
    EXPECT_TRUE(step->canGotoDate());
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupImageGoToDate")));
    // The step itself is the party the popup talks to, reached through its notification interface.
    auto popup = TCtrlCommonBase::Create<TCtrlPopupImageGoToDate>(
        w.get(), panel, std::dynamic_pointer_cast<ICtrlPopupImageGoToDateNotif>(step));
    EXPECT_EQ(popup->PreferredWidth(), 550);
    EXPECT_EQ(popup->PreferredHeight(), 700);
    w->popupAdd(popup);
    ASSERT_TRUE(popup->Opened());
    EXPECT_EQ(popup->Container()->Scale().x(), 1.5f);
    const TVarItemList days = popup->List()->RootFolder()->enumSnapshot();
    // Six pictures on six different days give six entries. The two of September 2025 stay apart,
    // so the grouping is by day and not by month.
    ASSERT_EQ(days.size(), std::size(kDemo));
    QStringList ids;
    for (const TVarItemRef& d : days) {
        auto day = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderGoToDate>(d);
        ASSERT_NE(day, nullptr);
        ids << day->ID();
        EXPECT_EQ(day->ImgCnt(), 1u);
        // The title is built from the day and the number of pictures, here 1 in each.
        EXPECT_EQ(day->GetTitle(), day->Day()->DateToStrLabel() + QStringLiteral(" (1 images)"));
        // A day's title and data are derived from the day, so setting them raises and does not
        // silently overwrite anything.
        EXPECT_THROW(day->SetTitle(QStringLiteral("renamed")), Exception);
        int anything = 0;
        EXPECT_THROW(day->SetData(&anything), Exception);
    }
    // Year, month and day in one string, which sorts by date; the newest, garden.jpg's, comes
    // first.
    EXPECT_EQ(ids, (QStringList{"20260517", "20260330", "20260108", "20250921", "20250902", "20250714"}));
    // The last entry is the oldest day, the farthest from where the list starts.
    popup->List()->onItemClick(days.back());
    ASSERT_TRUE(PumpUntil(*w, [&] { return !popup->Opened(); }));

    // Grouped by folder, the list has no day to offer.
    auto source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    source->SetImageGroupBy(psgb_folder);
    // The grouping is asked first for the same reason as with the sort popup: the list may still
    // be full from the feed by date.
    ASSERT_TRUE(PumpUntil(*w, [&] { return step->List()->GroupBy() == psgb_folder && Fed(*step); }));
    EXPECT_FALSE(step->canGotoDate());
    auto byFolder = TCtrlCommonBase::Create<TCtrlPopupImageGoToDate>(
        w.get(), panel, std::dynamic_pointer_cast<ICtrlPopupImageGoToDateNotif>(step));
    w->popupAdd(byFolder);
    // The popup opens without complaint and is simply empty; it is then closed by hand, as there
    // is no entry to click.
    EXPECT_EQ(byFolder->List()->RootFolder()->Count(), 0);
    byFolder->Close();
    source->SetImageGroupBy(psgb_date);
}

// The opener of a jump popup, as a design step is.
class TJumpOpener : public ICtrlPopupImageJumpNotif
{
public:
    // The window is borrowed; it is created before the opener and destroyed after it.
    explicit TJumpOpener(IMainFrame* main) : fMain(main) {}
    void OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture) override
    {
        // The drag object is passed only for the call, so the picture is taken out of it here and
        // the object is not kept.
        clicked = picture->DraggedImage();
        opWas = op;
        // Read during the call, which proves that the report comes before the closing. The cast
        // holds because this opener is given to jump popups only.
        openWhenTold = static_cast<TCtrlPopupImageJump*>(popup)->Opened();
    }
    IMainFrame* getMain() override { return fMain; }
    QString PopupTitle(TCtrlPopupBase*, TCtrlPopupImageJumpOp) override { return QStringLiteral("Jump title"); }
    TOrderImageBase* clicked = nullptr;
    // Starts with a value other than the one the test asks for, so an operation that is never
    // passed on shows up.
    TCtrlPopupImageJumpOp opWas = cpijo_jump;
    bool openWhenTold = false;

private:
    IMainFrame* fMain;
};

// Only the design varies; what to expect is worked out in the test.
struct TJumpRow
{
    const char* name;
    TKVUseMode mode;
};

class SelectImageJump : public SelectImageStep, public ::testing::WithParamInterface<TJumpRow>
{
};

// The three designs fill the popup differently: Std shows the product's pictures, Kiosk the
// pictures of the source, and Mobile is checked only on how its elements are made.
TEST_P(SelectImageJump, ListsWhatTheDesignShowsAndReportsTheClickedPictureBeforeClosing)
{
    const TJumpRow row = GetParam();
    auto w = ConnectedAs(row.mode);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The product has two of the pictures.
    if (row.mode == Std) {
        TMediaSaveProduct* product = MediaSaveStart(*w);
        // Added straight to the product, as the home design's list is to show just these two and
        // not the folder they lie in.
        for (const char* name : {"beach.jpg", "snow.jpg"}) {
            const QString path = fCfg->CalcDemoImagePath() + QLatin1Char('/') + QLatin1String(name);
            auto picture = std::make_unique<TStubPicture>(path, path);
            // Ownership passes only if the product kept this very object. Otherwise the unique
            // pointer still has it and deletes it at the end of the round.
            if (product->ImageUsedAdd(picture.get()) == picture.get())
                picture.release();
        }
        ASSERT_EQ(Chosen(product), 2);
    } else if (row.mode == Mobile) {
        // The mobile design offers no demonstration pictures: its list's
        // elements are looked at as the list makes them.
        MediaSaveStart(*w);
    } else {
        TMediaSaveProduct* product = nullptr;
        auto step = OpenMediaSaveOnDemo(*w, product);
        ASSERT_TRUE(step && product);
        const auto leaves = Leaves(*step);
        // Two of the six are chosen, so the six expected later show that the kiosk's popup lists
        // the source and not the product.
        leaves[0]->selectImg();
        leaves[3]->selectImg();
    }
    auto opener = std::make_shared<TJumpOpener>(w.get());
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupImageJump")));
    // The operation given here must come back unchanged in the opener's report.
    auto popup = TCtrlCommonBase::Create<TCtrlPopupImageJump>(cpijo_changeImage, opener, panel);
    w->popupAdd(popup);
    ASSERT_TRUE(popup->Opened());
    EXPECT_EQ(popup->GroupBox()->Text(), QStringLiteral("Jump title"));
    const bool mobile = row.mode == Mobile;
    if (mobile) {
        EXPECT_TRUE(popup->FeedRegistered());
        EXPECT_EQ(popup->List()->VarDragMode(), vdm_dragOff);
        // Asks the list to make an element without any feed; the id is arbitrary, as only the
        // element's bitmap mode is read.
        const auto made = std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(
            popup->List()->createItemElement(popup->List()->RootFolder(), QStringLiteral("x")));
        ASSERT_NE(made, nullptr);
        // Mobile loads a size meant for cropping, where the other designs ask for obm_sizeMax.
        EXPECT_EQ(made->GetBitmapMode(), obm_sizeMinForCrop);
        popup->Close();
        return;
    }
    const std::size_t expected = row.mode == Std ? 2 : std::size(kDemo);
    std::vector<std::shared_ptr<TKVguiVarSizeImgBase>> pictures;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        // The condition is tried many times, so each try starts from an empty collection; without
        // this the count would pile up past the number expected.
        pictures.clear();
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(c))
                    pictures.push_back(leaf);
                else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c))
                    walk(sub);
            }
        };
        walk(popup->List()->RootFolder());
        return !popup->List()->feedInProgress() && pictures.size() == expected;
    })) << pictures.size();
    // A registered feed follows the source's pictures. Std takes the product's own and has no need
    // of one.
    EXPECT_EQ(popup->FeedRegistered(), row.mode != Std);
    EXPECT_EQ(popup->List()->VarDragMode(), vdm_dragOff);
    EXPECT_EQ(pictures.front()->GetBitmapMode(), obm_sizeMax);
    popup->List()->onItemClick(pictures.back());
    // Compared as objects, not by name. The collected pointers keep the elements alive while the
    // popup closes.
    EXPECT_EQ(opener->clicked, pictures.back()->Image());
    EXPECT_EQ(int(opener->opWas), int(cpijo_changeImage));
    EXPECT_TRUE(opener->openWhenTold);
    ASSERT_TRUE(PumpUntil(*w, [&] { return !popup->Opened(); }));
}

INSTANTIATE_TEST_SUITE_P(Designs, SelectImageJump,
                         ::testing::Values(TJumpRow{"Home", Std}, TJumpRow{"Kiosk", Kiosk},
                                           TJumpRow{"Mobile", Mobile}),
                         [](const ::testing::TestParamInfo<TJumpRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- road test

// The thumbnails' controls the list placed, top to bottom. The controls are
// made in the order their pictures were first painted, which is not the
// screen's order once later pictures are sorted in before them.
std::vector<TKVguiVarSizeListViewImgChooseCtrl*> thumbControls(TControl* root)
{
    std::vector<TKVguiVarSizeListViewImgChooseCtrl*> out;
    std::function<void(TControl*)> walk = [&](TControl* c) {
        if (auto* t = dynamic_cast<TKVguiVarSizeListViewImgChooseCtrl*>(c); t && t->Visible())
            out.push_back(t);
        for (TControl* child : c->Controls())
            walk(child);
    };
    walk(root);
    std::stable_sort(out.begin(), out.end(), [](TControl* a, TControl* b) {
        // Compared in window coordinates, because the thumbnails may have different parents and
        // their own positions would then not be comparable. By height first, then from the left;
        // equal places keep the order of the tree.
        const TPointF pa = a->LocalToAbsolute(TPointF(0, 0));
        const TPointF pb = b->LocalToAbsolute(TPointF(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
}

// Presses a point as a pointer does: move, down, up, then the queued events. The form decides
// which control is hit, so the press goes through the same path as a customer's.
void pressAt(TForm& form, TControl& thumb, const TPointF& at)
{
    // Starts at the control on top at this point and climbs to the root. The thumbnail counts as
    // reached when it is hit itself or through one of its children; anything lying over it fails
    // the check.
    bool reached = false;
    for (TControl* c = form.ObjectAtPoint(at); c; c = c->ParentControl())
        reached = reached || c == &thumb;
    // ASSERT leaves only this function. The calling test goes on and fails further down, with this
    // message coming first.
    ASSERT_TRUE(reached) << "covered: " << qPrintable(thumb.Name());
    form.MouseMove({}, float(at.x()), float(at.y()));
    form.MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    form.MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    QCoreApplication::processEvents();
}

// Tiles and the list's thumbnails (which have no names) pressed as the
// driver presses, where the pointer lands, so a covered control fails.
void pressCentre(TForm& form, TControl& thumb)
{
    // Half the width and height in the control's own units, then converted to the window's
    // coordinates.
    pressAt(form, thumb, thumb.LocalToAbsolute(TPointF(thumb.Width() / 2, thumb.Height() / 2)));
}

// A thumbnail its scroll box shows only in part is pressed, as a customer
// does, in the middle of what shows of it.
void pressShownPart(TForm& form, TControl& thumb, TControl& box)
{
    // The part common to thumbnail and box. For a thumbnail cut off at the lower edge, the centre
    // of the whole could lie outside the box, while the centre of this part cannot.
    const TRectF shown = thumb.AbsoluteRect().intersected(box.AbsoluteRect());
    ASSERT_FALSE(shown.isEmpty()) << "off the screen";
    pressAt(form, thumb, shown.center());
}

// The customer's road through the real steps: the home step's tile, the
// source step's "Demo Images", a copy-to-media product, two thumbnails, Next.
TEST_F(SelectImageStep, RoadTestACopyToMediaOfTwoDemonstrationPicturesGoesOn)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The home step can offer its tiles only when the catalogue's visibility has arrived.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->getProductVisibility(pvt_all) == pvm_visible && w->IsGuiReady(); }));
    ASSERT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_1000homeProducts"));
    // The shop's one copy format is burnt on a station: products a station
    // without a burner sells.
    AddMediaSaveProducts(*w);
    // As a catalogue part that arrives tells the home step.
    w->EventObservedRaise(moe_productVisibility, nullptr);
    w->GetOrder()->SetacceptedCgv(true);
    // Waits for a page by name and for the end of the sliding transition too, as a press during
    // the slide would land beside its target.
    const auto shows = [&](const char* page) {
        return PumpUntil(*w, [&] {
            return ActiveTabName(*w) == QLatin1String(page) && w->IsGuiReady()
                   && !w->TabControlMain().TransitionRunning();
        });
    };
    // Controls are made for what is painted: a paint before each press.
    const auto painted = [&] {
        ApplyPendingStyles(w.get());
        RenderForm(*w);
    };

    auto home = std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(w->ActiveStep());
    ASSERT_NE(home, nullptr);
    // The new tile takes its place once the step has laid its tiles out again.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        painted();
        TControl* tile = home->Tile(pvt_mediaSave);
        if (!tile)
            return false;
        const TPointF at = tile->LocalToAbsolute(TPointF(tile->Width() / 2, tile->Height() / 2));
        return at.x() < w->ClientWidth() && at.y() < w->ClientHeight();
    }));
    pressCentre(*w, *home->Tile(pvt_mediaSave));
    ASSERT_TRUE(shows("TabItem_2000sourceMedia")) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    EXPECT_EQ(int(w->getWorkflowType()), int(TWorkflowMediaSave));
    auto source = std::dynamic_pointer_cast<TCtrlTileChoiceSourceMedia>(w->ActiveStep());
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Tile(TCtrlTileChoiceSourceMedia::tDemoImages), nullptr);
    painted();
    pressCentre(*w, *source->Tile(TCtrlTileChoiceSourceMedia::tDemoImages));
    ASSERT_TRUE(shows("TabItem_3500mediaSaves")) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    // The pressed tile stored the choice that the other tests set through DemoChosen.
    EXPECT_EQ(int(TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->photoSourceChoice()), int(psc_demo));
    auto sizes = std::dynamic_pointer_cast<TCtrlProductChoiceMediaSave>(w->ActiveStep());
    ASSERT_NE(sizes, nullptr);
    // Looked up by the product's id and not by its place on the page, so the order of the tiles
    // does not matter.
    TControl* dvd = nullptr;
    for (TCtrlPagingTileChoiceButton* t : sizes->Tiles())
        if (auto* m = dynamic_cast<TProductMediaSaveButton*>(t); m && m->MediaSave() && m->MediaSave()->Id() == TMediaSaveIds::dvd)
            dvd = m;
    ASSERT_NE(dvd, nullptr);
    painted();
    pressCentre(*w, *dvd);
    ASSERT_TRUE(shows("TabItem_3900selectImageCommon")) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    // The product comes from the workflow here, made by the pressed tile, and not from the
    // fixture's holder.
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(w.get());
    TProduct* product = data->currentMediaSaveProduct();
    ASSERT_NE(product, nullptr);
    auto step = Step(*w);
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Fed(*step); })) << Leaves(*step).size();

    TScreenDriver driver(*w);
    // The step's own Next waits for a picture.
    EXPECT_FALSE(step->NextButton()->Enabled());
    // Collected again at each try, because a paint can add controls and a new layout can move
    // them.
    std::vector<TKVguiVarSizeListViewImgChooseCtrl*> thumbs;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        painted();
        // The controls that paint made take their style before the next
        // frame; their measured margins may lay the list out again, and the
        // list answers for its own work (as a replay asks it).
        ApplyPendingStyles(w.get());
        thumbs = thumbControls(step->List());
        return thumbs.size() >= 2 && w->IsGuiReady() && step->List()->isGuiReady();
    })) << thumbs.size();
    TControl* box = step->List()->parentScrollBox();
    ASSERT_NE(box, nullptr);
    // Two different thumbnails, so the second press adds a picture and does not take back the
    // first.
    pressShownPart(*w, *thumbs[0], *box);
    pressShownPart(*w, *thumbs[1], *box);
    EXPECT_EQ(Chosen(product), 2) << qPrintable(fLog.Text());
    ASSERT_NE(thumbs[0]->RectCheckOn(), nullptr);
    // The tick is checked next to the product's count, so display and data are seen to agree.
    EXPECT_TRUE(thumbs[0]->RectCheckOn()->Visible());
    EXPECT_TRUE(step->NextButton()->Enabled());
    EXPECT_TRUE(NextReachable(*w));
    // The button has a name and is pressed through the driver, unlike the thumbnails.
    driver.Press(QStringLiteral("btnSelectImageCommonPlaceOrder"));
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return ActiveTabName(*w) != QLatin1String("TabItem_3900selectImageCommon") && w->IsGuiReady();
    })) << qPrintable(ActiveTabName(*w));
    // Copies to media go straight from the selection to the cart; no design step lies between.
    EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_8000shoppingCart"));
    EXPECT_EQ(w->MsgBox(), nullptr);
    // The product, in the order, kept its pictures on the way.
    EXPECT_EQ(Chosen(product), 2);
    EXPECT_EQ(w->GetOrder()->MediaSaveProducts().size(), 1u);
}

// ---------------------------------------------------------------- view mode

TEST_F(SelectImageStep, TheViewModeStepSetsTheGroupingAndGoesBack)
{
    // The mobile design first: the kiosk's account stays for what follows.
    for (TKVUseMode mode : {Mobile, Kiosk}) {
        auto w = ConnectedAs(mode);
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        w->setWorkflowType(TWorkflowPrint);
        auto source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
        struct TCase
        {
            TPhotoSourceGroupBy groupBy;
            // A pointer to the getter, as the button exists only once the step is open.
            TButton* (TCtrlTileChoiceChangeViewBase::*tile)() const;
        };
        // Date comes last, so the source ends on it, and each case differs from the one before it.
        for (const TCase& c : {TCase{psgb_folder, &TCtrlTileChoiceChangeViewBase::FolderButton},
                               TCase{psgb_filename, &TCtrlTileChoiceChangeViewBase::FilenameButton},
                               TCase{psgb_date, &TCtrlTileChoiceChangeViewBase::DateButton}}) {
            // The selection is entered first so that the view mode step has somewhere to go back
            // to; the page name at the end of the case confirms it.
            w->goWorkflowStep(wsSelectImagePrint, false, false);
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
            w->goWorkflowStep(wsTileChoiceChangeViewPrint, false, false);
            // Held outside the wait, since it is compared with the active step after the press to
            // see that the step was left.
            std::shared_ptr<TCtrlTileChoiceChangeViewPrint> view;
            ASSERT_TRUE(PumpUntil(*w, [&] {
                view = std::dynamic_pointer_cast<TCtrlTileChoiceChangeViewPrint>(w->ActiveStep());
                return view && w->IsGuiReady();
            })) << qPrintable(ActiveTabName(*w));
            // The plain pointer is taken because a shared pointer has no operator for calls
            // through a member pointer.
            TButton* tile = (view.get()->*c.tile)();
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->StyleLookup(), mode == Mobile ? QStringLiteral("btntilemediamobile")
                                                          : QStringLiteral("btntilemedia"));
            ASSERT_NE(view->buttonsGet(), nullptr);
            EXPECT_EQ(view->buttonsGet()->size(), 3u);
            if (mode == Mobile) {
                // Two thirds of the 270 by 350 used by the kiosk: 180 by 233.33, the height
                // rounded here and so compared with a tolerance.
                EXPECT_FLOAT_EQ(view->MaxTileSize().width(), 180);
                EXPECT_NEAR(view->MaxTileSize().height(), 233.33, 0.01);
            } else {
                EXPECT_EQ(view->MaxTileSize(), TSizeF(270, 350));
            }
            tile->Click();
            EXPECT_EQ(int(source->ImageGroupBy()), int(c.groupBy));
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->ActiveStep() != view && w->IsGuiReady(); }));
            EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_4100selectImagePrint"));
        }
    }
}

// ---------------------------------------------------------------- choose-pictures popup

// The design step that opened the popup, as it is told.
class TSelectOpener : public ICtrlPopupImageSelectNotif
{
public:
    // Keeps each picture in the order told, so both the number of reports and the objects can be
    // checked.
    void onImageChosen(TCtrlPopupBase*, TOrderImageBase* picture) override { chosen.push_back(picture); }
    void onPopupImageSelectClose(TCtrlPopupBase* popup) override
    {
        // Read within the call: the opener must hear of the closing while the popup is still open.
        closedWhileOpen = static_cast<TCtrlPopupImageSelect*>(popup)->Opened();
        ++closed;
    }
    std::vector<TOrderImageBase*> chosen;
    int closed = 0;
    bool closedWhileOpen = false;
};

TEST_F(SelectImageStep, TheChoosePicturesPopupReportsEachAddedPictureAndItsClosingWithTheLanguageOff)
{
    // Opens the popup over a card, adds two pictures, removes one and returns, watching the opener
    // and the two language actions.
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowCard);
    auto card = std::make_shared<TDesignedData>(w.get());
    auto holder = std::make_unique<TMediaSaveProduct>(w->GetOrder());
    card->product = holder.get();
    w->setWorkflowData(typeid(TWorkflowDataProductCard), card);
    DemoChosen(*w);
    TAction& lang = Action(*w, "ActionLang");
    // Both language actions are watched, as the kiosk has one of its own.
    TAction& langKiosk = Action(*w, "ActionLangKiosk");
    ASSERT_TRUE(lang.Enabled());
    auto opener = std::make_shared<TSelectOpener>();
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupSelectImage")));
    auto popup = TCtrlCommonBase::Create<TCtrlPopupImageSelect>(w.get(), panel, opener);
    w->popupAdd(popup);
    ASSERT_TRUE(popup->Opened()) << qPrintable(fLog.Text());
    // Switched off while the popup is open and on again once it has closed, as the end of the test
    // checks.
    EXPECT_FALSE(lang.Enabled());
    EXPECT_FALSE(langKiosk.Enabled());
    EXPECT_EQ(popup->ReturnButton()->Text(), QStringLiteral("Return to Editor"));
    EXPECT_NE(popup->Strip(), nullptr);
    EXPECT_TRUE(popup->SelectAllButton()->Visible());
    EXPECT_EQ(popup->OptionsButton()->StyleLookup(), QStringLiteral("btnfloatingbigbottombarimagelow"));
    // The fixture's own walk takes the step's class, so the popup's list is walked here in the
    // same manner.
    std::vector<std::shared_ptr<TKVguiVarSizeImgChoose>> leaves;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        leaves.clear();
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgChoose>(c))
                    leaves.push_back(leaf);
                else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c))
                    walk(sub);
            }
        };
        walk(popup->List()->RootFolder());
        return !popup->List()->feedInProgress() && leaves.size() == std::size(kDemo);
    }));
    leaves[0]->selectImg();
    leaves[2]->selectImg();
    // Each picture added, with the object the product keeps; a removal tells nothing.
    ASSERT_EQ(opener->chosen.size(), 2u);
    EXPECT_TRUE(holder->IsImageUsed(opener->chosen[0]));
    // The opener receives the picture itself, not a copy, and can find it in the product.
    EXPECT_EQ(opener->chosen[0], leaves[0]->Image());
    leaves[0]->unselectImg();
    // Two still: the removal was not reported, though the count in the titles went down to 1.
    EXPECT_EQ(opener->chosen.size(), 2u);
    EXPECT_EQ(popup->TopBarSubTitle(), QStringLiteral("1 Selected"));
    ASSERT_NE(popup->Strip()->CountText(), nullptr);
    EXPECT_EQ(popup->Strip()->CountText()->Text(), QStringLiteral("1 Selected"));
    // The popup does not limit the workflow: no frame filling is asked either.
    EXPECT_FALSE(card->autofillUserFramesPending());

    // The closing is done when the click returns, so the checks that follow need no pumping.
    popup->ReturnButton()->Click();
    EXPECT_EQ(opener->closed, 1);
    EXPECT_TRUE(opener->closedWhileOpen);
    EXPECT_FALSE(popup->Opened());
    EXPECT_TRUE(lang.Enabled());
    EXPECT_TRUE(langKiosk.Enabled());
    EXPECT_EQ(popup->List(), nullptr);
    // As in the step's card test, the data lets go of the product before its local owner is
    // destroyed.
    card->product = nullptr;
}

// The popup stands for the selection step inside a design step: it covers
// the step's page, not the top bar, and goes with the step's page when the
// workflow moves on.
TEST_F(SelectImageStep, TheChoosePicturesPopupCoversTheStepsPageOnlyAndAStepChangeClosesIt)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowCard);
    DemoChosen(*w);
    auto opener = std::make_shared<TSelectOpener>();
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupSelectImage")));
    auto* content = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutAppTabContent")));
    auto* topBar = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("TopToolBar")));
    ASSERT_TRUE(panel && content && topBar);
    auto popup = TCtrlCommonBase::Create<TCtrlPopupImageSelect>(w.get(), panel, opener);
    // Asked before it is shown, as this answer decides where the panel is placed.
    EXPECT_TRUE(popup->isPopupInAppContent());
    w->popupAdd(popup);
    ASSERT_TRUE(popup->Opened()) << qPrintable(fLog.Text());
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    // Exactly the content area, beginning no higher than the bottom of the top bar.
    EXPECT_EQ(panel->AbsoluteRect(), content->AbsoluteRect());
    EXPECT_GE(panel->AbsoluteRect().top(), topBar->AbsoluteRect().bottom());
    EXPECT_FLOAT_EQ(panel->AbsoluteRect().width(), w->ClientWidth());

    // A window-wide popup opened from it still lies above it.
    popup->changeView(nullptr);
    // Index 0 must now be the popup just opened; it is checked not to be the choose-pictures one.
    auto sort = w->popupShownGet(0);
    ASSERT_NE(sort, nullptr);
    EXPECT_NE(sort, std::static_pointer_cast<IMainPopupController>(popup));
    // A higher level lies above, so the popup opened later is not hidden behind the page-sized
    // one.
    EXPECT_GT(sort->PopupLevel(), popup->PopupLevel());
    w->popupClose(sort);

    w->goWorkflowStep(wsTileChoiceHomeProducts, true, false);
    // No one closes this popup: leaving the step has to do it, and the panel must be hidden too.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !popup->Opened() && w->IsGuiReady(); })) << qPrintable(fLog.Text());
    EXPECT_FALSE(panel->Visible());
}

// The texts the step and its popups show come from the texts table, so they
// follow the language; a form's own wording would stay English.
TEST_F(SelectImageStep, TheStepsAndPopupsTextsFollowTheLanguage)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const QString mark = QStringLiteral("[fr] ");
    // Sets the hook, runs the collection that translates the constant texts, and removes the hook
    // again, so it is not called for anything later.
    const auto translateAll = [](std::function<QString(const QString&)> proc) {
        SetTranslateProc(std::move(proc));
        TLangTextBase::CollectConstTranslate();
        SetTranslateProc(nullptr);
    };
    // Done before the step and the popups are made, so they pick up the marked texts when they are
    // built.
    translateAll([&](const QString& s) { return mark + s; });
    // Restores the table in its destructor, so this also happens when an ASSERT leaves the test
    // early. Otherwise every later test in the same run would find marked texts.
    struct TBack
    {
        std::function<void()> run;
        ~TBack() { run(); }
    } back{[&] { translateAll([&](const QString& s) { return s.startsWith(mark) ? s.mid(mark.size()) : s; }); }};

    TMediaSaveProduct* product = nullptr;
    auto step = OpenMediaSaveOnDemo(*w, product);
    ASSERT_TRUE(step && product);
    // The English wording as it stands in the table; the mark is added in the comparison.
    const std::pair<TTextControl*, const char*> stepTexts[] = {
        {step->SelectAllButton(), "Select All"}, {step->SelectNoneButton(), "Select None"},
        {step->AddPhotoButton(), "Add Photos"},  {step->ThumbSizeLabel(), "Thumbnails sizes :"},
        {step->NextButton(), "Next"},
    };
    for (const auto& [control, english] : stepTexts)
        EXPECT_EQ(control->Text(), mark + QLatin1String(english));

    auto* sortPanel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopUpImageSort")));
    auto sort = TCtrlCommonBase::Create<TCtrlPopupImageSort>(w.get(), sortPanel, nullptr);
    w->popupAdd(sort);
    // The group box has to be there before its text is read.
    ASSERT_NE(sort->popupGroupBox(), nullptr);
    EXPECT_EQ(sort->popupGroupBox()->Text(), mark + QStringLiteral("Sort photos by:"));
    sort->Close();

    w->goWorkflowStep(wsTileChoiceHomeProducts, true, false);
    // The step is left before the popup is opened, so the texts read next belong to the popup's
    // own controls.
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) == nullptr && w->IsGuiReady(); }));
    w->setWorkflowType(TWorkflowCard);
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupSelectImage")));
    auto popup = TCtrlCommonBase::Create<TCtrlPopupImageSelect>(w.get(), panel, std::make_shared<TSelectOpener>());
    w->popupAdd(popup);
    ASSERT_TRUE(popup->Opened());
    const std::pair<TTextControl*, const char*> popupTexts[] = {
        {popup->SelectAllButton(), "Select All"},
        {popup->SelectNoneButton(), "Select None"},
        {popup->ThumbSizeLabel(), "Thumbnails sizes :"},
        {popup->ReturnButton(), "Return to Editor"},
    };
    for (const auto& [control, english] : popupTexts)
        EXPECT_EQ(control->Text(), mark + QLatin1String(english));
    popup->ReturnButton()->Click();
}

// ---------------------------------------------------------------- desktop files

// The file dialog as a script: what it was asked and what it answers.
class TScriptedDialogs : public IFileDialogService
{
public:
    // Keeps each request and answers at once with the prepared list. An empty answer stands for a
    // cancelled dialog.
    QStringList Execute(const TFileDialogRequest& request) override
    {
        asked.push_back(request);
        return answer;
    }
    // Lets a test check the filter and options it was called with, and how often.
    std::vector<TFileDialogRequest> asked;
    QStringList answer;
};

// Adds files in two ways, through the dialog and by a drop, and counts the product's pictures: 0
// after cancelling, 2 after the dialog, 3 after the drop.
TEST_F(SelectImageStep, InTheHomeDesignAddPhotosAndADesktopDropAddTheFilesToTheProduct)
{
    // Connected before the window is made, so the window has its drag handling from the start.
    ConnectMainWindowDrag();
    auto w = ConnectedAs(Std);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowCard);
    auto card = std::make_shared<TDesignedData>(w.get());
    auto holder = std::make_unique<TMediaSaveProduct>(w->GetOrder());
    card->product = holder.get();
    w->setWorkflowData(typeid(TWorkflowDataProductCard), card);
    auto step = OpenStep(*w);
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->AddPhotoButton()->Visible());
    auto dialogs = std::make_shared<TScriptedDialogs>();
    // Set globally in place of the real dialog, which would wait for a user. It is taken out again
    // at the end of the test.
    SetFileDialogService(dialogs);
    const QString folder = fCfg->CalcDemoImagePath() + QLatin1Char('/');

    // Cancelled: nothing.
    step->AddPhotoButton()->Click();
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_TRUE(dialogs->asked[0].Filter.contains(QLatin1String("*.jpg"))) << qPrintable(dialogs->asked[0].Filter);
    EXPECT_TRUE(dialogs->asked[0].Options.testFlag(TFileDialogOption::AllowMultiSelect));
    // Given time to settle first, so a picture added late would be noticed.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    EXPECT_EQ(Chosen(holder.get()), 0);

    // Two files in one answer, which the multiple selection checked above makes possible.
    dialogs->answer = {folder + QStringLiteral("beach.jpg"), folder + QStringLiteral("snow.jpg")};
    step->AddPhotoButton()->Click();
    // The files are added in the course of event handling, so the count is waited for and not read
    // directly.
    EXPECT_TRUE(PumpUntil(*w, [&] { return Chosen(holder.get()) == 2 && w->IsGuiReady(); }))
        << Chosen(holder.get()) << qPrintable(fLog.Text());

    // A drop from the desktop on the list.
    TKVguiVarSizeListViewImgSelBase* list = step->List();
    // The step hangs its handlers on the list; they are called below as the window would call
    // them, so all three must be set.
    ASSERT_TRUE(list->OnDragOver && list->OnDragLeave && list->OnDragDrop);
    TDragObject drag;
    drag.Files = {folder + QStringLiteral("city.jpg")};
    // Starts at None, so Copy can only have come from the handler.
    TDragOperation op = TDragOperation::None;
    list->OnDragOver(list, drag, TPointF(10, 10), op);
    EXPECT_EQ(op, TDragOperation::Copy);
    // The box shows by its style that a drop is welcome here. Leaving and dropping must both take
    // the style away again.
    EXPECT_EQ(step->ScrollBox()->StyleLookup(), QStringLiteral("VertScrollDragOver"));
    list->OnDragLeave(list);
    EXPECT_EQ(step->ScrollBox()->StyleLookup(), QString());
    // Enters again after having left, since a drop follows a drag over the list and the style must
    // be on for its removal to show.
    list->OnDragOver(list, drag, TPointF(10, 10), op);
    list->OnDragDrop(list, drag, TPointF(10, 10));
    EXPECT_EQ(step->ScrollBox()->StyleLookup(), QString());
    // One more than the two from the dialog: the drop adds to the product's pictures and does not
    // replace them.
    EXPECT_TRUE(PumpUntil(*w, [&] { return Chosen(holder.get()) == 3 && w->IsGuiReady(); }))
        << Chosen(holder.get()) << qPrintable(fLog.Text());
    SetFileDialogService(nullptr);
    w->goWorkflowStep(wsTileChoiceHomeProducts, true, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) == nullptr && w->IsGuiReady(); }));
    card->product = nullptr;
}

} // namespace
