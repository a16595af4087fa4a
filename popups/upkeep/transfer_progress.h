#pragma once

#include <QString>
#include <QtGlobal>

class TNetTransfer;

// Where a transfer of `total` bytes stands, as the maintenance and update
// popups show it: the bytes done, and once the transfer knows a rate the
// remaining time and the rate ("Remaining time: ... / Transfer rate: ...").
struct TTransferProgress
{
    qint64 done = 0;
    QString text;
};
TTransferProgress TransferProgressOf(const TNetTransfer& transfer, qint64 total);
