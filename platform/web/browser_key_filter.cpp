#include "platform/web/browser_key_filter.h"

bool BrowserHostHandlesKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return true;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    if (ctrl) {
        if (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V)
            return false;
        return !(alt && key != Qt::Key_Control && key != Qt::Key_Alt);
    }
    return alt;
}
