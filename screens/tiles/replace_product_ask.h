#pragma once

#include "foundation/tasks/thread_task.h"

#include <QString>

class IMainFrame;
class TCtrlScreenBase;

// The product-choice steps' question while a product is being edited: yes
// replaces it by the new one, no keeps it beside the new one. An answer runs
// only while the step lives; what it throws is shown.
void AskReplaceProduct(IMainFrame* main, TCtrlScreenBase& step, const QString& question, TProc replace, TProc keep);
