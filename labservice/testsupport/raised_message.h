#pragma once

#include "foundation/texts/exceptions.h"

#include <QString>
#include <functional>

// The message of the E that fn raises; a marker naming anything else it
// raises, or that it raised nothing, so a wrong outcome shows in the failure.
template <class E>
QString RaisedMessage(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const E& e) {
        return ExceptionMessage(e);
    } catch (const std::exception& e) {
        return "<other: " + ExceptionClassName(e) + ": " + ExceptionMessage(e) + ">";
    }
    return QStringLiteral("<nothing raised>");
}
