#pragma once

#include "testsupport/fake_main_frame.h"

#include <atomic>

// The main frame as the rendering sees it: whether the renderer is ready
// and whether the station runs in debug mode.
class TRenderMainFrame final : public TFakeMainFrameBase
{
public:
    bool Is2DrenderingReady() override
    {
        record("Is2DrenderingReady");
        return ready;
    }
    bool GetDebugMode() override
    {
        record("GetDebugMode");
        return debug;
    }

    std::atomic<bool> ready{true};
    std::atomic<bool> debug{false};
};
