/*
 * Translates a control's text if its automatic translation is on, and retranslates component
 * trees; a null root is ignored.
 */
#include "platform/gui/translation.h"

#include "foundation/texts/translate_hook.h"
#include "platform/gui/control.h"

QString TranslateControlText(const TControl& control, const QString& text)
{
    return control.AutoTranslate() ? TranslateText(text) : text;
}

void RetranslateTree(TComponent* root)
{
    if (!root)
        return;
    root->ForEachInTree([](TComponent* c) { c->Retranslate(); });
}
