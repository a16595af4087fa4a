/*
 * Builds the small control tree a web popup works on, under a form the caller supplies, and keeps
 * a pointer to each part for the tests. The constructor passes each new control through named(),
 * from the outer panel inwards, so that a parent exists before its children. The struct deletes
 * nothing itself.
 */
#pragma once

#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"

// The window's web-browser popup panel, its parts named as the window's
// form names them, for the web popups' tests.
struct TWebPopupPanel
{
    TPanel* panel = nullptr;
    TGroupBox* box = nullptr;
    TLabel* status = nullptr;
    TLayout* buttons = nullptr;
    TButton* cancel = nullptr;
    TButton* accept = nullptr;
    TLayout* content = nullptr;

    explicit TWebPopupPanel(TForm& form) : fForm(form)
    {
        panel = named(new TPanel(&form), "PanelPopUpWebBrowser", nullptr);
        panel->SetAlign(TAlignLayout::Client);
        // Starts hidden, like the accept button below.
        panel->SetVisible(false);
        box = named(new TGroupBox(&form), "gbPopUpWebBrowser", panel);
        box->SetAlign(TAlignLayout::Center);
        box->SetStyleLookup(QStringLiteral("GroupBoxPanelSimpleStyle"));
        buttons = named(new TLayout(&form), "layPopUpWebBrowserBtn", box);
        buttons->SetAlign(TAlignLayout::Bottom);
        // The base test divides by this 57 in its expected scales, such as 45/57 for a window 450
        // high.
        buttons->SetHeight(57);
        cancel = named(new TButton(&form), "btnPopUpWebBrowserCancel", buttons);
        cancel->SetBounds(0, 0, 140, 50);
        accept = named(new TButton(&form), "btnPopUpWebBrowserAccept", buttons);
        // 150 is the cancel button's width of 140 plus a gap of 10.
        accept->SetBounds(150, 0, 140, 50);
        accept->SetVisible(false);
        status = named(new TLabel(&form), "lblPopUpWebBrowserStatus", box);
        status->SetAlign(TAlignLayout::Bottom);
        content = named(new TLayout(&form), "layPopUpWebBrowserContent", box);
        content->SetAlign(TAlignLayout::Client);
    }

    // Sets the name before the control joins its parent; a null parent means the form itself.
    template <class T>
    T* named(T* c, const char* name, TControl* parent)
    {
        c->SetName(QLatin1String(name));
        if (parent)
            parent->AddObject(c);
        else
            fForm.AddObject(c);
        return c;
    }

private:
    TForm& fForm;
};
