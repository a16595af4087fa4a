/*
 * Exercises the correction that keeps a picture covering its print frame, or inside it when fit-in
 * is chosen, after the customer's effects. Each test builds an effect list, calls framingCorrect
 * and then looks at the operations, or replays them into an info whose remaining zoom is measured.
 * For fill-in, a factor of 1 or less means the frame is covered, and more than 1 means a border
 * shows. Other tests read the process log, and a small picture use feeds the overload that finds
 * the sizes itself.
 */
#include "order/effects/image_effects.h"
#include "order/effects/print_order_effects.h"
#include "order/images/image_use.h"
#include "order/testsupport/order_test_main_frame.h"
#include "order/testsupport/stub_picture.h"

#include "foundation/log/log_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using T = TImageEffectOpType;
using E = TPrintOrderEffects;

namespace {

// A 400 x 300 pixel picture printed 40 x 30 mm.
const QSizeF kSrc(400, 300);
// Picture and print share the ratio 4:3, so an unmoved picture at zoom 1 covers the frame exactly
// and has nothing to spare on any side.
const QSizeF kDst(40, 30);

// Starts from a fresh info on each call, so the result depends only on the operations now in the
// list.
TImageEffectInfo replayed(const TImageEffects& e)
{
    TImageEffectInfo info;
    info.src = kSrc;
    info.dst = kDst;
    e.play(info);
    return info;
}

// Gives the operation types in list order, so one comparison checks both which operations exist
// and where a correction was put.
std::vector<T> typesOf(const TImageEffects& e)
{
    std::vector<T> out;
    for (const TImageEffectOpItem* op : e.Operations())
        out.push_back(op->OpType());
    return out;
}

// What the process log holds after `body` ran with the log open at debug level.
QString debugLogOf(const std::function<void()>& body)
{
    QTemporaryDir tmp;
    // The body does not run in this case; the returned text makes the pattern checks fail and
    // appears in their message.
    if (!tmp.isValid())
        return QStringLiteral("no temporary folder");
    TLogFile::GlobalOpen(tmp.path(), TLogLevel::Debug, 0, QStringLiteral("effects test"), false);
    // Objects made inside the body are destroyed before the log closes, so what their destructors
    // write is captured too.
    body();
    // The log is closed before its folder is read, and the temporary folder is deleted when this
    // function returns.
    TLogFile::GlobalClose();
    QString text;
    for (const QString& name : QDir(tmp.path()).entryList(QDir::Files)) {
        QFile f(QDir(tmp.path()).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

} // namespace

TEST(FramingCorrect, NothingForAnEmptyListOrFreeFraming)
{
    TOrderTestMainFrame main;
    TImageEffects e;
    e.framingCorrect(&main, kSrc, kDst, false);
    EXPECT_TRUE(e.isEmpty());
    e.FramingFree();
    e.SetOffset({60, 0});
    e.framingCorrect(&main, kSrc, kDst, false);
    // The two operations are the free framing and the move, so the count shows that no correction
    // was added, even though a move of 60 leaves part of the frame bare.
    EXPECT_EQ(e.Count(), 2);
    EXPECT_FLOAT_EQ(e.Offset().x(), 60);
}

TEST(FramingCorrect, AMoveThatShowsABorderIsTakenBack)
{
    TOrderTestMainFrame main;
    TImageEffects e;
    e.SetOffset({20, 10});
    // Proves first that the move does show a border, or the corrected result would say nothing.
    // Dereferencing the pointer gives fillInZoom an lvalue, and the info lives until the end of
    // this statement.
    ASSERT_GT(E::fillInZoom(*std::make_unique<TImageEffectInfo>(replayed(e))), 1.01f);
    e.framingCorrect(&main, kSrc, kDst, false);
    // The customer's own move is changed; no correction is added.
    ASSERT_EQ(e.Count(), 1);
    EXPECT_EQ(e.Operations()[0]->OpGroupId(), 0);
    EXPECT_NEAR(e.Offset().x(), 0, 1e-3);
    EXPECT_NEAR(e.Offset().y(), 0, 1e-3);
    TImageEffectInfo info = replayed(e);
    EXPECT_NEAR(E::fillInZoom(info), 1, 1e-3);
}

TEST(FramingCorrect, AZoomIsAddedWhenNoShiftCanCover)
{
    TOrderTestMainFrame main;
    TImageEffects e;
    e.SetZoom(0.9f);
    e.SetOffset({5, 0});
    e.framingCorrect(&main, kSrc, kDst, false);
    ASSERT_EQ(typesOf(e), (std::vector<T>{T::Zoom, T::Move, T::Zoom}));
    EXPECT_EQ(e.Operations()[2]->OpGroupId(), -1);
    // A centred picture at zoom 0.9 would need 1 / 0.9, about 1.111, to cover the frame. The
    // expected factor is slightly larger, with a move still in the list.
    EXPECT_NEAR(e.Operations()[2]->OpArg1(), 1.125, 1e-3);
    TImageEffectInfo info = replayed(e);
    const float f = E::fillInZoom(info);
    EXPECT_GT(f, 0);
    EXPECT_LE(f, 1.001f); // the frame is covered again

    // One undo takes the customer's move with the correction it caused.
    e.Undo();
    ASSERT_EQ(typesOf(e), (std::vector<T>{T::Zoom}));
}

TEST(FramingCorrect, AZoomOutIsCoveredByCorrections)
{
    TOrderTestMainFrame main;
    main.SetDebugMode(true); // also runs the checks that only log
    TImageEffects e;
    e.SetSepia(true);
    e.SetZoom(0.5f);
    e.framingCorrect(&main, kSrc, kDst, false);
    TImageEffectInfo info = replayed(e);
    // Only the outcome is checked, not which corrections produced it: the halved picture has to
    // cover the frame again, with the colour change ahead of the zoom in the list.
    const float f = E::fillInZoom(info);
    EXPECT_GT(f, 0);
    EXPECT_LE(f, 1.001f);
}

TEST(FramingCorrect, ARotationTakesTheZoomThatCoversTheFrame)
{
    TOrderTestMainFrame main;
    TImageEffects e;
    e.SetAngle(90);
    e.framingCorrect(&main, kSrc, kDst, false);
    ASSERT_EQ(e.Count(), 1);
    // Turned by 90 degrees, the picture that covered 40 x 30 is 30 wide and 40 high. Covering the
    // width of 40 takes 40 / 30, about 1.333, and this factor is stored in the rotation itself, so
    // the count stays 1.
    EXPECT_NEAR(e.Operations()[0]->OpArg2(), 40.0 / 30, 1e-3);
    EXPECT_NEAR(e.Zoom(), 40.0 / 30, 1e-3);
    TImageEffectInfo info = replayed(e);
    EXPECT_NEAR(E::fillInZoom(info), 1, 1e-3);

    // Turning back: the correction shrinks to the exact cover.
    e.SetAngle(0);
    e.framingCorrect(&main, kSrc, kDst, false);
    EXPECT_NEAR(e.Zoom(), 1, 1e-3);
}

TEST(FramingCorrect, FitInKeepsThePictureInside)
{
    TOrderTestMainFrame main;
    TImageEffects e;
    e.FitIn();
    e.SetOffset({30, 0});
    e.framingCorrect(&main, kSrc, kDst, false);
    TImageEffectInfo info = replayed(e);
    // The fit-in factor reads the other way round: below 1 the picture would have to shrink to
    // stay inside the frame.
    EXPECT_GE(E::fitInZoom(info), 0.999f);
    EXPECT_NEAR(e.Offset().x(), 0, 1e-3);

    // A colour change last: the fit is checked as it stands.
    TImageEffects z;
    z.FitIn();
    // Doubling a picture that just fits would leave a fit-in factor of about 0.5, so the check
    // below needs a real correction.
    z.SetZoom(2);
    z.SetSepia(true);
    z.framingCorrect(&main, kSrc, kDst, false);
    TImageEffectInfo zi = replayed(z);
    EXPECT_GE(E::fitInZoom(zi), 0.999f);
}

TEST(FramingCorrect, APortraitPrintTurnsTheFrameForALandscapePicture)
{
    TOrderTestMainFrame main;
    TImageEffects e;
    // Without the turn, covering 30 x 40 would make the picture about 53.3 x 40, with spare width
    // for a sideways move. Turned to 40 x 30 there is none, so the whole move must go.
    e.SetOffset({20, 0});
    // Printed 30 x 40 but asked to take the better orientation: the frame
    // is turned, so the landscape picture fills it as in 40 x 30.
    e.framingCorrect(&main, kSrc, QSizeF(30, 40), true);
    EXPECT_NEAR(e.Offset().x(), 0, 1e-3);
    EXPECT_NEAR(e.Offset().y(), 0, 1e-3);
}

TEST(FramingCorrect, LogsEachStepWithItsNumbers)
{
    const QString text = debugLogOf([] {
        TOrderTestMainFrame main;
        // Two lists are needed to reach the different messages: the first is cured by a shift, the
        // second needs a zoom as well.
        TImageEffects moved;
        moved.SetOffset({20, 10});
        moved.framingCorrect(&main, kSrc, kDst, false);
        TImageEffects zoomed;
        zoomed.SetZoom(0.9f);
        zoomed.SetOffset({5, 0});
        zoomed.framingCorrect(&main, kSrc, kDst, false);
    });
    const char* patterns[] = {
        R"(TImageEffects\.framingCorrect: fill-in zoom=\d+\.\d+)",
        R"(TImageEffects\.framingCorrect: fill-in, move correc=-?\d+\.\d+%,-?\d+\.\d+%)",
        R"(TImageEffects\.fillInCorrec: fill-in zoom after move=\d+\.\d+)",
    };
    // Numbers are matched by shape and not by value, and the whole log is printed when a pattern
    // is missing.
    for (const char* p : patterns)
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(p)).match(text).hasMatch()) << p << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ERROR"))) << text.toStdString();
}

namespace {

// A picture use with its own list, printed at a size the test gives.
class TTestUse final : public TImageWithEffects
{
public:
    // The picture is only referred to and must outlive the use; it may be null, which the last
    // check of the next test relies on.
    TTestUse(TOrderImageBase* img, QSizeF mm, bool rotateIfBetter)
        : fImg(img), fMm(mm), fRotateIfBetter(rotateIfBetter)
    {
    }
    TImageEffects* GetEffects() const override { return &fEffects; }
    TOrderImageBase* GetImageSource() const override { return fImg; }
    bool GetImageRotateIfBetter() const override { return fRotateIfBetter; }
    QSizeF GetImageSizeInMm(IMainFrame*) const override { return fMm; }
    qint32 TransferQuantity() const override { return 1; }
    qint32 GetChannel() const override { return 0; }
    const TRttiClass* SetParent(TRttiObject*) override { return nullptr; }

private:
    // Mutable because GetEffects is const but hands out a pointer through which the list is
    // changed.
    mutable TImageEffects fEffects;
    TOrderImageBase* fImg;
    QSizeF fMm;
    bool fRotateIfBetter;
};

} // namespace

TEST(FramingCorrect, APictureUseGivesItsPictureAndPrintSizes)
{
    TOrderTestMainFrame main;
    TStubPicture picture(QStringLiteral("demo:\\a.jpg")); // 300 x 200 pixels
    struct Case { QSizeF mm; bool rotateIfBetter; };
    // The picture's ratio is 3:2, so 30 x 20 is covered without spare room. The second case gives
    // the same frame only after being turned, and both must take the move back completely.
    const Case cases[] = {{{30, 20}, false}, {{20, 30}, true}};
    for (const Case& c : cases) {
        TTestUse use(&picture, c.mm, c.rotateIfBetter);
        TImageEffects& e = *use.Effects();
        e.SetOffset({20, 10});
        e.framingCorrect(&main, &use);
        EXPECT_NEAR(e.Offset().x(), 0, 1e-3) << c.mm.width();
        EXPECT_NEAR(e.Offset().y(), 0, 1e-3) << c.mm.width();
    }

    // Without a picture nothing changes.
    TTestUse none(nullptr, {30, 20}, false);
    none.Effects()->SetOffset({20, 10});
    none.Effects()->framingCorrect(&main, &none);
    // The move would show a border with a real picture, so the unchanged 20 shows that the call
    // stopped for lack of one.
    EXPECT_FLOAT_EQ(none.Effects()->Offset().x(), 20);
}

TEST(FramingCorrect, AListFreedInsideAGroupSaysSo)
{
    const QString text = debugLogOf([] {
        TImageEffects e;
        // The group is left open on purpose; the list is destroyed when the lambda ends, while the
        // log can still take the message.
        e.GroupOpStart();
        e.SetZoom(2);
    });
    EXPECT_TRUE(text.contains(QStringLiteral("TImageEffects.Destroy: fGroupOpCount<>0"))) << text.toStdString();
}
