#include "foundation/texts/lang_text.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/translate_hook.h"
#include "foundation/tools/app_tools.h"

#include <memory>
#include <mutex>
#include <vector>

// Placeholder registry and texts; the full behaviour comes with the texts work.
namespace {
std::mutex gRegistryLock;
std::vector<std::unique_ptr<TLangTextBase>>* gRegistry = nullptr;

void registerText(TLangTextBase* t)
{
    std::lock_guard lock(gRegistryLock);
    if (!gRegistry)
        gRegistry = new std::vector<std::unique_ptr<TLangTextBase>>;
    gRegistry->emplace_back(t);
}
}

TLangTextBase::TLangTextBase() = default;
TLangTextBase::~TLangTextBase() = default;

void TLangTextBase::CollectConstTranslate() {}

void TLangTextBase::CollectConstDestroy()
{
    std::lock_guard lock(gRegistryLock);
    delete gRegistry;
    gRegistry = nullptr;
}

QString TLangTextBase::Format(const QString& txt, TFormatArgs args)
{
    try {
        return FormatText(txt, args);
    } catch (const std::exception& e) {
        LogError("TLangTextBase.Format on \"" + txt + "\"", e);
        return txt;
    }
}

struct TLangText::Impl {
    QString text;
};

TLangText::TLangText(const QString& textToTranslate) : d(new Impl{textToTranslate}) {}

TLangText& TLangText::Create(const QString& textToTranslate)
{
    auto* t = new TLangText(textToTranslate);
    registerText(t);
    return *t;
}

QString TLangText::Text() const
{
    QString s = d->text;
    return s.replace(QStringLiteral("{APP}"), TAppTools::GetAppNameStrForUI());
}

QString TLangText::Text(TFormatArgs args) const { return Format(Text(), args); }

void TLangText::OnCollectTranslate() { d->text = TranslateText(d->text); }

struct TLangTextArray::Impl {
    QString mask;
    QStringList items;
    int minId, maxId, calcMaxId;
};

TLangTextArray::TLangTextArray(const QString& mask, int minId, int maxId)
    : d(new Impl{mask, {}, minId, maxId, maxId})
{
    for (int k = minId; k <= maxId; ++k)
        d->items << Format(mask, {k});
}

TLangTextArray& TLangTextArray::Create(const QString& mask, int minId, int maxId)
{
    auto* t = new TLangTextArray(mask, minId, maxId);
    registerText(t);
    return *t;
}

QString TLangTextArray::Text(int id) const
{
    if (id < d->minId || id > d->calcMaxId)
        return {};
    return d->items.at(id - d->minId);
}

QString TLangTextArray::Text(int id, TFormatArgs args) const
{
    if (id < d->minId || id > d->calcMaxId)
        return {};
    return Format(d->items.at(id - d->minId), args);
}

int TLangTextArray::MinId() const { return d->minId; }
int TLangTextArray::MaxId() const { return d->calcMaxId; }
int TLangTextArray::MaxMaxId() const { return d->maxId; }
void TLangTextArray::OnCollectTranslate() {}
