// The information popups on the real window, connected to the laboratory
// simulator's demonstration shop.
#include "popups/info/ctrl_popup_cgu.h"
#include "popups/info/ctrl_popup_cgv.h"
#include "popups/info/ctrl_popup_cond_kiosk_use.h"
#include "popups/info/ctrl_popup_media_forgotten.h"
#include "popups/info/info_popups.h"

#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/timer.h"
#include "platform/print/printer.h"
#include "platform/print/testsupport/pdf_summary.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/media/testsupport/media_test_frame.h"
#include "sources/resources/sound_exe_resource.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <sys/stat.h>

namespace {

const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
// Receives the pictures drawn during a run, in the build tree and apart from the references.
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/info-popups-goldens");

// The save dialog answering one path, or a cancel for an empty one.
class TAnsweredSaveDialog : public IFileDialogService
{
public:
    explicit TAnsweredSaveDialog(QString path) : fPath(std::move(path)) {}
    QStringList Execute(const TFileDialogRequest& request) override
    {
        // Kept so that a test can check the title and the filter the popup asked with.
        fAsked = request;
        return fPath.isEmpty() ? QStringList() : QStringList{fPath};
    }
    TFileDialogRequest fAsked;

private:
    QString fPath;
};

// The lines are joined by a bare LF with none after the last, so Lines(3) has three lines and two
// line ends. The number in each line keeps them distinct.
QString Lines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Article %1 of the terms of sale.").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// The popups' window: the demonstration kiosk logged in on the home step.
class InfoPopups : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        // The tests create their window later, so the forms are already registered when the window
        // looks for them.
        RegisterInfoPopups();
    }
    void TearDown() override
    {
        UnregisterInfoPopups();
        // The dialog service is set for the whole process, so a test's own dialog must not stay
        // behind for the next test.
        SetFileDialogService(nullptr);
        TStationConnectionTest::TearDown();
    }

    // Waits for the home step and also for the shop's common data, since the tests write their
    // texts straight into that record. If either never comes, a failure is recorded with the log,
    // but the window is still returned and the test goes on.
    std::unique_ptr<TMainNavi> Connected()
    {
        auto w = Create();
        if (!OnHome(*w) || !PumpUntil(*w, [&] { return w->ShopInfo() && w->ShopInfo()->CommonLoaded(); }))
            ADD_FAILURE() << "the home step never showed: " << qPrintable(fLog.Text());
        return w;
    }

    // Goes through the popup registry, so the registered factory is exercised together with the
    // popup. If the factory builds something other than a T, the cast gives null, nothing is added
    // to the window and the caller gets the null.
    template <class T>
    std::shared_ptr<T> Open(TMainNavi& w, TMainPopupKind kind, TProc accept = nullptr)
    {
        TMainPopupRequest request;
        request.kind = kind;
        request.main = &w;
        request.acceptProc = std::move(accept);
        auto popup = std::dynamic_pointer_cast<T>(CreateMainPopup(request));
        if (popup)
            w.popupAdd(popup);
        return popup;
    }

    // Paints the window until the text's layout has grown to the text.
    static bool Settled(TMainNavi& w, const char* layoutName)
    {
        auto* layout = Control(w, layoutName);
        // No layout has a height of -1, so the first paint cannot count as settled. It takes two
        // paints in a row with the same height, and no task left in the window's queue.
        float last = -1;
        return PumpUntil(w, [&] {
            RenderForm(w);
            const float now = layout->Height();
            const bool same = now == last && !w.GuiTaskQueue().hasTasks();
            last = now;
            return same;
        });
    }

    // Throws rather than returning null, so a wrong name ends the test with that name in the
    // message instead of a null dereference.
    static TControl* Control(TMainNavi& w, const char* name)
    {
        auto* c = dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name)));
        if (!c)
            throw std::runtime_error(std::string("the window has no ") + name);
        return c;
    }
    // Changes the shop record in memory, so the shop's common data must be loaded first, as
    // Connected ensures.
    static void SetTerms(TMainNavi& w, const QString& text) { w.ShopInfo()->Common()->fPhotographerCgv = text; }
    // The station as it runs on the main laboratory, where the terms of sale
    // must be accepted.
    void TermsMandatory() { fCfg->SetServerUrl(QStringLiteral("https://lab.rjm-photo.example/")); }

    // Walks the shown popups by index until the window answers null, which ends the list.
    static bool Shown(TMainNavi& w, const std::shared_ptr<IMainPopupController>& popup)
    {
        for (int i = 0; auto shown = w.popupShownGet(i); ++i)
            if (shown == popup)
                return true;
        return false;
    }
};

// The terms popups' cases, on the same window.
class TermsPopup : public InfoPopups
{
};

TEST_F(InfoPopups, TheWindowLoadsEachPopupsFormAndItsActionOpensTheTermsOfSale)
{
    auto w = Connected();
    for (const char* box : {"GroupBoxPopUpCgv", "GroupBoxPopUpCondKioskUse", "GroupBoxPopupMediaForgotten"})
        EXPECT_NE(w->FindComponent(QLatin1String(box)), nullptr) << box;
    // The box has to hang under the very panel that the factory looks up as the popup's
    // background.
    EXPECT_EQ(Control(*w, "GroupBoxPopUpCgv")->Parent(), Control(*w, "PanelPopUpCgv"));
    SetTerms(*w, QStringLiteral("Prices include VAT."));
    // Opened through the window's own action, which hands over no accept procedure, and then
    // fetched from the list of shown popups.
    Action(*w, "ActionCgv").Execute();
    auto popup = std::dynamic_pointer_cast<TCtrlPopupCgv>(w->popupShownGet(0));
    ASSERT_NE(popup, nullptr);
    // Not on the main laboratory: nothing to accept, only a way out.
    auto* accept = dynamic_cast<TButton*>(Control(*w, "ButtonPopUpCgvAccept"));
    EXPECT_EQ(accept->Text(), QStringLiteral("Close"));
    EXPECT_FALSE(Control(*w, "ButtonPopUpCgvRefuse")->Visible());
    EXPECT_FALSE(Control(*w, "ButtonPopUpCgvPrint")->Visible());
    // Cleared beforehand, so that the check after the press would notice a flag set by the closing
    // button.
    w->GetOrder()->SetacceptedCgv(false);
    popup->ButtonAcceptClick();
    EXPECT_FALSE(Shown(*w, popup));
    EXPECT_FALSE(w->GetOrder()->acceptedCgv()) << "closing is no acceptance";
}

// Accept pages down one view at a time until the end has been seen.
TEST_F(TermsPopup, AcceptScrollsUntilTheEndIsSeenThenSetsTheFlagAndRunsTheProcedure)
{
    auto w = Connected();
    TermsMandatory();
    // The text's length is given in view heights. At 0.3 everything is visible at once and the
    // first press accepts. At 2.5 there are 1.5 views below the first one: one press goes down a
    // full view, a second covers the remaining half, and the third accepts.
    const struct {
        double views;
        int scrolls;
    } cases[] = {{0.3, 0}, {2.5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.views);
        auto* box = dynamic_cast<TVertScrollBox*>(Control(*w, "VertScrollBoxPopUpCgvContent"));
        int ran = 0;
        w->GetOrder()->SetacceptedCgv(false);
        // The view's height first, on a popup opened for it; the text is
        // measured once per opening.
        SetTerms(*w, QString());
        auto popup = Open<TCtrlPopupCgv>(*w, TMainPopupKind::Cgv, [&] { ++ran; });
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(Settled(*w, "LayoutPopUpCgvDetails"));
        const float v = box->Height();
        const float line = float(QFontMetricsF(popup->TextFont().ToQFont()).lineSpacing());
        popup->Close();
        // Turns the wanted height into a number of lines: the views in pixels, less an allowance
        // of two font sizes, divided by the line spacing. The lower bound of one keeps the text
        // from being empty when the view is very small.
        SetTerms(*w, Lines(std::max(1, int((c.views * v - 2 * popup->TextFont().Size) / line))));
        popup = Open<TCtrlPopupCgv>(*w, TMainPopupKind::Cgv, [&] { ++ran; });
        ASSERT_TRUE(Settled(*w, "LayoutPopUpCgvDetails"));
        const float h = Control(*w, "LayoutPopUpCgvDetails")->Height();
        // Only whole lines can be added, so the height is met within 0.2 views. The expected
        // number of scrolls rests on this, which is why the test stops here if it is off.
        ASSERT_NEAR(h / v, c.views, 0.2) << "the layout grew to the text";
        for (int i = 0; i < c.scrolls; ++i) {
            const float before = float(box->ViewportPosition().y());
            popup->ButtonAcceptClick();
            EXPECT_TRUE(Shown(*w, popup)) << "press " << i + 1;
            // A press moves down by one view but never past h - v, the last position that still
            // fills the view. With 2.5 views the position goes from 0 to 1 view and then to 1.5,
            // not 2.
            EXPECT_FLOAT_EQ(float(box->ViewportPosition().y()), std::min(before + v, h - v)) << "press " << i + 1;
            EXPECT_FALSE(w->GetOrder()->acceptedCgv());
            EXPECT_EQ(ran, 0);
        }
        // The end of the text is in view now, so this press is the one that accepts: it closes the
        // popup, sets the flag and runs the procedure once.
        popup->ButtonAcceptClick();
        EXPECT_FALSE(Shown(*w, popup));
        EXPECT_TRUE(w->GetOrder()->acceptedCgv());
        EXPECT_EQ(ran, 1);
    }
}

TEST_F(TermsPopup, RefuseClearsTheFlagWithoutTheProcedureAndABesideClickAnswersNothing)
{
    auto w = Connected();
    TermsMandatory();
    SetTerms(*w, Lines(200));
    int ran = 0;
    // The flag starts out set, so that the refusal has something to clear.
    w->GetOrder()->SetacceptedCgv(true);
    auto popup = Open<TCtrlPopupCgv>(*w, TMainPopupKind::Cgv, [&] { ++ran; });
    ASSERT_TRUE(Control(*w, "ButtonPopUpCgvRefuse")->Visible());
    EXPECT_EQ(dynamic_cast<TButton*>(Control(*w, "ButtonPopUpCgvAccept"))->Text(), QStringLiteral("Accept"));
    // The text is far longer than the view, yet refusing takes a single press; nobody has to page
    // to the end to say no.
    popup->ButtonRefuseClick();
    EXPECT_FALSE(Shown(*w, popup));
    EXPECT_FALSE(w->GetOrder()->acceptedCgv());
    EXPECT_EQ(ran, 0);

    // The second popup opens with the flag already cleared by the refusal. A click on the panel
    // closes it, and neither the flag nor the counter moves.
    popup = Open<TCtrlPopupCgv>(*w, TMainPopupKind::Cgv, [&] { ++ran; });
    popup->PanelClick(Control(*w, "PanelPopUpCgv"));
    EXPECT_FALSE(Shown(*w, popup));
    EXPECT_FALSE(w->GetOrder()->acceptedCgv());
    EXPECT_EQ(ran, 0);
}

// Between a change of shop and the next reset the window has no order.
TEST_F(TermsPopup, WithoutAnOrderTheTermsCountAsNotAcceptedAndAnAcceptSetsNothing)
{
    auto w = Create(); // not logged in: no shop, no order
    ASSERT_EQ(w->GetOrder(), nullptr);
    EXPECT_FALSE(TermsAccepted(w.get()));
    // Setting the flag without an order has to pass quietly; the read that follows still answers
    // false.
    TermsAcceptedSet(w.get(), true);
    EXPECT_FALSE(TermsAccepted(w.get()));
    int ran = 0;
    auto popup = Open<TCtrlPopupCondKioskUse>(*w, TMainPopupKind::CondKioskUse, [&] { ++ran; });
    ASSERT_NE(popup, nullptr);
    // Agree still runs the procedure and closes the popup. Only the flag has nowhere to go.
    popup->ButtonAgreeClick();
    EXPECT_FALSE(Shown(*w, popup));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(TermsAccepted(w.get()));
}

TEST_F(TermsPopup, PrintingATextOfTwoAndATenthAreasPrintsThreePages)
{
    auto w = Connected();
    TermsMandatory();
    const QString pdf = fDir.filePath(QStringLiteral("terms.pdf"));
    TPrinter& printer = TPrinter::Printer();
    TPrinterDevice* before = printer.ActivePrinter();
    // A printer that writes to a file takes the place of the real one, so the pages can be counted
    // afterwards.
    TPrinterDevice* file = printer.AddFilePrinter(QStringLiteral("Terms PDF"), pdf, QPageSize(QPageSize::A4), 150);
    printer.SetActivePrinter(file);
    auto popup = Open<TCtrlPopupCgv>(*w, TMainPopupKind::Cgv);
    // The text measured on the printer itself, then made 2.1 areas long.
    const auto measure = [&](const QString& text) {
        // Begins a document only to obtain a canvas with the printer's own metrics, and aborts it
        // once the text is measured. The area is nine tenths of the page in each direction, and
        // the result is the text's height in such areas. The cache is new for each call, so one
        // text's size is not carried over to the next.
        printer.BeginDoc();
        const float area = printer.PageHeight() * 0.9f;
        TRectF cache;
        const TRectF r = popup->TextRectCalc(printer.Canvas(), TRectF(0, 0, printer.PageWidth() * 0.9f, area),
                                             text, &cache);
        printer.Abort();
        return float(r.height()) / area;
    };
    const float perHundred = measure(Lines(100));
    // Scales from a known length: if a hundred lines filled 1.6 areas, 210 / 1.6 = 131.25 would
    // make a text of 131 lines.
    const QString text = Lines(int(100 * 2.1f / perHundred));
    // The text must lie clearly above two areas and far below three, so that three pages can only
    // come from rounding up.
    ASSERT_GT(measure(text), 2.02f);
    ASSERT_LT(measure(text), 2.2f);
    SetTerms(*w, text);
    popup->ButtonPrintClick();
    EXPECT_TRUE(Shown(*w, popup)) << "printing leaves the popup open";
    EXPECT_FALSE(printer.Printing());
    const TPdfSummary summary = TPdfSummary::Of(pdf);
    ASSERT_TRUE(summary.Read);
    EXPECT_EQ(summary.PageCount(), 3u);
    // The printer object is shared across the process, so the printer that was active before is
    // put back for the tests that follow.
    if (before)
        printer.SetActivePrinter(before);
}

TEST_F(TermsPopup, PageCountIsTheCeilingOfTheTextOverTheArea)
{
    // An exact fit of 100 in 100 stays at one page, while 200.5 in 100 already needs a third. An
    // empty text still counts as one page, and so does an area of zero, where a plain division
    // would have no usable result.
    const struct {
        float text, area;
        int pages;
    } cases[] = {{100, 100, 1}, {210, 100, 3}, {200.5f, 100, 3}, {10, 100, 1}, {0, 100, 1}, {50, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TCtrlPopupCgBase::PageCount(c.text, c.area), c.pages) << c.text << " / " << c.area;
}

TEST_F(TermsPopup, SavingWritesEveryLineEndAsCrLfAndAFailedSaveLeavesNothing)
{
    auto w = Connected();
    TermsMandatory();
    // Both kinds of line end are mixed, so the saved text shows that a bare LF gains a CR while an
    // existing CR LF does not gain a second one. The accented letters make the comparison depend
    // on the bytes being UTF-8.
    SetTerms(*w, QStringLiteral("One\nTwo\r\nThree\nFour\r\n\u00c9t\u00e9"));
    auto popup = Open<TCtrlPopupCgv>(*w, TMainPopupKind::Cgv);
    const QString folder = fDir.filePath(QStringLiteral("saved"));
    QDir().mkpath(folder);
    auto dialog = std::make_shared<TAnsweredSaveDialog>(folder + QStringLiteral("/terms"));
    SetFileDialogService(dialog);
    popup->ButtonSaveClick();
    EXPECT_EQ(dialog->fAsked.Title, QStringLiteral("Terms of sales"));
    EXPECT_EQ(dialog->fAsked.Filter, QStringLiteral("|*.txt"));
    QFile saved(folder + QStringLiteral("/terms.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "a name without extension gets .txt";
    EXPECT_EQ(saved.readAll(), QStringLiteral("One\r\nTwo\r\nThree\r\nFour\r\n\u00c9t\u00e9").toUtf8());
    EXPECT_TRUE(Shown(*w, popup));

    SetFileDialogService(std::make_shared<TAnsweredSaveDialog>(QString()));
    EXPECT_NO_THROW(popup->ButtonSaveClick()) << "a cancelled dialog does nothing";

    // A folder the station cannot write into (root writes anywhere: a
    // folder that is a file stands in for it there).
    const QString locked = fDir.filePath(QStringLiteral("locked"));
    QString target = locked + QStringLiteral("/terms.txt");
    if (::geteuid() == 0) {
        QFile blocker(locked);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    } else {
        QDir().mkpath(locked);
        ::chmod(QFile::encodeName(locked).constData(), 0555);
    }
    SetFileDialogService(std::make_shared<TAnsweredSaveDialog>(target));
    // The exception is the expected outcome here. Its message has to name the file, so that
    // whoever reads it knows which save failed.
    try {
        popup->ButtonSaveClick();
        ADD_FAILURE() << "the save reported success";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("terms.txt"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(target));
    if (QFileInfo(locked).isDir()) {
        // Where the folder is a real one it must also be empty, because an atomic write may go
        // through a temporary file, and that must not stay behind either.
        EXPECT_TRUE(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(TermsPopup, TheConditionsShowTheShopsTextOrTheDefaultAndAgreeAccepts)
{
    auto w = Connected();
    // No record and a record with an empty text have to look the same, both showing the default.
    // The last two cases share one text and differ only in the accept procedure, which alone
    // changes the caption from Agree to Close.
    const struct {
        bool record;
        const char* text;
        bool withProc;
        const char* shown;
        const char* agreeCaption;
    } cases[] = {
        {false, "", true, "Common.ConditionsKioskUse.Default", "Agree"},
        {true, "", true, "Common.ConditionsKioskUse.Default", "Agree"},
        {true, "Keep a copy of your pictures.", true, "Keep a copy of your pictures.", "Agree"},
        {true, "Keep a copy of your pictures.", false, "Keep a copy of your pictures.", "Close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<ConditionsKioskUse2> cond;
        if (c.record) {
            cond = std::make_unique<ConditionsKioskUse2>();
            cond->SetConditionsText(QLatin1String(c.text));
        }
        // A null pointer here stands for a shop without the record. This has to happen before the
        // popup is opened, because the popup reads its text in the constructor and does not look
        // again.
        w->ShopInfo()->Common()->SetCondKioskUse(std::move(cond));
        w->GetOrder()->SetacceptedCgv(false);
        int ran = 0;
        // An empty TProc tests as false inside the popup, and that is what switches it to the
        // single closing button.
        auto popup = Open<TCtrlPopupCondKioskUse>(*w, TMainPopupKind::CondKioskUse,
                                                  c.withProc ? TProc([&] { ++ran; }) : TProc());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ShownText(), QLatin1String(c.shown));
        EXPECT_EQ(popup->TextFont().Size, 16);
        EXPECT_EQ(dynamic_cast<TButton*>(Control(*w, "ButtonPopUpCondKioskUseAgree"))->Text(),
                  QLatin1String(c.agreeCaption));
        EXPECT_EQ(Control(*w, "ButtonPopUpCondKioskUseDisagree")->Visible(), c.withProc);
        popup->PanelClick(Control(*w, "PanelPopupCondKioskUse"));
        EXPECT_TRUE(Shown(*w, popup)) << "a click beside the box is ignored";
        popup->ButtonAgreeClick();
        EXPECT_FALSE(Shown(*w, popup));
        // The same button is pressed in each case, but without a procedure it merely closes: the
        // flag stays cleared and nothing is run.
        EXPECT_EQ(w->GetOrder()->acceptedCgv(), c.withProc);
        EXPECT_EQ(ran, c.withProc ? 1 : 0);
    }
}

TEST_F(TermsPopup, TheTermsOfSaleButtonsFollowTheBoxWidth)
{
    using P = TCtrlPopupCgv::TButtonsPlan;
    // Places are in units before scaling. Accept stands 150 and Refuse 300 from the row's right
    // edge: in a row of 622 that gives 472 and 322. At half scale a row of 118 counts as 118 / 0.5
    // = 236, which puts Accept at 86. At 450 with Print there are two rows of 57, so the height is
    // 114, and Print and Accept move to the lower one. At 240 the scale is 240 / 300 = 0.8.
    const struct {
        float width, row;
        bool print;
        float height, scale;
        TPointF printAt, refuseAt, acceptAt;
    } cases[] = {
        {654, 654, true, 57, 1, {150, 0}, {354, 0}, {504, 0}},
        {654, 622, true, 57, 1, {150, 0}, {322, 0}, {472, 0}},
        {600, 600, true, 57, 1, {150, 0}, {300, 0}, {450, 0}},
        {450, 450, true, 114, 1, {0, 57}, {300, 0}, {300, 57}},
        {240, 240, true, 114, 0.8f, {0, 57}, {150, 0}, {150, 57}},
        {654, 654, false, 57, 1, {0, 0}, {0, 0}, {504, 0}},
        {150, 150, false, 57, 0.5f, {0, 0}, {0, 0}, {150, 0}},
        {150, 118, false, 57, 0.5f, {0, 0}, {0, 0}, {86, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " / " << c.row << (c.print ? " with print" : ""));
        const P p = TCtrlPopupCgv::ButtonsPlan(c.width, c.row, c.print);
        EXPECT_EQ(p.rowHeight, c.height);
        EXPECT_FLOAT_EQ(p.scale, c.scale);
        // The place of Print is compared only where the button is shown.
        if (c.print) {
            EXPECT_EQ(p.print, c.printAt);
        }
        EXPECT_EQ(p.refuse, c.refuseAt);
        EXPECT_EQ(p.accept, c.acceptAt);
    }
    // The styles follow the arrangement: Print has one style beside the other buttons in a single
    // row and another once it starts the lower row.
    EXPECT_EQ(TCtrlPopupCgv::ButtonsPlan(654, 654, true).printStyle, QStringLiteral("BackBtnNext"));
    EXPECT_EQ(TCtrlPopupCgv::ButtonsPlan(450, 450, true).printStyle, QStringLiteral("BackBtnPrevious"));
    EXPECT_EQ(TCtrlPopupCgv::ButtonsPlan(450, 450, true).refuseStyle, QStringLiteral("BackBtnNext"));
}

// The terms of use, from the window's action and from a step that asks for
// an answer.
class TermsOfUsePopup : public InfoPopups
{
protected:
    // Notes each answer together with whether the popup was still shown at that moment, so a test
    // can check the order as well as the answer. The open function has to be set before a button
    // is pressed, since calling an empty std::function throws.
    struct TAnswers : ICtrlPopupCguNotif
    {
        void onCtrlPopupCguAgree() override { calls << QStringLiteral("agree:") + (open() ? "open" : "closed"); }
        void onCtrlPopupCguDisagree() override { calls << QStringLiteral("disagree:") + (open() ? "open" : "closed"); }
        std::function<bool()> open;
        QStringList calls;
    };

    // Built directly and not through the registry, because the factory registered for this kind
    // passes no notification.
    std::shared_ptr<TCtrlPopupCgu> OpenCgu(TMainNavi& w, std::shared_ptr<ICtrlPopupCguNotif> notif)
    {
        auto popup = TCtrlCommonBase::Create<TCtrlPopupCgu>(static_cast<IMainFrame*>(&w), Control(w, "PanelPopUpCgu"),
                                                            std::move(notif));
        w.popupAdd(popup);
        return popup;
    }
};

TEST_F(TermsOfUsePopup, TheActionShowsTheTextWithOnlyCloseAndAClickBesideItDoesNothing)
{
    auto w = Connected();
    w->ShopInfo()->Common()->fPhotographerCgu = QStringLiteral("Be kind to the kiosk.");
    EXPECT_EQ(Control(*w, "GroupBoxPopUpCgu")->Parent(), Control(*w, "PanelPopUpCgu"));
    Action(*w, "ActionCgu").Execute();
    // The action returns no popup, so it is taken from the window's list of shown ones.
    auto popup = std::dynamic_pointer_cast<TCtrlPopupCgu>(w->popupShownGet(0));
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(dynamic_cast<TGroupBox*>(Control(*w, "GroupBoxPopUpCgu"))->Text(), QStringLiteral("Terms of service"));
    EXPECT_EQ(dynamic_cast<TButton*>(Control(*w, "ButtonPopUpCguAgree"))->Text(), QStringLiteral("Close"));
    EXPECT_FALSE(Control(*w, "ButtonPopUpCguDisagree")->Visible());
    popup->PanelClick(Control(*w, "PanelPopUpCgu"));
    EXPECT_TRUE(Shown(*w, popup));
    // Read at each paint: a text changed while open is what shows.
    w->ShopInfo()->Common()->fPhotographerCgu = Lines(3);
    ASSERT_TRUE(Settled(*w, "LayoutPopUpCguDetails"));
    const float threeLines = Control(*w, "LayoutPopUpCguDetails")->Height();
    w->ShopInfo()->Common()->fPhotographerCgu = Lines(90);
    // The measured size is kept while the popup is open, so the longer text needs this reset
    // before its own height can count.
    popup->TextRectReset();
    ASSERT_TRUE(Settled(*w, "LayoutPopUpCguDetails"));
    EXPECT_GT(Control(*w, "LayoutPopUpCguDetails")->Height(), threeLines);
    popup->ButtonAgreeClick();
    EXPECT_FALSE(Shown(*w, popup));
}

TEST_F(TermsOfUsePopup, WithANotificationAgreeAndDisagreeAnswerBeforeTheClose)
{
    auto w = Connected();
    w->ShopInfo()->Common()->fPhotographerCgu = QStringLiteral("Be kind to the kiosk.");
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree);
        auto answers = std::make_shared<TAnswers>();
        auto popup = OpenCgu(*w, answers);
        // Can only be set once the popup exists, because it asks the window about that very popup.
        // It captures both by reference, which holds as long as the presses happen within this
        // pass of the loop.
        answers->open = [&] { return Shown(*w, popup); };
        EXPECT_EQ(dynamic_cast<TButton*>(Control(*w, "ButtonPopUpCguAgree"))->Text(), QStringLiteral("Agree"));
        EXPECT_EQ(dynamic_cast<TButton*>(Control(*w, "ButtonPopUpCguDisagree"))->Text(), QStringLiteral("Disagree"));
        EXPECT_TRUE(Control(*w, "ButtonPopUpCguDisagree")->Visible());
        // Even when an answer is asked for, a click beside the box gives none. The word "open"
        // recorded below also shows that this click did not close the popup.
        popup->PanelClick(Control(*w, "PanelPopUpCgu"));
        EXPECT_TRUE(answers->calls.isEmpty());
        if (agree)
            popup->ButtonAgreeClick();
        else
            popup->ButtonDisagreeClick();
        EXPECT_EQ(answers->calls, QStringList{agree ? QStringLiteral("agree:open") : QStringLiteral("disagree:open")});
        EXPECT_FALSE(Shown(*w, popup));
    }
}

TEST_F(TermsOfUsePopup, TheButtonsScaleBelow205WideAndALongTextScrollsToItsEnd)
{
    auto w = Connected();
    w->ShopInfo()->Common()->fPhotographerCgu = Lines(120);
    auto popup = OpenCgu(*w, std::make_shared<TAnswers>());
    auto* buttons = Control(*w, "LayoutPopUpCguButtons");
    auto* box = Control(*w, "GroupBoxPopUpCgu");
    auto* scroll = dynamic_cast<TVertScrollBox*>(Control(*w, "VertScrollBoxPopUpCguContent"));
    auto* details = Control(*w, "LayoutPopUpCguDetails");
    // The box starts out wide enough for full-size buttons, so a smaller scale later on can only
    // come from the narrowed panel.
    EXPECT_EQ(buttons->Scale(), TPointF(1, 1));
    ASSERT_TRUE(Settled(*w, "LayoutPopUpCguDetails"));
    // The text is longer than the view; the view goes down to its very end.
    const float view = float(scroll->ViewportSize().height());
    ASSERT_GT(details->Height(), 2 * view);
    // The position asked for is a whole view too far down. The scroll box has to bring it back to
    // the text's height less the view, so that the last line sits at the bottom edge.
    scroll->SetViewportPosition(TPointF(0, details->Height()));
    RenderForm(*w);
    EXPECT_NEAR(scroll->ViewportPosition().y() + view, details->Height(), 1.0);
    // A resize sets the layout to the view, the next paint grows it again.
    const float grown = details->Height();
    // A panel 204 wide leaves the box 164 (its margins are 40).
    auto* panel = Control(*w, "PanelPopUpCgu");
    // A panel aligned to its parent would not keep a size of its own, so the alignment is switched
    // off for the measurement and put back at the end.
    panel->SetAlign(TAlignLayout::None);
    panel->SetSize(164 + 40, 700);
    w->popupShownGet(0)->OnPopupResize(nullptr);
    // The width is read back instead of taken as 164, so the expected scale follows the real box.
    // At exactly 164 it is 0.8.
    const float w164 = box->Width();
    ASSERT_LT(w164, 205);
    EXPECT_FLOAT_EQ(float(buttons->Scale().x()), w164 / 205);
    EXPECT_FLOAT_EQ(float(buttons->Scale().y()), w164 / 205);
    EXPECT_LT(details->Height(), grown);
    ASSERT_TRUE(Settled(*w, "LayoutPopUpCguDetails"));
    EXPECT_GT(details->Height(), float(scroll->ViewportSize().height()));
    popup->Close();
    panel->SetAlign(TAlignLayout::Client);
}

// The reminder on the demonstration shop's kiosk with a stick plugged in.
class MediaForgotten : public InfoPopups
{
protected:
    void SetUp() override
    {
        InfoPopups::SetUp();
        // Written to the configuration before a test creates its window, since the reminder opens
        // only on the kiosk design.
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetKVuseMode(Kiosk);
    }

    // Puts a drive list over the fake mount table into the window, then mounts a stick and runs
    // the device check by hand, so that no test has to wait for the timer. The stick's folder gets
    // its picture before it is mounted.
    void PlugIn(TMainNavi& w)
    {
        const QString cache = fDir.filePath(QStringLiteral("cache"));
        auto drives = std::make_shared<TKVfsWinDrivesRoot>(&w, cache, QStringLiteral("root:"), true, fTable);
        fRoot = std::make_shared<TTestMediaRoot>(&w, drives, nullptr, nullptr);
        fRoot->Build();
        w.SetMediaRoot(fRoot);
        // A medium counts once it holds a picture.
        QDir().mkpath(fDir.filePath(QStringLiteral("stick/DCIM")));
        PictureFixtures::Save(fDir.filePath(QStringLiteral("stick/DCIM/a.jpg")), PictureFixtures::Plain(200, 150, Qt::darkGreen), "JPG", 90);
        fTable->insert(fDir.filePath(QStringLiteral("stick")), QStringLiteral("STICK"), QStringLiteral("stick-1234"));
        w.TimerDeviceWatchTimer();
    }

    // Shared with the drive list, so a test can pull the stick out again through this pointer
    // while the window is running.
    std::shared_ptr<TFakeMountTable> fTable = std::make_shared<TFakeMountTable>();
    std::shared_ptr<TTestMediaRoot> fRoot;
};

TEST_F(MediaForgotten, OpensForAnIdleOrderWithAStickInAndClosesWhenItIsPulledOut)
{
    auto w = Connected();
    ASSERT_EQ(w->KZTdesign(), kztd_kiosk);
    EXPECT_FALSE(TCtrlPopupMediaForgotten::OpenWhenMediumLeft(w.get())) << "no medium in";
    PlugIn(*w);
    ASSERT_TRUE(TCtrlPopupMediaForgotten::MediumLeft(w.get()));

    // One condition fails at a time: first there was no medium, now there is one but the order is
    // in use. The cancel below brings back an unused order, and only then may the reminder open.
    w->GetOrder()->markAsUsed();
    EXPECT_FALSE(TCtrlPopupMediaForgotten::OpenWhenMediumLeft(w.get())) << "an order under way";
    EXPECT_EQ(w->popupShownGet(0), nullptr);
    w->orderCancelAndUserPrefReset();
    ASSERT_FALSE(w->GetOrder()->isUsed());

    ASSERT_TRUE(TCtrlPopupMediaForgotten::OpenWhenMediumLeft(w.get()));
    auto popup = std::dynamic_pointer_cast<TCtrlPopupMediaForgotten>(w->popupShownGet(0));
    ASSERT_NE(popup, nullptr);
    // A device check that finds nothing changed has to leave the reminder open.
    w->TimerDeviceWatchTimer();
    EXPECT_TRUE(Shown(*w, popup)) << "the stick is still in";

    // Only the mount goes away; the folder and its picture stay on the disk, as on a stick that
    // has been pulled out.
    fTable->remove(fDir.filePath(QStringLiteral("stick")));
    w->TimerDeviceWatchTimer();
    EXPECT_FALSE(Shown(*w, popup));
    // The test still holds the popup, so it can see that closing dropped the timer and did not
    // merely stop it.
    EXPECT_EQ(popup->TimerSound(), nullptr);
    w->SetMediaRoot(nullptr);
}

// A player that only counts what it is asked.
class TCountingPlayer : public ISoundPlayer
{
public:
    // Counts into a variable of the test through a plain pointer, so that variable has to outlive
    // the player.
    explicit TCountingPlayer(int* plays) : fPlays(plays) {}
    void SetPosition(qint64) override {}
    void Play() override { ++*fPlays; }
    void Stop() override {}
    // Stays stopped even after Play, as if each sound had ended before the next tick. The reminder
    // starts its sound only when none is playing, so each tick can count.
    TState State() const override { return TState::Stopped; }
    qint64 Position() const override { return 0; }
    qint64 Duration() const override { return 1000; }

private:
    int* fPlays;
};

TEST_F(MediaForgotten, TheSoundRepeatsEverySixSecondsAndIsSilentWithoutAPlayer)
{
    auto w = Connected();
    PlugIn(*w);
    TSoundExeResource::SetPlayerFactory(nullptr);
    ASSERT_TRUE(TCtrlPopupMediaForgotten::OpenWhenMediumLeft(w.get()));
    auto popup = std::dynamic_pointer_cast<TCtrlPopupMediaForgotten>(w->popupShownGet(0));
    ASSERT_NE(popup->TimerSound(), nullptr);
    EXPECT_EQ(popup->TimerSound()->Interval(), 6000);
    EXPECT_TRUE(popup->TimerSound()->Enabled());
    // The tick is fired by hand instead of waiting six seconds. With no player the attempt has to
    // end in a log entry, not in an exception.
    EXPECT_NO_THROW(popup->TimerSound()->Tick());
    EXPECT_GE(fLog.Count(QStringLiteral("TSoundExeResource.PlayStart")), 1) << qPrintable(fLog.Text());
    popup->Close();

    int plays = 0;
    // Installed before the second popup and its sound object are made.
    TSoundExeResource::SetPlayerFactory([&](const QString&) { return std::make_unique<TCountingPlayer>(&plays); });
    ASSERT_TRUE(TCtrlPopupMediaForgotten::OpenWhenMediumLeft(w.get()));
    popup = std::dynamic_pointer_cast<TCtrlPopupMediaForgotten>(w->popupShownGet(0));
    EXPECT_EQ(plays, 0) << "the first sound comes after 6 s";
    popup->TimerSound()->Tick();
    popup->TimerSound()->Tick();
    EXPECT_EQ(plays, 2);
    popup->Close();
    // The factory refers to the local counter, so it is taken out before the test ends.
    TSoundExeResource::SetPlayerFactory(nullptr);
    w->SetMediaRoot(nullptr);
}

// Stands for the language popup: the reminder tells it by its class name.
class TCtrlPopupLangText : public TCtrlPopupHard
{
public:
    using TCtrlPopupHard::TCtrlPopupHard;
};

TEST_F(MediaForgotten, HoldsBackALanguagePopupOnTheKioskAndOpensItWhenItCloses)
{
    auto w = Connected();
    PlugIn(*w);
    int langOpened = 0;
    RegisterMainPopupClass(TMainPopupKind::Lang, [&](const TMainPopupRequest& r) {
        ++langOpened;
        EXPECT_EQ(r.langMode, LangLoad);
        return std::static_pointer_cast<IMainPopupController>(
            TCtrlCommonBase::Create<TCtrlPopupLangText>(r.main, r.background, nullptr));
    });
    ASSERT_TRUE(TCtrlPopupMediaForgotten::OpenWhenMediumLeft(w.get()));
    auto popup = std::dynamic_pointer_cast<TCtrlPopupMediaForgotten>(w->popupShownGet(0));
    // Built directly and not through the registry, so it does not raise the counter. What the
    // counter shows later is therefore the popup opened by the closing reminder alone.
    auto lang = TCtrlCommonBase::Create<TCtrlPopupLangText>(w.get(), Control(*w, "PanelPopupLangText"), nullptr);
    EXPECT_TRUE(popup->isReplacedBy(lang));
    EXPECT_TRUE(popup->LangPopupWaiting());
    EXPECT_EQ(langOpened, 0);
    // Closing sends a new request through the registry, so the popup shown afterwards is a second
    // one and not the one handed in above.
    popup->Close();
    EXPECT_EQ(langOpened, 1);
    EXPECT_NE(std::dynamic_pointer_cast<TCtrlPopupLangText>(w->popupShownGet(0)), nullptr);
    w->popupCloseAll();
    // The registered factory refers to the local counter and must not outlive it.
    UnregisterMainPopupClass(TMainPopupKind::Lang);
    w->SetMediaRoot(nullptr);
}

} // namespace

namespace {

// Each popup's box as the real window draws it, cut out of the window's
// picture so that the step behind it does not count.
class MediaForgottenAndTermsPopupGoldens : public MediaForgotten
{
protected:
    // A null layout name skips the wait, for a popup without a text layout that grows. A failed
    // ASSERT leaves only this helper, so the calling test goes on to its next picture.
    void Check(TMainNavi& w, const char* layoutName, const char* boxName, const char* golden)
    {
        if (layoutName) {
            ASSERT_TRUE(Settled(w, layoutName));
        }
        const QImage window = RenderForm(w);
        // Rounded outwards to whole pixels, so that the box's edges are not cut off when its
        // position is fractional.
        const QRect box = Control(w, boxName)->AbsoluteRect().toAlignedRect();
        // QImage fills whatever a copy takes from outside the picture, so a box reaching over the
        // edge would be compared with made-up pixels. It is ruled out first.
        ASSERT_TRUE(QRect(QPoint(0, 0), window.size()).contains(box)) << boxName << " lies off the window";
        QDir().mkpath(kActual);
        const TGoldenCheck check = CheckGolden(window.copy(box), kGoldens + QLatin1Char('/') + QLatin1String(golden),
                                               kActual, 8, 0.002);
        EXPECT_TRUE(check.Matched) << check.Message.toStdString();
    }
};

TEST_F(MediaForgottenAndTermsPopupGoldens, TheTermsOfSaleTheConditionsAndTheReminderLookAsDesigned)
{
    auto w = Connected();
    TermsMandatory();
    SetTerms(*w, Lines(40));
    auto cgv = Open<TCtrlPopupCgv>(*w, TMainPopupKind::Cgv, [] {});
    Check(*w, "LayoutPopUpCgvDetails", "GroupBoxPopUpCgv", "PanelPopUpCgv.kiosk.png");
    // Each popup is closed before the next one opens, so that no box is drawn with another popup
    // still in the window.
    cgv->Close();

    auto cond = std::make_unique<ConditionsKioskUse2>();
    cond->SetConditionsText(QStringLiteral("Do you have a back-up copy of the pictures on your medium?\n\n"
                                           "The shop cannot be held responsible for a medium damaged or lost."));
    w->ShopInfo()->Common()->SetCondKioskUse(std::move(cond));
    // A procedure that does nothing is still a procedure to the popup, so Agree and Disagree are
    // both in the picture.
    auto conditions = Open<TCtrlPopupCondKioskUse>(*w, TMainPopupKind::CondKioskUse, [] {});
    Check(*w, "LayoutPopUpCondKioskUseDetails", "GroupBoxPopUpCondKioskUse", "PanelPopupCondKioskUse.kiosk.png");
    conditions->Close();

    // Only the reminder needs the stick, so it goes in after the other two pictures have been
    // taken.
    PlugIn(*w);
    ASSERT_TRUE(TCtrlPopupMediaForgotten::OpenWhenMediumLeft(w.get()));
    Check(*w, nullptr, "GroupBoxPopupMediaForgotten", "PanelPopupMediaForgotten.kiosk.png");
    w->popupCloseAll();
    w->SetMediaRoot(nullptr);
}

} // namespace
