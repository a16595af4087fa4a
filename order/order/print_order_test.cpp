/*
 * Exercises TPrintOrder through its public methods: which setters count as a change, what a change
 * forgets about an earlier sending, how names and folders are built, and what survives a save and
 * reload. Most tests first clear the dirty flag, because a new order starts dirty, and then watch
 * whether a call sets it again. Files and folders are created under a QTemporaryDir, so nothing
 * outlasts a test. One test runs a second thread against the order's lock, and the last ones go
 * through the XML serializer and the ownership of the receipt output.
 */
#include "order/order/print_order.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "testsupport/fake_main_frame.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <thread>

class Commande2;

namespace {

class PrintOrder : public ::testing::Test
{
protected:
    // gtest runs this before each test body, so the thread running the test is registered as the
    // main one before any order is created.
    void SetUp() override { TMainThread::SetMainThreadId(std::this_thread::get_id()); }
    // Belongs to the fixture, so it outlives the orders, which are locals of the test bodies and
    // keep a pointer to it. gtest builds a new fixture for each test, so no state passes between
    // them.
    TFakeMainFrame main;
};

TEST_F(PrintOrder, NewOrderDefaults)
{
    const QDateTime before = QDateTime::currentDateTime();
    TPrintOrder o(&main);
    EXPECT_EQ(o.MainFrame(), &main);
    EXPECT_TRUE(o.Dirty());
    EXPECT_EQ(o.AltShopID(), -1);
    EXPECT_EQ(o.sendType(), stUpload);
    EXPECT_EQ(o.PrintDateFormat(), pdWithout);
    EXPECT_FALSE(o.acceptedCgv());
    EXPECT_FALSE(o.SendImgCustoAlbumInitAuto());
    EXPECT_FALSE(o.IsSentToLabInProgress());
    // The creation time must fall between two clock readings. The millisecond of slack on each
    // side absorbs rounding when the date is converted to a QDateTime and back.
    EXPECT_GE(o.DateOrder().ToQDateTime(), before.addMSecs(-1));
    EXPECT_LE(o.DateOrder().ToQDateTime(), QDateTime::currentDateTime().addMSecs(1));
    EXPECT_EQ(o.DateWithdrawal(), TDateTime::FromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

TEST_F(PrintOrder, CreatingWithoutMainFrameIsRefused)
{
    try {
        TPrintOrder o;
        // FAIL records the failure and returns; it does not throw an Exception, so the handler
        // below cannot hide it.
        FAIL() << "created";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TPrintOrder.Create without args not supported");
    }
}

// Every marked setter: the same value leaves the order clean and keeps what
// was sent; another value marks it and forgets the sent lab orders.
TEST_F(PrintOrder, SettersMarkOnlyARealChange)
{
    struct Case { const char* name; std::function<void(TPrintOrder&)> same, other; };
    const TDateTime d = TDateTime::FromFields(2019, 3, 5, 14, 7, 9);
    // Each "same" call passes the value a new order already holds, so the table also pins the
    // defaults: for AltShopID, -1 is no change while 0 is one. DateWithdrawal is rebuilt from its
    // raw value, which shows that dates are compared by value.
    const Case cases[] = {
        {"ConsumerName", [](TPrintOrder& o) { o.SetConsumerName(""); }, [](TPrintOrder& o) { o.SetConsumerName("Ann"); }},
        {"ConsumerReference", [](TPrintOrder& o) { o.SetConsumerReference(""); },
         [](TPrintOrder& o) { o.SetConsumerReference("R1"); }},
        {"ConsumerPhone", [](TPrintOrder& o) { o.SetConsumerPhone(""); }, [](TPrintOrder& o) { o.SetConsumerPhone("1"); }},
        {"ExpressOrder", [](TPrintOrder& o) { o.SetExpressOrder(false); }, [](TPrintOrder& o) { o.SetExpressOrder(true); }},
        {"IndexWanted", [](TPrintOrder& o) { o.SetIndexWanted(false); }, [](TPrintOrder& o) { o.SetIndexWanted(true); }},
        {"CdWanted", [](TPrintOrder& o) { o.SetCdWanted(false); }, [](TPrintOrder& o) { o.SetCdWanted(true); }},
        {"PostalShipping", [](TPrintOrder& o) { o.SetPostalShipping(false); },
         [](TPrintOrder& o) { o.SetPostalShipping(true); }},
        {"CalibrationImage", [](TPrintOrder& o) { o.SetCalibrationImage(false); },
         [](TPrintOrder& o) { o.SetCalibrationImage(true); }},
        {"Comments", [](TPrintOrder& o) { o.SetComments(""); }, [](TPrintOrder& o) { o.SetComments("x"); }},
        {"AltShopID", [](TPrintOrder& o) { o.SetAltShopID(-1); }, [](TPrintOrder& o) { o.SetAltShopID(0); }},
        {"DateOrder", [](TPrintOrder& o) { o.SetDateOrder(o.DateOrder()); },
         [d](TPrintOrder& o) { o.SetDateOrder(d); }},
        {"DateWithdrawal", [](TPrintOrder& o) { o.SetDateWithdrawal(TDateTime(o.DateWithdrawal().value)); },
         [d](TPrintOrder& o) { o.SetDateWithdrawal(d); }},
    };
    auto* sent = reinterpret_cast<Commande2*>(&main);  // only its identity is kept
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new order per case, so that a change made by one setter cannot mask what the next one
        // does.
        TPrintOrder o(&main);
        o.UnsetDirty();
        o.SetWebSvcFirstLabOrderSent(sent);
        // The unchanged value has to come first: the other call clears the sent lab order, and
        // after it there would be nothing left to see kept.
        c.same(o);
        EXPECT_FALSE(o.Dirty());
        EXPECT_TRUE(o.IsSentToLabInProgress());
        c.other(o);
        EXPECT_TRUE(o.Dirty());
        EXPECT_FALSE(o.IsSentToLabInProgress());
    }
}

TEST_F(PrintOrder, StringsAreComparedExactly)
{
    TPrintOrder o(&main);
    o.SetConsumerName("ann");
    o.UnsetDirty();
    // Differs from the stored name only in case, which is enough to be a real change.
    o.SetConsumerName("Ann");
    EXPECT_TRUE(o.Dirty());
}

TEST_F(PrintOrder, PlainFieldsMarkNothing)
{
    TPrintOrder o(&main);
    o.UnsetDirty();
    o.SetacceptedCgv(true);
    o.SetPrintDateFormat(pdWithDateTime);
    o.SetsendType(stPayed);
    o.SetJustReloaded(true);
    o.popupHelpOpenedListAdd("help");
    o.popupHelpOpenedListAdd("help");
    EXPECT_FALSE(o.Dirty());
    // Names are kept in the order they were added and duplicates are not filtered out, so adding
    // "help" twice lists it twice.
    EXPECT_EQ(o.getPopupHelpOpenedList(), QStringList({"help", "help"}));
}

TEST_F(PrintOrder, FreePriceLine)
{
    struct Case { qint32 minQty; qint32 packs; double price; bool free; };
    // Free means a minimum quantity of exactly 1, no packs and a price equal to zero. There is no
    // rounding, so 0.0001 is not free, while -0.0 compares equal to zero and is. A minimum
    // quantity of 0 is not free either.
    const Case cases[] = {{1, 0, 0.0, true}, {2, 0, 0.0, false}, {1, 1, 0.0, false},
                          {1, 0, 0.0001, false}, {1, 0, -0.0, true}, {0, 0, 0.0, false}};
    for (const Case& c : cases) {
        Tarif2 t;
        t.SetQuantiteMinimale(c.minQty);
        t.SetCoutEnPacks(c.packs);
        t.SetCoutEnPrix(c.price);
        EXPECT_EQ(TPrintOrder::IsFreePrice(t), c.free) << c.minQty << " " << c.packs << " " << c.price;
    }
}

TEST_F(PrintOrder, FtpPathIsKeptOnceComputed)
{
    TPrintOrder o(&main);
    o.SetDateOrder(TDateTime::FromFields(2019, 3, 5, 14, 7, 9));
    EXPECT_EQ(o.ftpPathGet(42), "#42_2019-03-05T14_07_09");
    o.SetDateOrder(TDateTime::FromFields(2020, 1, 1));
    // The first call fixes the path: neither the new date nor the other id, 7 instead of 42, has
    // any effect afterwards.
    EXPECT_EQ(o.ftpPathGet(7), "#42_2019-03-05T14_07_09");
}

// What a sending did of an order holds only as long as the order stays as
// it was sent: a change forgets it, file and all.
TEST_F(PrintOrder, AChangeForgetsTheStagesOfItsSending)
{
    QTemporaryDir dir;
    const QString stages = QDir(dir.path()).filePath("OrderBackup.sending");
    // The QFile is local to the lambda, so it is closed and its content on disk before the checks
    // run. A failed ASSERT leaves the lambda only, not the test.
    auto write = [&] {
        QFile f(stages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    };
    TPrintOrder o(&main);
    write();
    o.SetComments("before the path");
    EXPECT_TRUE(QFileInfo::exists(stages)) << "an order without the path knows no such file";
    o.SetSendStagesPath(stages);
    // Same text as was set before the path was known, so the setter sees no change and must leave
    // the file alone.
    o.SetComments("before the path");
    EXPECT_TRUE(QFileInfo::exists(stages)) << "no real change";
    o.SetComments("changed");
    EXPECT_FALSE(QFileInfo::exists(stages));
    EXPECT_NO_THROW(o.SetComments("changed again")) << "no file left: nothing to do";
}

// The recap writes its fields again at every press: the same address typed
// again is no change, and an order whose sending has begun (its stages on
// disk, a restart since) is known as such.
TEST_F(PrintOrder, TheSameAddressAgainKeepsTheSendingsStages)
{
    QTemporaryDir dir;
    const QString stages = QDir(dir.path()).filePath("OrderBackup.sending");
    // Builds a new object at each call, so two addresses can only be found equal by their content,
    // not by their pointer.
    auto typed = [](const char* street) {
        auto a = std::make_unique<Adresse2>();
        a->SetId(-1);
        a->SetIdentite(QStringLiteral("Ada"));
        a->SetRue(QString::fromLatin1(street));
        a->SetVille(QStringLiteral("Lyon"));
        return a;
    };
    TPrintOrder o(&main);
    o.SetPostalAddress(typed("1 rue Haute"));
    o.SetSendStagesPath(stages);
    // Knowing the path is not enough: as long as no file exists there, the sending has not begun.
    EXPECT_FALSE(o.IsSendingBegun());
    {
        QFile f(stages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    EXPECT_TRUE(o.IsSendingBegun()) << "its stages say so, nothing in memory";
    o.UnsetDirty();
    o.SetPostalAddress(typed("1 rue Haute"));
    EXPECT_FALSE(o.Dirty());
    EXPECT_TRUE(QFileInfo::exists(stages));
    EXPECT_EQ(o.PostalAddress()->Rue(), QStringLiteral("1 rue Haute"));
    o.SetPostalAddress(typed("2 rue Basse"));
    EXPECT_TRUE(o.Dirty());
    EXPECT_FALSE(QFileInfo::exists(stages)) << "another delivery starts over";
    EXPECT_FALSE(o.IsSendingBegun());
}

TEST_F(PrintOrder, SecondOrderOfTheSameSecondGetsTheNextFolder)
{
    QTemporaryDir root;
    const TDateTime d = TDateTime::FromFields(2019, 3, 5, 14, 7, 9);
    // Declared outside the block so that the paths can still be checked after the orders are
    // destroyed.
    QString first, second;
    {
        TPrintOrder a(&main), b(&main), c(&main);
        a.SetDateOrder(d);
        b.SetDateOrder(d);
        c.SetDateOrder(d);
        first = a.tempFolderGet(root.path());
        second = b.tempFolderGet(root.path());
        // The name is "O" followed by the order date as two digits each for year, month, day,
        // hour, minute and second: 2019-03-05 14:07:09 gives O190305140709. If that folder exists,
        // -1 and then -2 are tried.
        EXPECT_EQ(QFileInfo(first).fileName(), "O190305140709");
        EXPECT_EQ(QFileInfo(second).fileName(), "O190305140709-1");
        EXPECT_EQ(QFileInfo(c.tempFolderGet(root.path())).fileName(), "O190305140709-2");
        EXPECT_TRUE(QFileInfo(first).isDir());
        // Asking again returns the folder the order already has, instead of taking the next free
        // suffix.
        EXPECT_EQ(a.tempFolderGet(root.path()), first);
        a.tempFolderDel();
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_TRUE(QFileInfo::exists(second));
    }
    // The others go with their orders.
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

TEST_F(PrintOrder, WorkerReadsNeverSeeHalfOfAChange)
{
    // A change of two fields made under one write; the reader checks they
    // always agree.
    TPrintOrder o(&main);
    std::atomic<int> mismatches{0};
    std::thread reader([&] {
        for (int i = 0; i < 1000; ++i) {
            // Held across both reads. With a lock per read, the writer could slip in between and
            // the reader would compare the name of one round with the phone of another.
            TOrderLock::TRead r(o.lock());
            if (o.ConsumerName() != o.ConsumerPhone())
                ++mismatches;
        }
    });
    for (int i = 0; i < 1000; ++i) {
        TOrderLock::TWrite w(o.lock());
        o.SetConsumerName(QString::number(i));
        // Gives the reader a chance to run while name and phone differ, the very state the write
        // lock has to hide.
        std::this_thread::yield();
        o.SetConsumerPhone(QString::number(i));
    }
    // The reader uses the order and the counter by reference, so it must have ended before the
    // count is judged and both are destroyed.
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace

#include "xml/serializer/testsupport/serializer_test_support.h"

namespace {

TEST_F(PrintOrder, FieldsGoThroughTheSerializerInTheirOrder)
{
    TPrintOrder o(&main);
    o.SetacceptedCgv(true);
    o.SetConsumerName("Ann <&> Lee");
    o.SetConsumerReference("Ref 1");
    o.SetConsumerPhone("+33 1 23");
    o.SetExpressOrder(true);
    o.SetCdWanted(true);
    o.SetComments("two\nlines");
    o.SetDateOrder(TDateTime::FromFields(2019, 3, 5, 14, 7, 9));
    o.SetDateWithdrawal(TDateTime::FromFields(2019, 3, 8));
    o.SetPrintDateFormat(pdWithDateTime);
    o.SetAltShopID(12);
    const QByteArray bytes = SaveToBytes(o, [](TXMLSerializer& s) { s.ClassRegister<TPrintOrder>(); });
    const QString text = QString::fromUtf8(bytes);
    // The expected order of the elements. IndexWanted, PostalShipping and CalibrationImage were
    // left false above and must still appear: default values are written too.
    QStringList names{"acceptedCgv", "ConsumerName",     "ConsumerReference", "ConsumerPhone",
                      "ExpressOrder", "IndexWanted",     "CdWanted",          "PostalShipping",
                      "CalibrationImage", "Comments",    "DateOrder",         "DateWithdrawal",
                      "PrintDateFormat", "AltShopID"};
    qsizetype at = 0;
    for (const QString& n : names) {
        // Each search starts where the previous name was found, so a name out of order gives -1
        // and fails the check below. The closing "[ >]" keeps a name from matching the start of a
        // longer one.
        const qsizetype next = text.indexOf(QRegularExpression("<(TPrintOrder\\.)?" + n + "[ >]"), at);
        ASSERT_GE(next, at) << n.toStdString() << " in\n" << text.toStdString();
        at = next;
    }

    TPrintOrder back(&main);
    TXMLSerializer s;
    s.ClassRegister<TPrintOrder>();
    s.LoadFromStream(StreamOf(bytes));
    s.LoadObject(back);
    EXPECT_TRUE(back.acceptedCgv());
    EXPECT_EQ(back.ConsumerName(), "Ann <&> Lee");
    EXPECT_EQ(back.ConsumerReference(), "Ref 1");
    EXPECT_EQ(back.ConsumerPhone(), "+33 1 23");
    EXPECT_TRUE(back.ExpressOrder());
    EXPECT_FALSE(back.IndexWanted());
    EXPECT_TRUE(back.CdWanted());
    EXPECT_EQ(back.Comments(), "two\nlines");
    // The text form keeps milliseconds, not every bit of the day number.
    EXPECT_EQ(back.DateOrder().ToQDateTime(), QDateTime(QDate(2019, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(back.DateWithdrawal().ToQDateTime(), QDateTime(QDate(2019, 3, 8), QTime(0, 0)));
    EXPECT_EQ(back.PrintDateFormat(), pdWithDateTime);
    EXPECT_EQ(back.AltShopID(), 12);
}

}  // namespace

namespace {

// Counts its instances, to see who frees it.
class TCountedReceiptOutput final : public TReceiptOutput
{
public:
    // Keeps a reference to the counter, so the counter has to outlive the instance, including one
    // owned by an order.
    explicit TCountedReceiptOutput(int& alive) : fAlive(alive) { ++fAlive; }
    ~TCountedReceiptOutput() override { --fAlive; }
    void AddItem(Tirage2*, const QString&, TProductPrice&, qint32) override {}
    void AddItem(TProduct*, const QString&, TProductPrice&, qint32, bool) override {}

private:
    int& fAlive;
};

TEST_F(PrintOrder, SendReceiptIsOwnedAndNeverSaved)
{
    int alive = 0;
    {
        TPrintOrder o(&main);
        EXPECT_EQ(o.sendReceipt(), nullptr);
        o.SetsendReceipt(std::make_unique<TCountedReceiptOutput>(alive));
        auto next = std::make_unique<TCountedReceiptOutput>(alive);
        TReceiptOutput* held = next.get();
        o.SetsendReceipt(std::move(next));
        // Two instances existed just before the call; a count of 1 shows that setting the second
        // freed the first.
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(o.sendReceipt(), held);
        const QString text =
            QString::fromUtf8(SaveToBytes(o, [](TXMLSerializer& s) { s.ClassRegister<TPrintOrder>(); }));
        // The first letter is left out and case ignored, so any spelling of an element or class
        // name with "receipt" in it would be found.
        EXPECT_FALSE(text.contains(QStringLiteral("eceipt"), Qt::CaseInsensitive)) << text.toStdString();
    }
    // The order has gone out of scope and must have freed the output it still held.
    EXPECT_EQ(alive, 0);
}

} // namespace
