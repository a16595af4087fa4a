#include "listviews/varlist/main_frame_observer_seam.h"

#include "listviews/testsupport/list_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(MainFrameListObserverSeam, AShownListIsOneObserverOfTheThumbnailSize)
{
    TVarListFixture f;
    auto seam = std::make_shared<TMainFrameListObserverSeam>(&f.frame);
    seam->Register(f.list);
    seam->Register(f.list); // shown again without being hidden
    ASSERT_EQ(f.frame.observers.size(), 1u);
    EXPECT_EQ(f.frame.observers[0].first, moe_thumbnailsSize);

    f.settle();
    ASSERT_TRUE(f.list->isGuiReady());
    f.frame.EventObservedRaise(moe_thumbnailsSize, nullptr);
    EXPECT_FALSE(f.list->isGuiReady()); // laid out again at the new size

    seam->Unregister(f.list);
    seam->Unregister(f.list);
    EXPECT_TRUE(f.frame.observers.empty());

    // Those still shown when the seam goes leave the registry with it.
    seam->Register(f.list);
    seam.reset();
    EXPECT_TRUE(f.frame.observers.empty());
}

} // namespace
