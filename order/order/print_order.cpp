#include "order/order/print_order.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "order/images/order_image.h"
#include "order/products/print_product.h"

#include <QDir>
#include <QFileInfo>

LC_RTTI_IMPLEMENT(TPrintOrder)
{
    // The order of the order file; the used pictures, the address and the
    // product and print group lists join them with their classes.
    b.Field("acceptedCgv", &TPrintOrder::fAcceptedCgv);
    b.Prop("ConsumerName", &TPrintOrder::ConsumerName, &TPrintOrder::SetConsumerName);
    b.Prop("ConsumerReference", &TPrintOrder::ConsumerReference, &TPrintOrder::SetConsumerReference);
    b.Prop("ConsumerPhone", &TPrintOrder::ConsumerPhone, &TPrintOrder::SetConsumerPhone);
    b.Prop("ExpressOrder", &TPrintOrder::ExpressOrder, &TPrintOrder::SetExpressOrder);
    b.Prop("IndexWanted", &TPrintOrder::IndexWanted, &TPrintOrder::SetIndexWanted);
    b.Prop("CdWanted", &TPrintOrder::CdWanted, &TPrintOrder::SetCdWanted);
    b.Prop("PostalShipping", &TPrintOrder::PostalShipping, &TPrintOrder::SetPostalShipping);
    b.Prop("CalibrationImage", &TPrintOrder::CalibrationImage, &TPrintOrder::SetCalibrationImage);
    b.Prop("Comments", &TPrintOrder::Comments, &TPrintOrder::SetComments);
    b.Prop("DateOrder", &TPrintOrder::DateOrder, &TPrintOrder::SetDateOrder);
    b.Prop("DateWithdrawal", &TPrintOrder::DateWithdrawal, &TPrintOrder::SetDateWithdrawal);
    b.Field("PrintDateFormat", &TPrintOrder::fPrintDateFormat);
    b.Prop("AltShopID", &TPrintOrder::AltShopID, &TPrintOrder::SetAltShopID);
}

TPrintOrder::TPrintOrder() : TPrintOrder(nullptr)
{
    throw Exception(QStringLiteral("TPrintOrder.Create without args not supported"));
}

namespace {

template <class T>
TOrderList<T> MakeOrderList()
{
    return TOrderList<T>(new TOwnerList<T>(true), [](TOwnerList<T>* l) { delete l; });
}

} // namespace

TPrintOrder::TPrintOrder(IMainFrame* main)
    : fimgList(MakeOrderList<TOrderImageBase>()),
      fDateOrder(TDateTime::FromQDateTime(QDateTime::currentDateTime())),
      fDateWithdrawal(TDateTime::FromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)))),
      // The designed products and the print groups join with their classes.
      fImagesSelectionneesTirage(nullptr, nullptr),
      fprodPrintsList(MakeOrderList<TTirageProduct>()),
      fprodMediaSavesList(MakeOrderList<TMediaSaveProduct>()),
      fprodTemplatesList(nullptr, nullptr),
      fprodAlbumsList(nullptr, nullptr),
      fMainFrame(main)
{
}

TPrintOrder::~TPrintOrder()
{
    tempFolderDel();
}

template <class T>
void TPrintOrder::setMarked(T& field, const T& value)
{
    TOrderLock::TWrite w(fLock);
    if (field == value)
        return;
    field = value;
    SetDirty();
}

void TPrintOrder::SetConsumerName(const QString& v) { setMarked(fConsumerName, v); }
void TPrintOrder::SetConsumerReference(const QString& v) { setMarked(fReference, v); }
void TPrintOrder::SetConsumerPhone(const QString& v) { setMarked(fConsumerPhone, v); }
void TPrintOrder::SetExpressOrder(bool v) { setMarked(fCmdExpress, v); }
void TPrintOrder::SetIndexWanted(bool v) { setMarked(fIndexWanted, v); }
void TPrintOrder::SetCdWanted(bool v) { setMarked(fCdWanted, v); }
void TPrintOrder::SetPostalShipping(bool v) { setMarked(fPostalShipping, v); }
void TPrintOrder::SetCalibrationImage(bool v) { setMarked(fCalibrationImage, v); }
void TPrintOrder::SetComments(const QString& v) { setMarked(fComments, v); }
void TPrintOrder::SetAltShopID(qint32 v) { setMarked(fAltShopID, v); }

void TPrintOrder::SetDateOrder(TDateTime v) { setMarked(fDateOrder, v); }
void TPrintOrder::SetDateWithdrawal(TDateTime v) { setMarked(fDateWithdrawal, v); }

void TPrintOrder::forgetSentLabOrders()
{
    // The product that holds the sent record frees it when the products
    // forget theirs; the order only drops its reference.
    fFirstSentLabOrder = nullptr;
}

void TPrintOrder::SetDirty()
{
    TOrderLock::TWrite w(fLock);
    forgetSentLabOrders();
    fDirty = true;
}

bool TPrintOrder::IsFreePrice(const Tarif2& price)
{
    return price.QuantiteMinimale() == 1 && price.CoutEnPacks() == 0 && price.CoutEnPrix() == 0.0;
}

QString TPrintOrder::TempFolderMake(const QString& tempRoot, TDateTime day)
{
    const QDateTime date = day.ToQDateTime();
    const QString base = QDir(tempRoot).filePath(QLatin1String("O") + date.toString(QStringLiteral("yyMMddHHmmss")));
    QString path = base;
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = base + QLatin1Char('-') + QString::number(n);
    TFileTools::MakeDirRec(path);
    return path;
}

QString TPrintOrder::FtpPathMake(qint32 consumerId, TDateTime day)
{
    const QDateTime date = day.ToQDateTime();
    return QLatin1Char('#') + QString::number(consumerId) + QLatin1Char('_') +
           date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + date.toString(QStringLiteral("HH_mm_ss"));
}

QString TPrintOrder::tempFolderGet(const QString& tempRoot)
{
    TOrderLock::TWrite w(fLock);
    if (ftempPath.isEmpty())
        ftempPath = TempFolderMake(tempRoot, fDateOrder);
    return ftempPath;
}

QString TPrintOrder::ftpPathGet(qint32 consumerId)
{
    TOrderLock::TWrite w(fLock);
    if (fftpPath.isEmpty())
        fftpPath = FtpPathMake(consumerId, fDateOrder);
    return fftpPath;
}

void TPrintOrder::tempFolderDel()
{
    if (ftempPath.isEmpty())
        return;
    try {
        TFileTools::DeleteDirRec(ftempPath);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TPrintOrder.tempFolderDel"), e);
    }
    ftempPath.clear();
}
