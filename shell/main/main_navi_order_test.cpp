/*
 * Takes a main window through an order's life and checks what stays in memory and on disk: backup,
 * reset, reload, loading from a file or an archive, cancelling, the kiosk marker and archiving.
 * The tests build on the same steps: Connecting() gives a window on its connection step, Started()
 * resets it and waits for the home step, and AddPictures() fills its order. They then call
 * OnBackupAuto, orderReset or orderLoad directly, and pump events where the result arrives later.
 * The backup file links one order or window to the next, so the sequence of backup, file removal
 * and reset decides what a test proves.
 */
#include "shell/main/main_navi.h"

#include "catalog/shopinfo/product_visibility.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "order/orderfile/order_zipper.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/timer.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/root/kvfs_folder_root.h"
#include "sources/roots/kvfs_extern_root.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDate>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cerrno>

namespace {

// A file that is missing or cannot be opened gives an empty array, the same result as an empty
// file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file dialogs answer what the test says and remember what was asked.
class TAnsweringDialogs : public IFileDialogService
{
public:
    // The request is recorded before the answer is looked at, so `asked` also counts the dialogs
    // that return nothing. An empty answer gives an empty list, not a list holding one empty name.
    QStringList Execute(const TFileDialogRequest& request) override
    {
        asked << request;
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    }
    QList<TFileDialogRequest> asked;
    // Read at each call, so a test can change it between a save and a load with the same service
    // installed.
    QString answer;
};

// The configuration and the folders belong to the fixture and not to a window, so a second window
// created in the same test finds the backup that the first one left.
class MainNaviOrder : public TStationFolderTest
{
protected:
    // Both hooks are set through calls that name no window, so they would outlast the test.
    // Clearing them here also covers a test that an ASSERT ends before its own clean-up.
    void TearDown() override
    {
        SetFileDialogService(nullptr);
        TFileTools::SetCommitFault(nullptr);
    }

    // A window on its connection step, the shop's products shown.
    std::unique_ptr<TMainNavi> Connecting()
    {
        auto w = Create();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a function that returns one.
        EXPECT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
        // While the products are pvm_loading, orderReset(true) throws ETaskNotReady. They are made
        // visible here so that the tests can reload at once.
        w->setProductVisibility(pvt_all, pvm_visible);
        return w;
    }

    // Past its first reset, on the home step.
    std::unique_ptr<TMainNavi> Started()
    {
        auto w = Connecting();
        // This reset deletes a backup already on disk. A test that wants an earlier window's order
        // must therefore start from Connecting() and do its own reset.
        w->orderReset(false);
        EXPECT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsTileChoiceHomeProducts; }));
        return w;
    }

    // `count` picture files used by the order. They lie in the archive work
    // folder, the one picture source that needs nothing more of the window.
    QStringList AddPictures(TMainNavi& w, int count, int first = 0)
    {
        // `first` shifts both names and colours: count 4 and first 10 give p10.jpg to p13.jpg,
        // with red values 200, 220, 240 and 260 % 256 = 4. A second batch can so be added without
        // writing over the first. The returned paths keep this order, so with first 0 files[3] is
        // p3.jpg.
        QStringList files;
        for (int i = first; i < first + count; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            const QString file = fCfg->CalcZipperPath() + QLatin1Char('/') + name;
            PictureFixtures::Save(file, PictureFixtures::Plain(200, 150, QColor((20 * i) % 256, 80, 160)), "JPG");
            // The id holds only the prefix and the bare name, while the file lies in the work
            // folder. The file must be saved before this call, or the validity check on the next
            // line fails.
            TOrderImageBase* img = w.OrderImageReload(QStringLiteral("kzo:\\") + name, name, QString());
            EXPECT_TRUE(img->IsImageValid()) << qPrintable(name);
            // Getting the same pointer back shows that the order uses this very object and not
            // another one for the same picture.
            EXPECT_EQ(w.GetOrder()->GlobalImageUsedAdd(img), img);
            files << file;
        }
        // The pictures went straight into the order, so the window has to be told. One call after
        // the loop covers the whole batch.
        w.orderChanged();
        return files;
    }

    // A reset empties the archive's work folder: the pictures come back there
    // for an order that is loaded again.
    static void PutBack(const QStringList& files)
    {
        // Only the names and the size are restored; the colour is grey for all of them, so nothing
        // after this can be checked by colour.
        for (const QString& file : files)
            PictureFixtures::Save(file, PictureFixtures::Plain(200, 150, Qt::gray), "JPG");
    }

    QString Backup() { return fCfg->GetFileOrderBackupPath(); }

    // An empty text stands for "no box", which lets a test poll this while the box has yet to
    // open.
    static QString BoxText(TMainNavi& w) { return w.MsgBox() ? w.MsgBox()->Message() : QString(); }
};

TEST_F(MainNaviOrder, TheAutomaticBackupKeepsTheOrderAndAReloadCountsTheOnePictureInTenThatIsGone)
{
    auto w = Started();
    const QStringList files = AddPictures(*w, 10);
    EXPECT_TRUE(Action(*w, "ActionSaveOrder").Visible()) << "a filled order outside the kiosk can be saved";
    EXPECT_TRUE(Action(*w, "ActionCancelOrder").Visible());
    EXPECT_TRUE(w->TimerBackupAuto().Enabled());
    w->OnBackupAuto(false);
    ASSERT_TRUE(QFileInfo::exists(Backup()));
    // Saving clears the dirty mark, so the reload below starts from an order with nothing unsaved.
    EXPECT_FALSE(w->GetOrder()->Dirty());

    // The picture goes after the backup was written, so the backup still names ten and the reload
    // finds nine. That is the 1/10 in the message: the lost picture stays counted in the order and
    // is marked invalid, not dropped.
    QFile::remove(files[3]);
    w->orderReset(true);
    ASSERT_NE(w->GetOrder(), nullptr);
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 10);
    EXPECT_EQ(w->GetOrder()->ImageUsedInvalidCount(), 1);
    EXPECT_EQ(BoxText(*w), "Your order contains 1/10 images not found");
    EXPECT_EQ(w->MsgBox()->Title(), "Warning");
    // A missing picture is a warning only; the load as a whole still counts as done.
    EXPECT_FALSE(w->OrderLoadFailed());
    EXPECT_TRUE(QFileInfo::exists(Backup())) << "a reload keeps the backup";
    EXPECT_EQ(w->WorkflowStep(), wsTileChoiceHomeProducts);
}

TEST_F(MainNaviOrder, TheAutomaticBackupSavesTheShopInformationWhenItChanged)
{
    // No reset is called in this test: the shop information is saved even though the test never
    // starts an order.
    auto w = Connecting();
    auto shop = std::make_unique<TShopInfo>(fCfg.get());
    auto consumer = std::make_unique<KZTconsumer2>();
    // An id of its own lets the file read back below be recognised as this shop's.
    consumer->SetId(101);
    shop->SetConsumer(std::move(consumer));
    w->SetWebSvcShopInfo(std::move(shop), false);
    ASSERT_NE(w->ShopInfo(), nullptr);
    const QString boot = fCfg->GetShopInfoBootPath();
    // Whatever was there is removed first, so a file found after OnBackupAuto can only have been
    // written by it.
    QFile::remove(boot);
    w->ShopInfo()->SetDirty();

    w->OnBackupAuto(false);
    EXPECT_TRUE(QFileInfo::exists(boot));
    EXPECT_FALSE(w->ShopInfo()->Dirty());
    auto back = TShopInfo::TryLoadCreate(fCfg.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Consumer()->Id(), 101);

    // Unchanged, it is not written again.
    QFile::remove(boot);
    w->OnBackupAuto(false);
    EXPECT_FALSE(QFileInfo::exists(boot));
}

TEST_F(MainNaviOrder, AResetWithoutReloadStartsAfreshAndReopensTheHomeStep)
{
    auto w = Started();
    const QStringList fromArchive = AddPictures(*w, 2);
    w->OnBackupAuto(false);
    const QString cached = fCfg->CalcImagesCachePath() + "/some/cached.jpg";
    PictureFixtures::Touch(cached);
    // The step number is wsTileChoiceHomeProducts before and after the reset, so only a different
    // step object shows that the step was opened anew.
    const auto homeBefore = w->ActiveStep();

    w->orderReset(false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->ActiveStep() && w->ActiveStep() != homeBefore; }));
    EXPECT_EQ(w->WorkflowStep(), wsTileChoiceHomeProducts) << "the home step opened anew";
    EXPECT_TRUE(w->GetOrder()->IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(Backup()));
    EXPECT_FALSE(QFileInfo::exists(cached));
    for (const QString& file : fromArchive)
        EXPECT_FALSE(QFileInfo::exists(file)) << "the last customer's archive pictures go: " << qPrintable(file);
    EXPECT_FALSE(Action(*w, "ActionCancelOrder").Visible());
    EXPECT_FALSE(Action(*w, "ActionSaveOrder").Visible());
    EXPECT_FALSE(w->getWorkflowStepVisible(wsConnec));

    // With reload on the home step the step stays as it is.
    const auto home = w->ActiveStep();
    // The backup was deleted by the reset above, so this reload finds no order to bring back and
    // has no reason to move to another step.
    w->orderReset(true);
    EXPECT_EQ(w->ActiveStep(), home);
}

TEST_F(MainNaviOrder, AReloadThatMustWaitLeavesTheOrderInPlace)
{
    auto w = Started();
    AddPictures(*w, 1);
    w->OnBackupAuto(false);
    const QByteArray backup = ReadAll(Backup());
    // Kept to compare identity: an equal order built again would not do, since callers may still
    // hold this pointer.
    TPrintOrder* order = w->GetOrder();

    // This state alone makes the reload throw. The exception must come before the old order is let
    // go, which the pointer, the picture count and the backup's bytes check below.
    w->setProductVisibility(pvt_all, pvm_loading);
    try {
        // A try block and not EXPECT_THROW, because the message of the exception is checked too.
        w->orderReset(true);
        ADD_FAILURE() << "reloaded before the shop was shown";
    } catch (const ETaskNotReady& e) {
        EXPECT_EQ(e.Message(), "Waiting shop information");
    }
    EXPECT_EQ(w->GetOrder(), order) << "no caller meets a missing order";
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 1);
    EXPECT_EQ(ReadAll(Backup()), backup);
}

TEST_F(MainNaviOrder, AnUnreadableBackupIsShownAndKeptWhileTheNewOrderIsEmpty)
{
    auto w = Started();
    PictureFixtures::Touch(Backup(), "<not an order");
    w->orderReset(true);
    ASSERT_NE(w->GetOrder(), nullptr);
    EXPECT_TRUE(w->GetOrder()->IsEmpty());
    EXPECT_TRUE(w->OrderLoadFailed());
    EXPECT_EQ(w->MsgBox()->Title(), "Error !");
    // An empty order would normally leave no backup behind. After a failed load the file is
    // spared, because it may be all that is left of a customer's order.
    w->OnBackupAuto(false);
    EXPECT_EQ(ReadAll(Backup()), "<not an order") << "an empty order does not delete what it could not read";

    AddPictures(*w, 1);
    // With a picture in it the order is worth more than the unreadable file: the backup is
    // overwritten and the failure mark is cleared.
    w->OnBackupAuto(false);
    EXPECT_FALSE(w->OrderLoadFailed());
    EXPECT_NE(ReadAll(Backup()), "<not an order") << "the customer's new order is saved";
}

TEST_F(MainNaviOrder, AtConnectionTheResetKeepsTheBackupThenTheOrderComesBackOnceNoPopupIsOpen)
{
    {
        // No backup is asked for in this block. Destroying the window at its end has to write one
        // that holds the three pictures.
        auto first = Started();
        AddPictures(*first, 3);
    } // the window's last backup
    ASSERT_TRUE(QFileInfo::exists(Backup()));
    const QString cached = fCfg->CalcImagesCachePath() + "/kept.jpg";
    PictureFixtures::Touch(cached);

    auto w = Connecting();
    // Connecting resets to an empty order and leaves the reload pending. Until that is done
    // neither the reset nor OnBackupAuto may touch the backup, or the empty order would wipe out
    // the three saved pictures.
    w->onCtrlConnected(nullptr);
    EXPECT_TRUE(w->OrderLoadAsking());
    ASSERT_NE(w->GetOrder(), nullptr);
    EXPECT_TRUE(w->GetOrder()->IsEmpty()) << "the first reset is without reload";
    EXPECT_TRUE(QFileInfo::exists(Backup()));
    EXPECT_TRUE(QFileInfo::exists(cached));
    w->OnBackupAuto(false);
    EXPECT_TRUE(QFileInfo::exists(Backup())) << "no backup while the reload is pending";

    // The reload is not done inside onCtrlConnected; it needs pumped events, and the pending mark
    // falls when it is over.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !w->OrderLoadAsking(); })) << qPrintable(fLog.Text());
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 3);
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsTileChoiceHomeProducts; }));
    EXPECT_EQ(fLog.Count("TMainNavi.onCtrlConnected: order to reload"), 1);

    // A disconnection saves the changed order and lets it go.
    AddPictures(*w, 4, 10);
    w->onCtrlDisconnected(nullptr);
    EXPECT_EQ(w->GetOrder(), nullptr);
    EXPECT_NO_THROW(w->orderChanged()) << "no order to announce until the next reset";
    // The order is already gone when the window is destroyed, so its closing must leave the backup
    // written at the disconnection alone.
    w.reset();
    auto again = Connecting();
    again->orderReset(true);
    EXPECT_EQ(again->GetOrder()->ImageUsedCount(), 7);
}

TEST_F(MainNaviOrder, LoadingAnOrderFileReplacesTheBackupOnlyOnceTheCopyIsWhole)
{
    auto w = Started();
    const QStringList files = AddPictures(*w, 2);
    const QString chosen = fDir.filePath("chosen.kvo");
    // The order is saved outside the backup path, so the reset on the next line cannot delete it.
    w->GetOrder()->ForceSave(chosen);
    w->orderReset(false); // back to an empty order
    PutBack(files);
    // A recognisable text takes the place of a backup, so that any write to it shows.
    PictureFixtures::Touch(Backup(), "the old backup");
    TPrintOrder* order = w->GetOrder();

    // The disk is full when the copy is renamed over the backup.
    TFileTools::SetCommitFault([](const QString&) { return ENOSPC; });
    // The failed load must change nothing: the exception reaches the caller, the old backup keeps
    // its bytes and the order is still the same object.
    EXPECT_THROW(w->orderLoad(chosen), EInOutError);
    TFileTools::SetCommitFault(nullptr);
    EXPECT_EQ(ReadAll(Backup()), "the old backup");
    EXPECT_EQ(w->GetOrder(), order);

    // The same call without the fault: the backup becomes a byte for byte copy of the chosen file
    // and the two pictures are in the order.
    w->orderLoad(chosen);
    EXPECT_EQ(ReadAll(Backup()), ReadAll(chosen));
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 2);
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart; })) << "a whole order shows the cart";
}

TEST_F(MainNaviOrder, TheSaveAndLoadActionsGoThroughACustomerArchive)
{
    auto dialogs = std::make_shared<TAnsweringDialogs>();
    SetFileDialogService(dialogs);
    auto w = Started();
    w->ActionSaveOrderExecute();
    EXPECT_TRUE(dialogs->asked.isEmpty()) << "an empty order asks for nothing";

    AddPictures(*w, 2);
    // The answer has no extension; the save adds ".kzo", as the path expected below shows.
    dialogs->answer = fDir.filePath("take-home");
    w->ActionSaveOrderExecute();
    ASSERT_EQ(dialogs->asked.size(), 1);
    EXPECT_EQ(dialogs->asked[0].Kind, TFileDialogRequest::Save);
    EXPECT_EQ(dialogs->asked[0].Filter, "KZT order backup (*.kzo)|*.kzo||");
    const QString archive = fDir.filePath("take-home.kzo");
    const QString info = QStringLiteral("Your order is now backuped in \"%1\"").arg(archive);
    auto* progress = dynamic_cast<TControl*>(w->FindComponent("PanelWaitingProgress"));
    ASSERT_NE(progress, nullptr);
    // Saving goes on after the action returns, so the box with the full path is awaited. Its text
    // is the sign that the archive is finished.
    ASSERT_TRUE(PumpUntil(*w, [&] { return BoxText(*w) == info; })) << qPrintable(fLog.Text());
    EXPECT_TRUE(PumpUntil(*w, [&] { return !progress->Visible(); })) << "the progress goes after the box";
    w->MsgBox()->ButtonPopUpMsgBox1Click();

    // The reset empties the work folder. Pictures that are valid after the load can therefore only
    // have come out of the archive.
    w->orderReset(false);
    dialogs->answer = archive;
    w->ActionLoadOrderExecute();
    EXPECT_EQ(dialogs->asked.back().Kind, TFileDialogRequest::Open);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->GetOrder() && w->GetOrder()->ImageUsedCount() == 2; }))
        << qPrintable(fLog.Text());
    for (TOrderImageBase* img : w->GetOrder()->usedImagesList()) {
        EXPECT_TRUE(img->ImageID().startsWith("kzo:\\")) << qPrintable(img->ImageID());
        EXPECT_TRUE(img->IsImageValid()) << "found in the extracted archive";
    }
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart; }));
}

// The load dialog offers plain order files too: one is loaded as it is, no
// archive extracted (the work folder keeps what it held).
TEST_F(MainNaviOrder, APlainOrderFileChosenInTheLoadDialogIsLoadedDirectly)
{
    auto dialogs = std::make_shared<TAnsweringDialogs>();
    SetFileDialogService(dialogs);
    auto w = Started();
    const QStringList files = AddPictures(*w, 2);
    const QString chosen = fDir.filePath("chosen.kvo");
    w->GetOrder()->ForceSave(chosen);
    w->orderReset(false);
    PutBack(files);
    // Written after orderReset(false), which would have emptied the folder. From here on,
    // extracting an archive is what would remove it.
    const QString marker = fCfg->CalcZipperPath() + QStringLiteral("/kept.txt");
    PictureFixtures::Touch(marker, "left by the last archive");

    dialogs->answer = chosen;
    w->ActionLoadOrderExecute();
    ASSERT_EQ(dialogs->asked.size(), 1);
    EXPECT_EQ(dialogs->asked[0].Kind, TFileDialogRequest::Open);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->GetOrder() && w->GetOrder()->ImageUsedCount() == 2; }))
        << qPrintable(fLog.Text());
    // The file went to the backup unchanged, as with a direct orderLoad.
    EXPECT_EQ(ReadAll(Backup()), ReadAll(chosen));
    EXPECT_TRUE(QFileInfo::exists(marker)) << "no archive was extracted";
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart; }));
}

// An archive is a customer's file: the order inside may name pictures the
// station keeps, never any other file of the station's account.
TEST_F(MainNaviOrder, AnArchivesOrderFindsExternalPicturesInsideTheStationsFoldersOnly)
{
    auto w = Started();
    const QString inside = fCfg->CalcLocalOrdersPath() + "/kept.jpg";
    const QString outside = fDir.filePath("home/private.jpg");
    for (const QString& file : {inside, outside}) {
        PictureFixtures::Save(file, PictureFixtures::Plain(200, 150, Qt::red), "JPG");
        TOrderImageBase* img = w->OrderImageReload(TKVfsFolderExternRoot::imgPathToImgId(file), "p", QString());
        // Both pictures are valid while the order is the station's own. Without this check, a
        // refusal later could be mistaken for a file that was never readable.
        ASSERT_TRUE(img->IsImageValid()) << "the station's own order finds it: " << qPrintable(file);
        w->GetOrder()->GlobalImageUsedAdd(img);
    }
    w->orderChanged();
    w->OnBackupAuto(false);
    // These bytes are used twice: packed into the archive, and later put back as the station's own
    // backup. The two loads then differ only in where the order came from.
    const QByteArray order = ReadAll(Backup());
    // Guards the test itself: if the order did not name its pictures by "extern:" ids, the checks
    // below would prove nothing.
    ASSERT_TRUE(order.contains("extern:"));
    const QString archive = fDir.filePath("crafted.kzo");
    {
        int code = 0;
        zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(zip, nullptr);
        // The last argument 0 leaves the buffer with `order`. libzip reads it only in zip_close,
        // so `order` must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(zip, order.constData(), zip_uint64_t(order.size()), 0);
        ASSERT_GE(zip_file_add(zip, "order.kvo", src, ZIP_FL_ENC_UTF_8), 0);
        // Nothing is complete on disk before zip_close succeeds, so the archive may be loaded only
        // after this check.
        ASSERT_EQ(zip_close(zip), 0);
    }

    w->orderReset(false);
    w->orderLoad(archive);
    ASSERT_NE(w->GetOrder(), nullptr);
    QStringList valid;
    for (TOrderImageBase* img : w->GetOrder()->usedImagesList())
        if (img->IsImageValid())
            valid << TKVfsFolderExternRoot::imgIdToImgPath(img->ImageID());
    // The refused picture stays in the order as an invalid one: two are used, and only the one
    // inside is valid.
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 2);
    EXPECT_EQ(valid, QStringList{inside});
    EXPECT_EQ(fLog.Count("the station's folders"), 1) << qPrintable(fLog.Text());

    // Its backup says where it came from: read again, as after a restart,
    // it is confined as the archive's load was.
    EXPECT_TRUE(ReadAll(Backup()).contains("FromArchive")) << "saved at once";
    w->orderReset(true);
    ASSERT_NE(w->GetOrder(), nullptr);
    EXPECT_TRUE(w->GetOrder()->FromArchive());
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 2);
    EXPECT_EQ(w->GetOrder()->ImageUsedInvalidCount(), 1);
    EXPECT_EQ(fLog.Count("the station's folders"), 2) << qPrintable(fLog.Text());
    EXPECT_FALSE(w->OrderImagesConfine(false)) << "the confinement ends with the load";

    // The station's own order file is not a customer's: nothing is refused.
    w->orderReset(false);
    // The same bytes without an archive around them: both pictures are found again, so the ids
    // alone do not cause the refusal.
    PictureFixtures::Touch(Backup(), order);
    w->orderReset(true);
    EXPECT_EQ(w->GetOrder()->ImageUsedInvalidCount(), 0);
}

TEST_F(MainNaviOrder, CancellingAsksFirstAndOnYesStartsANewOrder)
{
    auto w = Started();
    AddPictures(*w, 1);
    TPrintOrder* order = w->GetOrder();
    w->ActionCancelOrderExecute();
    EXPECT_EQ(BoxText(*w), "Do you really want to cancel your order ?");
    // The second button is the refusal: the order must remain the same object with its picture.
    w->MsgBox()->ButtonPopUpMsgBox2Click();
    EXPECT_EQ(w->GetOrder(), order);
    EXPECT_EQ(order->ImageUsedCount(), 1);

    w->ActionCancelOrderExecute();
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // The new order does not come with the click; it is there only after events have been pumped.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->GetOrder() && w->GetOrder()->IsEmpty(); }));
    // One clean-up for two questions: the refused one started none.
    EXPECT_EQ(fLog.Count("TMainNavi.memoryCleanUp: start"), 1);

    // A window on its way out keeps its order for the last backup.
    AddPictures(*w, 1);
    // The cancelled order was replaced, so the pointer is read again before it is compared.
    order = w->GetOrder();
    // Once closing is confirmed, orderCancel leaves the order as it is; otherwise the last backup
    // would lose the customer's picture.
    w->closeConfirmed();
    w->orderCancel();
    EXPECT_EQ(w->GetOrder(), order);
    EXPECT_EQ(w->GetOrder()->ImageUsedCount(), 1);
}

TEST_F(MainNaviOrder, TheKioskMarkerIsThereExactlyWhileACustomerIsAtWork)
{
    const QString marker = fCfg->GetKioskInUsePath();
    for (const bool kiosk : {false, true}) {
        SCOPED_TRACE(kiosk ? "kiosk" : "desktop");
        // The mode is set before the window is created, so the window knows no other mode from its
        // start.
        fCfg->SetKVuseMode(kiosk ? Kiosk : Std);
        auto w = Started();
        w->SetShopInfoLoaded(true);
        w->orderChanged();
        EXPECT_FALSE(QFileInfo::exists(marker)) << "nobody at work on the home step";
        w->orderMarkAsUsed();
        EXPECT_EQ(QFileInfo::exists(marker), kiosk);
        if (kiosk) {
            // The marker holds today's date in the system's short format and a newline, in the
            // local 8-bit encoding.
            EXPECT_EQ(ReadAll(marker),
                      (QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + "\n").toLocal8Bit());
        }
        w->orderCancel();
        EXPECT_FALSE(QFileInfo::exists(marker)) << "back home with an unused order";
    }

    // A marker that cannot be written is logged; the change goes on.
    auto w = Started();
    // The loop ended with kiosk true, so the configuration is still in kiosk mode. In Std mode no
    // marker would be attempted and nothing would be logged.
    w->SetShopInfoLoaded(true);
    TFileTools::SetCommitFault([](const QString&) { return EACCES; });
    EXPECT_NO_THROW(w->orderMarkAsUsed());
    TFileTools::SetCommitFault(nullptr);
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(w->GetOrder()->isUsed());
    EXPECT_GE(fLog.Count("Failed to create FileKioskInUsePath : "), 1) << qPrintable(fLog.Text());
}

TEST_F(MainNaviOrder, OnlyAnOrderSentToTheLaboratoryIsArchived)
{
    auto w = Started();
    TPrintOrder& order = *w->GetOrder();
    // The order keeps only a pointer to this object, which is destroyed before the window. The
    // pointer is therefore set back to null after the loop.
    Commande2 sent;
    struct TCase {
        const char* name;
        TSendType sendType;
        const char* number; // null: nothing sent
        const char* logged;
    };
    const TCase cases[] = {
        {"saved on media", stSave, "1001", "TMainNavi.archiveOrder: ignored: order saved on media"},
        {"not sent", stUpload, nullptr, "TMainNavi.archiveOrder: ignored: order not sent!"},
        {"sent", stUpload, "1002", "TMainNavi.archiveOrder: done: path="},
        {"refused number", stUpload, "../1003", "TMainNavi.archiveOrder"},
    };
    const QString folder = fCfg->CalcOrderArchivePath();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        order.SetsendType(c.sendType);
        sent.SetNumero(QString::fromLatin1(c.number ? c.number : ""));
        order.SetWebSvcFirstLabOrderSent(c.number ? &sent : nullptr);
        // The log grows from case to case, and the last case's text is also the start of the
        // earlier cases' lines. Only the increase by one is compared, not the total.
        const int before = fLog.Count(QLatin1String(c.logged));
        EXPECT_NO_THROW(w->archiveOrder());
        EXPECT_EQ(fLog.Count(QLatin1String(c.logged)), before + 1) << qPrintable(fLog.Text());
    }
    order.SetWebSvcFirstLabOrderSent(nullptr);
    // The file takes its name from the number. "../1003" would have led out of the folder, so just
    // the second upload leaves a file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"1002.kvo"});
    EXPECT_EQ(fLog.Count("FATAL"), 1) << "the refused number, logged and not raised";
}

} // namespace
