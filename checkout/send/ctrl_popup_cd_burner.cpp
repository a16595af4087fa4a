/*
 * Drives a disc burn from inside a popup's modal wait: asks for a medium, queues the order's
 * pictures, writes a disc and repeats until the queue is empty or a stop is asked. OnOpen must run
 * first, since it creates the burner and picks the order and the media-save product that
 * BurnProcess works from. Pictures queue themselves by calling back TempFilePath and FileAdd,
 * while the burner reports through update and UpdateInterface. Everything shares fburnStopAsked,
 * which the loops poll, and fOutcome, which is filled disc by disc and completed by outcomeClose
 * before the popup closes. With stages set, a finished disc is also saved there, so that a later
 * attempt skips its files.
 */
#include "checkout/send/ctrl_popup_cd_burner.h"

#include "checkout/send/send_stages.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "order/base/config_info.h"
#include "order/base/screen_enums.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "platform/gui/application.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"

#include <QDir>
#include <QLocale>
#include <algorithm>

TCtrlPopupCDBurner::TCtrlPopupCDBurner(IMainFrame* main, TControl* bgPanel, TBurnerFactory burners)
    : TCtrlPopupHard(main, bgPanel, nullptr), fBurners(std::move(burners))
{
    fOriginalWidth = 729;
    fOriginalHeight = 362;
}

TCtrlPopupCDBurner::~TCtrlPopupCDBurner()
{
    burnerRelease();
}

// Both callbacks capture this, so they are cleared before the burner is destroyed and cannot call
// into a popup that is going away. Does nothing when no burner was created.
void TCtrlPopupCDBurner::burnerRelease()
{
    if (fCdb) {
        fCdb->SetUpdate(nullptr);
        fCdb->SetUpdateInterface(nullptr);
        fCdb.reset();
    }
}

void TCtrlPopupCDBurner::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopUpCdBurner);
    LC_BIND(b, TextPopUpCdBurner);
    LC_BIND(b, LabelMediaDetect);
    LC_BIND(b, LabelMediaDetectCaption);
    LC_BIND(b, LabelNbMediaRequired);
    LC_BIND(b, LabelNbMediaRequiredCaption);
    LC_BIND(b, LabelTimeElapsed);
    LC_BIND(b, LabelTimeElapsedCaption);
    LC_BIND(b, LabelTimeLeft);
    LC_BIND(b, LabelTimeLeftCaption);
    LC_BIND(b, ProgressBarPopUpCdBurner);
    LC_BIND(b, LayoutButtonCdBurner);
    LC_BIND(b, ButtonCdBurnerStart);
    LC_BIND(b, ButtonCdBurnerCancel);
}

void TCtrlPopupCDBurner::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    GroupBoxPopUpCdBurner->SetText(tx.txDiscBurner.Text());
    TextPopUpCdBurner->SetText(tx.txInsertACd.Text());
    LabelMediaDetectCaption->SetText(tx.txDetectedMedia.Text());
    LabelNbMediaRequiredCaption->SetText(tx.txMediaRequired.Text());
    LabelTimeElapsedCaption->SetText(tx.txTimeElapsed.Text());
    LabelTimeLeftCaption->SetText(tx.txTimeLeft.Text());
    ButtonCdBurnerStart->SetText(tx.txStartBurn.Text());
    ButtonCdBurnerCancel->SetText(tx.txCancelBurn.Text());

    fOrder = fMain->GetOrder();
    // This pointer selects the mode of the whole burn. When set, pictures come from the product,
    // go under the camera folder and need a blank medium of its type; when null, the order's
    // selected prints go to the disc's root on whatever medium the burner accepts. Without an
    // order both pointers are null and the list stays empty.
    fMediaSave = fOrder ? fOrder->getMediaSaveToBurnOnKiosk() : nullptr;
    fCdb = fBurners ? fBurners() : CDBurner();
    fCdb->SetUpdate([this](IDiscDataWriter* sender, const TDataWriterEventArgs* progress) { update(sender, progress); });
    fCdb->SetUpdateInterface([this](const QString& text, const QString& media, int elapsed, int left, int count,
                                    int value, int max) { UpdateInterface(text, media, elapsed, left, count, value, max); });
    ButtonCdBurnerCancel->OnClick = [this](TComponent*) { ButtonCdBurnerCancelClick(); };
    // The disc is taken as soon as it is found: the button only reassures.
    ButtonCdBurnerStart->OnClick = [](TComponent*) {};
}

void TCtrlPopupCDBurner::OnClose()
{
    TCtrlPopupHard::OnClose();
    if (ButtonCdBurnerCancel)
        ButtonCdBurnerCancel->OnClick = nullptr;
    if (ButtonCdBurnerStart)
        ButtonCdBurnerStart->OnClick = nullptr;
    // Nothing in this class sets the flag back to false, so one popup object serves one burn.
    // StopAsked() is therefore true after any close, and only Completed() tells a finished burn
    // from a stopped one.
    fburnStopAsked = true;
}

void TCtrlPopupCDBurner::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    if (!GroupBoxPopUpCdBurner || !LayoutButtonCdBurner)
        return;
    const float w = GroupBoxPopUpCdBurner->Width();
    // Shrinks the buttons in proportion once the box is narrower than 350: a width of 280 gives
    // 0.8, while 350 and above keep 1. An unchanged scale skips the realign.
    const float s = w >= 350 ? 1.0f : w / 350;
    if (LayoutButtonCdBurner->Scale().x() != s || LayoutButtonCdBurner->Scale().y() != s) {
        LayoutButtonCdBurner->SetScale(TPointF(s, s));
        LayoutButtonCdBurner->Realign();
    }
}

// Holds a failure as an exception_ptr so that the outcome is completed and the popup closed before
// the error is shown. The outcome is read from the burner's queue, and main is copied ahead of
// Close so that the error box does not depend on the popup's own field afterwards.
void TCtrlPopupCDBurner::OnPopupModalWait()
{
    std::exception_ptr failure;
    try {
        BurnProcess();
    } catch (...) {
        failure = std::current_exception();
        fCompleted = false;
    }
    outcomeClose();
    IMainFrame* main = fMain;
    Close();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TCtrlPopupCDBurner.OnPopupModalWait"), e);
            main->ShowEx(e, nullptr);
        }
    }
}

// BurnProcess occupies the main thread, so clicks, repaints and calls queued for that thread get
// through only where this runs. A long step added without it would leave Cancel without effect.
void TCtrlPopupCDBurner::processMessages()
{
    Application().ProcessMessages();
    TMainThread::CheckSynchronize();
}

void TCtrlPopupCDBurner::MediaWaitStart()
{
    fburnWaitingMedia = true;
    // The "?" stands for the insert-a-disc prompt, worded by UpdateInterface. The single space
    // wipes the previous medium's label, which an empty string would leave in place; the zeros
    // reset times, count and bar, and -1 keeps the bar's maximum.
    UpdateInterface(QStringLiteral("?"), QStringLiteral(" "), 0, 0, 0, 0, -1);
}

QStringList TCtrlPopupCDBurner::queuedNames() const
{
    QStringList names;
    if (fCdb)
        for (const TMediaPtr& media : fCdb->MediaList())
            names << media->Destname();
    return names;
}

// Finds what the disc took by comparing the queue before and after the write: with A, B and C
// before and only A after, B and C are added to the burnt names. Must run right after a successful
// Burn, while the burner's disc count includes that disc.
void TCtrlPopupCDBurner::discRecord(const QString& volume, const QStringList& before)
{
    const QStringList after = queuedNames();
    fOutcome.discsBurnt = fCdb->MediaCountInBurn();
    fOutcome.volumes << volume;
    for (const QString& name : before)
        if (!after.contains(name))
            fOutcome.burnt << name;
    LogInfoFmt(QStringLiteral("TCtrlPopupCDBurner: disc %d burnt (%s), %d files left"),
               {fOutcome.discsBurnt, volume, qint32(after.size())});
    if (!fStages)
        return;
    TSendBurn& record = fStages->Burn();
    record.discs = fOutcome.discsBurnt;
    record.volumes = fOutcome.volumes;
    record.files = fOutcome.burnt;
    try {
        fStages->Save();
    } catch (const std::exception& e) {
        // The disc is made; only a retry would make it again.
        LogError(QStringLiteral("TCtrlPopupCDBurner.discRecord"), e);
    }
}

void TCtrlPopupCDBurner::outcomeClose()
{
    fOutcome.left = queuedNames();
    if (fCdb && !fOutcome.left.isEmpty()) {
        try {
            fDiscsLeft = fCdb->MediaCountRequired();
        } catch (const std::exception&) {
            // Not counted yet: the last count stands.
        }
    }
    // With files left at least one more disc is counted, even if no count was ever obtained: one
    // disc burnt, files left and fDiscsLeft at 0 give a total of 2. With nothing left the total
    // equals the discs burnt.
    fOutcome.discsTotal = fOutcome.discsBurnt + (fOutcome.left.isEmpty() ? 0 : std::max(1, fDiscsLeft));
}

// A stop leaves fCompleted false, whereas an empty list after a full collection counts as
// completed, which is also how a retry ends when earlier discs already hold every file.
bool TCtrlPopupCDBurner::fillEnds()
{
    BurnListFill();
    if (fburnStopAsked)
        return true;
    if (fCdb->MediaList().empty()) {
        fCompleted = true;
        return true;
    }
    return false;
}

// Each round waits for an accepted medium, then writes one disc. The list is collected after the
// first medium is accepted, or before any prompt when earlier discs exist; later rounds find it
// non-empty and go on with what is left.
void TCtrlPopupCDBurner::BurnProcess()
{
    const TDefaultTexts& tx = DefaultTexts();
    fCompleted = false;
    fOutcome = TBurnOutcome();
    if (fStages && fStages->Burn().discs > 0) {
        // An earlier attempt's discs are made: only the rest is burnt, its
        // discs numbered after them.
        const TSendBurn& earlier = fStages->Burn();
        // These are copied before the list is filled, because BurnImageAdd consults the burnt
        // names to leave those files out. The burner's count is set too, so after one earlier disc
        // the next is recorded as the second.
        fOutcome.discsBurnt = earlier.discs;
        fOutcome.volumes = earlier.volumes;
        fOutcome.burnt = earlier.files;
        fCdb->SetMediaCountInBurn(earlier.discs);
        if (fillEnds())
            return;
    }
    while (!fburnStopAsked) {
        SetButtonStartVisible(true);
        fErrorShown = false;
        MediaWaitStart();
        while (fburnWaitingMedia && !fburnStopAsked) {
            // While the error box is open, detection is suspended and only messages are pumped,
            // otherwise the same refused disc would raise a box on each pass. Retry clears
            // fErrorShown and detection resumes; Cancel sets the stop flag, which ends both loops.
            if (fErrorShown) {
                processMessages();
                TMainThread::WaitUntil([this] { return !fErrorShown || fburnStopAsked; }, std::chrono::milliseconds(20));
                continue;
            }
            try {
                MediaDetectStep();
            } catch (const std::exception& e) {
                // Set before the box is shown, so that an answer clearing it cannot be
                // overwritten.
                fErrorShown = true;
                fMain->MessageDlgCusto(QStringLiteral("msgbox_error"), tx.txError.Text(),
                                       tx.txBurnError.Text() + QStringLiteral("\r\n") + QString::fromUtf8(e.what()),
                                       tx.txRetryBurn.Text(), [this] { fErrorShown = false; }, tx.txCancelBurn.Text(),
                                       [this] { fburnStopAsked = true; }, true, nullptr, mps_std);
            }
        }
        if (fburnStopAsked)
            break;
        SetButtonStartVisible(false);
        if (fCdb->MediaList().empty() && fillEnds())
            break;
        const QStringList before = queuedNames();
        QString volume;
        try {
            // The count, the volume name and the queued names are all taken before Burn, which
            // changes the queue and the disc count they describe.
            fDiscsLeft = fCdb->MediaCountRequired();
            volume = fCdb->VolumeNameCalc();
            fCdb->Burn();
            discRecord(volume, before);
        } catch (const ECdBurnerCode& e) {
            // A cancelled write is expected only after a stop was asked; it is then just logged.
            // The same code without a stop falls to the last branch and is reported as a failure.
            if (fburnStopAsked && e.Code() == TBurnCode::Cancelled) {
                LogDebug(QStringLiteral("TCtrlPopupCDBurner.BurnProcess: ") + QString::fromUtf8(e.what()));
            } else if (e.Code() == TBurnCode::NoRoom) {
                // A disc that holds data without room for the next file: the
                // wait asks for a blank one.
                LogInfo(QStringLiteral("TCtrlPopupCDBurner.BurnProcess: no room on the disc for the next file"));
                // The queue is not empty at this point, so the next round asks for another medium
                // without collecting the pictures again, and no disc is recorded.
                continue;
            } else if (e.Code() == TBurnCode::None || e.Code() == TBurnCode::ImageFailed) {
                // Passed on unchanged to OnPopupModalWait, which shows it without the disc and
                // file counts added below.
                throw;
            } else {
                // Said as it is: what the discs hold and what is still to burn.
                outcomeClose();
                ECdBurner failure(tx.txBurnError, std::current_exception());
                // The figures come from the outcomeClose call just above: one disc made, one file
                // queued and a count of one read as 1 of 2 discs and 1 file left.
                failure.SetMessage(tx.txBurnError.Text() + QStringLiteral("\r\n") + QString::fromUtf8(e.what()) +
                                   QStringLiteral("\r\n") +
                                   FormatText(tx.txBurnDiscsBurnt.Text(), {fOutcome.discsBurnt, fOutcome.discsTotal}) +
                                   QStringLiteral("\r\n") +
                                   FormatText(tx.txBurnFilesLeft.Text(), {qint32(fOutcome.left.size())}));
                throw failure;
            }
        }
        SetButtonStartVisible(true);
        if (fCdb->MediaList().empty()) {
            fCompleted = true;
            break;
        }
    }
}

// Makes one detection attempt. Without a disc it pumps messages, waits up to 100 ms (less if a
// stop comes) and returns with fburnWaitingMedia still true, so the caller tries again. A refused
// medium is thrown, and the flag drops only when every check has passed.
void TCtrlPopupCDBurner::MediaDetectStep()
{
    if (!fCdb || !fCdb->DetectMedia()) {
        processMessages();
        TMainThread::WaitUntil([this] { return fburnStopAsked; }, std::chrono::milliseconds(100));
        return;
    }
    const QString label = fCdb->GetmediaLabel();
    LabelMediaDetect->SetText(label);
    if (fMediaSave) {
        const QString type = fMediaSave->MediaType();
        const TDefaultTexts& tx = DefaultTexts();
        // A prefix test, so a wanted "DVD" accepts a label such as "DVD+R" and refuses "CD-R".
        if (!label.startsWith(type))
            throw ECdBurner(FormatText(tx.txMediaNotExpectedType.Text(), {type, label}));
        if (!fCdb->MediaBlank())
            throw ECdBurner(FormatText(tx.txMediaNotBlank.Text(), {type}));
    }
    fburnWaitingMedia = false;
}

void TCtrlPopupCDBurner::BurnListFill()
{
    std::vector<TOrderImageBase*> pictures;
    if (fMediaSave) {
        if (auto list = fMediaSave->ImgsAvailableList())
            for (TOrderImageBase* img : *list)
                pictures.push_back(img);
    } else if (fOrder) {
        const auto& groups = fOrder->ImagesSelectionneesTirage();
        for (int i = 0; i < groups.Count(); ++i)
            if (TOrderImageBase* img = groups[i]->Image())
                pictures.push_back(img);
    }
    UpdateInterface(DefaultTexts().txWaitImageCreation.Text(), QString(), -1, -1, -1, 0, int(pictures.size()));
    // Adding a picture may take time, so the stop flag is checked before each one and messages are
    // pumped after it. The bar counts from 1 to the number of pictures; a stop leaves the list
    // partly filled, which fillEnds reports as the end of the burn.
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (fburnStopAsked)
            return;
        UpdateInterface(QString(), QString(), -1, -1, -1, int(i + 1), -1);
        BurnImageAdd(pictures[i]);
        processMessages();
    }
}

// Queues a picture once, recognised by its pointer, under a name unique without regard to letter
// case. IMG_1.JPG, img_1.jpg and Img_1.jpg become IMG_1.JPG, img_1(1).jpg and Img_1(2).jpg.
// Numbers depend on the order of the pictures, so a retry must collect them in the same order for
// its names to match those recorded as burnt.
void TCtrlPopupCDBurner::BurnImageAdd(TOrderImageBase* img)
{
    if (std::find(fBurnImgs.begin(), fBurnImgs.end(), img) != fBurnImgs.end())
        return;
    const QString base = TAppTools::CleanFileName(img->ImageLabelWithoutExtension(), cfnm_Xreplace);
    const QString ext = img->ImageExtension();
    const QLocale locale;
    QString candidate = base + ext;
    for (int n = 1; fBurnImgNames.contains(locale.toLower(candidate)); ++n)
        candidate = FormatText(QStringLiteral("%s(%d)%s"), {base, n, ext});
    fBurnImgNames << locale.toLower(candidate);
    fBurnImgs.push_back(img);
    const QString onDisc = fMediaSave ? QStringLiteral("\\DCIM\\100VANDR\\") + candidate : candidate;
    // Burnt by an earlier attempt: its name stays taken.
    if (fOutcome.burnt.contains(onDisc))
        return;
    img->AddToCdBurner(*this, onDisc);
}

QString TCtrlPopupCDBurner::TempFilePath(const QString& name)
{
    TConfigInfo* cfg = fMain ? fMain->Config() : nullptr;
    const QString folder = cfg ? cfg->CalcCdBurnerPath() : QString();
    // Keeps what follows the last backslash, so a name under the camera folder maps to a plain
    // file in the burner's folder. Names made by BurnImageAdd differ in that last part, which
    // keeps their temporary files apart.
    const QString fileName = name.section(QLatin1Char('\\'), -1);
    return QDir(folder).filePath(fileName);
}

void TCtrlPopupCDBurner::FileAdd(const QString& path, const QString& nameOnDisc)
{
    // The size is read here, so the file must be fully written before it is added.
    fCdb->MediaAdd(std::make_shared<TMediaFile>(path, nameOnDisc, TFileTools::FileSize(path)));
}

QString TCtrlPopupCDBurner::WriteActionText(int action)
{
    const TDefaultTexts& tx = DefaultTexts();
    switch (action) {
    case waValidatingMedia:
        return tx.txValidatingMedia.Text();
    case waFormattingMedia:
        return tx.txFormattingMedia.Text();
    case waInitializingHardware:
        return tx.txInitializingHardware.Text();
    case waCalibratingPower:
        return tx.txCalibratingPower.Text();
    case waWritingData:
        return tx.txWritingData.Text();
    case waFinalization:
        return tx.txFinalization.Text();
    case waCompleted:
        return tx.txCompleted.Text();
    case waVerifyingData:
        return tx.txVerifyingData.Text();
    default:
        return QStringLiteral("??");
    }
}

// Called during Burn with the write's progress. The bar runs on time, not bytes: 30 seconds
// elapsed of 120 in total sets it to 30 with a maximum of 120. Passing -1 leaves the number of
// discs as shown.
void TCtrlPopupCDBurner::update(IDiscDataWriter* sender, const TDataWriterEventArgs* progress)
{
    if (!progress)
        return;
    const TProgressData data(TaskType::ImageBurn, progress->CurrentAction, progress->ElapsedTime,
                             progress->RemainingTime, progress->TotalTime);
    const QString text =
        DefaultTexts().txWaitBurnProcess.Text() + QStringLiteral(" ") + WriteActionText(data.writeAction());
    UpdateInterface(text, QString(), data.elapsedTime(), data.remainingTime(), -1, data.elapsedTime(),
                    data.totalTime());
    // The stop flag is tested before messages are pumped, so a Cancel confirmed during this call
    // reaches the writer at the next progress event.
    if (fburnStopAsked && sender)
        sender->CancelWrite();
    processMessages();
}

QString TCtrlPopupCDBurner::TimeText(int seconds)
{
    return FormatText(QStringLiteral("%.2d:%.2d"), {seconds / 60, seconds % 60});
}

// Updates only what the caller supplies: empty strings and negative numbers leave their control as
// it is, and a maximum of 0 or less keeps the bar's range. The lambda captures the arguments by
// reference, so it has to finish before this method returns.
void TCtrlPopupCDBurner::UpdateInterface(const QString& Texte, const QString& Media, int elapsed, int left,
                                         int NbMedia, int PrgBarValue, int PrgBarMax)
{
    TMainThread::Synchronize([&] {
        if (!TextPopUpCdBurner)
            return;
        const TDefaultTexts& tx = DefaultTexts();
        if (!Texte.isEmpty()) {
            if (Texte != QLatin1String("?"))
                TextPopUpCdBurner->SetText(Texte);
            else if (fMediaSave)
                TextPopUpCdBurner->SetText(FormatText(tx.txInsertNewMedia.Text(), {fMediaSave->MediaType()}));
            else
                TextPopUpCdBurner->SetText(tx.txInsertNewCdDvd.Text());
        }
        if (!Media.isEmpty())
            LabelMediaDetect->SetText(Media);
        if (elapsed >= 0)
            LabelTimeElapsed->SetText(TimeText(elapsed));
        if (left >= 0)
            LabelTimeLeft->SetText(TimeText(left));
        if (NbMedia >= 0)
            LabelNbMediaRequired->SetText(QString::number(NbMedia));
        if (PrgBarMax > 0)
            ProgressBarPopUpCdBurner->SetMax(float(PrgBarMax));
        if (PrgBarValue >= 0)
            ProgressBarPopUpCdBurner->SetValue(float(PrgBarValue));
    });
}

void TCtrlPopupCDBurner::SetButtonStartVisible(bool visible)
{
    TMainThread::Synchronize([&] {
        if (ButtonCdBurnerStart)
            ButtonCdBurnerStart->SetVisible(visible);
    });
}

// Asks for confirmation and changes nothing until Yes sets the stop flag, so the burn goes on
// behind the question and No needs no handler. The flag is then seen by the waiting loops, the
// collection or the next progress event. Once a stop is set, further clicks ask nothing.
void TCtrlPopupCDBurner::ButtonCdBurnerCancelClick()
{
    if (fburnStopAsked)
        return;
    fMain->ConfirmYesNo(DefaultTexts().txConfirmCancelBurning.Text(), [this] { fburnStopAsked = true; }, nullptr,
                        mps_std);
}
