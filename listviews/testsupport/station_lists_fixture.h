#pragma once

#include "order/base/ctrl_screen_base.h"
#include "platform/gui/form.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/styled_control.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/media/workflow_data_source.h"

#include <QCoreApplication>
#include <memory>

// The lists in the station: the main window logged in to the laboratory
// simulator as the demonstration kiosk, on its home step. A list under test
// lies in a vertical scroll box of a form of its own, with the window as
// its main frame, so that its picture shows the list alone.
class TStationListsTest : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        fWindow = Create();
        ASSERT_TRUE(OnHome(*fWindow)) << qPrintable(fLog.Text());
    }
    void TearDown() override
    {
        fForm.reset();
        fWindow.reset();
        TStationConnectionTest::TearDown();
    }

    TMainNavi& Window() { return *fWindow; }
    // Where the window loads the lists' pictures.
    TThreadTaskQueueBase* BitmapQueue()
    {
        return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(fWindow.get())->bitmapTaskQueue();
    }
    // The form of the list, with its box of that size.
    TForm& ListForm(float width, float height)
    {
        fForm = std::make_unique<TForm>();
        fForm->SetClientSize(int(width), int(height));
        fBox = new TVertScrollBox(fForm.get());
        fBox->SetBounds(0, 0, width, height);
        fBox->SetParent(fForm.get());
        return *fForm;
    }
    TVertScrollBox* Box() const { return fBox; }
    // Paints the list's form until done() holds after a paint (the pictures
    // load on the window's queues meanwhile); answers the last picture.
    QImage PaintUntil(const std::function<bool()>& done)
    {
        QImage shot;
        const bool ok = PumpUntil(*fWindow, [&] {
            ApplyPendingStyles(fForm.get());
            shot = RenderForm(*fForm);
            return done();
        });
        EXPECT_TRUE(ok) << "the list's pictures did not arrive";
        // Once more: what arrived during the last paint shows too.
        ApplyPendingStyles(fForm.get());
        return RenderForm(*fForm);
    }

    std::unique_ptr<TMainNavi> fWindow;
    std::unique_ptr<TForm> fForm;
    TVertScrollBox* fBox = nullptr;
};
