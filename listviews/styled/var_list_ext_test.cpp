#include "listviews/styled/var_list_ext.h"

#include "listviews/testsupport/styled_list_fixture.h"
#include "listviews/varlist/var_resize_ctx.h"
#include "platform/gui/shapes.h"

#include <QDir>
#include <gtest/gtest.h>

#include <set>

namespace {

class TPlainItemCtrl : public TKVguiVarSizeListViewExtCtrlItem
{
public:
    TPlainItemCtrl() { SetStyleLookup(QStringLiteral("designSelImgUsed")); }

protected:
    void applyStyleParts() override
    {
        if (auto* content = FindStyleResource<TLayout>(QStringLiteral("content")))
            memorizeContentMargins(QStringLiteral("plain"), content);
    }
};

class TPlainFolderCtrl : public TKVguiVarSizeListViewExtCtrlFolder
{
public:
    TPlainFolderCtrl() { SetStyleLookup(QStringLiteral("designSelFolderExpanded")); }
};

// Leaves of 100 x 100; folders with a 40 high header, or none when their id
// starts with "inline".
class TPlainList : public TKVguiVarSizeListViewExtBase
{
public:
    TPlainList(TComponent* owner, IMainFrame* main) : TKVguiVarSizeListViewExtBase(owner, main)
    {
        SetViewItemSizeMax(TSizeF(100, 100));
    }

    TKVguiVarSizeListViewExtCtrlItem* itemControlNew() override { return new TPlainItemCtrl(); }
    TKVguiVarSizeListViewExtCtrlFolder* folderControlNew() override { return new TPlainFolderCtrl(); }
    TSizeF calcItemSize(TKVguiVarResizeCalcCtx*, const TVarItemRef&) override { return TSizeF(100, 100); }
    TSizeF calcFolderStartSize(TKVguiVarResizeCalcCtx*, const TVarFolderRef& folder, bool) override
    {
        if (folder.get() == RootFolder().get() || folder->ID().startsWith(QStringLiteral("inline")))
            return TSizeF(folder.get() == RootFolder().get() ? -1 : 0, 0);
        return TSizeF(-1, 40);
    }
    TSizeF calcFolderEndSize(TKVguiVarResizeCalcCtx*, const TVarFolderRef& folder) override
    {
        return TSizeF(folder->ID().startsWith(QStringLiteral("inline")) ? 0 : -1, 0);
    }
    void applyFolderStart(TKVguiVarResizeCalcCtx*, const TVarFolderRef&) override {}
    float GetThumbnailsFactor() override { return 100; }
};

struct StyledList : ::testing::Test
{
    TStyledListFixture<TPlainList> fx{[](TForm& f, TListTestFrame& m) { return new TPlainList(&f, &m); }};

    std::shared_ptr<TKVguiVarSizeExtItem> leaf(const QString& path)
    {
        auto e = std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(fx.list->itemByPath(path, vf_createIfNot));
        e->InitializationEnd();
        return e;
    }
    void leaves(int n, const QString& folder = {})
    {
        for (int i = 0; i < n; ++i)
            leaf((folder.isEmpty() ? QString() : folder + QDir::separator()) + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    int attached()
    {
        int n = 0;
        fx.list->ForEachInTree([&](TComponent* c) {
            if (auto* ctrl = dynamic_cast<TKVguiVarSizeListViewExtCtrlItem*>(c))
                n += ctrl->Item() ? 1 : 0;
        });
        return n;
    }
};

TEST_F(StyledList, ControlsFollowThePaintedElementsAndAreReusedOldestFirst)
{
    leaves(400);
    fx.settle();
    const int made = fx.list->ItemControlsMade();
    // 500 high box, 110 a line, 7 a line: at most six lines are in view.
    EXPECT_GT(made, 0);
    EXPECT_LE(made, 6 * 7);
    EXPECT_EQ(attached(), made);

    // The list is taller than the box: scrolling far down releases every
    // control and reuses them for the elements now in view.
    fx.box->ScrollBy(0, 3000);
    fx.settle();
    // New elements take controls before the paint's end releases the old.
    EXPECT_LE(fx.list->ItemControlsMade(), 2 * made);
    const int madeAfterScroll = fx.list->ItemControlsMade();
    ASSERT_GT(fx.list->ItemReserveCount() + attached(), 0);

    // The oldest reserved control goes to the first element painted next.
    fx.box->ScrollBy(0, -3000);
    const std::vector<TKVguiVarSizeListViewExtCtrlItem*> reserve = fx.list->ItemReserve();
    fx.settle();
    EXPECT_EQ(fx.list->ItemControlsMade(), madeAfterScroll);
    if (!reserve.empty()) {
        const auto first = std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(fx.list->RootFolder()->GetItem(0));
        EXPECT_EQ(first->Ctrl(), reserve.front());
    }
}

TEST_F(StyledList, AControlSitsOnItsElementsRectangleInsideItsFolder)
{
    leaves(3, QStringLiteral("day"));
    fx.list->folderByPath(QStringLiteral("day"), vf_required)->SetExpanded(true);
    fx.settle();
    auto folder = std::dynamic_pointer_cast<TKVguiVarSizeExtFolder>(fx.list->folderByPath(QStringLiteral("day"), vf_required));
    ASSERT_TRUE(folder->Ctrl());
    auto e = std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(fx.list->itemByPath(QStringLiteral("day") + QDir::separator() + QStringLiteral("0001"), vf_required));
    ASSERT_TRUE(e->Ctrl());
    EXPECT_EQ(e->Ctrl()->ParentControl(), folder->Ctrl());
    EXPECT_TRUE(folder->Ctrl()->IsExpanded());
    const TRectF inList = TGlobalStyleInfo::RectCtrlToCtrl(e->Ctrl(), fx.list, e->Ctrl()->LocalRect());
    EXPECT_EQ(inList, e->FinalViewRect(vrt_Item));
}

TEST_F(StyledList, AFolderWithoutHeaderIsTransparentForItsChildren)
{
    leaves(2, QStringLiteral("inline1"));
    fx.list->folderByPath(QStringLiteral("inline1"), vf_required)->SetExpanded(true);
    fx.settle();
    auto folder = std::dynamic_pointer_cast<TKVguiVarSizeExtFolder>(fx.list->folderByPath(QStringLiteral("inline1"), vf_required));
    EXPECT_FALSE(folder->Ctrl());
    EXPECT_TRUE(folder->CtrlIsParent());
    EXPECT_EQ(folder->Control(), fx.list);
    auto e = std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(fx.list->itemByPath(QStringLiteral("inline1") + QDir::separator() + QStringLiteral("0000"), vf_required));
    ASSERT_TRUE(e->Ctrl());
    EXPECT_EQ(e->Ctrl()->ParentControl(), fx.list);
}

TEST_F(StyledList, AnElementWithoutControlSaysSo)
{
    auto e = leaf(QStringLiteral("a"));
    try {
        e->Control();
        FAIL() << "no error";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("TKVguiVarSizeExtItem.Control: no control"));
    }
    auto f = std::make_shared<TKVguiVarSizeExtFolder>(fx.list->RootFolder(), QStringLiteral("f"));
    EXPECT_THROW(f->Control(), Exception);
}

TEST_F(StyledList, TheStyleMeasuresItsContentMarginsOnceForTheList)
{
    TGlobalStyleInfo::Reset();
    leaves(3);
    fx.settle();
    // designSelImgUsed: content 6 at the sides, below the count bar across the top (34),
    // above the title bar (26) and 4 below.
    const TRectF m = fx.list->getStyleInfo(QStringLiteral("plain"));
    EXPECT_EQ(m.left(), 6);
    EXPECT_EQ(m.top(), 34);
    EXPECT_EQ(m.right(), 6);
    EXPECT_EQ(m.bottom(), 30);
    EXPECT_TRUE(TGlobalStyleInfo::Contains(QStringLiteral("plain")));
    EXPECT_TRUE(TGlobalStyleInfo::Changed());
    TGlobalStyleInfo::Reset();
}

TEST_F(StyledList, DestroyingTheListFreesEveryControl)
{
    leaves(20);
    fx.settle();
    const quint32 before = TControl::LiveCount();
    const int made = fx.list->ItemControlsMade();
    ASSERT_GT(made, 0);
    delete fx.list;
    fx.list = nullptr;
    // Each control with its style objects is gone.
    EXPECT_LE(TControl::LiveCount() + quint32(made), before);
}

struct TPointerCase
{
    const char* name;
    TKVguiVarDragMode mode;
    float move;
    bool dragStarts;
};

class StyledListPointer : public StyledList, public ::testing::WithParamInterface<TPointerCase>
{
};

TEST_P(StyledListPointer, AMoveOfTenStartsADragInEveryModeButOff)
{
    const TPointerCase c = GetParam();
    fx.list->SetVarDragMode(c.mode);
    leaves(3);
    fx.settle();
    auto e = std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(fx.list->RootFolder()->GetItem(0));
    ASSERT_TRUE(e->Ctrl());
    const TPointF p = e->Ctrl()->LocalToAbsolute(TPointF(50, 50));
    fx.form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    fx.form.MouseMove(TShiftState(TShiftFlag::Left), float(p.x() + c.move), float(p.y()));
    EXPECT_EQ(fx.form.IsDragging(), c.dragStarts) << c.name;
    if (fx.form.IsDragging()) {
        EXPECT_EQ(fx.form.DragObject().Source, e->Ctrl()) << c.name;
    }
    fx.form.MouseUp(TMouseButton::Left, {}, float(p.x() + c.move), float(p.y()));
}

INSTANTIATE_TEST_SUITE_P(Modes, StyledListPointer,
                         ::testing::Values(TPointerCase{"off", vdm_dragOff, 20, false},
                                           TPointerCase{"on, 9 px", vdm_dragOn, 9, false},
                                           TPointerCase{"on, 10 px", vdm_dragOn, 10, true},
                                           TPointerCase{"vertical only", vdm_dragOnVertOnly, 12, true},
                                           TPointerCase{"long click", vdm_dragOnLongClick, 10, true}));

TEST_F(StyledList, APressAfterWhichTheContentMovedGivesNoClick)
{
    leaves(30);
    fx.settle();
    auto e = std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(fx.list->RootFolder()->GetItem(0));
    ASSERT_TRUE(e->Ctrl());
    const TPointF p = e->Ctrl()->LocalToAbsolute(TPointF(50, 50));
    fx.form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    fx.list->SetPosition(TPointF(0, -5)); // the content scrolled under the finger
    fx.form.MouseUp(TMouseButton::Left, {}, float(p.x()), float(p.y() - 5));
    EXPECT_FALSE(e->Current());

    fx.list->SetPosition(TPointF(0, 0));
    const TPointF q = e->Ctrl()->LocalToAbsolute(TPointF(50, 50));
    fx.form.MouseDown(TMouseButton::Left, {}, float(q.x()), float(q.y()));
    fx.form.MouseUp(TMouseButton::Left, {}, float(q.x()), float(q.y()));
    EXPECT_TRUE(e->Current());
}

} // namespace
