#pragma once

#include "foundation/texts/exceptions.h"
#include "platform/gui/component.h"
#include "platform/gui/form.h"

#include <QString>
#include <functional>

// Fills a screen's component fields from the window's components of the same
// names (case ignored). A screen lists its fields once, in its own binding
// function, each class calling its base's first:
//
//   void TCtrlFoo::BindFields(TFieldBinder& b)
//   {
//       TCtrlStepBase::BindFields(b);
//       LC_BIND(b, ButtonNext);
//   }
//
// A name the window does not have, a component that is gone and a component
// of another class each make the binding raise, so the screen cannot open.
class TFieldBinder
{
public:
    using TLookup = std::function<TFieldLookup(const QString& name)>;

    TFieldBinder(QString screenClassName, TLookup lookup)
        : fClassName(std::move(screenClassName)), fLookup(std::move(lookup))
    {
    }

    template <class T>
    void Bind(T*& field, const QString& fieldName)
    {
        TComponent* c = find(fieldName);
        T* typed = dynamic_cast<T*>(c);
        if (!typed)
            wrongClass(fieldName, c);
        field = typed;
    }

    const QString& ScreenClassName() const { return fClassName; }

private:
    // The component for a name; raises for a missing or an empty one.
    TComponent* find(const QString& fieldName) const;
    [[noreturn]] void wrongClass(const QString& fieldName, TComponent* found) const;

    QString fClassName;
    TLookup fLookup;
};

#define LC_BIND(binder, field) (binder).Bind(field, QStringLiteral(#field))
