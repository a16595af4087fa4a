#pragma once

#include <QByteArrayView>
#include <QChar>

// UTF-8 to UTF-16 for the stream reader, piece by piece, giving the text the
// Qt decoder gives for the whole stream at once: each byte of an ill-formed
// sequence becomes U+FFFD, a character cut by a piece's end is completed by
// the next piece, one cut by the stream's end is left unsaid. (Qt's own
// decoder, fed in pieces, loses the character after a sequence cut short.)
struct TqrxUtf8State
{
    // Every line end (CR, LF, CR LF) becomes one LF, also when a piece's
    // end falls between CR and LF.
    bool lineEndsToLf = false;
    bool skipLf = false;
    unsigned char carry[3] = {};
    int carried = 0;
};

// Writes at most `bytes.size() + 3` characters at `out`; answers the end of
// what it wrote.
QChar* QrxAppendUtf8(TqrxUtf8State& state, QByteArrayView bytes, QChar* out);
