/*
 * Drives drags through a form with synthetic mouse and key calls and checks who is told what. Two
 * controls write their drag events into one shared journal: the source starts the drag from its
 * mouse move handler, the target accepts or refuses it. Further tests steer the drag through a
 * registered macro player, listen to it through a recorder, and send Qt's own drop events to the
 * window's viewport for files from outside.
 */
#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/testsupport/macro_record_stub.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Serves as both ends of a drag: the fixture's source is one that accepts nothing, the target one
// that accepts a copy.
class TDropTarget : public TRectangle
{
public:
    TDropTarget(TForm& form, const char* name, TRectF bounds, TDragOperation accept, QStringList& journal)
        : TRectangle(&form), fAccept(accept), fJournal(journal)
    {
        SetName(QString::fromLatin1(name));
        SetBounds(float(bounds.x()), float(bounds.y()), float(bounds.width()), float(bounds.height()));
        SetParent(&form);
    }

    TDragOperation fAccept;
    TDragObject fDropped;

protected:
    void DragEnter(const TDragObject&, const TPointF&) override { note("enter"); }
    // Answers with the current value of fAccept, so a test can change its mind after the fixture
    // has built the control.
    void DragOver(const TDragObject&, const TPointF&, TDragOperation& op) override { op = fAccept; }
    void DragDrop(const TDragObject& data, const TPointF& p) override
    {
        // Kept for the tests, which look at the source or the file names that came with the drop.
        fDropped = data;
        note(QStringLiteral("drop(%1,%2)").arg(p.x()).arg(p.y()));
    }
    void DragLeave() override { note("leave"); }
    void DragEnd() override { note("end"); }

private:
    void note(const QString& s) { fJournal << Name() + QLatin1Char(':') + s; }

    QStringList& fJournal;
};

class DragDrop : public ::testing::Test
{
protected:
    DragDrop()
    {
        form.SetClientSize(400, 200);
        source = new TDropTarget(form, "source", {0, 0, 100, 100}, TDragOperation::None, journal);
        target = new TDropTarget(form, "target", {200, 0, 100, 100}, TDragOperation::Copy, journal);
        // The press is at x = 10, so x >= 20 is a move of 10 pixels to the right. The IsDragging
        // check keeps later moves from starting a second drag.
        source->OnMouseMove = [this](TComponent*, TShiftState shift, float x, float) {
            // The list controls start their drag after a move of 10 pixels.
            if (shift.testFlag(TShiftFlag::Left) && x >= 20 && !form.IsDragging())
                source->BeginAutoDrag();
        };
    }
    // Hooks are registered outside the fixture; a player left behind would go on answering for the
    // drags of the next test.
    ~DragDrop() override { ClearGuiHooks(); }

    void startDrag()
    {
        form.MouseDown(TMouseButton::Left, {}, 10, 10);
        // x = 25 is past the threshold of 20 and still inside the source, which ends at 100.
        form.MouseMove(TShiftFlag::Left, 25, 10);
        ASSERT_TRUE(form.IsDragging());
    }

    // Declared before the form and so destroyed after it: the controls hold a reference to this
    // journal and may still write to it while the form goes down.
    QStringList journal;
    TForm form;
    TDropTarget* source;
    TDropTarget* target;
};

TEST_F(DragDrop, ReleasingOverATargetThatAcceptsDropsOnItAndEndsTheDragAtTheSource)
{
    int clicks = 0;
    source->OnClick = [&](TComponent*) { ++clicks; };
    startDrag();
    EXPECT_EQ(form.DragObject().Source, source);
    form.MouseMove(TShiftFlag::Left, 250, 50);
    EXPECT_EQ(form.DragTarget(), target);
    form.MouseUp(TMouseButton::Left, {}, 250, 50);
    EXPECT_FALSE(form.IsDragging());
    // The drop point is local to the target: window x 250 less the target's left edge at 200 gives
    // 50.
    EXPECT_TRUE(journal.contains("target:drop(50,50)")) << journal.join(' ').toStdString();
    // The source hears the end last, after the target has had its drop.
    EXPECT_EQ(journal.back(), "source:end");
    EXPECT_EQ(target->fDropped.Source, source);
    EXPECT_EQ(clicks, 0) << "the drag took the release";
}

TEST_F(DragDrop, ATargetThatRefusesGetsNoDrop)
{
    // Changed before the drag starts, so the target refuses from its first DragOver on.
    target->fAccept = TDragOperation::None;
    startDrag();
    form.MouseMove(TShiftFlag::Left, 250, 50);
    form.MouseUp(TMouseButton::Left, {}, 250, 50);
    EXPECT_TRUE(journal.filter("drop").isEmpty());
    // The target is told that the drag is gone even though it got no drop.
    EXPECT_TRUE(journal.contains("target:leave"));
}

TEST_F(DragDrop, EscapeCancels)
{
    startDrag();
    form.MouseMove(TShiftFlag::Left, 250, 50);
    // KeyDown takes the key and the character by reference, so both need variables.
    quint16 key = vk::Escape;
    QChar ch;
    form.KeyDown(key, ch, {});
    EXPECT_FALSE(form.IsDragging());
    EXPECT_TRUE(journal.filter("drop").isEmpty());
    EXPECT_EQ(journal.back(), "source:end");
}

TEST_F(DragDrop, TheDragShowsItsPictureUnderThePointerUntilItEnds)
{
    const int before = int(form.Scene()->items().size());
    startDrag();
    // The drag picture is one extra item in the form's scene.
    EXPECT_EQ(int(form.Scene()->items().size()), before + 1);
    // This release is over the source, which accepts nothing; the picture has to go after a
    // refused drop too.
    form.MouseUp(TMouseButton::Left, {}, 25, 10);
    EXPECT_EQ(int(form.Scene()->items().size()), before);
}

// Stands in for macro playback: the form asks it whether the drag goes on, and the test changes
// the answer between two mouse events.
class TPlayer : public IMacroPlay
{
public:
    qint32 answer = dragresult::Continue;
    QStringList calls;
    void playProcessEvents(TComponent*) override {}
    qint32 playDragQueryContinue(TComponent*) override { return answer; }
    void playDragStart(TComponent*) override { calls << "start"; }
    void playDragStop(TComponent*) override { calls << "stop"; }
};

// Keeps the answers in the order they were reported, so a test can check how the sequence begins
// and ends.
class TDragRecorder : public TMacroRecordStub
{
public:
    QList<qint32> answers;
    int overs = 0;
    void recordDragQueryContinue(TComponent*, qint32 result) override { answers << result; }
    void recordDragOver(TComponent*, float, float) override { ++overs; }
};

TEST_F(DragDrop, WithAPlayerTheDragFollowsItsAnswersNotTheMouseButton)
{
    auto player = std::make_shared<TPlayer>();
    SetMacroPlay(player);
    startDrag();
    form.MouseMove(TShiftFlag::Left, 250, 50);
    form.MouseUp(TMouseButton::Left, {}, 250, 50); // the button is up, the player says go on
    EXPECT_TRUE(form.IsDragging());
    player->answer = dragresult::Drop;
    // The move brings the next question to the player. Its answer is now Drop, so the drag ends
    // here without a button release, at 260 - 200 = 60 in the target.
    form.MouseMove({}, 260, 60);
    EXPECT_FALSE(form.IsDragging());
    EXPECT_TRUE(journal.contains("target:drop(60,60)")) << journal.join(' ').toStdString();
    EXPECT_EQ(player->calls, QStringList({"start", "stop"}));
}

TEST_F(DragDrop, TheRecorderHearsTheStartEveryAnswerAndTheEnd)
{
    auto recorder = std::make_shared<TDragRecorder>();
    SetMacroRecord(recorder);
    startDrag();
    form.MouseMove(TShiftFlag::Left, 250, 50);
    form.MouseUp(TMouseButton::Left, {}, 250, 50);
    // The smallest full sequence is Continue, Drop, Ended. The number of Continue answers is left
    // open, so the checks below look only at the first and the last two.
    ASSERT_GE(recorder->answers.size(), 3);
    EXPECT_EQ(recorder->answers.front(), dragresult::Continue);
    EXPECT_EQ(recorder->answers.at(recorder->answers.size() - 2), dragresult::Drop);
    EXPECT_EQ(recorder->answers.back(), dragresult::Ended);
    EXPECT_GE(recorder->overs, 1);
}

TEST_F(DragDrop, FilesDroppedFromTheDesktopArriveAsFileNames)
{
    form.Show();
    // Qt delivers a drag from outside to the view's viewport.
    QWidget* window = qobject_cast<QAbstractScrollArea*>(form.Widget())->viewport();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    // The point (250, 50) lies over the target, which accepts a copy; the events are accepted
    // because that control agrees.
    QDragEnterEvent enter(QPoint(250, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(QPoint(260, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(260, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(target->fDropped.Files, QStringList({"/tmp/a.jpg", "/tmp/b.png"}));
    // A drag from outside has no source control; only the file names tell where the data came
    // from.
    EXPECT_EQ(target->fDropped.Source, nullptr);

    // Over a control that takes nothing, the drop is refused.
    QDropEvent refused(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

}
