#pragma once

#include "order/images/order_image.h"
#include "shell/burner/cd_burner.h"
#include "shell/frame/ctrl_popup_base.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TButton;
class TGroupBox;
class TLabel;
class TLayout;
class TMediaSaveProduct;
class TPrintOrder;
class TProgressBar;
class TSendStages;

// How a burn went: the discs written (an earlier attempt's included), the
// discs it needs in all, their volume names, and the names on disc of the
// files burnt and of those still to burn.
struct TBurnOutcome {
    int discsBurnt = 0;
    int discsTotal = 0;
    QStringList volumes;
    QStringList burnt;
    QStringList left;
};

// Burns the pictures of the current order onto as many discs as they need,
// on the station itself. The whole burn runs inside the popup's modal wait on
// the main thread, so popupAdd returns to the opener once it has ended and
// the popup has closed; the window stays alive through the message pumps of
// the detection poll, the picture collection and the write's progress. A
// failure is shown after the close and never reaches the opener, which asks
// Completed() how the burn ended.
class TCtrlPopupCDBurner : public TCtrlPopupHard, public IPrintOrderCdBurner
{
public:
    using TBurnerFactory = std::function<std::unique_ptr<ICDburner>()>;

    TCtrlPopupCDBurner(IMainFrame* main, TControl* bgPanel, TBurnerFactory burners);
    ~TCtrlPopupCDBurner() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupCDBurner"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool isTurnOverBlocked() override { return true; }
    void OnPopupResize(TComponent* sender) override;
    void OnPopupModalWait() override;
    // A click beside it neither closes nor cancels it.
    void PanelClick(TComponent*) override {}

    // --- IPrintOrderCdBurner
    QString TempFilePath(const QString& name) override;
    void FileAdd(const QString& path, const QString& nameOnDisc) override;

    // The burner's write-progress event.
    void update(IDiscDataWriter* sender, const TDataWriterEventArgs* progress);
    void UpdateInterface(const QString& Texte, const QString& Media, int elapsed, int left, int NbMedia,
                         int PrgBarValue, int PrgBarMax);
    void SetButtonStartVisible(bool visible);
    void ButtonCdBurnerCancelClick();

    // The sending's stages: what an earlier attempt burnt is not burnt
    // again, and each disc written is recorded there at once.
    void SetStages(TSendStages* stages) { fStages = stages; }
    // Every file burnt; false after a stop, a failure or a close.
    bool Completed() const { return fCompleted; }
    const TBurnOutcome& Outcome() const { return fOutcome; }
    bool StopAsked() const { return fburnStopAsked; }
    bool WaitingMedia() const { return fburnWaitingMedia; }
    // "%.2d:%.2d" of whole minutes and the seconds left over.
    static QString TimeText(int seconds);
    static QString WriteActionText(int action);

    TLabel* Prompt() const { return TextPopUpCdBurner; }
    TLabel* MediaLabel() const { return LabelMediaDetect; }
    TLabel* RequiredLabel() const { return LabelNbMediaRequired; }
    TLabel* ElapsedLabel() const { return LabelTimeElapsed; }
    TLabel* LeftLabel() const { return LabelTimeLeft; }
    TProgressBar* ProgressBar() const { return ProgressBarPopUpCdBurner; }
    TButton* StartButton() const { return ButtonCdBurnerStart; }
    TButton* CancelButton() const { return ButtonCdBurnerCancel; }
    TLayout* ButtonLayout() const { return LayoutButtonCdBurner; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void BurnProcess();
    void MediaWaitStart();
    void MediaDetectStep();
    void BurnListFill();
    void BurnImageAdd(TOrderImageBase* img);
    void processMessages();
    void burnerRelease();
    QStringList queuedNames() const;
    // The disc just written, into the outcome and the stages.
    void discRecord(const QString& volume, const QStringList& before);
    void outcomeClose();
    // Fills the burn list; true when the burn ends there (a stop, or
    // nothing to burn).
    bool fillEnds();

    TBurnerFactory fBurners;
    TPrintOrder* fOrder = nullptr;
    bool fburnWaitingMedia = false;
    bool fburnStopAsked = false;
    bool fErrorShown = false;
    bool fCompleted = false;
    TSendStages* fStages = nullptr;
    TBurnOutcome fOutcome;
    // Discs still needed as last counted.
    int fDiscsLeft = 0;
    std::unique_ptr<ICDburner> fCdb;
    std::vector<TOrderImageBase*> fBurnImgs;
    QStringList fBurnImgNames;
    TMediaSaveProduct* fMediaSave = nullptr;

    TGroupBox* GroupBoxPopUpCdBurner = nullptr;
    TLabel* TextPopUpCdBurner = nullptr;
    TLabel* LabelMediaDetect = nullptr;
    TLabel* LabelMediaDetectCaption = nullptr;
    TLabel* LabelNbMediaRequired = nullptr;
    TLabel* LabelNbMediaRequiredCaption = nullptr;
    TLabel* LabelTimeElapsed = nullptr;
    TLabel* LabelTimeElapsedCaption = nullptr;
    TLabel* LabelTimeLeft = nullptr;
    TLabel* LabelTimeLeftCaption = nullptr;
    TProgressBar* ProgressBarPopUpCdBurner = nullptr;
    TLayout* LayoutButtonCdBurner = nullptr;
    TButton* ButtonCdBurnerStart = nullptr;
    TButton* ButtonCdBurnerCancel = nullptr;
};
