/*
 * Compares the dump with its exact expected text, first for a small form that covers each kind of
 * line, then for a lone timer and a null root. Also checks the lookups from Qt objects back to
 * components on which the installed factory relies.
 */
#include "platform/gui/tree_dump.h"

#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/timer.h"

#include <gtest/gtest.h>

#include <QGraphicsObject>
#include <QWidget>

namespace {

TEST(TreeDump, WritesOneLinePerObjectWithItsNameVisibilityAndRectangle)
{
    TForm form;
    form.SetName(QStringLiteral("MainNavi"));
    form.SetClientSize(300, 200);
    auto* layout = new TLayout(&form);
    layout->SetName(QStringLiteral("LayoutTop"));
    // The fractional height 50.4 appears as 50 in the dump.
    layout->SetBounds(10, 20, 100, 50.4f);
    layout->SetParent(&form);
    auto* styled = new TRectangle(layout);
    styled->SetStyleName(QStringLiteral("background"));
    styled->SetStored(false);
    // The dump shows absolute positions: (5,5) inside a parent at (10,20) gives (15,25). That
    // origin is not zero, so the line shows a 0x0 rectangle, not "empty".
    styled->SetBounds(5, 5, 0, 0);
    styled->SetVisible(false);
    styled->SetParent(layout);
    auto* empty = new TRectangle(&form);
    empty->SetName(QStringLiteral("Empty"));
    empty->SetBounds(0, 0, 0, 0);
    empty->SetParent(&form);
    // A timer is no visual control, so its line has neither visibility nor rectangle.
    auto* timer = new TTimer(&form);
    timer->SetName(QStringLiteral("TimerQueue"));
    timer->SetParent(&form);

    EXPECT_EQ(GuiTreeDumpLines(&form),
              QStringList({
                  QString(77, QLatin1Char('-')),
                  "---------------- TAppTools.guiTreeDump: START -------------------------------",
                  R"x($$<TForm name="MainNavi" STORED >)x",
                  R"x($$  <TLayout name="LayoutTop" STORED visible="true" updateRect="(10,20)-(100x50)" >)x",
                  R"x($$    <TRectangle styleName="background" visible="false" updateRect="(15,25)-(0x0)" />)x",
                  R"x($$  </TLayout>)x",
                  R"x($$  <TRectangle name="Empty" STORED visible="true" updateRect="empty" />)x",
                  R"x($$  <TTimer name="TimerQueue" STORED />)x",
                  R"x($$</TForm>)x",
                  "---------------- TAppTools.guiTreeDump: END   -------------------------------",
              }));
    // The tools' QObject entry finds the layer's objects from Qt's.
    EXPECT_EQ(TControl::FromGraphicsItem(layout->GraphicsItem()), layout);
    EXPECT_EQ(TForm::FromWidget(form.Widget()), &form);
    // A form's window must give null here, since only then does the factory go on to
    // TForm::FromWidget.
    EXPECT_EQ(TControl::FromGraphicsItem(form.Widget()), nullptr);
}

TEST(TreeDump, AnObjectWithoutChildrenIsOneLine)
{
    TTimer timer;
    // Entries 0 and 1 are the dashed rule and the START line, so the first object is at 2.
    EXPECT_EQ(GuiTreeDumpLines(&timer).at(2), "$$<TTimer STORED />");
    EXPECT_TRUE(GuiTreeDumpLines(nullptr).isEmpty());
}

}
