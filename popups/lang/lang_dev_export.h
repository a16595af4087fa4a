#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class LangDico2;
class TComponent;

// The texts handed to translators: every source text the interface uses,
// and the checks that keep them fit for the laboratory's dictionaries.

// The source of every text of the window's controls, of every style of the
// style book and of every text constant, each once, in that order; a control's
// text without a letter (a sign, an amount) is none to translate. Shown texts of
// an applied language are led back to their English source. Main thread
// only.
QStringList CollectInterfaceTexts(TComponent* window);

// The lines that refuse one text: a character outside the dictionaries' set,
// or a text met before (in `seen`, upper-case key -> text) in another case.
// Empty when the text is fine; `seen` takes the text.
QString CheckDevLangEntry(const QString& text, QHash<QString, QString>& seen);

// The developer's application part ("xx"): each collected text that is not
// empty, not a source of the common part and not a "Common." key, as its
// own translation. Raises "Some translation entries are invalid :" with the
// lines of CheckDevLangEntry when a text is refused.
std::unique_ptr<LangDico2> MakeDevLangDico(const QStringList& texts, const QSet<QString>& commonSources,
                                           const QString& isoCode = QStringLiteral("xx"));
