/*
 * Lets main-window operations refuse a call made on another thread, by raising an exception with
 * one fixed text.
 */
#include "order/main_thread_guard.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"

QString MainThreadOnlyText()
{
    return QStringLiteral("Call to this function is forbidden for current thread, allowed only for main thread");
}

void CheckMainThreadOnly()
{
    if (!TMainThread::IsMainThread())
        throw Exception(MainThreadOnlyText());
}
