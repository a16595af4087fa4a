/*
 * Checks how a list of picture effects is edited, read back, undone and saved. Most tests run a
 * table of cases: each case edits a fresh TImageEffects through its setters and then compares the
 * whole list, written out by describe, with an expected text. Because order, arguments and group
 * ids all show in that text, one string covers merging, swapping and grouping together.
 * Corrections, which the setters do not produce here, are put in through addCorrection or as a
 * rotation's second argument. The later tests cover the readers, the step checks, the refusals
 * inside a group and the XML round trip.
 */
#include "order/effects/image_effects.h"

#include "foundation/texts/exceptions.h"
#include "order/testsupport/xml_round_trip.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using T = TImageEffectOpType;

namespace {

// "Move(1,2)" per operation, "c" marks a correction (-1), "gN" a group id.
QString describe(const TImageEffects& e)
{
    // The arguments are left out when both are 0, so a Sepia prints as its bare name, while a zoom
    // of 2 prints as "Zoom(2,0)". Six significant digits hide the noise of single precision: 0.1f
    // prints as 0.1.
    QStringList parts;
    for (const TImageEffectOpItem* op : e.Operations()) {
        QString s = RttiEnumTypeOf(T{}).ValueNames().at(int(op->OpType()));
        if (op->OpArg1() != 0 || op->OpArg2() != 0)
            s += QStringLiteral("(%1,%2)").arg(QString::number(double(op->OpArg1()), 'g', 6),
                                               QString::number(double(op->OpArg2()), 'g', 6));
        // The two suffixes exclude each other, and a group id of 0 prints none. An operation that
        // lost its group id would therefore show up as a changed text.
        if (op->OpGroupId() == -1)
            s += QStringLiteral("c");
        else if (op->OpGroupId() != 0)
            s += QStringLiteral("g%1").arg(op->OpGroupId());
        parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

// Goes through Add and not through a setter, so nothing is merged or reordered: the correction
// lands at the end of the list exactly as given. The id is set on the stored item that Add
// returns.
void addCorrection(TImageEffects& e, T type, float a1 = 0, float a2 = 0)
{
    e.Add(std::make_unique<TImageEffectOpItem>(type, a1, a2))->SetOpGroupId(-1);
}

struct TEditCase
{
    const char* name;
    std::function<void(TImageEffects&)> edit;
    const char* want;
};

// Every case gets its own empty list, so cases cannot influence each other. A mismatch is reported
// under the case's name and the remaining cases still run.
void runCases(const std::vector<TEditCase>& cases)
{
    for (const TEditCase& c : cases) {
        TImageEffects e;
        c.edit(e);
        EXPECT_EQ(describe(e), QString::fromLatin1(c.want)) << c.name;
    }
}

} // namespace

// The rules seen here: a setter looks backwards for an operation of its own type and replaces it
// when nothing in between forbids it. A colour effect stops a move, but brightness and lightness
// pass over sepia and end up last. Values are absolute, so the second of two moves replaces the
// first: (1,2) then (3,4) gives (3,4), not (4,6).
TEST(ImageEffects, MergingRules)
{
    runCases({
        {"two moves merge", [](TImageEffects& e) { e.SetOffset({1, 2}); e.SetOffset({3, 4}); }, "Move(3,4)"},
        {"a colour effect separates moves",
         [](TImageEffects& e) { e.SetOffset({1, 2}); e.SetSepia(true); e.SetOffset({3, 4}); },
         "Move(1,2) Sepia Move(3,4)"},
        {"brightness moves to the end",
         [](TImageEffects& e) { e.SetBrightness(20); e.SetOffset({5, 0}); e.SetBrightness(30); },
         "Move(5,0) Brightness(30,0)"},
        {"brightness past sepia",
         [](TImageEffects& e) { e.SetBrightness(20); e.SetSepia(true); e.SetBrightness(30); },
         "Sepia Brightness(30,0)"},
        {"lightness past sepia",
         [](TImageEffects& e) { e.SetLightness(20); e.SetSepia(true); e.SetLightness(30); },
         "Sepia Lightness(30,0)"},
        {"last brightness changes in place",
         [](TImageEffects& e) { e.SetBrightness(20); e.SetBrightness(-40); }, "Brightness(-40,0)"},
        {"brightness back to 0 removes it",
         [](TImageEffects& e) { e.SetSepia(true); e.SetBrightness(20); e.SetBrightness(0); }, "Sepia"},
        {"darkest brightness is kept", [](TImageEffects& e) { e.SetBrightness(-250); }, "Brightness(-100,0)"},
        {"brightness 0 adds nothing", [](TImageEffects& e) { e.SetBrightness(0); }, ""},
        {"lightness 0 removes", [](TImageEffects& e) { e.SetLightness(40); e.SetLightness(-5); }, ""},
        {"lightness capped", [](TImageEffects& e) { e.SetLightness(140); }, "Lightness(100,0)"},
        {"sepia clears black and white",
         [](TImageEffects& e) { e.SetBlackAndWhite(true); e.SetSepia(true); }, "Sepia"},
        {"black and white clears sepia",
         [](TImageEffects& e) { e.SetSepia(true); e.SetOffset({1, 1}); e.SetBlackAndWhite(true); },
         "Move(1,1) BlackAndWhite"},
        {"oil painting on and off", [](TImageEffects& e) { e.SetOilPainting(true); e.SetOilPainting(false); }, ""},
        {"red eyes found past anything",
         [](TImageEffects& e) { e.SetRedEyes(true); e.SetZoom(2); e.SetRedEyes(true); e.SetRotateFrame(true); e.SetRedEyes(false); },
         "Zoom(2,0) RotateFrame"},
        {"zoom clamped high", [](TImageEffects& e) { e.SetZoom(50); }, "Zoom(23,0)"},
        {"zoom clamped low", [](TImageEffects& e) { e.SetZoom(0.01f); }, "Zoom(0.1,0)"},
        {"angle brought into range", [](TImageEffects& e) { e.SetAngle(-90); }, "Rotate(270,0)"},
        {"angle add wraps", [](TImageEffects& e) { e.AngleAdd(450); }, "Rotate(90,0)"},
        {"framing operations merge into one",
         [](TImageEffects& e) { e.FitIn(); e.FillIn(); }, "FillIn"},
        {"zoom swaps before a rotation and takes its correction",
         [](TImageEffects& e) {
             // The rotation carries a zoom correction of 1.5. Setting the zoom to 4 moves the zoom
             // behind the rotation and sets that correction to 0, so the reader gets 4 and not 4 ×
             // 1.5 = 6.
             e.SetZoom(2);
             e.Add(std::make_unique<TImageEffectOpItem>(T::Rotate, 90, 1.5f));
             e.SetZoom(4);
         },
         "Rotate(90,0) Zoom(4,0)"},
        {"rotation swaps after a zoom and drops its correction",
         [](TImageEffects& e) {
             // The mirrored case: the rotation is found past the zoom, moved to the end and given
             // its new angle. Its old correction of 1.5 belonged to the 90 degree angle and must
             // not survive the change to 180.
             e.Add(std::make_unique<TImageEffectOpItem>(T::Rotate, 90, 1.5f));
             e.SetZoom(2);
             e.SetAngle(180);
         },
         "Zoom(2,0) Rotate(180,0)"},
        {"a correction move is skipped by a zoom",
         [](TImageEffects& e) { e.SetZoom(2); addCorrection(e, T::Move, 1, 1); e.SetZoom(3); },
         "Zoom(3,0) Move(1,1)c"},
        {"a found correction zoom is not reused",
         [](TImageEffects& e) { addCorrection(e, T::Zoom, 2); e.SetZoom(3); }, "Zoom(2,0)c Zoom(3,0)"},
        {"a correction zoom stops a rotation",
         [](TImageEffects& e) { e.SetAngle(10); addCorrection(e, T::Zoom, 2); e.SetAngle(20); },
         "Rotate(10,0) Zoom(2,0)c Rotate(20,0)"},
        {"a correction zoom is skipped by a move",
         [](TImageEffects& e) { e.SetOffset({1, 0}); addCorrection(e, T::Zoom, 2); e.SetOffset({2, 0}); },
         "Move(2,0) Zoom(2,0)c"},
        {"groups do not merge with earlier ones",
         [](TImageEffects& e) {
             // Merging works within the group, so 2 becomes 3, but stops at both of its borders.
             // Were the move to 4 merged into the group, undoing it would take the group's own
             // edit away as well.
             e.SetOffset({1, 0});
             e.GroupOpStart();
             e.SetOffset({2, 0});
             e.SetOffset({3, 0});
             e.GroupOpEnd();
             e.SetOffset({4, 0});
         },
         "Move(1,0) Move(3,0)g1 Move(4,0)"},
    });
}

// The readers work out the current value from the whole list. An empty list reads as the neutral
// placement: zoom and aspect ratio 1, no shift, and the fill-in limit.
TEST(ImageEffects, CurrentValuesReadBack)
{
    TImageEffects e;
    EXPECT_FLOAT_EQ(e.Zoom(), 1);
    EXPECT_FLOAT_EQ(e.AspectRatioAdjust(), 1);
    EXPECT_EQ(e.Offset(), QPointF(0, 0));
    EXPECT_EQ(e.FrameLimit(), TImageEffectFrameLimit::StayFillIn);

    e.SetZoom(2);
    e.SetOffset({10, -5});
    // Added directly because the correction is the item's second argument. The zoom then reads as
    // 2 × 1.5 = 3.
    e.Add(std::make_unique<TImageEffectOpItem>(T::Rotate, 30, 1.5f));
    e.SetBrightness(25);
    e.SetAspectRatioAdjust(1.2f);
    EXPECT_FLOAT_EQ(e.Zoom(), 3); // the rotation's correction counts
    EXPECT_FLOAT_EQ(e.Angle(), 30);
    EXPECT_FLOAT_EQ(e.Brightness(), 25);
    EXPECT_FLOAT_EQ(e.AspectRatioAdjust(), 1.2f);
    EXPECT_EQ(e.Offset(), QPointF(10, -5));

    // A framing operation resets what the geometry reads.
    e.FitIn();
    // The zoom and the shift from before the framing operation no longer count, but the angle
    // does. TPrintOrderEffects::FitIn does the same to a placement: it resets the offset and the
    // user zoom and leaves the angle alone.
    EXPECT_FLOAT_EQ(e.Zoom(), 1);
    EXPECT_EQ(e.Offset(), QPointF(0, 0));
    EXPECT_FLOAT_EQ(e.Angle(), 30);
    EXPECT_TRUE(e.FitInMode());
    e.FramingFree();
    EXPECT_TRUE(e.FramingFreeMode());
    // Five edits and one framing operation: FramingFree took the place of FitIn and was not
    // appended as a seventh.
    EXPECT_EQ(e.Count(), 6);
}

// The step checks ask whether a relative step may still be made from the current value. They are
// not a plain test of the result against the range, so the tables hold steps that overshoot and
// are still accepted.
TEST(ImageEffects, StepChecks)
{
    struct Case { float zoom; float val; bool want; };
    const Case zooms[] = {
        {1, 2, true}, {5, 2, true}, {6, 2, true}, {6, 0.5f, true},
        {0.15f, 0.5f, true},  // leaves the range, but the step is above the lower limit
        {0.5f, 0.1f, false},  // the step itself is the lower limit
        {9, 12, false}, {20, 11, false}, {20, 0.9f, true},
    };
    // The setter keeps a zoom between 0.1 and 23. 6 × 2 = 12 stays inside; 9 × 12 = 108 and 20 ×
    // 11 = 220 do not and are refused, while 20 × 0.9 = 18 comes back down and is accepted.
    for (const Case& c : zooms) {
        TImageEffects e;
        e.SetZoom(c.zoom);
        EXPECT_EQ(e.CanZoomMultiply(c.val), c.want) << c.zoom << " x " << c.val;
    }
    struct BCase { float current; float val; bool want; };
    // Passing the limit of 100 is not refused as such: 90 + 20 = 110 is accepted, 90 + 100 = 190
    // is not. From 0 even a step of 150 is accepted.
    const BCase bright[] = {{0, 50, true}, {90, 20, true}, {-90, -20, true}, {-90, -100, false}, {90, 100, false}, {0, 150, true}};
    for (const BCase& c : bright) {
        TImageEffects e;
        e.SetBrightness(c.current);
        EXPECT_EQ(e.CanBrightnessAdd(c.val), c.want) << c.current << " + " << c.val;
    }
    // Lightness has its lower end at 0. 10 - 10 = 0 is accepted, but 50 - 60 = -10 is refused,
    // although overshooting the top by the same 10 (50 + 60) is accepted.
    const BCase light[] = {{0, 50, true}, {50, -60, false}, {50, 60, true}, {50, 100, false}, {10, -10, true}, {60, 0, true}};
    for (const BCase& c : light) {
        TImageEffects e;
        e.SetLightness(c.current);
        EXPECT_EQ(e.CanLightnessAdd(c.val), c.want) << c.current << " + " << c.val;
    }
}

// The three answers are independent of each other. Colour effects need a transformation but no
// crop, oil painting needs both, and red eyes alone needs neither. A list counts as only moves
// when it is empty, too.
TEST(ImageEffects, KindOfEdit)
{
    struct Case { std::vector<T> ops; bool transfo, crop, onlyMoves; };
    const Case cases[] = {
        {{}, false, false, true},
        {{T::RedEyes}, false, false, true},
        {{T::Sepia, T::Brightness}, true, false, false},
        {{T::Move, T::RotateFrame, T::AspectRatioAdjust}, true, true, true},
        {{T::OilPainting}, true, true, false},
        {{T::Zoom}, true, true, false},
    };
    for (const Case& c : cases) {
        TImageEffects e;
        for (T t : c.ops)
            e.Add(std::make_unique<TImageEffectOpItem>(t));
        EXPECT_EQ(e.requiresTransfo(), c.transfo) << describe(e).toStdString();
        EXPECT_EQ(e.requiresCrop(), c.crop) << describe(e).toStdString();
        EXPECT_EQ(e.HasOnlyMoves(), c.onlyMoves) << describe(e).toStdString();
    }
}

// One undo takes back one step of the customer: a single operation or a whole group, together with
// the corrections that follow it. Left behind, a correction would go on adjusting a zoom or move
// that is gone.
TEST(ImageEffects, UndoRemovesAnOperationOrAGroupWithItsCorrections)
{
    struct Case
    {
        const char* name;
        std::function<void(TImageEffects&)> edit;
        std::vector<const char*> afterEachUndo;
    };
    const Case cases[] = {
        {"one customer operation at a time",
         [](TImageEffects& e) { e.SetZoom(2); e.SetSepia(true); },
         {"Zoom(2,0)", ""}},
        {"a group of three at once",
         [](TImageEffects& e) {
             e.SetSepia(true);
             e.GroupOpStart();
             e.SetZoom(2);
             e.SetOffset({1, 1});
             e.SetAngle(90);
             e.GroupOpEnd();
         },
         {"Sepia", ""}},
        {"a zoom with the correction that followed it",
         [](TImageEffects& e) { e.SetSepia(true); e.SetZoom(2); addCorrection(e, T::Move, 3, 3); },
         {"Sepia", ""}},
        {"corrections in a chain",
         [](TImageEffects& e) { e.SetZoom(2); addCorrection(e, T::Move, 3, 3); addCorrection(e, T::Zoom, 4); },
         {""}},
        {"groups A, B, C: C alone, then A and B together",
         [](TImageEffects& e) {
             // All that remains after the first undo carries the id 2, so the second undo removes
             // it in one go. The SetSepia(false) calls of the later groups do not take away the
             // Sepia of the first one.
             for (float z : {2.0f, 3.0f, 4.0f}) {
                 e.GroupOpStart();
                 e.SetZoom(z);
                 e.SetSepia(z == 2.0f);
                 e.GroupOpEnd();
             }
         },
         {"Zoom(2,0)g2 Sepiag2 Zoom(3,0)g2", ""}},
    };
    for (const Case& c : cases) {
        TImageEffects e;
        c.edit(e);
        for (const char* want : c.afterEachUndo) {
            // Undo raises on an empty list, so this must stop the test rather than let it go on.
            ASSERT_TRUE(e.CanUndo()) << c.name;
            e.Undo();
            EXPECT_EQ(describe(e), QString::fromLatin1(want)) << c.name;
        }
        // Together with the check before each undo this pins the exact number of steps, not only
        // the texts.
        EXPECT_FALSE(e.CanUndo()) << c.name;
    }
}

TEST(ImageEffects, InvalidContexts)
{
    // Returns the message of an Exception, or a fixed text when nothing was raised, so both
    // outcomes can be compared as strings. Errors of other types pass through and fail the test.
    auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    TImageEffects e;
    EXPECT_EQ(message([&] { e.Undo(); }), QStringLiteral("TImageEffects.Undo: nothing to undo"));
    EXPECT_EQ(message([&] { e.GroupOpEnd(); }), QStringLiteral("TImageEffects.GroupOpEnd: invalid context"));
    e.SetZoom(2);
    // Groups nest: each start needs its own end, and the list counts as inside a group until the
    // outermost one is closed. Undo and Reset are refused until then.
    e.GroupOpStart();
    e.GroupOpStart(); // nested
    EXPECT_TRUE(e.isInGroupOp());
    EXPECT_EQ(message([&] { e.Undo(); }), QStringLiteral("TImageEffects.Undo: invalid context"));
    EXPECT_EQ(message([&] { e.Reset(); }), QStringLiteral("TImageEffects.Reset: invalid context"));
    e.GroupOpEnd();
    EXPECT_TRUE(e.isInGroupOp());
    e.GroupOpEnd();
    EXPECT_FALSE(e.isInGroupOp());
    // The refused Undo and Reset left the zoom alone, and the empty group left no trace.
    EXPECT_EQ(describe(e), QStringLiteral("Zoom(2,0)"));
    e.Reset();
    EXPECT_TRUE(e.isEmpty());
}

// The list holds a plain operation, a grouped one and a correction, so arguments and group ids
// must all survive. The numbers are exact in binary, so a difference after loading cannot come
// from rounding.
TEST(ImageEffects, SavedAndLoadedWithTheirProperties)
{
    TImageEffects e;
    e.SetZoom(2.5f);
    e.GroupOpStart();
    e.SetOffset({12.25f, -3});
    e.GroupOpEnd();
    e.SetSepia(true);
    addCorrection(e, T::Rotate, 90, 1.25f);
    const QByteArray bytes = SaveToBytes(e, [](TXMLSerializer& s) { ImageEffectsClassesRegister(s); });
    EXPECT_TRUE(bytes.contains("<ImageEffects")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("ImageEffectOpItem")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("OpGroupId")) << bytes.toStdString();

    // A fresh serializer knows none of the classes, so they are registered again before loading,
    // as they were for saving.
    TXMLSerializer s;
    ImageEffectsClassesRegister(s);
    s.LoadFromStream(StreamOf(bytes));
    const auto loaded = s.LoadObjectAs<TImageEffects>();
    EXPECT_EQ(describe(*loaded), describe(e));
    EXPECT_EQ(describe(*loaded), QStringLiteral("Zoom(2.5,0) Move(12.25,-3)g1 Sepia Rotate(90,1.25)c"));
}
