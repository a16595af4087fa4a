#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

// The process-wide translation procedure the GUI layer applies to every text it
// translates. With none installed a text comes back unchanged.
using TTranslateProc = std::function<QString(const QString&)>;

void SetTranslateProc(TTranslateProc proc);
bool HasTranslateProc();
QString TranslateText(const QString& text);

// A text that knows its source may be translated from it straight away,
// without leading its current wording back to its key first. With no such
// procedure installed, the current wording goes through TranslateText.
// Given `known`, the procedure says there whether the table being applied
// holds the source (an unknown source comes back unchanged and unrecorded).
using TTranslateSourceProc = std::function<QString(const QString& source, bool* known)>;
void SetTranslateSourceProc(TTranslateSourceProc proc);
bool HasTranslateSourceProc();
QString TranslateSourceText(const QString& source, const QString& current, bool* known = nullptr);

// While one lives, TranslateText on this thread uses the procedure installed
// when it was made, without taking the hook's lock for every text: for a pass
// over every text of the process.
class TTranslatePass
{
public:
    TTranslatePass();
    ~TTranslatePass();
    TTranslatePass(const TTranslatePass&) = delete;
    TTranslatePass& operator=(const TTranslatePass&) = delete;

private:
    std::shared_ptr<const TTranslateProc> fProc;
    std::shared_ptr<const TTranslateSourceProc> fSourceProc;
    const TTranslatePass* fOuter;
};

// The merged dictionary being applied while a language loads (source text as
// normalised by the language tools -> translation); empty otherwise.
using TLangDico = QHash<QString, QString>;
void SetLangDicoApplied(std::shared_ptr<const TLangDico> dico);
std::shared_ptr<const TLangDico> LangDicoApplied();
