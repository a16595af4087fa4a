#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "listviews/testsupport/list_fixture.h"
#include "listviews/varlist/var_resize_ctx.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/timer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// A leaf that counts the GUI operations it was given, and their thread.
class TOpItem : public TKVguiVarSizeItem
{
public:
    using TKVguiVarSizeItem::TKVguiVarSizeItem;
    void doGuiOp() override
    {
        ops += 1;
        onMain = TMainThread::IsMainThread();
    }
    std::atomic<int> ops{0};
    std::atomic<bool> onMain{false};
};

class TOpList : public TKVguiVarSizeThumbList
{
public:
    using TKVguiVarSizeThumbList::TKVguiVarSizeThumbList;
    TVarItemRef newItem(const TVarFolderRef& parent, const QString& id) override
    {
        return std::make_shared<TOpItem>(parent, id);
    }
};

class VarListView : public ::testing::Test
{
protected:
    VarListView() { SetVarListObserverSeam(seam); }
    ~VarListView() override { SetVarListObserverSeam(nullptr); }

    std::shared_ptr<TKVguiVarSizeItem> leaf(TKVguiVarSizeListViewBase* list, const QString& path)
    {
        auto item = list->itemByPath(path, vf_createIfNot);
        item->InitializationEnd();
        return item;
    }
    QString text(TKVguiVarSizeListViewBase* list)
    {
        QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
        TCanvas canvas(&img);
        return list->noItemText(canvas, TRectF());
    }
    // The leaf's rectangle in the form.
    TRectF onScreen(const TVarItemRef& e, TKVguiVarSizeListViewBase* list)
    {
        const TRectF r = e->FinalViewRect(vrt_Item);
        return TRectF(list->LocalToAbsolute(r.topLeft()), list->LocalToAbsolute(r.bottomRight()));
    }

    std::shared_ptr<TFakeListObserverSeam> seam = std::make_shared<TFakeListObserverSeam>();
};

TEST_F(VarListView, ShowsTheLoadingTextUntilAFeedingEndsThenNoImage)
{
    TVarListFixture f;
    EXPECT_EQ(text(f.list), QStringLiteral("Loading images, please wait..."));
    f.list->feedStart();
    f.list->feedStart();
    f.list->feedEnd();
    EXPECT_EQ(text(f.list), QStringLiteral("Loading images, please wait..."));
    f.list->feedEnd();
    EXPECT_EQ(text(f.list), QStringLiteral("No image found"));
    EXPECT_FALSE(f.list->isGuiReady()); // the end of the feeding is still to be told
    EXPECT_THROW(f.list->feedEnd(), Exception);
    f.settle();
    EXPECT_TRUE(f.list->NoItem());
    // The empty list is the box's height and paints its text in light grey.
    f.list->askRecalcAll();
    f.settle();
    EXPECT_FLOAT_EQ(f.list->Height(), 600);
    const TBitmap shot = f.list->MakeScreenshot();
    bool grey = false;
    // Read in place: a conversion of a large picture runs on Qt's own threads.
    const QImage& img = shot.Image();
    for (int y = 0; y < img.height() && !grey; ++y)
        for (int x = 0; x < img.width() && !grey; ++x)
            grey = img.pixel(x, y) == 0xFFD3D3D3;
    EXPECT_TRUE(grey);
}

TEST_F(VarListView, ASecondSelectionUnselectsTheFirstAndClearsTheCurrent)
{
    TVarListFixture f;
    auto a = leaf(f.list, QStringLiteral("a"));
    auto b = leaf(f.list, QStringLiteral("b"));
    f.settle();
    a->SetSelected(true);
    a->SetCurrent(true);
    EXPECT_EQ(f.list->Current(), a);
    b->SetSelected(true);
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(a->Current());
    EXPECT_EQ(f.list->Current(), nullptr);
    ASSERT_EQ(f.list->selectedList().size(), 1u);
    EXPECT_EQ(f.list->selectedItem(), b);
    b->SetSelected(false);
    EXPECT_TRUE(f.list->selectedList().empty());
}

TEST_F(VarListView, AWidthChangeRelaysOutButAChangeBackIsIgnored)
{
    TVarListFixture f;
    leaf(f.list, QStringLiteral("a"));
    f.settle();
    auto root = f.list->RootFolder();
    ASSERT_FALSE(root->SizeToCalc());
    f.list->SetWidth(800);
    EXPECT_TRUE(root->SizeToCalc());
    f.settle();
    f.list->SetWidth(1000);
    EXPECT_FALSE(root->SizeToCalc());
    f.list->SetWidth(700);
    EXPECT_TRUE(root->SizeToCalc());
}

TEST_F(VarListView, IsGuiReadyOnlyOnceEveryPassAndOperationIsDone)
{
    TVarListFixture f;
    auto* list = new TOpList(&f.form, &f.frame, &f.queue);
    list->SetBounds(0, 0, 1000, 800);
    list->SetParent(f.box);
    for (int i = 0; i < 1500; ++i)
        leaf(list, QStringLiteral("p%1").arg(i));
    EXPECT_FALSE(list->isGuiReady());
    list->onTimer();
    EXPECT_TRUE(list->CalcRunning());
    EXPECT_FALSE(list->isGuiReady());
    auto item = std::static_pointer_cast<TOpItem>(list->itemByPath(QStringLiteral("p7"), vf_required));
    std::thread([&] { item->requestGuiOp(); }).join();
    std::thread([&] { item->requestGuiOp(); }).join(); // asked twice, done once
    for (int i = 0; i < 20 && !list->isGuiReady(); ++i)
        list->onTimer();
    EXPECT_TRUE(list->isGuiReady());
    EXPECT_EQ(item->ops, 1);
    EXPECT_TRUE(item->onMain);
}

// A GUI operation asked from a worker (a thumbnail whose picture came in) is
// done as soon as the main thread is free, not at the next 300 ms tick; a
// hidden or closing list does none.
TEST_F(VarListView, AGuiOperationAskedRunsWithoutWaitingForTheTimer)
{
    TVarListFixture f;
    auto* list = new TOpList(&f.form, &f.frame, &f.queue);
    list->SetBounds(0, 0, 1000, 800);
    list->SetParent(f.box);
    for (int i = 0; i < 3; ++i)
        leaf(list, QStringLiteral("p%1").arg(i));
    f.settle();
    ASSERT_TRUE(list->Timer()->Enabled());
    auto item = std::static_pointer_cast<TOpItem>(list->itemByPath(QStringLiteral("p1"), vf_required));
    struct TCase
    {
        const char* name;
        std::function<void()> before;
        int ops;
    };
    const TCase cases[] = {
        {"shown", [] {}, 1},
        {"hidden", [&] { list->SetVisible(false); }, 0},
        {"closing", [&] { list->ListClose(); }, 0},
    };
    for (const TCase& c : cases) {
        c.before();
        item->ops = 0;
        std::thread([&] { item->requestGuiOp(); }).join();
        std::thread([&] { item->requestGuiOp(); }).join();
        // Posted calls only: no timer fires here.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(item->ops, c.ops) << c.name;
        if (c.ops) {
            EXPECT_TRUE(item->onMain) << c.name;
        }
    }
}

// A list whose size callbacks raise once, at the n-th call of one of them.
class TFailOnceList : public TKVguiVarSizeThumbList
{
public:
    enum TWhere { leafSize, folderStartSize };
    TFailOnceList(TComponent* owner, IMainFrame* main, TThreadTaskQueueBase* queue, TWhere where, int call)
        : TKVguiVarSizeThumbList(owner, main, queue), fWhere(where), fCall(call)
    {
    }
    TSizeF calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef& item) override
    {
        failHere(leafSize);
        return TKVguiVarSizeThumbList::calcItemSize(pass, item);
    }
    TSizeF calcFolderStartSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder, bool expanded) override
    {
        failHere(folderStartSize);
        return TKVguiVarSizeThumbList::calcFolderStartSize(pass, folder, expanded);
    }

private:
    void failHere(TWhere where)
    {
        if (where == fWhere && ++fCalls == fCall)
            throw Exception(QStringLiteral("size callback failed"));
    }
    TWhere fWhere;
    int fCall;
    int fCalls = 0;
};

TEST_F(VarListView, AFailedPassStartsAgainAtTheNextTickAndPlacesEveryLeaf)
{
    // 1200 leaves in the root, then an open folder of 300: more than one slice.
    const auto fill = [this](TKVguiVarSizeListViewBase* list, std::vector<std::shared_ptr<TKVguiVarSizeItem>>& out) {
        for (int i = 0; i < 1200; ++i)
            out.push_back(leaf(list, QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0'))));
        for (int i = 0; i < 300; ++i)
            out.push_back(leaf(list, TVarListFixture::path({QStringLiteral("zdir"), QStringLiteral("q%1").arg(i)})));
        list->folderByPath(QStringLiteral("zdir"), vf_required)->SetExpanded(true);
    };
    TVarListFixture reference;
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> expected;
    fill(reference.list, expected);
    reference.settle();
    ASSERT_TRUE(std::all_of(expected.begin(), expected.end(), [](const auto& e) { return e->FinalRectCalc(); }));

    const struct {
        const char* name;
        TFailOnceList::TWhere where;
        int call;
    } cases[] = {
        {"the root's header", TFailOnceList::folderStartSize, 1},
        // The first leaf is sized again once it closed the header's line.
        {"the first leaf, once the root's header is placed", TFailOnceList::leafSize, 2},
        {"a leaf of the second slice", TFailOnceList::leafSize, 1100},
        {"a folder's header", TFailOnceList::folderStartSize, 2},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        TVarListFixture f;
        auto* list = new TFailOnceList(&f.form, &f.frame, &f.queue, c.where, c.call);
        list->SetBounds(0, 0, 1000, 600);
        list->SetParent(f.box);
        std::vector<std::shared_ptr<TKVguiVarSizeItem>> items;
        fill(list, items);
        int ticks = 0;
        while (!list->isGuiReady() && ticks++ < 100)
            list->onTimer();
        EXPECT_EQ(log.Count(QStringLiteral("TKVguiVarSizeListViewBase.onTimer/resize")), 1) << c.name;
        EXPECT_TRUE(list->isGuiReady()) << c.name;
        ASSERT_EQ(items.size(), expected.size());
        int misplaced = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i]->FinalRectCalc()
                || items[i]->FinalViewRect(vrt_Item) != expected[i]->FinalViewRect(vrt_Item))
                misplaced += 1;
        EXPECT_EQ(misplaced, 0) << c.name;
        EXPECT_FLOAT_EQ(list->Height(), reference.list->Height()) << c.name;
    }
}

// A pass interrupted between its slices by a feed or by a width change still
// ends with every leaf placed where one pass over the final list puts it,
// each in its folder's position index.
TEST_F(VarListView, AnInterruptedPassStillPlacesEveryLeaf)
{
    const auto leafName = [](int i) { return QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')); };
    // 1200 leaves in the root and an open folder of 300: a pass of several slices.
    const auto fill = [&](TKVguiVarSizeListViewBase* list, std::vector<std::shared_ptr<TKVguiVarSizeItem>>& out) {
        for (int i = 0; i < 2400; i += 2)
            out.push_back(leaf(list, leafName(i)));
        for (int i = 0; i < 300; ++i)
            out.push_back(leaf(list, TVarListFixture::path({QStringLiteral("zdir"), QStringLiteral("q%1").arg(i)})));
        list->folderByPath(QStringLiteral("zdir"), vf_required)->SetExpanded(true);
    };
    // What the feed adds: leaves before and after the walk's place, and a new open folder.
    const auto more = [&](TKVguiVarSizeListViewBase* list, std::vector<std::shared_ptr<TKVguiVarSizeItem>>& out) {
        for (int i = 1; i < 2400; i += 2)
            out.push_back(leaf(list, leafName(i)));
        for (int i = 300; i < 340; ++i)
            out.push_back(leaf(list, TVarListFixture::path({QStringLiteral("zdir"), QStringLiteral("q%1").arg(i)})));
        for (int i = 0; i < 50; ++i)
            out.push_back(leaf(list, TVarListFixture::path({QStringLiteral("ydir"), QStringLiteral("r%1").arg(i)})));
        list->folderByPath(QStringLiteral("ydir"), vf_required)->SetExpanded(true);
    };
    const auto indexed = [](const TVarFolderRef& folder) {
        if (folder->YposCount() != folder->Count())
            return false;
        for (int i = 0; i < folder->Count(); ++i)
            if (folder->ItemYpos(i) != folder->GetItem(i))
                return false;
        return true;
    };
    const struct {
        const char* name;
        bool feed;
        float width;
    } cases[] = {{"a feed", true, 1000}, {"a width change", false, 800}, {"both", true, 700}};
    for (const auto& c : cases) {
        TVarListFixture reference(c.width);
        std::vector<std::shared_ptr<TKVguiVarSizeItem>> expected;
        fill(reference.list, expected);
        if (c.feed)
            more(reference.list, expected);
        reference.settle();

        TVarListFixture f(1000);
        std::vector<std::shared_ptr<TKVguiVarSizeItem>> items;
        fill(f.list, items);
        f.list->onTimer();
        ASSERT_TRUE(f.list->CalcRunning()) << c.name; // the pass is under way
        if (c.feed)
            more(f.list, items);
        if (c.width != 1000) {
            f.box->SetWidth(c.width);
            f.list->SetWidth(c.width);
        }
        f.settle();
        EXPECT_TRUE(f.list->isGuiReady()) << c.name;
        EXPECT_FALSE(f.list->RootFolder()->SizeToCalc()) << c.name;
        ASSERT_EQ(items.size(), expected.size());
        int misplaced = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i]->FinalRectCalc() || items[i]->FinalViewRect(vrt_Item) != expected[i]->FinalViewRect(vrt_Item))
                misplaced += 1;
        EXPECT_EQ(misplaced, 0) << c.name;
        EXPECT_FLOAT_EQ(f.list->Height(), reference.list->Height()) << c.name;
        EXPECT_TRUE(indexed(f.list->RootFolder())) << c.name;
        EXPECT_TRUE(indexed(f.list->folderByPath(QStringLiteral("zdir"), vf_required))) << c.name;
    }
}

// The 300 ms period is the wait before a pass; the slices of a pass under way
// are asked at once, and only while the list's own timer runs.
TEST_F(VarListView, TheSlicesOfAPassUnderWayAreAskedAtOnce)
{
    TVarListFixture f;
    for (int i = 0; i < 2500; ++i)
        leaf(f.list, QStringLiteral("p%1").arg(i));
    ASSERT_TRUE(f.list->Timer()->Enabled());
    EXPECT_EQ(f.list->Timer()->Interval(), TKVguiVarSizeListViewBase::kTimerMs);
    EXPECT_FALSE(f.list->SliceTimer()->Enabled());
    f.list->onTimer();
    ASSERT_TRUE(f.list->CalcRunning());
    EXPECT_TRUE(f.list->SliceTimer()->Enabled());
    EXPECT_LT(f.list->SliceTimer()->Interval(), f.list->Timer()->Interval());
    f.settle();
    EXPECT_FALSE(f.list->CalcRunning());
    EXPECT_FALSE(f.list->SliceTimer()->Enabled());
    EXPECT_EQ(f.list->Timer()->Interval(), TKVguiVarSizeListViewBase::kTimerMs);

    // A pass of a list being closed goes no further by itself.
    f.list->askRecalcAll();
    f.list->askCalcSize();
    f.list->onTimer();
    ASSERT_TRUE(f.list->CalcRunning());
    f.list->ListClose();
    EXPECT_FALSE(f.list->SliceTimer()->Enabled());
    f.list->onTimer();
    EXPECT_FALSE(f.list->SliceTimer()->Enabled());
}

// While the placed items do not reach the end of what the box shows, each fed
// item is laid out without waiting for the timer; once the screen is full a
// fed item waits for the next tick, and a hidden list lays out nothing.
TEST_F(VarListView, FedItemsAreLaidOutAtOnceOnlyUntilTheScreenIsFull)
{
    TVarListFixture f;
    ASSERT_TRUE(f.list->Timer()->Enabled());
    EXPECT_TRUE(f.list->ScreenShort());
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> items;
    for (int i = 0; i < 500 && f.list->ScreenShort(); ++i) {
        items.push_back(leaf(f.list, QStringLiteral("p%1").arg(i, 3, 10, QChar('0'))));
        // Posted calls only: no timer fires here.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(items.back()->FinalRectCalc()) << "item " << i;
    }
    ASSERT_FALSE(f.list->ScreenShort());
    ASSERT_GT(items.size(), size_t(1));
    const TRectF last = items.back()->FinalViewRect(vrt_Item);
    EXPECT_GE(f.list->LocalToAbsolute(last.bottomRight()).y(), f.box->AbsoluteRect().bottom());
    for (const auto& e : items)
        EXPECT_TRUE(e->FinalRectCalc());

    auto after = leaf(f.list, QStringLiteral("q"));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(after->FinalRectCalc());
    f.settle();
    EXPECT_TRUE(after->FinalRectCalc());

    // A new tree starts short again, but a hidden list waits until shown.
    TVarListFixture g;
    g.list->SetVisible(false);
    auto hidden = leaf(g.list, QStringLiteral("h"));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(hidden->FinalRectCalc());
    EXPECT_TRUE(g.list->ScreenShort());
}

TEST_F(VarListView, AlignmentChangesRelayOutOnlyWhenTheyChangeSomething)
{
    TVarListFixture f;
    leaf(f.list, QStringLiteral("a"));
    f.settle();
    f.list->SetAlignHorz(vat_Leading);
    EXPECT_FALSE(f.list->RootFolder()->SizeToCalc());
    f.list->SetAlignHorz(vat_Trailing);
    EXPECT_TRUE(f.list->RootFolder()->SizeToCalc());
}

TEST_F(VarListView, AShownListObservesTheThumbnailSizeOnceAndRelaysOutOnIt)
{
    TVarListFixture f;
    EXPECT_EQ(seam->Count(f.list), 1);
    EXPECT_TRUE(f.list->Timer()->Enabled());
    leaf(f.list, QStringLiteral("a"));
    f.settle();
    f.list->SetVisible(false);
    EXPECT_EQ(seam->Count(f.list), 0);
    EXPECT_FALSE(f.list->Timer()->Enabled());
    f.list->SetVisible(true);
    f.list->SetVisible(true);
    EXPECT_EQ(seam->Count(f.list), 1);
    f.frame.thumbnailsFactor = 50;
    seam->Raise();
    EXPECT_TRUE(f.list->RootFolder()->SizeToCalc());
    f.settle();
    auto a = f.list->itemByPath(QStringLiteral("a"), vf_required);
    EXPECT_NEAR(a->FinalViewRect(vrt_Item).width(), 191.6 / 2, 1e-3);
    TKVguiVarSizeListViewBase* gone = f.list;
    delete f.list;
    f.list = nullptr;
    EXPECT_EQ(seam->Count(gone), 0);
}

TEST_F(VarListView, AFocusedLeafScrollsIntoViewAndStaysThereUntilTheUserScrolls)
{
    TVarListFixture f(1000, 600);
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> items;
    for (int i = 0; i < 200; ++i)
        items.push_back(leaf(f.list, QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0'))));
    f.settle();
    const auto far = items[150];
    const TRectF before = onScreen(far, f.list);
    ASSERT_GT(before.top(), 600);
    far->Focus();
    EXPECT_EQ(f.list->Current(), far);
    // It comes up by its overhang plus the larger of half the box and its height.
    EXPECT_NEAR(f.box->ViewportPosition().y(), before.bottom() - 600 + 300, 1e-3);
    f.list->MakeScreenshot(); // the list's own scroll: no user move

    // Leaves added before it move it down; the pass keeps it in view.
    for (int i = 0; i < 100; ++i)
        leaf(f.list, QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0')));
    f.settle();
    const TRectF kept = onScreen(far, f.list);
    EXPECT_GE(kept.top(), 0);
    EXPECT_LE(kept.bottom(), 600);

    // The element above the box comes 20 below its top.
    const TRectF up = onScreen(items[0], f.list);
    ASSERT_LT(up.top(), 0);
    items[0]->Focus();
    EXPECT_NEAR(onScreen(items[0], f.list).top(), 20, 1e-3);
    f.list->MakeScreenshot();

    // The user scrolls: the element is no longer followed.
    f.box->ScrollBy(0, 3000);
    f.list->MakeScreenshot();
    const TRectF moved = onScreen(items[0], f.list);
    for (int i = 0; i < 50; ++i)
        leaf(f.list, QStringLiteral("b%1").arg(i, 3, 10, QLatin1Char('0')));
    f.settle();
    EXPECT_LT(onScreen(items[0], f.list).top(), 0);
    EXPECT_LT(moved.top(), 0);
}

TEST_F(VarListView, PaintingMarksOnlyTheVisibleLeavesAndUnmarksThoseScrolledAway)
{
    TVarListFixture f(1000, 600);
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> items;
    std::vector<std::unique_ptr<TFakeImageSource>> pictures;
    for (int i = 0; i < 100; ++i) {
        pictures.push_back(std::make_unique<TFakeImageSource>());
        auto item = f.list->itemByPath(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), vf_createIfNot);
        item->SetData(pictures.back().get());
        item->InitializationEnd();
        items.push_back(item);
    }
    f.settle();
    f.list->MakeScreenshot();
    // 5 columns of 191.6 + 10: lines start at 0, 201.6, 403.2 and 604.8; the box shows three.
    EXPECT_TRUE(items[0]->IsPainted());
    EXPECT_TRUE(items[14]->IsPainted());
    EXPECT_FALSE(items[99]->IsPainted());
    // The first paint queued the loads; once built, the cells are drawn.
    EXPECT_EQ(f.list->ThumbsDrawn(), 0);
    f.queue.RunAll();
    TMainThread::CheckSynchronize();
    f.list->MakeScreenshot();
    EXPECT_EQ(f.list->ThumbsDrawn(), 15);
    f.box->ScrollBy(0, 3000);
    f.list->MakeScreenshot();
    EXPECT_FALSE(items[0]->IsPainted());
    EXPECT_TRUE(items[80]->IsPainted());
}

TEST_F(VarListView, AWorkersRootDetachIsServedWhileTheMainThreadWaits)
{
    TVarListFixture f;
    leaf(f.list, QStringLiteral("a"));
    auto before = f.list->RootFolder();
    std::shared_ptr<TKVguiVarSizeRoot> old;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        old = f.list->RootDetach();
        done = true;
        TMainThread::NotifyWaiters();
    });
    EXPECT_TRUE(TMainThread::WaitUntil([&] { return done.load(); }, std::chrono::seconds(10)));
    worker.join();
    EXPECT_EQ(old, before);
    EXPECT_NE(f.list->RootFolder(), before);
    EXPECT_EQ(f.list->RootFolder()->Count(), 0);
    EXPECT_TRUE(f.list->RootFolder()->SizeToCalc());
}

TEST_F(VarListView, AClosingListAnswersAWorkersRootDetachWithoutWaitingForTheMainThread)
{
    TVarListFixture f;
    auto before = f.list->RootFolder();
    f.list->ListClose();
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    // The main thread waits for the worker and serves nothing but this wait.
    std::thread worker([&] {
        try {
            f.list->RootDetach();
        } catch (const ECancel&) {
            cancelled = true;
        }
        done = true;
        TMainThread::NotifyWaiters();
    });
    EXPECT_TRUE(TMainThread::WaitUntil([&] { return done.load(); }, std::chrono::seconds(10)));
    worker.join();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(f.list->RootFolder(), before);
}

TEST_F(VarListView, FeedersOnSeveralThreadsBuildOneTreeWhileTheMainThreadLaysItOut)
{
    TVarListFixture f;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> feeders;
    for (int t = 0; t < kThreads; ++t)
        feeders.emplace_back([&, t] {
            f.list->feedStart();
            for (int i = 0; i < kPerThread; ++i) {
                // Every thread feeds every folder, so folders are raced for.
                const QString dir = QStringLiteral("d%1").arg(i % 5);
                auto item = f.list->itemByPath(TVarListFixture::path({dir, QStringLiteral("t%1-%2").arg(t).arg(i)}),
                                               vf_createIfNot);
                item->SetTitle(QStringLiteral("picture"));
                item->InitializationEnd();
                if (i % 50 == 0)
                    item->SetSelected(true);
            }
            f.list->feedEnd();
            running -= 1;
        });
    while (running > 0) {
        f.list->onTimer();
        f.list->MakeScreenshot();
    }
    for (auto& th : feeders)
        th.join();
    f.settle();
    auto root = f.list->RootFolder();
    ASSERT_EQ(root->Count(), 5);
    int total = 0;
    for (int d = 0; d < 5; ++d) {
        auto dir = root->GetItem(d);
        ASSERT_TRUE(dir->IsFolder());
        EXPECT_TRUE(dir->IsInitialized());
        total += std::static_pointer_cast<TKVguiVarSizeFolderBase>(dir)->Count();
    }
    EXPECT_EQ(total, kThreads * kPerThread);
    EXPECT_FALSE(f.list->feedInProgress());
    EXPECT_EQ(f.list->selectedList().size(), 1u); // no multi-selection
}

TEST_F(VarListView, TheListToldTheCacheItWentAwayAfterPainting)
{
    TVarListFixture f;
    f.list->MakeScreenshot();
    EXPECT_EQ(f.frame.destroyedCalls, 0);
    delete f.list;
    f.list = nullptr;
    EXPECT_EQ(f.frame.destroyedCalls, 1);
}

}
