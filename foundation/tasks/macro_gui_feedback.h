#pragma once

#include <functional>

// Answered by screens and controls that may have work pending; the macro
// player asks before it acts on them. Step and popup controllers extend it.
class IMacroGuiFeedBack
{
public:
    virtual ~IMacroGuiFeedBack() = default;
    virtual bool isGuiReady() = 0;
};

// What a product's workflow data offers the macro player: the automatic fill
// of the empty frames asked again.
class IMacroAutoFill
{
public:
    virtual ~IMacroAutoFill() = default;
    virtual void autofillUserFramesToDo() = 0;
};

// Where the order model tells a macro recorder that an automatic fill was
// asked; empty while nobody records. Main thread.
using TMacroAutoFillRecorder = std::function<void(const IMacroAutoFill* sender)>;
void SetMacroAutoFillRecorder(TMacroAutoFillRecorder recorder);
void MacroAutoFillRecord(const IMacroAutoFill* sender);
