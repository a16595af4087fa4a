#pragma once

#include <QDateTime>

// A date and time as the station stores it: days since 1899-12-30, the time
// of day as fraction. Before that day the integer part counts back and the
// fraction still moves forward (-1.25 is 1899-12-29 06:00).
struct TDateTime
{
    double value = 0;

    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days) : value(days) {}

    // Field by field, without time zone conversion; an invalid QDateTime is 0.
    static TDateTime FromQDateTime(const QDateTime& dt);
    static TDateTime FromFields(int year, int month, int day, int hour = 0, int minute = 0,
                                int second = 0, int msec = 0);
    // Local time with the stored fields; to the nearest millisecond.
    QDateTime ToQDateTime() const;

    friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.value == b.value; }
};
