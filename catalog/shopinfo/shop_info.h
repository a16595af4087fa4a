#pragma once

#include "catalog/shopinfo/product_visibility.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "foundation/rtti/date_time.h"
#include "foundation/tasks/thread_task.h"
#include "labservice/contract/records.h"
#include "xml/serializer/xml_serializable.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class IMainFrame;
class TConfigInfo;
class TCtrlScreenBase;
class TShopProdBookInfo;
class TShopProdPrintInfo;
class TShopProdTplInfo;
class TShopTplInfo;
class KZTtemplateVandrelFrameInfo;
class TXMLSerializer;

// What the account record of a connection changes against the cached one.
struct TShopInfoUpdate
{
    bool partial = false; // same account and shop
    bool consumer = true;
    bool books = true;
    bool templates = true;
    bool calendars = true;
    bool messageNew = true;
};

// The root of the shop's catalogue for one connection: the account record,
// one stamp per catalogue part (a part file is valid only while it carries
// the stamp held here) and the loaded parts. Kept in the scrambled boot file
// "ShopInfoBoot.kvinf". The parts load on the web-service queue and are
// published on the main thread; their accessors raise ETaskNotReady until
// then, so that a task asking for one runs again later.
class TShopInfo : public TXMLSerializable
{
    LC_RTTI_CLASS(TShopInfo, TXMLSerializable)
public:
    TShopInfo();
    // The order numbering continues from the configuration's last number.
    explicit TShopInfo(TConfigInfo* cfg);
    ~TShopInfo() override;

    // ---- boot file
    // None when there is no boot file; a damaged one raises.
    static std::unique_ptr<TShopInfo> TryLoadCreate(TConfigInfo* cfg);
    void Save(TConfigInfo* cfg);
    static void XmlClassesRegister(TXMLSerializer& s);
    void SetDirty() { fDirty = true; }
    bool Dirty() const { return fDirty; }
    static TDateTime TSmake();

    KZTconsumer2* Consumer() const { return fConsumer.get(); }
    void SetConsumer(std::unique_ptr<KZTconsumer2> v) { fConsumer = std::move(v); }
    TDateTime fTScommon;
    TDateTime fTSprodPrintInfo;
    TDateTime fTSprodTplInfo;
    TDateTime fTSprodBookInfo;

    // ---- update at connection
    // How the new account record differs from the cached one (null: none).
    static TShopInfoUpdate UpdateDecision(const KZTconsumer2* cached, const KZTconsumer2& fresh);
    // Takes the new account record and invalidates the parts it outdates;
    // on failure the record's consumer stamp is cleared, so that the next
    // connection updates everything.
    TShopInfoUpdate ApplyAccount(std::unique_ptr<KZTconsumer2> fresh, IMainFrame* main);
    // The connection's online step on the web-service queue: the account of
    // the configured login from the laboratory, the update, the boot file
    // saved. Answers the update (its message flag says whether to show it).
    TShopInfoUpdate ConnectOnline(IMainFrame* main);

    // ---- invalidation
    void CommonLoadAsk(IMainFrame* main);
    void ProdPrintLoadAsk(IMainFrame* main);
    void ProdTplLoadAsk(IMainFrame* main);
    void ProdBookLoadAsk(IMainFrame* main);
    static void deleteShopFile(const QString& label, const QString& path);

    // ---- parts
    TShopCommonInfo* Common() const;
    bool CommonLoaded() const { return fCommon != nullptr; }
    // Main thread: installs a common part read elsewhere.
    void SetCommon(std::unique_ptr<TShopCommonInfo> v) { fCommon = std::move(v); }
    TShopProdPrintInfo* ProdPrint() const;
    bool ProdPrintLoaded() const { return fProdPrint != nullptr; }
    TShopProdTplInfo* ProdTpl() const;
    bool ProdTplLoaded() const { return fProdTpl != nullptr; }
    TShopProdBookInfo* ProdBook() const;
    bool ProdBookLoaded() const { return fProdBook != nullptr; }
    // A loaded part with products.
    bool hasProducts() const;
    // Web-service queue: the common part from its file, or from the
    // laboratory when the file is missing, outdated or of another version.
    void CommonLoadForce(IMainFrame* main, TCtrlScreenBase* ctrl);
    // Web-service queue: the print part from its file, or from the
    // laboratory; a failure that is not a cancellation or a retry is
    // consumed (the kinds it concerns marked failed).
    void ProdPrintLoadForce(IMainFrame* main, TCtrlScreenBase* ctrl);
    // The same for the template and book parts; they set bLoadScrapData
    // when they hold products.
    void ProdTplLoadForce(IMainFrame* main, TCtrlScreenBase* ctrl, bool& bLoadScrapData);
    void ProdBookLoadForce(IMainFrame* main, TCtrlScreenBase* ctrl, bool& bLoadScrapData);
    // Answers whether the failure was consumed (after marking the kinds it
    // concerns as failed); cancellations and retries are not.
    bool loadErrorHandle(const QString& label, TProductVisibilityType kind, const std::exception& failure,
                         IMainFrame* main);

    // Main thread: starts the background load of the parts, once.
    void productInfoLoad(IMainFrame* main);
    // Cancels it, waiting for a running task while serving the calls it makes
    // to the main thread.
    void productInfoLoadCancel();
    bool productInfoLoading() const { return fProductInfoTask != nullptr; }
    // Web-service queue, launch mode InitData: every offered part, the
    // product pictures, the cliparts when a part holds products, and the
    // front-print samples, at once and with the screen's progress; failures
    // go to the caller. The connection adds the frame information and the
    // dictionaries.
    void productInfoLoadNow(IMainFrame* main, TCtrlScreenBase* ctrl);

    // ---- template frame information, one theme and size range at a time
    // Main thread: true when that theme and size range is loaded; else its
    // load is queued (another pending one cancelled first) and false.
    bool LoadTemplateVandrelInfo(qint32 themeId, qint32 tplWidth, qint32 tplHeight, IMainFrame* main);
    // Null when the template's theme is not the one loaded; an empty
    // information (Id 0) for a template of that theme without frames.
    KZTtemplateVandrelFrameInfo* GetTemplateVandrelInfo(const KZTtemplateVandrel2* tpl);

    // ---- print sizes and the support export
    // A print size in pixels at the shop's resolution, reduced by the
    // channel's rate when a channel is given, raised to cover 50 x 50 when
    // both sides are below 50, and with bGpuLimit kept within the largest
    // bitmap the renderer supports. pdpi receives the resolution used.
    QSizeF BitmapSizeMmToPixel(IMainFrame* main, qint32 channelId, const QSizeF& sizeInMm, qint32* pdpi,
                               bool bGpuLimit) const;
    // The boot information as plain XML; the boot file and Dirty are left alone.
    void ExportShopInfoToXmlFile(const QString& path) const;

    // ---- local order folders
    qint32 LastNumCmdUsed() const { return fLastNumCmdUsed; }
    // Web-service queue: the name of the next free order folder.
    QString GetLastNextNumCmd(IMainFrame* main, const QString& ordersRoot);
    QString FormaterNomRepertoire(qint32 n, IMainFrame* main) const;
    static qint32 GetKioskId(IMainFrame* main);
    bool OrderFolderExists(const QString& root, const QString& name);
    bool OrderFolderExistsInSubOrders(const QString& name) const;
    const QStringList& KnownSubOrderFolders() const { return fSubOrderFolders; }

private:
    void productInfoLoadAsync(IMainFrame* main);
    // window: the main frame itself, which takes the wait lock back when a
    // cancelled task can no longer hand the unlock over.
    void loadTemplateVandrelInfoAsync(IMainFrame* main, quint64 request, IMainFrame* window);
    // Worker: runs publish on the main thread, unless this object is gone
    // by then (a cancel from the main thread returns at once while the
    // worker waits for it). A publish reads nothing of this object after
    // its first call into the window, which may free it.
    void publishOnMain(const std::function<void()>& publish);
    bool offers(TProductVisibilityType kind) const;
    template <class P>
    void partLoadForce(const QString& label, TProductVisibilityType kind, std::unique_ptr<P>& slot, TDateTime ts,
                       IMainFrame* main, const std::function<void(P&)>& fill, const std::function<void(P&)>& publish);

    bool fDirty = true;
    std::unique_ptr<KZTconsumer2> fConsumer;
    std::unique_ptr<TShopCommonInfo> fCommon;
    std::unique_ptr<TShopProdPrintInfo> fProdPrint;
    std::unique_ptr<TShopProdTplInfo> fProdTpl;
    std::unique_ptr<TShopProdBookInfo> fProdBook;
    std::shared_ptr<IThreadTask> fProductInfoTask;
    std::unique_ptr<TShopTplInfo> fTplInfo;
    std::unique_ptr<KZTtemplateVandrelFrameInfo> fTplInfoEmpty;
    std::shared_ptr<IThreadTask> fTplInfoTask;
    qint32 fTplReqTheme = 0;
    qint32 fTplReqMin = 0;
    qint32 fTplReqMax = 0;
    // Counts the requests: a load publishes only while its own is the last.
    quint64 fTplRequest = 0;
    // Main thread only; false once the destruction began.
    const std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
    qint32 fLastNumCmdUsed = 0;
    QStringList fSubOrderFolders;
};
