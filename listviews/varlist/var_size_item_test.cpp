/*
 * Checks the element tree behind a list: path lookup and creation, id order, set-up and size
 * marks, opening of folders, search by data, and what elements do once their tree or list is gone.
 * Tests reach elements through the root, which the helpers ask anew from the fixture's list on
 * each call. A helper creates what its path lacks, so the same call both builds a tree and finds
 * it again.
 */
#include "listviews/testsupport/list_fixture.h"
#include "foundation/texts/exceptions.h"

#include <gtest/gtest.h>

namespace {

class VarTree : public ::testing::Test
{
protected:
    std::shared_ptr<TKVguiVarSizeRoot> root() { return f.list->RootFolder(); }
    // A folder created here is still in set-up, unlike the result of leaf().
    TVarFolderRef folder(const QString& path) { return root()->folderByPath(path, vf_createIfNot); }
    std::shared_ptr<TKVguiVarSizeItem> leaf(const QString& path)
    {
        auto item = root()->itemByPath(path, vf_createIfNot);
        // The path may name an item that already exists, and ending its set-up twice throws.
        if (!item->IsInitialized())
            item->InitializationEnd();
        return item;
    }
    static QString sep() { return QString(QDir::separator()); }

    TVarListFixture f;
};

TEST_F(VarTree, TitleFallsBackToTheIdAndQtyStartsEmpty)
{
    auto item = leaf(QStringLiteral("img1"));
    EXPECT_EQ(item->GetTitle(), QStringLiteral("img1"));
    EXPECT_EQ(item->Qty(), QString());
    item->SetTitle(QStringLiteral("Holidays"));
    EXPECT_EQ(item->GetTitle(), QStringLiteral("Holidays"));
}

TEST_F(VarTree, PathsResolveTrimmedAndWithSeparatorsAroundThem)
{
    auto item = leaf(TVarListFixture::path({QStringLiteral("day"), QStringLiteral("img1")}));
    // The root's own path is empty, so the path of every element below it opens with a separator.
    EXPECT_EQ(item->Path(), sep() + QStringLiteral("day") + sep() + QStringLiteral("img1"));
    EXPECT_EQ(item->Parent()->Path(), sep() + QStringLiteral("day"));
    const QString messy = QStringLiteral(" \t") + sep() + QStringLiteral("day") + sep() + QStringLiteral("img1") + sep()
                          + QStringLiteral("\n ");
    EXPECT_EQ(root()->itemByPath(messy, vf_optional), item);
    EXPECT_EQ(root()->elementByPath(messy, vf_optional), item);
    // The root holds just "day"; img1 is counted in that folder, and the optional lookups added
    // nothing.
    EXPECT_EQ(root()->Count(), 1);
}

TEST_F(VarTree, IdsSortNaturallyAndAMissingIdGivesItsInsertionIndex)
{
    // Added in falling order, so the order read back can't come from insertion. Plain text order
    // would put img10 before img2.
    for (const char* id : {"img10", "img2", "img1"})
        leaf(QLatin1String(id));
    ASSERT_EQ(root()->Count(), 3);
    EXPECT_EQ(root()->GetItem(0)->ID(), QStringLiteral("img1"));
    EXPECT_EQ(root()->GetItem(1)->ID(), QStringLiteral("img2"));
    EXPECT_EQ(root()->GetItem(2)->ID(), QStringLiteral("img10"));
    int index = -1;
    EXPECT_EQ(root()->elementByID(QStringLiteral("img3"), index, vf_optional), nullptr);
    // A miss still sets the index: img1 is at 0 and img2 at 1, so img3 belongs at 2, before img10.
    EXPECT_EQ(index, 2);
    EXPECT_THROW(root()->elementByID(QStringLiteral("img3"), index, vf_required), Exception);

    auto desc = folder(QStringLiteral("desc"));
    // Has to come before the first child, as a folder with children refuses a new mode.
    desc->SetSortMode(vdm_sortDesc);
    for (const char* id : {"img2", "img10", "img1"})
        leaf(TVarListFixture::path({QStringLiteral("desc"), QLatin1String(id)}));
    EXPECT_EQ(desc->GetItem(0)->ID(), QStringLiteral("img10"));
    EXPECT_EQ(desc->GetItem(2)->ID(), QStringLiteral("img1"));
}

TEST_F(VarTree, FolderByPathCreatesOnceAndLeavesTheLastUninitialised)
{
    const QString p = TVarListFixture::path({QStringLiteral("2026"), QStringLiteral("0612")});
    auto second = root()->folderByPath(p, vf_createIfNot);
    ASSERT_NE(second, nullptr);
    auto first = root()->folderByPath(QStringLiteral("2026"), vf_required);
    // A folder passed on the way to the last name has its set-up ended, while the last one is left
    // for the caller to finish.
    EXPECT_TRUE(first->IsInitialized());
    EXPECT_FALSE(second->IsInitialized());
    EXPECT_EQ(root()->folderByPath(p, vf_createIfNot), second);
    EXPECT_EQ(root()->Count(), 1);
    EXPECT_EQ(first->Count(), 1);
}

TEST_F(VarTree, LookupsRefuseTheWrongKindOnlyWhenAResultIsRequired)
{
    leaf(QStringLiteral("pic"));
    folder(QStringLiteral("dir"));
    EXPECT_EQ(root()->folderByPath(QStringLiteral("pic"), vf_optional), nullptr);
    // Asking for creation counts as requiring a result: a leaf already holds the id, so no folder
    // can be made under it.
    EXPECT_THROW(root()->folderByPath(QStringLiteral("pic"), vf_createIfNot), Exception);
    EXPECT_EQ(root()->itemByPath(QStringLiteral("dir"), vf_optional), nullptr);
    EXPECT_THROW(root()->itemByPath(QStringLiteral("dir"), vf_required), Exception);
    EXPECT_THROW(root()->folderByPath(QStringLiteral("none"), vf_required), Exception);
    EXPECT_EQ(root()->itemByPath(TVarListFixture::path({QStringLiteral("none"), QStringLiteral("x")}), vf_optional),
              nullptr);
    // Just "pic" and "dir": the failed lookups of "none" left no folder behind.
    EXPECT_EQ(root()->Count(), 2);
}

TEST_F(VarTree, SortModeChangesOnlyWhileEmpty)
{
    auto dir = folder(QStringLiteral("dir"));
    dir->SetSortMode(vdm_sortDesc);
    EXPECT_EQ(dir->ItemsSortMode(), vdm_sortDesc);
    leaf(TVarListFixture::path({QStringLiteral("dir"), QStringLiteral("a")}));
    // Children are found by a lower bound on their id, which works only while they stay in the
    // order they were placed in.
    EXPECT_THROW(dir->SetSortMode(vdm_sortAsc), Exception);
}

TEST_F(VarTree, InitialisationEndsOnceAndMarksWaitForIt)
{
    // The root must start with no size mark, or the later check that it stays unmarked would prove
    // nothing.
    f.settle();
    auto item = root()->itemByPath(QStringLiteral("new"), vf_createIfNot);
    item->RecalcSize();
    item->ContentUpdate(false);
    EXPECT_FALSE(root()->SizeToCalc());
    EXPECT_FALSE(item->SizeToCalc());
    item->InitializationEnd();
    // The request made during set-up was held back, not lost: ending the set-up shows it on the
    // item and passes it up to the root.
    EXPECT_TRUE(item->SizeToCalc());
    EXPECT_TRUE(root()->SizeToCalc());
    EXPECT_THROW(item->InitializationEnd(), Exception);
}

TEST_F(VarTree, OpeningADeepFolderOpensItsAncestors)
{
    auto deep = root()->folderByPath(TVarListFixture::path({QStringLiteral("a"), QStringLiteral("b"),
                                                            QStringLiteral("c")}),
                                     vf_createIfNot);
    deep->InitializationEnd();
    deep->SetExpanded(true);
    EXPECT_TRUE(root()->folderByPath(QStringLiteral("a"), vf_required)->Expanded());
    EXPECT_TRUE(deep->Parent()->Expanded());
    EXPECT_TRUE(deep->AllSizeToCalc());
}

TEST_F(VarTree, ElementByDataSearchesFoldersBeforeLaterSiblings)
{
    // Only the addresses matter: they serve as two distinct keys.
    int a = 0;
    int b = 0;
    auto inner = leaf(TVarListFixture::path({QStringLiteral("a"), QStringLiteral("x")}));
    inner->SetData(&a);
    auto later = leaf(QStringLiteral("b"));
    later->SetData(&b);
    EXPECT_EQ(root()->elementByData(&a), inner);
    EXPECT_EQ(f.list->elementByData(&b), later);
}

TEST_F(VarTree, AnElementOutlivingItsTreeFindsNoParent)
{
    auto item = leaf(TVarListFixture::path({QStringLiteral("a"), QStringLiteral("x")}));
    auto old = f.list->RootDetach();
    // The item holds its parent weakly, so keeping it does not keep folder "a".
    old.reset();
    // Nothing held the folder but the freed root: the child finds no parent.
    EXPECT_EQ(item->Parent(), nullptr);
    EXPECT_THROW(item->ListView(), ECancel);
    // With no parent to tell, this must return quietly, where ListView throws.
    item->RecalcSize();
}

TEST_F(VarTree, ARootDetachedFromItsListRefusesListViewAndDropsTheRest)
{
    auto item = leaf(QStringLiteral("x"));
    auto old = f.list->RootDetach();
    // The root is still held by old, so the item can reach it; it is the root that now refuses.
    old->ListViewDetach();
    EXPECT_THROW(old->ListView(), ECancel);
    EXPECT_THROW(item->Focus(), ECancel);
    // Selecting and repainting are dropped without an exception, unlike Focus, which needs the
    // list itself.
    item->SetSelected(true);
    item->Invalidate();
    EXPECT_TRUE(f.list->selectedList().empty());
}

}
