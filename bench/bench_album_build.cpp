// The photo-book builder composing a 100-page book from 400 pictures (covers,
// backgrounds drawn evenly, a page model per page chosen for the pictures'
// orientations, the pictures put into the frames), against making the very
// same pages and frames by hand, each frame given its picture: the ratio is
// what choosing the layout costs on top of the pages themselves.
#include "bench_ratio.h"

#include "foundation/tools/process_random.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/workflow/album_builder.h"
#include "order/workflow/testsupport/album_catalogue.h"

namespace {

constexpr int kPages = 100;
constexpr int kPictures = 400;

// Members initialise in declaration order: main comes first because the catalogue, the builder and
// the picture pool are all constructed from it.
struct TBenchBook {
    TPageMainFrame main;
    TAlbumCatalogue cat{main};
    TAlbumsInfo builder{&main};
    TAlbumProduct pictures{main.GetOrder()};

    TBenchBook()
    {
        main.DropExample()->valid = false;
        cat.Pictures(&pictures, kPictures);
    }

    // Both benchmarks start from this book: no pages yet, but album, background range and all 400
    // pictures set. The caller owns it and makes it with the timer paused.
    std::unique_ptr<TAlbumProduct> emptyBook()
    {
        auto book = std::make_unique<TAlbumProduct>(main.GetOrder());
        book->SetAlbum(cat.album);
        book->SetBackgroundRange(cat.range);
        book->ImgsAvailableList()->AddRange(*pictures.ImgsAvailableList());
        return book;
    }
};

TBenchBook& Bench()
{
    // Built on the first call, shared by both benchmarks and never deleted, so no teardown runs at
    // exit.
    static auto* b = new TBenchBook;
    return *b;
}

void BM_AlbumBuild(benchmark::State& state)
{
    TBenchBook& b = Bench();
    // Seeded once before the loop, not per iteration, so successive books continue one random
    // sequence.
    TProcessRandom::SetSeed(17);
    for (auto _ : state) {
        state.PauseTiming();
        auto book = b.emptyBook();
        state.ResumeTiming();
        b.builder.BuildAlbum(&b.main, book.get(), kPages);
        b.builder.InitAlbumFrames(kPages, book.get(), false, afpp_multi);
        benchmark::DoNotOptimize(book->CustomizedAlbumPageList()->GetCount());
        state.PauseTiming();
        // Destroyed here while the timer is paused; left to the end of the scope, the teardown
        // would be timed.
        book.reset();
        state.ResumeTiming();
    }
}

// The same pages, backgrounds and four picture frames a page, laid by hand.
void BM_PagesMadeByHand(benchmark::State& state)
{
    TBenchBook& b = Bench();
    // Cover and backgrounds are looked up before the loop, so the timed part pays only for making
    // pages and frames.
    TCoverAlbumData* cover = b.builder.GetCoverDataById(TAlbumCatalogue::kFrontMaterial);
    std::vector<TBgAlbumData*> backgrounds;
    for (TBgAlbumData* d : b.cat.size->getBgAlbumDataList(&b.main))
        backgrounds.push_back(d);
    const auto imgs = b.pictures.ImgsAvailableList();
    for (auto _ : state) {
        state.PauseTiming();
        auto book = b.emptyBook();
        state.ResumeTiming();
        TCustomizedPageList& pages = *book->CustomizedAlbumPageList();
        // The page is released only after Add returns, so if Add throws the unique_ptr still frees
        // it.
        auto add = [&](std::unique_ptr<TCustomizedPageBase> page) {
            pages.Add(page.get());
            page.release();
        };
        // Covers take numbers 1 and 2, the inner pages 3 to 102, the closing covers 103 and 104.
        add(std::make_unique<TCustomizedAlbumCover>(book.get(), &b.main, cover->CoverAlbum(), cover->Image(), 1));
        add(std::make_unique<TCustomizedAlbumCover>(book.get(), &b.main, cover->CoverAlbum(), cover->Image(), 2));
        int picture = 0;
        for (int i = 0; i < kPages; ++i) {
            // Backgrounds repeat in turn: with three, pages 0 to 3 get 0, 1, 2, 0. The list must
            // not be empty, since its size is the divisor.
            TBgAlbumData* bg = backgrounds[size_t(i) % backgrounds.size()];
            auto page = std::make_unique<TCustomizedAlbumPage>(book.get(), &b.main, bg->BackgroundAlbum(), bg->Image(), i + 3);
            for (int f = 0; f < 4; ++f) {
                auto frame = std::make_unique<TCustomizedFrame>(page.get());
                frame->SetTypeFrame(TTypeFrame::FrameFromModel);
                // Left edges fall at 5, 70, 135 and 200; a width of 60 leaves a gap of 5 between
                // frames.
                frame->SetPositionX(float(5 + 65 * f));
                frame->SetPositionY(120);
                frame->SetWidth(60);
                frame->SetHeight(40);
                // 100 pages of 4 frames use each of the 400 pictures once; the modulo wraps only
                // if the constants change.
                frame->SetImage(imgs->GetItem(picture++ % kPictures));
                page->FrameAdd(std::move(frame));
            }
            add(std::move(page));
        }
        add(std::make_unique<TCustomizedAlbumCover>(book.get(), &b.main, cover->CoverAlbum(), cover->Image(), kPages + 3));
        add(std::make_unique<TCustomizedAlbumCover>(book.get(), &b.main, cover->CoverAlbum(), cover->Image(), kPages + 4));
        benchmark::DoNotOptimize(pages.GetCount());
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}

// Initialising this constant registers the pair before main runs; the shared fixture is not built
// until a benchmark first calls Bench.
const bool kRegistered = [] {
    BenchCompare(TBenchSide{"BM_AlbumBuild", BM_AlbumBuild, 1, benchmark::kMillisecond},
                 TBenchSide{"BM_PagesMadeByHand", BM_PagesMadeByHand, 1, benchmark::kMillisecond});
    return true;
}();

} // namespace

LC_BENCHMARK_PAIRS_MAIN()
