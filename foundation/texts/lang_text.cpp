#include "foundation/texts/lang_text.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/translate_hook.h"
#include "foundation/tools/app_tools.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

// Texts are created during static initialisation of other units and may be
// read during their static destruction: the shared state is built on first
// use and never destroyed.
namespace {

struct TTextRegistry {
    std::mutex lock;
    std::vector<std::unique_ptr<TLangTextBase>> texts;
};

TTextRegistry& registry()
{
    static auto* r = new TTextRegistry;
    return *r;
}

// Guards the content of every text: readers on any thread share it, a
// re-translation takes it only to swap in the finished new content.
std::shared_mutex& contentLock()
{
    static auto* m = new std::shared_mutex;
    return *m;
}

// One re-translation at a time.
std::mutex& translateLock()
{
    static auto* m = new std::mutex;
    return *m;
}

template <class T>
T& registerText(std::unique_ptr<T> text)
{
    T& ref = *text;
    auto& r = registry();
    std::lock_guard lock(r.lock);
    r.texts.push_back(std::move(text));
    return ref;
}

constexpr QLatin1String kAppMarker("{APP}");

} // namespace

TLangTextBase::TLangTextBase() = default;
TLangTextBase::~TLangTextBase() = default;

void TLangTextBase::CollectConstTranslate()
{
    std::lock_guard translating(translateLock());
    std::vector<TLangTextBase*> texts;
    {
        auto& r = registry();
        std::lock_guard lock(r.lock);
        texts.reserve(r.texts.size());
        for (const auto& t : r.texts)
            texts.push_back(t.get());
    }
    {
        TTranslatePass pass;
        for (TLangTextBase* t : texts)
            t->OnCollectTranslate();
    }
    std::unique_lock lock(contentLock());
    for (TLangTextBase* t : texts)
        t->OnCollectCommit();
}

void TLangTextBase::CollectConstDestroy()
{
    std::lock_guard translating(translateLock());
    std::vector<std::unique_ptr<TLangTextBase>> texts;
    {
        auto& r = registry();
        std::lock_guard lock(r.lock);
        texts.swap(r.texts);
    }
}

QString TLangTextBase::Format(const QString& txt, TFormatArgs args)
{
    try {
        return FormatText(txt, args);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TLangTextBase.Format on \"") + txt + QLatin1Char('"'), e);
        return txt;
    }
}

struct TLangText::Impl {
    QString fSource;
    QString fTextToTranslate;
    QString fPending; // the pass's result, until it commits
};

TLangText::TLangText(const QString& textToTranslate) : d(new Impl{textToTranslate, textToTranslate, {}}) {}

TLangText::~TLangText() { delete d; }

TLangText& TLangText::Create(const QString& textToTranslate)
{
    return registerText(std::unique_ptr<TLangText>(new TLangText(textToTranslate)));
}

QString TLangText::Text() const
{
    QString s;
    {
        std::shared_lock lock(contentLock());
        s = d->fTextToTranslate;
    }
    if (s.contains(kAppMarker))
        s.replace(kAppMarker, TAppTools::GetAppNameStrForUI());
    return s;
}

QString TLangText::Text(TFormatArgs args) const { return Format(Text(), args); }

// The pass is the only writer and runs under the translation lock: it reads
// the content without the readers' lock.
void TLangText::OnCollectTranslate()
{
    const QString& before = d->fTextToTranslate;
    d->fPending = TranslateSourceText(d->fSource, before);
    // One sample text traced, to see in the log that a language was applied.
    constexpr QLatin1String kTraced("Prints");
    if (before.size() == kTraced.size() && before == kTraced)
        LogDebug(QStringLiteral("TLangText.OnCollectTranslate: ") + before + QStringLiteral(" -> ") + d->fPending);
}

void TLangText::OnCollectCommit() { d->fTextToTranslate = std::move(d->fPending); }

struct TLangTextArray::Impl {
    QString fTextToTranslateMask;
    QStringList fTextToTranslate;
    int fMinId;
    int fMaxId;
    int fCalcMaxId;
    // The source text of every id, formatted once: each language change looks
    // them all up.
    QStringList fKeys;
    QStringList fPending; // the pass's result, until it commits
    int fPendingMaxId = 0;

    const QString& key(qint64 id) const { return fKeys.at(qsizetype(id - fMinId)); }
};

TLangTextArray::TLangTextArray(const QString& mask, int minId, int maxId)
    : d(new Impl{mask, {}, minId, maxId, maxId < minId ? minId - 1 : maxId, {}, {}, 0})
{
    for (qint64 k = minId; k <= d->fCalcMaxId; ++k)
        d->fKeys << Format(d->fTextToTranslateMask, {int(k)});
    d->fTextToTranslate = d->fKeys;
}

TLangTextArray::~TLangTextArray() { delete d; }

TLangTextArray& TLangTextArray::Create(const QString& mask, int minId, int maxId)
{
    return registerText(std::unique_ptr<TLangTextArray>(new TLangTextArray(mask, minId, maxId)));
}

QString TLangTextArray::Text(int id) const
{
    std::shared_lock lock(contentLock());
    if (id < d->fMinId || id > d->fCalcMaxId)
        return {};
    return d->fTextToTranslate.at(id - d->fMinId);
}

QString TLangTextArray::Text(int id, TFormatArgs args) const
{
    const QString slot = Text(id);
    return slot.isEmpty() ? slot : Format(slot, args);
}

int TLangTextArray::MinId() const { return d->fMinId; }

int TLangTextArray::MaxId() const
{
    std::shared_lock lock(contentLock());
    return d->fCalcMaxId;
}

int TLangTextArray::MaxMaxId() const { return d->fMaxId; }

void TLangTextArray::OnCollectTranslate()
{
    const auto dico = LangDicoApplied();
    const bool applying = HasTranslateProc() && dico;
    if (applying && HasTranslateSourceProc()) {
        // Straight from the keys; the range is what the dictionary being
        // applied knows, from the first id up to the first one it lacks.
        QStringList items;
        items.reserve(qsizetype(std::max(d->fMaxId - d->fMinId + 1, 0)));
        int calcMaxId = std::max(d->fMaxId, d->fMinId - 1);
        for (qint64 k = d->fMinId; k <= d->fMaxId; ++k) {
            bool known = false;
            QString t = TranslateSourceText(d->key(k), QString(), &known);
            if (!known) {
                calcMaxId = int(k - 1);
                break;
            }
            items << std::move(t);
        }
        d->fPending = std::move(items);
        d->fPendingMaxId = calcMaxId;
        return;
    }
    QStringList items = d->fTextToTranslate;
    int calcMaxId = d->fCalcMaxId;
    if (applying) {
        calcMaxId = std::max(d->fMaxId, d->fMinId - 1);
        for (qint64 k = d->fMinId; k <= d->fMaxId; ++k) {
            if (!dico->contains(d->key(k))) {
                calcMaxId = int(k - 1);
                break;
            }
        }
        const qsizetype count = qsizetype(calcMaxId) - d->fMinId + 1;
        if (count < items.size())
            items.resize(count);
        for (qint64 k = d->fMinId + items.size(); k <= calcMaxId; ++k)
            items << d->key(k);
    }
    for (QString& s : items)
        s = TranslateText(s);
    d->fPending = std::move(items);
    d->fPendingMaxId = calcMaxId;
}

void TLangTextArray::OnCollectCommit()
{
    d->fTextToTranslate = std::move(d->fPending);
    d->fPending = {};
    d->fCalcMaxId = d->fPendingMaxId;
}
