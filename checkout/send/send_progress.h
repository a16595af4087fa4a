#pragma once

#include <QString>

// What the sending step's progress panel shows, apart from the controls.

// The percentage label: "..." until the phase knows its item count.
QString SendProgressPercentText(qint64 value, qint64 maximum);

// The phase title; a sending of several lab orders names the current one
// ("Order 2/3 : ..."), orderNo counting from 0.
QString SendProgressTitle(const QString& title, int orderNo, int orderCount);

// The panel's scale on a tab control of that width: whole from 450 wide,
// shrunk below.
double SendPanelScale(double tabWidth);
