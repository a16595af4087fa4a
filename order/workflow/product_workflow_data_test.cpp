/*
 * Runs the shared product workflow logic against a minimal product and workflow, checking results
 * through picture ids, page order and the calls noted by the fake main frame. The fixture owns the
 * pages and pictures, while the product's lists only point to them. A test builds pages, frames
 * and pictures first, then sets `current`, and only then asks the workflow to fill, sort, empty or
 * move. Leaving `current` null plays the case where no product is being edited.
 */
#include "order/workflow/product_workflow_data.h"

#include "foundation/lists/arc_list.h"
#include "foundation/texts/exceptions.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/products/product.h"
#include "order/testsupport/stub_picture.h"

#include <gtest/gtest.h>

namespace {

// A product with pages and available pictures, nothing else.
class TPagedProduct final : public TProduct
{
public:
    explicit TPagedProduct(TPrintOrder* order) : TProduct(order) {}
    bool ImageReplace(TOrderImageBase*, TOrderImageBase*) override { return false; }
    TOrderImageBase* ImageUsedAdd(TOrderImageBase* img) override { return img; }
    void ImageUsedDel(IMainFrame*, TOrderImageBase*, bool) override {}
    bool IsImageUsed(const TOrderImageBase*) const override { return false; }
    std::shared_ptr<TOrderImageList> ImgsAvailableList() const override { return imgs; }
    bool HasImgsAvailable() const override { return imgs->GetCount() > 0; }
    bool IsEmpty() const override { return false; }
    QString ProductLabel() const override { return QStringLiteral("paged"); }
    QString DebugLabel() const override { return ProductLabel(); }
    std::shared_ptr<TCustomizedPageList> GetPagesList() const override { return pages; }

    // Holds plain pointers; the fixture's `pictures` and `pages` vectors keep the objects alive.
    std::shared_ptr<TOrderImageList> imgs = TArcList<TOrderImageBase*>::Create();
    std::shared_ptr<TCustomizedPageList> pages = TArcList<TCustomizedPageBase*>::Create();
};

class TTestWorkflow final : public TWorkflowDataProductBase
{
public:
    using TWorkflowDataProductBase::TWorkflowDataProductBase;
    TProduct* GetCurrentProduct() const override { return current; }
    TProductPrice getMinPrice() override { return {}; }
    bool isUsingImage(TOrderImageBase*) override { return false; }
    bool hasMinMaxPhotos() override { return false; }
    int getMinPhotos() override { return 0; }
    int getMaxPhotos() override { return 0; }

    // Set by hand in each test, since some of them need calls made before a product exists.
    TProduct* current = nullptr;
};

class ProductWorkflow : public ::testing::Test
{
protected:
    ProductWorkflow() { main.DropExample()->valid = false; }

    TCustomizedPageBase* page()
    {
        auto p = std::make_unique<TTestPage>(300, 200);
        TCustomizedPageBase* raw = p.get();
        // Numbers start at 7, so they differ from position plus one. In `PageMovesRenumber` the
        // pages begin as 7, 8 and 9, and finding 1 and 3 afterwards proves that the move
        // renumbered them.
        p->SetPageNum(int(pages.size()) + 7);
        pages.push_back(std::move(p));
        prod.pages->Add(raw);
        return raw;
    }
    // An empty user frame (holding the drop example) of that size.
    TCustomizedFrame* frame(TCustomizedPageBase* pg, float w, float h)
    {
        // The orientation under test comes from this rectangle: 60 x 40 is landscape, 40 x 60
        // portrait.
        TCustomizedFrame* f = AddFrame(*pg, TTypeFrame::FrameUser, TRectF(0, 0, w, h));
        f->SetImage(main.DropExample());
        return f;
    }
    TStubPicture* picture(const QString& id, int w, int h, bool available = true)
    {
        auto& p = pictures.emplace_back(std::make_unique<TStubPicture>(id, QImage(w, h, QImage::Format_RGB32)));
        if (available)
            prod.imgs->Add(p.get());
        // The pointer stays valid when `pictures` grows, because only the owning pointers are
        // moved, not the pictures.
        return p.get();
    }
    static QString idOf(const TCustomizedFrame* f) { return f->Image()->ImageID(); }

    // Members are destroyed in reverse order, so `data` and `prod` go before the pages, pictures
    // and main frame they refer to. Keep this order when adding fields.
    TPageMainFrame main;
    std::vector<std::unique_ptr<TStubPicture>> pictures;
    std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
    TPagedProduct prod{main.GetOrder()};
    TTestWorkflow data{&main};
};

// The pictures are added as p-3, p-1, p-2, yet the first landscape frame must get p-2, so the fill
// has to follow path order and not the order of adding.
TEST_F(ProductWorkflow, AutoFillMatchesOrientations)
{
    TCustomizedPageBase* pg = page();
    TCustomizedFrame* land1 = frame(pg, 60, 40);
    TCustomizedFrame* port = frame(pg, 40, 60);
    TCustomizedFrame* land2 = frame(pg, 60, 40);
    // Sorted by path: p-1 portrait, p-2 and p-3 landscape.
    picture(QStringLiteral("p-3"), 30, 20);
    picture(QStringLiteral("p-1"), 20, 30);
    picture(QStringLiteral("p-2"), 30, 20);
    data.current = &prod;
    data.autofillUserFramesToDo();
    EXPECT_TRUE(data.autofillUserFramesPending());
    data.autofillUserFramesToCheck();
    EXPECT_FALSE(data.autofillUserFramesPending());
    EXPECT_EQ(idOf(land1), QStringLiteral("p-2"));
    EXPECT_EQ(idOf(port), QStringLiteral("p-1"));
    EXPECT_EQ(idOf(land2), QStringLiteral("p-3"));
    EXPECT_FALSE(main.CallsOf("orderChanged").empty());
}

// One landscape picture meets three landscape frames. A fill that accepted matching orientations
// only would leave two frames empty.
TEST_F(ProductWorkflow, PicturesOfTheOtherOrientationGoToTheFramesLeftPortraitsFirst)
{
    TCustomizedPageBase* pg = page();
    std::vector<TCustomizedFrame*> frames{frame(pg, 60, 40), frame(pg, 60, 40), frame(pg, 60, 40)};
    picture(QStringLiteral("a"), 20, 30);
    picture(QStringLiteral("b"), 30, 30); // square counts as portrait
    picture(QStringLiteral("c"), 30, 20);
    data.current = &prod;
    data.autofillUserFrames(false);
    // The landscape picture matches the first landscape frame; the portraits follow in page order.
    EXPECT_EQ(idOf(frames[0]), QStringLiteral("c"));
    EXPECT_EQ(idOf(frames[1]), QStringLiteral("a"));
    EXPECT_EQ(idOf(frames[2]), QStringLiteral("b"));
}

// A macro being recorded notes each request that changes something, once.
TEST_F(ProductWorkflow, AnAutoFillRequestIsToldToTheMacroRecorderOncePerRequest)
{
    std::vector<const IMacroAutoFill*> recorded;
    SetMacroAutoFillRecorder([&](const IMacroAutoFill* sender) { recorded.push_back(sender); });
    data.autofillUserFramesToDo();
    data.autofillUserFramesToDo(); // still pending: nothing new
    EXPECT_EQ(recorded, std::vector<const IMacroAutoFill*>{&data});
    data.current = &prod;
    // There are no pages and no pictures here, and the pending flag must be cleared all the same,
    // or the next request would not count as new.
    data.autofillUserFramesToCheck(); // the fill ran
    EXPECT_FALSE(data.autofillUserFramesPending());
    data.autofillUserFramesToDo();
    EXPECT_EQ(recorded.size(), 2u);
    // The recorder is set through a free function and its lambda refers to the local `recorded`,
    // so it has to be removed before the test ends.
    SetMacroAutoFillRecorder({});
    // Clears the pending flag again. Without this the last request would be ignored as a repeat,
    // and the count of 2 would prove nothing about the missing recorder.
    data.autofillUserFramesToCheck();
    data.autofillUserFramesToDo();
    EXPECT_EQ(recorded.size(), 2u) << "nobody records";
}

// Picture a sits on the second page while the empty frame is on the first, so used pictures must
// be collected from the whole product before the first page is filled. With b being scrap, only c
// is left.
TEST_F(ProductWorkflow, AutoFillSkipsPlacedAndScrapPictures)
{
    TCustomizedPageBase* first = page();
    TCustomizedFrame* empty = frame(first, 60, 40);
    TCustomizedPageBase* second = page();
    TCustomizedFrame* placed = frame(second, 60, 40);
    TStubPicture* a = picture(QStringLiteral("a"), 30, 20);
    picture(QStringLiteral("b"), 30, 20)->scrap = true;
    picture(QStringLiteral("c"), 30, 20);
    placed->SetImage(a);
    data.current = &prod;
    data.autofillUserFrames(true);
    EXPECT_EQ(idOf(empty), QStringLiteral("c"));
    EXPECT_EQ(idOf(placed), QStringLiteral("a"));
}

TEST_F(ProductWorkflow, NoAvailablePictureRaisesOnlyWhenTheCustomerAsked)
{
    TCustomizedFrame* f = frame(page(), 60, 40);
    f->SetImage(main.DropExample());
    data.current = &prod;
    data.autofillUserFramesToDo();
    EXPECT_NO_THROW(data.autofillUserFramesToCheck());
    EXPECT_EQ(f->Image(), main.DropExample());
    // A try block is used because the message text is checked as well as the exception type.
    try {
        data.autofillUserFrames(true);
        FAIL() << "no error";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No image found for autoFill function"));
    }
}

TEST_F(ProductWorkflow, RemoveAllPhotosEmptiesFilledFrames)
{
    TCustomizedFrame* f = frame(page(), 60, 40);
    f->SetImage(picture(QStringLiteral("a"), 30, 20));
    data.current = &prod;
    data.removeAllPhotos();
    EXPECT_EQ(f->Image(), main.DropExample());
    // A null page must be accepted without an exception.
    data.removePhotosOfPage(nullptr);
}

// The request must survive a sort attempted without a product, so that it is carried out once
// there is one. Plain text order would put img10 before img2; natural order compares 2 with 10 as
// numbers.
TEST_F(ProductWorkflow, SortWaitsForAProductAndTiesGoByNaturalPath)
{
    picture(QStringLiteral("x\\img10"), 30, 20);
    picture(QStringLiteral("x\\img2"), 30, 20);
    data.imgAvailableSortRequest();
    data.imgAvailableSort();
    EXPECT_TRUE(data.imgAvailableToSort());
    data.current = &prod;
    data.imgAvailableSort();
    EXPECT_FALSE(data.imgAvailableToSort());
    EXPECT_EQ(prod.imgs->GetItem(0)->ImageID(), QStringLiteral("x\\img2"));
    EXPECT_EQ(prod.imgs->GetItem(1)->ImageID(), QStringLiteral("x\\img10"));
}

TEST_F(ProductWorkflow, PageMovesRenumber)
{
    TCustomizedPageBase* a = page();
    TCustomizedPageBase* b = page();
    TCustomizedPageBase* c = page();
    data.current = &prod;
    data.MovePage(0, 2);
    EXPECT_EQ(prod.pages->GetItem(0), b);
    EXPECT_EQ(prod.pages->GetItem(1), c);
    EXPECT_EQ(prod.pages->GetItem(2), a);
    EXPECT_EQ(a->PageNum(), 3);
    EXPECT_EQ(b->PageNum(), 1);
    // One move gives one change notice, although several pages get new numbers.
    EXPECT_EQ(main.CallsOf("orderChanged").size(), 1u);
    // Unlike a move, this swaps the two pages: b, c, a becomes a, c, b, and c keeps its place.
    data.ReplacePage(0, 2);
    EXPECT_EQ(prod.pages->GetItem(0), a);
    EXPECT_EQ(prod.pages->GetItem(2), b);
    EXPECT_EQ(b->PageNum(), 3);
    EXPECT_THROW(data.UpdateControlList(nullptr), Exception);
}

} // namespace
