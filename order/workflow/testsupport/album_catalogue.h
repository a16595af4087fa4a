#pragma once

// A photo-book catalogue for the workflow tests and the benchmark, made into
// the order tests' main frame: one book model of 300 x 200 mm with its cover
// materials, cover, prices, background range, backgrounds and page models,
// and the stub pictures a test gives the book.

#include "labservice/contract/records.h"
#include "order/pages/album_size.h"
#include "order/products/album_product.h"
#include "order/testsupport/order_test_main_frame.h"
#include "order/testsupport/stub_picture.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

// A page model text of that many portrait (40 x 60) and landscape (60 x 40)
// frames side by side from x.
inline QString AlbumModelText(int portraits, int landscapes, int x = 5)
{
    QStringList frames;
    for (int i = 0; i < portraits; ++i, x += 45)
        frames << QStringLiteral("%1;10;40;60").arg(x);
    for (int i = 0; i < landscapes; ++i, x += 65)
        frames << QStringLiteral("%1;120;60;40").arg(x);
    return QStringLiteral("%1;%2|").arg(portraits).arg(landscapes) + frames.join(QLatin1Char('#'));
}

class TAlbumCatalogue
{
public:
    static constexpr qint32 kAlbumId = 9;
    static constexpr qint32 kRangeId = 40;
    static constexpr qint32 kFamily = 7;
    static constexpr qint32 kFrontMaterial = 1;
    static constexpr qint32 kBackMaterial = 2;

    // Two-sided, 20 to 60 pages, no first-page photo; backgrounds 4, 7 and 9
    // in the range and the size; models of 1 to 4 frames in both orientations,
    // two of each mix (so that the draw among the best has a choice).
    explicit TAlbumCatalogue(TOrderTestMainFrame& main) : fMain(main)
    {
        auto alb = std::make_unique<AlbumPhotographe2>();
        alb->SetAlbumPhotographeId(kAlbumId);
        alb->SetLargeurPage(300);
        alb->SetHauteurPage(200);
        alb->SetNombrePagesMini(20);
        alb->SetNombrePagesMaxi(60);
        alb->SetRectoVerso(true);
        alb->SetCouleurMatiereId(kFrontMaterial);
        alb->SetCouleurMatiereIdBack(kBackMaterial);
        alb->SetCouvertureId(1);
        alb->SetFamilleFondId(kFamily);
        alb->SetGammeFondId(kRangeId);
        alb->SetXPhoto1erePage(100);
        alb->SetYPhoto1erePage(50);
        alb->SetLargeurPhoto1erePage(100);
        alb->SetHauteurPhoto1erePage(80);
        album = alb.get();
        main.albumProducts.Add(std::move(alb));

        for (qint32 id : {kFrontMaterial, kBackMaterial}) {
            auto m = std::make_unique<CouleurMatiere2>();
            m->SetId(id);
            main.materColors.Add(std::move(m));
        }
        auto cover = std::make_unique<Couverture2>();
        cover->SetId(1);
        main.albumCovers.Add(std::move(cover));
        AddPrice(1, 25.0, false);
        AddPrice(2, 0.5, true);

        auto s = std::make_unique<TAlbumSize>(300, 200);
        size = s.get();
        main.albumSizes.Add(std::move(s));
        SetBackgrounds({4, 7, 9});
        range = AddRange(kRangeId, kFamily, {4, 7, 9});
        QStringList models;
        for (int n = 1; n <= 4; ++n)
            for (int p = 0; p <= n; ++p)
                models << AlbumModelText(p, n - p) << AlbumModelText(p, n - p, 8);
        size->PageModelListStr(models);
    }

    PrixAlbum2* AddPrice(qint32 id, double cost, bool extraPage, qint32 albumId = kAlbumId)
    {
        auto r = std::make_unique<PrixAlbum2>();
        r->SetPrixId(id);
        r->SetAlbumId(albumId);
        r->SetCout(cost);
        r->SetEstTarifPageSupplementaire(extraPage);
        r->SetQuantiteMinimale(1);
        r->SetQuantiteMaximale(999);
        r->SetTypeDeTarif(Tarif_TypeTarif::EurosMagasin);
        PrixAlbum2* raw = r.get();
        fMain.albumPrices.Add(std::move(r));
        return raw;
    }

    GammeFond2* AddRange(qint32 id, qint32 family, const QList<qint32>& backgroundIds)
    {
        auto r = std::make_unique<GammeFond2>();
        r->SetId(id);
        r->SetFamilleFondId(family);
        r->SetFondAlbumIds(backgroundIds);
        GammeFond2* raw = r.get();
        fMain.backgroundRanges.Add(std::move(r));
        return raw;
    }

    // The size's backgrounds, each with a picture of its own.
    void SetBackgrounds(const std::vector<qint32>& ids)
    {
        std::vector<std::unique_ptr<FondAlbum2>> arr;
        for (qint32 id : ids) {
            auto b = std::make_unique<FondAlbum2>();
            b->SetId(id);
            arr.push_back(std::move(b));
        }
        size->SetBackgrounds(std::move(arr));
    }

    // A book of the model in the order (not yet built).
    TAlbumProduct* AddBook(GammeFond2* withRange = nullptr)
    {
        TAlbumProduct* book = fMain.GetOrder()->AlbumProductAdd(album, 1);
        book->SetBackgroundRange(withRange ? withRange : range);
        return book;
    }

    // A picture of that pixel size, given to the book when there is one.
    TStubPicture* Picture(const QString& id, int w, int h, TAlbumProduct* book = nullptr)
    {
        auto& p = fPictures.emplace_back(std::make_unique<TStubPicture>(id));
        p->SetSize(QSizeF(w, h));
        if (book)
            book->ImgsAvailableList()->Add(p.get());
        return p.get();
    }
    // count pictures "p-0001" ..., every third one portrait.
    void Pictures(TAlbumProduct* book, int count)
    {
        for (int i = 0; i < count; ++i)
            Picture(QStringLiteral("p-%1").arg(i + 1, 4, 10, QLatin1Char('0')), i % 3 == 2 ? 200 : 300,
                    i % 3 == 2 ? 300 : 200, book);
    }

    AlbumPhotographe2* album = nullptr;
    TAlbumSize* size = nullptr;
    GammeFond2* range = nullptr;

private:
    TOrderTestMainFrame& fMain;
    std::deque<std::unique_ptr<TStubPicture>> fPictures;
};
