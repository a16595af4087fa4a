#include "order/effects/image_effects.h"
#include "order/effects/print_order_effects.h"
#include "platform/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using T = TImageEffectOpType;

// Bitmap builds replay the list on workers while the main thread keeps
// editing it (merging, removing, undoing frees items): a replay must only
// ever see a whole list.
TEST(SnapshotReplay, WorkersReplayWhileTheListIsEdited)
{
    TImageEffects e;
    std::atomic<bool> stop{false};
    std::atomic<int> replays{0};
    std::atomic<int> broken{0};

    auto worker = [&] {
        TBitmapSurface cached(8, 8);
        while (!stop.load()) {
            TImageEffectInfo info;
            info.src = QSizeF(400, 300);
            info.dst = QSizeF(40, 30);
            auto surface = std::make_unique<TBitmapSurface>(cached);
            bool readOnly = true;
            e.play(surface, readOnly, info);
            // Edits below keep the zoom between 1 and 4 and the angle a
            // multiple of 90: anything else is a torn list.
            if (!(info.zoomUser >= 1 && info.zoomUser <= 4) || std::fmod(info.angle, 90.0f) != 0)
                ++broken;
            ++replays;
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back(worker);

    for (int round = 0; round < 3000; ++round) {
        e.GroupOpStart();
        e.SetZoom(1 + round % 4);
        e.SetAngle(float(90 * (round % 4)));
        e.SetSepia(round % 2 == 0);
        e.SetOffset({float(round % 7), 0});
        e.GroupOpEnd();
        e.SetBrightness(float(round % 50));
        if (round % 3 == 0)
            e.Undo();
        if (e.Count() > 20)
            e.Reset();
    }
    // Keep editing until every worker has replayed a good number of times.
    while (replays.load() < 300) {
        e.SetZoom(2);
        e.Undo();
    }
    stop = true;
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(broken.load(), 0);
}

TEST(SnapshotReplay, ASnapshotKeepsItsOperationsAfterTheListChanges)
{
    TImageEffects e;
    e.SetZoom(2);
    e.SetSepia(true);
    const TImageEffectsSnapshot snap = e.Snapshot();
    e.Reset();
    e.SetZoom(5);
    ASSERT_EQ(snap.Operations().size(), 2u);
    TImageEffectInfo info;
    info.src = QSizeF(100, 100);
    info.dst = QSizeF(100, 100);
    snap.play(info);
    EXPECT_FLOAT_EQ(info.zoomUser, 2);
}
