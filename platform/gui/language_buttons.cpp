#include "platform/gui/language_buttons.h"

#include "foundation/texts/exceptions.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/control.h"

#include <memory>

void ClearPopupLangText(TControl* popLang, const QString& buttonClass)
{
    if (!popLang)
        return;
    popLang->SetVisible(false);
    const std::vector<TComponent*> children = popLang->Children();
    for (TComponent* c : children)
        if (c->InheritsFrom(buttonClass))
            delete c;
}

void BuildPopupLangTextChoice(TControl* popLang, const QList<TLanguageChoice>& choices,
                              std::function<void(const QString& isoCode)> onChosen,
                              const QString& buttonClass)
{
    if (!popLang)
        return;
    ClearPopupLangText(popLang, buttonClass);
    const auto chosen = std::make_shared<std::function<void(const QString&)>>(std::move(onChosen));
    popLang->BeginUpdate();
    try {
        for (int i = 0; i < choices.size(); ++i) {
            std::unique_ptr<TComponent> made(TClassRegistry::Create(buttonClass, popLang));
            auto* button = dynamic_cast<TControl*>(made.get());
            if (!button)
                throw Exception(QStringLiteral("BuildPopupLangTextChoice: %1 is not a control").arg(buttonClass));
            // The names are shown in their own language, never translated.
            button->SetAutoTranslate(false);
            button->SetAlign(TAlignLayout::Top);
            button->SetHeight(70);
            button->SetMargins({.Left = 150, .Right = 150, .Bottom = 10});
            if (button->ClassInfo().FindProp(QStringLiteral("StyleLookup")))
                SetPropValue(*button, QStringLiteral("StyleLookup"), QStringLiteral("btnfloatinglow"));
            SetPropValue(*button, QStringLiteral("Text"), choices.at(i).DisplayName);
            button->SetTagString(choices.at(i).IsoCode);
            button->OnClick = [chosen](TComponent* sender) {
                if (*chosen)
                    (*chosen)(sender->TagString());
            };
            button->SetPosition(TPointF(button->Position().x(), i * 80.0));
            button->SetParent(popLang);
            made.release();
        }
    } catch (...) {
        popLang->EndUpdate();
        throw;
    }
    popLang->SetHeight(float(choices.size() * 80));
    popLang->EndUpdate();
    popLang->SetVisible(true);
}
