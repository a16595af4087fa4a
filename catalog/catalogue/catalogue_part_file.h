#pragma once

#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "xml/serializer/xml_persistent.h"

#include <QString>
#include <memory>

// The cache file of one catalogue part: scrambled, and valid only while it
// carries the stamp the shop information holds for that part.
namespace CataloguePartFile {

inline void logStep(const QString& who, const char* step, const QString& path)
{
    LogDebugFmt(who + QStringLiteral(": path= %s (ram: %s): ") + QString::fromLatin1(step),
                {path, TAppTools::AppMemoryUsageStr()});
}

// None for an empty path, a missing file or another stamp (a stored NaN
// never matches); a damaged file raises.
template <class T>
std::unique_ptr<T> TryLoadCreate(const QString& className, const QString& path, double ts, double T::*stamp)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    const QString who = className + QStringLiteral(".TryLoadCreate");
    logStep(who, "START", path);
    TXMLSerializer s;
    T::XmlClassesRegister(s);
    s.LoadFromCryptedFile(path);
    logStep(who, "MID", path);
    auto part = std::make_unique<T>();
    s.LoadObject(*part);
    part->fDirty = false;
    logStep(who, "END", path);
    if (!((*part).*stamp == ts)) {
        logStep(who, "timestamp invalid -> to reload", path);
        return nullptr;
    }
    return part;
}

template <class T>
void Save(const QString& className, const QString& path, T& part)
{
    if (!part.fDirty)
        return;
    const QString who = className + QStringLiteral(".Save");
    logStep(who, "START", path);
    XmlSaveIfDirty(part, path, part.fDirty, TXMLFileForm{.scrambled = true, .setup = &T::XmlClassesRegister});
    logStep(who, "END", path);
}

} // namespace CataloguePartFile
