#pragma once

#include "foundation/log/log_file.h"
#include "order/main_frame.h"

#include <exception>

// Many picture choices made as one (Select All, Select None): inside a batch
// an announcement only notes that the order changed, and the outermost batch
// announces it once when it ends. Announcing each choice re-prices the order
// and refreshes every observer per picture, which made a whole medium's
// choice quadratic. Main thread only, as every change of the order.
class TOrderChangeBatch
{
public:
    explicit TOrderChangeBatch(IMainFrame* main) : fMain(main)
    {
        if (sDepth++ == 0)
            sChanged = false;
    }
    ~TOrderChangeBatch()
    {
        if (--sDepth > 0 || !sChanged)
            return;
        sChanged = false;
        try {
            if (fMain)
                fMain->orderChanged();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TOrderChangeBatch: orderChanged"), e);
        }
    }
    TOrderChangeBatch(const TOrderChangeBatch&) = delete;
    TOrderChangeBatch& operator=(const TOrderChangeBatch&) = delete;

    // What a single choice calls instead of `IMainFrame::orderChanged`.
    static void Announce(IMainFrame* main)
    {
        if (sDepth > 0)
            sChanged = true;
        else if (main)
            main->orderChanged();
    }

private:
    IMainFrame* fMain;
    static inline int sDepth = 0;
    static inline bool sChanged = false;
};
