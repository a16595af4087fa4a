#pragma once

#include <QString>
#include <functional>

class IKVfsRoot;
class IMainFrame;
class TLanguages;
class TOrderBitmapCache;

// What the language popup asks of the main window: take a language, and
// keep it in the configuration when `save` says so (also on a kiosk).
class ICtrlPopupLangNotif
{
public:
    virtual ~ICtrlPopupLangNotif() = default;
    virtual void SetLang(const QString& code, bool save) = 0;
};

// What the maintenance popup asks of the main window.
class ICtrlPopupHiddenBckNotif
{
public:
    virtual ~ICtrlPopupHiddenBckNotif() = default;
    // The picture-source root, or null before it is made.
    virtual IKVfsRoot* RootFolder() = 0;
    virtual TOrderBitmapCache* GetBitmapCache() = 0;
};

// The updater needs nothing beyond the main frame's update operations; the
// window says by this that it offers them.
class ICtrlPopupUpdaterNotif
{
public:
    virtual ~ICtrlPopupUpdaterNotif() = default;
};

// The language work the connection step and the main window run, filled by
// the layer that holds the language popup (it sits above them). Each member
// may be empty while no such layer is linked in.
struct TLanguageService
{
    // Web-service queue only: brings one language's cached dictionaries up
    // to date and applies them when asked; true when both parts are there.
    std::function<bool(IMainFrame* main, TLanguages& list, const QString& isoCode, bool required,
                       bool notifUIonlyIfChanges)>
        load;
    // Web-service queue only: the language again, applied only on changes.
    std::function<void(IMainFrame* main, const QString& isoCode)> check;
    // Main thread: the developer's translation file; returns its path.
    std::function<QString(IMainFrame* main, const QString& langCachePath)> exportDevLang;
    // Main thread: every text back to its English source.
    std::function<void(IMainFrame* main)> restoreDevLang;
};
void RegisterLanguageService(TLanguageService service);
TLanguageService LanguageService();
