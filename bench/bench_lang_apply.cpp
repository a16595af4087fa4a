// A language change re-translates every text of the process: the default
// texts and their families, through the translation procedure with its
// reverse table. Target: well under 20 ms for the whole set.
// Yardstick: a plain hash lookup of the same keys in the same table.

#include "bench_ratio.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/translate_hook.h"
#include "labservice/contract/records.h"
#include "labservice/lang/lang_apply.h"
#include "labservice/lang/lang_tools.h"

#include <QStringList>

namespace {

// Every text as the registry holds it now.
QStringList currentTexts()
{
    QStringList seen;
    SetTranslateProc([&seen](const QString& s) {
        seen << s;
        return s;
    });
    TLangTextBase::CollectConstTranslate();
    SetTranslateProc(nullptr);
    return seen;
}

// A made-up language that changes every text, so each change of language
// rewrites them all: app part from the texts, common part from the keys.
TLangDico pseudoLanguage(const QStringList& texts, const QString& tag)
{
    LangDico2 app;
    LangDico2 com;
    for (const QString& s : texts) {
        auto t = std::make_unique<Translation2>();
        t->SetInitialString(s);
        t->SetTranslatedString(tag + s + tag);
        TLangTools::AddTranslation(s.startsWith(QLatin1String("Common.")) ? com : app, std::move(t));
    }
    return TLangTools::PrepareLangDico(&app, &com);
}

struct TLanguagesUnderTest {
    QStringList keys;
    TLangDico first;
    TLangDico second;

    TLanguagesUnderTest()
    {
        (void)DefaultTexts();
        keys = currentTexts();
        first = pseudoLanguage(keys, QStringLiteral("\u00ab"));
        second = pseudoLanguage(keys, QStringLiteral("\u2039"));
    }
};

const TLanguagesUnderTest& languages()
{
    static const TLanguagesUnderTest l;
    return l;
}

void BM_RetranslateAllTexts(benchmark::State& state)
{
    const auto& l = languages();
    bool flip = false;
    for (auto _ : state) {
        TLangApply::Apply(flip ? l.first : l.second);
        flip = !flip;
    }
    state.counters["texts"] = double(l.keys.size());
}

void BM_Yardstick_HashLookup(benchmark::State& state)
{
    const auto& l = languages();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& k : l.keys)
            total += l.first.value(k, k).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["texts"] = double(l.keys.size());
}

const bool kRegistered = [] {
    BenchCompare({"BM_RetranslateAllTexts", BM_RetranslateAllTexts, 1, benchmark::kMicrosecond},
                 {"BM_Yardstick_HashLookup", BM_Yardstick_HashLookup, 1, benchmark::kMicrosecond});
    return true;
}();

} // namespace

LC_BENCHMARK_PAIRS_MAIN()

