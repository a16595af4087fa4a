#pragma once

#include "listviews/testsupport/list_test_frame.h"
#include "listviews/varlist/thumb_list_view.h"
#include "order/bitmapcache/testsupport/bitmap_cache_fakes.h"
#include "platform/gui/form.h"
#include "platform/gui/styled/scroll_box.h"

#include "foundation/tasks/main_thread.h"

#include <QDir>
#include <thread>
#include <memory>

// A thumbnail list in a vertical scroll box of a form, over the lists' frame.
struct TVarListFixture
{
    explicit TVarListFixture(float width = 1000, float boxHeight = 600)
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        form.SetClientSize(int(width) + 40, int(boxHeight) + 40);
        box = new TVertScrollBox(&form);
        box->SetBounds(0, 0, width, boxHeight);
        box->SetParent(&form);
        list = new TKVguiVarSizeThumbList(&form, &frame, &queue);
        // Gaps are capped by a fortieth of the list's height when a pass starts.
        list->SetBounds(0, 0, width, boxHeight);
        list->SetParent(box);
    }

    // Ticks the list until it has nothing left to do; answers the ticks.
    int settle(int maxTicks = 1000)
    {
        int ticks = 0;
        while (!list->isGuiReady() && ticks < maxTicks) {
            list->onTimer();
            ticks += 1;
        }
        return ticks;
    }

    static QString path(std::initializer_list<QString> names)
    {
        QString p;
        for (const QString& n : names)
            p += QDir::separator() + n;
        return p;
    }

    TListTestFrame frame;
    TTestQueue queue;
    TForm form;
    TVertScrollBox* box = nullptr;
    TKVguiVarSizeThumbList* list = nullptr;
};
