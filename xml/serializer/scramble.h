#pragma once

#include <QByteArray>

// The scrambled form of the catalogue cache: every byte combined by exclusive
// or with the program's key, repeated over the data; the same call restores.
QByteArray XmlCryptXOR(const QByteArray& data);
// The key in use (never empty).
QByteArray XmlScrambleKey();
