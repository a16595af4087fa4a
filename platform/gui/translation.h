#pragma once

#include <QString>

class TComponent;
class TControl;

// A text as a control shows it: through the process-wide translation
// procedure when the control's automatic translation is on.
QString TranslateControlText(const TControl& control, const QString& text);

// Translates every component of a tree again (after a language change): its
// controls and actions, so the whole form shows the new language.
void RetranslateTree(TComponent* root);
