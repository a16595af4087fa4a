/*
 * Registers the screenshot scenes for the print sizes, the copy-to-media products and the two
 * product popups. Helpers add products and their prices to the window's catalogue lists and then
 * clear the matching workflow data; only after that do the scenes make choices and enter a step.
 * That order matters, because a choice is stored in the same workflow data that gets cleared.
 */
#include "screens/sizes/testsupport/size_scenes.h"

#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "listviews/controls/floating_button.h"
#include "screens/sizes/ctrl_product_choice_media_save.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "shell/testsupport/screen_driver.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/testsupport/screen_harness.h"

void ChooseGlossyPrints(TMainNavi& w)
{
    // Both values live in the print workflow data, so this has to run after AddGlossyPrintSizes,
    // which clears it, and before the size step opens.
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&w);
    data->Setgroup(0);
    data->Setfinish(1);
}

void AddGlossyPrintSizes(TMainNavi& w, const std::vector<std::pair<int, int>>& sizes)
{
    // Raised before use, so the sizes {15, 20} and {30, 40} get ids 1901 and 1902. The id also
    // serves as display position, which keeps the sizes in the order given. Numbering starts
    // afresh with each call.
    qint32 id = 1900;
    for (auto [width, height] : sizes) {
        ++id;
        auto t = std::make_unique<Tirage2>();
        t->SetId(id);
        t->SetLargeur(width);
        t->SetLongueur(height);
        t->SetNumeroGroupeFormat(1);
        t->SetNumeroGroupePapier(1);
        t->SetPositionAffichage(id);
        t->SetPhotographeId(1);
        t->SetPrefixe(QStringLiteral("Glossy"));
        t->SetTypeDeTarif(Tarif_TypeTarif::EurosMagasin);
        auto rows = std::make_unique<TTarifList>(true);
        auto row = std::make_unique<Tarif2>();
        row->SetQuantiteMinimale(1);
        row->SetCoutEnPrix(0.5);
        row->SetTypeDeTarif(Tarif_TypeTarif::EurosMagasin);
        rows->Add(std::move(row));
        // Product and price list are tied together only by this id. The prices go in first, so a
        // product is never listed without them.
        w.GetWebSvcPrintPrices()->AddOrSetValue(id, std::move(rows));
        w.GetWebSvcPrintProducts()->Add(std::move(t));
    }
    // Comes last, so that workflow data built before the additions is not kept.
    TCtrlScreenBase::WorkflowDataClear<TWorkflowDataProductPrint>(&w);
}

void AddMediaSaveProducts(TMainNavi& w)
{
    // Display positions run from 1 to 4 in the order of this table, so moving a row moves its
    // tile.
    const struct {
        int id;
        const char* name;
        const char* description;
        bool directBurn;
    } media[] = {{TMediaSaveIds::stick, "USB stick", "Your pictures copied to a USB stick you take home.", false},
                 {TMediaSaveIds::dvd, "DVD", "", false},
                 {TMediaSaveIds::disc, "CD burnt here", "Burnt at the kiosk while you wait.", true},
                 {TMediaSaveIds::discHd, "DVD burnt here", "Burnt at the kiosk while you wait.", true}};
    int position = 0;
    for (const auto& m : media) {
        auto t = std::make_unique<ProductMediaSave2>();
        t->SetId(m.id);
        t->SetPrefixe(QLatin1String(m.name));
        t->SetDescription(QString::fromUtf8(m.description));
        t->SetDirectBurn(m.directBurn);
        t->SetPositionAffichage(++position);
        t->SetPhotographeId(1);
        t->SetTypeDeTarif(Tarif_TypeTarif::EurosMagasin);
        auto rows = std::make_unique<TTarifList>(true);
        // Each medium gets the same four rows. The first two share an aim and split it by
        // quantity: 1 to 99 cost 0.10 each, and from 100 on it is 0.08, with neither gap nor
        // overlap. The other two have aims of their own and apply from a quantity of 1.
        const struct {
            const char* aim;
            qint32 qmin;
            qint32 qmax;
            double amount;
        } prices[] = {{"", 1, 99, 0.10}, {"", 100, 0, 0.08}, {"BASE", 1, 0, 2.00}, {"MED", 1, 0, 5.00}};
        for (const auto& p : prices) {
            auto row = std::make_unique<Tarif2>();
            row->SetTarifAim(QLatin1String(p.aim));
            row->SetQuantiteMinimale(p.qmin);
            row->SetQuantiteMaximale(p.qmax);
            row->SetCoutEnPrix(p.amount);
            row->SetTypeDeTarif(Tarif_TypeTarif::EurosMagasin);
            rows->Add(std::move(row));
        }
        // These prices share one list with the print sizes, so a medium's id must differ from
        // every print product's id; an equal one would replace the other's prices.
        w.GetWebSvcPrintPrices()->AddOrSetValue(m.id, std::move(rows));
        w.GetWebSvcMediaSaveProducts()->Add(std::move(t));
    }
    TCtrlScreenBase::WorkflowDataClear<TWorkflowDataProductMediaSave>(&w);
}

namespace {

void openPrintSizes(TScreenSceneRun& run)
{
    // The type and the paper choice are in place before the step is entered, so the step opens
    // with them.
    run.window.setWorkflowType(TWorkflowPrint);
    ChooseGlossyPrints(run.window);
    run.window.goWorkflowStep(wsProductSizePrint, false, true);
}

// The zoom popup's owner in its scene: a greeting card 150 × 100 mm (the
// popup's own owners, card backgrounds and calendar sizes, come later).
class TSceneZoomOwner : public IPopupProductZoom
{
public:
    // Keeps a reference, so the window must outlive this owner.
    explicit TSceneZoomOwner(TMainNavi& w) : fWindow(w) {}
    // Ignores the tile it is given and returns a new button with fixed text and price, so the
    // popup looks the same on each run. The button has no owner here; the caller takes charge of
    // it.
    TTileButton* createZoomButton(TTileButton*) override
    {
        auto* copy = new TTileButton(nullptr, QStringLiteral("productsizeprint"));
        copy->SetText(QStringLiteral("10x15"));
        copy->SetpriceTxt(QStringLiteral("2.50"));
        return copy;
    }
    // Width comes first, in millimetres: the 10x15 card of the caption lying on its side.
    TPointF productSizeMm(TTileButton*) override { return TPointF(150, 100); }
    IMainFrame* mainFrame() override { return &fWindow; }
    TControl* getPanelPopupZoom() override
    {
        // Looked up by name on each call; the result is null when no such component exists or it
        // is not a control.
        return dynamic_cast<TControl*>(fWindow.FindComponent(QStringLiteral("PanelPopupProductZoom")));
    }

private:
    TMainNavi& fWindow;
};

void openMediaSaves(TScreenSceneRun& run)
{
    // The products must be in the catalogue before the step opens, since its tiles are made from
    // them.
    AddMediaSaveProducts(run.window);
    run.window.setWorkflowType(TWorkflowMediaSave);
    run.window.goWorkflowStep(wsProductChoiceMediaSave, false, true);
}

} // namespace

void RegisterSizeScenes()
{
    const QString goldens = QStringLiteral(LC_SIZE_GOLDENS_DIR);
    const QString sizes = QStringLiteral("TabItem_3105printSize");
    AddScreenScene({sizes + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, sizes, goldens, QSize(1280, 800),
                    openPrintSizes});
    AddScreenScene({sizes + QStringLiteral(".mobile"), TScreenDesign::Mobile, sizes, goldens, QSize(1280, 800),
                    openPrintSizes});
    // A shop with more sizes than a page: the second page. Its catalogue
    // additions go with its window.
    AddScreenScene({sizes + QStringLiteral(".kiosk.page2"), TScreenDesign::Kiosk, sizes, goldens, QSize(1280, 800),
                    [](TScreenSceneRun& run) {
                        // Added before openPrintSizes, because the clearing at the end of this
                        // call would discard the group and finish chosen there.
                        AddGlossyPrintSizes(run.window, {{15, 20}, {30, 40}});
                        openPrintSizes(run);
                        run.harness.PumpUntil([&] {
                            // The paging button is pressed only once the step is ready, the
                            // transition has ended and there are exactly two pages. A catalogue
                            // change that leads to one page or three would keep this condition
                            // from being met.
                            auto step = std::dynamic_pointer_cast<TCtrlProductSizePrint>(run.window.ActiveStep());
                            return step && step->isGuiReady() && step->ScrollBox()->PageCount() == 2 &&
                                   !run.window.TabControlMain().TransitionRunning();
                        });
                        run.driver.Press(QStringLiteral("ButtonPagingNext"));
                    },
                    true});
    // The copy-to-media products go with their window.
    const QString media = QStringLiteral("TabItem_3500mediaSaves");
    AddScreenScene({media + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, media, goldens, QSize(1280, 800),
                    openMediaSaves, true});
    const QString info = QStringLiteral("PanelPopupProductInfo");
    AddScreenScene({info + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, info, goldens, QSize(1280, 800),
                    [](TScreenSceneRun& run) {
                        openMediaSaves(run);
                        // Declared outside the condition so that the step found by the last pass
                        // is still held when its tiles are searched.
                        std::shared_ptr<TCtrlProductChoiceMediaSave> step;
                        run.harness.PumpUntil([&] {
                            step = std::dynamic_pointer_cast<TCtrlProductChoiceMediaSave>(run.window.ActiveStep());
                            return step && step->isGuiReady() && !run.window.TabControlMain().TransitionRunning();
                        });
                        // The conditional yields a list of its own, empty if there is no step, so
                        // a click that alters the step's tiles cannot disturb the loop. Only the
                        // USB stick's tile is clicked.
                        for (TCtrlPagingTileChoiceButton* tile : step ? step->Tiles() : TPagingTileList())
                            if (auto* m = dynamic_cast<TProductMediaSaveButton*>(tile);
                                m && m->MediaSave() && m->MediaSave()->Id() == TMediaSaveIds::stick)
                                m->Click();
                    },
                    true});
    const QString zoom = QStringLiteral("PanelPopupProductZoom");
    AddScreenScene({zoom + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, zoom, goldens, QSize(1280, 800),
                    [](TScreenSceneRun& run) {
                        // Its window goes after the scene, and the owner with it.
                        static std::unique_ptr<TSceneZoomOwner> owner;
                        // The tile receives just a plain pointer to the owner, so the owner has to
                        // live on after this function returns. A further run replaces it and
                        // destroys the previous one.
                        owner = std::make_unique<TSceneZoomOwner>(run.window);
                        auto* tile = new TTileButton(nullptr, QStringLiteral("productsizeprint"));
                        tile->SetParent(run.window.TabControlMain().ActiveTab());
                        tile->SetBounds(20, 20, 200, 260);
                        tile->SetitfZoom(owner.get());
                        // Applies the style at once instead of waiting for the first paint, so
                        // that the zoom button, a part of the style, can be found and clicked
                        // right away.
                        tile->ApplyStyleLookup();
                        if (tile->ZoomButton())
                            tile->ZoomButton()->Click();
                    },
                    true});
}
