/*
 * Connects a Qt graphics view to a TForm by translating window, mouse, key, touch, paint and drag
 * events into calls on the form. Positions are mapped to scene coordinates first, and Qt modifiers
 * and buttons become a TShiftState. Input handlers run their form call through guard, so that
 * exceptions go to the application's handler instead of into Qt's event loop. Between events the
 * view remembers which keys are down, so that it can release them when their key-up went to
 * another window.
 */
#include "platform/gui/form_view.h"

#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/key_mapping.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QTouchEvent>
#include <QUrl>
#include <utility>

namespace {

// Keeps only URLs that point to local files, as paths; a web link dragged in from a browser is
// skipped. Missing mime data gives an empty list.
QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime)
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

}

TFormView::TFormView(TForm* form, QGraphicsScene* scene) : QGraphicsView(scene), fForm(form)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // By default the view centres a scene smaller than itself. Top-left alignment and no anchors
    // keep the scene from shifting when the window is resized.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                   | QPainter::TextAntialiasing);
    setMouseTracking(true);
    // Mouse and touch events arrive at the viewport, so it needs these settings itself. Without
    // tracking, moves would be reported only while a button is down.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Runs fn and hands any exception to the application. The caller goes on afterwards, so a result
// assigned inside fn keeps the value it had before the call.
template <class F>
void TFormView::guard(F&& fn)
{
    try {
        fn();
    } catch (...) {
        Application().HandleException(fForm, std::current_exception());
    }
}

void TFormView::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    guard([&] { fForm->windowResized(float(width()), float(height())); });
}

void TFormView::closeEvent(QCloseEvent* e)
{
    // Starts as true, so the window still closes if the form's close handling throws.
    bool accept = true;
    guard([&] { accept = fForm->windowCloseRequested(); });
    if (accept)
        e->accept();
    else
        e->ignore();
}

void TFormView::mousePressEvent(QMouseEvent* e)
{
    press(e, TShiftState());
}

void TFormView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends a double click in place of the second press, so it must count as a press too;
    // otherwise the release that follows would have no matching MouseDown.
    press(e, TShiftFlag::Double);
}

void TFormView::mouseMoveEvent(QMouseEvent* e)
{
    const TPointF p = mapToScene(e->position().toPoint());
    const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
    guard([&] { fForm->MouseMove(shift, float(p.x()), float(p.y())); });
}

void TFormView::mouseReleaseEvent(QMouseEvent* e)
{
    const auto button = MouseButtonFromQt(e->button());
    if (!button)
        return;
    const TPointF p = mapToScene(e->position().toPoint());
    // On a release, buttons() no longer contains the button that went up; the form learns it from
    // the separate argument.
    const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
    guard([&] { fForm->MouseUp(*button, shift, float(p.x()), float(p.y())); });
}

void TFormView::wheelEvent(QWheelEvent* e)
{
    const TPointF p = mapToScene(e->position().toPoint());
    const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
    // Only vertical wheel movement is passed on, in Qt's eighths of a degree: a usual notch is
    // 120, or 15 degrees.
    guard([&] { fForm->MouseWheel(shift, e->angleDelta().y(), float(p.x()), float(p.y())); });
}

void TFormView::leaveEvent(QEvent*)
{
    guard([&] { fForm->MouseLeave(); });
}

void TFormView::keyPressEvent(QKeyEvent* e)
{
    quint16 key = VirtualKeyFromQt(e->key());
    // Records a physical press once. Unmapped keys (0) and auto-repeats are left out of the list,
    // but KeyDown is still called for them.
    if (key != 0 && !e->isAutoRepeat() && !fKeysHeld.contains(key))
        fKeysHeld << key;
    QChar ch = e->text().isEmpty() ? QChar() : e->text().at(0);
    const TShiftState shift = ShiftStateFromQt(e->modifiers(), Qt::NoButton);
    guard([&] { fForm->KeyDown(key, ch, shift); });
}

void TFormView::keyReleaseEvent(QKeyEvent* e)
{
    quint16 key = VirtualKeyFromQt(e->key());
    // A held key can produce repeated release and press pairs; only the real release ends the
    // record.
    if (!e->isAutoRepeat())
        fKeysHeld.removeAll(key);
    QChar ch = e->text().isEmpty() ? QChar() : e->text().at(0);
    const TShiftState shift = ShiftStateFromQt(e->modifiers(), Qt::NoButton);
    guard([&] { fForm->KeyUp(key, ch, shift); });
}

bool TFormView::event(QEvent* e)
{
    // The window was blocked by a modal one, which may have received the release of a key pressed
    // here. Without this step the form would go on treating that key as down.
    if (e->type() == QEvent::WindowUnblocked)
        releaseHeldKeys();
    return QGraphicsView::event(e);
}

void TFormView::releaseHeldKeys()
{
    // The list is emptied before any handler runs, so a KeyUp that leads to further key events
    // neither disturbs this loop nor releases a key twice.
    const QList<quint16> held = std::exchange(fKeysHeld, {});
    for (quint16 key : held) {
        QChar ch;
        // Guarded key by key, so one throwing handler does not keep the remaining keys from being
        // released.
        guard([&] { fForm->KeyUp(key, ch, TShiftState()); });
    }
}

bool TFormView::viewportEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Touches end here and do not reach the base view, which would offer them to the scene's
        // items.
        touch(static_cast<QTouchEvent*>(e));
        return true;
    default:
        return QGraphicsView::viewportEvent(e);
    }
}

void TFormView::paintEvent(QPaintEvent* e)
{
    std::vector<TRectF> rects;
    for (const QRect& r : e->region())
        rects.push_back(mapToScene(r).boundingRect());
    // The form must get the exposed areas, in scene coordinates, before the base class paints, and
    // the end notice after it. rects is moved from and not used again.
    fForm->windowPaintStarting(std::move(rects));
    QGraphicsView::paintEvent(e);
    fForm->windowPaintEnded();
}

void TFormView::dragEnterEvent(QDragEnterEvent* e)
{
    dragMove(e);
}

void TFormView::dragMoveEvent(QDragMoveEvent* e)
{
    dragMove(e);
}

void TFormView::dragLeaveEvent(QDragLeaveEvent*)
{
    guard([&] { fForm->ExternalDragLeave(); });
}

void TFormView::dropEvent(QDropEvent* e)
{
    const TPointF p = mapToScene(e->position().toPoint());
    // Stays false when the handler throws, so a failed drop is reported to the source as refused.
    bool taken = false;
    guard([&] { taken = fForm->ExternalDrop(localFiles(e->mimeData()), p); });
    if (taken)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TFormView::press(QMouseEvent* e, TShiftState extra)
{
    const auto button = MouseButtonFromQt(e->button());
    if (!button)
        return;
    const TPointF p = mapToScene(e->position().toPoint());
    const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons()) | extra;
    guard([&] { fForm->MouseDown(*button, shift, float(p.x()), float(p.y())); });
}

void TFormView::dragMove(QDropEvent* e)
{
    const QStringList files = localFiles(e->mimeData());
    // Drags without local files are refused here, and the form is not told of them.
    if (files.isEmpty()) {
        e->ignore();
        return;
    }
    const TPointF p = mapToScene(e->position().toPoint());
    TDragOperation op = TDragOperation::None;
    guard([&] { op = fForm->ExternalDragMove(files, p); });
    // Entering is accepted even over a refusing control, so that moving on
    // to one that takes the files still works.
    if (e->type() == QEvent::DragEnter || op != TDragOperation::None)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TFormView::touch(QTouchEvent* e)
{
    std::vector<TTouchPoint> points;
    for (const QEventPoint& qp : e->points()) {
        TTouchPoint tp;
        tp.Id = qp.id();
        tp.Pos = mapToScene(qp.position().toPoint());
        switch (qp.state()) {
        case QEventPoint::Pressed:
            tp.State = TTouchState::Pressed;
            break;
        case QEventPoint::Released:
            tp.State = TTouchState::Released;
            break;
        case QEventPoint::Stationary:
            tp.State = TTouchState::Stationary;
            break;
        default:
            tp.State = TTouchState::Moved;
            break;
        }
        // Overrides the state chosen above: a cancelled sequence reports its points as released,
        // even one Qt calls stationary, so the form is not left with a finger down.
        if (e->type() == QEvent::TouchCancel)
            tp.State = TTouchState::Released;
        points.push_back(tp);
    }
    const quint64 ts = e->timestamp();
    guard([&] { fForm->Touch(points, ts); });
}
