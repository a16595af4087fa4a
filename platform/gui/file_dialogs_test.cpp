/*
 * Runs the filter conversion, the dialog setup and the whole open and save helpers against Qt's
 * real dialogs, and once against a fake service. The helpers block inside exec, so the dialog
 * tests first create a TModalDriver with a script; its timer fires in the dialog's event loop and
 * plays one step per modal widget that comes up. The driver must live until the helper returns,
 * and the steps must match the order in which dialogs and message boxes appear. Files are real
 * ones in a temporary folder that is the working directory meanwhile.
 */
#include "platform/gui/file_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <vector>

// Placed in QString's namespace so that googletest finds them by argument-dependent lookup and
// prints readable text when a comparison fails.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QLatin1String(", ")).toStdString() << ']'; }
QT_END_NAMESPACE

namespace {

// Plays the user of the modal dialogs: each step runs on the modal widget
// that is on top when it comes up. Whatever is still open after the script
// (a step that did not close its dialog) is rejected, so a fault fails the
// test instead of hanging it.
class TModalDriver
{
public:
    using TStep = std::function<void(QWidget* modal)>;

    explicit TModalDriver(std::vector<TStep> steps) : fSteps(std::move(steps))
    {
        fTimer.setInterval(20);
        QObject::connect(&fTimer, &QTimer::timeout, [this] { tick(); });
        fTimer.start();
    }
    int StepsRun() const { return fRun; }
    QStringList Seen() const { return fSeen; }

private:
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // fLast marks a widget whose step is already queued or running, so the 20 ms ticks do not
        // spend further steps on it.
        if (!modal || modal == fLast)
            return;
        fLast = modal;
        fSeen << QString::fromLatin1(modal->metaObject()->className());
        // Run outside the tick: a step that opens a nested modal loop (a
        // warning box) must leave the timer free to see that box.
        QPointer<QWidget> target(modal);
        if (fRun < int(fSteps.size())) {
            // The index is taken and fRun advanced before the step runs, because a step blocked in
            // a nested box lets ticks queue the following ones. StepsRun therefore counts steps
            // handed out.
            const size_t step = size_t(fRun++);
            // In the refused-name script, accept blocks in the warning while the next step clicks
            // OK; both then clear fLast, and the following tick gives the still open file dialog
            // its next step. The QPointer skips a widget deleted before the queued call.
            QTimer::singleShot(0, [this, target, step] {
                if (target)
                    fSteps[step](target);
                // The same dialog may take the next step once it shows again.
                fLast = nullptr;
            });
        } else {
            // fLast stays set here, so a leftover dialog is rejected once and not again on later
            // ticks while it stays on top.
            QTimer::singleShot(0, [target] {
                if (auto* d = qobject_cast<QDialog*>(target.data()))
                    d->reject();
            });
        }
    }

    std::vector<TStep> fSteps;
    QTimer fTimer;
    // Compared by address and not dereferenced, so it may point to a dialog that is already
    // deleted.
    QWidget* fLast = nullptr;
    int fRun = 0;
    QStringList fSeen;
};

// Records a failure but does not stop the step, so callers must check for null.
QFileDialog* asFileDialog(QWidget* w)
{
    auto* d = qobject_cast<QFileDialog*>(w);
    EXPECT_NE(d, nullptr) << "a " << w->metaObject()->className() << " came up";
    return d;
}

// Types into the dialog's name field as the user would ("a.jpg" "b.png" for several).
TModalDriver::TStep typeAndAccept(const QString& typed)
{
    return [typed](QWidget* w) {
        QFileDialog* d = asFileDialog(w);
        if (!d)
            return;
        // The user's folder: the dialog starts where the last one was left.
        d->setDirectory(QDir::currentPath());
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(typed);
        // QFileDialog declares accept protected; through QDialog it is public, and the virtual
        // call still runs the file dialog's own checks.
        static_cast<QDialog*>(d)->accept(); // as the dialog's own button does
    };
}

TModalDriver::TStep answerBox(QMessageBox::StandardButton button)
{
    return [button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << "a " << w->metaObject()->className() << " came up";
        box->button(button)->click();
    };
}

// Returns void because ASSERT_TRUE needs that; a failed open leaves this function, not the test
// that called it.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

class FileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        QDir::setCurrent(fDir.path());
        for (const char* name : {"a.jpg", "b.PNG", "notes.txt", "order.kvo", "backup.kzo"})
            touch(fDir.filePath(QString::fromLatin1(name)));
    }
    // The folder is left before fDir's destructor removes it, and later tests find the old working
    // directory.
    void TearDown() override { QDir::setCurrent(fSavedCwd); }
    QString path(const char* name) const { return QDir(fDir.path()).filePath(QString::fromLatin1(name)); }

    QString fSavedCwd = QDir::currentPath();
    QTemporaryDir fDir;
};

TEST(DialogFilter, TheFrameworksTextBecomesQtsNameFilters)
{
    struct Case { const char* text; QStringList filters; };
    // The cases also cover a text without the closing bars, a space after the semicolon, an empty
    // label that is replaced by its patterns, and a label without patterns, which yields no
    // filter.
    const Case cases[] = {
        {"Pictures|*.jpg;*.png||", {"Pictures (*.jpg *.png)"}},
        {"KZT macro files|*.kzmc|All files|*.*||", {"KZT macro files (*.kzmc)", "All files (*)"}},
        {"KZT order backup (*.kzo)|*.kzo||", {"KZT order backup (*.kzo)"}},
        {"Orders|*.kzo; *.kvo", {"Orders (*.kzo *.kvo)"}},
        {"|*.xml||", {"*.xml (*.xml)"}},
        {"No patterns||", {}},
        {"", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(DialogFilterToNameFilters(QString::fromLatin1(k.text)), k.filters);
    }
}

TEST(DialogSetup, IsQtsOwnDialogWithTheRequestedModes)
{
    TFileDialogRequest save;
    save.Kind = TFileDialogRequest::Save;
    save.Title = QStringLiteral("Shop info export");
    save.DefaultExt = QStringLiteral(".xml");
    save.Options = TFileDialogOption::OverwritePrompt;
    auto d = TQtFileDialogService::MakeDialog(save);
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d->defaultSuffix(), QStringLiteral("xml"));
    EXPECT_EQ(d->windowTitle(), save.Title);

    TFileDialogRequest open;
    open.Options = TFileDialogOption::AllowMultiSelect;
    EXPECT_EQ(TQtFileDialogService::MakeDialog(open)->fileMode(), QFileDialog::ExistingFiles);
    open.Options = {};
    EXPECT_EQ(TQtFileDialogService::MakeDialog(open)->fileMode(), QFileDialog::ExistingFile);
    save.Options = {};
    EXPECT_TRUE(TQtFileDialogService::MakeDialog(save)->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(FileDialogs, OpenPicturesReturnsEverySelectedFileAndOffersThePictureFilter)
{
    QStringList offered;
    TModalDriver driver({[&](QWidget* w) {
        if (QFileDialog* d = asFileDialog(w))
            offered = d->nameFilters();
        typeAndAccept(QStringLiteral("\"a.jpg\" \"b.PNG\""))(w);
    }});
    const QStringList files = OpenPictureFilesDialog(QStringLiteral("Pictures"), {"*.jpg", "*.png"});
    EXPECT_EQ(driver.StepsRun(), 1);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Pictures (*.jpg *.png)")});
    EXPECT_EQ(files, (QStringList{path("a.jpg"), path("b.PNG")}));
}

TEST_F(FileDialogs, ACancelledDialogReturnsNothing)
{
    // One step for two dialogs: the script rejects the first, and the second meets an exhausted
    // script and is rejected by the driver. Seen counts both.
    TModalDriver driver({[](QWidget* w) { static_cast<QDialog*>(w)->reject(); }});
    EXPECT_TRUE(OpenPictureFilesDialog(QStringLiteral("Pictures"), {"*.jpg"}).isEmpty());
    EXPECT_TRUE(OpenOrderFileDialog(QStringLiteral("KZT order backup (*.kzo)")).isEmpty());
    EXPECT_EQ(driver.Seen().size(), 2);
}

TEST_F(FileDialogs, OpenOrderTakesAnArchiveOrAnOrderFileThatExists)
{
    QStringList offered;
    // Five steps serve three calls: one each for the first two, and three for the last, where the
    // refused name, its warning and a valid name follow one another.
    TModalDriver driver({
        [&](QWidget* w) {
            if (QFileDialog* d = asFileDialog(w))
                offered = d->nameFilters();
            typeAndAccept(QStringLiteral("order.kvo"))(w);
        },
        typeAndAccept(QStringLiteral("backup.kzo")),
        // A name that is not there is refused by the dialog, which warns and stays open.
        typeAndAccept(QStringLiteral("missing.kzo")),
        answerBox(QMessageBox::Ok),
        typeAndAccept(QStringLiteral("backup.kzo")),
    });
    EXPECT_EQ(OpenOrderFileDialog(QStringLiteral("KZT order backup (*.kzo)")), path("order.kvo"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("KZT order backup (*.kzo) (*.kzo *.kvo)")});
    EXPECT_EQ(OpenOrderFileDialog(QStringLiteral("KZT order backup (*.kzo)")), path("backup.kzo"));
    EXPECT_EQ(OpenOrderFileDialog(QStringLiteral("KZT order backup (*.kzo)")), path("backup.kzo"));
    EXPECT_EQ(driver.StepsRun(), 5);
}

TEST_F(FileDialogs, SaveAddsTheDefaultExtensionToATypedName)
{
    // Neither file exists in the folder, so no overwrite box interrupts the script.
    TModalDriver driver({typeAndAccept(QStringLiteral("export")), typeAndAccept(QStringLiteral("export.txt"))});
    const QString filter = QStringLiteral("KZT XML shop info files|*.xml|All files|*.*||");
    EXPECT_EQ(SaveFileDialog(QStringLiteral("Shop info export"), filter, QStringLiteral(".xml"),
                             QStringLiteral("shop_info.xml")),
              path("export.xml"));
    // A name with an extension of its own keeps it.
    EXPECT_EQ(SaveFileDialog(QStringLiteral("Shop info export"), filter, QStringLiteral(".xml"), QString()),
              path("export.txt"));
}

TEST_F(FileDialogs, SaveAsksBeforeOverwritingAndANoKeepsTheDialogOpen)
{
    // The first accept blocks in the box until No is clicked and leaves the dialog open, which is
    // why it appears in Seen twice; Yes lets the second accept finish.
    TModalDriver driver({
        typeAndAccept(QStringLiteral("backup.kzo")),
        answerBox(QMessageBox::No),
        typeAndAccept(QStringLiteral("backup.kzo")),
        answerBox(QMessageBox::Yes),
    });
    const QString chosen = SaveFileDialog(QStringLiteral("Save order"), QStringLiteral("KZT order backup|*.kzo||"),
                                          QStringLiteral(".kzo"), QString());
    EXPECT_EQ(chosen, path("backup.kzo"));
    EXPECT_EQ(driver.Seen(), (QStringList{"QFileDialog", "QMessageBox", "QFileDialog", "QMessageBox"}));
}

// A stand-in the callers' tests use: it sees the request and answers for the user.
class TFakeDialogs : public IFileDialogService
{
public:
    QStringList Execute(const TFileDialogRequest& request) override
    {
        Requests.push_back(request);
        return Answer;
    }
    std::vector<TFileDialogRequest> Requests;
    QStringList Answer;
};

TEST(FileDialogService, ASetServiceAnswersInsteadOfQtAndAResultOfTwoFilesIsRefusedForOne)
{
    // The test keeps its own reference, so the recorded requests can still be read after the
    // service is reset.
    auto fake = std::make_shared<TFakeDialogs>();
    SetFileDialogService(fake);
    fake->Answer = {QStringLiteral("/tmp/a.kzo"), QStringLiteral("/tmp/b.kzo")};
    EXPECT_THROW(OpenOrderFileDialog(QStringLiteral("Orders")), Exception);
    EXPECT_EQ(OpenPictureFilesDialog(QStringLiteral("Pictures"), {"*.jpg"}), fake->Answer);
    // The service is process-wide; clearing it gives later tests Qt's dialogs again, which the
    // last check confirms.
    SetFileDialogService(nullptr);

    ASSERT_EQ(fake->Requests.size(), 2u);
    EXPECT_EQ(fake->Requests[0].Filter, QStringLiteral("Orders|*.kzo;*.kvo||"));
    EXPECT_FALSE(fake->Requests[0].Options.testFlag(TFileDialogOption::AllowMultiSelect));
    EXPECT_TRUE(fake->Requests[1].Options.testFlag(TFileDialogOption::AllowMultiSelect));
    EXPECT_TRUE(fake->Requests[1].Options.testFlag(TFileDialogOption::FileMustExist));
    EXPECT_NE(dynamic_cast<TQtFileDialogService*>(FileDialogService()), nullptr);
}

} // namespace
