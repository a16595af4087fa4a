#pragma once

#include "foundation/lists/owner_list.h"
#include "foundation/rtti/date_time.h"
#include "order/base/receipt_output.h"
#include "order/order/order_lock.h"
#include "xml/serializer/xml_serializable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class IMainFrame;
class IPrintOrderZipper;
class TXMLSerializer;
class Adresse2;
class AlbumPhotographe2;
class Commande2;
class ProductMediaSave2;
class Tarif2;
class Tirage2;
class TAlbumProduct;
class TCustomizedPageBase;
class TImageTirageGroupData;
class TMediaSaveProduct;
class TOrderImageBase;
class TProduct;
class TProductBase;
class TTemplateProduct;
class TLabOrderRegistration;
class TTaxFeesComp;
class TTirageProduct;
template <class T>
class IArcList;

enum TSendType : std::uint8_t { stUpload, stSave, stPayed };
// Which product workflow the customer is in.
enum TWorkflowType : std::uint8_t {
    TWorkflowNone,
    TWorkflowPrint,
    TWorkflowCard,
    TWorkflowDesignerPrint,
    TWorkflowCalendarMonthly,
    TWorkflowCalendarAnnual,
    TWorkflowAlbum,
    TWorkflowGift,
    TWorkflowMediaSave,
};
enum TPrintDateFormat : std::uint8_t { pdWithout, pdWithDate, pdWithDateTime };
LC_RTTI_ENUM_INFO(TSendType, stUpload, stSave, stPayed)
LC_RTTI_ENUM_INFO(TPrintDateFormat, pdWithout, pdWithDate, pdWithDateTime)

// An owning list of the order whose item class is only declared here (the
// item headers include this one): it is made, and freed, where the class is
// complete.
template <class T>
using TOrderList = std::unique_ptr<TOwnerList<T>, void (*)(TOwnerList<T>*)>;

// The customer's order: the cart, the customer and delivery fields, the
// dates, and what the sending step keeps in it. There is one per main
// window, reached through IMainFrame::GetOrder.
//
// Thread rule: every change takes lock() exclusively (setters and the
// product and picture operations do it themselves); a reader on another
// thread holds a TOrderLock::TRead for as long as it needs a consistent
// order (the background save, the sending).
//
// The order owns its products, its print groups and its used pictures.
// Every picture a product or a print group uses is in the used picture
// list once (by ImageID).
class TPrintOrder : public TXMLSerializable
{
    LC_RTTI_CLASS(TPrintOrder, TXMLSerializable)
public:
    // Raises: an order always belongs to a main window.
    TPrintOrder();
    explicit TPrintOrder(IMainFrame* main);
    ~TPrintOrder() override;
    TPrintOrder(const TPrintOrder&) = delete;
    TPrintOrder& operator=(const TPrintOrder&) = delete;

    IMainFrame* MainFrame() const { return fMainFrame; }
    TOrderLock& lock() const { return fLock; }

    // The lists themselves; the program works on these.
    TOwnerList<TOrderImageBase>& usedImagesList() const { return *fimgList; }
    TOwnerList<TImageTirageGroupData>& ImagesSelectionneesTirage() const { return *fImagesSelectionneesTirage; }
    TOwnerList<TTirageProduct>& TirageProducts() const { return *fprodPrintsList; }
    TOwnerList<TMediaSaveProduct>& MediaSavesProducts() const { return *fprodMediaSavesList; }
    TOwnerList<TTemplateProduct>& TemplatesProducts() const { return *fprodTemplatesList; }
    TOwnerList<TAlbumProduct>& AlbumsProducts() const { return *fprodAlbumsList; }
    int ImageUsedCount() const { return fimgList->Count(); }
    int ProductUsedCount() const;
    int ImageUsedInvalidCount() const { return fImgInvalidCount; }
    QString ProductReloadMessage() const { return fProdReloadMessage; }

    // The array forms for the serializer: a snapshot, and a writer that
    // replaces the whole list (marking nothing).
    std::vector<TOrderImageBase*> A00Images() const;
    void SetA00Images(std::vector<std::unique_ptr<TOrderImageBase>> v);
    std::vector<TTirageProduct*> PrintProducts() const;
    void SetPrintProducts(std::vector<std::unique_ptr<TTirageProduct>> v);
    std::vector<TMediaSaveProduct*> MediaSaveProducts() const;
    void SetMediaSaveProducts(std::vector<std::unique_ptr<TMediaSaveProduct>> v);
    std::vector<TTemplateProduct*> TemplateProducts() const;
    void SetTemplateProducts(std::vector<std::unique_ptr<TTemplateProduct>> v);
    std::vector<TAlbumProduct*> AlbumProducts() const;
    void SetAlbumProducts(std::vector<std::unique_ptr<TAlbumProduct>> v);
    std::vector<TImageTirageGroupData*> PrintImages() const;
    void SetPrintImages(std::vector<std::unique_ptr<TImageTirageGroupData>> v);

    // Read from a customer's archive: its pictures are looked for inside the
    // station's own folders only, also when its backup is read again.
    bool FromArchive() const { return fFromArchive; }
    void SetFromArchive(bool v) { fFromArchive = v; }
    // The customer accepted the terms of sale; plain field.
    bool acceptedCgv() const { return fAcceptedCgv; }
    void SetacceptedCgv(bool v) { fAcceptedCgv = v; }
    QString ConsumerName() const { return fConsumerName; }
    void SetConsumerName(const QString& v);
    QString ConsumerReference() const { return fReference; }
    void SetConsumerReference(const QString& v);
    QString ConsumerPhone() const { return fConsumerPhone; }
    void SetConsumerPhone(const QString& v);
    bool ExpressOrder() const { return fCmdExpress; }
    void SetExpressOrder(bool v);
    bool IndexWanted() const { return fIndexWanted; }
    void SetIndexWanted(bool v);
    bool CdWanted() const { return fCdWanted; }
    void SetCdWanted(bool v);
    bool PostalShipping() const { return fPostalShipping; }
    void SetPostalShipping(bool v);
    // An address with an id of 0 or more stands for the account's own one
    // of that id, which the order takes (not owned) instead; one with a
    // negative id was typed by the customer and is owned.
    Adresse2* PostalAddress() const { return fPostalAddr; }
    void SetPostalAddress(std::unique_ptr<Adresse2> addr);
    // Raises "Adresse not found" when no address of the account has the
    // id; the order is then left without address.
    void SetPostalAddressId(qint32 addrId);
    bool CalibrationImage() const { return fCalibrationImage; }
    void SetCalibrationImage(bool v);
    QString Comments() const { return fComments; }
    void SetComments(const QString& v);
    // Compared as day numbers, as they are stored.
    TDateTime DateOrder() const { return fDateOrder; }
    void SetDateOrder(TDateTime v);
    TDateTime DateWithdrawal() const { return fDateWithdrawal; }
    void SetDateWithdrawal(TDateTime v);
    // Plain field.
    TPrintDateFormat PrintDateFormat() const { return fPrintDateFormat; }
    void SetPrintDateFormat(TPrintDateFormat v) { fPrintDateFormat = v; }
    // -1 or 0: the account's own shop.
    qint32 AltShopID() const { return fAltShopID; }
    void SetAltShopID(qint32 v);

    // The compensated taxes of the lab orders; emptied on every change.
    TTaxFeesComp& TaxFeesComp() const { return *fTaxFeesComp; }

    // Change marking. SetDirty also forgets the lab orders already sent, so
    // the next sending starts over.
    bool Dirty() const { return fDirty; }
    void SetDirty();
    void UnsetDirty() { fDirty = false; }
    bool JustReloaded() const { return fJustReloaded; }
    void SetJustReloaded(bool v) { fJustReloaded = v; }

    TSendType sendType() const { return fSendType; }
    void SetsendType(TSendType v) { fSendType = v; }
    QString SendSavePath() const { return fPathSaveOnDisk; }
    void SetSendSavePath(const QString& v) { fPathSaveOnDisk = v; }
    bool SendImgCustoAlbumInitAuto() const { return fSendImgCustoAlbumInitAuto; }
    void SetSendImgCustoAlbumInitAuto(bool v) { fSendImgCustoAlbumInitAuto = v; }
    // The page the sending step works on; not owned.
    TCustomizedPageBase* SendActivePage() const { return fSendActivePage; }
    void SetSendActivePage(TCustomizedPageBase* v) { fSendActivePage = v; }

    // The laboratory's answer to the first lab order posted; held by the
    // product it was sent for.
    Commande2* WebSvcFirstLabOrderSent() const { return fFirstSentLabOrder; }
    void SetWebSvcFirstLabOrderSent(Commande2* v) { fFirstSentLabOrder = v; }
    bool IsSentToLabInProgress() const { return fFirstSentLabOrder != nullptr; }
    // A sending of this very order has begun, in this run or before the
    // station restarted (its stages are kept): it keeps its date.
    bool IsSendingBegun() const;
    // Where a sending keeps how far it took each product at the laboratory.
    // A change of the order forgets the lab orders sent, and this file with
    // them: the next sending registers the changed order anew.
    QString SendStagesPath() const { return fSendStagesPath; }
    void SetSendStagesPath(const QString& v) { fSendStagesPath = v; }
    // The receipt of the sending, made by the recap. Kept in memory only,
    // never in the order file; a new one frees the previous, and the order
    // frees the last.
    TReceiptOutput* sendReceipt() const { return fSendReceipt.get(); }
    void SetsendReceipt(std::unique_ptr<TReceiptOutput> v);

    // A price line that costs nothing from the first unit.
    static bool IsFreePrice(const Tarif2& price);

    void markAsUsed() { fMarkedAsUsed = true; }
    bool MarkedAsUsed() const { return fMarkedAsUsed; }
    bool isUsed() const { return fMarkedAsUsed || !IsEmpty(); }

    // What the cart holds.
    bool IsEmpty() const;
    bool isFilled() const { return !IsEmpty(); }
    bool HasProductsValid() const;
    bool IsReadyToPrint() const;
    bool HasDirectPrint() const;
    bool HasLabPrint() const;
    bool HasDirectBurn() const;
    bool HasLabBurnOrLabelIndex() const;
    bool HasOnlyDirectPrintOrBurn() const;
    bool HasMediaSave() const { return !fprodMediaSavesList->IsEmpty(); }

    // Before leaving the cart: silent ECancel when the shop is not ready,
    // the cart-empty EUser, or the first fault of a print group or product.
    void Check();
    // The pictures' part of Check alone: the first fault of a print group
    // or product, for a move past the cart that must not send less.
    void CheckPictures();
    // Prints the station print entries on the station printer; the page
    // pictures go into PathToSave.
    void SendDirectPrint(const QString& PathToSave);

    // Registration with the laboratory (WebSvcInitOrder..., WebSvcSend...,
    // validation, payment) and the lab order it is building; made on first
    // use, freed with the order.
    TLabOrderRegistration& LabRegistration();
    // "order.xml" for the lab order being registered, with the order-level
    // fees (express, shipping and handling on the first one of a sending);
    // returns its path. Raises without a lab order.
    QString GenerateLabOrderFile(IMainFrame* main, bool firstProdSent);

    // The order file: backup and archive copy.
    static void RegisterOrderXmlClasses(TXMLSerializer& serializer);
    // Through the attached archive, when one is (Zipper); the backup saves
    // below never go through it.
    void ForceSave(const QString& fpath) const;
    void Save(const QString& fpath);
    void SaveOrDelete(const QString& fpath);
    // Null when there is no file; keeps what the repair pass reported.
    static std::unique_ptr<TPrintOrder> TryLoadCreate(IMainFrame* main, const QString& fpath);

    // Products. The catalogue records passed in stay the catalogue's.
    // Not marked changed: an empty print product is no change yet.
    TTirageProduct* TirageProductAdd(Tirage2* tir, qint32 qty);
    // By identity of the record.
    TTirageProduct* TirageProductFind(const Tirage2* tir) const;
    TTirageProduct* GetFirstDirectPrintProduct() const;
    TTirageProduct* GetFirstLabPrintProduct() const;
    TMediaSaveProduct* MediaSaveProductAdd(ProductMediaSave2* tir, qint32 qty);
    // Only one disc may be burnt on the station per order.
    void CheckNoCdToBurnOnKiosk() const;
    TMediaSaveProduct* getMediaSaveToBurnOnKiosk() const;
    TTemplateProduct* TemplateProductAdd(Tirage2* tir, qint32 qty);
    TAlbumProduct* AlbumProductAdd(AlbumPhotographe2* alb, qint32 qty);
    // With resetWorkflow, the customer leaves the product's workflow when
    // working on that very product.
    void TirageProductDel(TTirageProduct* tir, bool resetWorkflow);
    void MediaSaveProductDel(TMediaSaveProduct* tir, bool resetWorkflow);
    void TemplateProductDel(TTemplateProduct* tir, bool resetWorkflow);
    void AlbumProductDel(TAlbumProduct* alb, bool resetWorkflow);
    void ProductDel(TProduct* prod);
    // Removes the empty products nobody is working on; never raises.
    void ProductsClean();
    // Forgets the product selections of the workflows other than the
    // current one; true when any was cleared.
    bool ProductsSelectionClear();

    // Used pictures. Ids are compared exactly.
    TOrderImageBase* ImageUsedFind(const QString& imageId) const;
    bool IsImageUsed(const QString& imageId) const { return ImageUsedFind(imageId) != nullptr; }
    TImageTirageGroupData* ImagesSelectionneesTirageFind(const TOrderImageBase* img) const;
    TImageTirageGroupData* FindTirageGroupDataByImgId(const QString& imageId) const;
    // A print group of the order shows another picture now.
    void PrintGroupImageChanged();
    // Adds a print group (of a picture without one so far) to the order's.
    void PrintGroupAdd(std::unique_ptr<TImageTirageGroupData> group);
    TProductBase* ImageUsedByProduct(const TOrderImageBase* img) const;
    // The order's object for the picture: a used one of the same id, or
    // `image` itself, now owned by the order; null for a new invalid one,
    // which stays the caller's.
    TOrderImageBase* GlobalImageUsedAdd(TOrderImageBase* image);
    // The picture leaves the order without being freed: it goes back to
    // the caller.
    void GlobalImageUsedDel(const QString& imageId);
    // False: nothing used oldimg, and the entry is deleted. oldimg is freed
    // either way.
    bool ImageUsedReplace(TOrderImageBase* oldimg, TOrderImageBase* newimg);
    // Swaps a broken used picture for `img`, a good copy; imgToFree tells
    // the caller whether `img` is still its own.
    TOrderImageBase* ImageUsedFindAndRepair(TOrderImageBase* img, bool& imgToFree);
    // When no product uses `img` any more: handed to browsedOwnedImagesList
    // when the browsed list shows it, freed otherwise. Either list may be
    // null.
    void ImageRemoveIfNoMoreUsed(TOrderImageBase* img,
                                 const std::shared_ptr<IArcList<TOrderImageBase*>>& browsedImagesList,
                                 TOwnerList<TOrderImageBase>* browsedOwnedImagesList);
    // The used pictures, in order, now the caller's; the list is left empty.
    std::vector<std::unique_ptr<TOrderImageBase>> usedImagesListDetach();

    // The customer archive being written while the order file is saved
    // into it; not owned, set and cleared by the archive around one save.
    IPrintOrderZipper* Zipper() const { return fZipper.load(); }
    void SetZipper(IPrintOrderZipper* zipper) { fZipper.store(zipper); }

    const QStringList& getPopupHelpOpenedList() const { return fPopupHelpOpenedList; }
    void popupHelpOpenedListAdd(const QString& name) { fPopupHelpOpenedList.append(name); }

    // The working folder of an order started at `date` under `tempRoot`:
    // "O" and the date; "-1", "-2" ... appended while such a folder exists.
    // The folder is created.
    static QString TempFolderMake(const QString& tempRoot, TDateTime date);
    // The order's folder on the laboratory's file server.
    static QString FtpPathMake(qint32 consumerId, TDateTime date);
    // Computed once, then kept whatever DateOrder becomes.
    QString tempFolderGet(const QString& tempRoot);
    QString ftpPathGet(qint32 consumerId);
    // Deletes the working folder; failures are logged.
    void tempFolderDel();

private:
    std::unique_ptr<TReceiptOutput> fSendReceipt;
    QString fSendStagesPath;

    void forgetSentLabOrders();
    template <class T>
    void setMarked(T& field, const T& value);
    void postalAddressFree();
    // A deleted product no workflow data may still point to.
    void workflowProductsForget(const TProductBase* prod);
    void imageTirageGroupsOfProductDel(TTirageProduct* tir);

    // The used pictures by id and the print groups by picture, for orders of
    // thousands of pictures: rebuilt when their list changed otherwise than
    // by the order's own add. Readers share the order's lock, so the
    // look-ups have a lock of their own. The first picture of an id wins; an
    // id must not change while its picture is in the order.
    struct TLookups;
    using TLookupsRef = std::unique_ptr<TLookups, void (*)(TLookups*)>;
    static TLookupsRef makeLookups();
    TOrderImageBase* usedLookup(const QString& imageId) const;

    mutable TOrderLock fLock;
    TLookupsRef fLookups = makeLookups();
    QString fPathSaveOnDisk;
    TSendType fSendType = stUpload;
    TCustomizedPageBase* fSendActivePage = nullptr;
    bool fSendImgCustoAlbumInitAuto = false;
    QString ftempPath;
    QString fftpPath;
    TOrderList<TOrderImageBase> fimgList;
    TDateTime fDateOrder;
    TDateTime fDateWithdrawal;
    QString fComments;
    bool fPostalShipping = false;
    Adresse2* fPostalAddr = nullptr;
    bool fPostalAddrToFree = false;
    bool fCalibrationImage = false;
    bool fAcceptedCgv = false;
    bool fFromArchive = false;
    TOrderList<TImageTirageGroupData> fImagesSelectionneesTirage;
    TOrderList<TTirageProduct> fprodPrintsList;
    TOrderList<TMediaSaveProduct> fprodMediaSavesList;
    TOrderList<TTemplateProduct> fprodTemplatesList;
    TOrderList<TAlbumProduct> fprodAlbumsList;
    QString fConsumerName;
    QString fConsumerPhone;
    QString fReference;
    bool fIndexWanted = false;
    bool fCdWanted = false;
    bool fCmdExpress = false;
    bool fMarkedAsUsed = false;
    bool fDirty = true;
    IMainFrame* fMainFrame = nullptr;
    qint32 fImgInvalidCount = 0;
    QString fProdReloadMessage;
    TPrintDateFormat fPrintDateFormat = pdWithout;
    bool fJustReloaded = false;
    Commande2* fFirstSentLabOrder = nullptr;
    QStringList fPopupHelpOpenedList;
    std::atomic<IPrintOrderZipper*> fZipper{nullptr};
    std::unique_ptr<TTaxFeesComp> fTaxFeesComp;
    std::unique_ptr<TLabOrderRegistration> fLabRegistration;
    // Disc and index go on one lab order of a sending only.
    bool fLabOrderDiscAndIndexCharged = false;
    qint32 fAltShopID = -1;
};
