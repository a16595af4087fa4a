#pragma once

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/lang/lang_tools.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

// Whether a language is built into the program, or a folder of drafts (a
// translator's files, tried without a build) holds its application part.
inline bool PresentLanguage(const QString& code, const QString& drafts = {})
{
    if (!drafts.isEmpty() && QFileInfo::exists(TLangTools::GetLangFilePath(drafts, code, kLangAppPart, false)))
        return true;
    try {
        TAppTools::LoadByteArrayFromRes(TLangTools::GetLangFileID(code, kLangAppPart));
        return true;
    } catch (const EResNotFound&) {
        return false;
    }
}

// The codes of the built-in language list, in its order, that are present.
inline QStringList PresentLanguages(const QString& drafts = {})
{
    static const QRegularExpression iso(QStringLiteral("<LangChoice.IsoCode[^>]*>([^<]+)<"));
    const QString list = QString::fromUtf8(TAppTools::LoadByteArrayFromRes(QStringLiteral("LANG_CHOICES")));
    QStringList codes;
    for (auto it = iso.globalMatch(list); it.hasNext();) {
        const QString code = it.next().captured(1);
        if (PresentLanguage(code, drafts))
            codes << code;
    }
    return codes;
}
