/*
 * Shows message boxes one at a time on a panel of the window without blocking. Boxes wait in a
 * deque whose front is the one on screen; answering it removes it, shows the next and only then
 * runs the chosen procedure.
 */
#include "shell/main/main_msg_box.h"

#include "foundation/texts/exceptions.h"
#include "platform/gui/form.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"

namespace {

template <class T>
T* part(TForm& form, const char* name)
{
    // A component of another type counts as missing too, because the cast gives null for both.
    auto* found = dynamic_cast<T*>(form.FindComponent(QLatin1String(name)));
    if (!found)
        throw Exception(QStringLiteral("TMainMsgBox: the window has no %1").arg(QLatin1String(name)));
    return found;
}

} // namespace

TMainMsgBox::TMainMsgBox(TForm& form)
    : fPanel(part<TControl>(form, "PanelPopUpMsgBox")),
      fTitle(part<TText>(form, "TextMsgBoxTitle")),
      fText(part<TText>(form, "TextMsgBoxText")),
      fYes(part<TButton>(form, "ButtonMsgBoxYes")),
      fNo(part<TButton>(form, "ButtonMsgBoxNo"))
{
    fYes->OnClick = [this](TComponent*) { Answer(true); };
    fNo->OnClick = [this](TComponent*) { Answer(false); };
}

void TMainMsgBox::Show(TBox box)
{
    fBoxes.push_back(std::move(box));
    if (!fOpen)
        showFront();
}

const QString& TMainMsgBox::Title() const
{
    return fTitle->Text();
}

const QString& TMainMsgBox::Text() const
{
    return fText->Text();
}

void TMainMsgBox::showFront()
{
    const TBox& box = fBoxes.front();
    fTitle->SetText(box.title);
    fText->SetText(box.text);
    fYes->SetText(box.yesText);
    fNo->SetText(box.noText);
    fNo->SetVisible(!box.noText.isEmpty());
    fPanel->SetVisible(true);
    fPanel->BringToFront();
    fOpen = true;
}

void TMainMsgBox::Answer(bool yes)
{
    if (!fOpen)
        return;
    // Moved out before the pop, because the procedure run below must outlive the deque's entry. A
    // procedure that calls Show may change the deque without touching this local box.
    TBox box = std::move(fBoxes.front());
    fBoxes.pop_front();
    fOpen = false;
    fPanel->SetVisible(false);
    if (!fBoxes.empty())
        showFront();
    // The next box is up before the answer runs, which may ask again.
    const TProc& proc = yes ? box.yesProc : box.noProc;
    if (proc)
        proc();
}
