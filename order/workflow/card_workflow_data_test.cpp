/*
 * Checks the card workflow against a stub main frame whose formats, templates, language and loaded
 * state the tests set directly. The fixture holds one main frame and the workflow object belonging
 * to it; tests that run through a table of cases build a fresh pair per case, so that no cached
 * list carries over. Formats and templates are added before the first list is asked for, because
 * the workflow keeps what it computes. Two tests install program-wide hooks, the clip-art reader
 * and the overview resolver, and take them away again at their end.
 */
#include "order/workflow/card_workflow_data.h"

#include "foundation/texts/exceptions.h"
#include "labservice/testsupport/raised_message.h"
#include "order/base/ctrl_screen_base.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/workflow/overview_page_list.h"
#include "order/workflow/testsupport/template_main_frame.h"

#include <gtest/gtest.h>

namespace {

// Reduces a format list to its ids in list order, so a comparison checks order as well as content.
std::vector<qint32> idsOf(const IArcList<Tirage2*>& list)
{
    std::vector<qint32> out;
    for (const Tirage2* t : list)
        out.push_back(t->Id());
    return out;
}

// The media pictures a page's frames hold.
std::vector<QString> mediaOf(const TCustomizedPageBase* page)
{
    std::vector<QString> out;
    // Frames without a picture are skipped, and the prefix leaves out pictures that are not media,
    // such as the drop example.
    for (const TCustomizedFrame* f : page->CustomizedFrameList())
        if (f->Image() && f->Image()->ImageID().startsWith(QLatin1String("m:")))
            out.push_back(f->Image()->ImageID());
    return out;
}

class CardWorkflow : public ::testing::Test
{
protected:
    CardWorkflow()
    {
        // The one picture available for filling frames, which is why a filled preview is expected
        // to hold exactly this id.
        main.media.push_back(std::make_unique<TStubPicture>(QStringLiteral("m:\\1"), QImage(60, 40, QImage::Format_RGB32)));
    }
    TTemplateVandrelData* background(int index)
    {
        // The index follows the order of the AddTemplate calls: 0 is the first template added.
        return TCtrlScreenBase::WorkflowData<TTemplatesInfo>(&main)->TplBackgroundGlobalList()->GetItem(index);
    }

    // Declared before data, which is initialised with its address; members are destroyed in
    // reverse, so the workflow's pointer goes before the main frame does.
    TTemplateMainFrame main;
    std::shared_ptr<TWorkflowDataProductCard> data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&main);
};

// The cases sit on the borders: theme 1 belongs to neither kind, 100 is still a card and 101
// already a designer print. One format with themes of both kinds has to appear in both lists.
TEST_F(CardWorkflow, ThemesSortFormatsIntoCardsAndDesignerPrints)
{
    const struct {
        const char* name;
        std::vector<qint32> themes; // of the templates on the one format
        bool card, designer;
    } cases[] = {
        {"themes 1, 5 and 120", {1, 5, 120}, true, true},
        {"annual calendar alone", {1}, false, false},
        {"designer print alone", {101}, false, true},
        {"card of theme 100", {100}, true, false},
    };
    for (const auto& c : cases) {
        TTemplateMainFrame m;
        m.AddFormat({1, 100, 150});
        m.AddFormat({2, 210, 297, true}); // monthly formats are never cards
        qint32 id = 10;
        for (qint32 theme : c.themes) {
            // The sizes are the formats' sizes turned, 150 by 100 for the format of 100 by 150, so
            // the match must not depend on orientation.
            m.AddTemplate({id++, theme, 150, 100});
            // Fits the monthly format, so that format 2 is missing from the lists because it is
            // monthly and not for want of a background.
            m.AddTemplate({id++, theme, 297, 210});
        }
        TWorkflowDataProductCard d(&m);
        EXPECT_EQ(idsOf(*d.getCardProductList()), c.card ? std::vector<qint32>{1} : std::vector<qint32>{}) << c.name;
        EXPECT_EQ(idsOf(*d.getDesignerPrintProductList()), c.designer ? std::vector<qint32>{1} : std::vector<qint32>{})
            << c.name;
        EXPECT_EQ(d.hasCards(), c.card) << c.name;
        EXPECT_EQ(d.hasDesignerPrints(), c.designer) << c.name;
    }
}

// Each language has one template of its own, on a format of its own, so a list left over from the
// other language shows up as a wrong id.
TEST_F(CardWorkflow, TheLanguageRebuildsThemesAndFormatsAndTheThemeItsBackgrounds)
{
    main.AddFormat({1, 100, 150});
    main.AddFormat({2, 130, 180});
    main.AddTemplate({10, 5, 100, 150, false, 0, "en"});
    main.AddTemplate({11, 6, 130, 180, false, 0, "de"});
    EXPECT_EQ(data->getCardThemeList()->ToArray(), (std::vector<qint32>{5}));
    EXPECT_EQ(idsOf(*data->getCardProductList()), (std::vector<qint32>{1}));
    data->SetcardTheme(5);
    auto backgrounds = data->getCardTemplateVandrelDataList();
    ASSERT_EQ(backgrounds->GetCount(), 1);
    data->SetcardTheme(5); // the same theme keeps the list
    // Compares the pointers, not the contents: a rebuilt list with the same background would fail
    // here.
    EXPECT_EQ(data->getCardTemplateVandrelDataList(), backgrounds);
    EXPECT_EQ(idsOf(*data->getCardProductListForTheme()), (std::vector<qint32>{1}));

    // Written in capitals while the template says "de", so the language has to match regardless of
    // case.
    main.lang = QStringLiteral("DE");
    EXPECT_EQ(data->getCardThemeList()->ToArray(), (std::vector<qint32>{6}));
    EXPECT_EQ(idsOf(*data->getCardProductList()), (std::vector<qint32>{2}));
    // Theme 5 is still selected but has no template in the new language, so the list is empty
    // rather than stale.
    EXPECT_EQ(data->getCardTemplateVandrelDataList()->GetCount(), 0);
    data->SetcardTheme(6);
    EXPECT_EQ(idsOf(*data->getCardProductListForTheme()), (std::vector<qint32>{2}));
}

// The loose format stands before the exact one in the second case, which fails if the search
// returns the first fit of either sort.
TEST_F(CardWorkflow, TheFormatOfABackgroundFitsExactlyFirst)
{
    const struct {
        const char* name;
        std::vector<TTemplateMainFrame::TFormat> formats;
        qint32 expected; // 0: none
    } cases[] = {
        {"only a one-sided format fits loosely", {{1, 100, 150}}, 1},
        {"the exact fit wins over the loose one before it", {{1, 100, 150}, {2, 150, 100, false, true, 1, 3}}, 2},
        {"two exact fits give the first", {{1, 100, 150, false, true, 1, 2}, {2, 100, 150, false, true, 1, 4}}, 1},
        {"another size", {{1, 130, 180}}, 0},
    };
    for (const auto& c : cases) {
        TTemplateMainFrame m;
        m.AddTemplate({10, 5, 100, 150, false, 110});
        for (const auto& f : c.formats)
            m.AddFormat(f);
        TWorkflowDataProductCard d(&m);
        d.mode = TTemplateType::ClassicTemplate;
        TTemplateVandrelData* bg = TCtrlScreenBase::WorkflowData<TTemplatesInfo>(&m)->TplBackgroundGlobalList()->GetItem(0);
        if (c.expected == 0) {
            EXPECT_EQ(RaisedMessage<Exception>([&] { d.getCardProductFromTemplateVandrelData(bg); }),
                      QStringLiteral("TWorkflowDataProductCard.getCardProductFromTemplateVandrelData: product not found"))
                << c.name;
            continue;
        }
        EXPECT_EQ(d.getCardProductFromTemplateVandrelData(bg)->Id(), c.expected) << c.name;
        // Designer prints look among their own formats only.
        d.mode = TTemplateType::DesignerPrint;
        // The one template has theme 5, so the designer print list is empty and even a perfectly
        // fitting format must not be found.
        EXPECT_THROW(d.getCardProductFromTemplateVandrelData(bg), Exception) << c.name;
    }
}

// Sizes tie one template to each format: formats 1 and 2 are cards at 2.5 and 1.5, format 3 is a
// designer print at 0.5. Over both kinds format 3 wins; among cards alone it is format 2.
TEST_F(CardWorkflow, LowestPricesPerMode)
{
    main.AddFormat({1, 100, 150, false, false, 2.5});
    main.AddFormat({2, 130, 180, false, false, 1.5});
    main.AddFormat({3, 200, 300, false, false, 0.5});
    main.AddTemplate({10, 5, 100, 150});
    main.AddTemplate({11, 5, 130, 180});
    main.AddTemplate({12, 150, 200, 300});
    EXPECT_EQ(data->getMinPrice(), TProductPrice::FromTarif(data->getMinimumPrice(main.templateProducts.findById(3))));
    EXPECT_EQ(data->getMinPrice(TTemplateType::ClassicTemplate),
              TProductPrice::FromTarif(data->getMinimumPrice(main.templateProducts.findById(2))));
    // A month calendar has no list in this workflow, so no tariff is found and the call raises
    // instead of returning a price of zero.
    EXPECT_EQ(RaisedMessage<Exception>([&] { data->getMinPrice(TTemplateType::MonthCalendar); }),
              QStringLiteral("TWorkflowDataProductCard.getMinPrice: no product"));
}

TEST_F(CardWorkflow, APreviewCompletesItsFramesOnceTheirInformationArrives)
{
    Tirage2* format = main.AddFormat({1, 100, 150});
    main.AddTemplate({10, 5, 150, 100});
    main.AddTemplate({11, 107, 150, 100}); // the collage theme
    main.SetFrames(10, QStringLiteral("10|1;10;10;60;40;0;0"));
    main.SetFrames(11, QStringLiteral("11|1;10;10;60;40;0;0"));
    data->mode = TTemplateType::ClassicTemplate;

    // Plays the state in which the frame information has not arrived: the preview must still be
    // built, with its frames unfinished and no picture in them.
    main.infoLoaded = false;
    std::unique_ptr<TTemplateProduct> preview = data->getPreview(format, background(0));
    EXPECT_EQ(main.GetOrder()->TemplateProducts().size(), 0u); // not in the order
    EXPECT_EQ(preview->TplType(), TTemplateType::ClassicTemplate);
    EXPECT_FALSE(preview->TemplatePage(0)->FramesInfoOk());
    EXPECT_TRUE(mediaOf(preview->TemplatePage(0)).empty());
    // Still not loaded, so the call reports false and can be repeated.
    EXPECT_FALSE(data->completePreview(preview.get(), format, background(0)));
    main.infoLoaded = true;
    EXPECT_TRUE(data->completePreview(preview.get(), format, background(0)));
    EXPECT_EQ(mediaOf(preview->TemplatePage(0)), (std::vector<QString>{"m:\\1"}));
    // The repeated call must return early; filling again is what the size of 1 guards against.
    EXPECT_TRUE(data->completePreview(preview.get(), format, background(0)));
    EXPECT_EQ(mediaOf(preview->TemplatePage(0)).size(), 1u); // filled once

    std::unique_ptr<TTemplateProduct> collage = data->getPreview(format, background(1));
    EXPECT_TRUE(collage->TemplatePage(0)->FramesInfoOk());
    // The frames are complete here, as the line above shows, so they are empty because of the
    // collage theme and not for lack of information.
    EXPECT_TRUE(mediaOf(collage->TemplatePage(0)).empty());
}

// The two templates differ in the 110 given to the first. On this format the first yields a card
// of two pages, while building with the second raises.
TEST_F(CardWorkflow, ChoosingABackgroundReplacesTheCardOnlyWhenTheNewOneIsBuilt)
{
    Tirage2* format = main.AddFormat({1, 100, 150, false, true});
    main.AddTemplate({10, 120, 100, 150, false, 110});
    main.AddTemplate({11, 120, 100, 150});
    data->mode = TTemplateType::DesignerPrint;
    TTemplateProduct* first = data->chooseBackground(format, background(0));
    EXPECT_EQ(data->currentCardProduct(), first);
    EXPECT_EQ(first->TplType(), TTemplateType::DesignerPrint);
    EXPECT_EQ(first->CustomizedPageList()->GetCount(), 2);
    EXPECT_THROW(data->chooseBackground(format, background(1)), Exception);
    EXPECT_EQ(data->currentCardProduct(), first);
    // The failed attempt must leave nothing behind in the order either.
    EXPECT_EQ(main.GetOrder()->TemplateProducts(), std::vector<TTemplateProduct*>{first});
}

TEST_F(CardWorkflow, ACardWithoutCustomizableFrameGetsAHalfPageFrame)
{
    Tirage2* format = main.AddFormat({1, 100, 150});
    main.AddTemplate({10, 5, 100, 150});
    TTemplateProduct* card = data->chooseBackground(format, background(0));
    // The card has no customizable frame yet, so the 1 comes from the lower limit in getMinPhotos.
    EXPECT_EQ(data->getMinPhotos(), 1);
    const int before = card->TemplatePage(0)->CustomizedFrameList().GetCount();
    data->addFrameUserIfNeeded();
    ASSERT_EQ(card->TemplatePage(0)->CustomizedFrameList().GetCount(), before + 1);
    const TCustomizedFrame* frame = card->TemplatePage(0)->CustomizedFrameList().Last();
    EXPECT_EQ(frame->TypeFrame(), TTypeFrame::FrameUser);
    // Half the page in both directions, centred: on 100 by 150 the frame measures 50 by 75,
    // leaving 25 at the sides and 37.5 above and below.
    EXPECT_EQ(frame->RectInMm(), TRectF(QPointF(25, 37.5), QPointF(75, 112.5)));
    EXPECT_EQ(frame->Image(), main.DropExample());
    EXPECT_EQ(data->getMinPhotos(), 1);
    EXPECT_TRUE(data->isUsingImage(main.DropExample()));
    EXPECT_FALSE(data->isUsingImage(main.media[0].get()));
}

// Nothing has been set at first, and that also reads as page 1.
TEST_F(CardWorkflow, AskedPageIsReadOnce)
{
    EXPECT_EQ(data->askedPageNum(), 1);
    data->SetaskedPageNum(3);
    EXPECT_EQ(data->askedPageNum(), 3);
    EXPECT_EQ(data->askedPageNum(), 1);
}

TEST_F(CardWorkflow, ClipartsShowLatestFirstAndHideWhatTheirFrameHides)
{
    int reads = 0;
    TWorkflowDataProductCard::SetClipartCatalogueReader([&](IMainFrame*) {
        ++reads;
        auto frames = std::make_shared<std::vector<std::unique_ptr<ScrapFrame2>>>();
        // Numbers the frames so they can be told apart afterwards: B gets 1 and F gets 2.
        int border = 0;
        for (const auto& [name, visible] : {std::pair{"B", false}, std::pair{"F", true}}) {
            auto f = std::make_unique<ScrapFrame2>();
            f->SetNom(QString::fromLatin1(name));
            f->SetPictureVisible(visible);
            f->SetBorderTop(++border);
            frames->push_back(std::move(f));
        }
        TClipartCatalogue c;
        c.clipartIds = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        for (const auto& f : *frames)
            c.frames.push_back(f.get());
        // The raw pointers in c.frames live as long as this owner; without it the frames would be
        // deleted when the lambda returns.
        c.owner = frames;
        return c;
    });
    // B is missing because its frame is invisible. F is a frame without an id in the list, so it
    // adds nothing here.
    EXPECT_EQ(data->getClipartList(), (QStringList{"C", "A"}));
    // B's frame is still counted: hiding concerns the id, not the frame.
    ASSERT_EQ(data->getClipartFrameList().Count(), 2);
    EXPECT_EQ(data->getClipartFrameList()[0]->BorderTop(), 2); // F, the later one
    main.lang = QStringLiteral("de"); // cliparts do not depend on the language
    data->getCardThemeList();
    EXPECT_EQ(data->getClipartList().size(), 2);
    // Four getter calls around a change of language must come from a single read.
    EXPECT_EQ(reads, 1);
    // The reader is shared by the whole program and refers to the local counter, so it must not
    // stay registered after this test.
    TWorkflowDataProductCard::SetClipartCatalogueReader({});
}

// A page overview as the list layer would give it: tiles by path.
class TFakeOverview final : public IOverviewPageList
{
public:
    struct TItem final : IOverviewPageItem {
        void SetcustomizedPage(TCustomizedPageBase* p) override { page = p; }
        bool IsInitialized() const override { return initialized; }
        // Counts the calls, so the test can tell one initialisation from several.
        void InitializationEnd() override { initialized = true, ++ends; }
        TCustomizedPageBase* page = nullptr;
        bool initialized = false;
        int ends = 0;
    };
    // Creates the tile on first request. A std::map keeps its elements in place, so pointers
    // handed out earlier stay valid as tiles are added.
    IOverviewPageItem* pageItemByPath(const QString& path) override { return &items[path]; }
    std::map<QString, TItem> items;
};

TEST_F(CardWorkflow, ThePageOverviewGetsOneTilePerPage)
{
    TFakeOverview overview;
    int other = 0;
    // The address merely serves as a key that the resolver compares; no real control stands behind
    // it.
    auto* overviewCtrl = reinterpret_cast<TControl*>(&overview);
    SetOverviewPageListResolver([&](TControl* c) { return c == overviewCtrl ? &overview : nullptr; });
    Tirage2* format = main.AddFormat({1, 100, 150, false, true});
    main.AddTemplate({10, 5, 100, 150, false, 110});
    TTemplateProduct* card = data->chooseBackground(format, background(0));

    data->UpdateControlList(nullptr);
    EXPECT_TRUE(overview.items.empty());
    // The resolver answers null for this control as it would for a null one, yet the results
    // differ: a null control is ignored, an unknown one raises.
    EXPECT_THROW(data->UpdateControlList(reinterpret_cast<TControl*>(&other)), EInvalidCast);
    data->UpdateControlList(overviewCtrl);
    // The second update finds the tiles initialised, so they are neither added again nor finished
    // twice: ends stays at 1.
    data->UpdateControlList(overviewCtrl);
    ASSERT_EQ(overview.items.size(), 2u);
    EXPECT_EQ(overview.items["01"].page, card->TemplatePage(0));
    EXPECT_EQ(overview.items["02"].page, card->TemplatePage(1));
    EXPECT_EQ(overview.items["02"].ends, 1);
    // The resolver refers to locals of this test and has to be removed before they go.
    SetOverviewPageListResolver({});
}

} // namespace
