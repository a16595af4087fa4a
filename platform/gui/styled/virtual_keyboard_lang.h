#pragma once

#include <QString>

// What a keyboard service that lays its keys out by language offers beside
// IVirtualKeyboardService; the window finds it on the registered service.
class IVirtualKeyboardLang
{
public:
    virtual ~IVirtualKeyboardLang() = default;
    // An ISO language code, as the window shows its texts in.
    virtual void setVirtualKeyboardLang(const QString& isoCode) = 0;
};
