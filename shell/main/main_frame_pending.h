#pragma once

#include "foundation/texts/exceptions.h"
#include "order/main_frame.h"

// An operation of the main window that a later part of the shell provides.
LC_EXCEPTION_CLASS(ENotAvailableYet, Exception);

// Every operation of IMainFrame raises ENotAvailableYet naming itself
// ("TMainNavi.<operation>: not available yet"); the main window overrides
// those it provides, so a caller of any other fails loudly instead of
// receiving a default answer.
class TMainFramePending : public IMainFrame
{
public:
#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) Ret Name Params override;
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP

    static QString NotAvailableText(const char* operation);

protected:
    ~TMainFramePending() = default;
};
