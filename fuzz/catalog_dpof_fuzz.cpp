// Any bytes as a camera's print order on a card. What must hold for every
// input: no crash, leak or undefined behaviour; every job kept is a standard
// print of 1 to 9999 copies of a picture on the card itself; the stream and
// the bytes give the same order.
#include "catalog/dpof/auto_print_mrk.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kFile = QStringLiteral("root:\\/media/card\\MISC\\AUTPRINT.MRK");
const QString kCard = QStringLiteral("root:\\/media/card\\");

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IAutoPrintMrkPtr mrk = TAutoPrintMrk::TryLoadCreate(bytes, kFile);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const IAutoPrintMrkPtr again = TAutoPrintMrk::TryLoadCreate(buffer, kFile);
    if (bool(mrk) != bool(again))
        Fail("stream and bytes differ", QString::number(size));
    if (!mrk)
        return 0;
    if (mrk->Jobs().Count() == 0 || mrk->Jobs().Count() != again->Jobs().Count())
        Fail("job count", QString::number(mrk->Jobs().Count()));
    for (int i = 0; i < mrk->Jobs().Count(); ++i) {
        const TAutoPrintMrkJob* job = mrk->Jobs()[i];
        if (!job->isValid() || job->Qty() < 1 || job->Qty() > 9999)
            Fail("invalid job kept", job->AbsPath());
        if (!job->AbsPath().startsWith(kCard) || job->AbsPath().split(QLatin1Char('\\')).contains(QStringLiteral("..")))
            Fail("picture outside the card", job->AbsPath());
        if (job->AbsPath() != again->Jobs()[i]->AbsPath())
            Fail("paths differ", job->AbsPath());
    }
    return 0;
}
