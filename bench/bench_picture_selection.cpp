// "Select All" on the picture-selection step over 2,000 demonstration
// pictures, in the real window over labsim: each picture goes through the
// step's toggle, and the whole set is one order change with its observers.
// The yardstick is the least work of the same result, linear in the number
// of pictures: each valid picture added once to the order and appended to the
// product's list, membership kept in a hash set (the product's own look-up
// scans its list, which made the former yardstick quadratic itself), with
// one order change at the end; both wait for the window's queues to empty.

#include "app/testsupport/station_scenes.h"
#include "labservice/contract/records.h"
#include "listviews/imgsel/img_sel_list.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/media_save_workflow_data.h"
#include "screens/select/ctrl_select_image_common.h"
#include "screens/select/picture_selection.h"
#include "screens/sizes/ctrl_product_choice_media_save.h"
#include "screens/sizes/testsupport/size_scenes.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/media/workflow_data_source.h"

#include "bench_ratio.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// `LC_BENCH_SELECT_PICTURES` measures another size by hand (the names keep
// saying 2000): per picture, both sides stay flat from 200 to 20,000.
const int kPictures = [] {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("LC_BENCH_SELECT_PICTURES", &ok);
    return ok && n > 0 ? n : 2000;
}();
constexpr int kDays = 20;
const QString kScene = QStringLiteral("bench.selectAll");

// Pictures as small as the station still lists (tiny ones are left out),
// a hundred a day, so the list groups them by day as the customer sees them.
void writePictures(const QString& folder)
{
    QDir().mkpath(folder);
    QImage img(320, 240, QImage::Format_RGB32);
    const QDateTime first(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < kPictures; ++i) {
        img.fill(QColor::fromHsv((i * 7) % 360, 160, 200));
        const QString path = folder + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        if (!img.save(path, "JPG"))
            throw std::runtime_error("cannot write " + path.toStdString());
        QFile f(path);
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(first.addDays(i % kDays).addSecs(i), QFileDevice::FileModificationTime);
    }
}

std::shared_ptr<TCtrlSelectImageCommon> selectionStep(TMainNavi& w)
{
    return std::dynamic_pointer_cast<TCtrlSelectImageCommon>(w.ActiveStep());
}

std::vector<std::shared_ptr<TKVguiVarSizeImgChoose>> leaves(TKVguiVarSizeListViewImgChoose* list)
{
    std::vector<std::shared_ptr<TKVguiVarSizeImgChoose>> out;
    std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
        for (const TVarItemRef& c : f->enumSnapshot()) {
            if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgChoose>(c))
                out.push_back(leaf);
            else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c))
                walk(sub);
        }
    };
    walk(list->RootFolder());
    return out;
}

// The copy-to-media road up to the selection step: a lab DVD chosen on its
// step (a product of the order), the demonstration pictures fed.
void selectionOpen(TScreenSceneRun& run)
{
    TMainNavi& w = run.window;
    writePictures(run.harness.DemoPicturesPath());
    AddMediaSaveProducts(w);
    w.setWorkflowType(TWorkflowMediaSave);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&w)->SetphotoSourceChoice(psc_demo);
    w.goWorkflowStep(wsProductChoiceMediaSave, false, true);
    std::shared_ptr<TCtrlProductChoiceMediaSave> sizes;
    if (!run.harness.PumpUntil([&] {
            sizes = std::dynamic_pointer_cast<TCtrlProductChoiceMediaSave>(w.ActiveStep());
            return sizes && w.IsGuiReady();
        }))
        throw EScreenHarness("the copy-to-media step did not open");
    for (TCtrlPagingTileChoiceButton* t : sizes->Tiles())
        if (auto* m = dynamic_cast<TProductMediaSaveButton*>(t); m && m->MediaSave() && m->MediaSave()->Id() == TMediaSaveIds::dvd)
            m->Click();
    std::size_t listed = 0;
    const bool fed = run.harness.PumpUntil(
        [&] {
            auto s = selectionStep(w);
            listed = s && s->List() ? leaves(s->List()).size() : 0;
            return s && !s->List()->feedInProgress() && listed >= std::size_t(kPictures) && w.IsGuiReady();
        },
        120000);
    if (!fed)
        throw EScreenHarness("the selection step listed " + std::to_string(listed) + " pictures only");
}

struct TSelectionBench
{
    TSelectionBench()
    {
        // The station as the harness program sets it up.
        RegisterStationScenes();
        AddScreenScene({kScene, TScreenDesign::Kiosk, QStringLiteral("TabItem_3900selectImageCommon"), QString(),
                        QSize(1280, 800), selectionOpen});
        harness = std::make_unique<TScreenHarness>();
        harness->Render(kScene);
        window = harness->Window();
        step = selectionStep(*window);
        product = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(window)->currentMediaSaveProduct();
        if (!step || !product)
            throw std::runtime_error("the selection step is not in front");
        for (const auto& leaf : leaves(step->List()))
            pictures.push_back(leaf->Image());
        std::printf("%zu pictures in the step's list\n", pictures.size());
    }

    int chosen() const { return product->ImgsAvailableList()->GetCount(); }
    void settle()
    {
        if (!harness->PumpUntil([&] { return window->IsGuiReady(); }))
            throw std::runtime_error("the window never settled");
    }
    // Untimed: the product empty again.
    void unchooseAll()
    {
        for (TOrderImageBase* p : pictures)
            if (product->IsImageUsed(p))
                product->ImageUsedDel(window, p, true);
        window->orderChanged();
        settle();
        if (chosen() != 0)
            throw std::runtime_error("pictures left in the product");
    }

    std::unique_ptr<TScreenHarness> harness;
    TMainNavi* window = nullptr;
    std::shared_ptr<TCtrlSelectImageCommon> step;
    TProduct* product = nullptr;
    std::vector<TOrderImageBase*> pictures;
};

TSelectionBench& selectionBench()
{
    static auto* bench = new TSelectionBench;
    return *bench;
}

void checkAllChosen(TSelectionBench& b, benchmark::State& state)
{
    if (b.chosen() != int(b.pictures.size()))
        state.SkipWithError("not every picture was chosen");
}

void BM_SelectAll2000Pictures(benchmark::State& state)
{
    TSelectionBench& b = selectionBench();
    for (auto _ : state) {
        PictureSelectAll(b.step->List(), true);
        b.settle();
        state.PauseTiming();
        checkAllChosen(b, state);
        b.unchooseAll();
        state.ResumeTiming();
    }
}

void BM_Yardstick_DirectAdd2000Pictures(benchmark::State& state)
{
    TSelectionBench& b = selectionBench();
    TPrintOrder* order = b.window->GetOrder();
    for (auto _ : state) {
        QSet<const TOrderImageBase*> chosen;
        const auto list = b.product->ImgsAvailableList();
        for (const auto& leaf : leaves(b.step->List())) {
            TOrderImageBase* picture = leaf->Image();
            if (!picture->IsImageValid() || chosen.contains(picture))
                continue;
            TOrderImageBase* used = order->GlobalImageUsedAdd(picture);
            if (!used || chosen.contains(used))
                continue;
            list->Add(used);
            chosen.insert(used);
            if (used == picture)
                leaf->DraggedImageDetach(picture);
        }
        b.window->orderChanged();
        b.settle();
        state.PauseTiming();
        checkAllChosen(b, state);
        b.unchooseAll();
        state.ResumeTiming();
    }
}

const bool kRegistered = [] {
    BenchCompare(TBenchSide{"BM_SelectAll2000Pictures", BM_SelectAll2000Pictures, double(kPictures), benchmark::kMillisecond},
                 TBenchSide{"BM_Yardstick_DirectAdd2000Pictures", BM_Yardstick_DirectAdd2000Pictures, double(kPictures),
                            benchmark::kMillisecond});
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        selectionBench();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_picture_selection: %s\n", e.what());
        return 1;
    }
    return TBenchPairs::Instance().Run(argc, argv);
}
