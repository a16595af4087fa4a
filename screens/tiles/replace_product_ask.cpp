/*
 * Wraps both answers so that each runs under a lock on the step and reports its exceptions through
 * the main frame, then asks the question. The step must already be owned by a shared_ptr, or
 * shared_from_this throws.
 */
#include "screens/tiles/replace_product_ask.h"

#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"

#include <memory>

void AskReplaceProduct(IMainFrame* main, TCtrlScreenBase& step, const QString& question, TProc replace, TProc keep)
{
    // Held weakly, so that a question left open does not itself keep the step alive.
    const std::weak_ptr<TCtrlScreenBase> weak = step.shared_from_this();
    const auto whileAlive = [main, weak](TProc answer) {
        return [main, weak, answer = std::move(answer)] {
            const auto self = weak.lock();
            if (!self)
                return;
            try {
                answer();
            } catch (const std::exception& e) {
                main->ShowEx(e, nullptr);
            }
        };
    };
    main->ConfirmYesNo(question, whileAlive(std::move(replace)), whileAlive(std::move(keep)), TMainPopupSize(0));
}
