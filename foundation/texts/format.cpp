#include "foundation/texts/format.h"

// Placeholder until the format engine lands: returns the format unchanged.
QString FormatText(const QString& format, TFormatArgs)
{
    return format;
}
