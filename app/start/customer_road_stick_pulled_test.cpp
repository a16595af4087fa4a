// The customer's road with the stick pulled while the chosen pictures are
// copied off it: the copy held after the first picture, the stick pulled,
// then put back or left out.
#include "app/testsupport/customer_road.h"
#include "foundation/texts/default_texts.h"
#include "order/images/print_group.h"
#include "platform/gui/application.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/media/workflow_data_source.h"

#include <QDirIterator>
#include <QSet>
#include <condition_variable>
#include <mutex>

namespace {

// Lets the first copies into the cache read their medium and holds the next
// ones before their read until let go. The seam keeps the gate's state alive
// for a copy still on its way to it.
class TCopyGate
{
public:
    explicit TCopyGate(int passes) : fState(std::make_shared<TState>())
    {
        fState->passes = passes;
        TKVfsWinDriveImage::SetCopyReadSeam([state = fState](const QString& path) { state->enter(path); });
    }
    ~TCopyGate()
    {
        TKVfsWinDriveImage::SetCopyReadSeam({});
        Release();
    }
    void Release()
    {
        std::lock_guard lock(fState->lock);
        fState->released = true;
        fState->changed.notify_all();
    }
    // A copy stands at the gate.
    bool Holding()
    {
        std::lock_guard lock(fState->lock);
        return fState->inside > 0;
    }
    QStringList Reads()
    {
        std::lock_guard lock(fState->lock);
        return fState->reads;
    }
    // A copy waited until the gate's own time ran out: the road never let it go.
    bool TimedOut()
    {
        std::lock_guard lock(fState->lock);
        return fState->timedOut;
    }

private:
    struct TState
    {
        void enter(const QString& path)
        {
            std::unique_lock l(lock);
            reads << path;
            if (released || reads.size() <= passes)
                return;
            ++inside;
            if (!changed.wait_for(l, std::chrono::seconds(30), [this] { return released; }))
                timedOut = true;
            --inside;
        }

        int passes = 0;
        std::mutex lock;
        std::condition_variable changed;
        QStringList reads;
        int inside = 0;
        bool released = false;
        bool timedOut = false;
    };
    std::shared_ptr<TState> fState;
};

struct TStickCase
{
    const char* name;
    bool putBack;
};
void PrintTo(const TStickCase& c, std::ostream* os)
{
    *os << c.name;
}

class TStickRoad : public TCustomerRoadTest
{
protected:
    QString StickPictures() const { return StickRoot() + QStringLiteral("/DCIM"); }
    // Pulled out: the mount entry goes and the files with it.
    void PullStickDuringCopy()
    {
        ASSERT_TRUE(QDir(StickRoot()).rename(QStringLiteral("DCIM"), QStringLiteral("DCIM.away")));
        PullStickOut();
    }
    void PutStickBack()
    {
        ASSERT_TRUE(QDir(StickRoot()).rename(QStringLiteral("DCIM.away"), QStringLiteral("DCIM")));
        PutStickIn();
    }
    // The pictures the order's prints hold.
    static std::vector<TOrderImageBase*> OrderedPictures(TMainNavi& w)
    {
        std::vector<TOrderImageBase*> out;
        const TOwnerList<TImageTirageGroupData>& groups = w.GetOrder()->ImagesSelectionneesTirage();
        for (int i = 0; i < groups.Count(); ++i)
            out.push_back(groups[i]->Image());
        return out;
    }
    static TTirageProduct* PrintProduct(TMainNavi& w) { return w.GetOrder()->GetFirstLabPrintProduct(); }
    static std::vector<TKVfsWinDriveImage*> Copied(TMainNavi& w)
    {
        std::vector<TKVfsWinDriveImage*> out;
        for (TOrderImageBase* img : OrderedPictures(w))
            if (auto* drive = dynamic_cast<TKVfsWinDriveImage*>(img); drive && drive->cacheStatus() == wdic_incache)
                out.push_back(drive);
        return out;
    }
    // The pictures labsim stores, wherever the sending put them.
    QStringList LabPictures() const
    {
        QStringList out;
        QDirIterator it(QString::fromStdString(fLab.Root().string()), {QStringLiteral("*.jpg"), QStringLiteral("*.JPG")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int Uploads() const
    {
        int n = 0;
        for (const auto& r : fLab.Server().Requests())
            n += r.operation == "PUT" ? 1 : 0;
        return n;
    }
};

class CustomerRoadStickPulled : public TStickRoad, public ::testing::WithParamInterface<TStickCase>
{
};

class CustomerRoadStickPulledOnTheSelection : public TStickRoad
{
};

} // namespace

TEST_P(CustomerRoadStickPulled, TheCopyStopsWithTheStickAndTheOrderSendsOnlyWhole)
{
    const TStickCase c = GetParam();
    WriteStick();
    TCopyGate gate(1);
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w);

    // Two prints chosen: the first one's copy goes through, the second one's
    // is held before it reads the stick while the customer goes on.
    ASSERT_NO_FATAL_FAILURE(DriveToPrintSelection(*w));
    ASSERT_NO_FATAL_FAILURE(ChoosePrintsToCart(*w));
    ASSERT_TRUE(Pump(*w, [&] { return gate.Holding(); })) << gate.Reads().join(' ').toStdString();
    ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(*w));
    ASSERT_TRUE(gate.Holding()) << "still copying on the recap";
    ASSERT_EQ(OrderedPictures(*w).size(), 2u);
    ASSERT_EQ(Copied(*w).size(), 1u);

    ASSERT_NO_FATAL_FAILURE(PullStickDuringCopy());
    gate.Release();

    // The station says the medium is gone; what was copied stays in the order.
    ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() != nullptr && w->IsGuiReady(); })) << Where(*w);
    EXPECT_EQ(w->MsgBox()->Title(), DefaultTexts().txImagesInError.Text({1}));
    EXPECT_TRUE(w->MsgBox()->Message().contains(QStringLiteral("HOLIDAYS"))) << qPrintable(w->MsgBox()->Message());
    EXPECT_EQ(source->imgCopyTaskQueue().ParkedCount(), 1);
    const std::vector<TKVfsWinDriveImage*> kept = Copied(*w);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(QFile::exists(kept.front()->GetPhysicalPath())) << "read from the cache without the stick";
    EXPECT_EQ(OrderedPictures(*w).size(), 2u);
    EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);

    if (c.putBack) {
        // The stick back and the copy retried from the warning: it ends.
        ASSERT_NO_FATAL_FAILURE(PutStickBack());
        ASSERT_TRUE(TapNamed(*w, "ButtonPopUpMsgBox1")) << Where(*w);
        ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() == nullptr && Copied(*w).size() == 2u && w->IsGuiReady(); }))
            << Copied(*w).size() << Where(*w);
        EXPECT_EQ(source->imgCopyTaskQueue().ParkedCount(), 0);
        // Both copies whole: each reads from the cache as on the stick.
        for (TKVfsWinDriveImage* pic : Copied(*w)) {
            const QString stickFile = StickPictures() + QLatin1Char('/') + pic->GetImageLabelWithExtension();
            EXPECT_NE(pic->GetPhysicalPath(), stickFile);
            ASSERT_FALSE(FileBytes(stickFile).isEmpty()) << qPrintable(stickFile);
            EXPECT_EQ(FileBytes(pic->GetPhysicalPath()), FileBytes(stickFile)) << qPrintable(stickFile);
        }
        // One file per print of the order (the road orders a picture in two formats).
        int prints = 0;
        const TOwnerList<TTirageProduct>& products = w->GetOrder()->TirageProducts();
        for (int i = 0; i < products.Count(); ++i)
            prints += products[i]->ImgsDataList()->GetCount();
        ASSERT_GE(prints, 2);
        ASSERT_NO_FATAL_FAILURE(PlaceOrderAndPay(*w));
        EXPECT_EQ(RequestsFor("PasserCommande"), 1);
        const QStringList stored = LabPictures();
        ASSERT_EQ(stored.size(), prints) << stored.join(' ').toStdString();
        // Both chosen pictures, whole, not one of them twice.
        QSet<QByteArray> pictures;
        for (const QString& file : stored) {
            EXPECT_FALSE(FileBytes(file).isEmpty()) << qPrintable(file);
            pictures.insert(FileBytes(file));
        }
        EXPECT_EQ(pictures.size(), 2) << stored.join(' ').toStdString();
        EXPECT_EQ(Archives().size(), 1);
        ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(*w));
    } else {
        // Left out: a retry finds no stick and parks the copy again; the
        // warning put aside, Place Order refuses the order and the
        // laboratory gets nothing of it.
        const QString warned = QStringLiteral("TCtrlPopupMsgBox.OnOpen: title=") + DefaultTexts().txImagesInError.Text({1});
        ASSERT_EQ(fLog.Count(warned), 1);
        ASSERT_TRUE(TapNamed(*w, "ButtonPopUpMsgBox1")) << Where(*w);
        ASSERT_TRUE(Pump(*w, [&] { return fLog.Count(warned) == 2 && w->MsgBox() != nullptr && w->IsGuiReady(); }))
            << Where(*w);
        EXPECT_EQ(w->MsgBox()->Title(), DefaultTexts().txImagesInError.Text({1}));
        EXPECT_EQ(source->imgCopyTaskQueue().ParkedCount(), 1);
        EXPECT_EQ(Copied(*w).size(), 1u);
        ASSERT_TRUE(TapNamed(*w, "ButtonPopUpMsgBox2")) << Where(*w);
        ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); })) << Where(*w);
        TKVfsWinDriveImage* missing = nullptr;
        for (TOrderImageBase* img : OrderedPictures(*w))
            if (auto* drive = dynamic_cast<TKVfsWinDriveImage*>(img); drive && drive->cacheStatus() != wdic_incache)
                missing = drive;
        ASSERT_NE(missing, nullptr);
        // A press's failure goes to the window's exception handler, as from
        // the program's event loop.
        try {
            ASSERT_TRUE(TapNamed(*w, "btnPanelBottomRecapNext")) << Where(*w);
        } catch (const std::exception&) {
            Application().HandleException(nullptr, std::current_exception());
        }
        ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() != nullptr && w->IsGuiReady(); })) << Where(*w);
        TTirageProduct* product = PrintProduct(*w);
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(w->MsgBox()->Message().toStdString(),
                  DefaultTexts().txProductInvalidImage.Text({product->ProductLabel(), missing->ImageLabel()}).toStdString());
        ASSERT_TRUE(TapNamed(*w, "ButtonPopUpMsgBox1")) << Where(*w);
        ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); })) << Where(*w);
        EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
        EXPECT_EQ(RequestsFor("PasserCommande"), 0);
        EXPECT_EQ(Uploads(), 0);
        EXPECT_TRUE(LabPictures().isEmpty()) << LabPictures().join(' ').toStdString();
        EXPECT_TRUE(Archives().isEmpty());
    }
    EXPECT_FALSE(gate.TimedOut());
}

INSTANTIATE_TEST_SUITE_P(Stick, CustomerRoadStickPulled,
                         ::testing::Values(TStickCase{"PutBack", true}, TStickCase{"LeftOut", false}),
                         [](const ::testing::TestParamInfo<TStickCase>& info) { return std::string(info.param.name); });

// Pulled on the print selection, which watches the devices: the list loses
// the stick's pictures, and the stick put back retries the copy by itself,
// the warning closed; the order then goes out whole.
TEST_F(CustomerRoadStickPulledOnTheSelection, TheStickPutBackRetriesTheCopyByItself)
{
    WriteStick();
    TCopyGate gate(1);
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w);
    ASSERT_NO_FATAL_FAILURE(DriveToPrintSelection(*w));

    auto select = Active<TCtrlSelectImagePrint>(*w);
    ASSERT_NE(select, nullptr) << Where(*w);
    ASSERT_TRUE(Pump(*w, [&] {
        return !select->List()->feedInProgress() && Mains(*select).size() == size_t(kStickPictures);
    })) << Mains(*select).size();
    if (Pump(*w, [&] { return w->popupShownGet(0) != nullptr && w->IsGuiReady(); })) {
        ASSERT_TRUE(TapNamed(*w, "ButtonPopupHelpInfoOk")) << Where(*w);
    }
    ASSERT_TRUE(Pump(*w, [&] { return w->popupShownGet(0) == nullptr && w->IsGuiReady(); }));
    for (int i : {0, 1}) {
        TKVguiVarSizeListViewPrintCtrlImg* thumb = nullptr;
        ASSERT_TRUE(Pump(*w, [&] {
            RenderForm(*w);
            thumb = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(Mains(*select)[size_t(i)]->Ctrl());
            return thumb && thumb->ParentedVisible() && w->IsGuiReady();
        })) << i;
        ASSERT_TRUE(Tap(*w, *thumb)) << i << Where(*w);
    }
    ASSERT_TRUE(Pump(*w, [&] { return gate.Holding(); })) << gate.Reads().join(' ').toStdString();

    ASSERT_NO_FATAL_FAILURE(PullStickDuringCopy());
    ASSERT_TRUE(Pump(*w, [&] { return !source->HasDevicesDetected() && Mains(*select).empty(); }))
        << Mains(*select).size() << Where(*w);
    gate.Release();
    ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() != nullptr && w->IsGuiReady(); })) << Where(*w);
    EXPECT_EQ(w->MsgBox()->Title(), DefaultTexts().txImagesInError.Text({1}));
    EXPECT_EQ(Copied(*w).size(), 1u);
    EXPECT_EQ(OrderedPictures(*w).size(), 2u) << "the chosen prints stay chosen";

    ASSERT_NO_FATAL_FAILURE(PutStickBack());
    ASSERT_TRUE(Pump(*w, [&] {
        return w->MsgBox() == nullptr && Copied(*w).size() == 2u && !select->List()->feedInProgress()
               && Mains(*select).size() == size_t(kStickPictures) && w->IsGuiReady();
    })) << Copied(*w).size() << " " << Mains(*select).size() << Where(*w);
    EXPECT_EQ(source->imgCopyTaskQueue().ParkedCount(), 0);
    EXPECT_EQ(OrderedPictures(*w).size(), 2u);

    ASSERT_TRUE(Pump(*w, [&] { return select->NextButton()->Enabled() && w->IsGuiReady(); })) << Where(*w);
    ASSERT_TRUE(Tap(*w, *select->NextButton())) << Where(*w);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_6100printCropCheck")) << Where(*w);
    auto crop = Active<TCtrlPrintCropCheck>(*w);
    ASSERT_TRUE(Pump(*w, [&] { return crop->FillTask()->IsDone() && !crop->List()->feedInProgress(); }));
    ASSERT_TRUE(Tap(*w, *crop->NextButton())) << Where(*w);
    ASSERT_TRUE(Pump(*w, [&] { return w->WorkflowStep() == wsShoppingCart && w->IsGuiReady(); })) << Where(*w);
    ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(*w));
    ASSERT_NO_FATAL_FAILURE(PlaceOrderAndPay(*w));
    EXPECT_EQ(RequestsFor("PasserCommande"), 1);
    EXPECT_EQ(LabPictures().size(), 2) << LabPictures().join(' ').toStdString();
    ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(*w));
    EXPECT_FALSE(gate.TimedOut());
}
