#pragma once

#include "checkout/send/order_output.h"
#include "checkout/send/send_stages.h"
#include "order/base/connection_mode.h"
#include "shell/frame/ctrl_step_base.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>

class ICtrlImgSendNotif;
class TAlbumProduct;
class TButton;
class TCustomizedPageBase;
class TGroupBox;
class TImageToTransfer;
class TLabel;
class TMediaSaveProduct;
class TNetTransfer;
class TPanel;
class TPrintOrder;
class TProduct;
class TProgressBar;
class TReceiptOrder;
class TTemplateProduct;
class TTirageProduct;

// The sending step: hands the current order over by the connection mode
// (uploads and registration at the laboratory, the local order folders or
// the offline package) while a progress panel shows. The whole sending is
// one task of the web-service queue; the panel is updated from it through
// the main thread. A product registered by an earlier attempt (or before a
// restart) resumes at its first unfinished stage. Prepared files and
// uploads of complete files are reused.
class TCtrlImgSend : public TCtrlStepBase
{
public:
    TCtrlImgSend(IMainFrame* main, TControl* page);
    ~TCtrlImgSend() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // The idle turn-over never interrupts a sending.
    bool isTurnOverBlocked() override { return true; }
    void OnStatus(const QString& lbl) override;
    void OnWaitStart() override;
    void OnWaitEnd() override {}
    void OnStepResize(TControl* tabControl) override;

    // Main thread: the wait starts and the send task is queued.
    void StartSend();

    // Progress, from either thread.
    void ProgressMaxSet(int count);
    void ProgressSet(int count);
    void ProgressLabelSet(const QString& label);
    void ProgressTitleSet(const QString& title);

    bool isPaymentToDo();
    int WVXorderCount() const { return fWVXorderCount; }
    int WVXorderNo() const { return fWVXorderNo; }
    TOrderOutput& Output() { return fOutput; }

    // How long a picture that is not ready yet is waited for.
    static void SetImageWaitLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds ImageWaitLimit();
    // How long a laboratory that says nothing is waited for, the customer
    // seeing it count down with a Cancel button.
    static void SetLabSilenceLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds LabSilenceLimit();

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void AsyncSend();
    // False while the staff code is asked: the run queued by the code ends the wait.
    bool asyncSendDo();
    void connectionTest();
    // Every product delivered by its mode, in the sending's order, then the end.
    void productsSend();
    // An order an earlier attempt wrote whole on the station (local folders,
    // offline package): only what the station makes is left.
    void keptOnStationResume();
    TReceiptOrder* receiptOrderOf(TProduct* product) const;
    void PrintsSend(bool direct);
    void MediaSaveSend(TMediaSaveProduct* product, bool direct);
    void TemplateSend(TTemplateProduct* product);
    void AlbumSend(TAlbumProduct* product);
    // A template or a photo book: their frames prepared and uploaded, then
    // registered by their kind.
    void DesignedSend(TProduct* product, int kind);
    // The local number of a product's sub-order in mode 21: the receipt
    // order's when it has one, else a new one given to it.
    QString localNumber(TReceiptOrder* receiptOrder, bool direct);
    QStringList PrintImagesPrepare(bool direct, std::vector<TImageToTransfer*>* prepared = nullptr);
    QStringList MediaSaveImagesPrepare(TMediaSaveProduct* product, std::vector<TImageToTransfer*>* prepared = nullptr);
    QStringList FramesImagesPrepare(const std::vector<TCustomizedPageBase*>& pages,
                                    std::vector<TImageToTransfer*>* prepared = nullptr);
    QString ImageTransfo(TImageToTransfer* item, bool forceCrop);
    void ImageSend(const QStringList& files);
    // A folder an earlier attempt (or a station since restarted) uploaded
    // into: its pictures take the names of this preparation, so that the
    // folder holds what the lab order file names and the size check spares
    // their upload.
    void uploadedNamesFollow(const QString& folder, const QStringList& files);
    void OrderAsXmlSend(TProduct* product);
    void LabOrderRegister(TProduct* product, int kind);
    // The stages of a product from where an earlier attempt left it, each
    // recorded once done (sent to the laboratory only); a failure leaves the
    // product registered, to be resumed where it stopped. `kind` picks the
    // registration.
    void StagedPost(TProduct* product, const QString& key, TReceiptOrder* receiptOrder, bool rename,
                    const QString& ending, const QStringList& files, int kind);
    // A product registered before the station restarted: its new
    // preparation takes the names its lab order already has.
    void preparedNamesKeep(const QString& key, std::vector<TImageToTransfer*>& items, QStringList& files);
    // Reads the stages a previous attempt left: products registered then
    // get their lab order back, one whose answer never came is looked up in
    // the account's history (held for the staff when that cannot settle it).
    // False while the staff code is asked to release a held one.
    bool StagesResume();
    bool registrationSettle(const QString& key, TSendStageEntry& entry);
    // The whole history of the account read, newest first, until the lab
    // order can be told; Unsettled when the history cannot be read.
    TRegistrationLookup historyLookup(const QString& key, const TSendStageEntry& entry);
    // True when the sending pauses for the staff code, which releases a
    // held registration.
    bool StaffRelease();
    // The staff-code popup, on the main thread; acceptance runs the sending again,
    // as a release of a held registration or not.
    void staffCodeAsk(bool release);
    // The staff answer, once released, whether a registration still not
    // told by the history is sent again (or stays held).
    bool staffSendsAgain(const QString& key);
    // The products by their stage key.
    std::vector<std::pair<QString, TProduct*>> stagedProducts() const;
    // True when the product was registered by an earlier attempt and has
    // stages left; logs it.
    bool isResumed(TProduct* product, const QString& key);
    void ftpPathRename(TProduct* product);
    void OrderPaymentSet(TProduct* product);
    void SendOrdersEnd();
    // At a kiosk; `ahead`: before the staff code, nothing sent yet. Printed
    // once per set of numbers: again when the laboratory's replaced the
    // local ones.
    void ReceiptPrint(bool ahead);
    bool HasDirectPrintOrBurn() const { return fHasDirectPrint || fHasDirectBurn; }
    // Every receipt order numbered, and the receipt printed at a kiosk,
    // before the staff are called.
    void ReceiptNumberAhead();
    // True when the sending pauses for the staff code.
    bool StaffAuthorization();
    // Main thread: the prints made on the station.
    void DirectPrintAndBurn();
    // The order holds a lab order besides the discs burnt here.
    bool hasMoreThanTheDisc() const;
    void PaymentNotify();
    // Worker, while a laboratory call hears nothing (zero: it heard again):
    // the countdown shown, the call stopped at its end or at Cancel.
    void labSilence(std::chrono::milliseconds idle);
    // What the panel tells the customer while the sending runs.
    QString infoText() const;

    // Sent to the laboratory: uploaded and registered.
    bool toLab() const;
    // Written into the package (saved on a drive, or kiosk offline).
    bool toPackage() const;
    IMainFrame& queueMain() const;
    QString ftpPath();

    ICtrlImgSendNotif* fNotif = nullptr;
    TPrintOrder* forder = nullptr;
    std::unique_ptr<TNetTransfer> ftransfer;
    TOrderOutput fOutput;
    TSendStages fStages;
    // Keys of the products whose lab order came back from the stages' file
    // in this run.
    QStringList fRestored;
    TKVConnectionMode fMode = kcm_none;
    bool fHasDirectPrint = false;
    bool fHasDirectBurn = false;
    bool fHasLabPrint = false;
    bool fNeedAuthorization = true;
    bool fResumeAfterCode = false;
    // The staff code was given to release a held registration.
    bool fStaffRelease = false;
    bool fFirstProdSent = true;
    bool fReceiptPrinted = false;
    // Cancel pressed while the laboratory was silent; given up on it.
    std::atomic<bool> fCancelAsked{false};
    bool fLabSilent = false;
    int fSilenceShown = -1;
    QStringList fReceiptPrintedNumbers;
    int fWVXorderCount = 0;
    int fWVXorderNo = 0;
    QString fOrderFile;

    TGroupBox* GroupBoxSendImg = nullptr;
    TGroupBox* GroupBoxSendImgContent = nullptr;
    TProgressBar* ProgressBarSendImg = nullptr;
    TLabel* LabelProgressBarSendImg = nullptr;
    TLabel* LabelMainInfoSendImg = nullptr;
    TControl* PanelPopupWaitForCode = nullptr;
    TControl* PanelPopupCdBurner = nullptr;
    TButton* ButtonSendImgCancel = nullptr;
};

void RegisterImgSendStep();
