#pragma once

#include <QList>
#include <QString>
#include <functional>

class TControl;

struct TLanguageChoice
{
    QString IsoCode;
    QString DisplayName;
};

// The language popup's buttons: one per language, in order, each 70 high
// with 10 below it (80 a row), aligned to the top of popLang, showing the
// language's own name untranslated and carrying its code as tag text; a
// click passes that code to onChosen (nothing when it is empty). popLang is
// then as high as its rows and shown. The buttons are of buttonClass, made by
// name through the class registry (the styled button of the layer above).
void BuildPopupLangTextChoice(TControl* popLang, const QList<TLanguageChoice>& choices,
                              std::function<void(const QString& isoCode)> onChosen,
                              const QString& buttonClass = QStringLiteral("TButton"));

// Hides popLang, then frees each of its children of buttonClass; other
// children stay.
void ClearPopupLangText(TControl* popLang, const QString& buttonClass = QStringLiteral("TButton"));
