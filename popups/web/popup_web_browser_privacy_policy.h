#pragma once

#include "foundation/tasks/thread_task.h"
#include "popups/web/ctrl_popup_web_browser_base.h"

#include <QUrl>

class Photographe2;
class TText;

// The shop's privacy policy in the browser. With an accept procedure the
// customer is asked to agree ("Agree"), and Cancel with a refuse procedure
// asks first whether to go back to the connection screen. A shop without a
// policy address (or with one that is not http(s)) counts as agreed at once.
class TCtrlPopupWebBrowserPrivacyPolicy : public TCtrlPopupWebBrowserBase
{
public:
    TCtrlPopupWebBrowserPrivacyPolicy(IMainFrame* main, TControl* bgPanel, TControl* focusControl);

    QString ClassName() const override { return QStringLiteral("TCtrlPopupWebBrowserPrivacyPolicy"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void PanelClick(TComponent*) override {}
    void ButtonCloseClick() override;

    void AcceptClick();
    void RefuseClick();

    TProc AcceptProc() const { return fAcceptProc; }
    void SetAcceptProc(TProc proc) { fAcceptProc = std::move(proc); }
    TProc RefuseProc() const { return fRefuseProc; }
    void SetRefuseProc(TProc proc) { fRefuseProc = std::move(proc); }
    Photographe2* PhotographeActivKey() const { return fPhotographeActivKey; }
    void SetPhotographeActivKey(Photographe2* shop) { fPhotographeActivKey = shop; }
    // The agreement's explanation while it is open.
    TText* TextExplanatory() const { return fTextExplanatory; }

    // The shop's address with "[langCode]" as the interface language;
    // empty when there is none or it is not an http(s) address.
    static QUrl PolicyUrl(const QString& shopUrl, const QString& lang);

protected:
    void pageScan() override {}
    void startBrowser() override;
    QString StatusTextLoaded() override { return {}; }
    void ButtonsEnabledUpdate() override;

private:
    TProc fAcceptProc;
    TProc fRefuseProc;
    Photographe2* fPhotographeActivKey = nullptr;
    TText* fTextExplanatory = nullptr;
};
