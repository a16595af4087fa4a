#pragma once

#include "listviews/testsupport/list_test_frame.h"
#include "foundation/tasks/main_thread.h"
#include "order/bitmapcache/testsupport/bitmap_cache_fakes.h"
#include "platform/gui/form.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/styled_control.h"

#include <functional>
#include <memory>
#include <thread>

// A styled list of class L in a vertical scroll box of a form, over the
// lists' frame: make builds the list for the frame.
template <class L>
struct TStyledListFixture
{
    using TMake = std::function<L*(TForm& form, TListTestFrame& frame)>;

    explicit TStyledListFixture(TMake make, float width = 800, float boxHeight = 500)
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        form.SetClientSize(int(width), int(boxHeight));
        box = new TVertScrollBox(&form);
        box->SetBounds(0, 0, width, boxHeight);
        box->SetParent(&form);
        list = make(form, frame);
        list->SetBounds(0, 0, width, boxHeight);
        list->SetParent(box);
    }

    // Layout, paints (which attach the controls), styles and paints again
    // until the list has nothing left to do; answers the rendered form.
    QImage settle(int rounds = 6) { return settleList(list, rounds); }

    // The same for another list the test put on the form (a variant shown
    // in place of the fixture's own).
    template <class M>
    QImage settleList(M* other, int rounds = 6)
    {
        QImage shot;
        for (int r = 0; r < rounds; ++r) {
            queue.RunAll();
            TMainThread::CheckSynchronize();
            int ticks = 0;
            while (!other->isGuiReady() && ticks++ < 1000)
                other->onTimer();
            shot = RenderForm(form);
            ApplyPendingStyles(&form);
        }
        return shot;
    }

    // Layout only: no paint, so no control applies its style.
    void layout()
    {
        int ticks = 0;
        while (!list->isGuiReady() && ticks++ < 1000)
            list->onTimer();
    }

    TListTestFrame frame;
    TTestQueue queue;
    TForm form;
    TVertScrollBox* box = nullptr;
    L* list = nullptr;
};
