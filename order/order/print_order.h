#pragma once

#include "foundation/rtti/date_time.h"
#include "order/order/order_lock.h"
#include "xml/serializer/xml_serializable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

class IMainFrame;
class Commande2;
class Tarif2;

enum TSendType : std::uint8_t { stUpload, stSave, stPayed };
enum TPrintDateFormat : std::uint8_t { pdWithout, pdWithDate, pdWithDateTime };
LC_RTTI_ENUM_INFO(TSendType, stUpload, stSave, stPayed)
LC_RTTI_ENUM_INFO(TPrintDateFormat, pdWithout, pdWithDate, pdWithDateTime)

// The customer's order: the cart, the customer and delivery fields, the
// dates, and what the sending step keeps in it. There is one per main
// window, reached through IMainFrame::GetOrder.
//
// Thread rule: every change takes lock() exclusively (setters do it
// themselves); a reader on another thread holds a TOrderLock::TRead for as
// long as it needs a consistent order (the background save, the sending).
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

    // The laboratory's answer to the first lab order posted; held by the
    // product it was sent for.
    Commande2* WebSvcFirstLabOrderSent() const { return fFirstSentLabOrder; }
    void SetWebSvcFirstLabOrderSent(Commande2* v) { fFirstSentLabOrder = v; }
    bool IsSentToLabInProgress() const { return fFirstSentLabOrder != nullptr; }

    // A price line that costs nothing from the first unit.
    static bool IsFreePrice(const Tarif2& price);

    void markAsUsed() { fMarkedAsUsed = true; }
    bool MarkedAsUsed() const { return fMarkedAsUsed; }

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
    void forgetSentLabOrders();
    template <class T>
    void setMarked(T& field, const T& value);

    mutable TOrderLock fLock;
    QString fPathSaveOnDisk;
    TSendType fSendType = stUpload;
    bool fSendImgCustoAlbumInitAuto = false;
    QString ftempPath;
    QString fftpPath;
    TDateTime fDateOrder;
    TDateTime fDateWithdrawal;
    QString fComments;
    bool fPostalShipping = false;
    bool fCalibrationImage = false;
    bool fAcceptedCgv = false;
    QString fConsumerName;
    QString fConsumerPhone;
    QString fReference;
    bool fIndexWanted = false;
    bool fCdWanted = false;
    bool fCmdExpress = false;
    bool fMarkedAsUsed = false;
    bool fDirty = true;
    IMainFrame* fMainFrame = nullptr;
    TPrintDateFormat fPrintDateFormat = pdWithout;
    bool fJustReloaded = false;
    Commande2* fFirstSentLabOrder = nullptr;
    QStringList fPopupHelpOpenedList;
    qint32 fAltShopID = -1;
};
