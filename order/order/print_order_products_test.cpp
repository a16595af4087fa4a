/*
 * Exercises a print order as a whole: which products and pictures it accepts, who owns a picture
 * at each moment, and which operations mark the order changed. The tests share a fixture with a
 * fake main frame, a few lab and station products, and a store of pictures the order has not
 * taken. A test normally builds an order on that frame, adds products, puts pictures into them,
 * clears the changed mark and then checks one operation. Ownership is handed over by hand: once
 * the order accepts a picture, the fixture must let go of it, and a picture given back must be
 * stored again. The later tests cover the cart checks, addresses, workflow data, destruction and
 * reading from a second thread.
 */
#include "order/order/print_order.h"
#include "order/order/media_save_replace.h"

#include "foundation/lists/arc_list.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/print_group.h"
#include "order/prices/tax_fees_comp.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/testsupport/used_picture.h"
#include "order/workflow/designed_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "testsupport/fake_main_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Orders are locals of the test bodies, so they are destroyed before the fixture members whose
// addresses they were given. GoogleTest builds a new fixture for each test, so settings changed on
// a product or on the frame do not carry over, but they do last between the cases of one table.
class OrderProducts : public ::testing::Test
{
protected:
    // The flags set here decide how the order sorts its content. A format with a Windows printer
    // name counts as printed on the station, one without as lab work; likewise the direct burn
    // flag separates a disc burnt on the station from one the lab burns.
    void SetUp() override
    {
        // The test runs its orders on the current thread, so that thread has to be registered as
        // the main one before any of them is created.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        lab.SetId(10);
        lab.SetLargeur(10);
        lab.SetLongueur(15);
        lab2.SetId(11);
        lab2.SetLargeur(13);
        lab2.SetLongueur(18);
        kiosk.SetId(12);
        kiosk.SetLargeur(10);
        kiosk.SetLongueur(15);
        kiosk.SetImprimanteBorneNomWindows("Kiosk printer");
        burn.SetId(20);
        burn.SetDirectBurn(true);
        labBurn.SetId(21);
        shop.SetCDburnOnKiosk(true);
    }

    // A picture the order may own; the test keeps what the order did not take.
    TOrderImageBase* image(const QString& id, bool valid = true)
    {
        // The vector may move its smart pointers when it grows, but the picture itself stays where
        // it is, so the raw pointer handed out remains usable.
        return kept.emplace_back(UsedPicture(id, valid)).get();
    }
    // The order now owns it: the test must not free it.
    void given(TOrderImageBase* img)
    {
        // Releasing leaves an empty entry in the vector instead of erasing it, so the loop can go
        // on and later calls simply pass over it.
        for (auto& k : kept)
            if (k.get() == img)
                k.release();
    }
    // A picture the order uses without any product.
    TOrderImageBase* owned(TPrintOrder& o, const QString& id)
    {
        // The order must accept this very object; if it answered another one, giving it away would
        // leave the new picture without an owner.
        TOrderImageBase* img = image(id);
        EXPECT_EQ(o.GlobalImageUsedAdd(img), img);
        given(img);
        return img;
    }
    // Puts a picture into a product and answers the object the order really uses. That may be an
    // earlier picture with the same id, or null; in both cases the new object stays in the store
    // and is freed with the fixture.
    TOrderImageBase* used(TTirageProduct* p, const QString& id)
    {
        TOrderImageBase* img = image(id);
        TOrderImageBase* got = p->ImageUsedAdd(img);
        if (got == img)
            given(img);
        return got;
    }

    TFakeMainFrame main;
    Tirage2 lab, lab2, kiosk;
    ProductMediaSave2 burn, labBurn;
    Photographe2 shop;
    std::vector<std::unique_ptr<TOrderImageBase>> kept;
};

TEST_F(OrderProducts, DeletingAPrintProductKeepsTheGroupsOtherProductsStillPrint)
{
    TPrintOrder o(&main);
    TTirageProduct* small = o.TirageProductAdd(&lab, 1);
    TTirageProduct* large = o.TirageProductAdd(&lab2, 1);
    TOrderImageBase* onlySmall = used(small, "a");
    TOrderImageBase* both = used(small, "b");
    // The picture is already used by the order, so the second product shares the object and its
    // group gains a format. Two pictures therefore make two groups, not three.
    ASSERT_EQ(large->ImageUsedAdd(both), both);
    ASSERT_EQ(o.ImagesSelectionneesTirage().Count(), 2);

    // Adding products and pictures has already marked the order, so the mark is cleared to let the
    // later check speak for the deletion alone.
    o.UnsetDirty();
    o.TirageProductDel(small, false);

    EXPECT_TRUE(o.Dirty());
    EXPECT_EQ(o.TirageProducts().Count(), 1);
    EXPECT_EQ(o.ImagesSelectionneesTirageFind(onlySmall), nullptr);
    TImageTirageGroupData* kept = o.ImagesSelectionneesTirageFind(both);
    ASSERT_NE(kept, nullptr);
    // The group of the shared picture had one format per product, two in all. Deleting the small
    // product takes its format out and leaves the large one's.
    ASSERT_EQ(kept->LstFormats().size(), 1u);
    EXPECT_EQ(kept->LstFormats()[0]->Product(), large);
    // The pictures stay the order's: only the groups go.
    EXPECT_EQ(o.ImageUsedCount(), 2);
}

TEST_F(OrderProducts, CleaningKeepsTheCurrentPrintProductUntilItsSelectionIsCleared)
{
    TPrintOrder o(&main);
    TTirageProduct* current = o.TirageProductAdd(&lab, 1);
    TTirageProduct* other = o.TirageProductAdd(&lab2, 1);
    // Three products cover the three outcomes: an empty one that is current, an empty one that is
    // merely listed in the workflow data, and one holding a picture, which cleaning must not
    // touch.
    TTirageProduct* filled = o.TirageProductAdd(&kiosk, 1);
    used(filled, "a");
    auto print = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&main);
    print->SetcurrentPrintProduct(current);
    print->currentPrintProductList()->Add(other);
    main.setWorkflowType(TWorkflowPrint);

    o.ProductsClean();
    // The current product is kept; the one only in the list goes, and
    // leaves the list.
    ASSERT_EQ(o.TirageProducts().Count(), 2);
    EXPECT_EQ(o.TirageProducts()[0], current);
    EXPECT_EQ(o.TirageProducts()[1], filled);
    // Made current, it joined the list; it alone stays there.
    ASSERT_EQ(print->currentPrintProductList()->GetCount(), 1);
    EXPECT_EQ(print->currentPrintProductList()->GetItem(0), current);
    EXPECT_EQ(main.CallsOf("orderChanged").size(), 1u);

    // Still in the print workflow: nothing to clear.
    EXPECT_FALSE(o.ProductsSelectionClear());
    EXPECT_EQ(o.TirageProducts().Count(), 2);

    // Once the customer is in another workflow the selection no longer protects the empty product:
    // clearing answers true, forgets the current product and lets it leave the order. The filled
    // one stays because it has a picture.
    main.setWorkflowType(TWorkflowCard);
    EXPECT_TRUE(o.ProductsSelectionClear());
    EXPECT_EQ(print->currentPrintProduct(), nullptr);
    ASSERT_EQ(o.TirageProducts().Count(), 1);
    EXPECT_EQ(o.TirageProducts()[0], filled);
}

TEST_F(OrderProducts, CleaningWithoutWorkflowDataRemovesEveryEmptyProduct)
{
    TPrintOrder o(&main);
    o.TirageProductAdd(&lab, 1);
    o.MediaSaveProductAdd(&labBurn, 1);
    o.TemplateProductAdd(&lab2, 1);
    o.ProductsClean();
    EXPECT_EQ(o.ProductUsedCount(), 0);
    // Cleaning has to look for a current product without creating workflow data as a side effect;
    // the count of zero shows that it only looked.
    EXPECT_EQ(main.WorkflowDataCount(), 0);
}

TEST_F(OrderProducts, OnlyOneDiscIsBurntOnTheStation)
{
    // Each case brings the order, by its own route, to the point where its single station disc is
    // already taken.
    struct Case {
        const char* name;
        std::function<void(TPrintOrder&)> before;
    };
    const Case cases[] = {
        {"a media-save product burnt on the station", [this](TPrintOrder& o) { o.MediaSaveProductAdd(&burn, 1); }},
        {"a disc wanted from a shop that burns on the station",
         [this](TPrintOrder& o) {
             main.SetPhotographer(&shop);
             o.SetCdWanted(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.SetPhotographer(nullptr);
        TPrintOrder o(&main);
        c.before(o);
        // One in the first case, zero in the second: a wanted disc is not a media-save product,
        // yet it takes up the place on the station all the same.
        const int before = o.MediaSavesProducts().Count();
        o.UnsetDirty();
        try {
            o.MediaSaveProductAdd(&burn, 1);
            // Reached only when no exception was thrown; it ends the test at once.
            FAIL() << "added";
        } catch (const EUser& e) {
            EXPECT_EQ(e.Message(), "Only one order can be burn directly on the Kiosk");
        }
        EXPECT_EQ(o.MediaSavesProducts().Count(), before);
        // The refusal has to come before any change to the order, so neither the product count nor
        // the changed mark may move.
        EXPECT_FALSE(o.Dirty());
        // A lab-burnt copy is still welcome.
        EXPECT_NE(o.MediaSaveProductAdd(&labBurn, 1), nullptr);
    }
}

// The replacing product is made before the replaced one goes: refused, the
// customer keeps the product and its pictures.
TEST_F(OrderProducts, AReplacedMediaSaveProductGoesOnlyOnceItsSuccessorIsMade)
{
    // The second flag puts a station disc into the order besides the product to be replaced; the
    // last one tells whether the replacement is expected to succeed.
    struct Case {
        const char* name;
        ProductMediaSave2* replacedBy;
        bool withOtherDisc;
        bool replaced;
    };
    const Case cases[] = {
        {"a copy by another copy", &labBurn, true, true},
        {"a disc by a disc", &burn, false, true},
        {"a copy by a disc while the order has one", &burn, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrintOrder o(&main);
        if (c.withOtherDisc)
            o.MediaSaveProductAdd(&burn, 1);
        // With a disc already present the product to replace has to be a lab copy, since a second
        // station disc would be refused here. Otherwise the product is itself the order's only
        // disc.
        TMediaSaveProduct* old = o.MediaSaveProductAdd(c.withOtherDisc ? &labBurn : &burn, 1);
        auto pictures = TArcList<TOrderImageBase*>::Create();
        pictures->Add(image("IMG_1"));
        old->SetImgsAvailableList(pictures);
        const int before = o.MediaSavesProducts().Count();
        // Stays null when the replacement throws, which is how the checks below tell a refusal
        // from a success.
        TMediaSaveProduct* made = nullptr;
        try {
            made = MediaSaveProductReplace(o, old, c.replacedBy, 1);
        } catch (const EUser& e) {
            EXPECT_EQ(e.Message(), "Only one order can be burn directly on the Kiosk");
        }
        EXPECT_EQ(made != nullptr, c.replaced);
        // The count is the same whatever happens. A disc replaced by a disc starts and ends with
        // one, so the outgoing disc does not count against its successor; the refused case starts
        // with two and keeps both.
        EXPECT_EQ(o.MediaSavesProducts().Count(), before);
        TMediaSaveProduct* holder = c.replaced ? made : old;
        ASSERT_NE(holder, nullptr);
        EXPECT_TRUE(o.MediaSavesProducts().Contains(holder));
        // The successor must carry on with the very same list of available pictures, and after a
        // refusal the old product must still have it.
        EXPECT_EQ(holder->ImgsAvailableList(), pictures);
        if (c.replaced) {
            EXPECT_EQ(made->MediaSave(), c.replacedBy);
            // The old product is looked up by its address alone. Its successor was made while it
            // still existed, so the two addresses cannot coincide.
            EXPECT_FALSE(o.MediaSavesProducts().Contains(old));
        }
    }
}

TEST_F(OrderProducts, AddingASecondObjectOfAUsedPictureAnswersTheUsedOne)
{
    TPrintOrder o(&main);
    TOrderImageBase* first = owned(o, "IMG_1");
    o.UnsetDirty();
    TOrderImageBase* second = image("IMG_1");
    // The order answers the object it already has, so the second one is not given away and the
    // fixture frees it.
    EXPECT_EQ(o.GlobalImageUsedAdd(second), first);
    EXPECT_EQ(o.ImageUsedCount(), 1);
    EXPECT_FALSE(o.Dirty());
    // A new invalid picture stays the caller's.
    TOrderImageBase* broken = image("IMG_2", false);
    EXPECT_EQ(o.GlobalImageUsedAdd(broken), nullptr);
    EXPECT_EQ(o.ImageUsedCount(), 1);
    EXPECT_FALSE(o.Dirty());
}

TEST_F(OrderProducts, FindingAUsedPictureRespectsLetterCase)
{
    TPrintOrder o(&main);
    TOrderImageBase* lower = owned(o, "img_1.jpg");
    TOrderImageBase* upper = owned(o, "IMG_1.JPG");
    EXPECT_EQ(o.ImageUsedCount(), 2);
    EXPECT_EQ(o.ImageUsedFind("img_1.jpg"), lower);
    EXPECT_EQ(o.ImageUsedFind("IMG_1.JPG"), upper);
    // A third spelling matches neither picture: the look-up does not fall back to one that differs
    // only in case.
    EXPECT_EQ(o.ImageUsedFind("Img_1.jpg"), nullptr);
    EXPECT_FALSE(o.IsImageUsed("img_1.JPG"));
}

// The look-ups by id and by picture answer as a walk of the lists would, also
// after changes that go round the order's own add.
TEST_F(OrderProducts, FindingFollowsEveryChangeOfTheUsedPicturesAndGroups)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&lab, 1);
    TOrderImageBase* a = used(p, "a");
    TOrderImageBase* b = used(p, "b");
    ASSERT_EQ(o.ImageUsedFind("b"), b);
    // Straight through the published list, as the order file does.
    TOrderImageBase* c = image("c");
    // Adding through the list bypasses the order's own add, so any index behind the look-up has to
    // notice the change by itself. The list takes ownership, hence the hand-over on the next line.
    o.usedImagesList().Add(c);
    given(c);
    EXPECT_EQ(o.ImageUsedFind("c"), c);
    // The first of an id wins.
    TOrderImageBase* a2 = image("a");
    // The list now reads a2, a, b, c, with two pictures under the id "a", so the new first one
    // must be found.
    o.usedImagesList().Insert(0, a2);
    given(a2);
    EXPECT_EQ(o.ImageUsedFind("a"), a2);
    // Swapping the first two gives a, a2, b, c. Nothing was added or removed, yet the answer for
    // "a" must change back; comparing the list's length would miss this.
    o.usedImagesList().Exchange(0, 1);
    EXPECT_EQ(o.ImageUsedFind("a"), a);
    // The picture goes back to the caller, its group goes.
    o.GlobalImageUsedDel("b");
    // Its earlier entry in the store was emptied when the order took it, so the picture needs a
    // new one to be freed.
    kept.emplace_back(b);
    EXPECT_EQ(o.ImageUsedFind("b"), nullptr);
    EXPECT_EQ(o.ImagesSelectionneesTirageFind(b), nullptr);
    // A group now showing another picture is found by that one.
    TImageTirageGroupData* group = o.ImagesSelectionneesTirageFind(a);
    ASSERT_NE(group, nullptr);
    // The group changes its picture without the order being asked, so the look-up by picture must
    // follow both this change and the one back.
    group->SetImage(a2);
    EXPECT_EQ(o.ImagesSelectionneesTirageFind(a2), group);
    EXPECT_EQ(o.ImagesSelectionneesTirageFind(a), nullptr);
    group->SetImage(a);
    EXPECT_EQ(o.ImagesSelectionneesTirageFind(a), group);
    // A picture added after all that is found at once, with its group.
    TOrderImageBase* d = used(p, "d");
    EXPECT_EQ(o.ImageUsedFind("d"), d);
    ASSERT_NE(o.ImagesSelectionneesTirageFind(d), nullptr);
    EXPECT_EQ(o.ImagesSelectionneesTirageFind(d)->Image(), d);
}

TEST_F(OrderProducts, ReplacingAPictureNobodyUsesDeletesIt)
{
    TPrintOrder o(&main);
    TOrderImageBase* a = owned(o, "a");
    TOrderImageBase* b = owned(o, "b");
    TOrderImageBase* fresh = image("a");
    o.UnsetDirty();
    // False tells the caller that the new picture was not taken, because no product used the old
    // one. The old picture still leaves the order, so the order counts as changed.
    EXPECT_FALSE(o.ImageUsedReplace(a, fresh));
    EXPECT_TRUE(o.Dirty());
    ASSERT_EQ(o.ImageUsedCount(), 1);
    EXPECT_EQ(o.usedImagesList()[0], b);
    // `fresh` stayed the test's (kept frees it); `a` was freed by the order.

    try {
        // The first argument must be a used picture. This one shares its id with a former one but
        // was never taken by the order, so the call throws rather than matching by id.
        o.ImageUsedReplace(fresh, b);
        FAIL() << "replaced";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TPrintOrder.ImageUsedReplace: image not found");
    }
}

TEST_F(OrderProducts, ReplacingAPrintedPictureKeepsItsPlaceAndGroup)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&lab, 1);
    TMediaSaveProduct* copy = o.MediaSaveProductAdd(&labBurn, 1);
    used(p, "first");
    TOrderImageBase* old = used(p, "x");
    ASSERT_EQ(copy->ImageUsedAdd(old), old);
    TOrderImageBase* fresh = image("x");
    // True means the order has taken the new picture, so the fixture must let go of it; the old
    // object is gone from here on.
    EXPECT_TRUE(o.ImageUsedReplace(old, fresh));
    given(fresh);
    ASSERT_EQ(o.ImageUsedCount(), 2);
    // The new picture takes position 1, where the old one stood behind "first", instead of being
    // appended.
    EXPECT_EQ(o.usedImagesList()[1], fresh);
    ASSERT_NE(o.ImagesSelectionneesTirageFind(fresh), nullptr);
    // The copy no longer names the freed picture.
    EXPECT_TRUE(copy->IsImageUsed(fresh));
}

TEST_F(OrderProducts, RepairingSwapsOnlyABrokenUsedPictureForAGoodCopy)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&lab, 1);
    TOrderImageBase* good = used(p, "g");
    auto* brokenNow = static_cast<TStubPicture*>(used(p, "b"));
    // The picture has to turn invalid after it was added, since the order refuses a new picture
    // that is already invalid.
    brokenNow->valid = false;

    bool toFree = false;
    TOrderImageBase* copyOfGood = image("g");
    // The used picture is still good, so it wins and the flag tells the caller to free the copy.
    // The fixture still holds that copy and will do so.
    EXPECT_EQ(o.ImageUsedFindAndRepair(copyOfGood, toFree), good);
    EXPECT_TRUE(toFree);

    TOrderImageBase* copyOfBroken = image("b");
    // The used picture is broken, so the copy takes its place both in the list and in the print
    // group. The flag goes back to false because the order now owns the copy.
    EXPECT_EQ(o.ImageUsedFindAndRepair(copyOfBroken, toFree), copyOfBroken);
    EXPECT_FALSE(toFree);
    given(copyOfBroken);
    EXPECT_EQ(o.ImageUsedFind("b"), copyOfBroken);
    EXPECT_EQ(o.FindTirageGroupDataByImgId("b")->Image(), copyOfBroken);
}

TEST_F(OrderProducts, APictureLeavingTheLastProductGoesToTheBrowserOrIsFreed)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&lab, 1);
    TOrderImageBase* stillPrinted = used(p, "p");
    TOrderImageBase* browsed = owned(o, "b");
    TOrderImageBase* gone = owned(o, "g");
    auto browsing = TArcList<TOrderImageBase*>::Create();
    browsing->Add(browsed);
    // Takes over the picture that is still being browsed. The fixture gave that picture up when
    // the order got it, so without this list it would have no owner after leaving the order.
    TOwnerList<TOrderImageBase> browserOwned(true);

    // The three calls show the three outcomes: a picture a product still prints stays in the
    // order, one in the browsing list moves to the browser's owner list, and one in neither is
    // freed.
    o.ImageRemoveIfNoMoreUsed(stillPrinted, browsing, &browserOwned);
    o.ImageRemoveIfNoMoreUsed(browsed, browsing, &browserOwned);
    o.ImageRemoveIfNoMoreUsed(gone, browsing, &browserOwned);

    ASSERT_EQ(o.ImageUsedCount(), 1);
    EXPECT_EQ(o.usedImagesList()[0], stillPrinted);
    ASSERT_EQ(browserOwned.Count(), 1);
    EXPECT_EQ(browserOwned[0], browsed);
}

TEST_F(OrderProducts, DetachingHandsTheUsedPicturesOverInOrder)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&lab, 1);
    TOrderImageBase* a = used(p, "a");
    TOrderImageBase* b = used(p, "b");
    // The pictures now belong to this local, which is declared after the order and therefore
    // destroyed before it, while the print groups still point at them.
    auto detached = o.usedImagesListDetach();
    ASSERT_EQ(detached.size(), 2u);
    EXPECT_EQ(detached[0].get(), a);
    EXPECT_EQ(detached[1].get(), b);
    EXPECT_EQ(o.ImageUsedCount(), 0);
    // The groups must not outlive their pictures here.
    o.TirageProductDel(p, false);
}

// From a clean order, which operations mark it changed.
TEST_F(OrderProducts, DirtyMarkingOfTheProductAndPictureOperations)
{
    // The last field is the expected changed mark. An empty print product does not set it, while a
    // media-save, template or photo book product does, even without a picture.
    struct Case {
        const char* name;
        std::function<void(TPrintOrder&)> run;
        bool marks;
    };
    const Case cases[] = {
        {"empty print product added", [this](TPrintOrder& o) { o.TirageProductAdd(&lab2, 1); }, false},
        {"media-save product added", [this](TPrintOrder& o) { o.MediaSaveProductAdd(&labBurn, 1); }, true},
        {"template product added", [this](TPrintOrder& o) { o.TemplateProductAdd(&lab2, 1); }, true},
        {"photo book added", [](TPrintOrder& o) { o.AlbumProductAdd(nullptr, 1); }, true},
        {"print product deleted", [](TPrintOrder& o) { o.TirageProductDel(o.TirageProducts()[0], false); }, true},
        {"picture printed", [this](TPrintOrder& o) { used(o.TirageProducts()[0], "new"); }, true},
        {"used picture added again", [this](TPrintOrder& o) { o.GlobalImageUsedAdd(image("a")); }, false},
        {"picture given back", [](TPrintOrder& o) { o.GlobalImageUsedDel("nobody"); }, false},
        {"print list written", [](TPrintOrder& o) { o.SetPrintProducts({}); }, false},
        {"own address set",
         [](TPrintOrder& o) {
             auto a = std::make_unique<Adresse2>();
             a->SetId(-1);
             o.SetPostalAddress(std::move(a));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrintOrder o(&main);
        // Every case starts from one lab product printing "a", then made clean. The deletion case
        // relies on that product, and the repeated add relies on the id being in use.
        used(o.TirageProductAdd(&lab, 1), "a");
        o.UnsetDirty();
        c.run(o);
        EXPECT_EQ(o.Dirty(), c.marks);
    }
}

TEST_F(OrderProducts, AChangeForgetsWhatEveryProductSent)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&lab, 1);
    TMediaSaveProduct* m = o.MediaSaveProductAdd(&labBurn, 1);
    auto sent = std::make_unique<Commande2>();
    // The order only receives the address, while the product becomes the owner on the next line.
    // This order of calls matters, because after the move the local pointer is null.
    o.SetWebSvcFirstLabOrderSent(sent.get());
    p->SetSentLabOrder(std::move(sent));
    m->SetSentLabOrder(std::make_unique<Commande2>());
    o.TaxFeesComp().Set(p, TMoney::FromDouble(0.12));
    // A change of the comments is enough to make everything sent out of date: the fees, the
    // order's own reference and the sent lab order of both products must go together.
    o.SetComments("changed");
    EXPECT_TRUE(o.TaxFeesComp().IsEmpty());
    EXPECT_FALSE(o.IsSentToLabInProgress());
    EXPECT_FALSE(p->IsSentToLab());
    EXPECT_FALSE(m->IsSentToLab());
}

// What each cart answers.
TEST_F(OrderProducts, ContentQueries)
{
    struct Case {
        const char* name;
        std::function<void(TPrintOrder&)> fill;
        // The table gives its values by position in exactly this order, so a new or moved field
        // means going through every row.
        bool empty, productsValid, ready, directPrint, labPrint, directBurn, labBurn, onlyDirect;
    };
    const Case cases[] = {
        {"new order", [](TPrintOrder&) {}, true, false, false, false, false, false, false, false},
        {"empty lab print product", [this](TPrintOrder& o) { o.TirageProductAdd(&lab, 1); },
         false, false, false, false, true, false, false, false},
        {"lab prints", [this](TPrintOrder& o) { used(o.TirageProductAdd(&lab, 1), "a"); },
         false, true, true, false, true, false, false, false},
        {"station prints", [this](TPrintOrder& o) { used(o.TirageProductAdd(&kiosk, 1), "a"); },
         false, true, true, true, false, false, false, true},
        {"station and lab prints",
         [this](TPrintOrder& o) {
             // The same picture id goes to a station and a lab product. Both kinds of print are
             // then reported, and the order no longer consists of station work only.
             used(o.TirageProductAdd(&kiosk, 1), "a");
             used(o.TirageProductAdd(&lab, 1), "a");
         },
         false, true, true, true, true, false, false, false},
        {"station prints and an empty template",
         [this](TPrintOrder& o) {
             used(o.TirageProductAdd(&kiosk, 1), "a");
             // Even an empty template stops the order from being station work only, although it
             // does not count as a lab print.
             o.TemplateProductAdd(&lab2, 1);
         },
         false, true, true, true, false, false, false, false},
        {"pictures with an empty print product and an empty template",
         [this](TPrintOrder& o) {
             // A used picture without a product is enough for the order to count as valid and
             // ready, although both products added here are empty.
             owned(o, "a");
             o.TirageProductAdd(&lab, 1);
             o.TemplateProductAdd(&lab2, 1);
         },
         false, true, true, false, true, false, false, false},
        {"copy burnt on the station", [this](TPrintOrder& o) { o.MediaSaveProductAdd(&burn, 1); },
         false, true, false, false, false, true, false, true},
        {"copy burnt by the lab", [this](TPrintOrder& o) { o.MediaSaveProductAdd(&labBurn, 1); },
         false, true, false, false, false, false, true, false},
        {"disc wanted, shop burns on the station",
         [this](TPrintOrder& o) {
             main.SetPhotographer(&shop);
             // A wanted disc leaves the cart empty, as no product is added, but it still counts as
             // burning. The shop decides where: on the station with this shop, by the lab when
             // none is set, as in the last case.
             o.SetCdWanted(true);
         },
         true, false, false, false, false, true, false, true},
        {"disc wanted, lab burns", [](TPrintOrder& o) { o.SetCdWanted(true); },
         true, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is shared by the cases, and an earlier one sets a shop that burns on the
        // station. Without this reset the last case would be taken for a station burn.
        main.SetPhotographer(nullptr);
        TPrintOrder o(&main);
        c.fill(o);
        EXPECT_EQ(o.IsEmpty(), c.empty);
        EXPECT_EQ(o.isFilled(), !c.empty);
        EXPECT_EQ(o.HasProductsValid(), c.productsValid);
        EXPECT_EQ(o.IsReadyToPrint(), c.ready);
        EXPECT_EQ(o.HasDirectPrint(), c.directPrint);
        EXPECT_EQ(o.HasLabPrint(), c.labPrint);
        EXPECT_EQ(o.HasDirectBurn(), c.directBurn);
        EXPECT_EQ(o.HasLabBurnOrLabelIndex(), c.labBurn);
        EXPECT_EQ(o.HasOnlyDirectPrintOrBurn(), c.onlyDirect);
    }
}

TEST_F(OrderProducts, CheckBeforeLeavingTheCart)
{
    {
        TPrintOrder o(&main);
        try {
            o.Check();
            FAIL() << "passed";
        } catch (const EUser& e) {
            EXPECT_EQ(e.Message(), "Your cart is empty, you can't complete your order");
        }
    }
    {
        // The order is empty here too, yet the expected exception is the silent cancel and not the
        // empty cart message, so the photographer must be asked before the content is looked at.
        main.SetCheckPhotographerAnswer(false);
        TPrintOrder o(&main);
        try {
            o.Check();
            FAIL() << "passed";
        } catch (const ECancel& e) {
            EXPECT_TRUE(e.Message().isEmpty());
        }
        main.SetCheckPhotographerAnswer(true);
    }
    {
        TPrintOrder o(&main);
        used(o.TirageProductAdd(&lab, 1), "a");
        TMediaSaveProduct* copy = o.MediaSaveProductAdd(&labBurn, 1);
        labBurn.SetPrefixe("USB");
        // The copy shares the picture already printed, so both products hold one object and a
        // single flag spoils it for both.
        auto* bad = static_cast<TStubPicture*>(copy->ImageUsedAdd(o.usedImagesList()[0]));
        // Must pass while the picture is good, which ties the exception below to the lost picture
        // alone.
        o.Check();
        bad->valid = false;
        EXPECT_THROW(o.Check(), EUser);
    }
}

// Past the cart only the pictures are checked again: a shop that stopped
// taking orders is the cart's business, a lost picture is everyone's.
TEST_F(OrderProducts, ThePictureCheckTellsTheFirstLostPictureAndNothingElse)
{
    // The refusal stays in force for the whole test: if the picture check asked about the
    // photographer, the calls expected to pass would be cancelled.
    main.SetCheckPhotographerAnswer(false);
    {
        TPrintOrder o(&main);
        EXPECT_NO_THROW(o.CheckPictures()) << "an empty cart has no picture to lose";
    }
    {
        TPrintOrder o(&main);
        TTirageProduct* prints = o.TirageProductAdd(&lab, 1);
        used(prints, "a");
        auto* lost = static_cast<TStubPicture*>(used(prints, "b"));
        EXPECT_NO_THROW(o.CheckPictures());
        lost->valid = false;
        try {
            o.CheckPictures();
            FAIL() << "passed";
        } catch (const EUser& e) {
            // The message names both the product and the lost picture, so "b" must be reported and
            // not the good picture "a" before it.
            EXPECT_EQ(e.Message(),
                      DefaultTexts().txProductInvalidImage.Text({prints->ProductLabel(), lost->ImageLabel()}));
        }
    }
    {
        TPrintOrder o(&main);
        used(o.TirageProductAdd(&lab, 1), "a");
        TMediaSaveProduct* copy = o.MediaSaveProductAdd(&labBurn, 1);
        labBurn.SetPrefixe("USB");
        auto* lost = static_cast<TStubPicture*>(copy->ImageUsedAdd(o.usedImagesList()[0]));
        lost->valid = false;
        EXPECT_THROW(o.CheckPictures(), EUser) << "a copy to a medium too";
    }
    main.SetCheckPhotographerAnswer(true);
}

TEST_F(OrderProducts, PostalAddress)
{
    Adresse2 home, invoice, delivery;
    home.SetId(1);
    invoice.SetId(2);
    // The list is created as not owning its entries, because the delivery address is a local of
    // this test. The list itself is freed by the smart pointer below.
    auto* deliveries = new TAdresseList(false);
    deliveries->Add(&delivery);
    delivery.SetId(7);
    std::unique_ptr<TAdresseList> deliveriesOwned(deliveries);
    TFakeMainFrame::TCatalogue cat;
    cat.addressesDelivery = deliveries;
    main.SetCatalogue(cat);
    main.SetAccountAddresses(&home, &invoice);

    TPrintOrder o(&main);
    const std::pair<qint32, Adresse2*> known[] = {{1, &home}, {2, &invoice}, {7, &delivery}};
    // The address passed in carries nothing but an id. For a known id the order answers the
    // account's or catalogue's own object, not the copy it was given.
    for (auto [id, expected] : known) {
        auto copy = std::make_unique<Adresse2>();
        copy->SetId(id);
        o.SetPostalAddress(std::move(copy));
        EXPECT_EQ(o.PostalAddress(), expected) << id;
    }
    auto typed = std::make_unique<Adresse2>();
    // No known address has this id, so the order keeps the object it was given, as the comparison
    // of pointers shows.
    typed->SetId(-1);
    Adresse2* typedRaw = typed.get();
    o.SetPostalAddress(std::move(typed));
    EXPECT_EQ(o.PostalAddress(), typedRaw);
    try {
        o.SetPostalAddressId(99);
        FAIL() << "found";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Adresse not found");
    }
    // A failed look-up leaves the order without an address; the typed one set before does not
    // survive.
    EXPECT_EQ(o.PostalAddress(), nullptr);
    // The frame outlives this test body, while the delivery list ends with it, so the frame must
    // drop its pointer first.
    main.SetCatalogue({});
}

// Deleting the product the customer works on leaves its workflow, and no
// workflow data keeps the freed product.
TEST_F(OrderProducts, DeletingTheProductBeingEditedLeavesItsWorkflow)
{
    TPrintOrder o(&main);
    TMediaSaveProduct* copy = o.MediaSaveProductAdd(&labBurn, 1);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(&main);
    data->SetcurrentMediaSaveProduct(copy);
    main.setWorkflowType(TWorkflowMediaSave);
    // Deleting through this call also ends the workflow in which the product was being edited,
    // unlike the direct deletion further down.
    o.ProductDel(copy);
    EXPECT_EQ(main.getWorkflowType(), TWorkflowNone);
    EXPECT_EQ(data->currentMediaSaveProduct(), nullptr);
    EXPECT_EQ(o.MediaSavesProducts().Count(), 0);

    // Without resetting the workflow, the data still lets the product go.
    TTirageProduct* print = o.TirageProductAdd(&lab, 1);
    auto printData = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&main);
    printData->SetcurrentPrintProduct(print);
    // Making the product current has also put it into the list, so the deletion has two references
    // to clear.
    ASSERT_TRUE(printData->currentPrintProductList()->Contains(print));
    main.setWorkflowType(TWorkflowPrint);
    o.TirageProductDel(print, false);
    EXPECT_EQ(main.getWorkflowType(), TWorkflowPrint);
    EXPECT_FALSE(printData->hasCurrentPrintProduct(print));
    EXPECT_FALSE(printData->hasCurrentPrintProductList());
}

TEST_F(OrderProducts, ProductsOfAnotherClassCannotBeDeleted)
{
    // Supplies the least a product needs to exist, so that the order meets a class it does not
    // know.
    class TOtherProduct : public TProduct
    {
    public:
        explicit TOtherProduct(TPrintOrder* o) : TProduct(o) {}
        bool ImageReplace(TOrderImageBase*, TOrderImageBase*) override { return false; }
        TOrderImageBase* ImageUsedAdd(TOrderImageBase*) override { return nullptr; }
        void ImageUsedDel(IMainFrame*, TOrderImageBase*, bool) override {}
        bool IsImageUsed(const TOrderImageBase*) const override { return false; }
        bool HasImgsAvailable() const override { return false; }
        bool IsEmpty() const override { return true; }
        QString ProductLabel() const override { return {}; }
        QString DebugLabel() const override { return {}; }
    };
    TPrintOrder o(&main);
    // Lives on the stack, so the order must refuse the unknown class before it tries to free
    // anything.
    TOtherProduct other(&o);
    try {
        o.ProductDel(&other);
        FAIL() << "deleted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TPrintOrder.ProductDel: unsupported product type");
    }
}

// A picture whose task cancelling fails does not keep the others' from
// running, and every picture leaves with the order.
TEST_F(OrderProducts, DestroyingCancelsEveryPictureTaskEvenAfterAFailure)
{
    // Held by pointer so that the test decides when the order is destroyed and can look at the
    // counter afterwards.
    auto o = std::make_unique<TPrintOrder>(&main);
    TTirageProduct* p = o->TirageProductAdd(&lab, 1);
    int cancels = 0;
    for (const char* id : {"a", "b"}) {
        auto* img = static_cast<TStubPicture*>(used(p, id));
        // The counter belongs to the test because the pictures are freed together with the order
        // and could not be asked later.
        img->cancelCount = &cancels;
        img->cancelFails = true;
        EXPECT_EQ(img->prepared, 1);
    }
    // Both cancellations fail, yet the destructor must keep the failures to itself and return
    // normally.
    o.reset();
    EXPECT_EQ(cancels, 2);
}

// A worker that reads under the lock always sees every print group's
// picture among the used pictures.
TEST_F(OrderProducts, AReaderNeverSeesAGroupWithoutItsPicture)
{
    TPrintOrder o(&main);
    TTirageProduct* p = o.TirageProductAdd(&lab, 1);
    std::atomic<bool> done{false};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!done) {
            // The lock is taken anew in each round and released at its end, which lets the changes
            // of the main thread in between two complete passes.
            TOrderLock::TRead r(o.lock());
            for (TImageTirageGroupData* g : o.ImagesSelectionneesTirage())
                if (!o.usedImagesList().Contains(g->Image()))
                    ++broken;
        }
    });
    // Even numbers stay and odd ones are removed right after being added, so 150 pictures remain
    // and the reader meets growing as well as shrinking lists. This side takes no lock itself, so
    // consistency rests on the methods it calls.
    for (int i = 0; i < 300; ++i) {
        TOrderImageBase* img = used(p, QString::number(i));
        if (i % 2)
            p->ImageUsedDel(&main, img, true);
    }
    o.TirageProductDel(p, false);
    // Set after the product is deleted, so the reader is still running while the remaining groups
    // disappear.
    done = true;
    // The reader uses the order and the counters by reference, so it has to end before the result
    // is read and before those locals are destroyed.
    reader.join();
    EXPECT_EQ(broken.load(), 0);
}

} // namespace
