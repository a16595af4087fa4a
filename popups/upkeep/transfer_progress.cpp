/*
 * Turns a transfer's counters into a byte count and a status line, where each half of the text
 * appears only if its own rate is not zero.
 */
#include "popups/upkeep/transfer_progress.h"

#include "foundation/texts/default_texts.h"
#include "labservice/net/net_transfer.h"

#include <algorithm>

TTransferProgress TransferProgressOf(const TNetTransfer& transfer, qint64 total)
{
    TTransferProgress out;
    out.done = transfer.TotalBytesTransfered() + transfer.BytesTransfered();
    const double step = transfer.DnUpByteTransfertPerSec();
    const double real = transfer.DnUpByteRealPerSec();
    const TDefaultTexts& tx = DefaultTexts();
    // Bytes left over bytes per second, divided by 86400, gives days: 8640 bytes at 100 per second
    // is 0.001.
    if (real != 0)
        out.text = tx.txRemainingTime.Text() + QStringLiteral(": ") +
                   TNetTransfer::estimatedTimeToStr(double(std::max<qint64>(0, total - out.done)) / real / 86400);
    if (step != 0) {
        if (!out.text.isEmpty())
            out.text += QStringLiteral(" / ");
        out.text += tx.txTransferRate.Text() + QStringLiteral(": ") + TNetTransfer::rateToStr(step, TStepRateUnit::rateBytePerSec);
    }
    return out;
}
