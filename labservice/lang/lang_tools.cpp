/*
 * Fills a cache folder with a language's XML parts, app and common, from built-in resources, and
 * turns the loaded parts into the look-up table that TLangApply installs. Loading goes from
 * language code to file id, to path, to parsed dictionary, and for the app part may weigh the
 * cache against the built-in copy. PrepareLangDico then normalises keys and translations in place,
 * marks equal wordings apart and builds the table. TLangApply normalises its look-ups with the
 * same trPrepare, so a change there affects both sides. Between calls the state lives in the
 * folder's files, not in memory.
 */
#include "labservice/lang/lang_tools.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "xml/serializer/xml_serializer.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <array>
#include <tuple>

namespace {

const QString kLoadLog = QStringLiteral("TLangTools.LoadLangFromXmlFile: file retrieved from res: ");

// The stamp's date and time fields; a part never stamped counts as the zero
// date-time.
std::array<int, 7> stampOf(const LangDico2& dico)
{
    const TXSDateTime* s = dico.LastUpdate();
    if (!s)
        return {1899, 12, 30, 0, 0, 0, 0};
    return {s->Year, s->Month, s->Day, s->Hour, s->Minute, s->Second, s->Millisecond};
}

// Written aside and renamed, so a cache file is never left half written.
void copyFile(const QString& from, const QString& to)
{
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly))
        throw EInOutError(src.errorString());
    const QByteArray data = src.readAll();
    // readAll returns whatever it got before a failure, so the error is checked before the data
    // can replace the destination.
    if (src.error() != QFileDevice::NoError)
        throw EInOutError(src.errorString());
    TFileTools::StreamSaveToFile(data, to);
}

// Each entry of both parts in file order, the app part first.
template <class Dico, class F>
void forEachEntry(Dico* app, Dico* com, F f)
{
    // This order is what lets an app entry win over a common one with the same key. Either part
    // may be null.
    for (Dico* part : {app, com}) {
        if (!part)
            continue;
        for (const auto& item : part->Translations())
            if (item)
                f(*item);
    }
}

// The translation, or the key when there is none.
QString shownText(const Translation2& item)
{
    return item.TranslatedString().isEmpty() ? item.InitialString() : item.TranslatedString();
}

QString removeMarks(QString text)
{
    text.remove(QChar(kLangUniqueMark));
    return text;
}

} // namespace

const QStringList& TLangTools::BuiltInCodes()
{
    static const QStringList codes = {
        QStringLiteral("BG"), QStringLiteral("DE"), QStringLiteral("DK"), QStringLiteral("EN"),
        QStringLiteral("ES"), QStringLiteral("FI"), QStringLiteral("FR"), QStringLiteral("GR"), QStringLiteral("IT"),
        QStringLiteral("JA"), QStringLiteral("KO"), QStringLiteral("MS"), QStringLiteral("NL"),
        QStringLiteral("NO"), QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("RU"),
        QStringLiteral("ZH_CN"), QStringLiteral("ZH_TW"),
    };
    return codes;
}

bool TLangTools::IsValidIsoCode(const QString& isoCode)
{
    // The code becomes part of a file name and a resource id, so only ASCII letters, digits, '-'
    // and '_' pass: no dot or path separator can get in.
    if (isoCode.isEmpty() || isoCode.size() > 32)
        return false;
    for (QChar c : isoCode) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                        u == '_';
        if (!ok)
            return false;
    }
    return true;
}

QString TLangTools::GetLangFileID(const QString& isoCode, TLangAppId appId)
{
    if (!IsValidIsoCode(isoCode))
        throw EArgumentException(QStringLiteral("TLangTools.GetLangFileID: invalid language code \"%1\"")
                                     .arg(isoCode.left(40)));
    // "ZH-CN" and "zh_cn" give the same id, for example "langcom_zh_cn" for the common part.
    QString id = isoCode.toLower();
    id.replace(QLatin1Char('-'), QLatin1Char('_'));
    return (appId == kLangCommonPart ? QStringLiteral("langcom_") : QStringLiteral("langapp_")) + id;
}

QString TLangTools::GetLangFilePath(const QString& folder, const QString& isoCode, TLangAppId appId, bool bRes)
{
    QString path = QDir(folder).filePath(GetLangFileID(isoCode, appId) + QStringLiteral(".xml"));
    // The cache is "langapp_de.xml" and the built-in copy beside it "langapp_de.xmlres";
    // CleanLangFileFromRes finds the copies by that ending.
    if (bRes)
        path += QStringLiteral("res");
    return path;
}

bool TLangTools::GetLangFileFromRes(const QString& folder, const QString& isoCode, TLangAppId appId)
{
    QByteArray data;
    // Only a missing resource becomes false; a failure to write the file below still reaches the
    // caller.
    try {
        data = TAppTools::LoadByteArrayFromRes(GetLangFileID(isoCode, appId));
    } catch (const EResNotFound&) {
        return false;
    }
    TFileTools::StreamSaveToFile(data, GetLangFilePath(folder, isoCode, appId, true));
    return true;
}

// Removing the copies makes LoadLangFromXmlFile compare the app part with the built-in one again,
// since it does so only while no copy exists. A file that can't be deleted is logged and the rest
// are still tried.
void TLangTools::CleanLangFileFromRes(const QString& langCachePath)
{
    const QDir dir(langCachePath);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.xmlres")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries) {
        const QString shown = langCachePath + QDir::separator() + fi.fileName();
        if (QFile::remove(fi.filePath()))
            LogDebug(QStringLiteral("TLangTools.CleanLangFileFromRes: file ") + shown + QStringLiteral(" deleted"));
        else
            LogError(QStringLiteral("TLangTools.CleanLangFileFromRes: Can't delete file ") + shown);
    }
}

std::unique_ptr<LangDico2> TLangTools::XmlLoadLang(const QString& fpath)
{
    TGarbageCollectScope scope;
    TXMLSerializer serializer;
    serializer.ClassRegister<LangDico2>();
    serializer.ClassRegister<Translation2>();
    serializer.LoadFromFile(fpath);
    return serializer.LoadObjectAs<LangDico2>();
}

void TLangTools::XmlSaveLang(const LangDico2& langDico, const QString& fpath)
{
    TGarbageCollectScope scope;
    TXMLSerializer serializer;
    serializer.SaveObject(&langDico);
    serializer.SaveToFile(fpath);
}

std::unique_ptr<LangDico2> TLangTools::LoadLangFromXmlFile(const QString& folder, const QString& isoCode,
                                                           TLangAppId appId)
{
    const QString cache = GetLangFilePath(folder, isoCode, appId, false);
    const QString copy = GetLangFilePath(folder, isoCode, appId, true);
    std::unique_ptr<LangDico2> compare;
    // No cache yet: the built-in copy becomes the cache, and null is returned when there is no
    // resource for the language either. The copy stays in the folder, so the next load skips the
    // comparison.
    if (!QFileInfo(cache).isFile()) {
        if (!GetLangFileFromRes(folder, isoCode, appId))
            return nullptr;
        LogDebug(kLoadLog + copy);
        copyFile(copy, cache);
    } else if (appId != kLangCommonPart && !QFileInfo(copy).exists()) {
        // Once per program version the app part is compared with the
        // built-in copy, which may be newer than what the laboratory gave.
        if (GetLangFileFromRes(folder, isoCode, appId)) {
            LogDebug(kLoadLog + copy + QStringLiteral(" for comparison"));
            compare = XmlLoadLang(copy);
        }
    }
    std::unique_ptr<LangDico2> cached = XmlLoadLang(cache);
    if (!compare)
        return cached;
    // Arrays compare field by field from the year down, so 2021-01-01 beats 2020-12-31. Equal
    // stamps keep the cache.
    if (stampOf(*compare) > stampOf(*cached)) {
        LogDebug(kLoadLog + copy + QStringLiteral(" is newer than cache"));
        // The cache is replaced too, because later loads find the copy present and read the cache
        // without comparing.
        copyFile(copy, cache);
        return compare;
    }
    LogDebug(kLoadLog + copy + QStringLiteral(" is older than cache"));
    return cached;
}

void TLangTools::SaveLangToXmlFile(const LangDico2& langDico, const QString& folder, const QString& isoCode,
                                   TLangAppId appId)
{
    XmlSaveLang(langDico, GetLangFilePath(folder, isoCode, appId, false));
}

void TLangTools::AddTranslation(LangDico2& langDico, std::unique_ptr<Translation2> item)
{
    // The whole list is taken out, extended and handed back, which passes the item's ownership
    // along with it. Duplicate keys are not looked for here; ChecklangDico deals with them.
    ArrayOfTranslation items = langDico.TakeTranslations();
    items.push_back(std::move(item));
    langDico.SetTranslations(std::move(items));
}

QString TLangTools::trPrepare(const QString& text)
{
    // Most texts have nothing to strip: they come back shared, not copied.
    if (!trNeedsPrepare(text))
        return text;
    QString s = text;
    // Carriage returns go first, since one at the end would hide the spaces before it: "Abbrechen
    // \r" becomes "Abbrechen".
    s.remove(QLatin1Char('\r'));
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    // A text of spaces alone keeps them rather than becoming empty.
    if (end > 0)
        s.truncate(end);
    return s;
}

bool TLangTools::trNeedsPrepare(const QString& text)
{
    // Must be true for every text trPrepare would change, because trPrepare and
    // TLangApply::TranslateSource both skip the stripping on false.
    return text.endsWith(QLatin1Char(' ')) || text.contains(QLatin1Char('\r'));
}

bool TLangTools::trEqual(const QString& text1, const QString& text2)
{
    // Marks are dropped first, so two wordings that ChecklangDico made distinct still count as
    // equal.
    return QString::localeAwareCompare(removeMarks(text1), removeMarks(text2)) == 0;
}

bool TLangTools::trEmpty(const QString& text)
{
    QString s = removeMarks(text);
    // Ideographic spaces are dropped wherever they stand, while control characters and plain
    // spaces are trimmed at the ends only; a text of marks alone is empty as well.
    s.remove(QChar(u'\u3000'));
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return begin == end;
}

// Changes the entries themselves. Afterwards no two first entries of different keys show the same
// text, which lets a reverse table lead each wording back to its own key.
void TLangTools::ChecklangDico(LangDico2* langDicoApp, LangDico2* langDicoCom)
{
    QSet<QString> keys;
    QSet<QString> shown;
    forEachEntry(langDicoApp, langDicoCom, [&](Translation2& item) {
        const QString key = trPrepare(item.InitialString());
        const QString translation = trPrepare(item.TranslatedString());
        if (key != item.InitialString())
            item.SetInitialString(key);
        if (translation != item.TranslatedString())
            item.SetTranslatedString(translation);
        if (keys.contains(key)) {
            LogError(QStringLiteral("TLangTools.CheckLangDico: duplicated id in translations: ") + key +
                     QStringLiteral("=>") + translation);
            // Leaves before the wording is recorded, so a repeated key, which PrepareLangDico
            // ignores, takes no wording from a later entry.
            return;
        }
        keys.insert(key);
        // An untranslated entry shows its key; when that is taken, the key
        // with marks, never marks alone.
        const QString text = translation.isEmpty() ? key : translation;
        QString unique = text;
        // With "Enregistrer" already shown, the second key gets it with one mark and a third key
        // with two.
        while (shown.contains(unique))
            unique += QChar(kLangUniqueMark);
        shown.insert(unique);
        if (unique != text)
            item.SetTranslatedString(unique);
    });
}

TLangDico TLangTools::PrepareLangDico(LangDico2* langDicoApp, LangDico2* langDicoCom)
{
    // Has to run before the table is filled: it strips the keys that look-ups will use and sets
    // the marks that shownText then reads.
    ChecklangDico(langDicoApp, langDicoCom);
    TLangDico table;
    forEachEntry(langDicoApp, langDicoCom, [&](const Translation2& item) {
        // The first entry of a key wins, the same one ChecklangDico kept.
        if (!table.contains(item.InitialString()))
            table.insert(item.InitialString(), shownText(item));
    });
    return table;
}

// Lists the entries as they stand, with no normalising or marking of its own: one line per key,
// the first entry winning, and the key again as the value where there is no translation.
QStringList TLangTools::GetLangStrings(const LangDico2* langDicoApp, const LangDico2* langDicoCom)
{
    QStringList lines;
    QSet<QString> listed;
    forEachEntry(langDicoApp, langDicoCom, [&](const Translation2& item) {
        if (listed.contains(item.InitialString()))
            return;
        listed.insert(item.InitialString());
        lines << item.InitialString() + QChar(kLangValueSeparator) + shownText(item);
    });
    return lines;
}
