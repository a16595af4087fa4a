/*
 * Keeps one process-wide callback in a function-local static, empty until set; each set replaces
 * the last.
 */
#include "shell/workflow/mobile_browse_hook.h"

namespace {

TMobileImageBrowseStart& slot()
{
    static TMobileImageBrowseStart start;
    return start;
}

} // namespace

void SetMobileImageBrowseStart(TMobileImageBrowseStart start)
{
    slot() = std::move(start);
}

const TMobileImageBrowseStart& MobileImageBrowseStart()
{
    return slot();
}
