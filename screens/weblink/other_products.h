#pragma once

#include "foundation/tasks/thread_task.h"
#include "popups/info/ctrl_popup_cg_base.h"
#include "shell/main/open_document.h"

#include <QString>
#include <functional>
#include <memory>

class IMainPopupController;
class TButton;
class TGroupBox;
class TLayout;
class TVertScrollBox;

// The shop's page of other products: every "[langCode]" of its address
// stands for the current language code, without any "?".
QString OtherProductsAddress(const QString& url, const QString& lang);

// The shop's text about its page of other products; Accept goes on to the
// page, Cancel leaves things as they were. A click beside it does nothing.
class TCtrlPopupWebLink : public TCtrlPopupCgBase
{
public:
    TCtrlPopupWebLink(IMainFrame* main, TControl* bgPanel, TProc acceptProc);

    QString ClassName() const override { return QStringLiteral("TCtrlPopupWebLink"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    void PanelClick(TComponent*) override {}

    const QString& Txt() const { return fTxt; }
    TButton* AcceptButton() const { return ButtonPopUpWebLinkAccept; }
    TButton* CancelButton() const { return ButtonPopUpWebLinkCancel; }
    TLayout* ButtonsLayout() const { return LayoutPopUpWebLinkButtons; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TProc fAcceptProc;
    QString fTxt;
    TGroupBox* GroupBoxPopUpWebLink = nullptr;
    TLayout* LayoutPopUpWebLinkButtons = nullptr;
    TButton* ButtonPopUpWebLinkCancel = nullptr;
    TButton* ButtonPopUpWebLinkAccept = nullptr;
    TVertScrollBox* VertScrollBoxPopUpWebLink = nullptr;
    TLayout* LayoutPopUpWebLinkDetails = nullptr;
};

// How the home step's "Other Products" tile opens the shop's page: after
// the shop's text when it wrote one, in the desktop's browser outside a
// kiosk (or when the shop asks so), otherwise in the embedded browser. Only
// an http(s) address opens; an empty one shows the empty embedded browser.
class TOtherProductsLink
{
public:
    using TBrowserPopupFactory = std::function<std::shared_ptr<IMainPopupController>(IMainFrame*, TControl* panel)>;

    static void Launch(IMainFrame* main, TControl* browserPanel, TControl* linkPanel);
    static void otherProductsOpen(IMainFrame* main, TControl* browserPanel);
    // The shop's address in the current language; empty without a link.
    static QString Address(IMainFrame* main);

    // The embedded browser's popup, from the library that links the browser
    // engine; null: none (the station says so when asked).
    static void SetBrowserPopupFactory(TBrowserPopupFactory factory);
    // Who starts the desktop's opener; null: the real one.
    static void SetDesktopStarter(TDocumentOpener::TStarter starter);
};
