// The past-orders popup on the real window, logged in with the demonstration
// shop's customer account on the laboratory simulator.
#include "checkout/account/account_popups.h"
#include "checkout/account/ctrl_my_orders.h"

#include "catalog/shopinfo/shop_info.h"
#include "checkout/account/testsupport/account_window_test.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"
#include "order/order/print_order.h"
#include "order/orderfile/order_zipper.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/screen_driver.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <atomic>

namespace {

// Alice at home: her orders, her archives, her window.
class MyOrders : public TAccountWindowTest
{
protected:
    // Waits for the connection only. After a failure it returns null, and the test has to stop on
    // that.
    std::unique_ptr<TMainNavi> Window()
    {
        auto w = Connected();
        if (!w)
            ADD_FAILURE() << "never connected: " << qPrintable(fLog.Text());
        return w;
    }

    // Alice's orders registered on the laboratory, the first the oldest;
    // `fill` sets each order's own fields.
    QStringList Register(int count, const std::function<void(int, Commande2&)>& fill = {})
    {
        const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kConsumerLogin),
                                       QString::fromLatin1(TLabSimFixture::kConsumerPassword),
                                       QStringLiteral("4.2.0.17"));
        QStringList numbers;
        for (int i = 0; i < count; ++i) {
            Commande2 order;
            order.SetConsommateurId(TLabSimFixture::kConsumerId);
            // The remainder keeps the day between 1 and 28 for any count, so dates repeat: order
            // 28 is dated the 1st again. The dates therefore do not follow the order of
            // registration.
            order.SetDateCommande(TXSDateTime::FromDateTime(TDateTime::FromFields(2026, 10, 1 + i % 28, 10, 0)));
            order.SetReference(QStringLiteral("ref-%1").arg(i));
            // Runs after the default fields are set, so it can replace them, the date for
            // instance. The test is needed because calling an empty std::function throws.
            if (fill)
                fill(i, order);
            ArrayOfLigneDeCommande lines;
            auto line = std::make_unique<LigneDeCommande2>();
            line->SetQuantite(1);
            line->SetUnitePrix(0.25);
            lines.push_back(std::move(line));
            std::unique_ptr<Commande2> stored = fLab.Shop().PasserCommande(asker.get(), &order, lines);
            // The ids pile up over several calls in one test, whereas the returned numbers are
            // those of this call alone.
            ids << stored->Id();
            numbers << stored->Numero();
        }
        return numbers;
    }

    // The current order, with `count` pictures, stored as the archive of
    // the sent order `number` (as the end of a sending stores it).
    QString Archive(TMainNavi& w, const QString& number, int count, const QString& customer)
    {
        // The index sets the red part, so the pictures differ: 0, 40 and 80 for the first three.
        // The remainder keeps the value within 255; index 7 gives 280, thus 24.
        const auto save = [](const QString& file, int i) {
            PictureFixtures::Save(file, PictureFixtures::Plain(200, 150, QColor(40 * i % 256, 90, 160)), "JPG");
        };
        QStringList files;
        for (int i = 0; i < count; ++i) {
            // The order number is part of the name, so the pictures of several archives do not
            // overwrite one another in the shared folder.
            const QString name = QStringLiteral("%1-p%2.jpg").arg(number).arg(i);
            const QString file = fCfg->CalcZipperPath() + QLatin1Char('/') + name;
            save(file, i);
            files << file;
            TOrderImageBase* img = w.OrderImageReload(QStringLiteral("kzo:\\") + name, name, QString());
            EXPECT_EQ(w.GetOrder()->GlobalImageUsedAdd(img), img);
        }
        w.GetOrder()->SetConsumerName(customer);
        // A local record that carries just the number under which the order is archived. The order
        // gets a pointer to it, which is set back to null after archiving, before this record goes
        // out of scope.
        Commande2 sent;
        sent.SetNumero(number);
        w.GetOrder()->SetWebSvcFirstLabOrderSent(&sent);
        const QString path = TPrintOrderZipper::archiveOrder(&w);
        w.GetOrder()->SetWebSvcFirstLabOrderSent(nullptr);
        w.orderReset(false);
        // The reset finishes while the window is pumped. Without this wait the next archive could
        // start on an order that still has the old pictures.
        EXPECT_TRUE(PumpUntil(w, [&] { return w.GetOrder() && w.GetOrder()->ImageUsedCount() == 0; }));
        // The reset empties the archive's work folder: the pictures come back
        // for the archived order's reload.
        for (int i = 0; i < files.size(); ++i)
            save(files[i], i);
        return path;
    }

    // The loading of the list starts with the opening, so a test normally calls Loaded() next. A
    // fault that is to hit the loading has to be added before this call.
    std::shared_ptr<TCtrlMyOrders> Open(TMainNavi& w)
    {
        TMainPopupRequest request;
        request.kind = TMainPopupKind::MyOrders;
        request.main = &w;
        auto popup = std::dynamic_pointer_cast<TCtrlMyOrders>(CreateMainPopup(request));
        if (popup)
            w.popupAdd(popup);
        return popup;
    }

    static bool Loaded(TMainNavi& w, TCtrlMyOrders& popup)
    {
        // Tells that the waiting is over, not that orders arrived; callers check the table or the
        // message for that.
        return PumpUntil(w, [&] { return !popup.isWaiting() && w.IsGuiReady(); });
    }

    // The texts of a column's cells, top down.
    static QStringList Column(TMainNavi& w, const char* layout)
    {
        auto* col = dynamic_cast<TControl*>(w.FindComponent(QLatin1String(layout)));
        QStringList texts;
        if (!col)
            return texts;
        std::vector<TLabel*> cells;
        // Cells are recognised as labels without a name, which leaves out the named labels of the
        // design. They are sorted by height because the order of the children is not relied upon.
        // An unknown layout gives an empty list, the same as a column without cells.
        for (TComponent* c : col->Children())
            if (auto* l = dynamic_cast<TLabel*>(c); l && l->Name().isEmpty())
                cells.push_back(l);
        std::sort(cells.begin(), cells.end(), [](TLabel* a, TLabel* b) { return a->Position().y() < b->Position().y(); });
        for (TLabel* l : cells)
            texts << l->Text();
        return texts;
    }

    static QString BoxText(TMainNavi& w) { return w.MsgBox() ? w.MsgBox()->Message() : QString(); }

    // The laboratory ids of the orders registered in this test, oldest first. They are needed to
    // change an order's state and show whether orders were registered already.
    QList<qint32> ids;
};

TEST_F(MyOrders, AnAccountWithMoreOrdersThanAskedShowsTheLastHundredWithButtonsForTheArchivedOnes)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    const QStringList numbers = Register(150);
    // Two archives of orders in the list, one of an order too old for it.
    Archive(*w, numbers[149], 1, QStringLiteral("newest"));
    Archive(*w, numbers[100], 1, QStringLiteral("hundredth"));
    Archive(*w, numbers[10], 1, QStringLiteral("too old"));

    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    // Still waiting, because the answer is taken in only when the window is pumped.
    EXPECT_TRUE(popup->isWaiting());
    ASSERT_TRUE(Loaded(*w, *popup)) << qPrintable(fLog.Text());
    // The 100 latest of 150 are orders 50 to 149, so the archive of order 10 has no row to put a
    // button on.
    ASSERT_EQ(popup->Histo().Count(), 100);
    const QStringList shown = Column(*w, "LayoutMyOrdersColOrderNumber");
    ASSERT_EQ(shown.size(), 100);
    // The list goes by registration, not by date: order 149 is dated the 10th and yet stands above
    // order 139, dated the 28th.
    EXPECT_EQ(shown.first(), numbers[149]) << "latest first, as the laboratory answers";
    EXPECT_EQ(shown.last(), numbers[50]);
    EXPECT_EQ(Column(*w, "LayoutMyOrdersColReference").first(), "ref-149");

    const std::vector<TLoadButton*> buttons = popup->LoadButtons();
    ASSERT_EQ(buttons.size(), 2u);
    QStringList withButton;
    for (TLoadButton* b : buttons) {
        withButton << b->fHistoConsoCommande->Numero();
        const int row = int(shown.indexOf(b->fHistoConsoCommande->Numero()));
        // The button must stand on the row of its own order: order 149 is row 0, at height 35, and
        // order 100 is row 49, at 35 * 49 + 35 = 1750.
        EXPECT_EQ(b->Position(), TPointF(20, 35.f * float(row) + 35));
        EXPECT_EQ(b->Size(), TSizeF(120, 25));
        EXPECT_EQ(b->Text(), "Load Order");
        EXPECT_EQ(b->ParentControl(), w->FindComponent(QStringLiteral("LayoutMyOrdersColActions")));
    }
    // Both lists are sorted, since the order in which the buttons were made does not matter here.
    withButton.sort();
    QStringList expected{numbers[149], numbers[100]};
    expected.sort();
    EXPECT_EQ(withButton, expected);
    auto* content = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutMyOrdersContent")));
    ASSERT_NE(content, nullptr);
    // 35 for each of the 100 rows plus 40, thus 3540.
    EXPECT_EQ(content->Height(), 100 * 35 + 40);

    // Closing frees the table.
    popup->Close();
    // Closing gives up the buttons as well, so the pointers collected above must not be used from
    // here on.
    EXPECT_TRUE(popup->LoadButtons().empty());
    EXPECT_EQ(popup->Histo().Count(), 0);
    EXPECT_TRUE(Column(*w, "LayoutMyOrdersColDate").isEmpty());
}

TEST_F(MyOrders, EachStateHasItsTextAndTheDateIsTheOneSent)
{
    using S = HistoConsoCommande_StatutCommande;
    // The value 99 stands for a state this program does not know: it gets a text of its own
    // instead of an empty cell.
    const std::pair<S, const char*> texts[] = {{S::Creee, "Created"},      {S::Recue, "Received"},
                                               {S::TirageDebute, "Started"}, {S::TirageFini, "Ended"},
                                               {S::Annulee, "Canceled"},   {S(99), "Unknown"}};
    for (const auto& [state, text] : texts)
        EXPECT_EQ(TCtrlMyOrders::StatusText(state), text) << text;

    auto w = Window();
    ASSERT_NE(w, nullptr);
    // Late in the evening, far east of here: the day as sent, not as here.
    Register(1, [](int, Commande2& o) {
        o.SetDateCommande(TXSDateTime::FromDateTime(TDateTime::FromFields(2026, 12, 5, 23, 30),
                                                    TXSDateTime::Zone::Offset, 14 * 60));
    });
    // Registered after the dated order, so that one is ids[0] and these are ids[1] to ids[4]. The
    // first is left as registered and has to show "Created".
    Register(4);
    const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kConsumerLogin),
                                   QString::fromLatin1(TLabSimFixture::kConsumerPassword), QStringLiteral("4.2.0.17"));
    // Each call below moves one order to another state: validation gives "Received", and the codes
    // DEB, TIT and ANN give "Started", "Ended" and "Canceled". The column shows them in reverse,
    // because the latest order comes first.
    ASSERT_TRUE(fLab.Shop().ValidateMainOrder(asker.get(), ids[1]));
    ASSERT_TRUE(fLab.Shop().ModifyOrderStatus(asker.get(), ids[2], QStringLiteral("DEB")));
    ASSERT_TRUE(fLab.Shop().ModifyOrderStatus(asker.get(), ids[3], QStringLiteral("TIT")));
    ASSERT_TRUE(fLab.Shop().ModifyOrderStatus(asker.get(), ids[4], QStringLiteral("ANN")));

    auto popup = Open(*w);
    ASSERT_TRUE(popup && Loaded(*w, *popup)) << qPrintable(fLog.Text());
    EXPECT_EQ(Column(*w, "LayoutMyOrdersColStatus"),
              (QStringList{"Canceled", "Ended", "Started", "Received", "Created"}));
    // The dated order was registered first and is therefore at the bottom.
    EXPECT_EQ(Column(*w, "LayoutMyOrdersColDate").last(), "05/12/2026");
    EXPECT_TRUE(popup->LoadButtons().empty()) << "no archive, no button";

    TXSDateTime d;
    // A quarter past midnight in UTC: converted to a zone five hours behind, it would become the
    // 30th. The text must keep the 31st, as sent.
    d.XSToNative(QStringLiteral("2026-01-31T00:15:00Z"));
    // In these patterns mm is the month, giving 01. In Qt's own date formats it would be the
    // minutes, here 15.
    EXPECT_EQ(TCtrlMyOrders::DateText(&d, QStringLiteral("dd/mm/yyyy")), "31/01/2026");
    EXPECT_EQ(TCtrlMyOrders::DateText(&d, QStringLiteral("yyyy-mm-dd")), "2026-01-31");
    EXPECT_EQ(TCtrlMyOrders::DateText(nullptr, QStringLiteral("dd/mm/yyyy")), "");
}

TEST(MyOrdersColumns, AreCentredOrTheWholeTableShrinks)
{
    struct Case {
        float box, columns, margin, scale;
    };
    // A wider box shares the spare width between both sides: (1000 - 800) / 2 = 100. A narrower
    // one has no margin and shrinks the table: 640 / 800 = 0.8. A box without any width keeps
    // scale 1, since 0 would make the table vanish.
    const Case cases[] = {
        {800, 800, 0, 1}, {1000, 800, 100, 1}, {640, 800, 0, 0.8f}, {400, 800, 0, 0.5f}, {0, 800, 0, 1}};
    for (const Case& c : cases) {
        const TCtrlMyOrders::TColumnsPlan plan = TCtrlMyOrders::ColumnsPlan(c.box, c.columns);
        EXPECT_FLOAT_EQ(plan.margin, c.margin) << c.box;
        EXPECT_FLOAT_EQ(plan.scale, c.scale) << c.box;
    }
}

// Each design on the real window: the mobile one has no Reference column
// and centres the four others; a narrow window shrinks the table.
TEST_F(MyOrders, TheMobileDesignHidesTheReferenceAndCentresWithoutIt)
{
    for (const TKVUseMode mode : {Std, Mobile}) {
        SCOPED_TRACE(mode == Mobile ? "mobile" : "home");
        fCfg->SetKVuseMode(mode);
        auto w = Window();
        ASSERT_NE(w, nullptr);
        // The laboratory outlives the window of each pass, so the orders are registered in the
        // first pass only.
        if (ids.isEmpty())
            Register(3);
        auto popup = Open(*w);
        ASSERT_TRUE(popup && Loaded(*w, *popup)) << qPrintable(fLog.Text());
        auto* box = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("VertScrollBoxMyOrder")));
        auto* content = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutMyOrdersContent")));
        auto* reference = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutMyOrdersColReference")));
        ASSERT_TRUE(box && content && reference);
        EXPECT_EQ(reference->Visible(), mode != Mobile);
        // Each column is 160 wide, which makes 640 for the mobile design and 800 for the other.
        // Counting the hidden column would put the mobile table off centre.
        const float columns = mode == Mobile ? 4 * 160 : 5 * 160;
        // The expected values come from the function tested above with plain numbers; what is
        // checked here is that the real controls receive them.
        const TCtrlMyOrders::TColumnsPlan plan = TCtrlMyOrders::ColumnsPlan(box->Width(), columns);
        EXPECT_FLOAT_EQ(content->Padding().Left, plan.margin);
        EXPECT_FLOAT_EQ(content->Padding().Right, plan.margin);
        EXPECT_FLOAT_EQ(content->Scale().x(), plan.scale);
        EXPECT_FLOAT_EQ(content->Scale().y(), plan.scale);
        // A narrow window: a box narrower than the columns shrinks them all.
        w->SetClientSize(420, 700);
        // As the window tells its popups.
        popup->OnPopupResize(w.get());
        // The box gets its new width while the window is pumped. Below 600 it is narrower than the
        // 640 of the mobile design too, so the table must shrink in both passes.
        ASSERT_TRUE(PumpUntil(*w, [&] { return box->Width() < 600; })) << box->Width();
        EXPECT_LT(content->Scale().x(), 1);
        EXPECT_FLOAT_EQ(content->Scale().x(), box->Width() / columns);
        EXPECT_FLOAT_EQ(content->Scale().y(), content->Scale().x());
        EXPECT_FLOAT_EQ(content->Padding().Left, 0);
        // The content keeps its unscaled width, and multiplied by the scale it fills the box
        // exactly: with a box of 400 and columns of 800, the scale is 0.5.
        EXPECT_FLOAT_EQ(content->Width() * content->Scale().x(), box->Width()) << "the whole table in view";
        popup->Close();
    }
}

TEST_F(MyOrders, TheMobileMenuActionWhileLoadingDoesNothingAndAfterwardsCloses)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    Register(2);
    TLabSimFault slow;
    slow.kind = TLabSimFaultKind::Stall;
    slow.operation = "GetConsumerLastOrders";
    // Long enough for the checks below to run while the list is still on its way.
    slow.stallMs = 1500;
    fLab.Faults().Add(slow);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isWaiting());
    EXPECT_TRUE(popup->hasTaskWaiting());
    auto* toolBar = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("TopToolBar")));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_FALSE(toolBar->Enabled()) << "the tool bar waits with the popup";
    EXPECT_FALSE(popup->BackgroundPanel()->Enabled());
    // True tells the window that the action has been dealt with, so nothing else happens and the
    // popup stays.
    EXPECT_TRUE(popup->OnActionMobileMenu()) << "swallowed while loading";
    EXPECT_TRUE(popup->Opened());

    ASSERT_TRUE(Loaded(*w, *popup));
    EXPECT_EQ(popup->Histo().Count(), 2);
    EXPECT_TRUE(toolBar->Enabled());
    EXPECT_TRUE(popup->BackgroundPanel()->Enabled());
    EXPECT_FALSE(popup->hasTaskWaiting());
    // With the list loaded there is no task left to cancel, and the call says so by returning
    // false.
    EXPECT_FALSE(popup->TaskWaitingCancel());
    // Now the popup closes itself and still returns false, so the window goes on with the action.
    EXPECT_FALSE(popup->OnActionMobileMenu()) << "left to the window";
    EXPECT_FALSE(popup->Opened());
}

TEST_F(MyOrders, ARefusedListIsShownAndTheTableStaysEmpty)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    // Orders do exist at the laboratory, so an empty table below can come only from the refusal.
    Register(2);
    TLabSimFault refusal;
    refusal.operation = "GetConsumerLastOrders";
    fLab.Faults().Add(refusal);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    // Waits for the message itself, which is the sign that the refusal has reached the popup.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !BoxText(*w).isEmpty(); })) << qPrintable(fLog.Text());
    EXPECT_FALSE(popup->isWaiting());
    EXPECT_EQ(popup->Histo().Count(), 0);
    EXPECT_TRUE(Column(*w, "LayoutMyOrdersColDate").isEmpty());
    auto* box = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("VertScrollBoxMyOrder")));
    auto* content = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutMyOrdersContent")));
    EXPECT_EQ(content->Height(), box->Height()) << "no order: as high as the box";
}

TEST_F(MyOrders, AnArchiveGoneSinceTheTableWasMadeLosesItsButtonAndSaysSo)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    const QStringList numbers = Register(2);
    const QString kept = Archive(*w, numbers[0], 1, QStringLiteral("kept"));
    const QString gone = Archive(*w, numbers[1], 1, QStringLiteral("gone"));
    auto popup = Open(*w);
    ASSERT_TRUE(popup && Loaded(*w, *popup));
    ASSERT_EQ(popup->LoadButtons().size(), 2u);
    // The button is found through its order's number, so the test does not depend on the order in
    // which the buttons were made.
    TLoadButton* button = nullptr;
    for (TLoadButton* b : popup->LoadButtons())
        if (b->fHistoConsoCommande->Numero() == numbers[1])
            button = b;
    ASSERT_NE(button, nullptr);
    // The file is removed after the table was made, so the button is there and the popup learns of
    // the loss only at the click.
    ASSERT_TRUE(QFile::remove(gone));
    button->Click();
    EXPECT_EQ(BoxText(*w), "The archive of this ordre was not found");
    // The button leaves the popup's list at once, but the control is freed later, as the pumping
    // below shows: it cannot be destroyed inside its own click. The pointer found above must not
    // be used after this.
    ASSERT_EQ(popup->LoadButtons().size(), 1u);
    EXPECT_EQ(popup->LoadButtons()[0]->fHistoConsoCommande->Numero(), numbers[0]);
    auto* actions = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutMyOrdersColActions")));
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(PumpUntil(*w, [&] { return actions->Children().size() == 2; })) << "the button is freed (a line and one button left)";
    EXPECT_EQ(w->FindComponent(QStringLiteral("ButtonMyOrdersLoad0")), nullptr);
    EXPECT_TRUE(QFileInfo::exists(kept));
    // A click from anything but a load button loads nothing.
    TButton other;
    try {
        // The handler takes the order from the button that was clicked, so it has to refuse a
        // sender that is not a load button.
        popup->buttonLoadOrderClick(&other);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TCtrlMyOrders.buttonLoadOrderClick: This button should not load any order");
    }
}

// The end of a sending stores the order under its lab order number; the
// past orders list it and load it back, in place of the order under way.
TEST_F(MyOrders, ASentOrderShowsALoadButtonAndLoadingItReplacesTheCurrentOrderAndOpensTheCart)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    const QStringList numbers = Register(1);
    Archive(*w, numbers[0], 3, QStringLiteral("Alice's holidays"));
    // An order under way, which the load replaces.
    w->GetOrder()->SetConsumerName(QStringLiteral("under way"));

    Action(*w, "ActionMyOrders").Execute();
    std::shared_ptr<TCtrlMyOrders> popup;
    // The popup was opened by the window's own action, so it has to be fetched from the window. It
    // is asked for again on each round, as it may not be there at first.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        popup = std::dynamic_pointer_cast<TCtrlMyOrders>(w->popupShownGet(0));
        return popup && !popup->isWaiting() && w->IsGuiReady();
    })) << qPrintable(fLog.Text());
    ASSERT_EQ(popup->LoadButtons().size(), 1u);
    TScreenDriver driver(*w);
    // Cancelled first: nothing happens.
    driver.Press(QStringLiteral("ButtonMyOrdersLoad0"));
    ASSERT_EQ(BoxText(*w), "Please caution : by loading this order, you will loose the current one");
    // The second button of the message declines. No task may be left behind, and the order under
    // way must be untouched.
    w->MsgBox()->ButtonPopUpMsgBox2Click();
    EXPECT_FALSE(popup->hasTaskWaiting());
    EXPECT_EQ(w->GetOrder()->ConsumerName(), "under way");

    driver.Press(QStringLiteral("ButtonMyOrdersLoad0"));
    ASSERT_EQ(BoxText(*w), "Please caution : by loading this order, you will loose the current one");
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // The path is set by the confirmation itself, before the load has run.
    EXPECT_EQ(popup->OrderPathToLoad(), TPrintOrderZipper::archiveFileName(w.get(), numbers[0]));
    // The load ends by taking the window to the shopping cart, so that step is the sign that the
    // order has been replaced.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart; })) << qPrintable(fLog.Text());
    EXPECT_EQ(w->GetOrder()->ConsumerName(), "Alice's holidays");
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 3);
}

TEST_F(MyOrders, ALoadConfirmedWhileAnotherIsQueuedCancelsThatOne)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    const QStringList numbers = Register(2);
    // Names and picture counts differ, 1 against 2, so the end of the test shows which archive was
    // really loaded.
    const QString first = Archive(*w, numbers[0], 1, QStringLiteral("first"));
    const QString second = Archive(*w, numbers[1], 2, QStringLiteral("second"));
    auto popup = Open(*w);
    ASSERT_TRUE(popup && Loaded(*w, *popup));

    // The web-service queue is busy until the test lets it go.
    std::atomic<bool> release{false};
    // Keeps the queue occupied so that both loads stay behind it; otherwise the first could finish
    // before the second is asked for. The flag is atomic because the queue's thread reads it while
    // the test sets it.
    w->WebSvcAddCall([&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    popup->startOrderLoad(first);
    // Holding a share of the first task lets the test examine it after the popup has replaced it
    // with the second.
    const std::shared_ptr<IThreadTask> queued = popup->LoadTask();
    ASSERT_TRUE(queued && popup->hasTaskWaiting());
    popup->startOrderLoad(second);
    EXPECT_TRUE(queued->GetToCancel()) << "the first load was cancelled";
    EXPECT_NE(popup->LoadTask(), queued);
    // Lets the queue go on to the cancelled load and then to the second one.
    release = true;
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart && !popup->isWaiting(); }))
        << qPrintable(fLog.Text());
    EXPECT_EQ(w->GetOrder()->ConsumerName(), "second");
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 2);
    // Both loads began a wait. The cancelled one has to end its own too, or the count would stay
    // at 1 after the work is done.
    EXPECT_EQ(popup->WaitCount(), 0) << "the cancelled load ended its wait";
}

} // namespace
