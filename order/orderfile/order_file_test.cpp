#include "order/orderfile/order_file.h"

#include "foundation/tasks/main_thread.h"
#include "order/effects/image_effects.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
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
#include <thread>

namespace {

// The golden file under testdata, or rewritten from `bytes` when
// LC_WRITE_GOLDENS is set.
QByteArray Golden(const char* name, const QByteArray& bytes)
{
    const QString path = QStringLiteral(LC_TESTDATA_DIR "/") + QLatin1String(name);
    if (qEnvironmentVariableIsSet("LC_WRITE_GOLDENS"))
        WriteAll(path, bytes);
    return ReadAll(path);
}

// Rewrites what a picture writes, as the customer archive does.
class TRenamingZipper final : public IPrintOrderZipper
{
public:
    QString TempFilePath(const QString& name) override { return name; }
    void ZipAdd(const QString&, const QString&) override {}
    qint32 ProgressPercent() override { return 0; }
    void ImageToSave(TOrderImageBase*, QString& id, QString& label, QString& data) override
    {
        if (fails)
            throw EInOutError(QStringLiteral("archive full"));
        id = QStringLiteral("kzo:") + id;
        label = QStringLiteral("zip-") + label;
        data = QStringLiteral("in archive");
    }
    bool fails = false;
};

class OrderFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        ASSERT_TRUE(dir.isValid());
        glossy.SetId(10);
        glossy.SetLargeur(102);
        glossy.SetLongueur(152);
        glossy.SetNomSimple(QStringLiteral("Glossy"));
        matte.SetId(11);
        matte.SetLargeur(130);
        matte.SetLongueur(180);
        matte.SetNomSimple(QStringLiteral("Matte"));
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
        const QString locator = data.isEmpty() ? QStringLiteral("card:/DCIM/") + id + QStringLiteral(".JPG") : data;
        return kept.emplace_back(FilePicture(id, id + QStringLiteral(".JPG"), locator, true)).get();
    }
    // The order's object for the picture, printed by `prod`.
    TOrderImageBase* print(TTirageProduct* prod, TOrderImageBase* img)
    {
        TOrderImageBase* got = prod->ImageUsedAdd(img);
        for (auto& k : kept)
            if (k.get() == got)
                k.release(); // the order's now
        return got;
    }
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
        o->SetDateOrder(TDateTime(45000.5));
        o->SetDateWithdrawal(TDateTime(45002));
        TTirageProduct* p = o->TirageProductAdd(&glossy, 2);
        print(p, picture(QStringLiteral("IMG_0001")));
        TOrderImageBase* b = print(p, picture(QStringLiteral("IMG_0002")));
        TImageEffects* fx = entry(*o, b, p)->GetEffects();
        fx->AngleAdd(90);
        fx->SetBrightness(20);
        return o;
    }

    std::unique_ptr<TPrintOrder> reload(const QString& file)
    {
        report = TOrderReloadReport();
        return OrderFileTryLoadCreate(&main, file, &report);
    }

    QTemporaryDir dir;
    TOrderFileMainFrame main;
    Tirage2 glossy, matte, card;
    KZTtemplateVandrel2 cardTemplate;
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
    for (const char* name : names) {
        TXMLSerializableClass cls = s.ClassFind(QLatin1String(name));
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
    EXPECT_EQ(bytes, Golden("print_order.kvo", bytes));
    EXPECT_TRUE(o->Dirty()) << "a forced save leaves Dirty as it was";
    // Each picture in the used list and in its print group.
    EXPECT_EQ(bytes.count("<OrderImage "), 4);
    EXPECT_TRUE(bytes.contains(R"(<OrderImage name="1" id="IMG_0002" label="IMG_0002.JPG" data="card:/DCIM/IMG_0002.JPG"/>)"));

    std::unique_ptr<TPrintOrder> back = reload(file);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Dirty());
    EXPECT_TRUE(back->JustReloaded());
    EXPECT_EQ(back->ConsumerName(), QStringLiteral("Anne & <Bob>"));
    EXPECT_EQ(back->ImageUsedCount(), 2);
    ASSERT_EQ(back->TirageProducts().Count(), 1);
    EXPECT_EQ(back->TirageProducts()[0]->Tirage(), &glossy) << "bound to the catalogue's format again";
    ASSERT_EQ(back->ImagesSelectionneesTirage().Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(back->ImagesSelectionneesTirage()[i]->Image(), back->usedImagesList()[i]);
    TImageTirageData* edited = entry(*back, back->usedImagesList()[1], back->TirageProducts()[0]);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetEffects()->Brightness(), 20);
    EXPECT_EQ(report.ImageUsedInvalidCount, 0);
    EXPECT_TRUE(report.ProductReloadMessage.isEmpty());

    const QString again = path(QStringLiteral("again.kvo"));
    OrderFileForceSave(*back, again);
    EXPECT_EQ(ReadAll(again), bytes);
}

TEST_F(OrderFile, PicturesWithoutIdAreLeftOutAndAnArchiveRewritesTheOthers)
{
    TPrintOrder o(&main);
    std::vector<std::unique_ptr<TOrderImageBase>> pics;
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
    OrderFileForceSave(o, zipped, &zipper);
    EXPECT_TRUE(ReadAll(zipped).contains(R"(<OrderImage name="1" id="kzo:P2" label="zip-two.jpg" data="in archive"/>)"));
}

TEST_F(OrderFile, ReadsAnyLetterCaseOfThePictureElementAndKeepsAPictureWhoseFileIsGone)
{
    std::unique_ptr<TPrintOrder> o = reload(QStringLiteral(LC_TESTDATA_DIR "/lower_case_picture.kvo"));
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->ImageUsedCount(), 1);
    TOrderImageBase* img = o->usedImagesList()[0];
    EXPECT_EQ(img->ImageID(), QStringLiteral("pic-1"));
    EXPECT_EQ(img->ImageLabel(), QStringLiteral("one.jpg"));
    EXPECT_EQ(img->ImageData(), QStringLiteral("/no/such/folder/one.jpg"));
    EXPECT_FALSE(img->IsImageValid());
    EXPECT_EQ(report.ImageUsedInvalidCount, 1);
    EXPECT_EQ(o->ConsumerName(), QStringLiteral("Alice"));
    EXPECT_EQ(main.CallsOf(QStringLiteral("OrderImageReload")).size(), 1u);
}

TEST_F(OrderFile, AReloadWhosePictureFilesAreGoneKeepsEveryPictureAndCountsThem)
{
    auto o = std::make_unique<TPrintOrder>(&main);
    TTirageProduct* p = o->TirageProductAdd(&glossy, 1);
    QStringList files;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        files << path(QLatin1String(name));
        WriteAll(files.last(), "jpeg");
        print(p, picture(QLatin1String(name), files.last()));
    }
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);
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
    print(gone, a);
    print(gone, picture(QStringLiteral("B")));
    const QString label = gone->ProductLabel();
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    OrderFileForceSave(*o, file);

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
    viaOrder->Save(saved);
    EXPECT_FALSE(viaOrder->Dirty());
    EXPECT_TRUE(QFileInfo::exists(saved));
    // Only the glossy print of A is left.
    ASSERT_EQ(back->ImagesSelectionneesTirage().Count(), 1);
    EXPECT_EQ(back->ImagesSelectionneesTirage()[0]->Image()->ImageID(), QStringLiteral("A"));
    EXPECT_EQ(back->ImagesSelectionneesTirage()[0]->Formats().size(), 1u);
}

TEST_F(OrderFile, APicturePrintedAndPlacedInAFrameReloadsAsOneObject)
{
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
        auto frame = std::make_unique<TCustomizedFrame>(page.get());
        frame->SetImage(shared);
        page->FrameAdd(std::move(frame));
        std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
        pages.push_back(std::move(page));
        tpl->SetPages(std::move(pages));
        const QString file = path(QStringLiteral("OrderBackup.kvo"));
        OrderFileForceSave(*o, file);
        // In the used pictures, in the print group and in the frame.
        EXPECT_EQ(ReadAll(file).count(R"(<OrderImage id="shared")") + ReadAll(file).count(R"(" id="shared")"), 3);

        if (!templateKept)
            main.templateProducts.Remove(&card);
        const size_t reloadsBefore = main.CallsOf(QStringLiteral("OrderImageReload")).size();
        std::unique_ptr<TPrintOrder> back = reload(file);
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
    EXPECT_EQ(left->Formats()[0]->Product(), back->TirageProducts()[1]);
    EXPECT_TRUE(back->Dirty());
    EXPECT_TRUE(report.ProductReloadMessage.isEmpty());
}

TEST_F(OrderFile, NoPathOrNoFileIsNoOrder)
{
    EXPECT_EQ(reload(QString()), nullptr);
    EXPECT_EQ(reload(path(QStringLiteral("missing.kvo"))), nullptr);
    EXPECT_EQ(reload(dir.path()), nullptr) << "a folder is no order file";
    EXPECT_TRUE(main.Calls().empty());
}

#define USED_P                                                                                                 \
    "<PrintOrder.A00Images type=\"Array\"><OrderImage name=\"0\" id=\"p\" label=\"p.jpg\" data=\"card:p\"/>" \
    "</PrintOrder.A00Images>"

TEST_F(OrderFile, ADamagedFileRaises)
{
    const struct {
        const char* what;
        const char* xml;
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
        WriteAll(file, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + c.xml);
        try {
            reload(file);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const std::exception&) {
            const QStringList texts = ExceptionMessages(std::current_exception());
            EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QLatin1String(c.message))) << c.what << ": " << texts.join(QLatin1Char('\n')).toStdString();
        }
    }
}
#undef USED_P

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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("order.kvo")}) << "no temporary file left";

    const QString nowhere = path(QStringLiteral("no/such/folder/OrderBackup.kvo"));
    EXPECT_THROW(OrderFileSave(*o, nowhere), std::exception);
    EXPECT_TRUE(o->Dirty());
}

// The background save runs on another thread: a change the main thread makes
// while the file is written waits for it, and leaves the order dirty, so the
// next save writes it.
TEST_F(OrderFile, AChangeDuringABackgroundSaveIsLeftForTheNextSave)
{
    std::unique_ptr<TPrintOrder> o = smallOrder();
    std::atomic<bool> writing{false};
    static_cast<TStubPicture*>(o->usedImagesList()[0])->onIdRead = [&] { writing = true; };
    const QString file = path(QStringLiteral("OrderBackup.kvo"));
    std::thread save([&] { OrderFileSave(*o, file); });
    while (!writing)
        std::this_thread::yield();
    o->SetConsumerName(QStringLiteral("changed meanwhile"));
    save.join();
    static_cast<TStubPicture*>(o->usedImagesList()[0])->onIdRead = nullptr;
    EXPECT_FALSE(ReadAll(file).contains("changed meanwhile"));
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
    ASSERT_TRUE(QFile::remove(file));
    OrderFileSave(*back, file);
    EXPECT_FALSE(QFile::exists(file)) << "an unchanged reloaded order writes nothing";

    TPrintOrder empty(&main);
    OrderFileSaveOrDelete(empty, file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(empty.Dirty()) << "no file, nothing changed";
    WriteAll(file, "old backup");
    OrderFileSaveOrDelete(empty, file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(empty.Dirty());
}

} // namespace
