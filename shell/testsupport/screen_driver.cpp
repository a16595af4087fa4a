/*
 * Turns a control's name into pointer and key events sent through the form, as a user's input
 * would come. Each gesture first finds the control, checks that it and its parents are visible,
 * and checks that the pointer would reach it at its centre. Only then are the events sent,
 * followed by a run of the Qt event loop, so that work they queued is handled before the call
 * returns.
 */
#include "shell/testsupport/screen_driver.h"

#include "platform/gui/control.h"
#include "platform/gui/form.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {

std::runtime_error driverError(const QString& name, const QString& why)
{
    return std::runtime_error(QStringLiteral("screen driver: %1 %2").arg(name, why).toStdString());
}

// Walks up from what was hit, so a part of the target counts as the target. A null hit gives
// false.
bool isWithin(TControl* hit, TControl* target)
{
    for (TControl* c = hit; c; c = c->ParentControl())
        if (c == target)
            return true;
    return false;
}

// A control made at run time (a step's tiles) has a parent but no owner:
// found by its name among the form's children.
TControl* childNamed(TComponent* root, const QString& name)
{
    for (TComponent* child : root->Children()) {
        if (auto* c = dynamic_cast<TControl*>(child); c && c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
        // Goes down through children that are not controls too, since a control may lie below
        // them.
        if (TControl* found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

TControl& TScreenDriver::Control(const QString& name) const
{
    auto* control = dynamic_cast<TControl*>(fForm.FindComponent(name));
    // Tried second: the form's own lookup misses controls that have no owner.
    if (!control)
        control = childNamed(&fForm, name);
    if (!control)
        throw driverError(name, QStringLiteral("is not in the window"));
    // A visible control in a hidden parent cannot be seen either, so the whole chain is checked.
    for (TControl* c = control; c; c = c->ParentControl())
        if (!c->Visible())
            throw driverError(name, QStringLiteral("is hidden"));
    return *control;
}

TPointF TScreenDriver::centreOf(TControl& control) const
{
    const TPointF centre = control.LocalToAbsolute(TPointF(control.Width() / 2, control.Height() / 2));
    // The window routes the pointer to what lies on top there: the press
    // must reach the named control or one of its parts.
    // A control that lets the pointer through (a handle painted over a
    // picture) is reached when the pointer lands on what takes it beneath.
    TControl* taker = &control;
    // The nearest control, from this one upwards, that takes the pointer; null when none does.
    while (taker && !taker->HitTest())
        taker = taker->ParentControl();
    TControl* const at = fForm.ObjectAtPoint(centre);
    if (!isWithin(at, &control) && !(taker && taker != &control && at == taker)) {
        TControl* hit = fForm.ObjectAtPoint(centre);
        throw driverError(control.Name(), QStringLiteral("is covered by %1 at its centre")
                                              .arg(hit ? (hit->Name().isEmpty() ? hit->ClassName() : hit->Name())
                                                       : QStringLiteral("nothing (outside the window)")));
    }
    return centre;
}

void TScreenDriver::Press(const QString& name)
{
    Press(Control(name));
}

void TScreenDriver::Press(TControl& control)
{
    const TPointF at = centreOf(control);
    fForm.MouseMove({}, float(at.x()), float(at.y()));
    fForm.MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    fForm.MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    QCoreApplication::processEvents();
}

void TScreenDriver::Drag(const QString& name, float dx, float dy, int steps)
{
    Drag(Control(name), dx, dy, steps);
}

void TScreenDriver::Drag(TControl& control, float dx, float dy, int steps)
{
    const TPointF from = centreOf(control);
    // With no steps the loop below would not run, and the button would go up without any move.
    if (steps < 1)
        steps = 1;
    fForm.MouseMove({}, float(from.x()), float(from.y()));
    fForm.MouseDown(TMouseButton::Left, {}, float(from.x()), float(from.y()));
    // Positions are worked out from the start, not added up, so rounding does not build up. With
    // dx 80 and 8 steps, the moves are at 10, 20 and so on to 80, where the button goes up.
    for (int i = 1; i <= steps; ++i) {
        fForm.MouseMove(TShiftFlag::Left, float(from.x()) + dx * float(i) / float(steps),
                        float(from.y()) + dy * float(i) / float(steps));
        QCoreApplication::processEvents();
    }
    fForm.MouseUp(TMouseButton::Left, {}, float(from.x()) + dx, float(from.y()) + dy);
    QCoreApplication::processEvents();
}

void TScreenDriver::Type(const QString& name, const QString& text)
{
    Press(name);
    for (QChar ch : text) {
        quint16 key = 0;
        QChar keyChar = ch;
        fForm.KeyDown(key, keyChar, {});
        // Both are set again, so that the key-up gets the same values as the key-down, whatever
        // that did to its arguments.
        key = 0;
        keyChar = ch;
        fForm.KeyUp(key, keyChar, {});
    }
    QCoreApplication::processEvents();
}
