/*
 * Describes the macro operations to the serializer and lets a macro withdraw the operations it
 * recorded last. The removeLast methods of TMacroDesc ask the operation at the end through virtual
 * questions; the base class answers no, so only classes that override them can be withdrawn.
 * Loading and saving share one class registration, which keeps both sides on the same names.
 * MacroControllerName supplies the screen names that the step and popup operations are matched
 * against.
 */
#include "shell/macro/macro_ops.h"

#include "shell/frame/ctrl_common_base.h"
#include "shell/macro/macro_base.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

// Each of these blocks lists the fields a class adds itself, under the names used in the macro
// file; an empty one adds none. A changed name no longer fits macros already saved.
LC_RTTI_IMPLEMENT(TMacroOpBase) {}
LC_RTTI_IMPLEMENT(TMacroOpGuiBase) { b.Field(QStringLiteral("Sender"), &TMacroOpGuiBase::Sender); }
LC_RTTI_IMPLEMENT(TMacroOpClick) {}
LC_RTTI_IMPLEMENT(TMacroOpTextChanged) { b.Field(QStringLiteral("Text"), &TMacroOpTextChanged::Text); }
LC_RTTI_IMPLEMENT(TMacroOpCheckChanged) { b.Field(QStringLiteral("Check"), &TMacroOpCheckChanged::Check); }
LC_RTTI_IMPLEMENT(TMacroOpMouseMove)
{
    b.Field(QStringLiteral("ShiftState"), &TMacroOpMouseMove::ShiftState);
    b.Field(QStringLiteral("MouseX"), &TMacroOpMouseMove::MouseX);
    b.Field(QStringLiteral("MouseY"), &TMacroOpMouseMove::MouseY);
    b.Field(QStringLiteral("InPercent"), &TMacroOpMouseMove::InPercent);
}
LC_RTTI_IMPLEMENT(TMacroOpMouseBtn) { b.Field(QStringLiteral("Button"), &TMacroOpMouseBtn::Button); }
LC_RTTI_IMPLEMENT(TMacroOpMouseDown) {}
LC_RTTI_IMPLEMENT(TMacroOpMouseUp) {}
LC_RTTI_IMPLEMENT(TMacroOpMouseClick) {}
LC_RTTI_IMPLEMENT(TMacroOpMouseWheel)
{
    b.Field(QStringLiteral("ShiftState"), &TMacroOpMouseWheel::ShiftState);
    b.Field(QStringLiteral("WheelDelta"), &TMacroOpMouseWheel::WheelDelta);
}
LC_RTTI_IMPLEMENT(TMacroOpStepDisplayed)
{
    // fResetDone is left out because it belongs to a running replay and not to the macro.
    b.Field(QStringLiteral("OrderReset"), &TMacroOpStepDisplayed::OrderReset);
}
LC_RTTI_IMPLEMENT(TMacroOpPopupDisplayed) {}
LC_RTTI_IMPLEMENT(TMacroOpImageAutoFill) {}
LC_RTTI_IMPLEMENT(TMacroOpStopAppli) { b.Field(QStringLiteral("Force"), &TMacroOpStopAppli::Force); }
LC_RTTI_IMPLEMENT(TMacroOpDragQueryContinue)
{
    b.Field(QStringLiteral("QueryResult"), &TMacroOpDragQueryContinue::QueryResult);
}
LC_RTTI_IMPLEMENT(TMacroOpDragOver) {}
LC_RTTI_IMPLEMENT(TMacroOpGeneratedFileOutput)
{
    // Only the path is stored; the absolute folder, the index and the names are set up again by
    // Reset.
    b.Field(QStringLiteral("OutputPath"), &TMacroOpGeneratedFileOutput::OutputPath);
}
LC_RTTI_IMPLEMENT(TMacroOpGeneratedFileCompare)
{
    b.Field(QStringLiteral("ComparePath"), &TMacroOpGeneratedFileCompare::ComparePath);
}
LC_RTTI_IMPLEMENT(TMacroOpImageBase)
{
    b.Field(QStringLiteral("ImageID"), &TMacroOpImageBase::ImageID);
    b.Field(QStringLiteral("ImageLabel"), &TMacroOpImageBase::ImageLabel);
    b.Field(QStringLiteral("ImageData"), &TMacroOpImageBase::ImageData);
}
LC_RTTI_IMPLEMENT(TMacroOpImageSelect) {}
LC_RTTI_IMPLEMENT(TMacroOpImageUnselect) {}
LC_RTTI_IMPLEMENT(TMacroDesc)
{
    b.Field(QStringLiteral("Operations"), &TMacroDesc::Operations);
    b.Field(QStringLiteral("Loop"), &TMacroDesc::Loop);
    b.Field(QStringLiteral("PlayAsFastAsPossible"), &TMacroDesc::PlayAsFastAsPossible);
    b.Field(QStringLiteral("randomSeedMem"), &TMacroDesc::randomSeedMem);
    b.Field(QStringLiteral("MainFormWidth"), &TMacroDesc::MainFormWidth);
    b.Field(QStringLiteral("MainFormHeight"), &TMacroDesc::MainFormHeight);
}

// --- TMacroOpBase

bool TMacroOpBase::isMouseClickEvents(TMacroBase&, TComponent*, bool& pressReached)
{
    // An operation that is no mouse event thereby ends the backward walk of removeLastMouseClick.
    pressReached = false;
    return false;
}

bool TMacroOpBase::isStepDisplayed(const TMacroController&)
{
    return false;
}

bool TMacroOpBase::isPopupDisplayed(const TMacroController&)
{
    return false;
}

QString TMacroOpBase::opLabel() const
{
    // The fallback for operations without a control; those with one show their Sender instead.
    return RttiClass().Name();
}

bool TMacroOpGuiBase::isChildCtrlOf(TMacroBase& rec, const QString& path, TComponent* ctrl)
{
    if (!ctrl)
        throw EMacro(QStringLiteral("TMacroOpBase.isChildCtrlOf: unexpected type for ctrl"));
    TMacroBase::TFindReason reason;
    // Readiness is not asked, since a busy control is still the same control. A path that does not
    // begin with "MainNavi" raises here instead of giving false.
    TComponent* found = rec.findSenderByPath(path, reason, false);
    // Compares the paths as text when the control can't be reached. The slash makes
    // "MainNavi/Panel" match "MainNavi/Panel/Ok" but not "MainNavi/Panel2".
    if (!found) // a hidden control is still the one recorded
        return path == rec.SenderPathFromObject(ctrl) || path.startsWith(rec.SenderPathFromObject(ctrl) + '/');
    return found == ctrl || found->IsChildOf(ctrl);
}

// A move inside the control is withdrawn, but the walk goes on towards the press. Releases and
// clicks inherit this answer, while a drag-over overrides it with no.
bool TMacroOpMouseMove::isMouseClickEvents(TMacroBase& rec, TComponent* sender, bool& pressReached)
{
    pressReached = false;
    return isChildCtrlOf(rec, Sender, sender);
}

TMouseButton TMacroOpMouseBtn::MouseButton() const
{
    // The default covers mbLeft and also any value outside the enumeration.
    switch (Button) {
    case TMacroMouseButton::mbRight: return TMouseButton::Right;
    case TMacroMouseButton::mbMiddle: return TMouseButton::Middle;
    default: return TMouseButton::Left;
    }
}

// The press is where a mouse action began, so reaching it completes the withdrawal.
bool TMacroOpMouseDown::isMouseClickEvents(TMacroBase& rec, TComponent* sender, bool& pressReached)
{
    const bool inside = isChildCtrlOf(rec, Sender, sender);
    pressReached = inside;
    return inside;
}

bool TMacroOpMouseWheel::isMouseClickEvents(TMacroBase& rec, TComponent* sender, bool& pressReached)
{
    pressReached = false;
    return isChildCtrlOf(rec, Sender, sender);
}

bool TMacroOpStepDisplayed::isStepDisplayed(const TMacroController& controller)
{
    // The null test comes first because MacroControllerName raises on null.
    return controller && MacroControllerName(controller) == Sender;
}

bool TMacroOpPopupDisplayed::isPopupDisplayed(const TMacroController& controller)
{
    return controller && MacroControllerName(controller) == Sender;
}

bool TMacroOpGeneratedFileOutput::Enabled() const
{
    // The placeholder begins with "[", so an operation whose path was not filled in counts as
    // switched off, as does an empty path.
    return !OutputPath.isEmpty() && !OutputPath.startsWith(QLatin1Char('['));
}

bool TMacroOpGeneratedFileCompare::Enabled() const
{
    return !ComparePath.isEmpty() && !ComparePath.startsWith(QLatin1Char('['));
}

// --- TMacroDesc

void TMacroDesc::removeLastMouseClick(TMacroBase& rec, TComponent* sender, QString& releaseToIgnore)
{
    // Left empty, it tells the caller that no press was withdrawn.
    releaseToIgnore.clear();
    // With text, press, move and release recorded, the last three inside `sender`, the release,
    // the move and the press go and the text stays. If an operation that does not match comes
    // before a press is reached, the walk stops there and what was removed stays removed.
    while (!Operations.empty()) {
        TMacroOpBase* op = Operations.back().get();
        bool pressReached = false;
        if (!op->isMouseClickEvents(rec, sender, pressReached))
            break;
        // The cast holds because only TMacroOpMouseDown reports a press, and it derives from
        // TMacroOpGuiBase. The copy must come before pop_back, which destroys the operation.
        if (pressReached)
            releaseToIgnore = static_cast<TMacroOpGuiBase*>(op)->Sender;
        Operations.pop_back();
        if (pressReached)
            break;
    }
}

void TMacroDesc::removeLastStepDisplayed(const TMacroController& controller)
{
    // Only the very last operation is looked at, so a step recorded before some other action stays
    // in the macro.
    if (!Operations.empty() && Operations.back()->isStepDisplayed(controller))
        Operations.pop_back();
}

void TMacroDesc::removeLastPopupDisplayed(const TMacroController& controller)
{
    if (!Operations.empty() && Operations.back()->isPopupDisplayed(controller))
        Operations.pop_back();
}

void TMacroDesc::SerializerRegister(TXMLSerializer& serializer)
{
    // With only registered classes accepted, a new operation needs its own line below as well as
    // its field block above. Classes that serve merely as bases, such as TMacroOpMouseBtn, are not
    // listed.
    serializer.SetClassesOptions(TxsSpecialClassType{TxsSpecialClassTypes::scTonlyRegistered});
    // The macro itself goes by this name in the file and not by its class name.
    serializer.ClassRegister<TMacroDesc>(QStringLiteral("KZTmacro"));
    serializer.ClassRegister<TMacroOpClick>();
    serializer.ClassRegister<TMacroOpTextChanged>();
    serializer.ClassRegister<TMacroOpCheckChanged>();
    serializer.ClassRegister<TMacroOpMouseMove>();
    serializer.ClassRegister<TMacroOpMouseDown>();
    serializer.ClassRegister<TMacroOpMouseUp>();
    serializer.ClassRegister<TMacroOpMouseClick>();
    serializer.ClassRegister<TMacroOpMouseWheel>();
    serializer.ClassRegister<TMacroOpStepDisplayed>();
    serializer.ClassRegister<TMacroOpPopupDisplayed>();
    serializer.ClassRegister<TMacroOpImageAutoFill>();
    serializer.ClassRegister<TMacroOpStopAppli>();
    serializer.ClassRegister<TMacroOpDragQueryContinue>();
    serializer.ClassRegister<TMacroOpDragOver>();
    serializer.ClassRegister<TMacroOpGeneratedFileOutput>();
    serializer.ClassRegister<TMacroOpGeneratedFileCompare>();
    serializer.ClassRegister<TMacroOpImageSelect>();
    serializer.ClassRegister<TMacroOpImageUnselect>();
}

std::unique_ptr<TMacroDesc> TMacroDesc::LoadFromFile(const QString& path)
{
    TXMLSerializer serializer;
    // Registration has to precede the reading, which needs it to turn names into classes.
    SerializerRegister(serializer);
    serializer.LoadFromFile(path);
    return serializer.LoadObjectAs<TMacroDesc>();
}

void TMacroDesc::SaveToStream(QIODevice& stream) const
{
    TXMLSerializer serializer;
    SerializerRegister(serializer);
    // Set before SaveObject so that it applies to the object being written.
    serializer.SetAddType(true);
    serializer.SaveObject(this);
    serializer.SaveToStream(stream);
}

// Gives the bare class name that is compared with the Sender of step and popup operations, so a
// renamed controller class no longer matches macros recorded earlier.
QString MacroControllerName(const TMacroController& controller)
{
    if (!controller)
        throw EMacro(QStringLiteral("TMacroBase.SenderPathFromObject: invalid sender"));
    if (const auto* screen = dynamic_cast<const TCtrlCommonBase*>(controller.get()))
        return screen->ClassName();
    // typeid gives the actual class only through a reference to the object; applied to the pointer
    // it would name the declared type.
    const IMacroGuiFeedBack& ref = *controller;
    const char* mangled = typeid(ref).name();
    int status = 0;
    // The demangler returns memory from malloc, hence std::free below. If it fails, the result is
    // null, the raw name is used instead, and freeing null does nothing.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    // Cuts off any namespaces: "shell::TFoo" becomes "TFoo", and a name without "::" is kept
    // whole.
    const int scope = name.lastIndexOf(QStringLiteral("::"));
    return scope >= 0 ? name.mid(scope + 2) : name;
}
