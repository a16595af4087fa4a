#pragma once

// Answered by screens and controls that may have work pending; the macro
// player asks before it acts on them. Step and popup controllers extend it.
class IMacroGuiFeedBack
{
public:
    virtual ~IMacroGuiFeedBack() = default;
    virtual bool isGuiReady() = 0;
};
