/*
 * Drives the picture lists from feed to painted cell, on fake products and stub pictures. Feeding
 * goes through start, reset with a grouping, the pictures and the end; the fixture then lays out,
 * styles and paints, and the tests read ids, sizes, marks or pixels. Thumbnail loads and drops
 * wait in test queues until a test runs them, so the state before and after a load can both be
 * checked. The product data getter is global and the style info is shared too, so both are put
 * back around the tests that touch them. Two parameterized cases compare whole lists with stored
 * pictures.
 */
#include "listviews/imgsel/img_sel_list.h"

#include "foundation/tasks/testsupport/log_entries.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/contract/records.h"
#include "listviews/testsupport/list_product_fakes.h"
#include "listviews/testsupport/styled_list_fixture.h"
#include "order/images/embedded_thumbnail.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/product_workflow_data.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"

#include <QDir>
#include <gtest/gtest.h>

#include <set>

namespace {

const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/listviews-imgsel-goldens");

// A stub whose date and label the test sets, so its folder and its place in the list are known
// beforehand. A default QDateTime is invalid and makes the picture an undated one.
class TDatedPicture : public TStubPicture
{
public:
    TDatedPicture(const QString& id, const QDateTime& date, QImage pixels = {})
        : TStubPicture(id, pixels.isNull() ? solid(0xFF4080C0) : std::move(pixels)), fDate(date)
    {
        // The label follows the id, so the leaf ids the tests expect can be read off the id: "a"
        // grouped by file name gives "a|".
        label = id;
    }
    QDateTime GetImageDate() const override { return fDate; }
    QString GetImageLabelForSort() const override { return label; }
    QString GetImageSubPathForSort() const override { return QString(); }

    // The default 300 x 200 is big enough for the drop tests to take the picture, and its 3:2
    // shape matters where a test works out a fitted size.
    static QImage solid(QRgb rgb, int w = 300, int h = 200)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(rgb);
        return img;
    }

private:
    QDateTime fDate;
};

// The smallest rule for "chosen": a set of picture addresses. The tests read and write the set
// directly, past the list, to check or prepare a choice.
class TChooseList : public TKVguiVarSizeListViewImgChoose
{
public:
    using TKVguiVarSizeListViewImgChoose::TKVguiVarSizeListViewImgChoose;
    bool HasImageChosen(TOrderImageBase* img) override { return chosen.count(img) != 0; }
    void ImageChoose(IDragOrderImage* img) override
    {
        TOrderImageBase* p = img->DraggedImage();
        // erase returns how many entries it removed, so 0 means the picture was not chosen and is
        // now added. A second call on the same picture therefore takes it out again.
        if (!chosen.erase(p))
            chosen.insert(p);
    }
    std::set<TOrderImageBase*> chosen;
};

// A camera's picture: a thumbnail of another colour stored beside it.
class TThumbnailCarrier : public TDatedPicture, public IEmbeddedThumbnailSource
{
public:
    TThumbnailCarrier(const QString& id, QRgb thumbnail)
        : TDatedPicture(id, QDateTime()), fThumbnail(solid(thumbnail, 160, 120))
    {
    }
    bool LoadEmbeddedThumbnail(TBitmapSurface& surface) override
    {
        surface = TBitmapSurface(fThumbnail);
        return true;
    }

private:
    QImage fThumbnail;
};

// A dropped set: pictures the drop may take, and what it was told.
class TDropSet : public IDragOrderImagesSet
{
public:
    // An index past the end gives null, and so does the slot of a picture already detached.
    TOrderImageBase* DraggedImage(int index) override
    {
        return index < int(pictures.size()) ? pictures[size_t(index)].get() : nullptr;
    }
    int DraggedImageCount() override { return int(pictures.size()); }
    void DraggedImageDetach(TOrderImageBase* img) override
    {
        // release gives up ownership without deleting, since the taker keeps the picture. The
        // emptied slot stays in the vector, so the count and the other indexes don't shift while a
        // drop walks through the set.
        for (auto& p : pictures)
            if (p.get() == img)
                p.release();
        detached.push_back(img);
    }
    void DropUseEnd() override { ends += 1; }

    std::vector<std::unique_ptr<TOrderImageBase>> pictures;
    std::vector<TOrderImageBase*> detached;
    int ends = 0;
};

// Shared by the design and choice list tests, with the list class as the parameter. Derived
// fixtures that override SetUp must call this one first.
template <class L>
struct ImgListBase : ::testing::Test
{
    void SetUp() override
    {
        // Thumbnail loads and drops both go to the fixture's own queue, where nothing runs until a
        // test asks for it.
        fx.list->SetBitmapTaskQueue(&fx.queue);
        fx.list->SetFeedTaskQueue(&fx.queue);
        SetImgSelProductWorkflowData([this](IMainFrame*) { return &data; });
    }
    // The getter set above captures this fixture and is kept outside it, so it has to be cleared
    // before the fixture goes away.
    void TearDown() override { SetImgSelProductWorkflowData({}); }

    // The fixture owns the picture and the caller gets a plain pointer. It stays valid when the
    // vector grows, because only the unique_ptr moves.
    TOrderImageBase* picture(const QString& id, const QDateTime& date = {}, QImage pixels = {})
    {
        return pictures.emplace_back(std::make_unique<TDatedPicture>(id, date, std::move(pixels))).get();
    }
    // The order is that of a real feed: the reset sets the grouping and drops the earlier content,
    // so it must come before the first picture. Calling this again replaces what the list shows.
    void feed(TPhotoSourceGroupBy by, const std::vector<TOrderImageBase*>& pics)
    {
        fx.list->ImageFeedStart();
        fx.list->ImageFeedReset(by);
        for (TOrderImageBase* p : pics)
            fx.list->ImageFeed(nullptr, p);
        fx.list->ImageFeedEnd();
    }
    QStringList ids(const TVarFolderRef& folder)
    {
        QStringList out;
        for (const TVarItemRef& e : folder->enumSnapshot())
            out << e->ID();
        return out;
    }

    // Member order counts here: data is built from the frame inside fx, and members are destroyed
    // in reverse, so the pictures go first, then data, then fx with its frame.
    TStyledListFixture<L> fx{[](TForm& f, TListTestFrame& m) { return new L(&f, &m); }};
    TListProductData data{&fx.frame};
    // Freed before the frame, whose cache they tell.
    std::vector<std::unique_ptr<TOrderImageBase>> pictures;
};


using DesignList = ImgListBase<TKVguiVarSizeListViewImgDesignSel>;
using ChooseList = ImgListBase<TChooseList>;

QDateTime at(int y, int m, int d, int h = 10)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

// Folder ids are the day as yyyymmdd, sorted downwards. The undated picture gets the id 18991230,
// which is lower than the other days and so comes last.
TEST_F(DesignList, DayFoldersComeNewestFirstAndPicturesWithoutDateLast)
{
    // "a" is fed before "d" but is an hour later, so the expected order within the day shows that
    // the time decides, not the arrival.
    feed(psgb_date, {picture("a", at(2024, 1, 1, 9)), picture("b", {}), picture("c", at(2024, 3, 3)),
                     picture("d", at(2024, 1, 1, 8))});
    const auto root = fx.list->RootFolder();
    EXPECT_EQ(ids(root), (QStringList{"20240303", "20240101", "18991230"}));
    const auto undated = root->folderByPath(QStringLiteral("18991230"), vf_required);
    EXPECT_EQ(undated->GetTitle(), QStringLiteral("Images without date"));
    EXPECT_TRUE(undated->Expanded());
    // Within a day: by time, then label.
    EXPECT_EQ(ids(root->folderByPath(QStringLiteral("20240101"), vf_required)),
              (QStringList{"080000|d|", "090000|a|"}));
}

TEST_F(DesignList, GroupingIdsFollowTheGrouping)
{
    struct TCase
    {
        TPhotoSourceGroupBy by;
        QStringList rootIds;
    };
    // By file name the id is the label and a bar, with the backslash replaced by %_%, and "a"
    // sorts before "b" although it arrived second. By arrival the id is a count padded to five
    // digits, so that text order and number order agree.
    const std::vector<TCase> cases{
        {psgb_filename, {"a%_%x|", "b|"}},
        {psgb_addOrder, {"00001", "00002"}},
    };
    for (const TCase& c : cases) {
        feed(c.by, {picture("b"), picture("a\\x")});
        EXPECT_EQ(ids(fx.list->RootFolder()), c.rootIds) << int(c.by);
    }
    // Each reset starts the arrival count again.
    feed(psgb_addOrder, {picture("c")});
    EXPECT_EQ(ids(fx.list->RootFolder()), (QStringList{"00001"}));
}

// Both feeds give the same id, so the second finds the place taken: the list keeps one leaf and
// the log gets one entry.
TEST_F(DesignList, APictureFedTwiceShowsOnceAndIsLoggedOnce)
{
    TLogCapture log;
    TOrderImageBase* p = picture("a");
    feed(psgb_filename, {p, p});
    EXPECT_EQ(fx.list->RootFolder()->Count(), 1);
    EXPECT_EQ(LogEntriesOf(log, QStringLiteral("Duplicated image in browse op: a|")).size(), 1);
}

TEST_F(DesignList, MarginsLargerThanTheCellStillLeaveThirtyForThePicture)
{
    fx.list->setStyleInfo(QStringLiteral("designSelImgUsed"), StyleMargins(100, 100, 100, 100));
    feed(psgb_filename, {picture("a")});
    fx.layout();
    // The width is 100 + 30 + 100 = 230. The height is 230 as well, since the cell keeps the full
    // 30 of room although the fitted picture needs only 20 of it.
    const TRectF r = fx.list->RootFolder()->GetItem(0)->FinalViewRect(vrt_Item);
    // 300 x 200 in 30 x 30: 30 x 20, the height of the room.
    EXPECT_EQ(r.width(), 230);
    EXPECT_EQ(r.height(), 230);
}

TEST_F(DesignList, ShowingFileNamesSwitchesTheTitleBarAndTheNextListStartsWithIt)
{
    // Style margins are kept globally, so they are cleared here and at the end; otherwise values
    // measured by one test would reach the next.
    TGlobalStyleInfo::Reset();
    feed(psgb_filename, {picture("a"), picture("b")});
    fx.settle();
    auto e = std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(fx.list->RootFolder()->GetItem(0));
    auto* ctrl = dynamic_cast<TKVguiVarSizeListViewImgCtrlBase*>(e->Ctrl());
    ASSERT_TRUE(ctrl && ctrl->TitleBar());
    EXPECT_FALSE(ctrl->TitleBar()->Visible());
    // Kept to show that the cell does not grow with the title bar: the bar takes its 26 from the
    // content, and the cell's height stays as it was.
    const float before = float(e->FinalViewRect(vrt_Item).height());

    fx.list->SetShowFileNames(true);
    fx.settle();
    EXPECT_TRUE(ctrl->TitleBar()->Visible());
    // Measured under the title-bar id, whose content is 26 shorter.
    const TRectF tv = fx.list->getStyleInfo(QStringLiteral("designSelImgUsed.tv"));
    EXPECT_EQ(tv.bottom() - fx.list->getStyleInfo(QStringLiteral("designSelImgUsed")).bottom(), 26);
    EXPECT_EQ(float(e->FinalViewRect(vrt_Item).height()), before);

    // A choice list takes the setting; a design list never shows names at first.
    TChooseList next(nullptr, &fx.frame);
    EXPECT_TRUE(next.ShowFileNames());
    TKVguiVarSizeListViewImgDesignSel design(nullptr, &fx.frame);
    EXPECT_FALSE(design.ShowFileNames());
    TGlobalStyleInfo::Reset();
}

TEST_F(ChooseList, AnInvalidPictureShowsNoMarkAndSelectAllSkipsIt)
{
    auto* bad = static_cast<TStubPicture*>(picture("bad", at(2024, 5, 1)));
    // Must be set before the list is first laid out, because the leaf checks its picture once and
    // then keeps the answer.
    bad->valid = false;
    TOrderImageBase* good = picture("good", at(2024, 5, 1, 11));
    feed(psgb_date, {bad, good});
    fx.settle();
    auto day = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderChoose>(
        fx.list->folderByPath(QStringLiteral("20240501"), vf_required));
    day->selectAllImg();
    EXPECT_EQ(fx.list->chosen, (std::set<TOrderImageBase*>{good}));

    auto badLeaf = std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(fx.list->elementByData(bad));
    auto goodLeaf = std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(fx.list->elementByData(good));
    auto* badCtrl = dynamic_cast<TKVguiVarSizeListViewImgChooseCtrl*>(badLeaf->Ctrl());
    auto* goodCtrl = dynamic_cast<TKVguiVarSizeListViewImgChooseCtrl*>(goodLeaf->Ctrl());
    ASSERT_TRUE(badCtrl && goodCtrl && badCtrl->RectCheckOn() && goodCtrl->RectCheckOn());
    // Neither mark may show on the invalid picture. A visible "off" mark would offer a choice that
    // select-all itself refuses.
    EXPECT_FALSE(badCtrl->RectCheckOn()->Visible());
    EXPECT_FALSE(badCtrl->RectCheckOff()->Visible());
    EXPECT_TRUE(goodCtrl->RectCheckOn()->Visible());
    EXPECT_FALSE(goodCtrl->RectCheckOff()->Visible());

    day->selectNoneImg();
    EXPECT_TRUE(fx.list->chosen.empty());
    // No settle comes in between, so clearing the choice has to update the marks by itself.
    EXPECT_TRUE(goodCtrl->RectCheckOff()->Visible());
}

TEST_F(ChooseList, AFolderSwitchesItsStyleWithItsDrawnExpansion)
{
    feed(psgb_date, {picture("a", at(2024, 5, 1))});
    fx.settle();
    auto day = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderChoose>(
        fx.list->folderByPath(QStringLiteral("20240501"), vf_required));
    auto* ctrl = dynamic_cast<TKVguiVarSizeListViewImgFolderChooseCtrl*>(day->Ctrl());
    ASSERT_TRUE(ctrl);
    EXPECT_TRUE(ctrl->IsExpanded());
    EXPECT_EQ(ctrl->StyleLookup(), QStringLiteral("designSelFolderExpanded"));
    // The first folder's margins are kept under the first-line id.
    EXPECT_TRUE(TGlobalStyleInfo::Contains(QStringLiteral("designSelFolderExpanded.fl")));
    day->SetExpanded(false);
    fx.settle();
    // The control is asked from the folder again instead of reusing ctrl, since the new layout may
    // have given the folder another one.
    ASSERT_TRUE(day->Ctrl());
    EXPECT_FALSE(day->Ctrl()->IsExpanded());
    EXPECT_EQ(day->Ctrl()->StyleLookup(), QStringLiteral("designSelFolderCollapsed"));
}

// Adds one product to the frame's order for the drops to fill. It is not yet the current product;
// each test sets data.current itself, to the product or to null.
struct DropList : DesignList
{
    void SetUp() override
    {
        DesignList::SetUp();
        format.SetId(10);
        format.SetLargeur(10);
        format.SetLongueur(15);
        product = fx.frame.GetOrder()->TirageProductAdd(&format, 1);
    }
    Tirage2 format;
    TTirageProduct* product = nullptr;
};

TEST_F(DropList, ASetTakesItsPicturesOfEnoughSizeIntoTheProduct)
{
    data.current = product;
    auto set = std::make_shared<TDropSet>();
    set->pictures.push_back(std::make_unique<TDatedPicture>("small", QDateTime(), TDatedPicture::solid(0xFF00FF00, 100, 100)));
    set->pictures.push_back(std::make_unique<TDatedPicture>("big", QDateTime()));
    // Read before the drop, because detaching empties the slot and the address could not be had
    // from the set afterwards.
    TOrderImageBase* big = set->pictures[1].get();
    feed(psgb_filename, {});
    fx.list->dealWithDragOrderImagesSet(set, false);
    // The whole set is one task, whatever its number of pictures. Only "big" (300 x 200) is
    // detached; "small" (100 x 100) is turned down and stays owned by the set.
    EXPECT_EQ(fx.queue.RunAll(), 1);
    EXPECT_EQ(set->ends, 1);
    EXPECT_EQ(set->detached, (std::vector<TOrderImageBase*>{big}));
    EXPECT_EQ(product->ImgsAvailableCount(), 1);
    const TVarItemRef leaf = fx.list->elementByData(big);
    ASSERT_TRUE(leaf);
    EXPECT_TRUE(leaf->Current());
    EXPECT_EQ(fx.frame.CallsOf(QStringLiteral("orderChanged")).size(), 1u);
}

TEST_F(DropList, WithoutACurrentProductTheDropFailsAndAddsNothing)
{
    data.current = nullptr;
    auto set = std::make_shared<TDropSet>();
    set->pictures.push_back(std::make_unique<TDatedPicture>("big", QDateTime()));
    fx.list->dealWithDragOrderImagesSet(set, false);
    fx.queue.RunAll();
    // The set is told that the drop has ended even when nothing was taken, so it can let go of
    // what it holds on failure too.
    EXPECT_EQ(set->ends, 1);
    EXPECT_TRUE(set->detached.empty());
    EXPECT_EQ(product->ImgsAvailableCount(), 0);
    EXPECT_EQ(fx.list->RootFolder()->Count(), 0);
}

TEST_F(DropList, DestroyingTheListCancelsItsWaitingDrop)
{
    data.current = product;
    auto set = std::make_shared<TDropSet>();
    set->pictures.push_back(std::make_unique<TDatedPicture>("big", QDateTime()));
    fx.list->dealWithDragOrderImagesSet(set, false);
    // The test keeps its own reference, so the task can still be asked after the list is gone.
    const std::shared_ptr<IThreadTask> task = fx.list->LastDropTask();
    delete fx.list;
    fx.list = nullptr;
    EXPECT_TRUE(task->GetToCancel());
    // Zero tasks run: the cancelled drop is skipped, so it never touches the deleted list, and the
    // product stays empty.
    EXPECT_EQ(fx.queue.RunAll(), 0);
    EXPECT_EQ(product->ImgsAvailableCount(), 0);
}

// A missing target raises an exception instead of leaving the list silently where it was. The day
// that does exist becomes the current element.
TEST_F(DesignList, SeekingAnUnknownPictureOrDaySaysSo)
{
    feed(psgb_date, {picture("a", at(2024, 2, 2))});
    TDatedPicture other("zz", QDateTime());
    EXPECT_THROW(fx.list->SeekToImage(&other), Exception);
    EXPECT_THROW(fx.list->SeekToDate(TKVguiVarSizeImgFolderDate(QDate(2020, 1, 1))), Exception);
    fx.list->SeekToDate(TKVguiVarSizeImgFolderDate(QDate(2024, 2, 2)));
    EXPECT_TRUE(fx.list->folderByPath(QStringLiteral("20240202"), vf_required)->Current());
}

TEST_F(DesignList, TheUsedMarkFollowsTheProductOfADesignWorkflow)
{
    TOrderImageBase* a = picture("a");
    TOrderImageBase* b = picture("b");
    feed(psgb_filename, {a, b});
    fx.frame.setWorkflowType(TWorkflowCard);
    // Set before the first settle, so the marks are already right when the controls get their
    // style.
    data.used = {b};
    fx.settle();
    auto* ca = dynamic_cast<TKVguiVarSizeListViewImgDesignSelCtrl*>(
        std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(fx.list->elementByData(a))->Ctrl());
    auto* cb = dynamic_cast<TKVguiVarSizeListViewImgDesignSelCtrl*>(
        std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(fx.list->elementByData(b))->Ctrl());
    ASSERT_TRUE(ca && cb && ca->RectCheckOn());
    EXPECT_FALSE(ca->RectCheckOn()->Visible());
    EXPECT_TRUE(cb->RectCheckOn()->Visible());
    data.used = {a};
    // The list isn't told when the product's pictures change, so the marks follow only after this
    // call.
    fx.list->refreshImagesUsed();
    EXPECT_TRUE(ca->RectCheckOn()->Visible());
    EXPECT_FALSE(cb->RectCheckOn()->Visible());
}

// --- offscreen pictures of the controls

struct TGolden
{
    // Serves both as the golden's file name and as the test's name suffix, so it may hold only
    // letters, digits and underscores.
    const char* name;
    bool choose;
    bool fileNames;
};

class ImgListGolden : public ::testing::TestWithParam<TGolden>
{
};

TEST_P(ImgListGolden, MatchesItsPicture)
{
    const TGolden g = GetParam();
    TGlobalStyleInfo::Reset();
    auto make = [&](TForm& f, TListTestFrame& m) -> TKVguiVarSizeListViewImgSelBase* {
        if (g.choose)
            return new TChooseList(&f, &m);
        return new TKVguiVarSizeListViewImgDesignSel(&f, &m);
    };
    TStyledListFixture<TKVguiVarSizeListViewImgSelBase> fx(make, 700, 560);
    // Declared after fx so that the pictures are freed before the frame, as in the fixture above.
    std::vector<std::unique_ptr<TOrderImageBase>> pics;
    const QRgb colours[] = {0xFFC04040, 0xFF40A040, 0xFF4060C0, 0xFFE0B020};
    // i / 2 puts two pictures on each day: 0 and 1 on 1 June, 2 and 3 on 2 June, at 9 to 12
    // o'clock. The last one is square, so the golden also covers a second aspect ratio.
    for (int i = 0; i < 4; ++i)
        pics.push_back(std::make_unique<TDatedPicture>(QStringLiteral("pic%1").arg(i), at(2024, 6, 1 + i / 2, 9 + i),
                                                       TDatedPicture::solid(colours[i], i == 3 ? 200 : 300, 200)));
    fx.list->SetBitmapTaskQueue(&fx.queue);
    if (g.fileNames)
        fx.list->SetShowFileNames(true);
    fx.list->ImageFeedStart();
    fx.list->ImageFeedReset(psgb_date);
    for (auto& p : pics)
        fx.list->ImageFeed(nullptr, p.get());
    fx.list->ImageFeedEnd();
    // The choice is written straight into the set, so it has to happen before the settle that
    // paints the marks.
    if (auto* c = dynamic_cast<TChooseList*>(fx.list))
        c->chosen = {pics[1].get()};
    fx.list->elementByData(pics[2].get())->Focus();
    const QImage shot = fx.settle(8);
    const TGoldenCheck check =
        CheckGolden(shot, kGoldens + QLatin1Char('/') + QLatin1String(g.name) + QStringLiteral(".png"), kActual, 24, 0.01);
    EXPECT_TRUE(check.Matched) << check.Message.toStdString();
    TGlobalStyleInfo::Reset();
}

INSTANTIATE_TEST_SUITE_P(Lists, ImgListGolden,
                         ::testing::Values(TGolden{"design_list_by_day", false, false},
                                           TGolden{"choose_list_file_names", true, true}),
                         [](const ::testing::TestParamInfo<TGolden>& i) { return std::string(i.param.name); });

} // namespace

namespace {

using ThumbnailList = ImgListBase<TKVguiVarSizeListViewImgDesignSel>;

// What the frame shows at the centre of the picture's cell.
QRgb cellCentre(TKVguiVarSizeListViewImgSelBase* list, TForm& form, TOrderImageBase* img)
{
    const QImage shot = RenderForm(form);
    // A std::function because the lambda calls itself. It searches depth first and stops at the
    // first cell whose element holds this picture.
    std::function<TKVguiVarSizeListViewImgCtrlBase*(TControl*)> find = [&](TControl* c) -> TKVguiVarSizeListViewImgCtrlBase* {
        if (auto* t = dynamic_cast<TKVguiVarSizeListViewImgCtrlBase*>(c); t && t->ImgElement() && t->ImgElement()->Image() == img)
            return t;
        for (TControl* child : c->Controls())
            if (auto* t = find(child))
                return t;
        return nullptr;
    };
    TKVguiVarSizeListViewImgCtrlBase* cell = find(list);
    // Without a cell or its styled content the result is 0, which no real reading can equal, since
    // those have full alpha.
    if (!cell || !cell->Content())
        return 0;
    return shot.pixel(cell->Content()->AbsoluteRect().center().toPoint()) | 0xFF000000;
}

TEST_F(ThumbnailList, ACellShowsTheThumbnailAPictureCarriesUntilItsOwnPictureIsDecoded)
{
    // A queue apart from the one for full pictures, so the test can finish the carried thumbnails
    // first and look at the cell in between.
    TTestQueue atHand;
    fx.list->SetThumbnailTaskQueue(&atHand);
    constexpr QRgb kThumbnail = 0xFF20A020;
    constexpr QRgb kPicture = 0xFF4080C0; // the stub's own pixels
    auto* carrier = pictures.emplace_back(std::make_unique<TThumbnailCarrier>("carrier", kThumbnail)).get();
    TOrderImageBase* plain = picture("plain");
    feed(psgb_filename, {carrier, plain});
    // Laid out and painted, styled and painted again: both loads asked, none run.
    fx.layout();
    RenderForm(fx.form);
    ApplyPendingStyles(&fx.form);
    RenderForm(fx.form);
    EXPECT_NE(cellCentre(fx.list, fx.form, carrier), kThumbnail);

    atHand.RunAll();
    // The finished load takes effect on the main thread, so its waiting calls must be run before
    // the cell is looked at.
    TMainThread::CheckSynchronize();
    EXPECT_EQ(cellCentre(fx.list, fx.form, carrier), kThumbnail);
    // A picture without one keeps its outline meanwhile.
    const QRgb waiting = cellCentre(fx.list, fx.form, plain);
    EXPECT_NE(waiting, kThumbnail);
    EXPECT_NE(waiting, kPicture);

    // Now the full pictures load: the carrier's green thumbnail gives way to the picture's own
    // blue, and the plain cell goes from outline to picture directly.
    fx.queue.RunAll();
    TMainThread::CheckSynchronize();
    EXPECT_EQ(cellCentre(fx.list, fx.form, carrier), kPicture);
    EXPECT_EQ(cellCentre(fx.list, fx.form, plain), kPicture);
}

} // namespace
