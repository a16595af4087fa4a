/*
 * Lets the user choose a language and puts its texts, from the cache files and the laboratory
 * service, on the whole interface. A choice, or opening in another mode, starts a wait and queues
 * the work. On the queue's thread LanguageLoad fetches, saves and merges the two parts, then hands
 * them to the main thread. The end of the wait closes the popup, so each waitStart needs its
 * waitEnd. The static methods are also offered to the rest of the program as a language service.
 */
#include "popups/lang/ctrl_popup_lang_text.h"

#include "catalog/config/config.h"
#include "platform/gui/file_dialogs.h"
#include "popups/lang/lang_dev_export.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/on_main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "labservice/contract/records.h"
#include "labservice/lang/lang_apply.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/net/net_transfer.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/main_observed_event.h"
#include "order/web_svc_queue.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/language_buttons.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/translation.h"
#include "shell/main/main_frame_pending.h"
#include "shell/main/upkeep_notifs.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <atomic>

// Kept at global scope, where Q_INIT_RESOURCE has to be used.
static void initLangPopupResources()
{
    Q_INIT_RESOURCE(lang_popups);
}

namespace {

// Set while a merged table waits for, or is in, its application.
std::atomic<bool> gLangDicoPrepared{false};

// A part never stamped counts as the zero date-time.
std::array<int, 7> stampOf(const LangDico2& dico)
{
    const TXSDateTime* s = dico.LastUpdate();
    if (!s)
        return {1899, 12, 30, 0, 0, 0, 0};
    // The fields run from the largest unit to the smallest, so comparing two arrays compares two
    // moments. This value is day zero of TDateTime, so an unstamped part is older than one with a
    // later stamp.
    return {s->Year, s->Month, s->Day, s->Hour, s->Minute, s->Second, s->Millisecond};
}

QString stampText(const LangDico2& dico)
{
    return dico.LastUpdate() ? dico.LastUpdate()->NativeToXS() : QString();
}

// The window to re-translate: the main frame itself, or the program's form
// when the caller is the queue's facade.
TComponent* windowOf(IMainFrame* mainFrame)
{
    if (auto* c = dynamic_cast<TComponent*>(mainFrame))
        return c;
    return Application().MainForm();
}

// Null when the frame does not take language changes; the callers test for it.
ICtrlPopupLangNotif* langNotifOf(IMainFrame* mainFrame)
{
    return dynamic_cast<ICtrlPopupLangNotif*>(mainFrame);
}

// Callers are on the queue's thread, so SetLang is passed to the main thread, with copies of the
// code and the flag. Without a window to tell, the request is logged and the load goes on.
void setLang(IMainFrame* mainFrame, const QString& code, bool save)
{
    ICtrlPopupLangNotif* notif = langNotifOf(mainFrame);
    if (!notif) {
        LogWarn(QStringLiteral("AsyncLanguageLoad: no window to take the language ") + code);
        return;
    }
    RunOnMainThread([notif, code, save] { notif->SetLang(code, save); });
}

// The merged table on every text, on the main thread.
void applyLanguage(IMainFrame* mainFrame, LangDico2* app, LangDico2* com)
{
    bool expected = false;
    // Succeeds only from false to true: a second caller arriving during an application gets an
    // exception and does not wait.
    if (!gLangDicoPrepared.compare_exchange_strong(expected, true))
        throw Exception(QStringLiteral("TCtrlPopupLangText.AsyncLanguageLoad: unexpected state"));
    // Clears the flag on the way out, also when the merge or the main thread's work throws. It is
    // made after the exchange, so a caller that was refused does not clear the flag of the one at
    // work.
    struct TFree {
        ~TFree() { gLangDicoPrepared = false; }
    } free;
    const TLangDico prepared = TLangTools::PrepareLangDico(app, com);
    // The table is captured by reference, which is right only because RunOnMainThread returns
    // after the lambda has run; AsyncLanguagesExport counts on the same when it reads the values
    // it has fetched.
    RunOnMainThread([mainFrame, &prepared] {
        TComponent* window = windowOf(mainFrame);
        TLangApply::Apply(prepared, [window] {
            if (window)
                RetranslateTree(window);
        });
        // Raised after Apply, so that observers react once the new table has been applied.
        mainFrame->EventObservedRaise(moe_language, nullptr);
    });
}

} // namespace

// ------------------------------------------------------------------ popup

TCtrlPopupLangText::TCtrlPopupLangText(IMainFrame* main, TControl* bg, TCtrlPopupLangMode mode)
    : TCtrlPopupHard(main, bg, nullptr), fLG(std::make_unique<TLanguages>()), fMode(mode)
{
    fOriginalWidth = kMinWidth;
    fOriginalHeight = 380;
    // The list points back at this popup. OnClose and the destructor clear the pointer, and OnOpen
    // sets it again for a popup that is opened after a close.
    fLG->LangNotif = this;
}

TCtrlPopupLangText::~TCtrlPopupLangText()
{
    if (fLG)
        fLG->LangNotif = nullptr;
}

void TCtrlPopupLangText::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupLangText);
    LC_BIND(b, VertScrollBoxPopupLangText);
    LC_BIND(b, LayoutPopUpLangText);
    LC_BIND(b, ButtonPopupLangTextClose);
}

void TCtrlPopupLangText::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    fLG->LangNotif = this;
    GroupBoxPopupLangText->SetText(DefaultTexts().txChooseALanguage.Text());
    // The two choosing modes show the box and wait for a click. In the other modes the box stays
    // hidden and the work starts at once.
    if (fMode == LangChoose || fMode == LangChooseForKiosk) {
        GroupBoxPopupLangText->SetVisible(true);
        ButtonPopupLangTextClose->OnClick = [this](TComponent*) { Close(); };
        fLG->BuildPopupLangTextChoice(LayoutPopUpLangText);
        // Comes after the buttons are built, since it compares the height of their layout with
        // that of the scroll box.
        OnPopupResize(nullptr);
    } else {
        GroupBoxPopupLangText->SetVisible(false);
        StartAsyncLanguageLoad();
    }
}

void TCtrlPopupLangText::OnClose()
{
    TCtrlPopupHard::OnClose();
    fLG->LangNotif = nullptr;
    ButtonPopupLangTextClose->OnClick = nullptr;
    // The buttons call into the list, which goes with the popup.
    if (LayoutPopUpLangText)
        fLG->ClearPopupLangText(LayoutPopUpLangText);
}

void TCtrlPopupLangText::OnWaitStart()
{
    TCtrlPopupHard::OnWaitStart();
    // No choice can be made while the work runs. Nothing shows the box again, because the end of
    // the wait closes the popup.
    GroupBoxPopupLangText->SetVisible(false);
}

void TCtrlPopupLangText::OnWaitEnd()
{
    TCtrlPopupHard::OnWaitEnd();
    // For this reason the wait has to be ended on failure as well: otherwise the popup would stay
    // open with its box hidden.
    Close();
}

void TCtrlPopupLangText::PanelClick(TComponent* sender)
{
    // LanguageChosen turns the mode into LangLoad, so once the load has begun a click beside the
    // box is ignored and the popup lasts until its task ends.
    if (fMode == LangChoose || fMode == LangChooseForKiosk)
        TCtrlPopupHard::PanelClick(sender);
}

void TCtrlPopupLangText::OnPopupResize(TComponent*)
{
    if (!GroupBoxPopupLangText || !GroupBoxPopupLangText->Visible() || !fbg)
        return;
    auto* form = dynamic_cast<TForm*>(fMain);
    const float clientWidth = form ? form->ClientWidth() : fbg->Width();
    const float clientHeight = form ? form->ClientHeight() : fbg->Height();
    // Starts from the same height each time, so that the result does not depend on the size left
    // by the call before.
    GroupBoxPopupLangText->SetHeight(kBarHeight);
    GroupBoxPopupLangText->Realign();
    // Narrower windows shrink the whole background and wider ones do not enlarge it: half of
    // kMinWidth gives 0.5, twice as much still gives 1.
    const float scale = clientWidth < kMinWidth ? clientWidth / kMinWidth : 1.0f;
    if (fbg->Scale() != TPointF(scale, scale))
        fbg->SetScale(TPointF(scale, scale));
    const float scrollHeight = VertScrollBoxPopupLangText->Height();
    const float layoutHeight = LayoutPopUpLangText->Height();
    if (scrollHeight > layoutHeight) {
        GroupBoxPopupLangText->SetHeight(layoutHeight + kBarHeight);
    } else if (layoutHeight > scrollHeight) {
        // The box is measured before scaling, so the window's height is divided by the scale: 600
        // at a scale of 0.5 is room for 1200, less the bar. The box takes the smaller of this room
        // and the height of the buttons, and what does not fit is scrolled.
        const float room = clientHeight / scale - kBarHeight;
        if (room > scrollHeight)
            GroupBoxPopupLangText->SetHeight(std::min(room, layoutHeight) + kBarHeight);
    }
    GroupBoxPopupLangText->Realign();
}

void TCtrlPopupLangText::LanguageChosen(const QString& isoCode)
{
    // Only the first choice counts. It changes the mode below, so a second one is dropped here, as
    // is one that arrives after the popup has closed.
    if (!fOpened || fMode == LangLoad)
        return;
    // The language must be set before the load starts, as StartAsyncLanguageLoad reads it back
    // from the window. The save flag is true only for a choice made for the kiosk, and is worked
    // out before fMode is overwritten.
    if (auto* notif = langNotifOf(fMain))
        notif->SetLang(isoCode, fMode == LangChooseForKiosk);
    fMode = LangLoad;
    StartAsyncLanguageLoad();
}

void TCtrlPopupLangText::StartAsyncLanguageLoad()
{
    waitStart();
    // Code and mode are copied into the task, which therefore does what was asked at this moment
    // even if either changes before it runs.
    const QString code = fMain->Lang();
    const TCtrlPopupLangMode mode = fMode;
    try {
        // The wait keeps the popup alive until the task's end.
        fMain->WebSvcAddCall([this, code, mode] {
            // The choosing modes do not arrive here, since LanguageChosen has changed them to
            // LangLoad; another mode leads to the export.
            if (mode != LangLoad)
                AsyncLanguagesExport();
            else
                AsyncLanguageLoad(code, true);
        });
    } catch (...) {
        // No task was queued, so nothing else would end the wait begun above.
        waitEnd();
        throw;
    }
}

// Expects a wait already begun by the caller, and ends it on success and on failure alike. The
// export therefore begins a further one before each call.
bool TCtrlPopupLangText::AsyncLanguageLoad(const QString& isoCode, bool required)
{
    bool loaded = false;
    try {
        // The last argument is false, so the texts are applied even when the cached parts turn out
        // to be up to date.
        loaded = LanguageLoad(fMain, *fLG, isoCode, required, false);
    } catch (...) {
        waitEnd();
        throw;
    }
    waitEnd();
    return loaded;
}

// ------------------------------------------------------------------ loading

bool TCtrlPopupLangText::LanguageLoad(IMainFrame* mainFrame, TLanguages& lg, const QString& isoCodeIn, bool required,
                                      bool notifUIonlyIfChanges)
{
    QString isoCode = isoCodeIn;
    // A leading question mark, as in "?fr", marks a guessed language. The mark is taken off, and
    // the code is saved as the window's language only when both of its parts have been found.
    const bool guessed = isoCode.startsWith(u'?');
    isoCode.remove(u'?');
    // Used for comparisons and for the log; the files and the service get the code in the case it
    // came in.
    const QString code = isoCode.toUpper();
    try {
        // The code names the cache files and goes to the laboratory.
        if (!TLangTools::IsValidIsoCode(isoCode))
            throw Exception(QStringLiteral("invalid language code \"%1\"").arg(isoCode));
        // Configuration, service and account all come from the queue, so the method cannot work on
        // another thread.
        TThreadTaskWebSvcQueue* queue = TThreadTaskWebSvcQueue::Current();
        if (!queue)
            throw Exception(QStringLiteral("TCtrlPopupLangText.LanguageLoad: the web-service queue's work only"));
        TConfigInfo* cfg = queue->Config();
        if (!cfg)
            throw Exception(QStringLiteral("TCtrlPopupLangText.LanguageLoad: no configuration"));
        const QString cache = cfg->CalcCachePath();
        TLanguages::setLanguagesListPath(QDir(cache).filePath(QStringLiteral("lang_choices.xml")));
        // Becomes false later if there is no service object or a network error occurs. The load
        // then goes on with the cached files, and the message at the end depends on it.
        bool online = mainFrame->IsOnline();
        std::shared_ptr<IWVXLabService> wvx;
        Demandeur2* asker = nullptr;
        if (online) {
            wvx = queue->GetWebSvcWVX();
            asker = queue->GetWebSvcAsker();
            online = wvx != nullptr;
        }

        if (online && TLanguages::isLanguagesListToUpdate()) {
            LogDebug(QStringLiteral("AsyncLanguageLoad: Updating language list"));
            // The list of languages is not needed for the load: apart from a cancel, a failure
            // here is only logged. An empty answer leaves the present list as it is.
            try {
                ArrayOfLangChoice choices = wvx->GetLangChoices(asker, kLangAppPart);
                if (!choices.empty()) {
                    lg.languagesListUpdate(std::move(choices));
                    lg.languagesListSave();
                }
            } catch (const ECancel&) {
                throw;
            } catch (const std::exception& e) {
                if (TNetTransfer::isNetError(e))
                    LogDebug(QStringLiteral("AsyncLanguageLoad: Webservice not available"), e);
                else
                    LogError(QStringLiteral("AsyncLanguageLoad: Webservice.GetLangChoices not available"), e);
            }
        }

        // True from the start when the texts are to be applied in any case; otherwise only a part
        // received from the laboratory makes it true.
        bool changed = !notifUIonlyIfChanges;
        LogDebug(QStringLiteral("AsyncLanguageLoad: Loading language ") + code);
        std::unique_ptr<LangDico2> com;
        std::unique_ptr<LangDico2> app;
        // When the language is not required the cache is not read, so both parts must come from
        // the laboratory. This gives the export fresh files.
        if (required) {
            com = TLangTools::LoadLangFromXmlFile(cache, isoCode, kLangCommonPart);
            app = TLangTools::LoadLangFromXmlFile(cache, isoCode, kLangAppPart);
        }

        // The laboratory's part when it is to be used, else null.
        const auto ask = [&](TLangAppId appId, const LangDico2* cached) -> std::unique_ptr<LangDico2> {
            if (!online)
                return nullptr;
            // A cached file of another language is no reference: its stamp
            // would hold back the right one.
            const bool sameLanguage = cached && cached->IsoCode().toUpper() == code;
            try {
                std::unique_ptr<LangDico2> answer =
                    wvx->GetLangDico(asker, appId, isoCode, sameLanguage ? cached->LastUpdate() : nullptr);
                // An answer older than the cached part is dropped, one with an equal stamp is
                // taken: with 2 May in the cache, an answer of 1 May is refused.
                if (answer && sameLanguage && stampOf(*answer) < stampOf(*cached))
                    return nullptr;
                return answer;
            } catch (const ECancel&) {
                throw;
            } catch (const std::exception& e) {
                // After a network error the rest of the load is offline, so the second part is not
                // asked for in vain. Any other error ends the load.
                if (!TNetTransfer::isNetError(e))
                    throw;
                online = false;
                LogDebug(QStringLiteral("AsyncLanguageLoad: Webservice not available"), e);
                return nullptr;
            }
        };
        // Both answers are fetched before either is saved: an error that ends the load at the
        // second part leaves both cache files as they were.
        std::unique_ptr<LangDico2> comAnswer = ask(kLangCommonPart, com.get());
        std::unique_ptr<LangDico2> appAnswer = ask(kLangAppPart, app.get());

        // An answer replaces the cached part, in memory and on disk. Without one the cached part
        // stays, and without either the pointer stays null, which the test below finds.
        const auto settle = [&](std::unique_ptr<LangDico2>& part, std::unique_ptr<LangDico2> answer,
                                TLangAppId appId, const QString& name) {
            const QString prefix = QStringLiteral("AsyncLanguageLoad: Language ") + code + QLatin1Char(' ') + name;
            if (answer) {
                TLangTools::SaveLangToXmlFile(*answer, cache, isoCode, appId);
                part = std::move(answer);
                LogDebug(prefix + QStringLiteral(" has been updated (") + stampText(*part) + QLatin1Char(')'));
                changed = true;
            } else if (part) {
                LogDebug(prefix + QStringLiteral(" is up to date (") + stampText(*part) + QLatin1Char(')'));
            } else {
                LogDebug(prefix + QStringLiteral(" not found"));
            }
        };
        settle(com, std::move(comAnswer), kLangCommonPart, QStringLiteral("common part"));
        settle(app, std::move(appAnswer), kLangAppPart, QStringLiteral("app part"));

        // One part alone is not applied.
        if (com && app) {
            if (guessed)
                setLang(mainFrame, isoCode, true);
            // AsyncLanguageLoad passes notifUIonlyIfChanges as false, so its texts are applied in
            // any case. LanguageCheck passes true, and the interface is left alone unless a part
            // was received.
            if (changed && (required || !notifUIonlyIfChanges))
                applyLanguage(mainFrame, app.get(), com.get());
            return true;
        }
        // For the export a missing language is no error, and English does not take its place.
        if (!required)
            return false;
        // English stands in for a missing language. The inner call has the code EN, so it cannot
        // come here again, and if English is missing too it throws. A guess ends quietly with
        // false; for a language that was asked for, the message below still follows, with the
        // English texts already in use.
        if (code != QLatin1String("EN")) {
            setLang(mainFrame, QStringLiteral("en"), guessed);
            LanguageLoad(mainFrame, lg, QStringLiteral("en"), true, false);
            if (guessed)
                return false;
        }
        const TDefaultTexts& tx = DefaultTexts();
        // If the laboratory could be reached, the translations do not exist yet; if not, none was
        // found on this station.
        throw EUser(nullptr, FormatText(online ? tx.txTranslationsNotYetAvailable.Text() : tx.txNoTranslationFound.Text(),
                                        {isoCode}));
    } catch (const EUser&) {
        throw;
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception&) {
        // Messages to the user and cancels have passed through unchanged above. Other errors are
        // wrapped, so that the language is named and the cause is kept inside.
        throw Exception(QStringLiteral("Loading language ") + code + QStringLiteral(" failure!"), std::current_exception());
    }
}

void TCtrlPopupLangText::LanguageCheck(IMainFrame* mainFrame, const QString& isoCode)
{
    // There is no popup here to lend its list, so one is made for the length of the call.
    TLanguages lg;
    LanguageLoad(mainFrame, lg, isoCode, true, true);
}

// ------------------------------------------------------------------ exports

void TCtrlPopupLangText::AsyncLanguagesExport()
{
    static const QStringList kSecondServiceCodes = {QStringLiteral("JA"), QStringLiteral("ZH-CN"), QStringLiteral("ZH-TW"),
                                                    QStringLiteral("KO"), QStringLiteral("MS"), QStringLiteral("EN")};
    IMainFrame* const main = fMain;
    QString lang;
    QString rootUrl;
    QString login;
    QString password;
    // Kept to be put back at the end, as the export points the whole window at the translation
    // service. They are read on the main thread, and the lambda fills the variables of this
    // function.
    RunOnMainThread([&] {
        lang = main->Lang();
        rootUrl = main->WebSvcRootUrl();
        login = main->GetWebSvcAskerClearLogin();
        password = main->GetWebSvcAskerClearPassword();
    });
    QString exported;
    QString folder;
    const auto fatal = [](const std::exception& e) { LogFatal(QStringLiteral("TCtrlPopupLangText.AsyncLanguagesExport"), e); };
    try {
        TThreadTaskWebSvcQueue* queue = TThreadTaskWebSvcQueue::Current();
        if (!queue)
            throw Exception(QStringLiteral("TCtrlPopupLangText.AsyncLanguagesExport: the web-service queue's work only"));
        auto* cfg = dynamic_cast<TConfig*>(queue->Config());
        if (!cfg)
            throw Exception(QStringLiteral("TCtrlPopupLangText.AsyncLanguagesExport: no configuration"));
        folder = cfg->CalcLanguagesExportPath();
        const QString account = cfg->TranslationServiceAccount();
        const QString master = cfg->TranslationServiceMasterUrl();
        const QString second = cfg->TranslationServiceSecondUrl().isEmpty() ? master : cfg->TranslationServiceSecondUrl();
        // Changes address and account together. It must run before the service is taken from the
        // queue; LanguageLoad takes it again for each language and so follows each change.
        const auto useService = [&](const QString& url) {
            if (url.isEmpty())
                throw Exception(QStringLiteral("TCtrlPopupLangText.AsyncLanguagesExport: no translation service address set"));
            RunOnMainThread([&] {
                main->SetWebSvcRootUrl(url);
                main->SetWebSvcAskerClearLogin(account);
                main->SetWebSvcAskerClearPassword(QString());
            });
        };
        useService(master);
        std::shared_ptr<IWVXLabService> wvx = queue->GetWebSvcWVX();
        ArrayOfLangChoice choices;
        if (wvx)
            choices = wvx->GetLangChoices(queue->GetWebSvcAsker(), kLangAppPart);
        if (choices.empty())
            throw Exception(QStringLiteral("TCtrlPopupLangText.AsyncLanguagesExport: failed"));
        fLG->languagesListUpdate(std::move(choices));
        fLG->saveToXmlFile(QDir(folder).filePath(QStringLiteral("lang_choices.xml")));
        const QString cache = cfg->CalcCachePath();
        // The codes are copied first, because LanguageLoad gets this same fLG and may replace its
        // list while the loop is running.
        QStringList codes;
        for (const LangChoice2* choice : fLG->Choices())
            codes << choice->IsoCode();
        for (const QString& code : codes) {
            // A code names files here: one the tools refuse is left out.
            if (!TLangTools::IsValidIsoCode(code)) {
                LogError(QStringLiteral("TCtrlPopupLangText.AsyncLanguagesExport: invalid language code \"%1\" left out").arg(code));
                continue;
            }
            // Compared in upper case, so "zh-cn" goes to the second service, while "fr" goes to
            // the master.
            useService(kSecondServiceCodes.contains(code.toUpper()) ? second : master);
            // The wait begun by StartAsyncLanguageLoad is still open. This one is for
            // AsyncLanguageLoad to end, so the popup does not close after the first language.
            RunOnMainThread([this] { waitStart(); });
            // A language that is not found is passed over. An exception leaves the loop, and
            // exported then keeps the codes done so far.
            if (!AsyncLanguageLoad(code, false))
                continue;
            exported += (exported.isEmpty() ? QString() : QStringLiteral(", ")) + code;
            std::unique_ptr<LangDico2> com =
                TLangTools::XmlLoadLang(TLangTools::GetLangFilePath(cache, code, kLangCommonPart, false));
            if (!com)
                throw Exception(QStringLiteral("TCtrlPopupLangText.AsyncLanguagesExport: no common part of ") + code);
            // The exported common part gets the zero date, the same moment stampOf gives an
            // unstamped part, so its stamp does not hold back a later one from a laboratory.
            com->SetLastUpdate(TXSDateTime::FromDateTime(TDateTime(0), TXSDateTime::Zone::Utc));
            TLangTools::XmlSaveLang(*com, QDir(folder).filePath(TLangTools::GetLangFileID(code, kLangCommonPart) +
                                                                 QStringLiteral(".xml")));
            const QString appTarget =
                QDir(folder).filePath(TLangTools::GetLangFileID(code, kLangAppPart) + QStringLiteral(".xml"));
            // QFile::copy does not overwrite, so the file of an earlier export has to go first.
            // The application's part is copied as it is and keeps its stamp.
            QFile::remove(appTarget);
            if (!QFile::copy(TLangTools::GetLangFilePath(cache, code, kLangAppPart, false), appTarget))
                throw Exception(QStringLiteral("TCtrlPopupLangText.AsyncLanguagesExport: cannot write ") + appTarget);
        }
    } catch (const std::exception& e) {
        fatal(e);
    }
    // The laboratory and the language of the station again, whatever came
    // before (a cancelled task included).
    try {
        RunOnMainThread([&] {
            // Not saved, since the station only returns to the language it had. The address and
            // account must be back before the load below uses them.
            if (auto* notif = langNotifOf(main))
                notif->SetLang(lang, false);
            main->SetWebSvcAskerClearLogin(login);
            main->SetWebSvcAskerClearPassword(password);
            main->SetWebSvcRootUrl(rootUrl);
            waitStart();
        });
        // Each exported language was also applied to the interface, so the station's own texts
        // have to be loaded and applied again.
        AsyncLanguageLoad(lang, true);
    } catch (const std::exception& e) {
        fatal(e);
    }
    const QString message =
        FormatText(DefaultTexts().txAllLanguagesExported.Text(), {exported, QDir::toNativeSeparators(folder)});
    // Ends the wait of StartAsyncLanguageLoad, which closes the popup. The message after it
    // therefore uses copies of the window pointer and the text, and no member of the popup.
    waitEnd();
    RunOnMainThread([main, message] { main->ShowWarning(message, nullptr); });
}

QString TCtrlPopupLangText::ExportDevLangToXmlFile(IMainFrame* main, const QString& langCachePath)
{
    TCtrlScreenBase::mainThreadCheck();
    const TDefaultTexts& tx = DefaultTexts();
    IFileDialogService* dialogs = FileDialogService();
    if (!dialogs)
        throw Exception(QStringLiteral("Translations export cancelled: dialogs not supported !"));
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Save;
    request.Title = tx.txTranslationsExportTitle.Text();
    request.DefaultExt = QStringLiteral(".xml");
    request.Filter = QStringLiteral("KZT XML translations files|*.xml|All files|*.*||");
    request.FileName = QStringLiteral("langapp_dev.xml");
    request.InitialDir = langCachePath;
    request.Options = TFileDialogOption::OverwritePrompt | TFileDialogOption::EnableSizing;
    const QStringList chosen = dialogs->Execute(request);
    // An empty list means that the user cancelled, which is told as a message to the user. Several
    // names, or an empty one, count as an error of the dialog.
    if (chosen.isEmpty())
        throw EUser(nullptr, tx.txTranslationsExportCancelled);
    if (chosen.size() != 1 || chosen.first().isEmpty())
        throw Exception(QStringLiteral("Translations export cancelled: invalid result for save dialog !"));
    // The source texts of the English common part, handed over with the texts collected from the
    // interface. If that part is not in the cache the set stays empty and the export goes on.
    QSet<QString> commonSources;
    if (std::unique_ptr<LangDico2> com = TLangTools::LoadLangFromXmlFile(langCachePath, QStringLiteral("en"), kLangCommonPart))
        for (const auto& item : com->Translations())
            commonSources.insert(item->InitialString());
    const std::unique_ptr<LangDico2> dico = MakeDevLangDico(CollectInterfaceTexts(windowOf(main)), commonSources);
    TLangTools::XmlSaveLang(*dico, chosen.first());
    return chosen.first();
}

void TCtrlPopupLangText::RestoreDevLang(IMainFrame* main)
{
    TCtrlScreenBase::mainThreadCheck();
    // An empty table leads every text back to its source and keeps it so.
    TComponent* window = windowOf(main);
    TLangApply::Apply(TLangDico(), [window] {
        if (window)
            RetranslateTree(window);
    });
    // Follows the application of the empty table, when the texts have already been led back.
    TLangApply::Reset();
    // A null window is accepted: windowOf then falls back on the program's form, and only the
    // event is left out.
    if (main)
        main->EventObservedRaise(moe_language, nullptr);
}

void TCtrlPopupLangText::LangDicoDestroy()
{
    TLangApply::Reset();
}

// ------------------------------------------------------------------ registration

void RegisterLangPopup()
{
    initLangPopupResources();
    // The list of languages reaches its buttons through these two hooks, one to build them and one
    // to clear them. The first turns each pair into a TLanguageChoice and passes the callback on.
    TLanguages::SetLangButtonsHooks(
        {[](TControl* popLang, const QList<QPair<QString, QString>>& choices,
            std::function<void(const QString& isoCode)> onChosen) {
             QList<TLanguageChoice> list;
             for (const auto& c : choices)
                 list.push_back({c.first, c.second});
             BuildPopupLangTextChoice(popLang, list, std::move(onChosen));
         },
         [](TControl* popLang) { ClearPopupLangText(popLang); }});
    RegisterMainPopupClass(TMainPopupKind::Lang, [](const TMainPopupRequest& r) {
        return std::static_pointer_cast<IMainPopupController>(TCtrlCommonBase::Create<TCtrlPopupLangText>(
            r.main, MainPopupBackground(r, "PanelPopupLangText"), r.langMode));
    });
    // The entries are static methods, so a language can be loaded, checked or exported with no
    // popup open.
    TLanguageService service;
    service.load = &TCtrlPopupLangText::LanguageLoad;
    service.check = &TCtrlPopupLangText::LanguageCheck;
    service.restoreDevLang = &TCtrlPopupLangText::RestoreDevLang;
    service.exportDevLang = &TCtrlPopupLangText::ExportDevLangToXmlFile;
    RegisterLanguageService(std::move(service));
}

void UnregisterLangPopup()
{
    UnregisterMainPopupClass(TMainPopupKind::Lang);
    // An empty service and empty hooks take the place of those set by RegisterLangPopup, so
    // neither leads here any longer.
    RegisterLanguageService({});
    TLanguages::SetLangButtonsHooks({});
}
