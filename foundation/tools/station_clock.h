#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

// The date and time the station's screens and orders read. The screen
// harness pins it, so a picture never depends on the day it is made.
class TStationClock
{
public:
    static QDateTime Now();
    static QDate Today();
    // null: the system clock again.
    static void SetSource(std::function<QDateTime()> source);
};
