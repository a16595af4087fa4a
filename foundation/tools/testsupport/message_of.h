#pragma once

#include "foundation/texts/exceptions.h"

#include <QString>
#include <functional>

// The message of the exception `f` raises, or a marker when it raises none.
inline QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
