#pragma once

#include "foundation/tools/file_tools.h"
#include "xml/serializer/xml_serializer.h"

#include <QFileInfo>
#include <functional>
#include <memory>

// How a persistent class's file is written and read: plain or scrambled, and
// the serializer settings (class registrations, aliases, root) it needs.
struct TXMLFileForm
{
    bool scrambled = false;
    std::function<void(TXMLSerializer&)> setup;
};

// The TryLoadCreate of a persistent class: nothing when the path is empty,
// the file is missing or `accept` turns the loaded object down (a stale
// stamp); an unreadable or malformed file raises, and the half-built object
// is freed first. What saves of the file cut short left beside it goes.
template <class T>
std::unique_ptr<T> XmlTryLoadCreate(const QString& path, const TXMLFileForm& form = {},
                                    const std::function<bool(const T&)>& accept = {},
                                    const std::function<std::unique_ptr<T>()>& make = {})
{
    if (path.isEmpty())
        return nullptr;
    TFileTools::RemoveStaleSaveTemporaries(path); // a load is the station's start
    if (!QFileInfo(path).isFile())
        return nullptr;
    TXMLSerializer s;
    if (form.setup)
        form.setup(s);
    if (form.scrambled)
        s.LoadFromCryptedFile(path);
    else
        s.LoadFromFile(path);
    std::unique_ptr<T> obj = make ? make() : std::make_unique<T>();
    s.LoadObject(*obj);
    if (accept && !accept(*obj))
        return nullptr;
    return obj;
}

// Writes the object whatever its state (through a temporary file renamed
// over the old one).
inline void XmlForceSave(const TRttiObject& obj, const QString& path, const TXMLFileForm& form = {})
{
    TXMLSerializer s;
    if (form.setup)
        form.setup(s);
    s.SaveObject(&obj);
    if (form.scrambled)
        s.SaveToCryptedFile(path);
    else
        s.SaveToFile(path);
}

// The Save of a persistent class: writes only when dirty, then clears the
// flag; a failed write leaves it set. True when it wrote.
inline bool XmlSaveIfDirty(const TRttiObject& obj, const QString& path, bool& dirty, const TXMLFileForm& form = {})
{
    if (!dirty)
        return false;
    XmlForceSave(obj, path, form);
    dirty = false;
    return true;
}
