#pragma once

#include <QString>

// The plain file name a peer's object name gives in the Bluetooth folder:
// the last path part only, no control or reserved characters, not hidden,
// at most 255 bytes on disk; "received" when nothing is left.
QString BluetoothPlainFileName(const QString& peerName);

// `name`, or for n >= 1 the name without its extension, "-", n and the
// extension (photo.jpg, photo-1.jpg, photo-2.jpg).
QString BluetoothNumberedName(const QString& name, int n);
