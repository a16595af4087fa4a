/*
 * Holds one customer's order, with its pictures, print groups, four kinds of product and customer
 * details, and answers what the order needs before it is sent. The lists own their items: getters
 * hand out copies of the pointers, setters take ownership. A changed detail passes through
 * SetDirty, which drops what was derived from the old state: sending stages, sent lab records and
 * fees. Changes run under the order's write lock, which nests, so one setter can call another. The
 * lab order file can be generated only once the registration holds a lab order.
 */
#include "order/order/print_order.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/station_clock.h"
#include "foundation/texts/lang_text.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/record_text.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/orderfile/order_file.h"
#include "order/prices/tax_fees_comp.h"
#include "order/print/direct_print.h"
#include "order/print/lab_order_file.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/registration/lab_order_registration.h"

#include <QDir>
#include <QFileInfo>

LC_RTTI_IMPLEMENT(TPrintOrder)
{
    // The order of the order file: the used pictures first, so that they
    // exist before anything refers to them, after only where they may be
    // looked for (written when set: older files lack it).
    b.Prop("FromArchive", &TPrintOrder::FromArchive, &TPrintOrder::SetFromArchive).Stored(&TPrintOrder::FromArchive);
    b.Prop("A00Images", &TPrintOrder::A00Images, &TPrintOrder::SetA00Images);
    // Bound to the field itself, like PrintDateFormat below, so reading it from a file does not
    // pass through a setter that marks the order changed.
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
    b.Prop("PostalAddress", &TPrintOrder::PostalAddress, &TPrintOrder::SetPostalAddress);
    b.Prop("DateOrder", &TPrintOrder::DateOrder, &TPrintOrder::SetDateOrder);
    b.Prop("DateWithdrawal", &TPrintOrder::DateWithdrawal, &TPrintOrder::SetDateWithdrawal);
    b.Prop("PrintProducts", &TPrintOrder::PrintProducts, &TPrintOrder::SetPrintProducts);
    b.Prop("MediaSaveProducts", &TPrintOrder::MediaSaveProducts, &TPrintOrder::SetMediaSaveProducts);
    b.Prop("TemplateProducts", &TPrintOrder::TemplateProducts, &TPrintOrder::SetTemplateProducts);
    b.Prop("AlbumProducts", &TPrintOrder::AlbumProducts, &TPrintOrder::SetAlbumProducts);
    b.Prop("PrintImages", &TPrintOrder::PrintImages, &TPrintOrder::SetPrintImages);
    b.Field("PrintDateFormat", &TPrintOrder::fPrintDateFormat);
    b.Prop("AltShopID", &TPrintOrder::AltShopID, &TPrintOrder::SetAltShopID);
}

// The delegated constructor has finished by the time this throws, so the language runs the
// destructor on the object; that must therefore work without a main frame.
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

// The main frame is borrowed and may be null, so the methods here test it before use. The order
// date is the station's present moment, the withdrawal date the same clock's day at midnight: an
// order begun at 14:30 starts with a withdrawal at 00:00 of that day.
TPrintOrder::TPrintOrder(IMainFrame* main)
    : fimgList(MakeOrderList<TOrderImageBase>()),
      fDateOrder(TDateTime::FromQDateTime(TStationClock::Now())),
      fDateWithdrawal(TDateTime::FromQDateTime(QDateTime(TStationClock::Today(), QTime(0, 0)))),
      fImagesSelectionneesTirage(MakeOrderList<TImageTirageGroupData>()),
      fprodPrintsList(MakeOrderList<TTirageProduct>()),
      fprodMediaSavesList(MakeOrderList<TMediaSaveProduct>()),
      fprodTemplatesList(MakeOrderList<TTemplateProduct>()),
      fprodAlbumsList(MakeOrderList<TAlbumProduct>()),
      fMainFrame(main),
      fTaxFeesComp(std::make_unique<TTaxFeesComp>())
{
}

TPrintOrder::~TPrintOrder()
{
    // It points at the products, which go below.
    fSendReceipt.reset();
    // The registration was built on a reference to this order, so it goes while the order is still
    // whole.
    fLabRegistration.reset();
    // SetDirty tests this pointer: a product that marks the order changed while the lists are
    // cleared finds null here instead of a destroyed object.
    fTaxFeesComp.reset();
    // Products and groups go before the pictures they use; the lists stay
    // until the end, for a product that asks the order on its way out.
    fprodAlbumsList->Clear();
    fprodTemplatesList->Clear();
    fImagesSelectionneesTirage->Clear();
    fprodPrintsList->Clear();
    fprodMediaSavesList->Clear();
    for (TOrderImageBase* img : *fimgList) {
        try {
            // Tasks are cancelled for the whole list before the first picture is freed. Each call
            // has its own catch, so one failure neither leaves the later pictures uncancelled nor
            // escapes the destructor.
            img->waitingTasksCancelled();
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("TPrintOrder.Destroy / images tasks cancelled"), e);
        }
    }
    fimgList->Clear();
    postalAddressFree();
    tempFolderDel();
    fSendActivePage = nullptr;
}

namespace {

// The copied vector lets a caller walk the items while the list itself changes. The pointers stay
// the list's property and are good only as long as the items are.
template <class T>
std::vector<T*> Snapshot(const TOwnerList<T>& list)
{
    return list.ToArray();
}

template <class T>
void Replace(TOwnerList<T>& list, std::vector<std::unique_ptr<T>> items)
{
    std::vector<T*> raw;
    // With the room reserved, push_back cannot reallocate and so cannot throw after release() has
    // given up an item, which would leak it.
    raw.reserve(items.size());
    for (auto& item : items)
        raw.push_back(item.release());
    list.AssignArray(std::span<T* const>(raw));
}

} // namespace

std::vector<TOrderImageBase*> TPrintOrder::A00Images() const { return Snapshot(*fimgList); }
std::vector<TTirageProduct*> TPrintOrder::PrintProducts() const { return Snapshot(*fprodPrintsList); }
std::vector<TMediaSaveProduct*> TPrintOrder::MediaSaveProducts() const { return Snapshot(*fprodMediaSavesList); }
std::vector<TTemplateProduct*> TPrintOrder::TemplateProducts() const { return Snapshot(*fprodTemplatesList); }
std::vector<TAlbumProduct*> TPrintOrder::AlbumProducts() const { return Snapshot(*fprodAlbumsList); }
std::vector<TImageTirageGroupData*> TPrintOrder::PrintImages() const { return Snapshot(*fImagesSelectionneesTirage); }

void TPrintOrder::SetA00Images(std::vector<std::unique_ptr<TOrderImageBase>> v)
{
    // The list setters replace the whole content under the lock but, unlike the setters of single
    // details, do not mark the order changed.
    TOrderLock::TWrite w(fLock);
    Replace(*fimgList, std::move(v));
}

void TPrintOrder::SetPrintProducts(std::vector<std::unique_ptr<TTirageProduct>> v)
{
    TOrderLock::TWrite w(fLock);
    Replace(*fprodPrintsList, std::move(v));
}

void TPrintOrder::SetMediaSaveProducts(std::vector<std::unique_ptr<TMediaSaveProduct>> v)
{
    TOrderLock::TWrite w(fLock);
    Replace(*fprodMediaSavesList, std::move(v));
}

void TPrintOrder::SetTemplateProducts(std::vector<std::unique_ptr<TTemplateProduct>> v)
{
    TOrderLock::TWrite w(fLock);
    Replace(*fprodTemplatesList, std::move(v));
}

void TPrintOrder::SetAlbumProducts(std::vector<std::unique_ptr<TAlbumProduct>> v)
{
    TOrderLock::TWrite w(fLock);
    Replace(*fprodAlbumsList, std::move(v));
}

void TPrintOrder::SetPrintImages(std::vector<std::unique_ptr<TImageTirageGroupData>> v)
{
    TOrderLock::TWrite w(fLock);
    Replace(*fImagesSelectionneesTirage, std::move(v));
}

int TPrintOrder::ProductUsedCount() const
{
    return fprodPrintsList->Count() + fprodMediaSavesList->Count() + fprodTemplatesList->Count() +
           fprodAlbumsList->Count();
}

// ------------------------------------------------------- postal address

void TPrintOrder::postalAddressFree()
{
    // The address has two kinds of owner: a typed one belongs to the order and is deleted here,
    // one of the account's is only pointed at. Both members are reset before the delete, so
    // calling this twice does no harm.
    Adresse2* old = std::exchange(fPostalAddr, nullptr);
    if (std::exchange(fPostalAddrToFree, false))
        delete old;
}

void TPrintOrder::SetPostalAddress(std::unique_ptr<Adresse2> addr)
{
    TOrderLock::TWrite w(fLock);
    // An id of zero or more names an address of the account: with id 12 the order points at the
    // account's object 12 and the passed copy is freed on return. A typed address with id -1 goes
    // on and is kept as the order's own.
    if (addr && addr->Id() >= 0) {
        // The account's own address object stands in for the copy.
        SetPostalAddressId(addr->Id());
        return;
    }
    // The recap writes the typed address on every press: the same one again
    // is no change of the order.
    if (addr && fPostalAddr && fPostalAddrToFree && ContractRecordText(*addr) == ContractRecordText(*fPostalAddr))
        return;
    // Null arrives here as well: it removes the address and still counts as a change.
    postalAddressFree();
    fPostalAddr = addr.release();
    fPostalAddrToFree = fPostalAddr != nullptr;
    SetDirty();
}

void TPrintOrder::SetPostalAddressId(qint32 addrId)
{
    TOrderLock::TWrite w(fLock);
    // Only an account address can match. A typed one with the same id is still replaced by the
    // account's object.
    if (fPostalAddr && !fPostalAddrToFree && fPostalAddr->Id() == addrId)
        return;
    // Left without address should the id be unknown.
    postalAddressFree();
    // Marked before the search, because the address is already gone: if the search raises, the
    // order has changed all the same.
    SetDirty();
    Adresse2* home = fMainFrame ? fMainFrame->GetWebSvcAddressHome() : nullptr;
    Adresse2* invoice = fMainFrame ? fMainFrame->GetWebSvcAddressInvoice() : nullptr;
    if (home && home->Id() == addrId) {
        fPostalAddr = home;
    } else if (invoice && invoice->Id() == addrId) {
        fPostalAddr = invoice;
    } else {
        // Home and invoice address are tried first, and the delivery list is fetched only when
        // neither matches. Without a main frame all three are null and the search ends in the
        // exception.
        TAdresseList* delivery = fMainFrame ? fMainFrame->GetWebSvcAddressesDelivery() : nullptr;
        if (!delivery)
            throw Exception(QStringLiteral("Adresse not found"));
        fPostalAddr = delivery->byId(addrId);
    }
}

// -------------------------------------------------------------- content

bool TPrintOrder::IsEmpty() const
{
    // Print groups are not counted. An order with one print product and no pictures is not empty,
    // though HasProductsValid may still refuse it.
    return fimgList->IsEmpty() && ProductUsedCount() == 0;
}

bool TPrintOrder::HasProductsValid() const
{
    if (ProductUsedCount() == 0)
        return false;
    // Templates, albums and media saves count by being there; print products count only when at
    // least one of them is not empty.
    if (!fprodTemplatesList->IsEmpty() || !fprodAlbumsList->IsEmpty() || !fprodMediaSavesList->IsEmpty())
        return true;
    for (TTirageProduct* p : *fprodPrintsList)
        if (!p->IsEmpty())
            return true;
    return false;
}

bool TPrintOrder::IsReadyToPrint() const
{
    return !fimgList->IsEmpty() && HasProductsValid();
}

bool TPrintOrder::HasDirectPrint() const
{
    return GetFirstDirectPrintProduct() != nullptr;
}

bool TPrintOrder::HasLabPrint() const
{
    return GetFirstLabPrintProduct() != nullptr;
}

namespace {

// An unknown shop answers false, so a wanted CD is then counted as the lab's work by
// HasLabBurnOrLabelIndex and not as the station's.
bool ShopBurnsOnKiosk(IMainFrame* main)
{
    Photographe2* shop = main ? main->GetWebSvcPhotographer() : nullptr;
    return shop && shop->CDburnOnKiosk();
}

} // namespace

bool TPrintOrder::HasDirectBurn() const
{
    if (fCdWanted && ShopBurnsOnKiosk(fMainFrame))
        return true;
    return getMediaSaveToBurnOnKiosk() != nullptr;
}

bool TPrintOrder::HasLabBurnOrLabelIndex() const
{
    // The opposite test to the one in HasDirectBurn: a wanted CD is burnt either on the station or
    // by the lab, never counted for both.
    if (fCdWanted && !ShopBurnsOnKiosk(fMainFrame))
        return true;
    for (TMediaSaveProduct* p : *fprodMediaSavesList)
        if (p->HasLabBurnOrLabelIndex())
            return true;
    return false;
}

bool TPrintOrder::HasOnlyDirectPrintOrBurn() const
{
    // Something must be made on the station and nothing elsewhere. An empty order therefore
    // answers false, and a single template or album is enough to rule it out.
    return (HasDirectPrint() || HasDirectBurn()) && !HasLabPrint() && !HasLabBurnOrLabelIndex() &&
           fprodTemplatesList->IsEmpty() && fprodAlbumsList->IsEmpty();
}

void TPrintOrder::Check()
{
    // The shop comes before the content: an order that fails both tests ends in ECancel and does
    // not reach the empty cart text.
    if (!fMainFrame || !fMainFrame->checkPhotographer())
        throw ECancel();
    if (!IsReadyToPrint())
        throw EUser(DefaultTexts().txCartEmpty);
    CheckPictures();
}

void TPrintOrder::CheckPictures()
{
    // Print products are not asked themselves; for prints it is the groups that are checked.
    for (TImageTirageGroupData* group : *fImagesSelectionneesTirage)
        group->Check();
    for (TTemplateProduct* p : *fprodTemplatesList)
        p->Check();
    for (TAlbumProduct* p : *fprodAlbumsList)
        p->Check();
    for (TMediaSaveProduct* p : *fprodMediaSavesList)
        p->Check();
}

template <class T>
void TPrintOrder::setMarked(T& field, const T& value)
{
    TOrderLock::TWrite w(fLock);
    // Writing the same value again must not reach SetDirty. Setting ExpressOrder to true twice,
    // for instance, forgets the sending stages once at most, not on the second call.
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

bool TPrintOrder::IsSendingBegun() const
{
    // A remembered path alone proves nothing; the stages count only while their file exists on
    // disk.
    return IsSentToLabInProgress() || (!fSendStagesPath.isEmpty() && QFileInfo::exists(fSendStagesPath));
}

void TPrintOrder::forgetSentLabOrders()
{
    // The product that holds the sent record frees it with its own; the
    // order only drops its reference.
    if (!fSendStagesPath.isEmpty() && QFileInfo::exists(fSendStagesPath)) {
        LogInfo(QStringLiteral("TPrintOrder: changed, the stages of its sending are forgotten"));
        TFileTools::DeleteFileTry(fSendStagesPath);
    }
    if (!fFirstSentLabOrder)
        return;
    // The order lets go of its reference before the products clear theirs, so it never points at a
    // record that one of them has just freed.
    fFirstSentLabOrder = nullptr;
    for (TTirageProduct* p : *fprodPrintsList)
        p->SentLabOrderClear();
    for (TMediaSaveProduct* p : *fprodMediaSavesList)
        p->SentLabOrderClear();
    for (TTemplateProduct* p : *fprodTemplatesList)
        p->SentLabOrderClear();
    for (TAlbumProduct* p : *fprodAlbumsList)
        p->SentLabOrderClear();
}

void TPrintOrder::SetDirty()
{
    // Nests inside a setter's own lock and takes it afresh when called alone, so the stages, the
    // fees and the flag change as one step for readers on other threads.
    TOrderLock::TWrite w(fLock);
    forgetSentLabOrders();
    if (fTaxFeesComp)
        fTaxFeesComp->Clear();
    fDirty = true;
}

bool TPrintOrder::IsFreePrice(const Tarif2& price)
{
    // All three must hold: a price of 0.0 that starts at a minimum quantity of 10 is not free in
    // this sense.
    return price.QuantiteMinimale() == 1 && price.CoutEnPacks() == 0 && price.CoutEnPrix() == 0.0;
}

// The name is the letter O and twelve digits, two each for year, month, day, hour, minute and
// second, so an order of 14:07:09 ends in 140709. If that path exists, -1, -2 and so on are tried
// until one is unused.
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
    // For consumer 42 at 14:07:09 the path begins with #42_, goes on with the date and ends in
    // T14_07_09. The time is parted by underscores, not colons, which Windows file names do not
    // allow.
    const QDateTime date = day.ToQDateTime();
    return QLatin1Char('#') + QString::number(consumerId) + QLatin1Char('_') +
           date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + date.toString(QStringLiteral("HH_mm_ss"));
}

QString TPrintOrder::tempFolderGet(const QString& tempRoot)
{
    TOrderLock::TWrite w(fLock);
    // The folder is made on the first request and kept: a later call with another root gets the
    // same path until tempFolderDel has emptied it.
    if (ftempPath.isEmpty())
        ftempPath = TempFolderMake(tempRoot, fDateOrder);
    return ftempPath;
}

QString TPrintOrder::ftpPathGet(qint32 consumerId)
{
    TOrderLock::TWrite w(fLock);
    // Fixed at the first request, so neither another consumer id nor a later change of the order
    // date moves the path.
    if (fftpPath.isEmpty())
        fftpPath = FtpPathMake(consumerId, fDateOrder);
    return fftpPath;
}

void TPrintOrder::tempFolderDel()
{
    if (ftempPath.isEmpty())
        return;
    // The destructor comes through here, so a failed delete is only logged. The path is forgotten
    // either way; should the folder remain, the next tempFolderGet gets a numbered name beside it.
    try {
        TFileTools::DeleteDirRec(ftempPath);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TPrintOrder.tempFolderDel"), e);
    }
    ftempPath.clear();
}

// The leading :: in the body picks the free function of this name; without it the lookup would
// stop at this method. RegisterOrderXmlClasses below does the same.
void TPrintOrder::SendDirectPrint(const QString& PathToSave)
{
    ::SendDirectPrint(*this, PathToSave);
}

void TPrintOrder::RegisterOrderXmlClasses(TXMLSerializer& serializer)
{
    ::RegisterOrderXmlClasses(serializer);
}

void TPrintOrder::ForceSave(const QString& fpath) const
{
    OrderFileForceSave(*this, fpath, Zipper());
}

void TPrintOrder::Save(const QString& fpath)
{
    OrderFileSave(*this, fpath);
}

void TPrintOrder::SaveOrDelete(const QString& fpath)
{
    OrderFileSaveOrDelete(*this, fpath);
}

std::unique_ptr<TPrintOrder> TPrintOrder::TryLoadCreate(IMainFrame* main, const QString& fpath)
{
    TOrderReloadReport report;
    std::unique_ptr<TPrintOrder> order = OrderFileTryLoadCreate(main, fpath, &report);
    // What the loading found is kept with the order, for later questions about lost pictures or
    // products. When no order comes back, the report goes with it.
    if (order) {
        order->fImgInvalidCount = report.ImageUsedInvalidCount;
        order->fProdReloadMessage = report.ProductReloadMessage;
    }
    return order;
}

TLabOrderRegistration& TPrintOrder::LabRegistration()
{
    // Made on first use and kept, so later calls continue with the same registration.
    if (!fLabRegistration)
        fLabRegistration = std::make_unique<TLabOrderRegistration>(*this);
    return *fLabRegistration;
}

QString TPrintOrder::GenerateLabOrderFile(IMainFrame* main, bool firstProdSent)
{
    // Reads the member instead of calling LabRegistration(), which would create an empty
    // registration where there is none; a missing lab order ends in the exception.
    Commande2* labOrder = fLabRegistration ? fLabRegistration->LabOrder() : nullptr;
    if (!labOrder)
        throw Exception(QStringLiteral("TPrintOrder.GenerateLabOrderFile: no lab order"));
    TLabOrderFeesCharged charged{fLabOrderDiscAndIndexCharged};
    const QString path =
        TLabOrderFile::Generate(main, *this, *labOrder, fLabRegistration->LabOrderLineRefs(), firstProdSent, charged);
    // The flag goes in with what earlier files have charged and comes back updated. If Generate
    // raises, this line is not reached, and the next attempt starts from the old value.
    fLabOrderDiscAndIndexCharged = charged.DiscAndIndex;
    return path;
}

void TPrintOrder::SetsendReceipt(std::unique_ptr<TReceiptOutput> v)
{
    // Also true when both are null, where release() has nothing to give up.
    if (v.get() == fSendReceipt.get()) {
        // Already the order's: keep the one owner.
        (void)v.release();
        return;
    }
    fSendReceipt = std::move(v);
}
