#pragma once

#include "order/main_observed_event.h"

#include <QtGlobal>

// A screen or control told of the main window's events it registered for.
class IMainObserver
{
public:
    virtual ~IMainObserver() = default;
    virtual void EventObserved(TMainObservedEvent evtype, void* data) = 0;
};

// The event's ordinal or a small number carried as an event's argument.
inline void* MainObservedArg(qint64 value)
{
    return reinterpret_cast<void*>(static_cast<quintptr>(value));
}
inline qint64 MainObservedArgValue(void* data)
{
    return static_cast<qint64>(reinterpret_cast<quintptr>(data));
}
