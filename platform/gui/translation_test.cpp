/*
 * Loads a form from test data, installs a dictionary as the process-wide translation procedure and
 * compares the texts shown with the texts set. The fixture owns both form and dictionary; the
 * procedure keeps a pointer to the dictionary, so a test changes language by replacing the table
 * and retranslating the tree.
 */
#include "platform/gui/translation.h"

#include "foundation/texts/translate_hook.h"
#include "platform/gui/form.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/text.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// A translation procedure that, like the language popup's, accepts a source
// text or its translation into the previous language.
struct Dictionary
{
    QHash<QString, QString> toSource;
    QHash<QString, QString> table;

    TTranslateProc proc()
    {
        return [this](const QString& t) {
            // Goes back to the source first. Once "Welcome" has given "Willkommen", a later call
            // with "Willkommen" finds "Welcome" and looks that up in the current table. A text in
            // neither map comes back unchanged.
            const QString source = toSource.value(t, t);
            const QString out = table.value(source, source);
            toSource.insert(out, source);
            return out;
        };
    }
};

class Translation : public ::testing::Test
{
protected:
    // Runs before the members are destroyed, so the procedure is gone before the dictionary it
    // points to.
    ~Translation() override { SetTranslateProc(nullptr); }

    TText* text(const char* name) { return dynamic_cast<TText*>(form.FindComponent(QString::fromLatin1(name))); }

    TForm form;
    Dictionary dico;
};

TEST_F(Translation, ControlsWithAutomaticTranslationShowTheTranslationFromTheStart)
{
    dico.table = {{"Welcome", "Bienvenue"}, {"Prints", "Tirages"}};
    // Installed before loading, so the texts must come out translated without a call to
    // RetranslateTree.
    SetTranslateProc(dico.proc());
    LoadFormFromFile(form, QStringLiteral(LC_TESTDATA_DIR "/main_form.json"));
    EXPECT_EQ(text("TextTitle")->Text(), "Welcome");
    EXPECT_EQ(text("TextTitle")->DisplayText(), "Bienvenue");
    EXPECT_EQ(text("LabelNoTranslate")->DisplayText(), "Prints") << "automatic translation off";
}

TEST_F(Translation, RetranslatingTheFormShowsTheNewLanguageEverywhere)
{
    LoadFormFromFile(form, QStringLiteral(LC_TESTDATA_DIR "/main_form.json"));
    auto* extra = new TText(&form);
    extra->SetText(QStringLiteral("Next Step"));
    extra->SetParent(form.FindComponent(QStringLiteral("LayoutAppContent")));
    EXPECT_EQ(extra->DisplayText(), "Next Step");

    dico.table = {{"Welcome", "Willkommen"}, {"Next Step", "Weiter"}, {"Prints", "Abzüge"}};
    SetTranslateProc(dico.proc());
    RetranslateTree(&form);
    EXPECT_EQ(text("TextTitle")->DisplayText(), "Willkommen");
    EXPECT_EQ(extra->DisplayText(), "Weiter");
    EXPECT_EQ(text("LabelNoTranslate")->DisplayText(), "Prints");

    // Into a third language, and again into the same one: nothing drifts.
    dico.table = {{"Welcome", "Benvenuto"}, {"Next Step", "Avanti"}};
    RetranslateTree(&form);
    RetranslateTree(&form);
    EXPECT_EQ(text("TextTitle")->DisplayText(), "Benvenuto");
    EXPECT_EQ(extra->DisplayText(), "Avanti");

    // Switching automatic translation off shows the text as set.
    extra->SetAutoTranslate(false);
    EXPECT_EQ(extra->DisplayText(), "Next Step");
}

}
