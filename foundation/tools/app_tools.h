#pragma once

#include <QString>

// Class methods for the application's name, versions, device texts, file names
// and scrambling. Free of shared state: callable from any thread.
class TAppTools
{
public:
    TAppTools() = delete;

    static QString GetAppNameStr();
    static QString GetAppNameStrForUI();
    static QString getDeviceLanguageRaw();
    static QString getDeviceLanguage();
    static QString getDeviceModelName();
    static QString getDeviceDebugInfo();
};

// The work scope put around every task body, XML load or save and bitmap
// build. It has no effect of its own.
class TGarbageCollectScope
{
public:
    TGarbageCollectScope() = default;
    virtual ~TGarbageCollectScope() = default;
};
