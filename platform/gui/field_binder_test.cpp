/*
 * Checks name binding against a form loaded from JSON: a small screen struct binds its fields
 * through LC_BIND, the binder asks the form by name, and the outcome is either typed pointers or
 * an exception text. The failing cases cover an unknown name, a deleted component and one of
 * another class, and compare the wording that tells them apart.
 */
#include "platform/gui/field_binder.h"

#include "platform/gui/form_loader.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"

#include <gtest/gtest.h>

namespace {

// A screen as the shell declares one: component fields named like the
// window's components, bound in one function.
struct TCtrlTestStep
{
    TRectangle* TopBar = nullptr;
    TText* textTITLE = nullptr; // another case than in the window
    TRSFmxSVGDocument* svgDocArrow = nullptr;

    void BindFields(TFieldBinder& b)
    {
        LC_BIND(b, TopBar);
        LC_BIND(b, textTITLE);
        LC_BIND(b, svgDocArrow);
    }
};

// Googletest builds a new fixture for each test, so the form is loaded afresh and a test may
// delete or rename components without disturbing the next.
class FieldBinder : public ::testing::Test
{
protected:
    FieldBinder()
    {
        LoadFormFromFile(form, QStringLiteral(LC_TESTDATA_DIR "/main_form.json"));
    }

    // The lookup captures this and reads form at bind time, so a binder must not outlive the
    // fixture.
    TFieldBinder binder(const char* screen)
    {
        return TFieldBinder(QString::fromLatin1(screen), [this](const QString& n) { return form.FieldByName(n); });
    }

    // Gives an empty text when nothing was raised, so a comparison with an expected message also
    // fails if the binding went through.
    QString bindError(const std::function<void(TFieldBinder&)>& bind)
    {
        TFieldBinder b = binder("TCtrlTestStep");
        try {
            bind(b);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    TForm form;
};

TEST_F(FieldBinder, FieldsGetTheWindowsComponentsOfTheSameNameWhateverTheCase)
{
    TCtrlTestStep step;
    TFieldBinder b = binder("TCtrlTestStep");
    step.BindFields(b);
    EXPECT_EQ(step.TopBar, form.FindComponent(QStringLiteral("TopBar")));
    EXPECT_EQ(step.textTITLE, form.FindComponent(QStringLiteral("TextTitle")));
    EXPECT_EQ(step.svgDocArrow, form.FindComponent(QStringLiteral("svgDocArrow")));
}

TEST_F(FieldBinder, ANameTheWindowNeverHadIsNotFound)
{
    TText* LabelMissing = nullptr;
    EXPECT_EQ(bindError([&](TFieldBinder& b) { LC_BIND(b, LabelMissing); }),
              "TCtrlCommonBase.initFromMain / property LabelMissing of TCtrlTestStep not found in main frame");
    EXPECT_EQ(LabelMissing, nullptr);
}

TEST_F(FieldBinder, AComponentThatIsGoneIsFoundButEmpty)
{
    delete form.FindComponent(QStringLiteral("TextTitle"));
    TText* TextTitle = nullptr;
    EXPECT_EQ(bindError([&](TFieldBinder& b) { LC_BIND(b, TextTitle); }),
              "TCtrlCommonBase.initFromMain / property TextTitle of TCtrlTestStep found in main frame but empty");
}

TEST_F(FieldBinder, AComponentOfAnotherClassIsRefused)
{
    // LC_BIND turns the variable's name into the looked-up name, so this local must be called
    // TopBar to reach the window's rectangle.
    TText* TopBar = nullptr;
    const QString error = bindError([&](TFieldBinder& b) { LC_BIND(b, TopBar); });
    EXPECT_TRUE(error.startsWith("TCtrlCommonBase.initFromMain / property TopBar of TCtrlTestStep"))
        << error.toStdString();
    EXPECT_TRUE(error.contains("TRectangle"));
    EXPECT_EQ(TopBar, nullptr);
}

TEST_F(FieldBinder, ARenamedComponentIsFoundUnderItsNewName)
{
    TComponent* bar = form.FindComponent(QStringLiteral("TopBar"));
    bar->SetName(QStringLiteral("TopToolBar"));
    EXPECT_EQ(form.FieldByName(QStringLiteral("toptoolbar")).Value, bar);
    // The old name stays known but has no component, so binding it would give the "found but
    // empty" error instead of "not found".
    const TFieldLookup old = form.FieldByName(QStringLiteral("TopBar"));
    EXPECT_TRUE(old.Found);
    EXPECT_EQ(old.Value, nullptr);
}

}
