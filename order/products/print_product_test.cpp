/*
 * Runs print and media save products inside an order built on a fake main frame, and checks
 * labels, picture bookkeeping, limits and reloading. Pictures go in through ImageUsedAdd, which
 * answers with the order's own object for an id, so the tests compare pointers to see which object
 * was kept. Where the dirty mark matters, the order is first reset with UnsetDirty, so that the
 * mark can only come from the call under test. The last test goes through a real order file, so
 * the reloaded order shares no product or picture with the saved one.
 */
#include "order/products/print_product.h"

#include "foundation/lists/arc_list.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/testsupport/used_picture.h"
#include "testsupport/fake_main_frame.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class PrintProducts : public ::testing::Test
{
protected:
    // Runs before each test, so a change one test makes to a format or to the frame does not reach
    // the next. The thread running the test is registered as the main thread before any order
    // exists.
    void SetUp() override
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        glossy.SetId(10);
        glossy.SetLargeur(10);
        glossy.SetLongueur(15);
        glossy.SetPrefixe("Glossy");
        usb.SetId(20);
        usb.SetPrefixe("USB");
    }

    // The fixture owns the picture through kept; the caller gets a bare pointer that lives as long
    // as the fixture unless ownership is given up.
    TOrderImageBase* image(const QString& id, bool valid = true)
    {
        return kept.emplace_back(UsedPicture(id, valid)).get();
    }
    TOrderImageBase* used(TProductBase* p, const QString& id, bool valid = true)
    {
        TOrderImageBase* img = image(id, valid);
        TOrderImageBase* got = p->ImageUsedAdd(img);
        // Getting the same pointer back means the order has taken the picture, so the fixture lets
        // go to avoid a double delete. If another object comes back, because the id was already
        // known, the new picture stays in kept and is freed with the fixture. The same holds when
        // ImageUsedAdd throws.
        if (got == img)
            kept.back().release();
        return got;
    }

    TFakeMainFrame main;
    // Products borrow these two records by address. The orders are locals of the tests and so are
    // destroyed before the fixture's members.
    Tirage2 glossy;
    ProductMediaSave2 usb;
    std::vector<std::unique_ptr<TOrderImageBase>> kept;
};

TEST_F(PrintProducts, PrintedOnTheStationWhenTheFormatNamesItsPrinter)
{
    struct Case {
        const char* name;
        QString printer;
        qint32 printerId;
        bool direct;
    };
    // The name alone decides: printer id 3 without a name still gives false, and a name with id 0
    // gives true.
    const Case cases[] = {
        {"no printer", "", 0, false},
        {"printer named", "Kiosk DS40", 0, true},
        {"printer id without name", "", 3, false},
        {"both", "Kiosk DS40", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tirage2 tir;
        tir.SetImprimanteBorneNomWindows(c.printer);
        tir.SetImprimanteBorneId(c.printerId);
        TTirageProduct p;
        EXPECT_FALSE(p.IsDirectPrint());
        p.SetTirage(&tir);
        EXPECT_EQ(p.IsDirectPrint(), c.direct);
    }
    Tirage2 variable;
    variable.SetMasquerCadreRedim(true);
    TTirageProduct p;
    p.SetTirage(&variable);
    EXPECT_TRUE(p.IsVariableLength());
    p.SetTirage(&glossy);
    EXPECT_FALSE(p.IsVariableLength());
}

TEST_F(PrintProducts, LabelsNameTheFormatAndTheFrontPrintDate)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&glossy, 1);
    // The record holds centimetres: 10 and 15 become 100 and 150 mm, which the size text turns
    // back into 10x15.
    EXPECT_EQ(p->ProductLabel(), "Print 10x15 Glossy");
    EXPECT_EQ(p->ProductCartLabel(), "10 x 15 cm Glossy");
    EXPECT_EQ(p->DebugLabel(), "Print 10x15 Glossy(ID : 10)");
    // The date suffix appears only while front printing is active, as the plain label above shows.
    // The flag belongs to the frame, not to the product, so it is switched off again after the
    // loop.
    main.SetFrontPrintActivated(true);
    const std::pair<TPrintDateFormat, const char*> dates[] = {
        {pdWithout, "Print 10x15 Glossy without date"},
        {pdWithDate, "Print 10x15 Glossy with date"},
        {pdWithDateTime, "Print 10x15 Glossy with datetime"},
    };
    for (auto [format, label] : dates) {
        o.SetPrintDateFormat(format);
        EXPECT_EQ(p->ProductLabel(), label);
    }
    // Without a format there is nothing to date.
    TTirageProduct bare(&o);
    EXPECT_EQ(bare.ProductLabel(), "Print ?");
    main.SetFrontPrintActivated(false);

    TMediaSaveProduct* m = o.MediaSaveProductAdd(&usb, 1);
    EXPECT_EQ(m->ProductLabel(), "USB Media Save");
    EXPECT_EQ(m->ProductCartLabel(), "USB. Media Save");
}

TEST_F(PrintProducts, APrintProductNeverReplacesAPictureItself)
{
    TTirageProduct p;
    try {
        p.ImageReplace(nullptr, nullptr);
        // FAIL records the failure and leaves the test, so a call that returns normally cannot
        // pass unnoticed.
        FAIL() << "replaced";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error Message");
    }
}

TEST_F(PrintProducts, PicturesOfAPrintProductAreItsGroups)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&glossy, 2);
    // A second product of the same format shows that pictures are told apart by product and not by
    // format.
    TTirageProduct* q = o.TirageProductAdd(&glossy, 1);
    TOrderImageBase* a = used(p, "a");
    TOrderImageBase* b = used(p, "b");
    used(q, "c");
    EXPECT_EQ(used(p, "a"), a);  // the same picture once
    EXPECT_EQ(p->ImgsAvailableCount(), 2);
    EXPECT_TRUE(p->IsImageUsed(b));
    EXPECT_FALSE(q->IsImageUsed(b));
    // Turning the picture invalid after it was added shows that the available list is filtered
    // when asked for, not when the picture is added.
    static_cast<TStubPicture*>(b)->valid = false;
    auto available = p->ImgsAvailableList();
    ASSERT_EQ(available->GetCount(), 1);
    EXPECT_EQ(available->GetItem(0), a);
    // A picture whose group has no entry left leaves the groups.
    o.UnsetDirty();
    p->ImageUsedDel(&main, a, true);
    EXPECT_TRUE(o.Dirty());
    EXPECT_EQ(o.ImagesSelectionneesTirageFind(a), nullptr);
    // Three pictures had a group; without a, those of b and c remain. The product p is still not
    // empty, although its remaining picture b is invalid.
    EXPECT_EQ(o.ImagesSelectionneesTirage().Count(), 2);
    EXPECT_FALSE(p->IsEmpty());
    try {
        p->TirageDel(&main, nullptr, true);
        FAIL() << "deleted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TTirageProduct.TirageDel: unexpected call");
    }
}

TEST_F(PrintProducts, TheOrderHoldsAtMostTheMaximumOfPrintGroups)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&glossy, 1);
    TTirageProduct* q = o.TirageProductAdd(&glossy, 1);
    TOrderImageBase* first = used(p, "first");
    // The groups written at once, the present one kept.
    std::vector<std::unique_ptr<TImageTirageGroupData>> groups;
    groups.emplace_back(o.PrintImages()[0]);
    // The order's present group fills slot 0, so the loop starts at 1 and adds one group less than
    // the maximum. All of them may use the same picture, since the limit counts groups and not
    // different pictures.
    for (int i = 1; i < TTirageProduct::kMaxPrintGroups; ++i)
        groups.push_back(std::make_unique<TImageTirageGroupData>(&o, first, p, 1));
    o.SetPrintImages(std::move(groups));
    ASSERT_EQ(o.ImagesSelectionneesTirage().Count(), TTirageProduct::kMaxPrintGroups);
    const int usedBefore = o.ImageUsedCount();

    o.UnsetDirty();
    try {
        // The exception leaves the helper before its release, so the refused picture remains the
        // fixture's to free.
        used(p, "one too many");
        FAIL() << "added";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), "You can't have more than 9999 photos to print per order");
    }
    // A refusal must leave no trace: the picture may not stay registered in the order without a
    // group.
    EXPECT_EQ(o.ImageUsedCount(), usedBefore);
    EXPECT_FALSE(o.IsImageUsed("one too many"));
    // A picture that has a group still takes another product's entry.
    EXPECT_EQ(q->ImageUsedAdd(first), first);
    EXPECT_TRUE(q->IsImageUsed(first));
}

TEST_F(PrintProducts, AMediaCopyLeavesScrapPicturesToTheOrder)
{
    TPrintOrder o(&main);
    TMediaSaveProduct* m = o.MediaSaveProductAdd(&usb, 1);
    auto* scrap = UsedPicture(QStringLiteral("scrap")).release();
    scrap->scrap = true;
    EXPECT_EQ(m->ImageUsedAdd(scrap), scrap);
    // The order knows the scrap picture and hands it back, but the product does not count it among
    // its own.
    EXPECT_EQ(m->ImgsAvailableCount(), 0);
    EXPECT_EQ(o.ImageUsedFind("scrap"), scrap);

    TOrderImageBase* a = used(m, "a");
    EXPECT_EQ(used(m, "a"), a);
    EXPECT_EQ(m->ImgsAvailableCount(), 1);
    auto entries = m->ImgsDataList();
    EXPECT_EQ(entries->GetCount(), 1);
    EXPECT_EQ(m->ImgsDataList(), entries);  // kept until the pictures change
    o.UnsetDirty();
    m->ImageUsedDel(&main, a, false);
    EXPECT_TRUE(o.Dirty());
    EXPECT_TRUE(m->IsEmpty());
    // The variable entries still holds the old list, so a new list cannot be given the same
    // address and the comparison is reliable.
    EXPECT_NE(m->ImgsDataList(), entries);
}

TEST_F(PrintProducts, AMediaCopyChecksItsPictures)
{
    TPrintOrder o(&main);
    TMediaSaveProduct* m = o.MediaSaveProductAdd(&usb, 1);
    auto* a = static_cast<TStubPicture*>(used(m, "a"));
    // Must pass without throwing while the picture is valid; the same call fails below once the
    // flag is turned off.
    m->Check();
    a->valid = false;
    try {
        m->Check();
        FAIL() << "passed";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), "The product 'USB Media Save' has at least one invalid image (" + a->ImageLabel() + ")");
    }

    struct Case {
        bool direct, index, labBurnOrIndex;
    };
    // The last column is false only for a direct burn without label index: not direct gives true,
    // direct with an index gives true again.
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        usb.SetDirectBurn(c.direct);
        usb.SetLabelIndex(c.index);
        EXPECT_EQ(m->IsDirectBurn(), c.direct);
        EXPECT_EQ(m->HasLabelIndex(), c.index);
        EXPECT_EQ(m->HasLabBurnOrLabelIndex(), c.labBurnOrIndex);
    }
    // A print format is not a media save record, so asking for it as one throws instead of giving
    // null.
    TMediaSaveProduct wrong;
    wrong.SetTirage(&glossy);
    EXPECT_THROW(wrong.MediaSave(), EInvalidCast);
}

// Two products of one format reloaded with entries placed 0, 1 and 5: the
// second takes entry 1, the first the others.
TEST_F(PrintProducts, ReloadedEntriesGoToTheProductOfTheirPlace)
{
    TTirageList offered(false);
    // The list receives the address of a fixture member, so it must never free it.
    offered.Add(&glossy);
    TFakeMainFrame::TCatalogue cat;
    cat.printProducts = &offered;
    main.SetCatalogue(cat);

    TPrintOrder o(&main);
    TTirageProduct* first = o.TirageProductAdd(nullptr, 1);
    TTirageProduct* second = o.TirageProductAdd(nullptr, 1);
    for (TTirageProduct* p : {first, second}) {
        // Imitates a product just read from a file: it owns a copy of the format that carries
        // little more than the id, here 10.
        auto read = std::make_unique<Tirage2>();
        read->SetId(10);
        p->SetTirage(read.release(), true);
    }
    TOrderImageBase* img = used(first, "a");
    TImageTirageGroupData* group = o.ImagesSelectionneesTirageFind(img);
    ASSERT_NE(group, nullptr);
    TImageTirageGroupData::TEntries loaded;
    // Both products have format 10, so the id alone cannot tell whose entry it is. Places 0 and 1
    // name the first and second product; 5 matches neither and falls to the first.
    for (qint32 place : {0, 1, 5}) {
        auto entry = std::make_unique<TImageTirageData>();
        entry->SetTirageId(10);
        entry->SetProductOrder(place);
        loaded.push_back(std::move(entry));
    }
    group->SetFormats(std::move(loaded));
    EXPECT_TRUE(first->XMLloadFinalize(&o, &main));
    EXPECT_TRUE(second->XMLloadFinalize(&o, &main));
    // Compares addresses: the copy that was read must have given way to the catalogue's own
    // record, not merely equal it.
    EXPECT_EQ(first->Tirage(), &glossy);
    EXPECT_EQ(group->LstFormats()[0]->Product(), first);
    EXPECT_EQ(group->LstFormats()[1]->Product(), second);
    EXPECT_EQ(group->LstFormats()[2]->Product(), first);

    // A format no longer offered: the product goes, with its read record.
    TTirageProduct* gone = o.TirageProductAdd(nullptr, 1);
    auto read = std::make_unique<Tirage2>();
    read->SetId(99);
    gone->SetTirage(read.release(), true);
    // Id 99 is not in the offered list. The answer false only reports this; the product stays in
    // the order until it is deleted explicitly on the next line.
    EXPECT_FALSE(gone->XMLloadFinalize(&o, &main));
    o.TirageProductDel(gone, false);
    // The catalogue points to the local list offered, which ends with this test while the frame
    // lives on in the fixture.
    main.SetCatalogue({});
}

} // namespace

#include "order/orderfile/order_file.h"
#include "order/orderfile/testsupport/order_file_fixtures.h"

#include <QTemporaryDir>

namespace {

// The pictures of a copy come back as the order's own objects, in order.
TEST(MediaSaveReload, PicturesComeBackAsTheOrdersOwn)
{
    // This test does not use the fixture, so it registers the main thread itself.
    TMainThread::SetMainThreadId(std::this_thread::get_id());
    TOrderFileMainFrame main;
    ProductMediaSave2 usb;
    usb.SetId(20);
    usb.SetPrefixe("USB");
    main.mediaSaveProducts.Add(&usb);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("OrderBackup.kvo"));
    {
        TPrintOrder o(&main);
        TMediaSaveProduct* m = o.MediaSaveProductAdd(&usb, 2);
        // The ids are added against their alphabetical order, so a reload that sorted them would
        // be noticed.
        for (const char* id : {"IMG_2", "IMG_1"}) {
            auto* img = FilePicture(id, QString(id) + ".JPG", QStringLiteral("card:/DCIM/") + id, true).release();
            ASSERT_EQ(m->ImageUsedAdd(img), img);
        }
        OrderFileForceSave(o, file);
    }
    // The saved order was destroyed at the end of the block above, so everything found here comes
    // from the file.
    std::unique_ptr<TPrintOrder> back = OrderFileTryLoadCreate(&main, file);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->MediaSavesProducts().Count(), 1);
    TMediaSaveProduct* m = back->MediaSavesProducts()[0];
    EXPECT_EQ(m->Tirage(), &usb);
    EXPECT_EQ(m->Quantity(), 2);
    ASSERT_EQ(back->ImageUsedCount(), 2);
    // Equal lists of pointers mean that the product refers to the order's objects and holds no
    // copies of its own.
    EXPECT_EQ(m->Images(), back->A00Images());
    EXPECT_EQ(m->Images()[0]->ImageID(), "IMG_2");
}

} // namespace
