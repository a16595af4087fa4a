// The cart, its lines and its cross-selling tiles on the checkout's test
// frame: the cart's form in a window of its own, the order of the frame.
#include "checkout/cart/cross_selling.h"
#include "checkout/cart/ctrl_shopping_cart.h"
#include "checkout/cart/customer_details_reset.h"

#include "checkout/testsupport/checkout_test_frame.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "order/images/print_group.h"
#include "order/pages/customized_page.h"
#include "order/products/print_product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "sources/media/workflow_data_source.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>

namespace {

// A cache entry already built: a plain red picture of a given size.
class TLoadedBitmap : public IOrderBitmap
{
public:
    // The picture is built in the constructor, so every later Bitmap() call hands out the same
    // shared object, filled with one colour that pixel checks can tell from a white background.
    TLoadedBitmap(int w, int h)
    {
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::red);
        fBitmap = std::make_shared<TOrderBitmap2D>(std::make_unique<TKZTbitmap>(img));
    }
    // Reporting loaded at once means no notification is ever sent, which is why the notif argument
    // is ignored here and NotifUnregister has nothing to undo.
    bool IsBitmapLoaded(TThreadTaskQueueBase*, IOrderBitmapNotif*, bool) override { return true; }
    bool IsBitmapLoadedCanRaiseEx(TThreadTaskQueueBase*, IOrderBitmapNotif*, bool) override { return true; }
    bool IsBitmapLoaded() override { return true; }
    // The surface answers agree with each other: no surface is loaded and BitmapSurface() is null,
    // so a painter has to take its pixels from Bitmap().
    bool IsBitmapSurfaceLoaded() override { return false; }
    std::shared_ptr<IOrderBitmapSurface> BitmapSurface() override { return nullptr; }
    std::shared_ptr<IOrderBitmap2D> Bitmap() override { return fBitmap; }
    void NotifUnregister(IOrderBitmapNotif*) override {}

private:
    std::shared_ptr<TOrderBitmap2D> fBitmap;
};

// The checkout frame with what the cart asks of the window recorded: the
// question box (answered by the test), the step jumps, the checkout steps'
// visibility and reach, the order changes and abandons.
class TCartFrame : public TCheckoutTestFrame
{
public:
    explicit TCartFrame(TForm* form) : TCheckoutTestFrame(form)
    {
        // The photo books the test makes, 20 EUR each.
        for (qint32 id = 401; id <= 405; ++id) {
            // PrixId and AlbumId get the same number, and the quantity range 1 to 9999 gives each
            // of the five ids a single price row whatever the number of copies.
            auto row = std::make_unique<PrixAlbum2>();
            row->SetPrixId(id);
            row->SetAlbumId(id);
            row->SetQuantiteMinimale(1);
            row->SetQuantiteMaximale(9999);
            row->SetCout(20);
            albumPrices.Add(std::move(row));
        }
    }
    TAlbumPriceList* GetWebSvcAlbumPrice() override { return &albumPrices; }
    TMediaSaveList* GetWebSvcMediaSaveProducts() override { return &mediaFormats; }
    TTirageList* GetWebSvcPrintProducts() override
    {
        // The lab format is added on the first request only, so repeated calls return a list with
        // one entry instead of one that grows.
        if (printFormats.Count() == 0)
            printFormats.Add(&labFormat);
        return &printFormats;
    }
    // The source workflow data is dropped while this class and its members still exist; after this
    // body the members go first and then the base class.
    ~TCartFrame() override { setWorkflowData(typeid(TWorkflowDataSource), nullptr); }

    bool IsKiosk() override { return kiosk; }
    TCustomerDetailMode customerDetailMode() override { return detailMode; }
    bool IsKioskCdBurningOptionAvailable() override { return burnerPresent; }
    void orderChanged() override { ++orderChanges; }
    void orderCancel() override { ++orderCancels; }
    void ConfirmYesNo(const QString& text, TProc yes, TProc no, TMainPopupSize) override
    {
        // Neither callback runs here. The question stays pending until Answer picks one, so a test
        // can look at the state between the click and the reply. A second question before that
        // would replace the first.
        question = text;
        yesProc = std::move(yes);
        noProc = std::move(no);
    }
    // The jump is recorded and nothing is opened, so the cart stays in place and a test can
    // trigger several jumps in a row.
    void goWorkflowStep(TWorkflowStep step, bool, bool) override { jumps.push_back(step); }
    void setWorkflowStepVisible(TWorkflowStep step, bool visible) override { stepVisible[step] = visible; }
    // Both setters write stepMax and differ only in stepNextMax, so the pair describes the last
    // call: the given step itself is the limit, or the one after it is reachable too.
    void setWorkflowStepMax(TWorkflowStep step) override { stepMax = step, stepNextMax = false; }
    void setWorkflowStepNextMax(TWorkflowStep step) override { stepMax = step, stepNextMax = true; }
    TOrderImageBase* GetResImg(const QString& name, const QString& ext) override
    {
        // Name and extension are joined as a file name, "home_prints" and "jpg" giving
        // "home_prints.jpg". Every request gets the same stub, so tests check which names were
        // asked for and not which picture came back.
        resAsked << name + QLatin1Char('.') + ext;
        return &resPicture;
    }
    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource* src, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        // Recorded; built only when a test hands a picture in.
        bitmapsAsked.push_back({src, w, h, mode});
        // Null until a test sets loaded, so a preview can be painted just to see which bitmaps it
        // requests, with no picture available to draw.
        return loaded;
    }
    void ShowEx(const std::exception& ex, TProc closeProc) override
    {
        // The text is recorded before the base class handles the exception, because closeProc is
        // moved into that call and may run there.
        shown << ExceptionMessage(ex);
        TCheckoutTestFrame::ShowEx(ex, std::move(closeProc));
    }

    // Answers the pending question.
    void Answer(bool yes)
    {
        // The chosen callback is moved out and both slots and the text are cleared before it runs,
        // so a callback that asks a new question does not have it wiped afterwards. With no
        // question pending the assertion fails and nothing is called; it leaves this helper, not
        // the calling test.
        TProc p = yes ? std::move(yesProc) : std::move(noProc);
        yesProc = noProc = nullptr;
        question.clear();
        ASSERT_TRUE(p);
        p();
    }

    struct TAsked {
        TImageSource* source;
        qint32 w, h;
        TOrderBitmapMode mode;
    };
    bool kiosk = true;
    bool burnerPresent = false;
    TCustomerDetailMode detailMode = cdm_NamePhoneNote;
    int orderChanges = 0;
    int orderCancels = 0;
    QString question;
    TProc yesProc, noProc;
    std::vector<TWorkflowStep> jumps;
    std::map<TWorkflowStep, bool> stepVisible;
    // Starts at a step the cart tests do not expect, so a check against wsShoppingCart passes only
    // once the cart has set it.
    TWorkflowStep stepMax = wsNone;
    bool stepNextMax = false;
    QStringList resAsked;
    QStringList shown;
    std::vector<TAsked> bitmapsAsked;
    std::shared_ptr<IOrderBitmap> loaded;
    TStubPicture resPicture{QStringLiteral("res:\\tile.jpg")};
    TAlbumPriceList albumPrices{true};
    TTirageList printFormats{false};
    TMediaSaveList mediaFormats{false};
};

// The cart's tab in a window with the main window's three actions.
class ShoppingCart : public ::testing::Test
{
protected:
    // Sets up everything the cart needs before Open: a sized form, the named actions, the tab
    // loaded from its JSON form file, and the shop's prices and design. A failed assertion here
    // skips the test body, but TearDown still runs, with cart null.
    void SetUp() override
    {
        form.SetClientSize(1280, 800);
        // The names matter as much as the objects: the actions are looked up in the form by name,
        // as cartAction does, so they have to exist before the cart opens.
        for (const char* name : {"ActionNextStep", "ActionHome", "ActionCart"}) {
            auto* a = new TAction(&form);
            a->SetName(QLatin1String(name));
        }
        // The cart's subtitle is later expected to carry exactly this text as its subtotal.
        cartAction()->SetText(QStringLiteral("12.50 EUR"));
        // The path is built from the source directory macro, so the test does not depend on the
        // directory it is started from.
        QFile f(QStringLiteral(LC_SOURCE_DIR "/checkout/cart/TabItem_8000shoppingCart.json"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The cast gives null when the root of the loaded tree is not a tab item, which the next
        // assertion turns into a failure before anything uses it.
        tab = dynamic_cast<TTabItem*>(LoadComponentTree(&form, &form, f.readAll(), QString(), f.fileName()));
        ASSERT_NE(tab, nullptr);
        tab->SetAlign(TAlignLayout::Client);
        // Non-zero prices are the default because a price of 0 hides the matching option or step;
        // tests that need the free case set it themselves before opening.
        frame.shop.SetPrixCd(4.5);
        frame.shop.SetPrixIndex(1.25);
        frame.shop.SetPrixExpress(3);
        frame.SetDesign(kztd_kiosk);
    }
    void TearDown() override
    {
        // Tests that loop over a table close and reset the cart themselves, so it may already be
        // null. Otherwise OnClose runs while the form and the frame are still there, as they are
        // destroyed after this.
        if (cart)
            cart->OnClose();
        cart.reset();
    }

    TAction* cartAction() { return dynamic_cast<TAction*>(form.FindComponent(QStringLiteral("ActionCart"))); }

    // Products meant to be listed are added and, if empty, made current in their workflow before
    // this call, because OnOpen cleans the order and builds the lines. Styles are applied last, so
    // that the parts of each line, such as texts and buttons, can be found by the test.
    TCtrlShoppingCart& Open()
    {
        cart = TCtrlCommonBase::Create<TCtrlShoppingCart>(&frame, static_cast<TControl*>(tab));
        cart->OnOpen(&frame);
        ApplyPendingStyles(&form);
        return *cart;
    }
    template <class T>
    T* Line(int i)
    {
        // An index past the end throws from at(), while a line of another type gives null, so
        // callers can assert on the result to check the type as well.
        return dynamic_cast<T*>(cart->Lines().at(size_t(i)).get());
    }
    void ClearOrder()
    {
        // The pointers are first copied into one list, since deleting a product while walking the
        // order's own lists would change them under the loop. The table tests call this with the
        // cart closed, so no line is left pointing at a deleted product.
        std::vector<TProduct*> all;
        for (TProduct* p : frame.order.PrintProducts())
            all.push_back(p);
        for (TProduct* p : frame.order.MediaSaveProducts())
            all.push_back(p);
        for (TProduct* p : frame.order.TemplateProducts())
            all.push_back(p);
        for (TProduct* p : frame.order.AlbumProducts())
            all.push_back(p);
        for (TProduct* p : all)
            frame.order.ProductDel(p);
    }
    TStubPicture* Picture(const QString& name)
    {
        auto* p = new TStubPicture(name);
        p->SetSize(QSizeF(1500, 1000));
        return p;
    }

    // Declared first: the form's controls tell it when they go.
    TCartFrame frame{&form};
    TForm form;
    TTabItem* tab = nullptr;
    std::shared_ptr<TCtrlShoppingCart> cart;
};

TEST_F(ShoppingCart, LinesFollowTheOrderSkippingEmptyPrintsAndMediaCopies)
{
    // Two pictures with 1 and 2 prints make the total of 3 that the description of the first line
    // is checked for at the end.
    TTirageProduct* prints = frame.AddPrints(frame.labFormat, 0.25, {1, 2});
    frame.order.TirageProductAdd(&frame.labFormat2, 1); // empty: dropped at opening
    TAlbumProduct* book = frame.AddAlbum(QStringLiteral("Book"));
    TTemplateProduct* card = frame.AddTemplate(QStringLiteral("Card"), 2);
    TTemplateProduct* calendar = frame.AddTemplate(QStringLiteral("Calendar"), 9);
    calendar->SetTplType(TTemplateType::MonthCalendar);
    TMediaSaveProduct* media = frame.AddMediaSave(QStringLiteral("Disc copy"));
    // Empty designed products stay while their workflow shows them.
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&frame)->SetcurrentAlbumProduct(book);
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&frame)->SetcurrentCardProduct(card);
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&frame)->SetcurrentCalendarProduct(calendar);
    // An empty media copy of its workflow stays in the order but has no line.
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(&frame)->SetcurrentMediaSaveProduct(media);

    Open();
    EXPECT_EQ(frame.order.PrintProducts().size(), 1u) << "the empty print product was cleaned";
    EXPECT_EQ(frame.order.MediaSaveProducts().size(), 1u);
    struct TRow {
        TProduct* product;
        const char* style;
    };
    const TRow rows[] = {{prints, "shoppingcartlineprint"},
                         {book, "shoppingcartlinealbum"},
                         {card, "shoppingcartlinecard"},
                         {calendar, "shoppingcartlinecalendarmonthly"}};
    ASSERT_EQ(cart->Lines().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].style);
        const auto& line = cart->Lines()[i];
        EXPECT_EQ(line->product(), rows[i].product);
        EXPECT_EQ(line->StyleLookup(), QLatin1String(rows[i].style));
        // With four lines the first gets tab order 3 and the last gets 0.
        EXPECT_EQ(line->TabOrder(), int(std::size(rows) - 1 - i)) << "tab order reversed";
        EXPECT_NE(line->TextDescription(), nullptr) << "the style's parts were found";
    }
    // Each product line takes 121 units of height, so the layout grows to 484; the media copy
    // without a line adds nothing.
    EXPECT_EQ(cart->ContentLayout()->Height(), 4 * 121.0f);
    EXPECT_EQ(Line<TShoppingCartLinePrint>(0)->TextDescription()->Text(),
              FormatText(DefaultTexts().txCartLinePrints.Text(), {prints->ProductCartLabel(), 3}));
}

TEST_F(ShoppingCart, CopyCountsStayWithinZeroTo9999)
{
    TTemplateProduct* card = frame.AddTemplate(QStringLiteral("Card"), 2);
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&frame)->SetcurrentCardProduct(card);
    frame.AddPrints(frame.labFormat, 0.25, {1});
    Open();
    auto* line = Line<TShoppingCartLineCard>(1);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->EditCopyCount(), nullptr);
    const QString notInteger = FormatText(DefaultTexts().txInvalidIntegerValue.Text(), {QStringLiteral("ab")});
    struct TCase {
        const char* typed;
        int quantity;
        QString hint;
    };
    // The rows run in order on the same product. The three refused inputs expect 5 because that is
    // what the first row left behind, and the last two show that a valid entry is accepted again
    // after errors. Both ends of the message texts are formatted as doubles.
    const TCase cases[] = {
        {"5", 5, {}},
        {"-1", 5, FormatText(DefaultTexts().txMinimumValue.Text(), {0.0})},
        {"10000", 5, FormatText(DefaultTexts().txMaximumValue.Text(), {9999.0})},
        {"ab", 5, notInteger},
        {"9999", 9999, {}},
        {"1", 1, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Writes the current quantity back into the field before each entry, so a refused text
        // from the row before does not linger in the edit.
        line->copyEditRefresh();
        line->EditCopyCount()->SetText(QLatin1String(c.typed));
        EXPECT_EQ(card->Quantity(), c.quantity);
        EXPECT_EQ(line->CopyEditHint(), c.hint);
        // The field's style follows the hint: an empty hint means the normal style, any message
        // the style that marks the field.
        EXPECT_EQ(line->EditCopyCount()->StyleLookup(),
                  c.hint.isEmpty() ? QStringLiteral("editFieldStyle") : QStringLiteral("editFieldRequiredStyle"));
    }
    // The buttons' states at the limits.
    card->SetQuantity(9998);
    line->copyEditRefresh();
    line->ButtonCopieAdd()->Click();
    EXPECT_EQ(card->Quantity(), 9999);
    EXPECT_FALSE(line->ButtonCopieAdd()->Enabled());
    EXPECT_TRUE(line->ButtonCopieSub()->Enabled());
    // Typing a value out of range gives a hint, but setting it through the line's own setter
    // throws.
    EXPECT_THROW(line->SetcopyCount(10000), EUser);
    EXPECT_THROW(line->SetcopyCount(-1), EUser);

    // − at 1 asks whether to delete; No puts 1 back.
    line->SetcopyCount(1);
    const int changes = frame.orderChanges;
    line->ButtonCopieSub()->Click();
    // The quantity is already 0 while the question is open, so the refusal has to restore 1 and
    // not merely close the box.
    EXPECT_EQ(card->Quantity(), 0);
    EXPECT_FALSE(line->ButtonCopieSub()->Enabled());
    EXPECT_EQ(frame.question,
              FormatText(DefaultTexts().txConfirmDeleteProduct.Text(), {card->ProductLabel()}));
    frame.Answer(false);
    EXPECT_EQ(card->Quantity(), 1);
    EXPECT_EQ(line->EditCopyCount()->Text(), QStringLiteral("1"));
    // At least two changes are reported, one for going down to 0 and one for coming back to 1, so
    // whatever depends on the order follows both ways.
    EXPECT_GT(frame.orderChanges, changes + 1);
    EXPECT_EQ(cart->Lines().size(), 2u);
}

TEST_F(ShoppingCart, DeletingTheLastValidProductAbandonsTheOrderAfterItsLineIsGone)
{
    frame.AddPrints(frame.labFormat, 0.25, {1});
    TTemplateProduct* card = frame.AddTemplate(QStringLiteral("Card"), 2);
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&frame)->SetcurrentCardProduct(card);
    Open();
    ASSERT_EQ(cart->Lines().size(), 2u);
    // The card goes first, so that a product with prints remains and the order must not be
    // abandoned. The click only asks; the line and the product go when the question is answered
    // with yes.
    Line<TShoppingCartLineCard>(1)->ButtonDelete()->Click();
    frame.Answer(true);
    EXPECT_EQ(cart->Lines().size(), 1u);
    EXPECT_TRUE(frame.order.TemplateProducts().empty());
    EXPECT_EQ(frame.orderCancels, 0) << "prints are left";
    (void)card;

    Line<TShoppingCartLinePrint>(0)->ButtonDelete()->Click();
    frame.Answer(true);
    EXPECT_TRUE(cart->Lines().empty());
    // Exactly one abandon is expected, caused by the second deletion, which leaves the order
    // without products.
    EXPECT_EQ(frame.orderCancels, 1);
}

TEST_F(ShoppingCart, ATapOnThePreviewOpensTheProductADragDoesNot)
{
    frame.AddPrints(frame.labFormat, 0.25, {1});
    Open();
    auto* line = Line<TShoppingCartLinePrint>(0);
    line->ProductMouseDown(10, 10);
    // The offsets are 6 and 8, so the straight distance is the square root of 36 + 64, exactly 10.
    // Adding the offsets instead would give 14 and make this a drag.
    line->ProductMouseMove(16, 18); // 10 units
    line->ProductMouseUp();
    ASSERT_EQ(frame.jumps.size(), 1u) << "a move of 10 is still a tap";
    line->ProductMouseDown(10, 10);
    line->ProductMouseMove(16, 18);
    // One more unit down gives offsets 6 and 9, about 10.8 from the point where the button went
    // down, just over the limit. The number of jumps therefore stays at the one made by the first
    // tap.
    line->ProductMouseMove(16, 19);
    line->ProductMouseUp();
    EXPECT_EQ(frame.jumps.size(), 1u) << "more than 10 is a drag";
}

TEST_F(ShoppingCart, AnExtraSetRaisesEveryPictureByOnePrintAndIsTakenBack)
{
    // The last picture already stands at the maximum of 9999, so raising and taking back treat it
    // differently; the two equal pictures show that equal quantities are still handled one by one.
    TTirageProduct* prints = frame.AddPrints(frame.labFormat, 0.25, {1, 1, 3, 9999});
    Open();
    auto* line = Line<TShoppingCartLinePrint>(0);
    ASSERT_NE(line->ButtonRemoveExtraSet(), nullptr);
    EXPECT_FALSE(line->ButtonRemoveExtraSet()->Visible());
    // Reads the quantities from the product at each call, so every comparison sees what the last
    // click did.
    const auto quantities = [&] {
        std::vector<int> q;
        const auto entries = prints->ImgsDataList();
        for (TImageTirageData* e : *entries)
            q.push_back(e->Quantity());
        return q;
    };
    line->ButtonAddExtraSet()->Click();
    EXPECT_EQ(quantities(), (std::vector<int>{2, 2, 4, 9999})) << "9999 is not raised";
    // The count matches the number of pictures raised, three of the four, and not the number of
    // sets added.
    EXPECT_EQ(line->ExtraSetCount(), 3);
    EXPECT_TRUE(line->ButtonRemoveExtraSet()->Visible());
    line->ButtonRemoveExtraSet()->Click();
    EXPECT_EQ(quantities(), (std::vector<int>{1, 1, 3, 9998})) << "9999 is lowered like any";
    // Taking back lowers all four pictures, so the count goes from 3 to 3 - 4 = -1. The remove
    // button shows only for a positive count, and the further click below changes nothing.
    EXPECT_EQ(line->ExtraSetCount(), -1);
    EXPECT_FALSE(line->ButtonRemoveExtraSet()->Visible());
    line->ButtonRemoveExtraSet()->Click();
    EXPECT_EQ(quantities(), (std::vector<int>{1, 1, 3, 9998})) << "nothing left to take back";
}

TEST_F(ShoppingCart, TheOptionsShowByDesignPrintsBurnerAndPrice)
{
    struct TCase {
        const char* what;
        TKZTdesign design;
        bool labPrint;
        bool burnOnKiosk;
        bool burner;
        double cdPrice, indexPrice;
        bool cdTile, indexTile;
    };
    // On the kiosk both options need lab prints. The index print also needs a price above 0. The
    // disc needs a price when it is not burnt on the kiosk; when it is, the burner decides and the
    // price does not matter, as the fourth and fifth rows show. The home design has the panel
    // without these tiles, the mobile design has no panel.
    const TCase cases[] = {
        {"kiosk, lab prints, priced", kztd_kiosk, true, false, false, 4.5, 1.25, true, true},
        {"kiosk, free options", kztd_kiosk, true, false, false, 0, 0, false, false},
        {"kiosk, station prints only", kztd_kiosk, false, false, false, 4.5, 1.25, false, false},
        {"kiosk burning, no burner", kztd_kiosk, true, true, false, 4.5, 1.25, false, true},
        {"kiosk burning, burner, free disc", kztd_kiosk, true, true, true, 0, 1.25, true, true},
        {"home design", kztd_home, true, false, true, 4.5, 1.25, false, false},
        {"mobile design", kztd_mobile, true, false, true, 4.5, 1.25, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearOrder();
        frame.SetDesign(c.design);
        frame.shop.SetCDburnOnKiosk(c.burnOnKiosk);
        frame.burnerPresent = c.burner;
        frame.shop.SetPrixCd(c.cdPrice);
        frame.shop.SetPrixIndex(c.indexPrice);
        frame.stationFormat.SetImprimanteBorneNomWindows(QStringLiteral("Kiosk printer"));
        frame.AddPrints(c.labPrint ? frame.labFormat : frame.stationFormat, 0.25, {1});
        // A flag set elsewhere is cleared where the option is not offered.
        frame.order.SetCdWanted(true);
        // Counted just before opening, so that only changes made by the opening itself are
        // compared, not those from setting up the row.
        const int changes = frame.orderChanges;
        Open();
        EXPECT_EQ(frame.orderChanges > changes, !c.cdTile) << "a flag cleared is an order change";
        TShoppingCartCrossSelling* panel = cart->CrossSelling();
        EXPECT_EQ(panel == nullptr, c.design == kztd_mobile);
        EXPECT_EQ(frame.order.CdWanted(), c.cdTile);
        EXPECT_EQ(cart->OptionLine(sco_cd) != nullptr, c.cdTile) << "the wanted disc has its line";
        if (panel) {
            // Expected in every row for two different reasons: where the disc is offered it is
            // already wanted and shown as a line, and elsewhere it is not available.
            EXPECT_FALSE(panel->LayoutCd()->Visible()) << "a wanted or unavailable disc has no tile";
            EXPECT_EQ(panel->LayoutIndex()->Visible(), c.indexTile);
        }
        EXPECT_EQ(cart->OptionLine(sco_index), nullptr);
        // The cart is closed before the next row clears the order, because its lines refer to the
        // products that are deleted there.
        cart->OnClose();
        cart.reset();
        frame.order.SetCdWanted(false);
    }
}

TEST_F(ShoppingCart, AnOptionTileOrdersItsLineAndItsDeletionRunsQueued)
{
    frame.AddPrints(frame.labFormat, 0.25, {1});
    Open();
    TShoppingCartCrossSelling* panel = cart->CrossSelling();
    ASSERT_TRUE(panel->LayoutCd()->Visible());
    EXPECT_EQ(panel->TextCd()->Text(), QStringLiteral("4.50 EUR"));
    // Ordering sets the flag, hides the tile and creates the option line within the call, so
    // nothing has to be run from the queue at this point.
    panel->LayoutCdClick();
    EXPECT_TRUE(frame.order.CdWanted());
    EXPECT_FALSE(panel->LayoutCd()->Visible()) << "the tile became a line";
    ASSERT_NE(cart->OptionLine(sco_cd), nullptr);
    // The option line was created after Open had applied the styles, so they are applied again
    // before its texts are read.
    ApplyPendingStyles(&form);
    EXPECT_EQ(cart->OptionLine(sco_cd)->TextTotalPrice()->Text(), QStringLiteral("4.50 EUR"));
    EXPECT_EQ(cart->OptionLine(sco_cd)->LabelDescription()->Text(), DefaultTexts().txDiscCartOption.Text());
    // One product line of 121 and one option line of 56 make 177.
    EXPECT_EQ(cart->ContentLayout()->Height(), 121.0f + 56.0f);

    cart->OptionLine(sco_cd)->ButtonDeleteClick();
    // The click handler belongs to the line that is to go, so removing it inside the call would
    // destroy the object still running. The order is right immediately, and the line follows when
    // the queue runs.
    EXPECT_FALSE(frame.order.CdWanted()) << "the flag goes at once";
    EXPECT_NE(cart->OptionLine(sco_cd), nullptr) << "the line waits for the queued refresh";
    frame.RunQueuedTasks();
    EXPECT_EQ(cart->OptionLine(sco_cd), nullptr);
    EXPECT_TRUE(panel->LayoutCd()->Visible());
}

TEST_F(ShoppingCart, TheBurnOnKioskCheckRefusesASecondDisc)
{
    frame.shop.SetCDburnOnKiosk(true);
    frame.burnerPresent = true;
    frame.AddPrints(frame.labFormat, 0.25, {1});
    Open();
    // A media copy burnt on the kiosk is already in the order.
    TMediaSaveProduct* disc = frame.AddMediaSave(QStringLiteral("Disc"));
    disc->MediaSave()->SetDirectBurn(true);
    ASSERT_TRUE(cart->CrossSelling()->LayoutCd()->Visible());
    cart->CrossSelling()->LayoutCdClick();
    EXPECT_FALSE(frame.order.CdWanted());
    // The refusal arrives through the frame's ShowEx. value(0) gives an empty text when nothing
    // was shown, so the comparison fails instead of reading past the end.
    EXPECT_EQ(frame.shown.value(0), DefaultTexts().txOnlyOneOrderBurnOnKiosk.Text());
}

TEST_F(ShoppingCart, TheCheckoutStepsFollowModeFeeAndReadiness)
{
    struct TCase {
        const char* what;
        bool kiosk;
        TKVConnectionMode mode;
        double fee;
        TCustomerDetailMode details;
        bool products;
        bool express, customer, nextReachable;
    };
    // Express needs a kiosk that is offline, a fee above 0 and products in the order. Customer
    // details need a kiosk, a detail mode other than none and products. The next step depends on
    // the products alone; the rows switch these conditions off in turn.
    const TCase cases[] = {
        {"kiosk offline with a fee", true, kcm_kioskOffline, 3, cdm_NamePhoneNote, true, true, true, true},
        {"kiosk online keeps express hidden", true, kcm_kioskOnline, 3, cdm_NamePhoneNote, true, false, true, true},
        {"no fee", true, kcm_kioskOffline, 0, cdm_NameNote, true, false, true, true},
        {"no customer details", true, kcm_kioskOffline, 3, cdm_none, true, true, false, true},
        {"not a kiosk", false, kcm_userOnline, 3, cdm_NamePhoneNote, true, false, false, true},
        {"empty order", true, kcm_kioskOffline, 3, cdm_NamePhoneNote, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearOrder();
        frame.kiosk = c.kiosk;
        frame.connectionMode = c.mode;
        frame.shop.SetPrixExpress(c.fee);
        frame.detailMode = c.details;
        if (c.products)
            frame.AddPrints(frame.labFormat, 0.25, {1});
        // Cleared so that at() below throws if this opening did not set a step, instead of finding
        // the answer of the row before.
        frame.stepVisible.clear();
        Open();
        EXPECT_EQ(frame.stepVisible.at(wsOrderInfosAskExpress), c.express);
        EXPECT_EQ(frame.stepVisible.at(wsCustomerDetails), c.customer);
        // The limit is the cart's own step in every row; whether the customer may go one further
        // shows in stepNextMax.
        EXPECT_EQ(frame.stepMax, wsShoppingCart);
        EXPECT_EQ(frame.stepNextMax, c.nextReachable);
        cart->OnClose();
        cart.reset();
    }
}

TEST_F(ShoppingCart, LeavingWithAnEmptyCartSaysSoAndResetsTheCustomerDetailsOnOpening)
{
    int resets = 0;
    // The hook captures a local variable by reference, so it is taken out again below before this
    // function ends; left in place, a later opening would write to a variable that no longer
    // exists.
    SetCustomerDetailsReset([&] { ++resets; });
    Open();
    EXPECT_EQ(resets, 1);
    SetCustomerDetailsReset(nullptr);
    // Caught by hand because the message is checked as well as the type. If nothing is thrown, the
    // failure is recorded and the title checks below still run.
    try {
        cart->OnStepNext();
        ADD_FAILURE() << "an empty cart went on";
    } catch (const EUser& e) {
        EXPECT_EQ(ExceptionMessage(e), DefaultTexts().txCartEmpty.Text());
    }
    EXPECT_EQ(cart->TopBarTitle(), DefaultTexts().txBasket.Text());
    EXPECT_EQ(cart->TopBarSubTitle(), FormatText(DefaultTexts().txCartSubtotal.Text(), {QStringLiteral("12.50 EUR")}));
}

TEST_F(ShoppingCart, EditingAgainJumpsToTheProductsStepWithItsWorkflow)
{
    Open();
    // Made after the opening's clean-up: the lines of empty designed products
    // stay listed.
    TTirageProduct* prints = frame.AddPrints(frame.labFormat, 0.25, {1});
    TAlbumProduct* book = frame.AddAlbum(QStringLiteral("Book"));
    TTemplateProduct* card = frame.AddTemplate(QStringLiteral("Card"), 2);
    TTemplateProduct* designer = frame.AddTemplate(QStringLiteral("Designer"), 2);
    designer->SetTplType(TTemplateType::DesignerPrint);
    TTemplateProduct* calendar = frame.AddTemplate(QStringLiteral("Calendar"), 9);
    calendar->SetTplType(TTemplateType::MonthCalendar);
    TMediaSaveProduct* media = frame.AddMediaSave(QStringLiteral("Stick"));
    // The media copy is given a price and then a picture, since a copy without pictures gets no
    // line and the loop below could not find it.
    TCheckoutTestFrame::setPrice(frame.printPrices, media->TirageId(), 1.5);
    media->ImageUsedAdd(frame.order.GlobalImageUsedAdd(Picture(QStringLiteral("m1"))));
    // Products were added behind the cart's back, so the lines are rebuilt and the new ones styled
    // before they are used.
    cart->refreshLines();
    ApplyPendingStyles(&form);
    struct TRow {
        TProduct* product;
        TWorkflowType type;
        TWorkflowStep step;
        // A function and not a value, because the workflow's current product has to be read after
        // the transfer, not when the table is built. Each row asks the workflow data of its own
        // family.
        std::function<TProduct*()> current;
    };
    const TRow rows[] = {
        {prints, TWorkflowPrint, wsPrintCropCheck,
         [&] { return TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&frame)->currentPrintProduct(); }},
        {book, TWorkflowAlbum, wsAlbumTheme,
         [&] { return TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&frame)->currentAlbumProduct(); }},
        {card, TWorkflowCard, wsDesignCard,
         [&] { return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&frame)->currentCardProduct(); }},
        {designer, TWorkflowDesignerPrint, wsDesignCard,
         [&] { return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&frame)->currentCardProduct(); }},
        {calendar, TWorkflowCalendarMonthly, wsOverviewCalendar,
         [&] { return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&frame)->currentCalendarProduct(); }},
        {media, TWorkflowMediaSave, wsSelectImageCommon,
         [&] { return TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(&frame)->currentMediaSaveProduct(); }},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(int(r.step));
        TShoppingCartLineBase* line = nullptr;
        // The line is found by its product, so the table does not depend on the order in which the
        // cart lists the families.
        for (const auto& l : cart->Lines())
            if (l->product() == r.product)
                line = l.get();
        ASSERT_NE(line, nullptr);
        frame.jumps.clear();
        cart->askProductTransfert(line);
        EXPECT_EQ(frame.getWorkflowType(), r.type);
        EXPECT_EQ(frame.jumps, std::vector<TWorkflowStep>{r.step});
        EXPECT_EQ(r.current(), r.product);
    }
    // Card and designer print share one workflow data object and are told apart by its mode. The
    // designer row ran after the card row, and the calendar and media rows use other data, so its
    // mode is still set.
    EXPECT_EQ(TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&frame)->mode, TTemplateType::DesignerPrint);
}

TEST_F(ShoppingCart, CrossSellingTilesFollowTheFamiliesAndLeadByDesign)
{
    // Of the four states set here only visible gives a tile; loading and error hide it just like
    // the families left unset. Both option prices are 0, so their tiles do not add to the count
    // used for scaling below.
    frame.setProductVisibility(pvt_print, pvm_visible);
    frame.setProductVisibility(pvt_calendar, pvm_visible);
    frame.setProductVisibility(pvt_book, pvm_loading);
    frame.setProductVisibility(pvt_card, pvm_error);
    frame.shop.SetPrixCd(0);
    frame.shop.SetPrixIndex(0);
    frame.AddPrints(frame.labFormat, 0.25, {1});
    Open();
    TShoppingCartCrossSelling* panel = cart->CrossSelling();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->LayoutPrint()->Visible());
    EXPECT_TRUE(panel->LayoutCalendar()->Visible());
    for (TControl* hidden : {panel->LayoutAlbum(), panel->LayoutCard(), panel->LayoutMediaSave(),
                             panel->LayoutDesignerPrint(), panel->LayoutCd(), panel->LayoutIndex()})
        EXPECT_FALSE(hidden->Visible()) << qPrintable(hidden->StyleName());
    EXPECT_TRUE(frame.resAsked.contains(QStringLiteral("home_prints.jpg")));
    // The index tile is hidden in this test, so this shows that its picture is requested whether
    // or not the tile is visible.
    EXPECT_TRUE(frame.resAsked.contains(QStringLiteral("printoption_index.jpg")));

    // Two tiles share the panel (taken out of its parent's layout to size it).
    panel->SetAlign(TAlignLayout::None);
    // The scale is the smaller of the width and height ratios, with a tile counted as 145 by 150.
    // For two tiles 580 / 290 = 2 and 400 / 150 = 2.67, so the width decides and gives 2.
    panel->SetSize(580, 400);
    panel->recalcScale();
    EXPECT_FLOAT_EQ(panel->LayoutCentered()->Scale().x(), 2.0f);
    // Here the height is the tighter side: 1160 / 290 = 4 but 225 / 150 = 1.5.
    panel->SetSize(1160, 225);
    panel->recalcScale();
    EXPECT_FLOAT_EQ(panel->LayoutCentered()->Scale().x(), 1.5f);
    EXPECT_FLOAT_EQ(TShoppingCartCrossSelling::RowScale(290, 150, 2), 1.0f);
    EXPECT_FLOAT_EQ(TShoppingCartCrossSelling::RowScale(2900, 300, 2), 2.0f);
    // A count of 0 is answered with 0, so the width is not divided by a row of no tiles.
    EXPECT_EQ(TShoppingCartCrossSelling::RowScale(500, 150, 0), 0.0f) << "no tile: no scale";

    struct TCase {
        TKZTdesign design;
        void (TShoppingCartCrossSelling::*click)();
        TWorkflowType type;
        TWorkflowStep step;
    };
    // The handlers are called directly, so tiles hidden in this setup are tested too. The print
    // tile runs in both designs: the kiosk goes to the choice of source media first, the home
    // design to the product sizes.
    const TCase cases[] = {
        {kztd_kiosk, &TShoppingCartCrossSelling::LayoutPrintClick, TWorkflowPrint, wsTileChoiceSourceMedia},
        {kztd_home, &TShoppingCartCrossSelling::LayoutPrintClick, TWorkflowPrint, wsProductSizePrint},
        {kztd_home, &TShoppingCartCrossSelling::LayoutAlbumClick, TWorkflowAlbum, wsProductSizeAlbum},
        {kztd_home, &TShoppingCartCrossSelling::LayoutCalendarClick, TWorkflowCalendarMonthly,
         wsTileChoiceCalendarTypes},
        {kztd_home, &TShoppingCartCrossSelling::LayoutCardClick, TWorkflowCard, wsProductChoiceCardGroups},
        {kztd_kiosk, &TShoppingCartCrossSelling::LayoutDesignerPrintClick, TWorkflowDesignerPrint,
         wsTileChoiceSourceMedia},
        {kztd_home, &TShoppingCartCrossSelling::LayoutMediaSaveClick, TWorkflowMediaSave, wsProductChoiceMediaSave},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.step));
        // The panel was built once under the kiosk design and is kept, so the step can follow the
        // design only if it is read at the click.
        frame.SetDesign(c.design);
        frame.jumps.clear();
        (panel->*c.click)();
        EXPECT_EQ(frame.getWorkflowType(), c.type);
        EXPECT_EQ(frame.jumps, std::vector<TWorkflowStep>{c.step});
    }
    EXPECT_EQ(TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&frame)->mode, TTemplateType::DesignerPrint);
}

TEST_F(ShoppingCart, PreviewsAskOnlyForTheThumbnailsThatFit)
{
    // Where the pages of a photo book go: the cover alone, then pairs.
    struct TLeft {
        int index;
        float left;
    };
    // With pages 50 wide a gap of 10 comes after the cover and after each pair: page 1 starts at
    // 50 + 10 = 60, page 2 touches it at 110, and page 3 starts at 110 + 50 + 10 = 170.
    for (const TLeft& l : {TLeft{0, 0}, TLeft{1, 60}, TLeft{2, 110}, TLeft{3, 170}, TLeft{4, 220}})
        EXPECT_FLOAT_EQ(CartPreviewPageLeft(50, l.index, true), l.left) << l.index;
    // Without pairing every page is followed by the gap, so page 3 starts at 3 x 60 = 180.
    EXPECT_FLOAT_EQ(CartPreviewPageLeft(50, 3, false), 180);

    TTirageProduct* prints = frame.AddPrints(frame.labFormat, 0.25, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // A format of 150 x 100 has the ratio 1.5, which at the preview's height of 80 makes the cells
    // 120 wide.
    frame.labFormat.SetLargeur(150);
    frame.labFormat.SetLongueur(100);
    TTemplateProduct* calendar = frame.AddTemplate(QStringLiteral("Calendar"), 9);
    calendar->SetTplType(TTemplateType::MonthCalendar);
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&frame)->SetcurrentCalendarProduct(calendar);
    Open();
    auto* line = Line<TShoppingCartLinePrint>(0);
    ASSERT_NE(line->LayoutPreview(), nullptr);
    // Taken out of the parent's alignment first, as otherwise the layout could give it another
    // size than the one the numbers below are based on.
    line->LayoutPreview()->SetAlign(TAlignLayout::None);
    line->LayoutPreview()->SetSize(400, 80);
    // Forgets requests made before this point, so that the count belongs to the single paint call
    // below.
    frame.bitmapsAsked.clear();
    QImage img(400, 80, QImage::Format_ARGB32);
    // The canvas draws into the image and is declared after it, so it is destroyed first. Both
    // previews are painted within one scene, which ends only after the calendar.
    TCanvas canvas(&img);
    ASSERT_TRUE(canvas.BeginScene());
    line->fmxLayoutPreviewPaint(canvas, line->LayoutPreview()->LocalRect());
    // Cells of 120 x 80, 10 apart: (400 + 10) / 130 = 3 of the 15 pictures.
    ASSERT_EQ(frame.bitmapsAsked.size(), 3u);
    for (const auto& a : frame.bitmapsAsked) {
        EXPECT_EQ(a.w, 120);
        EXPECT_EQ(a.h, 80);
        EXPECT_EQ(a.mode, obm_sizeMax);
    }
    (void)prints;
    // A calendar without pages draws nothing.
    frame.bitmapsAsked.clear();
    auto* cal = Line<TShoppingCartLineCalendar>(1);
    ASSERT_NE(cal, nullptr);
    ASSERT_NE(cal->LayoutPreview(), nullptr);
    {
        cal->LayoutPreview()->SetAlign(TAlignLayout::None);
        cal->LayoutPreview()->SetSize(400, 80);
        cal->fmxLayoutPreviewPaint(canvas, cal->LayoutPreview()->LocalRect());
    }
    canvas.EndScene();
    EXPECT_TRUE(frame.bitmapsAsked.empty());
}

TEST_F(ShoppingCart, ATilePictureFitsItsLayoutCentred)
{
    frame.setProductVisibility(pvt_print, pvm_visible);
    frame.AddPrints(frame.labFormat, 0.25, {1});
    Open();
    TShoppingCartCrossSelling* panel = cart->CrossSelling();
    ASSERT_NE(panel, nullptr);
    // The picture's layout is looked up by its style name, which also tells the paint method which
    // tile it is working for.
    auto* layout = dynamic_cast<TControl*>(panel->FindStyleResource(QStringLiteral("layoutprintimg")));
    ASSERT_NE(layout, nullptr);
    struct TCase {
        const char* what;
        int w, h;
        QRect red; // in a 100 x 100 paint rectangle
    };
    // 300 x 100 is scaled by a third to 100 x 33.3 and starts at 33.3, touching rows 33 to 66. 50
    // x 200 is halved to 25 x 100 and starts at 37.5, so columns 38 to 61 are fully covered.
    const TCase cases[] = {
        {"wider: the layout's width, centred vertically", 300, 100, QRect(0, 33, 100, 34)},
        {"narrower: the layout's height, centred horizontally", 50, 200, QRect(38, 0, 24, 100)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set after the opening and replaced for each row, which works because the frame's
        // BitmapCache returns whatever is in loaded at the moment of painting.
        frame.loaded = std::make_shared<TLoadedBitmap>(c.w, c.h);
        QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        TCanvas canvas(&img);
        ASSERT_TRUE(canvas.BeginScene());
        panel->imgToPaintPaint(layout, canvas, TRectF(0, 0, 100, 100));
        canvas.EndScene();
        // Thresholds instead of an exact colour leave room for blending at the edges; untouched
        // white fails because its green is 255.
        const auto red = [&](int x, int y) { return qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 60; };
        const QRect r = c.red;
        EXPECT_TRUE(red(r.center().x(), r.center().y()));
        // One pixel inside the corners, so that edge pixels covered only in part do not decide the
        // result.
        EXPECT_TRUE(red(r.left() + 1, r.top() + 1));
        EXPECT_TRUE(red(r.right() - 1, r.bottom() - 1));
        // Outside the fitted rectangle the tile stays as it was.
        if (r.top() > 2) {
            EXPECT_FALSE(red(50, r.top() - 3));
        }
        if (r.left() > 2) {
            EXPECT_FALSE(red(r.left() - 3, 50));
        }
    }
    frame.loaded.reset();
}

} // namespace
