#pragma once

#include "foundation/texts/translate_hook.h"

#include <QString>
#include <functional>

// Applies a language's merged table to every text of the process. A text may
// hold its English source or its translation into the previous language: a
// reverse table kept from the previous application leads the latter back to
// its key. Main thread only; one application at a time.
class TLangApply
{
public:
    TLangApply() = delete;

    // Installs the translation procedure and the table being applied, runs
    // `refreshControls` (the GUI layer re-translates its controls there),
    // re-translates every text, then restores the identity translation.
    static void Apply(const TLangDico& dico, const std::function<void()>& refreshControls = {});
    // The procedure itself, for a text, while a table is being applied.
    static QString Translate(const QString& text);
    // The same for a text that knows its source: no reverse look-up. With
    // `known`, says whether the table holds the source (see TranslateSourceText).
    static QString TranslateSource(const QString& source, bool* known = nullptr);
    // Forgets the previous language (its texts are taken as source texts).
    static void Reset();
    // The source of a shown text: its key when the language in use shows it
    // so, else the text itself. Outside an application.
    static QString SourceOf(const QString& text);
};
