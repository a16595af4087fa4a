// The form's drag and drop: the internal drag with its picture and the
// macro player's answers, and files dragged in from the desktop.
#include "platform/gui/form.h"

#include "platform/gui/application.h"
#include "platform/gui/control.h"
#include "platform/gui/control_watch.h"
#include "platform/gui/form_view.h"
#include "platform/gui/gui_hooks.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QTimer>

// --- drag and drop

void TForm::BeginInternalDrag(TComponent* source, const TBitmap& picture, std::any data)
{
    if (fDragging)
        finishDrag(false);
    fDrag = TDragObject{source, std::move(data), {}};
    fDragging = true;
    fDragTarget = nullptr;
    fDragOperation = TDragOperation::None;
    // The drag takes the mouse: the pressed control gets neither release nor click.
    if (fMouseDownControl && fMouseDownControl->fPressed) {
        fMouseDownControl->fPressed = false;
        fMouseDownControl->StartTriggerAnimation(QStringLiteral("IsPressed"));
    }
    fMouseDownControl = nullptr;
    fCaptured = nullptr;
    if (!picture.IsEmpty()) {
        fDragPicture = new QGraphicsPixmapItem(QPixmap::fromImage(picture.Image()));
        fDragPicture->setOpacity(0.7);
        fDragPicture->setZValue(1e9);
        fDragPicture->setOffset(-picture.Width() / 2.0, -picture.Height() / 2.0);
        fScene->addItem(fDragPicture);
    }
    if (const auto player = GetMacroPlay()) {
        player->playDragStart(this);
        // The player answers the drag's questions; ask on a short tick so that a
        // replayed drop happens without real input.
        fDragPlayerTimer = new QTimer(fView);
        QObject::connect(fDragPlayerTimer, &QTimer::timeout, fView, [this] {
            try {
                DragQueryContinue(false, fMouseButtonDown);
            } catch (...) {
                Application().HandleException(this, std::current_exception());
            }
        });
        fDragPlayerTimer->start(50);
    }
    if (const auto rec = GetMacroRecord())
        rec->recordDragQueryContinue(this, dragresult::Continue);
    dragMoveTo(fMousePos);
}

void TForm::dragMoveTo(const TPointF& p)
{
    if (fDragPicture)
        fDragPicture->setPos(p);
    fDragOperation = dragOverAt(fDrag, p);
}

TDragOperation TForm::dragOverAt(const TDragObject& data, const TPointF& p)
{
    TControl* target = ObjectAtPoint(p);
    if (target && !target->AbsoluteEnabled())
        target = nullptr;
    if (target != fDragTarget) {
        TControl* old = fDragTarget;
        fDragTarget = target;
        if (old)
            old->dispatchDragLeave();
        if (target && fDragTarget == target)
            target->dispatchDragEnter(data, target->AbsoluteToLocal(p));
    }
    TDragOperation op = TDragOperation::None;
    if (fDragTarget)
        fDragTarget->dispatchDragOver(data, fDragTarget->AbsoluteToLocal(p), op);
    return op;
}

void TForm::DragQueryContinue(bool escapePressed, bool buttonDown)
{
    if (!fDragging)
        return;
    qint32 answer = dragresult::Continue;
    if (const auto player = GetMacroPlay())
        answer = player->playDragQueryContinue(this);
    else if (escapePressed)
        answer = dragresult::Cancel;
    else if (!buttonDown)
        answer = dragresult::Drop;
    if (const auto rec = GetMacroRecord())
        rec->recordDragQueryContinue(this, answer);
    if (answer == dragresult::Drop)
        finishDrag(true);
    else if (answer == dragresult::Cancel)
        finishDrag(false);
}

void TForm::finishDrag(bool drop)
{
    TControl* target = fDragTarget;
    const TDragObject data = fDrag;
    const TDragOperation op = fDragOperation;
    fDragging = false;
    fDragTarget = nullptr;
    if (fDragPlayerTimer) {
        fDragPlayerTimer->stop();
        fDragPlayerTimer->deleteLater();
        fDragPlayerTimer = nullptr;
    }
    if (fDragPicture) {
        fScene->removeItem(fDragPicture);
        delete fDragPicture;
        fDragPicture = nullptr;
    }
    TControlWatch source(*this, dynamic_cast<TControl*>(data.Source));
    if (target) {
        if (drop && op != TDragOperation::None)
            target->dispatchDragDrop(data, target->AbsoluteToLocal(fMousePos));
        else
            target->dispatchDragLeave();
    }
    if (source.get() && FormOf(source.get()) == this)
        source.get()->dispatchDragEnd();
    fDrag = TDragObject();
    if (const auto rec = GetMacroRecord())
        rec->recordDragQueryContinue(this, dragresult::Ended);
    if (const auto player = GetMacroPlay())
        player->playDragStop(this);
    updateHover(fMousePos);
}

TDragOperation TForm::ExternalDragMove(const QStringList& files, const TPointF& p)
{
    if (!fExternalDrag) {
        fExternalDrag = true;
        fDragTarget = nullptr;
    }
    TDragObject data;
    data.Files = files;
    return dragOverAt(data, p);
}

bool TForm::ExternalDrop(const QStringList& files, const TPointF& p)
{
    TDragObject data;
    data.Files = files;
    const TDragOperation op = dragOverAt(data, p);
    TControl* target = fDragTarget;
    fDragTarget = nullptr;
    fExternalDrag = false;
    if (!target)
        return false;
    if (op == TDragOperation::None) {
        target->dispatchDragLeave();
        return false;
    }
    target->dispatchDragDrop(data, target->AbsoluteToLocal(p));
    return true;
}

void TForm::ExternalDragLeave()
{
    fExternalDrag = false;
    if (TControl* old = fDragTarget) {
        fDragTarget = nullptr;
        old->dispatchDragLeave();
    }
}
