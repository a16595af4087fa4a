#include "order/images/image_use.h"

#include "foundation/texts/exceptions.h"
#include "order/base/config_info.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"

LC_RTTI_IMPLEMENT(TImageToTransfer) {}

TImageToTransfer::~TImageToTransfer() = default;

qint32 TImageToTransfer::TransferJpegQuality(IMainFrame* main) const
{
    const qint32 channel = GetChannel();
    if (channel <= 0)
        return TTransferFile::JpegQuality(channel, 0);
    return TTransferFile::JpegQuality(channel, main->GetWebSvcChannels()->byId(channel)->TauxCompression());
}

QString TImageToTransfer::TransferFolder(IMainFrame* main)
{
    TPrintOrder* order = main ? main->GetOrder() : nullptr;
    if (!order)
        throw ESystem(QStringLiteral("TImageToTransfer.FTPFilepathGet: no order"));
    return order->tempFolderGet(main->Config()->CalcTempPath());
}

QString TImageToTransfer::TransferPathGet(IMainFrame* main, const TTransferFile::TNaming& naming)
{
    if (fTransfer.HasPath())
        return fTransfer.FilePath();
    return fTransfer.PathGet(TransferFolder(main), naming, fClock);
}

QString TImageToTransfer::FTPFilepathGet(IMainFrame* main, bool bRawFmt)
{
    if (fTransfer.HasPath())
        return fTransfer.FilePath();
    TTransferFile::TNaming naming;
    naming.RedEyes = TransferRedEyes();
    naming.Quantity = TransferQuantity();
    naming.Channel = TransferChannel();
    naming.Extension = TTransferFile::ExtensionFor(TransferSourceId(), bRawFmt, transparencyAllowedForOutput());
    return TransferPathGet(main, naming);
}

void TImageToTransfer::ImageTransfoReset()
{
    fTransfer.Reset();
}
