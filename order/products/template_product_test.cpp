/*
 * Checks template products from their month arithmetic, labels and prices to their pictures,
 * serialization and re-linking to the catalogue, along with the spec list that keeps one format
 * per size. Small builders make bare records, which the tests put into the lists of a
 * TDesignedTestFrame, the main frame of these tests. The fixture ties one frame, one order and one
 * card together by plain pointers, so a record in the frame has to outlive the products that point
 * at it. A loaded product starts with copies of its records, and XMLloadFinalize swaps them for
 * the catalogue's own, matched by id.
 */
#include "order/products/template_product.h"

#include "foundation/tools/testsupport/message_of.h"
#include "order/effects/image_effects.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/testsupport/designed_test_frame.h"
#include "order/testsupport/stub_picture.h"
#include "xml/serializer/testsupport/serializer_test_support.h"

#include <gtest/gtest.h>

namespace {

// The finish is stored as the paper group, the value TTemplateSpec compares as fFinish. The two
// flags are what make a format two-sided or a monthly calendar for the specs and for the order.
std::unique_ptr<Tirage2> templateFormat(qint32 id, qint32 w, qint32 h, bool rectoVerso = false, bool monthly = false,
                                        qint32 finish = 1)
{
    auto tir = std::make_unique<Tirage2>();
    tir->SetId(id);
    // The plain sides get a tenth of the template sides by integer division, so 297 becomes 29;
    // the exact sides stay in the template fields, which is where the spec tests get their 100 by
    // 150.
    tir->SetLargeur(w / 10);
    tir->SetLongueur(h / 10);
    tir->SetTemplate(true);
    tir->SetTemplateLargeur(w);
    tir->SetTemplateHauteur(h);
    tir->SetTemplateRectoVerso(rectoVerso);
    tir->SetTemplateCalendrierMois(monthly);
    tir->SetNumeroGroupePapier(finish);
    tir->SetChannel(3);
    return tir;
}

// The default kind is the tariff type TDesignedTestFrame gives its consumer; a row of another kind
// would not be in that consumer's tariff. The range 1 to 9999 covers the quantities the tests
// price.
std::unique_ptr<Tarif2> priceRow(qint32 id, double cost, Tarif_TypeTarif kind = Tarif_TypeTarif::EurosMagasin)
{
    auto row = std::make_unique<Tarif2>();
    row->SetId(id);
    row->SetTypeDeTarif(kind);
    row->SetCoutEnPrix(cost);
    // The pack cost loses its decimals: a cost of 2.50 gives 2 packs.
    row->SetCoutEnPacks(qint32(cost));
    row->SetQuantiteMinimale(1);
    row->SetQuantiteMaximale(9999);
    return row;
}

// Gives a format one price row per cost, in the order listed. The rows differ in cost and id
// alone, so a search for the cheapest has nothing else to go by.
void addPrices(TDesignedTestFrame& frame, qint32 formatId, std::initializer_list<double> costs)
{
    auto list = std::make_unique<TTarifList>(true);
    // Row ids start just above a hundred times the format id: format 11 gets 1101, 1102 and so on,
    // so lists shorter than a hundred rows never share an id.
    qint32 id = formatId * 100;
    for (double c : costs)
        list->Add(priceRow(++id, c));
    frame.templatePrices.Add(formatId, std::move(list));
}

// The type matters to the label tests: a page whose template has type 1 makes its product an
// annual calendar.
std::unique_ptr<KZTtemplateVandrel2> templateDef(qint32 id, qint32 w, qint32 h, qint32 type = 0)
{
    auto tpl = std::make_unique<KZTtemplateVandrel2>();
    tpl->SetId(id);
    tpl->SetLargeurPapier(w);
    tpl->SetHauteurPapier(h);
    tpl->SetType_(type);
    return tpl;
}

TEST(TemplateProduct, MonthIndexes)
{
    // A month index is year * 12 + month - 1: 2019 * 12 is 24228, plus 2 gives 24230. Going back,
    // 24230 / 12 is 2019 with 2 left over, and the month is that remainder plus one.
    EXPECT_EQ(TTemplateProduct::getDateAsInt(2019, 3), 24230);
    EXPECT_EQ(TTemplateProduct::getYearFromDate(24230), 2019);
    EXPECT_EQ(TTemplateProduct::getMonthFromDate(24230), 3);
    EXPECT_EQ(TTemplateProduct::getDateAsInt(2000, 1), 24000);
    // The last index accepted, 2100 * 12 + 11; with 24000 for January 2000 it bounds the range
    // that the failing cases below step over on either side.
    EXPECT_EQ(TTemplateProduct::getDateAsInt(2100, 12), 25211);
    EXPECT_EQ(TTemplateProduct::getMonthFromDate(25211), 12);

    struct Bad { int year, month; const char* text; };
    const Bad bad[] = {
        {2101, 1, "TTemplateProduct.getDateAsInt: year invalid"},
        {1999, 12, "TTemplateProduct.getDateAsInt: year invalid"},
        {2019, 13, "TTemplateProduct.getDateAsInt: month invalid"},
        {2019, 0, "TTemplateProduct.getDateAsInt: month invalid"},
        {1800, 13, "TTemplateProduct.getDateAsInt: month invalid"}, // the month first
    };
    for (const auto& b : bad)
        EXPECT_EQ(MessageOf([&] { TTemplateProduct::getDateAsInt(b.year, b.month); }), b.text) << b.year << "/" << b.month;
    // 23999 would be December 1999, one below the first index, and 25212 further down January
    // 2101, one above the last.
    EXPECT_EQ(MessageOf([] { TTemplateProduct::getYearFromDate(23999); }),
              "TTemplateProduct.getYearFromDate: date invalid");
    EXPECT_ANY_THROW(TTemplateProduct::getMonthFromDate(25212));
    const qint32 today = TTemplateProduct::getTodayAsInt();
    EXPECT_EQ(TTemplateProduct::getYearFromDate(today), QDate::currentDate().year());
}

TEST(TemplateProduct, OrderMakesItWithTheTypeOfItsFormat)
{
    TDesignedTestFrame frame;
    // The formats are declared before the order, so they are destroyed after it and the products
    // never outlive the formats they point at.
    auto monthly = templateFormat(1, 210, 297, false, true);
    auto card = templateFormat(2, 100, 150);
    TPrintOrder order(&frame);
    // The caller passes no type: the format's monthly flag decides between a month calendar and a
    // classic template.
    struct Case { Tirage2* format; qint32 qty; TTemplateType type; };
    const Case cases[] = {{monthly.get(), 2, TTemplateType::MonthCalendar}, {card.get(), 5, TTemplateType::ClassicTemplate}};
    for (const auto& c : cases) {
        // Cleared on each pass, since otherwise the second product would find the flag still set
        // by the first and the Dirty check would prove nothing.
        order.UnsetDirty();
        TTemplateProduct* p = order.TemplateProductAdd(c.format, c.qty);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->TplType(), c.type);
        EXPECT_EQ(p->Tirage(), c.format);
        EXPECT_EQ(p->Quantity(), c.qty);
        EXPECT_EQ(p->Order(), &order);
        EXPECT_TRUE(p->IsEmpty());
        EXPECT_TRUE(order.Dirty());
    }
    EXPECT_EQ(order.TemplatesProducts().Count(), 2);
}

TEST(TemplateSpec, MatchingSidesTwoSidedAndMonthly)
{
    const TTemplateSpec oneSided(100, 150, false, false, 1);
    const TTemplateSpec twoSided(100, 150, true, false, 1);
    // The sides match in either orientation, while the monthly flag has to agree. The two-sided
    // flag works one way: a one-sided spec answers a two-sided query, but a two-sided spec refuses
    // a one-sided one.
    struct Case { const TTemplateSpec* spec; int w, h; bool rv, monthly; bool match; };
    const Case cases[] = {
        {&oneSided, 150, 100, true, false, true},  // a one-sided spec serves a two-sided query
        {&oneSided, 100, 150, false, false, true},
        {&twoSided, 100, 150, false, false, false},
        {&twoSided, 150, 100, true, false, true},
        {&oneSided, 100, 150, false, true, false},
        {&oneSided, 100, 200, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.spec->MatchSpec(c.w, c.h, c.rv, c.monthly), c.match) << c.w << "x" << c.h << " rv " << c.rv;

    EXPECT_FALSE(oneSided.MatchSpecExact(100, 150, true, false, -1)) << "exact: the sides' count too";
    // A finish of -1 leaves the paper group out of the comparison: the spec's group 1 passes with
    // -1 and with 1, and fails with 2.
    EXPECT_TRUE(oneSided.MatchSpecExact(150, 100, false, false, -1));
    EXPECT_TRUE(oneSided.MatchSpecExact(150, 100, false, false, 1));
    EXPECT_FALSE(oneSided.MatchSpecExact(150, 100, false, false, 2));

    auto tpl = templateDef(1, 150, 100);
    // A verso picture id is what makes a template two-sided. The one-sided spec therefore still
    // matches it loosely but no longer exactly.
    tpl->SetVersoSDid(12);
    EXPECT_TRUE(oneSided.MatchSpec(*tpl));
    EXPECT_FALSE(oneSided.MatchSpecExact(*tpl));
    EXPECT_TRUE(twoSided.MatchSpecExact(*tpl));

    auto tir = templateFormat(5, 150, 100, false, false, 2);
    const TTemplateSpec fromFormat(tir.get());
    // The spec stores the shorter side as its width whatever the format's orientation: 150 by 100
    // becomes 100 by 150. That is what lets turned sizes compare equal.
    EXPECT_EQ(fromFormat.fWidth, 100);
    EXPECT_EQ(fromFormat.fHeight, 150);
    EXPECT_EQ(fromFormat.fFinish, 2);
    EXPECT_EQ(fromFormat.fTirage, tir.get());
    EXPECT_FALSE(oneSided.MatchSpec(*tir)) << "another paper group";
}

TEST(TemplateSpec, ListKeepsTheCheapestFormatOfEachSize)
{
    TDesignedTestFrame frame;
    TTirageList formats(true);
    Tirage2* a = formats[formats.Add(templateFormat(1, 100, 150))];
    Tirage2* b = formats[formats.Add(templateFormat(2, 150, 100))]; // same size turned
    Tirage2* c = formats[formats.Add(templateFormat(3, 200, 300, false, true))];
    Tirage2* d = formats[formats.Add(templateFormat(4, 100, 150))];
    addPrices(frame, 1, {3.0, 2.0});
    addPrices(frame, 2, {2.0});
    addPrices(frame, 3, {9.0});
    addPrices(frame, 4, {2.5});

    // This constructor gets no frame and so sees no prices: formats 1, 2 and 4 share one size and
    // the first listed stays, while the monthly format is the second entry. With true as the flag,
    // the monthly formats alone are taken.
    const TTemplateSpecList fromList(formats, false);
    ASSERT_EQ(fromList.size(), 2u);
    EXPECT_EQ(fromList[0].fTirage, a);
    const TTemplateSpecList monthly(formats, true);
    ASSERT_EQ(monthly.size(), 1u);
    EXPECT_EQ(monthly[0].fTirage, c);

    TTemplateSpecList specs;
    // TirageAdd compares minimum prices within a size. Format 1 enters at 2.0, the lower of its
    // two rows; format 2 ties and replaces it; format 4 at 2.5 changes nothing. The monthly format
    // has another size and gets an entry of its own.
    specs.TirageAdd(&frame, a);
    specs.TirageAdd(&frame, b);  // equal minimum price: the later one
    specs.TirageAdd(&frame, d);  // dearer: kept out
    specs.TirageAdd(&frame, c);
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[0].fTirage, b);
    EXPECT_EQ(specs[1].fTirage, c);
    EXPECT_EQ(specs.TirageList()->ToArray(), (std::vector<Tirage2*>{b, c}));
    EXPECT_EQ(specs.indexOfSpec(300, 200, false, true), 1);
    // The size is there, but under the monthly flag, so a query without it finds nothing.
    EXPECT_FALSE(specs.containsSpec(300, 200, false, false));

    EXPECT_GT(TTemplateSpecList::TiragePriceCompare(&frame, *c, *a), 0);
    EXPECT_EQ(TTemplateSpecList::getMinimumPrice(&frame, *a)->CoutEnPrix(), 2.0);
    Tirage2* unpriced = formats[formats.Add(templateFormat(9, 100, 150))];
    // A format without a price list raises instead of returning null, so prices have to be in the
    // frame before a format goes through TirageAdd.
    EXPECT_ANY_THROW(TTemplateSpecList::getMinimumPrice(&frame, *unpriced));
}

// The frame comes first and the card last, so destruction runs from the card back to the frame,
// and the format and template records outlive the card's pointers to them.
class TemplateProductTest : public ::testing::Test
{
protected:
    TDesignedTestFrame frame;
    TPrintOrder order{&frame};
    Tirage2* format = nullptr;
    KZTtemplateVandrel2* tpl = nullptr;
    TTemplateProduct card{&order};

    TemplateProductTest()
    {
        format = frame.templateProducts[frame.templateProducts.Add(templateFormat(11, 100, 150))];
        tpl = frame.templatesVandrel[frame.templatesVandrel.Add(templateDef(21, 100, 150))];
        card.SetTirage(format);
        card.SetTplType(TTemplateType::ClassicTemplate);
    }

    // Every page shares the fixture's template, so a change to that record shows on each of them.
    // A new page already has background frames, which do not count as pictures: a card with such a
    // page is still empty.
    TCustomizedPage* addPage(qint32 num)
    {
        auto* page = new TCustomizedPage(&card, &frame, tpl, nullptr, nullptr, num, nullptr);
        card.CustomizedPageList()->Add(page);
        return page;
    }

    // The plain pointer is taken before the page receives ownership, so a test can go on to change
    // or read the frame's picture.
    TCustomizedFrame* addFrame(TCustomizedPageBase* page, TOrderImageBase* img, TTypeFrame type = TTypeFrame::FrameUser)
    {
        auto* f = new TCustomizedFrame(page);
        f->SetTypeFrame(type);
        f->SetImage(img);
        page->FrameAdd(std::unique_ptr<TCustomizedFrame>(f));
        return f;
    }
};

TEST_F(TemplateProductTest, MonthlyCalendarPagesAreMonths)
{
    card.SetTplType(TTemplateType::MonthCalendar);
    card.SetDateStart(24239); // December 2019
    EXPECT_EQ(card.PageLabel(1, plm_short), "Cover");
    EXPECT_EQ(card.PageLabel(0, plm_std), "Cover");
    // Page 1 is the cover, so page n shows month DateStart + n - 2. Page 2 is 24239 itself and
    // page 3 is 24240, which is 2020 * 12 and so rolls over into January 2020.
    EXPECT_EQ(card.PageLabel(2, plm_short), "December 2019");
    EXPECT_EQ(card.PageLabel(3, plm_short), "January 2020");
    EXPECT_EQ(card.PageLabel(3, plm_full), "the January 2020 page");

    // The same page numbers read as the two sides of a sheet once the type changes: the label
    // follows the product's type, not its pages.
    card.SetTplType(TTemplateType::ClassicTemplate);
    EXPECT_EQ(card.PageLabel(1, plm_short), "Recto");
    EXPECT_EQ(card.PageLabel(1, plm_std), "the recto");
    EXPECT_EQ(card.PageLabel(2, plm_short), "Verso");
    EXPECT_EQ(card.PageLabel(2, plm_full), "the verso");
}

TEST_F(TemplateProductTest, KindDecidesTheLabel)
{
    const QString size = card.TirageLabel(plm_std);
    EXPECT_NE(size, "?");
    EXPECT_EQ(card.ProductLabel(), size + " Card");
    EXPECT_EQ(card.ProductCartLabel(), card.TirageLabel(plm_full) + ". Card");
    card.SetTplType(TTemplateType::DesignerPrint);
    EXPECT_EQ(card.ProductLabel(), size + " Designer Print");
    EXPECT_TRUE(card.IsCardOnly());
    // The annual calendar is found through the pages' templates, not through the product type,
    // which is still DesignerPrint here.
    tpl->SetType_(1);
    addPage(1);
    EXPECT_TRUE(card.IsCalendarAnnual());
    EXPECT_EQ(card.ProductLabel(), size + " Annual calendar") << "a calendar before a designer print";
    // The page with the annual template is still there, so the month calendar type takes
    // precedence over it in the label.
    card.SetTplType(TTemplateType::MonthCalendar);
    EXPECT_EQ(card.ProductCartLabel(), card.TirageLabel(plm_full) + ". Page-per-month calendar");
    EXPECT_FALSE(card.IsCardOnly());
    card.SetTirage(nullptr);
    EXPECT_EQ(card.TirageLabel(plm_std), "?");
    EXPECT_TRUE(TTemplateProduct::IsCollageId(107));
    EXPECT_FALSE(TTemplateProduct::IsCollageId(106));
}

TEST_F(TemplateProductTest, PriceIsUnitTimesQuantity)
{
    addPrices(frame, 11, {2.50});
    card.SetQuantity(3);
    // 2.50 times 3 gives 7.50. A quantity of 0 is accepted and gives zero money instead of an
    // error.
    EXPECT_EQ(card.GetPrice().price, TMoney::FromDouble(7.50));
    card.SetQuantity(0);
    EXPECT_EQ(card.GetPrice().price, TMoney());
    // No prices were added for format 12, so looking up its tariff raises an error with a text.
    EXPECT_EQ(MessageOf([&] { TTemplateProduct::GetBaseTarif(&frame, 12, 1); }).isEmpty(), false);
}

TEST_F(TemplateProductTest, CheckNamesThePageOfAMissingPicture)
{
    TStubPicture good(QStringLiteral("pictures:\\good.jpg"));
    TStubPicture invalid(QStringLiteral("pictures:\\none.jpg"));
    // Both flags go off, because a picture whose file is gone can still count as valid or broken.
    invalid.valid = false;
    invalid.validOrBroken = false;
    TCustomizedPage* recto = addPage(1);
    TCustomizedPage* verso = addPage(2);
    EXPECT_EQ(MessageOf([&] { card.Check(); }).contains("has no image"), true) << "only backgrounds";
    addFrame(recto, &good);
    TCustomizedFrame* f = addFrame(verso, &invalid);
    // The message carries the page label in its sentence form, so the customer reads which side to
    // look at. The good picture on the recto does not hide the bad one on the verso.
    EXPECT_EQ(MessageOf([&] { card.Check(); }),
              "The product '" + card.ProductLabel() + "' has at least one invalid or missing image on the verso");
    // A valid background the customer chose afterwards covers the page.
    addFrame(verso, &good, TTypeFrame::FrameBgUser);
    EXPECT_NO_THROW(card.Check());
    // With the frame's own picture valid as well, the card still passes with the chosen background
    // in place.
    f->SetImage(&good);
    EXPECT_NO_THROW(card.Check());
}

TEST_F(TemplateProductTest, PicturesWalkThePages)
{
    TStubPicture drop(QStringLiteral("res:\\drop.png"));
    // The picture that takes the place of one removed from a frame.
    frame.dropExample = &drop;
    auto* pic = new TStubPicture(QStringLiteral("pictures:\\a.jpg")); // the order takes it
    TCustomizedPage* recto = addPage(1);
    EXPECT_TRUE(card.IsEmpty()) << "a background only";
    EXPECT_EQ(card.ImageUsedAdd(pic), pic);
    // Being in the product's picture list is enough to count as used; no frame shows the picture
    // yet.
    EXPECT_TRUE(card.IsImageUsed(pic));
    TCustomizedFrame* f = addFrame(recto, pic);
    EXPECT_FALSE(card.IsEmpty());
    EXPECT_EQ(card.GetPageByNum(1), recto);

    TStubPicture other(QStringLiteral("pictures:\\b.jpg"));
    // One call changes both the frame that shows the picture and the product's list.
    EXPECT_TRUE(card.ImageReplace(pic, &other));
    EXPECT_EQ(f->Image(), &other);
    EXPECT_TRUE(card.IsImageUsed(&other));
    // Without the last argument set, a picture still shown in a frame is refused with a user
    // error. With it set, the frame gets the drop picture and the product's list ends up empty.
    EXPECT_THROW(card.ImageUsedDel(&frame, &other, false), EUser);
    card.ImageUsedDel(&frame, &other, true);
    EXPECT_EQ(f->Image(), &drop);
    EXPECT_FALSE(card.HasImgsAvailable());
}

TEST_F(TemplateProductTest, CountsCustomerFramesAndFixedBackgrounds)
{
    TStubPicture good(QStringLiteral("pictures:\\good.jpg"));
    TCustomizedPage* page = addPage(1);
    addFrame(page, &good, TTypeFrame::FrameFixed);
    addFrame(page, &good, TTypeFrame::FrameUser);   // deletable: not counted
    // Of the two frames the fixed one counts; a frame fixed under the background below counts too,
    // and is the kind that makes HasFixedBackgroundFrames true.
    EXPECT_EQ(card.GetNbCustomizableFrames(), 1);
    EXPECT_FALSE(card.HasFixedBackgroundFrames());
    addFrame(page, &good, TTypeFrame::FrameFixedUnderBg);
    EXPECT_EQ(card.GetNbCustomizableFrames(), 2);
    EXPECT_TRUE(card.HasFixedBackgroundFrames());
}

TEST_F(TemplateProductTest, GoesThroughTheSerializerWithItsPages)
{
    card.SetTplType(TTemplateType::MonthCalendar);
    card.SetDateStart(24239);
    card.SetQuantity(4);
    auto cal = std::make_unique<TemplateCalendrier2>();
    cal->SetId(31);
    card.SetTplCalOwned(std::move(cal));
    addPage(1);
    addPage(2);

    // The writer and the reader get the same registrations, since each serializer has to know the
    // classes of the whole tree: product, pages, frames, effects and records.
    const auto setup = [](TXMLSerializer& s) {
        s.ClassRegister<TTemplateProduct>();
        s.ClassRegister<TCustomizedPage>();
        s.ClassRegister<TCustomizedFrame>();
        s.ClassRegister<TImageEffects>();
        s.ClassRegister<Tirage2>();
        s.ClassRegister<KZTtemplateVandrel2>();
        s.ClassRegister<TemplateCalendrier2>();
    };
    TXMLSerializer s;
    setup(s);
    s.LoadFromStream(StreamOf(SaveToBytes(card, setup)));
    const auto back = s.LoadObjectAs<TTemplateProduct>();
    EXPECT_EQ(back->Quantity(), 4);
    EXPECT_EQ(back->TplType(), TTemplateType::MonthCalendar);
    EXPECT_EQ(back->DateStart(), 24239);
    ASSERT_NE(back->Tirage(), nullptr);
    // The format comes back as a separate object with the same id, not as the catalogue's record.
    EXPECT_NE(back->Tirage(), format);
    EXPECT_EQ(back->TirageId(), 11);
    EXPECT_EQ(back->TplCalId(), 31);
    ASSERT_EQ(back->CustomizedPageList()->GetCount(), 2);
    ASSERT_NE(back->TemplatePage(1), nullptr);
    // TemplatePage takes an index from 0 while PageNum counts from 1, so index 1 holds page 2.
    EXPECT_EQ(back->TemplatePage(1)->PageNum(), 2);
    EXPECT_EQ(back->TemplatePage(1)->Product(), back.get());
    ASSERT_NE(back->TemplatePage(0)->TplVandrel(), nullptr);
    EXPECT_EQ(back->TemplatePage(0)->TplVandrel()->Id(), 21);

    // Re-linked to the catalogue, the copies give way.
    auto catalogueCal = std::make_unique<TemplateCalendrier2>();
    catalogueCal->SetId(31);
    // The fixture has already put format 11 and template 21 in the frame, but calendar 31 has to
    // be added here for the re-linking to find all three ids.
    TemplateCalendrier2* calRecord = frame.templateCalendars[frame.templateCalendars.Add(std::move(catalogueCal))];
    ASSERT_EQ(back->SetParent(&order), nullptr);
    EXPECT_TRUE(back->XMLloadFinalize(&order, &frame));
    EXPECT_EQ(back->Tirage(), format);
    EXPECT_EQ(back->TplCal(), calRecord);
    EXPECT_EQ(back->TemplatePage(0)->TplVandrel(), tpl);
}

TEST_F(TemplateProductTest, ReloadRelinksFormatCalendarAndTemplates)
{
    auto cal = std::make_unique<TemplateCalendrier2>();
    cal->SetId(31);
    TemplateCalendrier2* catalogueCal = frame.templateCalendars[frame.templateCalendars.Add(std::move(cal))];

    // What an order file leaves: copies of every record.
    TTemplateProduct loaded;
    ASSERT_EQ(loaded.SetParent(&order), nullptr);
    // The id 11 is the one the fixture's format has; the copy is found again by that id and
    // replaced.
    loaded.SetTirageOwned(templateFormat(11, 100, 150));
    auto calCopy = std::make_unique<TemplateCalendrier2>();
    calCopy->SetId(31);
    loaded.SetTplCalOwned(std::move(calCopy));
    TStubPicture scrap(QStringLiteral("scrap:\\star.png"));
    scrap.scrap = true;
    TStubPicture kept(QStringLiteral("pictures:\\a.jpg"));
    // Re-linking also cleans the picture list: the scrap picture is dropped and the customer's
    // picture stays.
    loaded.SetImages({&scrap, &kept});

    EXPECT_TRUE(loaded.XMLloadFinalize(&order, &frame));
    EXPECT_EQ(loaded.Tirage(), format);
    EXPECT_EQ(loaded.TplCal(), catalogueCal);
    EXPECT_EQ(loaded.ImgsAvailableList()->ToArray(), (std::vector<TOrderImageBase*>{&kept}));

    auto gone = std::make_unique<TemplateCalendrier2>();
    gone->SetId(32);
    loaded.SetTplCalOwned(std::move(gone));
    // No calendar 32 is in the frame, so the result is false, yet the product keeps its copy and
    // with it a usable id.
    EXPECT_FALSE(loaded.XMLloadFinalize(&order, &frame));
    EXPECT_EQ(loaded.TplCalId(), 32) << "the copy stays the product's";
    loaded.SetTplCal(nullptr);
    // Asking for the id with no calendar selected raises an error instead of returning a default.
    EXPECT_EQ(MessageOf([&] { loaded.GetTplCalId(); }), "TTemplateProduct.GetTplCalId: no calendar selected");
}

} // namespace
