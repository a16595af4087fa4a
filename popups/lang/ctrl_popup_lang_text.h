#pragma once

#include "labservice/lang/languages.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/main/main_popup_registry.h"

#include <QString>
#include <memory>

class LangDico2;
class TGroupBox;
class TButton;
class TLayout;
class TVertScrollBox;

// The station's language: the list to choose from (for the customer, or the
// kiosk's own language for the staff), or the load of the current language
// behind a wait, which brings the cached dictionaries up to date from the
// laboratory and applies them to every text. Its class operations also serve
// the connection step and the main window without a popup.
class TCtrlPopupLangText : public TCtrlPopupHard, public ILanguageNotif
{
public:
    TCtrlPopupLangText(IMainFrame* main, TControl* bg, TCtrlPopupLangMode mode);
    ~TCtrlPopupLangText() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupLangText"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnWaitStart() override;
    void OnWaitEnd() override;
    void OnPopupResize(TComponent* sender) override;
    // Closes a choice; a load or an export goes on.
    void PanelClick(TComponent* sender) override;

    void LanguageChosen(const QString& isoCode) override;
    void StartAsyncLanguageLoad();
    bool AsyncLanguageLoad(const QString& isoCode, bool required);

    // Web-service queue only. Brings the language's two dictionary parts up
    // to date in the cache and applies them when something changed (or
    // always, unless notifUIonlyIfChanges); true when both parts are there.
    // A code starting with "?" is a guess: kept once its texts exist, else
    // English is taken without a message.
    static bool LanguageLoad(IMainFrame* mainFrame, TLanguages& lg, const QString& isoCode, bool required,
                             bool notifUIonlyIfChanges);
    static void LanguageCheck(IMainFrame* mainFrame, const QString& isoCode);
    // Web-service queue only: every language of the translation service
    // fetched in full and copied, with the language list, into the
    // languages-export folder; the laboratory's address, the requester and
    // the language are put back whatever happens.
    void AsyncLanguagesExport();
    // Main thread: the file of every source text the interface uses, for
    // the translators (see MakeDevLangDico); returns its path.
    static QString ExportDevLangToXmlFile(IMainFrame* main, const QString& langCachePath);
    // Main thread: every text back to its English source.
    static void RestoreDevLang(IMainFrame* main);
    // Forgets the applied language's reverse table.
    static void LangDicoDestroy();

    TCtrlPopupLangMode Mode() const { return fMode; }
    TGroupBox* GroupBox() const { return GroupBoxPopupLangText; }
    TVertScrollBox* ScrollBox() const { return VertScrollBoxPopupLangText; }
    TLayout* ButtonLayout() const { return LayoutPopUpLangText; }
    TButton* CloseButton() const { return ButtonPopupLangTextClose; }

    // Fixed by the popup's look: its title and button bar.
    static constexpr float kBarHeight = 130;
    static constexpr float kMinWidth = 600;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    std::unique_ptr<TLanguages> fLG;
    TCtrlPopupLangMode fMode;

    TGroupBox* GroupBoxPopupLangText = nullptr;
    TVertScrollBox* VertScrollBoxPopupLangText = nullptr;
    TLayout* LayoutPopUpLangText = nullptr;
    TButton* ButtonPopupLangTextClose = nullptr;
};

// Registers the popup with the main window, its form file and the language
// work of the connection step and the window's shortcuts; before the window
// is made.
void RegisterLangPopup();
void UnregisterLangPopup();
