/*
 * Checks an options button and its drop-down by sending mouse presses through a form and reading
 * the entries back. A fake screen object holds the state the entries depend on and counts the
 * calls they make. The tests change that state, open the drop-down by tap or by call, then compare
 * texts, positions and counts, so the order of change and opening matters.
 */
#include "listviews/controls/view_options.h"

#include "platform/gui/form.h"
#include "platform/gui/styled/list_box.h"

#include <gtest/gtest.h>

namespace {

class TViewNotif : public IViewOptionsNotif
{
public:
    bool canGotoDate() override { return dateGrouped; }
    bool getShowFileNames() override { return showNames; }
    void setShowFileNames(bool v) override { showNames = v; }
    void changeView(TComponent*) override { ++views; }
    void gotoDate(TComponent*) override { ++dates; }

    bool dateGrouped = true;
    bool showNames = false;
    int views = 0;
    int dates = 0;
};

class ViewOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.SetClientSize(600, 700);
        notif = std::make_shared<TViewNotif>();
        button = new TViewOptionsButton(notif, nullptr, QStringLiteral("btnfloatingbigbottombarimagelow"));
        button->SetBounds(40, 560, 240, 64);
        button->SetParent(&form);
        button->ApplyStyleLookup();
    }
    void tap(TControl* c)
    {
        // The form takes the point in its own coordinates and passes the press on, so the
        // control's centre is converted first.
        const TPointF p = c->LocalToAbsolute(TPointF(c->Width() / 2, c->Height() / 2));
        form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
        form.MouseUp(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    }
    std::vector<TViewOptionsItemButton*> shown() const
    {
        std::vector<TViewOptionsItemButton*> out;
        for (auto* e : button->Entries())
            if (e->Visible())
                out.push_back(e);
        return out;
    }

    TForm form;
    std::shared_ptr<TViewNotif> notif;
    TViewOptionsButton* button = nullptr;
};

TEST_F(ViewOptionsTest, TheDropDownHoldsTheEntriesThatApplyAndIsAsHighAsThey)
{
    EXPECT_EQ(button->Text(), QStringLiteral("Options"));
    struct TCase
    {
        bool dateGrouped;
        size_t entries;
        float height;
    };
    const TCase cases[] = {
        {true, 3, 224},  // 5 + 70 + 2 + 70 + 2 + 70 + 5
        {false, 2, 152}, // no go-to-date
    };
    for (const TCase& c : cases) {
        // Set while the drop-down is closed, because the entries are brought up to date when it
        // opens.
        notif->dateGrouped = c.dateGrouped;
        tap(button);
        ASSERT_TRUE(button->IsDroppedDown());
        const auto entries = shown();
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_FLOAT_EQ(button->Popup()->Height(), c.height);
        float top = 5;
        for (auto* e : entries) {
            EXPECT_FLOAT_EQ(e->Position().y(), top);
            EXPECT_FLOAT_EQ(e->Width(), 190);
            // A step is 70 of entry plus a gap of 2, so the tops are 5, 77 and 149. Without
            // go-to-date the height is 5 + 70 + 2 + 70 + 5 = 152.
            top += 72;
        }
        // It opens above the button.
        EXPECT_LE(button->Popup()->Position().y() + button->Popup()->Height(), button->Position().y() + 0.5);
        // Left open, the tap of the next case would close it instead of opening it.
        button->ClosePopup();
    }
}

TEST_F(ViewOptionsTest, TheFileNameEntryReadsTheOppositeOfTheCurrentStateEachTime)
{
    auto* names = button->Entries()[1];
    ASSERT_EQ(names->Option(), TViewOptionsItem::voi_showFileNames);
    // The flag goes from false to true, false and true, so both texts are seen and one kept from
    // an earlier opening would fail.
    for (int round = 0; round < 3; ++round) {
        button->DropDown();
        EXPECT_EQ(names->Text(), notif->showNames ? QStringLiteral("Hide Filenames") : QStringLiteral("Show Filenames"));
        const bool before = notif->showNames;
        tap(names);
        EXPECT_EQ(notif->showNames, !before);
        EXPECT_FALSE(button->IsDroppedDown());
    }
}

TEST_F(ViewOptionsTest, EntriesCallTheScreenAndCloseTheDropDown)
{
    button->DropDown();
    tap(button->Entries()[0]);
    EXPECT_EQ(notif->views, 1);
    EXPECT_FALSE(button->IsDroppedDown());
    button->DropDown();
    tap(button->Entries()[2]);
    EXPECT_EQ(notif->dates, 1);
    EXPECT_FALSE(button->IsDroppedDown());
}

TEST_F(ViewOptionsTest, PressingTheButtonWhileOpenClosesWithoutUpdatingTheEntries)
{
    button->DropDown();
    auto* names = button->Entries()[1];
    EXPECT_EQ(names->Text(), QStringLiteral("Show Filenames"));
    // The change comes while the entries are showing. The closing press must leave the old text,
    // and the opening further down picks the change up.
    notif->showNames = true;
    tap(button);
    EXPECT_FALSE(button->IsDroppedDown());
    EXPECT_EQ(names->Text(), QStringLiteral("Show Filenames"));
    // The button drops down even when it moved, unlike its click event.
    int clicks = 0;
    button->OnClick = [&](TComponent*) { ++clicks; };
    const TPointF p = button->LocalToAbsolute(TPointF(20, 20));
    form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    // The button moves up by 60 during the press and the release follows it, from (60, 580) to
    // (60, 520), so the pointer stays at (20, 20) inside the button.
    button->SetPosition(TPointF(40, 500));
    form.MouseUp(TMouseButton::Left, {}, float(p.x()), float(p.y() - 60));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->IsDroppedDown());
    EXPECT_EQ(names->Text(), QStringLiteral("Hide Filenames"));
}

} // namespace
