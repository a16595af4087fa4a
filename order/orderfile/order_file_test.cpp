/*
 * Tests how an order is saved, reloaded and repaired, against a stub main window that offers a
 * small catalogue of formats. A typical test builds an order from the fixture's pictures and
 * formats, writes it into a temporary folder, changes something around it (a picture's file, the
 * catalogue, the bytes of the order file) and reloads it through the fixture, which also fills a
 * report. Many checks compare addresses rather than values, because a picture named in several
 * places must come back as one object owned by the order. Damaged files are not saved but put
 * together from small XML pieces. The later tests make saves fail, stop half-way or run beside the
 * main thread, and look at what becomes of the old file and of Dirty.
 */
#include "order/orderfile/order_file.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tools/file_tools.h"
#include "foundation/tools/testsupport/small_file_system.h"
#include "order/effects/image_effects.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/orderfile/testsupport/order_file_fixtures.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "xml/serializer/testsupport/serializer_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// The golden file under testdata, or rewritten from `bytes` when
// LC_WRITE_GOLDENS is set.
QByteArray Golden(const char* name, const QByteArray& bytes)
{
    const QString path = QStringLiteral(LC_TESTDATA_DIR "/") + QLatin1String(name);
    // With the variable set, the bytes are written first and then read back by the return below,
    // so the caller compares them with themselves. Such a run renews the file and checks nothing.
    if (qEnvironmentVariableIsSet("LC_WRITE_GOLDENS"))
        WriteAll(path, bytes);
    return ReadAll(path);
}

// Rewrites what a picture writes, as the customer archive does.
class TRenamingZipper final : public IPrintOrderZipper
{
public:
    // The tests need only ImageToSave from the archive; these three give the plainest answers that
    // satisfy the interface.
    QString TempFilePath(const QString& name) override { return name; }
    void ZipAdd(const QString&, const QString&) override {}
    qint32 ProgressPercent() override { return 0; }
    // The three strings come in holding what a plain save would write and go out holding what is
    // written instead. For the picture P2 with label "two.jpg" and data "d2" the element gets
    // "kzo:P2", "zip-two.jpg" and "in archive".
    void ImageToSave(TOrderImageBase*, QString& id, QString& label, QString& data) override
    {
        // Thrown from inside the writing of a picture, so the save is interrupted after the new
        // file was begun.
        if (fails)
            throw EInOutError(QStringLiteral("archive full"));
        id = QStringLiteral("kzo:") + id;
        label = QStringLiteral("zip-") + label;
        data = QStringLiteral("in archive");
    }
    // Set by a test before the save to make the first picture that reaches the archive fail.
    bool fails = false;
};

// Holds the catalogue, the temporary folder and the pictures no order has taken over yet. SetUp
// gives the formats fixed ids, which the hand-written XML further down relies on: 10 is glossy,
// and 99 is an id that no format here has.
class OrderFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The thread that runs the test is declared the main thread before any order exists, so
        // that the thread started by the background save test counts as another one.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        glossy.SetId(10);
        glossy.SetLargeur(102);
        glossy.SetLongueur(152);
        glossy.SetNomSimple(QStringLiteral("Glossy"));
        matte.SetId(11);
        matte.SetLargeur(130);
        matte.SetLongueur(180);
        matte.SetNomSimple(QStringLiteral("Matte"));
        // The lists are given the addresses of the fixture's own members. Tests therefore check
        // with &glossy that a reloaded product is bound to this very format, and take a format out
        // of the catalogue by passing the same address.
        main.printProducts.Add(&glossy);
        main.printProducts.Add(&matte);
        card.SetId(30);
        card.SetLargeur(105);
        card.SetLongueur(148);
        card.SetTemplate(true);
        cardTemplate.SetId(300);
        main.templateProducts.Add(&card);
        main.templatesVandrel.Add(&cardTemplate);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A picture on the customer's medium, `data` its locator; valid.
    TOrderImageBase* picture(const QString& id, const QString& data = {})
    {
        // Without `data`, the locator is derived from the id: IMG_0002 gets the label IMG_0002.JPG
        // and the locator card:/DCIM/IMG_0002.JPG. An empty `data` counts as none, so a picture
        // with an empty locator can't be made here.
        const QString locator = data.isEmpty() ? QStringLiteral("card:/DCIM/") + id + QStringLiteral(".JPG") : data;
        // The fixture owns the new picture and the caller gets a plain pointer. Ownership moves on
        // only when print(), or the test itself, releases the entry.
        return kept.emplace_back(FilePicture(id, id + QStringLiteral(".JPG"), locator, true)).get();
    }
    // The order's object for the picture, printed by `prod`.
    TOrderImageBase* print(TTirageProduct* prod, TOrderImageBase* img)
    {
        // The product answers with the object the order uses for this picture, which need not be
        // the one passed in. Callers should go on with the returned pointer.
        TOrderImageBase* got = prod->ImageUsedAdd(img);
        // Only if the order took the very object that was passed does the fixture let go of it;
        // otherwise both would free it. When another object comes back, the passed one stays in
        // `kept` and is freed with the fixture. Released entries remain as null pointers, so
        // printing a picture a second time for another product finds no match and changes nothing.
        for (auto& k : kept)
            if (k.get() == got)
                k.release(); // the order's now
        return got;
    }
    // Looks up the picture's print group first and then the entry of `prod` in it. Null means
    // either that the picture has no group or that its group has no entry for this product. The
    // entry stays owned by its group.
    TImageTirageData* entry(TPrintOrder& o, TOrderImageBase* img, TTirageProduct* prod) const
    {
        TImageTirageGroupData* g = o.ImagesSelectionneesTirageFind(img);
        if (!g)
            return nullptr;
        for (const auto& e : g->Formats())
            if (e->Product() == prod)
                return e.get();
        return nullptr;
    }

    // Two pictures printed in glossy, one of them edited; fixed dates and a
    // name that needs escaping.
    std::unique_ptr<TPrintOrder> smallOrder()
    {
        auto o = std::make_unique<TPrintOrder>(&main);
        o->SetConsumerName(QStringLiteral("Anne & <Bob>"));
        // Constants instead of the current time keep the saved bytes the same from run to run,
        // which the comparison with the golden file needs.
        o->SetDateOrder(TDateTime(45000.5));
        o->SetDateWithdrawal(TDateTime(45002));
        TTirageProduct* p = o->TirageProductAdd(&glossy, 2);
        print(p, picture(QStringLiteral("IMG_0001")));
        TOrderImageBase* b = print(p, picture(QStringLiteral("IMG_0002")));
        // The entry exists because print() has just put the picture under `p`, so it is used
        // without a null check. Only IMG_0002, the second picture, is edited; the golden test
        // looks for the brightness of 20 at index 1.
        TImageEffects* fx = entry(*o, b, p)->GetEffects();
        fx->AngleAdd(90);
        fx->SetBrightness(20);
        return o;
    }

    std::unique_ptr<TPrintOrder> reload(const QString& file)
    {
        // The report is a member that outlives a single reload. Clearing it first means that the
        // checks after a second reload see only what that reload found.
        report = TOrderReloadReport();
        // Exceptions of the load are passed on, which the tests of refused files depend on.
        return OrderFileTryLoadCreate(&main, file, &report);
    }

    QTemporaryDir dir;
    // Declared before the formats and `kept`, thus destroyed after them. The orders are locals of
    // the test bodies and go before any fixture member, so the main window and formats they point
    // to are still there when they are freed.
    TOrderFileMainFrame main;
    Tirage2 glossy, matte, card;
    KZTtemplateVandrel2 cardTemplate;
    // Pictures still owned by the fixture. An entry becomes null once an order has taken its
    // picture over.
    std::vector<std::unique_ptr<TOrderImageBase>> kept;
    TOrderReloadReport report;
};

// The element names are fixed: files of earlier runs use them.
TEST_F(OrderFile, EveryClassOfTheOrderHasItsFixedElementName)
{
    TXMLSerializer s;
    RegisterOrderXmlClasses(s);
    EXPECT_TRUE(s.ClassesOptions().Contains(TxsSpecialClassTypes::scTonlyRegistered));
    const char* const names[] = {
        "PrintOrder", "PrintProduct", "MediaSaveProduct", "TemplateProduct", "AlbumProduct",
        "ImagePrintGroupData", "ImagePrintData", "ImageEffects", "ImageEffectOpItem", "CustomizedFrame",
        "CustomizedPage", "CustomizedAlbumPage", "CustomizedAlbumCover", "FrameBorder", "ClipartFrame",
        "TextBloc", "Address", "Print", "MediaSaveInfo", "AlbumPhotographe", "TemplateVandrel", "Vignette",
        "MaterColor", "Consommateur", "CommandeTemplate", "CommandeTemplateCadre",
        "LigneDeCommande", "HistoConsoCommande", "BackgroundRange", "BackgroundAlbum", "TemplateCalendar",
        "TemplateCalendarImage", "CommandeAlbumPage", "CommandeAlbumCadre",
    };
    // Goes from the name to the class and back again. The first step is what loading needs, the
    // second shows that saving would write this same name and not another one the class may answer
    // to.
    for (const char* name : names) {
        TXMLSerializableClass cls = s.ClassFind(QLatin1String(name));
        // Stops at the first unknown name, since the next check would otherwise ask for the name
        // of a null class.
        ASSERT_NE(cls, nullptr) << name;
        // The main name, which saving writes.
        EXPECT_EQ(s.ClassName(cls, true), QLatin1String(name));
    }
}

TEST_F(OrderFile, WritesTheGoldenFileAndReadsItBackUnchanged)
{
    std::unique_ptr<TPrintOrder> o = smallOrder();
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);
    const QByteArray bytes = ReadAll(file);
    // The saved bytes are passed along so that the golden file can be renewed from them; in a
    // normal run they are only compared.
    EXPECT_EQ(bytes, Golden("print_order.kvo", bytes));
    EXPECT_TRUE(o->Dirty()) << "a forced save leaves Dirty as it was";
    // Each picture in the used list and in its print group.
    EXPECT_EQ(bytes.count("<OrderImage "), 4);
    // Pins down the order of the attributes as well as their values. The name is the position in
    // the list, so the second picture has 1.
    EXPECT_TRUE(bytes.contains(R"(<OrderImage name="1" id="IMG_0002" label="IMG_0002.JPG" data="card:/DCIM/IMG_0002.JPG"/>)"));

    std::unique_ptr<TPrintOrder> back = reload(file);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Dirty());
    EXPECT_TRUE(back->JustReloaded());
    EXPECT_EQ(back->ConsumerName(), QStringLiteral("Anne & <Bob>"));
    EXPECT_EQ(back->ImageUsedCount(), 2);
    ASSERT_EQ(back->TirageProducts().Count(), 1);
    // Compares addresses: the file holds the format's data, yet the reloaded product must point to
    // the catalogue's object and not to a copy read from the file.
    EXPECT_EQ(back->TirageProducts()[0]->Tirage(), &glossy) << "bound to the catalogue's format again";
    ASSERT_EQ(back->ImagesSelectionneesTirage().Count(), 2);
    // Each group must hold the same object as the used list, not a second picture of equal id. The
    // index can be shared because both lists were filled in the order in which the pictures were
    // printed.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(back->ImagesSelectionneesTirage()[i]->Image(), back->usedImagesList()[i]);
    TImageTirageData* edited = entry(*back, back->usedImagesList()[1], back->TirageProducts()[0]);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetEffects()->Brightness(), 20);
    EXPECT_EQ(report.ImageUsedInvalidCount, 0);
    EXPECT_TRUE(report.ProductReloadMessage.isEmpty());

    const QString again = path(QStringLiteral("again.kvo"));
    // Saving the reloaded order must give the same bytes. This catches whatever the single checks
    // above don't ask about, such as a property that is read but not kept, or lists that come back
    // in another order.
    OrderFileForceSave(*back, again);
    EXPECT_EQ(ReadAll(again), bytes);
}

TEST_F(OrderFile, PicturesWithoutIdAreLeftOutAndAnArchiveRewritesTheOthers)
{
    TPrintOrder o(&main);
    std::vector<std::unique_ptr<TOrderImageBase>> pics;
    // The picture with the empty id stands first on purpose, so that leaving it out has an effect
    // on the position of the one after it.
    pics.push_back(FilePicture(QString(), QStringLiteral("no id"), QStringLiteral("x"), true));
    pics.push_back(FilePicture(QStringLiteral("P2"), QStringLiteral("two.jpg"), QStringLiteral("d2"), true));
    o.SetA00Images(std::move(pics));

    const QString plain = path(QStringLiteral("plain.kvo"));
    OrderFileForceSave(o, plain);
    const QByteArray bytes = ReadAll(plain);
    EXPECT_FALSE(bytes.contains("no id"));
    // The item keeps its index: the left-out one leaves a gap.
    EXPECT_TRUE(bytes.contains(R"(<OrderImage name="1" id="P2" label="two.jpg" data="d2"/>)")) << bytes.constData();

    TRenamingZipper zipper;
    const QString zipped = path(QStringLiteral("order.kvo"));
    // The same order goes through the archive now. The name stays 1 as in the plain file; only id,
    // label and data are replaced.
    OrderFileForceSave(o, zipped, &zipper);
    EXPECT_TRUE(ReadAll(zipped).contains(R"(<OrderImage name="1" id="kzo:P2" label="zip-two.jpg" data="in archive"/>)"));
}

TEST_F(OrderFile, ReadsAnyLetterCaseOfThePictureElementAndKeepsAPictureWhoseFileIsGone)
{
    // A fixed input file from the test data rather than one saved here, since a save writes the
    // element name in one spelling only.
    std::unique_ptr<TPrintOrder> o = reload(QStringLiteral(LC_TESTDATA_DIR "/lower_case_picture.kvo"));
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->ImageUsedCount(), 1);
    TOrderImageBase* img = o->usedImagesList()[0];
    EXPECT_EQ(img->ImageID(), QStringLiteral("pic-1"));
    EXPECT_EQ(img->ImageLabel(), QStringLiteral("one.jpg"));
    EXPECT_EQ(img->ImageData(), QStringLiteral("/no/such/folder/one.jpg"));
    // The picture is invalid but still in the list with its id, label and data from the file.
    // Dropping it would lose the customer's choice.
    EXPECT_FALSE(img->IsImageValid());
    EXPECT_EQ(report.ImageUsedInvalidCount, 1);
    EXPECT_EQ(o->ConsumerName(), QStringLiteral("Alice"));
    EXPECT_EQ(main.CallsOf(QStringLiteral("OrderImageReload")).size(), 1u);
}

// An order read from a customer's archive says so in its file (older files
// do not): each of its pictures is looked for confined, whoever reads it.
TEST_F(OrderFile, AnArchivesOrderSaysSoInItsFileAndReloadsItsPicturesConfined)
{
    std::unique_ptr<TPrintOrder> o = smallOrder();
    struct Case {
        bool fromArchive;
        QStringList calls;
    };
    // For an order from an archive, each picture's reload stands between two OrderImagesConfine
    // calls. With the two pictures of the small order that makes six names in a row, hence the
    // list added to itself below.
    const QStringList confined{"OrderImagesConfine", "OrderImageReload", "OrderImagesConfine"};
    for (const Case& c : {Case{false, {"OrderImageReload", "OrderImageReload"}}, Case{true, confined + confined}}) {
        SCOPED_TRACE(c.fromArchive);
        // Both rounds save the same order object, so the flag is the only thing that differs
        // between the two files.
        o->SetFromArchive(c.fromArchive);
        const QString file = path(QStringLiteral("archive-%1.kvo").arg(c.fromArchive));
        OrderFileForceSave(*o, file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().contains("FromArchive"), c.fromArchive) << "written only when set";
        // The main window's log of calls runs through the whole test. Remembering its length here
        // lets the loop below pick out the calls of this round alone.
        const size_t before = main.Calls().size();
        std::unique_ptr<TPrintOrder> back = reload(file);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->FromArchive(), c.fromArchive);
        EXPECT_EQ(back->ImageUsedCount(), 2);
        QStringList recent;
        const auto calls = main.Calls();
        // Other calls the load makes on the main window are passed over; only the order of
        // confining and reloading matters here.
        for (size_t i = before; i < calls.size(); ++i)
            if (calls[i].name == "OrderImagesConfine" || calls[i].name == "OrderImageReload")
                recent << calls[i].name;
        EXPECT_EQ(recent, c.calls);
    }
}

TEST_F(OrderFile, AReloadWhosePictureFilesAreGoneKeepsEveryPictureAndCountsThem)
{
    auto o = std::make_unique<TPrintOrder>(&main);
    TTirageProduct* p = o->TirageProductAdd(&glossy, 1);
    QStringList files;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        // The picture's data is the path of a real file here, unlike the card: locators of the
        // other tests, so deleting the file can make the picture invalid.
        files << path(QLatin1String(name));
        WriteAll(files.last(), "jpeg");
        print(p, picture(QLatin1String(name), files.last()));
    }
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);
    // The first and the last file go and the middle one stays. The checks by index below would
    // then notice pictures that came back in another order.
    ASSERT_TRUE(QFile::remove(files[0]));
    ASSERT_TRUE(QFile::remove(files[2]));

    std::unique_ptr<TPrintOrder> back = reload(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(report.ImageUsedInvalidCount, 2);
    ASSERT_EQ(back->ImageUsedCount(), 3) << "the customer's choices stay, shown as broken pictures";
    EXPECT_FALSE(back->usedImagesList()[0]->IsImageValid());
    EXPECT_TRUE(back->usedImagesList()[1]->IsImageValid());
    EXPECT_FALSE(back->usedImagesList()[2]->IsImageValid());
    EXPECT_EQ(back->ImagesSelectionneesTirage().Count(), 3);
    // One reload per picture, although each is written twice.
    EXPECT_EQ(main.CallsOf(QStringLiteral("OrderImageReload")).size(), 3u);
    // Saved again, nothing is lost: the files may come back.
    const QString again = path(QStringLiteral("again.kvo"));
    OrderFileForceSave(*back, again);
    // A picture whose file is gone must write the same id, label and data as before. If the reload
    // had put something of its own into the broken ones, this comparison would fail.
    EXPECT_EQ(ReadAll(again), ReadAll(file));
    // The order's own load keeps the count for the screens.
    std::unique_ptr<TPrintOrder> viaOrder = TPrintOrder::TryLoadCreate(&main, file);
    ASSERT_NE(viaOrder, nullptr);
    EXPECT_EQ(viaOrder->ImageUsedInvalidCount(), 2);
}

TEST_F(OrderFile, AProductWhoseFormatIsGoneIsRemovedWithTheMessage)
{
    auto o = std::make_unique<TPrintOrder>(&main);
    TTirageProduct* keep = o->TirageProductAdd(&glossy, 1);
    TTirageProduct* gone = o->TirageProductAdd(&matte, 1);
    TOrderImageBase* a = print(keep, picture(QStringLiteral("A")));
    // `a` belongs to the order already, so this only adds a matte entry beside its glossy one. A
    // is thus printed in both formats and B in matte alone, which shows an entry removed from a
    // group as well as a group left empty.
    print(gone, a);
    print(gone, picture(QStringLiteral("B")));
    // Read now because the reloaded order will no longer have this product, while the expected
    // message names it.
    const QString label = gone->ProductLabel();
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);

    // Taken out after the save, so the file still names a format that the catalogue doesn't offer
    // at reload.
    main.printProducts.Remove(&matte);
    std::unique_ptr<TPrintOrder> back = reload(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(report.ProductReloadMessage, QStringLiteral("\r\n- ") + label + QStringLiteral(": not found, removed"));
    ASSERT_EQ(back->TirageProducts().Count(), 1);
    EXPECT_EQ(back->TirageProducts()[0]->Tirage(), &glossy);
    EXPECT_TRUE(back->Dirty()) << "the next background save writes what is left";
    std::unique_ptr<TPrintOrder> viaOrder = TPrintOrder::TryLoadCreate(&main, file);
    ASSERT_NE(viaOrder, nullptr);
    EXPECT_EQ(viaOrder->ProductReloadMessage(), report.ProductReloadMessage);
    // A save through the order writes only while it is dirty, then clears it.
    const QString saved = path(QStringLiteral("saved.kvo"));
    // This order is dirty because its load removed the matte product, and for that reason the save
    // has something to write.
    viaOrder->Save(saved);
    EXPECT_FALSE(viaOrder->Dirty());
    EXPECT_TRUE(QFileInfo::exists(saved));
    // Only the glossy print of A is left.
    ASSERT_EQ(back->ImagesSelectionneesTirage().Count(), 1);
    EXPECT_EQ(back->ImagesSelectionneesTirage()[0]->Image()->ImageID(), QStringLiteral("A"));
    // A's group lost its matte entry and keeps the glossy one; B's group had only the matte entry
    // and is gone.
    EXPECT_EQ(back->ImagesSelectionneesTirage()[0]->Formats().size(), 1u);
}

TEST_F(OrderFile, APicturePrintedAndPlacedInAFrameReloadsAsOneObject)
{
    // Runs once with the card in the catalogue and once without. The second round shows what
    // happens to the shared picture when the frame that points to it is removed together with its
    // product.
    for (const bool templateKept : {true, false}) {
        SCOPED_TRACE(templateKept ? "card kept" : "card format gone");
        auto o = std::make_unique<TPrintOrder>(&main);
        TTirageProduct* prints = o->TirageProductAdd(&glossy, 1);
        TOrderImageBase* shared = print(prints, picture(QStringLiteral("shared")));
        TTemplateProduct* tpl = o->TemplateProductAdd(&card, 1);
        auto page = std::make_unique<TCustomizedPage>();
        page->SetProduct(tpl);
        page->SetTplVandrel(&cardTemplate);
        page->SetPageNum(1);
        // The frame keeps a plain pointer to its page. Moving the page's unique_ptr into the
        // vector later doesn't move the page itself, so that pointer stays good.
        auto frame = std::make_unique<TCustomizedFrame>(page.get());
        // The frame gets the order's own object, the one the print group uses, and doesn't become
        // its owner.
        frame->SetImage(shared);
        page->FrameAdd(std::move(frame));
        // The list is filled with push_back because the elements of an initializer list would have
        // to be copied, which a unique_ptr doesn't allow.
        std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
        pages.push_back(std::move(page));
        tpl->SetPages(std::move(pages));
        const QString file = path(QStringLiteral("OrderBackup.kvo"));
        OrderFileForceSave(*o, file);
        // In the used pictures, in the print group and in the frame.
        EXPECT_EQ(ReadAll(file).count(R"(<OrderImage id="shared")") + ReadAll(file).count(R"(" id="shared")"), 3);

        if (!templateKept)
            main.templateProducts.Remove(&card);
        // The log still holds the calls of the previous round, so the check below works with the
        // difference. One call is expected although the file names the picture three times: the
        // first element reloads it and the others find it in the order.
        const size_t reloadsBefore = main.CallsOf(QStringLiteral("OrderImageReload")).size();
        std::unique_ptr<TPrintOrder> back = reload(file);
        // The card goes back into the catalogue before the first ASSERT that could leave the test.
        if (!templateKept)
            main.templateProducts.Add(&card);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->ImageUsedCount(), 1);
        TOrderImageBase* img = back->usedImagesList()[0];
        ASSERT_EQ(back->ImagesSelectionneesTirage().Count(), 1);
        EXPECT_EQ(back->ImagesSelectionneesTirage()[0]->Image(), img);
        EXPECT_EQ(main.CallsOf(QStringLiteral("OrderImageReload")).size() - reloadsBefore, 1u);
        if (templateKept) {
            ASSERT_EQ(back->TemplatesProducts().Count(), 1);
            TCustomizedPageBase* reloadedPage = back->TemplatesProducts()[0]->GetPageByNum(1);
            ASSERT_NE(reloadedPage, nullptr);
            ASSERT_EQ(reloadedPage->CustomizedFrameList().GetCount(), 1);
            TCustomizedFrame* reloadedFrame = reloadedPage->CustomizedFrameList().GetItem(0);
            EXPECT_EQ(reloadedFrame->Image(), img);
            EXPECT_FALSE(reloadedFrame->ImageToFree()) << "the order owns it";
        } else {
            // The card and its frame are gone; the picture stays whole.
            EXPECT_EQ(back->TemplatesProducts().Count(), 0);
            // Reading the id touches the object. If the removed frame had freed the picture along
            // with itself, a sanitizer build would report it here.
            EXPECT_EQ(img->ImageID(), QStringLiteral("shared"));
        }
    }
}

TEST_F(OrderFile, PrintEntriesWithoutQuantityAreDroppedWithGroupsLeftEmpty)
{
    auto o = std::make_unique<TPrintOrder>(&main);
    TTirageProduct* g = o->TirageProductAdd(&glossy, 1);
    TTirageProduct* m = o->TirageProductAdd(&matte, 1);
    TOrderImageBase* alone = print(g, picture(QStringLiteral("alone")));
    TOrderImageBase* both = print(g, picture(QStringLiteral("both")));
    print(m, both);
    // Zero and negative quantities both count as no quantity. "alone" has only its entry with 0
    // and loses its group; "both" loses the glossy entry with -1 and keeps the matte one with 3.
    entry(*o, alone, g)->SetQuantity(0);
    entry(*o, both, g)->SetQuantity(-1);
    entry(*o, both, m)->SetQuantity(3);
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);

    std::unique_ptr<TPrintOrder> back = reload(file);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->ImagesSelectionneesTirage().Count(), 1);
    TImageTirageGroupData* left = back->ImagesSelectionneesTirage()[0];
    EXPECT_EQ(left->Image()->ImageID(), QStringLiteral("both"));
    ASSERT_EQ(left->Formats().size(), 1u);
    EXPECT_EQ(left->Formats()[0]->Quantity(), 3);
    // Matte is still at index 1, so the glossy product stayed in the order although none of its
    // print entries did.
    EXPECT_EQ(left->Formats()[0]->Product(), back->TirageProducts()[1]);
    EXPECT_TRUE(back->Dirty());
    // Dropped entries make the order dirty but are not announced to the customer; the message is
    // for products whose format is gone.
    EXPECT_TRUE(report.ProductReloadMessage.isEmpty());
}

TEST_F(OrderFile, NoPathOrNoFileIsNoOrder)
{
    EXPECT_EQ(reload(QString()), nullptr);
    EXPECT_EQ(reload(path(QStringLiteral("missing.kvo"))), nullptr);
    EXPECT_EQ(reload(dir.path()), nullptr) << "a folder is no order file";
    // Null alone could also follow from a load that was begun and given up. An empty log shows
    // that the main window wasn't asked for anything.
    EXPECT_TRUE(main.Calls().empty());
}

// A macro and not a constant, because the rows below join it with their own text at compile time,
// which works only for string literals. It gives a used list with the one picture p.
#define USED_P                                                                                                 \
    "<PrintOrder.A00Images type=\"Array\"><OrderImage name=\"0\" id=\"p\" label=\"p.jpg\" data=\"card:p\"/>" \
    "</PrintOrder.A00Images>"

TEST_F(OrderFile, ADamagedFileRaises)
{
    const struct {
        const char* what;
        const char* xml;
        // A part of the expected text; it has to occur somewhere in the messages of the exception,
        // not to match them whole.
        const char* message;
    } cases[] = {
        {"another root", "<Other><PrintOrder/></Other>", "Bad xml root, expected: XmlSerializerV1_0, found: Other"},
        {"a class that is not registered",
         "<XmlSerializerV1_0><PrintOrder><PrintOrder.PrintProducts type=\"Array\"><TTirageProduct name=\"0\"/>"
         "</PrintOrder.PrintProducts></PrintOrder></XmlSerializerV1_0>",
         "Xml node TTirageProduct invalid, persistent class not found"},
        {"another class at the top", "<XmlSerializerV1_0><PrintProduct/></XmlSerializerV1_0>",
         "Xml node PrintProduct invalid, should match class PrintOrder"},
        {"broken text", "<XmlSerializerV1_0><PrintOrder><PrintOrder.ConsumerName type=\"UString\">x</Print", ""},
        // The order's picture on its way to a print group, and to a frame,
        // when the text breaks: freed once, by the order.
        {"broken after a print group's picture",
         "<XmlSerializerV1_0><PrintOrder>" USED_P
         "<PrintOrder.PrintImages type=\"Array\"><ImagePrintGroupData name=\"0\"><ImagePrintGroupData.Image type=\"Object\">"
         "<OrderImage id=\"p\" label=\"p.jpg\" data=\"card:p\"/></Broken>",
         "unexpected section closed"},
        {"broken after a frame's picture",
         "<XmlSerializerV1_0><PrintOrder>" USED_P
         "<PrintOrder.TemplateProducts type=\"Array\"><TemplateProduct name=\"0\"><TemplateProduct.Pages type=\"Array\">"
         "<CustomizedPage name=\"0\"><CustomizedPage.Frames type=\"Array\"><CustomizedFrame name=\"0\">"
         "<CustomizedFrame.Image type=\"Object\"><OrderImage id=\"p\" label=\"p.jpg\" data=\"card:p\"/>"
         "</CustomizedFrame.Image></CustomizedFrame></CustomizedPage.Frames></CustomizedPage></Broken>",
         "unexpected section closed"},
    };
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("damaged.kvo"));
        // The XML declaration is put in front here, so the rows start directly with their root
        // element.
        WriteAll(file, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + c.xml);
        try {
            reload(file);
            // Records a failure and goes on with the next row, so one file that is wrongly
            // accepted doesn't hide the results of the others.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const std::exception&) {
            // An exception can yield several texts here. They are joined because the expected part
            // may be in any one of them.
            const QStringList texts = ExceptionMessages(std::current_exception());
            EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QLatin1String(c.message))) << c.what << ": " << texts.join(QLatin1Char('\n')).toStdString();
        }
    }
}
#undef USED_P

// The pieces of the damaged files below, each as small as the fault allows.
QByteArray OrderText(const QByteArray& inner)
{
    // Wraps the properties given as `inner` in the root and the order element, so a row spells out
    // only the part it is about.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<XmlSerializerV1_0><PrintOrder>" + inner +
           "</PrintOrder></XmlSerializerV1_0>";
}
QByteArray PictureText(const char* id, const char* name = nullptr)
{
    // PictureText("p", "0") gives an element with the name 0, the id p, the label p.jpg and the
    // data card:p. Without a name the attribute is left out, as for a picture that is the value of
    // a property and not an item of a list.
    return QByteArray("<OrderImage") + (name ? QByteArray(" name=\"") + name + "\"" : QByteArray()) + " id=\"" + id +
           "\" label=\"" + id + ".jpg\" data=\"card:" + id + "\"/>";
}
QByteArray UsedText(std::initializer_list<const char*> ids, const char* type = "type=\"Array\"")
{
    // `type` is the whole text of the attribute, not just its value, so a row can give another
    // type or drop the attribute altogether.
    QByteArray out = QByteArray("<PrintOrder.A00Images ") + type + ">";
    int n = 0;
    // The names count up from 0 by position, even when an id is repeated: {"p", "p"} gives two
    // pictures named 0 and 1 with the same id.
    for (const char* id : ids)
        out += PictureText(id, QByteArray::number(n++).constData());
    return out + "</PrintOrder.A00Images>";
}
// One product of quantity 1 whose format has the id 10, the fixture's glossy. A row that needs it
// spoilt changes a copy, as the constant is shared by the rows.
const QByteArray kGlossyProduct =
    "<PrintOrder.PrintProducts type=\"Array\"><PrintProduct name=\"0\"><PrintProduct.Quantity type=\"Int64\">1"
    "</PrintProduct.Quantity><PrintProduct.Tirage type=\"Object\"><Print><Print.Id type=\"Int64\">10</Print.Id>"
    "</Print></PrintProduct.Tirage></PrintProduct></PrintOrder.PrintProducts>";
// A print group of the picture, one entry for the format `tirageId`.
QByteArray GroupText(const char* id, int tirageId = 10, bool withPicture = true)
{
    // The entry refers to its product only through the id of the format, so GroupText("q", 99)
    // gives a print whose product doesn't exist. The formats stand before the picture, and without
    // `withPicture` the picture property is missing and `id` goes unused.
    return "<ImagePrintGroupData><ImagePrintGroupData.Formats type=\"Array\"><ImagePrintData>"
           "<ImagePrintData.Quantity type=\"Int64\">2</ImagePrintData.Quantity><ImagePrintData.TirageId type=\"Int64\">" +
           QByteArray::number(tirageId) +
           "</ImagePrintData.TirageId></ImagePrintData></ImagePrintGroupData.Formats>" +
           (withPicture ? "<ImagePrintGroupData.Image type=\"Object\">" + PictureText(id) + "</ImagePrintGroupData.Image>"
                        : QByteArray()) +
           "</ImagePrintGroupData>";
}
QByteArray GroupsText(const QByteArray& groups, const char* type = "type=\"Array\"")
{
    // `type` works as in UsedText: passing an empty text leaves the list without a type attribute.
    return QByteArray("<PrintOrder.PrintImages ") + type + ">" + groups + "</PrintOrder.PrintImages>";
}

// A list read as anything but a list, used pictures after what names them:
// the file is refused, and whatever the load made is freed once (the
// sanitizer builds see a leak or a double free).
TEST_F(OrderFile, AListOfAnotherTypeOrPicturesOutOfPlaceRefuseTheFile)
{
    const struct {
        const char* what;
        // Unlike in the table above, the rows are put together at run time by the helper functions
        // and therefore held as QByteArray.
        QByteArray xml;
        const char* message;
    } cases[] = {
        {"products as \"Arrax\"",
         OrderText(UsedText({"p"}) + QByteArray(kGlossyProduct).replace("PrintProducts type=\"Array\"", "PrintProducts type=\"Arrax\"")),
         "property TPrintOrder.PrintProducts holds a list, not a value of type \"Arrax\""},
        {"print groups without a type", OrderText(UsedText({"p"}) + kGlossyProduct + GroupsText(GroupText("p"), "")),
         "property TPrintOrder.PrintImages holds a list, not a value of type \"\""},
        {"used pictures as text", OrderText(UsedText({"p"}, "type=\"UString\"")),
         "property TPrintOrder.A00Images holds a list, not a value of type \"UString\""},
        {"photo books as a number",
         OrderText("<PrintOrder.AlbumProducts type=\"Int64\"><AlbumProduct/></PrintOrder.AlbumProducts>"),
         "property TPrintOrder.AlbumProducts holds a list"},
        {"media saves as text in place of their items",
         OrderText("<PrintOrder.MediaSaveProducts type=\"Array\">USB stick</PrintOrder.MediaSaveProducts>"),
         "property TPrintOrder.MediaSaveProducts holds text, not a list of items"},
        {"templates as text in place of their items",
         OrderText("<PrintOrder.TemplateProducts type=\"Array\">2 cards</PrintOrder.TemplateProducts>"),
         "property TPrintOrder.TemplateProducts holds text, not a list of items"},
        {"photo books as text in place of their items",
         OrderText("<PrintOrder.AlbumProducts type=\"Array\">book</PrintOrder.AlbumProducts>"),
         "property TPrintOrder.AlbumProducts holds text, not a list of items"},
        {"print entries as text in place of their items",
         OrderText(UsedText({"p"}) + kGlossyProduct +
                   GroupsText("<ImagePrintGroupData><ImagePrintGroupData.Formats type=\"Array\">2 x 10"
                              "</ImagePrintGroupData.Formats><ImagePrintGroupData.Image type=\"Object\">" +
                              PictureText("p") + "</ImagePrintGroupData.Image></ImagePrintGroupData>")),
         "property TImageTirageGroupData.Formats holds text, not a list of items"},
        {"the address as text", OrderText("<PrintOrder.PostalAddress type=\"UString\">x</PrintOrder.PostalAddress>"),
         "property TPrintOrder.PostalAddress holds an object"},
        {"used pictures after a group that names one",
         OrderText(kGlossyProduct + GroupsText(GroupText("p")) + UsedText({"p"})),
         "the used pictures come after pictures that name them"},
        {"a picture in place of the order", "<XmlSerializerV1_0>" + PictureText("p") + "</XmlSerializerV1_0>",
         "a picture in place of the order"},
        {"broken after a picture missing from the used pictures",
         OrderText(UsedText({"p"}) + "<PrintOrder.PrintImages type=\"Array\"><ImagePrintGroupData>"
                                     "<ImagePrintGroupData.Image type=\"Object\">" + PictureText("q") + "</Broken>"),
         "unexpected section closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("damaged.kvo"));
        // Written as it is: OrderText has already put the XML declaration in front of what it
        // wraps.
        WriteAll(file, c.xml);
        try {
            reload(file);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception&) {
            const QString texts = ExceptionMessages(std::current_exception()).join(QLatin1Char('\n'));
            EXPECT_TRUE(texts.contains(QLatin1String(c.message))) << texts.toStdString();
        }
    }
}

// What a damaged file leaves inconsistent is mended, said in the report and
// the log, and the order is dirty so that the next save writes it mended.
TEST_F(OrderFile, ADamagedFileIsRepairedAndTheReportSaysHow)
{
    const struct {
        const char* what;
        QByteArray xml;
        // One line that must be among the repairs. Others may stand beside it, as for the file
        // without used pictures, where a picture is added and two groups are merged as well.
        const char* repair;
        // Returns void so that the checks can use ASSERT. A failing ASSERT leaves only this
        // function, and the loop still goes on to save and reload the order.
        std::function<void(TPrintOrder&)> check;
    } cases[] = {
        {"a group's picture missing from the used pictures",
         OrderText(UsedText({"p"}) + kGlossyProduct + GroupsText(GroupText("p") + GroupText("q"))),
         "picture q (q.jpg) missing from the used pictures: added",
         [](TPrintOrder& o) {
             // q is added behind p, so it is at index 1, and the second group must hold that same
             // object.
             ASSERT_EQ(o.ImageUsedCount(), 2);
             ASSERT_EQ(o.ImagesSelectionneesTirage().Count(), 2);
             EXPECT_EQ(o.ImagesSelectionneesTirage()[1]->Image(), o.usedImagesList()[1]);
             EXPECT_EQ(o.usedImagesList()[1]->ImageID(), QStringLiteral("q"));
         }},
        {"no used pictures at all", OrderText(kGlossyProduct + GroupsText(GroupText("q") + GroupText("q"))),
         "picture q (q.jpg) missing from the used pictures: added",
         [](TPrintOrder& o) {
             // Both groups name q. The first adds it to the used pictures, the second then finds
             // it there, so there is one picture with two groups, and these become one.
             ASSERT_EQ(o.ImageUsedCount(), 1);
             ASSERT_EQ(o.ImagesSelectionneesTirage().Count(), 1) << "and the two groups merged";
             EXPECT_EQ(o.ImagesSelectionneesTirage()[0]->Image(), o.usedImagesList()[0]);
         }},
        {"a print whose product is gone",
         OrderText(UsedText({"p", "q"}) + kGlossyProduct + GroupsText(GroupText("p") + GroupText("q", 99))),
         "print of picture q (q.jpg) for format 99 without its product: removed",
         [](TPrintOrder& o) {
             // The only entry in q's group was for format 99. Once it is removed the group is
             // empty and goes too.
             ASSERT_EQ(o.ImagesSelectionneesTirage().Count(), 1);
             EXPECT_EQ(o.ImagesSelectionneesTirage()[0]->Image()->ImageID(), QStringLiteral("p"));
             EXPECT_EQ(o.ImageUsedCount(), 2) << "the picture stays chosen";
         }},
        {"two groups for one picture",
         OrderText(UsedText({"p"}) + kGlossyProduct + GroupsText(GroupText("p") + GroupText("p"))),
         "picture p (p.jpg) had two print groups: merged",
         [](TPrintOrder& o) {
             ASSERT_EQ(o.ImagesSelectionneesTirage().Count(), 1);
             TImageTirageGroupData* g = o.ImagesSelectionneesTirage()[0];
             // Merging moves the entries together without adding up their quantities: two entries
             // of 2 stay two entries.
             ASSERT_EQ(g->Formats().size(), 2u);
             for (const auto& e : g->Formats()) {
                 // An entry points back to its group. Those that came from the group that was
                 // given up must now name the surviving one, or they would point to a freed
                 // object.
                 EXPECT_EQ(e->Group(), g);
                 EXPECT_EQ(e->Product(), o.TirageProducts()[0]);
             }
         }},
        {"a picture listed twice among the used pictures",
         OrderText(UsedText({"p", "p"}) + kGlossyProduct + GroupsText(GroupText("p"))),
         "picture p (p.jpg) listed twice among the used pictures: one removed",
         [](TPrintOrder& o) {
             ASSERT_EQ(o.ImageUsedCount(), 1);
             // The group has to hold the copy that stayed in the list and not the one that was
             // removed.
             EXPECT_EQ(o.ImagesSelectionneesTirage()[0]->Image(), o.usedImagesList()[0]);
         }},
        {"a group without a picture",
         OrderText(UsedText({"p"}) + kGlossyProduct + GroupsText(GroupText("p") + GroupText("p", 10, false))),
         "print group without a picture: removed",
         [](TPrintOrder& o) { EXPECT_EQ(o.ImagesSelectionneesTirage().Count(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("damaged.kvo"));
        WriteAll(file, c.xml);
        std::unique_ptr<TPrintOrder> o = reload(file);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(report.Repairs.contains(QLatin1String(c.repair))) << report.Repairs.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(o->Dirty());
        // Runs on the order as mended by the load, before it is saved again.
        c.check(*o);
        // Mended once: the saved order reloads without another repair.
        const QString again = path(QStringLiteral("again.kvo"));
        OrderFileForceSave(*o, again);
        // reload() clears the report, so the next check sees only the repairs of this second load,
        // of which there must be none.
        ASSERT_NE(reload(again), nullptr);
        EXPECT_EQ(report.Repairs, QStringList());
    }
}

// A frame's picture missing from the used pictures joins them, and the frame
// shares the order's object as a frame of a whole file does.
TEST_F(OrderFile, AFramePictureMissingFromTheUsedPicturesJoinsThem)
{
    auto o = std::make_unique<TPrintOrder>(&main);
    TTemplateProduct* tpl = o->TemplateProductAdd(&card, 1);
    auto page = std::make_unique<TCustomizedPage>();
    page->SetProduct(tpl);
    page->SetTplVandrel(&cardTemplate);
    page->SetPageNum(1);
    auto frame = std::make_unique<TCustomizedFrame>(page.get());
    // Not passed through print(), so the order doesn't know this picture and the fixture goes on
    // owning it; the frame only points to it. That is how a file comes about that names a picture
    // in a frame but not among the used ones.
    TOrderImageBase* pic = picture(QStringLiteral("framed"));
    frame->SetImage(pic);
    page->FrameAdd(std::move(frame));
    std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
    pages.push_back(std::move(page));
    tpl->SetPages(std::move(pages));
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);
    ASSERT_EQ(ReadAll(file).count("id=\"framed\""), 1) << "only in the frame: the order never listed it";

    std::unique_ptr<TPrintOrder> back = reload(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(report.Repairs, QStringList{QStringLiteral("picture framed (framed.JPG) missing from the used pictures: added")});
    ASSERT_EQ(back->ImageUsedCount(), 1);
    ASSERT_EQ(back->TemplatesProducts().Count(), 1);
    TCustomizedPageBase* reloadedPage = back->TemplatesProducts()[0]->GetPageByNum(1);
    ASSERT_NE(reloadedPage, nullptr);
    ASSERT_EQ(reloadedPage->CustomizedFrameList().GetCount(), 1);
    // The same object in both places: the picture was handed to the order and the frame was left
    // with a pointer to it, not with a copy of its own.
    EXPECT_EQ(reloadedPage->CustomizedFrameList().GetItem(0)->Image(), back->usedImagesList()[0]);
}

// A clip-art border's decorating picture is the border's: reloaded (once
// and again) it stays with the border, never one of the customer's pictures
// and no repair. One the order does hold is shared, as any frame's picture.
TEST_F(OrderFile, AClipartBordersPictureStaysTheBorders)
{
    for (const bool orderHoldsIt : {false, true}) {
        SCOPED_TRACE(orderHoldsIt ? "also among the used pictures" : "the border's own");
        auto o = std::make_unique<TPrintOrder>(&main);
        TTemplateProduct* tpl = o->TemplateProductAdd(&card, 1);
        auto page = std::make_unique<TCustomizedPage>();
        page->SetProduct(tpl);
        page->SetTplVandrel(&cardTemplate);
        page->SetPageNum(1);
        auto frame = std::make_unique<TCustomizedFrame>(page.get());
        TOrderImageBase* pic = o->GlobalImageUsedAdd(picture(QStringLiteral("framed")));
        // Does by hand what print() does elsewhere: the order has just taken over the last picture
        // of `kept`, and the fixture must not free it as well.
        kept.back().release();
        frame->SetImage(pic);
        auto border = std::make_unique<TFrameBorder>(frame.get(), nullptr, nullptr);
        auto clipart = std::make_unique<TClipartFrame>();
        auto deco = FilePicture(QStringLiteral("scrap:deco"), QStringLiteral("deco.png"), QStringLiteral("scrap:deco"), true);
        // The two cases differ in who owns the picture. In the first the order takes it over and
        // the clip-art frame only points to it; in the second the clip-art frame becomes the owner
        // and the order doesn't hear of it.
        if (orderHoldsIt)
            clipart->SetImage(o->GlobalImageUsedAdd(deco.release()));
        else
            clipart->SetImageOwned(std::move(deco));
        border->SetClipartFrame(std::move(clipart));
        frame->SetFrameBorder(std::move(border));
        page->FrameAdd(std::move(frame));
        std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
        pages.push_back(std::move(page));
        tpl->SetPages(std::move(pages));
        const QString file = path(QStringLiteral("OrderBackup.kvo"));
        OrderFileForceSave(*o, file);

        // The second round reads the file that the first one wrote at its end. A border that lost
        // its ownership, or a picture that slipped into the used list during the first reload,
        // would show up there.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first reload" : "saved and reloaded again");
            std::unique_ptr<TPrintOrder> back = reload(file);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(report.Repairs, QStringList());
            EXPECT_FALSE(back->Dirty());
            // "framed" was added first and is at index 0 in both cases; the decorating picture
            // takes index 1 only when the order holds it.
            ASSERT_EQ(back->ImageUsedCount(), orderHoldsIt ? 2 : 1);
            EXPECT_EQ(back->usedImagesList()[0]->ImageID(), QStringLiteral("framed"));
            ASSERT_EQ(back->TemplatesProducts().Count(), 1);
            TCustomizedPageBase* reloadedPage = back->TemplatesProducts()[0]->GetPageByNum(1);
            ASSERT_NE(reloadedPage, nullptr);
            ASSERT_EQ(reloadedPage->CustomizedFrameList().GetCount(), 1);
            TCustomizedFrame* reloadedFrame = reloadedPage->CustomizedFrameList().GetItem(0);
            ASSERT_NE(reloadedFrame->FrameBorder(), nullptr);
            TClipartFrame* reloadedClipart = reloadedFrame->FrameBorder()->ClipartFrame();
            ASSERT_NE(reloadedClipart, nullptr);
            ASSERT_NE(reloadedClipart->Image(), nullptr);
            EXPECT_EQ(reloadedClipart->Image()->ImageID(), QStringLiteral("scrap:deco"));
            if (orderHoldsIt) {
                EXPECT_EQ(reloadedClipart->Image(), back->usedImagesList()[1]);
                EXPECT_FALSE(reloadedClipart->ImageToFree());
            } else {
                EXPECT_FALSE(back->IsImageUsed(QStringLiteral("scrap:deco")));
                // The border has to free this picture itself, since the order doesn't list it and
                // nobody else would.
                EXPECT_TRUE(reloadedClipart->ImageToFree());
            }
            OrderFileForceSave(*back, file);
        }
    }
}

// A save cut short between its temporary file and the rename leaves a whole
// copy beside the order file; the next start removes it.
TEST_F(OrderFile, ASaveCutShortLeavesNoCopyAfterTheNextStart)
{
    std::unique_ptr<TPrintOrder> o = smallOrder();
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);
    const QByteArray before = ReadAll(file);
    // Makes the new contents differ from the saved ones, so the checks can tell which of the two
    // the order file holds.
    o->SetConsumerName(QStringLiteral("Changed"));
    // Installs a hook, set for TFileTools as a whole, that ends the save at the point where the
    // finished temporary file would replace the order file.
    TFileTools::SetCommitFault([](const QString&) { return TFileTools::kSaveStopsHere; });
    EXPECT_THROW(OrderFileForceSave(*o, file), std::exception);
    // Taken out again at once, as it would hit later saves too. EXPECT_THROW doesn't leave the
    // test, so this line is reached even if nothing was thrown.
    TFileTools::SetCommitFault(nullptr);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // The order file and the temporary one beside it. Without this check the test could pass
    // although no copy was ever left behind.
    ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ReadAll(file), before);

    // This reload stands for the next start: it reads the old file and clears away the copy.
    std::unique_ptr<TPrintOrder> back = reload(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ConsumerName(), QStringLiteral("Anne & <Bob>")) << "the old file, whole";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("OrderBackup.kvo")});
}

TEST_F(OrderFile, AFailedSaveLeavesTheOldFileWholeAndTheOrderDirty)
{
    std::unique_ptr<TPrintOrder> o = smallOrder();
    const QString file = path(QStringLiteral("order.kvo"));
    OrderFileForceSave(*o, file);
    const QByteArray before = ReadAll(file);
    ASSERT_FALSE(before.isEmpty());

    // The archive fails once pictures are being written: the file was
    // started, not finished.
    o->SetConsumerName(QStringLiteral("Changed"));
    TRenamingZipper zipper;
    zipper.fails = true;
    EXPECT_THROW(OrderFileForceSave(*o, file, &zipper), std::exception);
    EXPECT_EQ(ReadAll(file), before);
    // Here the save itself ended with an exception and took its temporary file away, unlike the
    // save that is cut short, which leaves one for the next load to remove.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("order.kvo")}) << "no temporary file left";

    const QString nowhere = path(QStringLiteral("no/such/folder/OrderBackup.kvo"));
    // The order is still dirty at this point, because forced saves don't clear the mark; otherwise
    // OrderFileSave would write nothing and not fail.
    EXPECT_THROW(OrderFileSave(*o, nowhere), std::exception);
    EXPECT_TRUE(o->Dirty());
}

TEST_F(OrderFile, ASaveOnAFullDiskSaysSoAndKeepsTheOldFile)
{
    TSmallFileSystem fs;
    // Where the small file system can't be mounted the test is skipped with the reason, not
    // failed.
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Why().toStdString();
    std::unique_ptr<TPrintOrder> o = smallOrder();
    const QString file = fs.FilePath(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);
    const QByteArray before = ReadAll(file);
    // The first file was written while the order was small. With 200 more pictures the new one
    // needs far more room than the old.
    for (int i = 0; i < 200; ++i) // more than the disk has left
        print(o->TirageProducts()[0], picture(QStringLiteral("IMG_%1").arg(1000 + i)));
    fs.Fill();
    try {
        OrderFileSave(*o, file);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The whole text is compared: the message must name the file and the cause given by the
        // system. An exception of another type isn't caught here and fails the test.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot write file \"%1\". No space left on device").arg(file));
    }
    fs.Unfill();
    EXPECT_TRUE(o->Dirty());
    EXPECT_EQ(ReadAll(file), before);
}

// The background save runs on another thread: a change the main thread makes
// while the file is written waits for it, and leaves the order dirty, so the
// next save writes it.
TEST_F(OrderFile, AChangeDuringABackgroundSaveIsLeftForTheNextSave)
{
    std::unique_ptr<TPrintOrder> o = smallOrder();
    std::atomic<bool> writing{false};
    // The save reads the picture's id while it writes the file, so this hook tells the main thread
    // that the writing has begun.
    static_cast<TStubPicture*>(o->usedImagesList()[0])->onIdRead = [&] { writing = true; };
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    std::thread save([&] { OrderFileSave(*o, file); });
    // Waits until the save is in the middle of its work. Changing the order earlier could put the
    // new name into the first file, and the test would prove nothing.
    while (!writing)
        std::this_thread::yield();
    // Has to wait for the read lock the save holds, so the change comes too late for the file
    // being written.
    o->SetConsumerName(QStringLiteral("changed meanwhile"));
    save.join();
    // The hook refers to `writing`, which is destroyed before the order because it was declared
    // after it. The order must not keep a hook that points to it.
    static_cast<TStubPicture*>(o->usedImagesList()[0])->onIdRead = nullptr;
    EXPECT_FALSE(ReadAll(file).contains("changed meanwhile"));
    // If the save cleared Dirty after the change had got in, the new name would not be written
    // until something else changed.
    EXPECT_TRUE(o->Dirty());
    OrderFileSave(*o, file);
    EXPECT_TRUE(ReadAll(file).contains("changed meanwhile"));
}

TEST_F(OrderFile, SaveWritesOnlyWhatChangedAndAnEmptyOrderDeletesItsFile)
{
    std::unique_ptr<TPrintOrder> o = smallOrder();
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileSaveOrDelete(*o, file);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(o->Dirty());

    std::unique_ptr<TPrintOrder> back = reload(file);
    ASSERT_NE(back, nullptr);
    // With the file removed, a save that wrote anything would bring it back, so its absence shows
    // that the order wasn't written.
    ASSERT_TRUE(QFile::remove(file));
    OrderFileSave(*back, file);
    EXPECT_FALSE(QFile::exists(file)) << "an unchanged reloaded order writes nothing";

    // A new order starts out dirty, which the next checks use: the mark stays when there is no
    // file to delete and is cleared when one was deleted.
    TPrintOrder empty(&main);
    OrderFileSaveOrDelete(empty, file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(empty.Dirty()) << "no file, nothing changed";
    // Any contents will do, as the file is to be deleted and not read.
    WriteAll(file, "old backup");
    OrderFileSaveOrDelete(empty, file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(empty.Dirty());
}

} // namespace
