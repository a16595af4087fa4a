/*
 * Acts as the popup's notifier in tests. The font, colour and alignment handlers share one path:
 * record the call, check that the sender and the frame's text block can be used, apply the edit
 * inside changed(), then refresh the frame and the canvas. A successful edit therefore leaves two
 * entries in the log, the operation and then "frameSelectedRefresh", while an edit that could not
 * be applied leaves just the first. The frame, canvas and main window are plain pointers set from
 * outside and not deleted here.
 */
#pragma once

// The text popup's owner as the design steps will be, until they exist: it
// applies each change to the selected frame's text block the way they do
// and records what it was asked (operation and sender).

#include "design/canvas/customized_page_canvas.h"
#include "design/textedit/ctrl_popup_edit_text.h"
#include "listviews/controls/color_palette.h"
#include "listviews/controls/floating_button.h"
#include "order/pages/frame_border.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/list_box.h"

#include <QString>
#include <utility>
#include <vector>

class TFakeEditTextOwner : public ICtrlPopupEditTextNotif
{
public:
    IMainFrame* getMain() override { return main; }
    TCustomizedFrame* frameSelected() override { return frame; }
    TKZTguiCustomizedPage* pageControlSelected() override { return canvas; }
    void frameSelectedRefresh() override
    {
        // Logged before the null checks, so a refresh asked with neither frame nor canvas still
        // counts.
        calls.emplace_back(QStringLiteral("frameSelectedRefresh"), nullptr);
        if (frame)
            frame->CacheInvalidate(nullptr);
        if (canvas)
            canvas->contentAndOrderChanged();
    }
    void fontFamilyChange(TComponent* sender) override
    {
        asked(sender, "fontFamilyChange");
        // The call is already recorded here. A sender of another type, a frame without text or a
        // list with nothing selected then leaves the text block as it was.
        if (auto* box = dynamic_cast<TComboBox*>(sender); box && text() && box->Selected())
            changed([&] { text()->SetFontFamily(box->Selected()->Text()); });
    }
    void fontSizeChange(TComponent* sender) override
    {
        asked(sender, "fontSizeChange");
        if (auto* box = dynamic_cast<TSpinBox*>(sender); box && text())
            changed([&] { text()->SetFontSize(box->Value()); });
    }
    void fontColorChange(TComponent* sender) override
    {
        asked(sender, "fontColorChange");
        if (auto* p = dynamic_cast<TColorPalette*>(sender); p && text())
            changed([&] { text()->SetFontAlphaColor(p->Color()); });
    }
    void backColorChange(TComponent* sender) override
    {
        asked(sender, "backColorChange");
        if (auto* p = dynamic_cast<TColorPalette*>(sender); p && text())
            changed([&] { text()->SetBackAlphaColor(p->Color()); });
    }
    void fontBoldClick(TComponent* sender) override { styleToggle(sender, "fontBoldClick", TFontStyle::Bold); }
    void fontItalicClick(TComponent* sender) override { styleToggle(sender, "fontItalicClick", TFontStyle::Italic); }
    void fontUnderlineClick(TComponent* sender) override
    {
        styleToggle(sender, "fontUnderlineClick", TFontStyle::Underline);
    }
    void fontPositionLeftClick(TComponent* sender) override
    {
        // Left ignores the current alignment, because Leading is also what the other two buttons
        // fall back to. Pressing it twice keeps Leading.
        align(sender, "fontPositionLeftClick", [](TTextAlign) { return TTextAlign::Leading; });
    }
    void fontPositionCenterClick(TComponent* sender) override
    {
        // A second press undoes the first: Leading or Trailing becomes Center, and Center becomes
        // Leading.
        align(sender, "fontPositionCenterClick",
              [](TTextAlign a) { return a == TTextAlign::Center ? TTextAlign::Leading : TTextAlign::Center; });
    }
    void fontPositionRightClick(TComponent* sender) override
    {
        align(sender, "fontPositionRightClick",
              [](TTextAlign a) { return a == TTextAlign::Trailing ? TTextAlign::Leading : TTextAlign::Trailing; });
    }
    // Removes nothing itself: the canvas is asked to confirm and remove. The log entry has a null
    // sender, and the asking popup is kept in removeAskedBy instead.
    void removeTextClick(TCtrlPopupEditText* sender) override
    {
        calls.emplace_back(QStringLiteral("removeTextClick"), nullptr);
        removeAskedBy = sender;
        if (canvas)
            canvas->removeFrameSelectedConfirm(sender);
    }
    // Shows the state through the style name alone and is not logged, so the popup's repeated
    // refreshes do not fill the calls.
    void buttonSelectedSet(bool selected, TFloatingButtonImage* button) override
    {
        if (button)
            button->SetStyleLookup(selected ? QStringLiteral("btnfloatingblackimage")
                                            : QStringLiteral("btnfloatinglowimage"));
    }

    IMainFrame* main = nullptr;
    TCustomizedFrame* frame = nullptr;
    TKZTguiCustomizedPage* canvas = nullptr;
    std::vector<std::pair<QString, TComponent*>> calls;
    TCtrlPopupEditText* removeAskedBy = nullptr;

private:
    // Looked up again at each use, so a test may change the selected frame between two calls. Null
    // means no frame, or a frame without a text block.
    TTextBloc* text() const { return frame ? frame->TextBloc() : nullptr; }
    void asked(TComponent* sender, const char* name) { calls.emplace_back(QLatin1String(name), sender); }
    // The edit comes before the refresh, so that the canvas is told once the new value is in
    // place.
    template <class F>
    void changed(F&& apply)
    {
        apply();
        frameSelectedRefresh();
    }
    void styleToggle(TComponent* sender, const char* name, TFontStyle s)
    {
        asked(sender, name);
        if (text())
            changed([&] {
                // Flips one flag in a copy of the whole set, so the other styles survive: Bold
                // with Italic, toggled on Bold, leaves Italic.
                TFontStyles st = text()->FontStyle();
                st.setFlag(s, !st.testFlag(s));
                text()->SetFontStyle(st);
            });
    }
    template <class F>
    void align(TComponent* sender, const char* name, F&& next)
    {
        asked(sender, name);
        if (text())
            changed([&] { text()->SetFontHorzPosition(next(text()->FontHorzPosition())); });
    }
};
