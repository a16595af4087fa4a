/*
 * Checks pages end to end: template pages are built, completed, bound to a catalogue and reloaded,
 * and plain test pages are drawn, have pictures swapped and are rendered to a bitmap. Expectations
 * on the template's frames go through one path: a template and a frame-info string are turned into
 * a page, its stack is reduced to kind, position and width, and that is compared bottom-up with a
 * literal list. The other tests add frames by hand and look at frame pictures, cache entries or
 * recorded draw calls. Locals are destroyed in reverse order, so the frame window, pictures and
 * templates are declared before the pages that point to them.
 */
#include "order/pages/customized_page.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/effects/image_effects.h"
#include "order/pages/customized_frame.h"
#include "order/pages/frame_border.h"
#include "order/pages/page_model.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/products/template_product.h"
#include "order/testsupport/xml_round_trip.h"

#include <gtest/gtest.h>

namespace {

// Width and height become the page's size in millimetres. Tests give the same id different widths
// when they need to tell which template object a page is using.
std::unique_ptr<KZTtemplateVandrel2> makeTemplate(qint32 id, qint32 width, qint32 height)
{
    auto tpl = std::make_unique<KZTtemplateVandrel2>();
    tpl->SetId(id);
    tpl->SetLargeurPapier(width);
    tpl->SetHauteurPapier(height);
    return tpl;
}

// Page 1: one frame under the background, one over it; page 2: one of each.
std::unique_ptr<KZTtemplateVandrelFrameInfo> makeInfo()
{
    auto info = std::make_unique<KZTtemplateVandrelFrameInfo>();
    // Records are separated by '#' and their fields by ';'. The expectations below show the roles
    // of several fields: the first is the page, the second the x position, the fourth the width,
    // the sixth is 1 for a frame under the background, and the last is the rotation. So
    // "1;70;10;60;40;0;10" is a frame of page 1 at x 70, 60 wide, over the background, turned by
    // 10.
    info->Setinfo(QStringLiteral("5|1;10;10;50;40;1;0#1;70;10;60;40;0;10#2;5;5;20;20;1;0#2;30;30;40;40;0;0"));
    return info;
}

// The part of a frame that tells the entries of makeInfo apart: each has its own x and width, so a
// wrong order or a frame from another page shows up in a comparison.
struct TFrameSeen {
    TTypeFrame kind;
    float x;
    float width;
};

// Copies the values from the bottom of the stack to the top, so the result stays as it was when
// the page changes later.
std::vector<TFrameSeen> framesOf(const TCustomizedPageBase& page)
{
    std::vector<TFrameSeen> out;
    for (TCustomizedFrame* f : page.CustomizedFrameList())
        out.push_back({f->TypeFrame(), f->PositionX(), f->Width()});
    return out;
}

// Compares the whole stack, order included. The positions are whole numbers that a float holds
// exactly, so plain equality is enough.
void expectFrames(const TCustomizedPageBase& page, const std::vector<TFrameSeen>& expected)
{
    const auto seen = framesOf(page);
    // Ends the helper before the loop could index past the shorter list. It leaves only this
    // helper, and the calling test goes on with its next line.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, expected[i].kind);
        EXPECT_EQ(seen[i].x, expected[i].x);
        EXPECT_EQ(seen[i].width, expected[i].width);
    }
}

} // namespace

TEST(TemplatePage, BuiltWithFrameInfo)
{
    TPageMainFrame main;
    TStubPicture background(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::blue, Qt::white));
    auto tpl = makeTemplate(5, 200, 100);
    auto info = makeInfo();
    // The page keeps a plain pointer to the template, which stays owned by the test. No product is
    // needed for an ordinary template page.
    TCustomizedPage page(nullptr, &main, tpl.get(), info.get(), &background, 1, nullptr);
    EXPECT_TRUE(page.FramesInfoOk());
    EXPECT_EQ(page.PageNum(), 1);
    EXPECT_EQ(page.PageWidth(), 200);
    EXPECT_EQ(page.PageHeight(), 100);
    // Under the background first, then the background, then the fixed frames
    // of this page only.
    expectFrames(page, {{TTypeFrame::FrameFixedUnderBg, 10, 50},
                        {TTypeFrame::FrameBackground, 0, 200},
                        {TTypeFrame::FrameFixed, 70, 60}});
    const auto& frames = page.CustomizedFrameList();
    EXPECT_EQ(frames.GetItem(1)->Image(), &background);
    // The template's fixed frames are given no picture of their own here, so they start with the
    // placeholder.
    EXPECT_EQ(frames.GetItem(0)->Image(), main.DropExample());
    EXPECT_EQ(frames.GetItem(2)->RotationAngle(), -10) << "turned the other way than the template";
    for (TCustomizedFrame* f : frames)
        EXPECT_EQ(f->Page(), &page);
}

// A page built before its frame info exists must end up with the same stack as one built with it,
// and a repeated completion must not add the frames twice.
TEST(TemplatePage, CompletedOnceWhenTheFrameInfoArrives)
{
    TPageMainFrame main;
    TStubPicture background(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::blue, Qt::white));
    auto tpl = makeTemplate(5, 200, 100);
    auto info = makeInfo();
    TCustomizedPage page(nullptr, &main, tpl.get(), nullptr, &background, 2, nullptr);
    EXPECT_FALSE(page.FramesInfoOk());
    expectFrames(page, {{TTypeFrame::FrameBackground, 0, 200}});
    // Remembered before completion, so that the last check can tell the same frame object from an
    // equal new one.
    TCustomizedFrame* bg = page.CustomizedFrameList().GetItem(0);

    page.FramesInfoComplete(&main, tpl.get(), nullptr);
    EXPECT_FALSE(page.FramesInfoOk()) << "still waiting without info";
    page.FramesInfoComplete(&main, tpl.get(), info.get());
    // Without the once-only guard this second call would add the two frames of page 2 again,
    // giving five instead of three.
    page.FramesInfoComplete(&main, tpl.get(), info.get());
    EXPECT_TRUE(page.FramesInfoOk());

    // The reference page, built in one go. Matching it means that late completion puts the
    // under-background frame below a background that is already in the stack, not on top of it.
    TCustomizedPage built(nullptr, &main, tpl.get(), info.get(), &background, 2, nullptr);
    const std::vector<TFrameSeen> expected = {{TTypeFrame::FrameFixedUnderBg, 5, 20},
                                              {TTypeFrame::FrameBackground, 0, 200},
                                              {TTypeFrame::FrameFixed, 30, 40}};
    expectFrames(page, expected);
    expectFrames(built, expected);
    EXPECT_EQ(page.CustomizedFrameList().GetItem(1), bg) << "the background frame is kept, not rebuilt";
}

// The source page already holds its background frame, so an empty copy shows that frames are left
// behind while the template pointer is shared.
TEST(TemplatePage, SameTemplateWithoutFrames)
{
    TPageMainFrame main;
    auto tpl = makeTemplate(5, 200, 100);
    TCustomizedPage page(nullptr, &main, tpl.get(), nullptr, nullptr, 1, nullptr);
    TCustomizedPage copy(nullptr, &page);
    EXPECT_EQ(copy.TplVandrel(), tpl.get());
    EXPECT_EQ(copy.CustomizedFrameList().GetCount(), 0);
}

// The cases fix an order of preference: the first user background, else the last plain background,
// else the last editable one, else null. In the third case both index 0 and index 2 are plain
// backgrounds, and index 2 is chosen.
TEST(CustomizedPage, FrameBackgroundChoice)
{
    using K = TTypeFrame;
    struct Case {
        const char* name;
        std::vector<K> kinds;
        int expected; // index, -1 for none
    };
    const Case cases[] = {
        {"user background wins", {K::FrameBackground, K::FrameBgUser, K::FrameUser}, 1},
        {"first user background", {K::FrameBgUser, K::FrameBgUser}, 0},
        {"last background", {K::FrameBackground, K::FrameUser, K::FrameBackground}, 2},
        {"background before editable", {K::FrameBgEditable, K::FrameBackground}, 1},
        {"last editable", {K::FrameBgEditable, K::FrameBgEditable, K::FrameFixed}, 1},
        {"none", {K::FrameUser, K::FrameCalendarGrid}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestPage page(100, 100);
        for (K k : c.kinds)
            AddFrame(page, k, TRectF(0, 0, 10, 10));
        // The -1 must be turned into null before the list is indexed.
        TCustomizedFrame* want = c.expected < 0 ? nullptr : page.CustomizedFrameList().GetItem(c.expected);
        EXPECT_EQ(page.getFrameBackground(), want);
    }
}

// Five frames cover the outcomes: the background and the calendar grid take the pictures passed
// in, an empty user frame gets the placeholder, a filled one keeps its picture, and a text frame
// stays without one.
TEST(CustomizedPage, PreparesFixedPicturesAndPlaceholders)
{
    TPageMainFrame main;
    TStubPicture bg(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::blue, Qt::white));
    TStubPicture cal(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::red, Qt::white));
    TStubPicture mine(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::green, Qt::white));
    TTestPage page(100, 100);
    AddFrame(page, TTypeFrame::FrameBackground, TRectF(0, 0, 100, 100));
    AddFrame(page, TTypeFrame::FrameCalendarGrid, TRectF(0, 0, 100, 100));
    AddFrame(page, TTypeFrame::FrameUser, TRectF(0, 0, 10, 10));
    AddFrame(page, TTypeFrame::FrameUser, TRectF(0, 0, 10, 10));
    AddFrame(page, TTypeFrame::FrameUser, TRectF(0, 0, 10, 10));
    auto& frames = page.CustomizedFrameList();
    frames.GetItem(3)->SetImage(&mine);
    frames.GetItem(4)->SetTextBloc(std::make_unique<TTextBloc>());

    page.DataPrepare(&main, &bg, &cal);
    EXPECT_EQ(frames.GetItem(0)->Image(), &bg);
    EXPECT_EQ(frames.GetItem(1)->Image(), &cal);
    EXPECT_EQ(frames.GetItem(2)->Image(), main.DropExample());
    EXPECT_EQ(frames.GetItem(3)->Image(), &mine);
    EXPECT_EQ(frames.GetItem(4)->Image(), nullptr) << "a text frame never gets a placeholder";

    // Null does not mean "leave as it is": fixed frames that already hold a picture are switched
    // to the not-found picture.
    page.DataPrepare(&main, nullptr, nullptr);
    EXPECT_EQ(frames.GetItem(0)->Image(), &main.NotFound());
    EXPECT_EQ(frames.GetItem(1)->Image(), &main.NotFound());
}

TEST(CustomizedPage, RemovingAPictureStillUsed)
{
    TPageMainFrame main;
    TStubPicture mine(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::green, Qt::white));
    TTestPage page(100, 100);
    AddFrame(page, TTypeFrame::FrameUser, TRectF(0, 0, 10, 10));
    TCustomizedFrame* f = page.CustomizedFrameList().GetItem(0);
    f->SetImage(&mine);

    // Fills the cache through a real drawing. At 100 pixels for 100 mm the 10 x 10 mm frame needs
    // a 10 x 10 pixel bitmap, which gives the size in the key below.
    DrawPage(main, page, 100, 100);
    const TOrderBitmapCacheId shown{&mine, 10, 10, obm_sizeMinForCrop};
    ASSERT_TRUE(main.Cache().Contains(shown));
    // The page is itself an image source, so its preview is cached with the page as key. It shows
    // the picture, and so goes stale when the picture is taken out.
    const TOrderBitmapCacheId preview{&page, 100, 100, obm_sizeMax};
    RenderThroughCache(main, &page, 100, 100);
    ASSERT_TRUE(main.Cache().Contains(preview));

    // A refusal must change nothing: the frame keeps its picture and the preview stays cached. The
    // order matters, as the forced removal that follows alters both.
    EXPECT_THROW(page.ImageUsedDel(&main, &mine, false), EUser);
    EXPECT_EQ(f->Image(), &mine);
    EXPECT_TRUE(main.Cache().Contains(preview));
    page.ImageUsedDel(&main, &mine, true);
    EXPECT_EQ(f->Image(), main.DropExample());
    EXPECT_FALSE(main.Cache().Contains(preview)) << "the page preview is drawn again";
}

TEST(CustomizedPage, ReplacesAPictureEverywhere)
{
    TStubPicture a(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::green, Qt::white));
    TStubPicture b(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::red, Qt::white));
    TTestPage page(100, 100);
    // The middle frame stays empty, to show that a replacement touches only frames holding the old
    // picture and does not fill empty ones.
    for (int i = 0; i < 3; ++i)
        AddFrame(page, TTypeFrame::FrameUser, TRectF(0, 0, 10, 10));
    auto& frames = page.CustomizedFrameList();
    frames.GetItem(0)->SetImage(&a);
    frames.GetItem(2)->SetImage(&a);
    EXPECT_TRUE(page.ImageReplace(&a, &b));
    EXPECT_EQ(frames.GetItem(0)->Image(), &b);
    EXPECT_EQ(frames.GetItem(1)->Image(), nullptr);
    EXPECT_EQ(frames.GetItem(2)->Image(), &b);
    // No frame holds the old picture any more, so nothing changes and the result is false.
    EXPECT_FALSE(page.ImageReplace(&a, &b));
}

TEST(CustomizedPage, RatioOfAPanel)
{
    TPageMainFrame main;
    TTestPage page(200, 100);
    float w = 400, h = 400;
    // The width needs 200 / 400 = 0.5 mm per pixel and the height 100 / 400 = 0.25. The larger
    // value wins so that the page fits both ways, and the panel height shrinks to 100 / 0.5 = 200.
    // Both arguments are changed in place.
    EXPECT_FLOAT_EQ(page.getRatioMmPerPx(&main, w, h), 0.5f);
    EXPECT_FLOAT_EQ(w, 400);
    EXPECT_FLOAT_EQ(h, 200);

    TTestPage empty(0, 100);
    EXPECT_THROW(empty.getRatioMmPerPx(&main, w, h), Exception);
}

// Height limits the scale to one pixel per millimetre, which leaves 200 spare pixels across. They
// are split evenly for a lone page, put before a left page and after a right page, so that the two
// halves of a spread meet at the spine.
TEST(CustomizedPage, PlacementInAWiderRectangle)
{
    struct Case {
        TPagePlacement placement;
        double left;
    };
    // A 100 x 100 mm page in a 300 x 100 pixel rectangle: a 100-pixel box.
    const Case cases[] = {
        {TPagePlacement::PageCenter, 100},
        {TPagePlacement::PageLeft, 200}, // against the spine, on the right
        {TPagePlacement::PageRight, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.placement));
        TPageMainFrame main;
        TStubPicture picture(QStringLiteral("memory.png"), MakeTestPattern(30, 40, Qt::green, Qt::white));
        TTestPage page(100, 100);
        AddFrame(page, TTypeFrame::FrameUser, TRectF(10, 20, 30, 40));
        page.CustomizedFrameList().GetItem(0)->SetImage(&picture);
        TDrawRecorder rec;
        DrawPage(main, page, 300, 100, c.placement, &rec);
        ASSERT_FALSE(rec.drawn.empty());
        // The frame's own offset of 10, 20 is added to the left edge of the page box, at one pixel
        // per millimetre.
        EXPECT_EQ(rec.drawn[0].dst, TRectF(c.left + 10, 20, 30, 40));
    }
}

// The ratio cannot be worked out for a page without size. Drawing absorbs that failure, so the
// caller sees no exception and the recorder receives no picture.
TEST(CustomizedPage, DrawingSwallowsAPageWithoutSize)
{
    TPageMainFrame main;
    TTestPage page(0, 0);
    AddFrame(page, TTypeFrame::FrameUser, TRectF(10, 20, 30, 40));
    TDrawRecorder rec;
    EXPECT_NO_THROW(DrawPage(main, page, 100, 100, TPagePlacement::PageCenter, &rec));
    EXPECT_TRUE(rec.drawn.empty());
}

TEST(CustomizedPage, BitmapWaitsForThe2DRenderer)
{
    TPageMainFrame main;
    main.renderingReady = false;
    TTestPage page(100, 50);
    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    // Not being ready is reported as a retry, through its own exception type, and is not swallowed
    // as an ordinary drawing failure would be.
    EXPECT_THROW(page.onAsyncBitmapBuild(&main, 200, 200, obm_sizeMax, surface, bitmap), ETaskNotReady);
    main.renderingReady = true;
    page.onAsyncBitmapBuild(&main, 200, 200, obm_sizeMax, surface, bitmap);
    ASSERT_TRUE(bitmap);
    // The 100 x 50 mm page fitted into 200 x 200 pixels gives 0.5 mm per pixel, so the bitmap is
    // 200 x 100 and not the full square asked for. It comes back in the bitmap argument and the
    // surface stays null.
    EXPECT_EQ(bitmap->Width(), 200);
    EXPECT_EQ(bitmap->Height(), 100);
    EXPECT_FALSE(surface);
}

TEST(CustomizedPage, NoPictureSizeOfItsOwn)
{
    TTestPage page(100, 50);
    EXPECT_THROW(page.GetImageSize(), Exception);
    EXPECT_THROW(page.ImageSizeForMax(10, 10, obm_sizeMax), Exception);
}

TEST(TemplatePage, BoundToTheCatalogueAfterLoading)
{
    TPageMainFrame main;
    TStubPicture bg(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::blue, Qt::white));
    main.templatesVandrel.Add(makeTemplate(5, 200, 100));
    main.backgroundImg = &bg;

    TCustomizedPage page;
    // The page's own copy has the catalogue's id but is 150 wide instead of 200, so the width read
    // later tells which of the two is in use.
    page.SetTplVandrelOwned(makeTemplate(5, 150, 100));
    AddFrame(page, TTypeFrame::FrameBackground, TRectF(0, 0, 150, 100));
    EXPECT_TRUE(page.XMLloadFinalize(nullptr, &main));
    EXPECT_EQ(page.TplVandrel(), main.templatesVandrel[0]);
    EXPECT_EQ(page.PageWidth(), 200);
    EXPECT_EQ(page.CustomizedFrameList().GetItem(0)->Image(), &bg) << "fixed pictures refreshed";
    // Finalizing again is harmless: a page that already points into the catalogue still reports
    // success.
    EXPECT_TRUE(page.XMLloadFinalize(nullptr, &main)) << "already bound";

    // Id 6 is not in the catalogue. The page reports that it cannot be kept, and its own copy of
    // the template is dropped too.
    TCustomizedPage gone;
    gone.SetTplVandrelOwned(makeTemplate(6, 150, 100));
    EXPECT_FALSE(gone.XMLloadFinalize(nullptr, &main));
    EXPECT_EQ(gone.TplVandrel(), nullptr);
}

// Saves and reloads a page holding nested objects: a frame with a text block and a border. Besides
// the values, it checks the back links from frame to page and from border to frame, which must
// lead to the new objects.
TEST(TemplatePage, ComesBackFromTheOrderFile)
{
    TPageMainFrame main;
    auto tpl = makeTemplate(5, 200, 100);
    // Even without frame info or picture the page starts with a background frame, so the text
    // frame added below lands at index 1.
    TCustomizedPage page(nullptr, &main, tpl.get(), nullptr, nullptr, 3, nullptr);
    auto text = std::make_unique<TCustomizedFrame>(&page);
    text->SetPositionX(12.5f);
    text->SetRotationAngle(-7);
    auto bloc = std::make_unique<TTextBloc>();
    bloc->SetText(QStringLiteral("Hello"));
    text->SetTextBloc(std::move(bloc));
    // The border needs the address of its frame, so it is made before the frame is moved into the
    // page.
    auto border = std::make_unique<TFrameBorder>(text.get(), nullptr, nullptr);
    border->SetBorderThickness(25);
    border->SetBorderAlphaColor(0xFF112233);
    text->SetFrameBorder(std::move(border));
    page.FrameAdd(std::move(text));

    // Used for both writing and reading, so the two serializers know the same classes. A new class
    // nested in a page has to be registered here as well.
    const auto setup = [](TXMLSerializer& s) {
        s.ClassRegister<TCustomizedPage>();
        s.ClassRegister<TCustomizedFrame>();
        s.ClassRegister<TFrameBorder>();
        s.ClassRegister<TTextBloc>();
        s.ClassRegister<KZTtemplateVandrel2>();
        s.ClassRegister<TImageEffects>();
        s.ClassRegister<TImageEffectOpItem>();
    };
    const QByteArray bytes = SaveToBytes(page, setup);
    TXMLSerializer s;
    setup(s);
    s.LoadFromStream(StreamOf(bytes));
    const auto back = s.LoadObjectAs<TCustomizedPage>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PageNum(), 3);
    ASSERT_TRUE(back->TplVandrel());
    // The pointer must differ although the id is equal: the loaded page has no catalogue yet and
    // holds a template read from the file.
    EXPECT_NE(back->TplVandrel(), tpl.get()) << "the page's own copy until bound";
    EXPECT_EQ(back->TplVandrel()->Id(), 5);
    ASSERT_EQ(back->CustomizedFrameList().GetCount(), 2);
    TCustomizedFrame* f = back->CustomizedFrameList().GetItem(1);
    EXPECT_EQ(f->Page(), back.get());
    EXPECT_EQ(f->PositionX(), 12.5f);
    EXPECT_EQ(f->RotationAngle(), -7);
    EXPECT_EQ(f->TypeFrame(), TTypeFrame::FrameUser);
    ASSERT_TRUE(f->TextBloc());
    EXPECT_EQ(f->TextBloc()->Text(), QStringLiteral("Hello"));
    ASSERT_TRUE(f->FrameBorder());
    EXPECT_EQ(f->FrameBorder()->Frame(), f);
    EXPECT_EQ(f->FrameBorder()->BorderThickness(), 25);
    EXPECT_EQ(f->FrameBorder()->BorderAlphaColor(), 0xFF112233u);
    EXPECT_EQ(back->CustomizedFrameList().GetItem(0)->TypeFrame(), TTypeFrame::FrameBackground);
}

TEST(CustomizedPage, DebugLabelWithoutProduct)
{
    TTestPage page(10, 10);
    page.SetPageNum(4);
    // Only the end of the label is compared: page number, lab number, and "nil" in place of the
    // product.
    EXPECT_TRUE(page.DebugLabel().endsWith(QStringLiteral("(n°4, lab:4, nil)"))) << page.DebugLabel().toStdString();
    EXPECT_EQ(page.PageLabel(), QStringLiteral("???"));
}

// In a monthly calendar the flag and page fields of the frame info are not used to sort frames:
// all four records go below the background. Page 1 is the cover and gets no month grid, even
// though one is passed in; page 2 gets it on top.
TEST(TemplatePage, MonthlyCalendarPages)
{
    TPageMainFrame main;
    TStubPicture background(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::blue, Qt::white));
    TStubPicture grid(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::white, Qt::black));
    auto tpl = makeTemplate(5, 200, 100);
    auto info = makeInfo();
    TTemplateProduct prod;
    prod.SetTplType(TTemplateType::MonthCalendar);
    // Every frame of the info lies under the background, whatever its page.
    const std::vector<TFrameSeen> under = {{TTypeFrame::FrameFixedUnderBg, 10, 50},
                                           {TTypeFrame::FrameFixedUnderBg, 70, 60},
                                           {TTypeFrame::FrameFixedUnderBg, 5, 20},
                                           {TTypeFrame::FrameFixedUnderBg, 30, 40}};
    TCustomizedPage cover(&prod, &main, tpl.get(), info.get(), &background, 1, &grid);
    // This list grows along with the test: four frames plus the background for the cover, then the
    // grid as the sixth entry for the month page. The cover must therefore be compared before the
    // grid is added.
    auto expected = under;
    expected.push_back({TTypeFrame::FrameBackground, 0, 200});
    expectFrames(cover, expected);
    EXPECT_EQ(cover.Product(), &prod);

    TCustomizedPage month(&prod, &main, tpl.get(), info.get(), &background, 2, &grid);
    expected.push_back({TTypeFrame::FrameCalendarGrid, 0, 200});
    expectFrames(month, expected);
    EXPECT_EQ(month.CustomizedFrameList().GetItem(5)->Image(), &grid);

    // The background and the grid are already in the stack when the info arrives, so the four
    // frames have to be inserted below both for the order to match.
    TCustomizedPage late(&prod, &main, tpl.get(), nullptr, &background, 2, &grid);
    late.FramesInfoComplete(&main, tpl.get(), info.get());
    expectFrames(late, expected);
}

// Drawing tells the bitmap notifier, frame by frame, whether loading is forced. The cases select a
// user frame, a fixed frame with a picture, and nothing; at most the selected frame may be forced.
TEST(CustomizedPage, OnlyTheSelectedMovableFrameLoadsAtOnce)
{
    TPageMainFrame main;
    TStubPicture picture(QStringLiteral("memory.png"), MakeTestPattern(30, 40, Qt::green, Qt::white));
    TTestPage page(100, 100);
    AddFrame(page, TTypeFrame::FrameUser, TRectF(0, 0, 30, 40));
    AddFrame(page, TTypeFrame::FrameUser, TRectF(50, 0, 30, 40));
    AddFrame(page, TTypeFrame::FrameFixed, TRectF(0, 50, 30, 40));
    for (TCustomizedFrame* f : page.CustomizedFrameList())
        f->SetImage(&picture);
    const auto& frames = page.CustomizedFrameList();
    struct Case {
        int selected;
        std::vector<bool> forced;
    };
    // A fixed frame holding a valid picture is selected for its picture's
    // sake: its picture can be moved.
    for (const Case& c : {Case{1, {false, true, false}}, Case{2, {false, false, true}}, Case{-1, {false, false, false}}}) {
        SCOPED_TRACE(c.selected);
        TDrawRecorder rec;
        TKZTbitmap bmp(100, 100);
        TCanvas& canvas = bmp.Canvas();
        // The frames are drawn directly, without the page's own draw call, so the test sets up the
        // canvas scene itself.
        TCanvasScene scene(canvas);
        page.drawFrames(&main, canvas, TRectF(0, 0, 100, 100), nullptr, &rec,
                        c.selected < 0 ? nullptr : frames.GetItem(c.selected));
        // Each frame must be drawn exactly once, selected or not. The check also protects the
        // indexing in the loop below.
        ASSERT_EQ(rec.drawn.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(rec.drawn[i].forced, c.forced[i]) << i;
    }
}
