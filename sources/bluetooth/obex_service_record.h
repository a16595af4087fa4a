#pragma once

#include <QBluetoothServiceInfo>

// The service record phones look for: Object Push on the given RFCOMM
// channel, under the station's service name, any object format.
QBluetoothServiceInfo ObexPushServiceRecord(quint8 rfcommChannel);
