#include "foundation/tasks/macro_gui_feedback.h"

#include <mutex>

namespace {

std::mutex gLock;
TMacroAutoFillRecorder gRecorder;

} // namespace

void SetMacroAutoFillRecorder(TMacroAutoFillRecorder recorder)
{
    std::lock_guard g(gLock);
    gRecorder = std::move(recorder);
}

void MacroAutoFillRecord(const IMacroAutoFill* sender)
{
    TMacroAutoFillRecorder recorder;
    {
        std::lock_guard g(gLock);
        recorder = gRecorder;
    }
    if (recorder)
        recorder(sender);
}
