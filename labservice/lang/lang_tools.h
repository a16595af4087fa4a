#pragma once

#include "foundation/texts/translate_hook.h"

#include <QString>
#include <QStringList>
#include <memory>

class LangDico2;
class Translation2;

// Which part of a language's dictionary: 0 is the part shared with the
// laboratory (catalogue labels), anything else the station's own texts.
using TLangAppId = quint8;
constexpr TLangAppId kLangCommonPart = 0;
// The number under which the laboratory keeps the station's own part.
constexpr TLangAppId kLangAppPart = 4;

// The mark appended to a translation to keep it apart from an equal one.
constexpr char16_t kLangUniqueMark = u'\u0002';
// The separator of a name/value line of GetLangStrings.
constexpr char16_t kLangValueSeparator = u'\u0001';

// The dictionary files of the cache folder and their built-in copies, the
// normalisation of entries and the merge of a language's two parts into the
// table that translates the texts. Class operations only; no state is kept
// between calls.
class TLangTools
{
public:
    TLangTools() = delete;

    // The ISO codes with built-in dictionary parts, in resource-name form.
    static const QStringList& BuiltInCodes();
    // Codes come from the laboratory and become file names: letters, digits,
    // "-" and "_", 1 to 32 of them.
    static bool IsValidIsoCode(const QString& isoCode);

    // "langapp_zh_cn" / "langcom_zh_cn"; raises EArgumentException for a code
    // IsValidIsoCode refuses.
    static QString GetLangFileID(const QString& isoCode, TLangAppId appId);
    static QString GetLangFilePath(const QString& folder, const QString& isoCode, TLangAppId appId, bool bRes);
    // Writes the built-in copy to its resource-copy path; false when the
    // program has none for this part.
    static bool GetLangFileFromRes(const QString& folder, const QString& isoCode, TLangAppId appId);
    // Deletes every "*.xmlres" file of the folder; a failure is logged.
    static void CleanLangFileFromRes(const QString& langCachePath);

    static std::unique_ptr<LangDico2> XmlLoadLang(const QString& fpath);
    static void XmlSaveLang(const LangDico2& langDico, const QString& fpath);
    // The current part, seeded from or replaced by the built-in copy; null
    // when there is neither a cache file nor a built-in copy.
    static std::unique_ptr<LangDico2> LoadLangFromXmlFile(const QString& folder, const QString& isoCode,
                                                          TLangAppId appId);
    static void SaveLangToXmlFile(const LangDico2& langDico, const QString& folder, const QString& isoCode,
                                  TLangAppId appId);
    static void AddTranslation(LangDico2& langDico, std::unique_ptr<Translation2> item);

    // Carriage returns removed, trailing blanks removed (a text of blanks
    // only keeps them).
    static QString trPrepare(const QString& text);
    // Whether trPrepare would change the text.
    static bool trNeedsPrepare(const QString& text);
    // Equal once their marks are removed.
    static bool trEqual(const QString& text1, const QString& text2);
    // Nothing left once marks and ideographic spaces are removed and the
    // text is trimmed.
    static bool trEmpty(const QString& text);

    // Normalises both parts in place and keeps their translations apart
    // (the app part first); either may be null.
    static void ChecklangDico(LangDico2* langDicoApp, LangDico2* langDicoCom);
    // ChecklangDico, then the table: normalised key -> translation, or the
    // key when untranslated; the app part wins over the common part.
    static TLangDico PrepareLangDico(LangDico2* langDicoApp, LangDico2* langDicoCom);
    // One line per distinct key: key, separator, translation (or the key).
    static QStringList GetLangStrings(const LangDico2* langDicoApp, const LangDico2* langDicoCom);
};
