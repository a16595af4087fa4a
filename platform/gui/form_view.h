#pragma once

#include "platform/gui/gui_events.h"

#include <QGraphicsView>

class QDropEvent;
class QTouchEvent;
class TForm;

// The window of a form: Qt's view of the form's scene. It turns Qt's input into
// the form's input calls; its only state is the keys held down.
class TFormView : public QGraphicsView
{
public:
    TFormView(TForm* form, QGraphicsScene* scene);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is the form's
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent* e) override;

public:
    TForm* Form() const { return fForm; }

private:
    template <class F>
    void guard(F&& fn);
    void press(QMouseEvent* e, TShiftState extra);
    void dragMove(QDropEvent* e);
    void touch(QTouchEvent* e);

    // A modal dialog takes the key-ups of the keys held when it opened: they
    // are released when it closes.
    void releaseHeldKeys();

    TForm* fForm;
    QList<quint16> fKeysHeld;
};
