#include "platform/gui/real_pointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

QPoint RealPointerPos()
{
    return QCursor::pos();
}

bool MoveRealPointer(QPoint screenPos)
{
    if (!QGuiApplication::primaryScreen())
        return false;
    QCursor::setPos(screenPos);
    // The X server answers the move asynchronously; its reply is a round trip away.
    QElapsedTimer waited;
    waited.start();
    while (QCursor::pos() != screenPos && waited.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return QCursor::pos() == screenPos;
}
