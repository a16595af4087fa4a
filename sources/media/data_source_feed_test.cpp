/*
 * Runs a media source with recording lists and checks the calls that each list receives. Most
 * tests follow one pattern: change the media or the settings, poll, let the source settle, then
 * compare the log or the pictures with what the repositories hold. Between them they cover the
 * start, reset and end brackets, the turn-taking of two lists, continuing after new pictures and
 * starting over after a medium has left. Comparisons come after settle(), since the feed does its
 * work in the background.
 */
#include "sources/media/data_source_feed.h"

#include "foundation/texts/exceptions.h"
#include "sources/media/testsupport/media_test_frame.h"

#include <gtest/gtest.h>

namespace {

// Lists that write one shared sequence, to show how they are served.
class TSequenceTarget : public TRecordingTarget
{
public:
    TSequenceTarget(QString name, std::shared_ptr<QStringList> seq, std::shared_ptr<std::mutex> lock)
        : fName(std::move(name)), fSeq(std::move(seq)), fSeqLock(std::move(lock))
    {
    }
    void ImageFeed(const IDataSourceImgRepositoryPtr& repo, TOrderImageBase* picture) override
    {
        // The recording comes first, then the turn is noted under the lock that both lists share,
        // because they append to one sequence.
        TRecordingTarget::ImageFeed(repo, picture);
        std::lock_guard g(*fSeqLock);
        *fSeq << fName;
    }

private:
    QString fName;
    std::shared_ptr<QStringList> fSeq;
    std::shared_ptr<std::mutex> fSeqLock;
};

class MediaFeed : public ::testing::Test, public TMediaFixture
{
protected:
    QStringList demoPictures(int n)
    {
        QStringList names;
        // Two padded digits (d00.jpg, d01.jpg) make the alphabetical order the same as the order
        // of creation, so the names can be compared with a sorted list.
        for (int i = 0; i < n; ++i)
            names << QStringLiteral("d%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        pictures(path("demo"), names);
        return names;
    }
    QStringList fed(const IDataSourceImgRepositoryPtr& repo) { return labels(repo); }
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
};

TEST_F(MediaFeed, AListWithoutPicturesIsClosedThenFedFromTheFirstWhenTheyCome)
{
    ASSERT_FALSE(poll());
    auto list = std::make_shared<TRecordingTarget>();
    source->registerControlToFeed(list);
    ASSERT_TRUE(settle());
    // Index 0 is handed out before it is known that there is no picture, so even an empty feed
    // opens a bracket and resets the list.
    EXPECT_EQ(list->Log(), (QStringList{"start", "reset", "end"}));

    demoPictures(3);
    source->SetphotoSourceChoice(psc_demo);
    ASSERT_TRUE(settle());
    const QStringList log = list->Log();
    ASSERT_GE(log.size(), 8) << log.join(',').toStdString();
    // The first end left the position at 0, so the first picture to come causes a second reset.
    // What follows is not compared call by call: pictures found while the feed runs may close the
    // bracket and open another.
    EXPECT_EQ(log.mid(0, 5), (QStringList{"start", "reset", "end", "start", "reset"}));
    EXPECT_EQ(log.count("reset"), 2) << "later pictures continue the list";
    EXPECT_EQ(log.last(), "end");
    ASSERT_EQ(source->Repositories().size(), 1u);
    EXPECT_EQ(list->Pictures(), fed(source->Repositories().front()));
    EXPECT_EQ(list->Pictures().size(), 3);
}

TEST_F(MediaFeed, TwoListsAreServedOnePictureEachInTurn)
{
    const QStringList names = demoPictures(6);
    auto seq = std::make_shared<QStringList>();
    auto lock = std::make_shared<std::mutex>();
    auto a = std::make_shared<TSequenceTarget>("A", seq, lock);
    auto b = std::make_shared<TSequenceTarget>("B", seq, lock);
    // Both lists are registered and the repository queue is idle before the pause ends, so neither
    // list gets a head start.
    source->SetqueuesPaused(true);
    ASSERT_FALSE(poll());
    source->SetphotoSourceChoice(psc_demo);
    source->registerControlToFeed(a);
    source->registerControlToFeed(b);
    // Registering a list twice is an error, while unregistering it twice, further down, is
    // accepted.
    EXPECT_THROW(source->registerControlToFeed(a), Exception);
    ASSERT_TRUE(WaitFor(frame, [&] { return !source->repositoryTaskQueue().Busy(); }));
    source->SetqueuesPaused(false);
    ASSERT_TRUE(settle());
    // Every picture, in the repository's order of discovery.
    const QStringList order = fed(source->Repositories().front());
    EXPECT_EQ(sorted(order), names);
    EXPECT_EQ(a->Pictures(), order);
    EXPECT_EQ(b->Pictures(), order);
    QStringList turns;
    // Six pictures for two lists give twelve turns: A, B, A, B and so on.
    for (int i = 0; i < names.size(); ++i)
        turns << "A" << "B";
    EXPECT_EQ(*seq, turns);

    // A new grouping feeds both again; the same grouping does nothing.
    a->ClearLog();
    source->SetImageGroupBy(psgb_filename);
    ASSERT_TRUE(settle());
    EXPECT_EQ(a->Log().count("reset"), 1);
    // The grouping is only passed on with the reset; the pictures still come in the repository's
    // order.
    EXPECT_EQ(a->Pictures(), order);
    EXPECT_EQ(b->Pictures(), order);
    a->ClearLog();
    source->SetImageGroupBy(psgb_filename);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(a->Log().isEmpty());

    // Unregistered, a list hears nothing more; the other goes on alone.
    source->unregisterControlToFeed(a);
    source->unregisterControlToFeed(a);
    // Cleared after the unregistering, which may itself log an end, so that only later calls would
    // show.
    a->ClearLog();
    source->resetAllControlsToFeed();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(a->Log().isEmpty());
    EXPECT_EQ(b->Pictures(), order);
}

TEST_F(MediaFeed, AListThatHadNPicturesGoesOnFromTheNext)
{
    const QString mp = path("stick");
    pictures(mp, {"s0.jpg", "s1.jpg"});
    table->insert(mp, "STICK", "1", 1);
    ASSERT_TRUE(poll());
    auto list = std::make_shared<TRecordingTarget>();
    source->registerControlToFeed(list);
    ASSERT_TRUE(settle());
    // The order of discovery is not fixed, so the names are checked sorted and the order seen is
    // kept for the comparison below.
    const QStringList first = list->Pictures();
    ASSERT_EQ(sorted(first), (QStringList{"s0.jpg", "s1.jpg"}));
    list->ClearLog();

    // A second medium's pictures follow the first's, in a new bracket, no reset.
    const QString mp2 = path("card");
    pictures(mp2, {"c0.jpg"});
    table->insert(mp2, "CARD", "2", 2);
    ASSERT_TRUE(poll());
    ASSERT_TRUE(settle());
    // The list stands at position 2 after two pictures. The card's picture becomes index 2, and
    // only index 0 brings a reset.
    EXPECT_EQ(list->Log(), (QStringList{"start", "feed", "end"}));
    EXPECT_EQ(list->Pictures(), first + QStringList{"c0.jpg"});

    // The first medium leaves: the list starts over with what is left.
    table->remove(mp);
    // In this test poll() answers true for the two inserts and false for the removal.
    EXPECT_FALSE(poll());
    ASSERT_TRUE(settle());
    EXPECT_EQ(list->Pictures(), QStringList{"c0.jpg"});
    // Every bracket must have been closed by now, or the loading counter would still be up.
    EXPECT_FALSE(source->ImagesLoading());
}

// Media come and go while two lists are fed: after each change both hold
// every picture of the present media, in repository order.
TEST_F(MediaFeed, ListsFollowMediaComingAndGoing)
{
    auto a = std::make_shared<TRecordingTarget>();
    auto b = std::make_shared<TRecordingTarget>();
    source->registerControlToFeed(a);
    source->registerControlToFeed(b);
    // Worked out anew at each call, since the repositories change from round to round.
    auto expected = [&] {
        QStringList all;
        for (const auto& repo : source->Repositories())
            all += fed(repo);
        return all;
    };
    QStringList sticks;
    for (int r = 0; r < 4; ++r) {
        const QString mp = path(QStringLiteral("stick%1").arg(r));
        QStringList names;
        for (int i = 0; i < 15; ++i)
            names << QStringLiteral("r%1_%2.jpg").arg(r).arg(i);
        pictures(mp, names);
        table->insert(mp, QStringLiteral("S%1").arg(r), QString::number(r), r + 1);
        sticks << mp;
        ASSERT_TRUE(poll());
        // The regrouping comes between poll() and settle(), so its reset may meet a browse or a
        // feed that is still running.
        if (r == 2)
            source->SetImageGroupBy(psgb_folder);
        ASSERT_TRUE(settle());
        // The lists grow to 15, 30, 45 and 60 pictures; a picture fed twice or passed over would
        // show in the count.
        EXPECT_EQ(a->Pictures().size(), 15 * (r + 1));
        EXPECT_EQ(a->Pictures(), expected()) << "round " << r;
        EXPECT_EQ(b->Pictures(), expected()) << "round " << r;
    }
    // The oldest stick goes first, so each removal takes pictures from the front of the lists and
    // shifts the index of those that stay.
    for (const QString& mp : sticks) {
        table->remove(mp);
        poll();
        ASSERT_TRUE(settle());
        EXPECT_EQ(a->Pictures(), expected());
        EXPECT_EQ(b->Pictures(), expected());
    }
    // With the last stick gone, the reset must empty the lists although no picture follows it.
    EXPECT_TRUE(a->Pictures().isEmpty());
    EXPECT_FALSE(source->ImagesLoading());
}

}  // namespace
