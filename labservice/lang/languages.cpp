/*
 * Holds the ordered list of languages offered to the user and fills it on demand from the list
 * file, then its built-in copy, then a fixed table. The list path, the updated flag and the button
 * hooks are shared by the whole process, while the choices belong to each object and have no lock.
 * The path must be set before the first load, or the fixed table is used. A usable laboratory
 * answer replaces the choices in memory; writing them to disk is a separate call. Buttons are
 * built by the installed hooks, and a click comes back through BtnLangClick to LangNotif.
 */
#include "labservice/lang/languages.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/lang/lang_tools.h"
#include "xml/serializer/xml_serializer.h"

#include <QFileInfo>
#include <atomic>
#include <mutex>

LC_RTTI_IMPLEMENT(TLanguages)
{
    // The name becomes part of the saved element, "TLanguages.Choices", so renaming it would stop
    // existing list files from loading.
    b.Prop("Choices", &TLanguages::Choices, &TLanguages::SetChoices);
}

namespace {

// Process-wide, shared by every list object; the language load sets them on
// the web-service queue's thread while the popup may read them.
std::mutex gStateLock;
// gStateLock guards this and gButtonsHooks; the flag is atomic and is used without the lock.
QString gLanguagesListPath;
std::atomic<bool> gLanguagesListUpdated{false};
TLangButtonsHooks gButtonsHooks;

// Loading and saving must register the same element name, or a saved list could not be read back.
const QString kChoiceElement = QStringLiteral("LangChoice");

// Used when neither the list file nor the built-in list gives a choice.
struct TFallbackChoice { const char16_t* isoCode; const char16_t* displayName; };
constexpr TFallbackChoice kFallback[] = {
    {u"en", u"English"},
    {u"de", u"Deutsch"},
    {u"jp", u"\u65E5\u672C\u8A9E"},
    {u"nl", u"Nederlands"},
    {u"fr", u"Fran\u00E7ais"},
    {u"es", u"Espa\u00F1ol"},
    {u"ru", u"\u0440\u0443\u0441\u0441\u043A\u0438\u0439"},
    {u"gr", u"\u03B5\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
    {u"dk", u"Dansk"},
};

TLangButtonsHooks langButtonsHooks()
{
    // Returns a copy so that the hooks run with the lock released. The mutex is not recursive, and
    // building the popup may load the list, which takes the lock again for the path.
    std::lock_guard lock(gStateLock);
    return gButtonsHooks;
}

} // namespace

TLanguages::TLanguages() : fItems(std::make_unique<TOwnerList<LangChoice2>>(true)) {}

TLanguages::~TLanguages() = default;

std::vector<LangChoice2*> TLanguages::Choices() const { return fItems->ToArray(); }

void TLanguages::SetChoices(std::vector<std::unique_ptr<LangChoice2>> choices)
{
    // Null choices are dropped. The old list object is destroyed on assignment, so a reference
    // obtained earlier from getLanguages is no longer valid.
    auto items = std::make_unique<TOwnerList<LangChoice2>>(true);
    for (auto& c : choices)
        if (c)
            items->Add(std::move(c));
    fItems = std::move(items);
}

const TOwnerList<LangChoice2>& TLanguages::getLanguages()
{
    // An empty list means "not loaded", so a list emptied through SetChoices is filled again here.
    if (fItems->IsEmpty())
        LoadChoices();
    return *fItems;
}

void TLanguages::LoadChoices()
{
    fItems->Clear();
    const QString path = getLanguagesListPath();
    if (!path.isEmpty()) {
        // A source counts only if it gave at least one choice, so a missing, broken or empty file
        // leads on to the next one. For "lang_choices.xml" the second is "lang_choices.xmlres".
        loadFromXmlFile(path, false);
        if (!fItems->IsEmpty())
            return;
        loadFromXmlFile(path + QStringLiteral("res"), true);
        if (!fItems->IsEmpty())
            return;
    }
    for (const auto& c : kFallback)
        AddChoice(QString::fromUtf16(c.isoCode), QString::fromUtf16(c.displayName));
}

bool TLanguages::ExtractChoicesFromRes()
{
    const QString path = getLanguagesListPath();
    if (path.isEmpty())
        return false;
    QByteArray data;
    try {
        // The resource is named after the file without its extension. Only a missing resource
        // gives false; a failed write goes up to the caller.
        data = TAppTools::LoadByteArrayFromRes(QFileInfo(path).completeBaseName());
    } catch (const EResNotFound&) {
        return false;
    }
    TFileTools::StreamSaveToFile(data, path + QStringLiteral("res"));
    return true;
}

void TLanguages::AddChoice(const QString& isoCode, const QString& displayName)
{
    auto choice = std::make_unique<LangChoice2>();
    choice->SetIsoCode(isoCode);
    choice->SetDisplayName(displayName);
    fItems->Add(std::move(choice));
}

void TLanguages::loadFromXmlFile(const QString& fpath, bool bRes)
{
    try {
        // An existing file is used as it is; extraction runs only for a missing copy. It writes to
        // the list path plus "res" and not to fpath, so with bRes set the caller must pass that
        // same path.
        if (!QFileInfo(fpath).isFile() && !(bRes && ExtractChoicesFromRes()))
            return;
        LogDebug(QStringLiteral("TLanguages.LoadFromXmlFile: path=") + fpath);
        TGarbageCollectScope scope;
        TXMLSerializer serializer;
        serializer.ClassRegister<LangChoice2>(kChoiceElement);
        try {
            serializer.LoadFromFile(fpath);
            serializer.LoadObject(*this);
        } catch (const std::exception& e) {
            // Logs failures to read or parse; the outer handler takes the rest, such as a copy
            // that could not be written.
            LogFatal(QStringLiteral("TLanguages.LoadFromXmlFile"), e);
        }
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TLanguages.LoadFromXmlFile(2)"), e);
    }
}

void TLanguages::saveToXmlFile(const QString& fpath)
{
    LogDebug(QStringLiteral("TLanguages.SaveToXmlFile: path=") + fpath);
    // An empty list is loaded first, so that the file is not written without choices.
    if (fItems->IsEmpty())
        LoadChoices();
    TGarbageCollectScope scope;
    TXMLSerializer serializer;
    serializer.ClassRegister<LangChoice2>(kChoiceElement);
    serializer.SaveObject(this);
    serializer.SaveToFile(fpath);
}

void TLanguages::languagesListSave()
{
    const QString path = getLanguagesListPath();
    try {
        saveToXmlFile(path);
    } catch (const std::exception& e) {
        LogFatalFmt(QStringLiteral("TLanguages.languagesListSave(%s)"), {path}, e);
    }
}

void TLanguages::languagesListUpdate(ArrayOfLangChoice arr)
{
    ArrayOfLangChoice kept;
    for (auto& c : arr) {
        if (!c)
            continue;
        if (!TLangTools::IsValidIsoCode(c->IsoCode())) {
            // The refused code may have any length, so the log takes 40 characters of it, enough
            // to show one over the limit of 32.
            LogError(QStringLiteral("TLanguages.languagesListUpdate: language code refused: \"%1\"")
                         .arg(c->IsoCode().left(40)));
            continue;
        }
        kept.push_back(std::move(c));
    }
    // The present choices stay, but the flag is cleared even after an earlier success, so
    // isLanguagesListToUpdate gives true again.
    if (kept.empty()) {
        gLanguagesListUpdated = false;
        return;
    }
    SetChoices(std::move(kept));
    gLanguagesListUpdated = true;
}

bool TLanguages::isLanguagesListToUpdate() { return !gLanguagesListUpdated; }

void TLanguages::setLanguagesListToUpdate(bool val) { gLanguagesListUpdated = !val; }

void TLanguages::setLanguagesListPath(const QString& fpath)
{
    std::lock_guard lock(gStateLock);
    gLanguagesListPath = fpath;
}

QString TLanguages::getLanguagesListPath()
{
    std::lock_guard lock(gStateLock);
    return gLanguagesListPath;
}

void TLanguages::SetLangButtonsHooks(TLangButtonsHooks hooks)
{
    std::lock_guard lock(gStateLock);
    gButtonsHooks = std::move(hooks);
}

void TLanguages::BuildPopupLangTextChoice(TControl* popLang)
{
    const TLangButtonsHooks hooks = langButtonsHooks();
    if (!hooks.build)
        throw Exception(QStringLiteral("TLanguages.BuildPopupLangTextChoice: no language buttons in this program"));
    // Codes and names are copied, so the buttons do not depend on choice objects that a later
    // SetChoices destroys.
    QList<QPair<QString, QString>> choices;
    for (const LangChoice2* choice : getLanguages())
        choices.append({choice->IsoCode(), choice->DisplayName()});
    hooks.build(popLang, choices, [this](const QString& isoCode) { BtnLangClick(isoCode); });
}

void TLanguages::ClearPopupLangText(TControl* popLang)
{
    // Without hooks there is nothing to clear, so this is no error, unlike building.
    const TLangButtonsHooks hooks = langButtonsHooks();
    if (hooks.clear)
        hooks.clear(popLang);
}

void TLanguages::BtnLangClick(const QString& tagText)
{
    if (LangNotif)
        LangNotif->LanguageChosen(tagText);
}
