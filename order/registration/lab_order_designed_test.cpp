// Registration of template and photo-book lab orders with the laboratory
// simulator, started for each test on an ephemeral loopback port.
#include "order/registration/lab_order_registration.h"

#include "foundation/tasks/main_thread.h"
#include "labservice/testsupport/raised_message.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/pages/album_page.h"
#include "order/products/album_product.h"
#include "order/products/template_product.h"
#include "order/registration/testsupport/registration_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <thread>

namespace {

// A clip-art frame whose margins are `band` pixels at 254 dpi (a tenth of a
// millimetre each).
std::unique_ptr<TClipartFrame> clipartOf(TOrderImageBase* img, int band)
{
    auto cf = std::make_unique<TClipartFrame>();
    cf->SetImage(img);
    cf->SetBorderLeft(band);
    cf->SetBorderTop(band);
    cf->SetBorderRight(band);
    cf->SetBorderBottom(band);
    // At 254 dots an inch, 10 dots make a millimetre, so the band of 10 used below is the 1 mm by
    // which a border reaches beyond its frame.
    cf->SetDpiX(254);
    cf->SetDpiY(254);
    return cf;
}

// Adds designed frames to the registration fixture, with their files made up front: the order
// lines carry file names and sizes, so each file has to exist before the lab order is built.
class DesignedRegistration : public TRegistrationTest
{
protected:
    // A frame holding a picture, its file made as the sending step does.
    TCustomizedFrame* pictureFrame(TCustomizedPageBase& page, TRectF mm, float angle, const QString& name)
    {
        // The rectangle is in millimetres on the page and reaches the laboratory's frame record
        // with the same numbers. The angle changes sign on the way.
        TCustomizedFrame* f = AddFrame(page, TTypeFrame::FrameUser, mm, angle);
        f->SetImage(picture(name));
        f->ImageTransfo(&main, false);
        return f;
    }

    // A clip-art border of 1 mm on every side, its file made.
    void clipartBorder(TCustomizedFrame* f)
    {
        auto border = std::make_unique<TFrameBorder>(f, nullptr, nullptr);
        border->SetClipartFrame(clipartOf(&clipart, 10));
        // The thickness is in tenths of a millimetre and separate from the clip-art's margins: 100
        // is sent as 10 mm in the frame's own record, while the margins of 1 mm set the size of
        // the border's record.
        border->SetBorderThickness(100);
        // The pointer is kept before the frame takes the border, because the border's file is made
        // after it is attached.
        TFrameBorder* b = border.get();
        f->SetFrameBorder(std::move(border));
        b->ImageTransfo(&main, false);
    }

    // Margins of 10 on a picture of 30 by 30 leave a middle of 10 by 10.
    TStubPicture clipart{QStringLiteral("clip.png"), MakeTestPattern(30, 30, QColor(200, 0, 0), QColor(0, 0, 200))};
};

TEST_F(DesignedRegistration, ATemplateGoesOutWithItsFramesAndTheirClipartBorders)
{
    Tirage2 format;
    format.SetId(2001);
    format.SetChannel(4);
    format.SetTemplateHauteur(150);
    format.SetTemplateLargeur(100);
    // This flag makes TemplateProductAdd return a monthly calendar, the kind whose calendar id and
    // starting month the test expects in the lab order.
    format.SetTemplateCalendrierMois(true);
    KZTtemplateVandrel2 model;
    model.SetId(3001);
    model.SetRectoHDid(71);
    // A verso id of 0 means no verso picture: the lab order leaves the field unset instead of
    // sending 0.
    model.SetVersoHDid(0);
    TemplateCalendrier2 calendar;
    calendar.SetId(55);

    TTemplateProduct* tpl = order().TemplateProductAdd(&format, 2);
    ASSERT_TRUE(tpl->IsCalendarMonthly());
    tpl->SetTplCal(&calendar);
    tpl->SetDateStart(24242); // March 2020
    auto page = std::make_unique<TCustomizedPage>(tpl, &main, &model, nullptr, nullptr, 1, nullptr);
    AddFrame(*page, TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150));
    pictureFrame(*page, TRectF(10, 20, 40, 30), 0, QStringLiteral("beach"));
    // The quarter turn is there to show the sign change, and to show that the border is sent with
    // the same angle as its frame.
    TCustomizedFrame* bordered = pictureFrame(*page, TRectF(50, 60, 30, 20), 90, QStringLiteral("pier"));
    clipartBorder(bordered);
    std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
    pages.push_back(std::move(page));
    tpl->SetPages(std::move(pages));

    // This call builds the lab order and its lines inside the registration object;
    // WebSvcSendOrderTemplate further down posts it. The checks in between read what will be sent.
    reg.WebSvcInitOrderTemplate(&main, tpl);
    auto* cmd = dynamic_cast<CommandeTemplate2*>(reg.LabOrder());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->Type_(), Commande_TypeCommande::Templates);
    EXPECT_EQ(cmd->Channel(), 4);
    EXPECT_EQ(cmd->TemplateHauteur(), 150);
    EXPECT_EQ(cmd->TemplateLargeur(), 100);
    EXPECT_EQ(cmd->TemplateVandrelId(), 3001);
    EXPECT_DOUBLE_EQ(cmd->TemplatePU(), -1.0);
    EXPECT_EQ(cmd->TemplatePictIdRectoHD(), 71);
    EXPECT_FALSE(cmd->IsTemplatePictIdVersoHDStored());
    EXPECT_EQ(cmd->TemplateQuantite(), 2);
    EXPECT_EQ(cmd->TemplateTypeTarif(), Tarif_TypeTarif::EurosCB);
    EXPECT_EQ(cmd->TirageId(), 2001);
    // 24242 / 12 is 2020 with 2 left over, and the month is the remainder plus one, so March.
    EXPECT_EQ(cmd->AnneeDepart(), 2020);
    EXPECT_EQ(cmd->MoisDepart(), 3);
    EXPECT_EQ(cmd->TemplateCalendrierId(), 55);

    // The background frame is not sent; the bordered frame has two lines.
    const ArrayOfLigneDeCommande& lines = reg.LabOrderLines();
    // The lines follow the frames in page order, a border right after its frame: beach, pier, then
    // the pier's border.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0]->Image().endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(lines[2]->Image().endsWith(QStringLiteral(".png"))) << "the border's file";
    for (const auto& l : lines) {
        EXPECT_EQ(l->Channel(), 4);
        EXPECT_EQ(l->Quantite(), 1);
        // The format belongs to the lab order as a whole, so the lines leave it unset.
        EXPECT_FALSE(l->IsTirageIdStored());
    }
    EXPECT_GT(lines[0]->TailleImage(), 0);
    EXPECT_EQ(lines[1]->Image(), bordered->GetFTPFilename());
    EXPECT_EQ(lines[2]->Image(), bordered->FrameBorder()->GetFTPFilename());
    EXPECT_EQ(lines[2]->TailleImage(), bordered->FrameBorder()->ImageFileSize());
    EXPECT_DOUBLE_EQ(lines[0]->UnitePrix(), 0.0);
    // Unset differs from zero here: the picture's line carries a price of 0, while the border's
    // line has no price field at all.
    EXPECT_FALSE(lines[2]->IsUnitePrixStored());
    EXPECT_FALSE(lines[2]->IsCoefficientPrixStored());

    const ArrayOfCommandeTemplateCadre& cadres = cmd->TemplateCadres();
    ASSERT_EQ(cadres.size(), 3u);
    const CommandeTemplateCadre2& plain = *cadres[0];
    // CmdLignId is the index of the line in the lab order, counted from 0, and ties each frame
    // record to the file it shows. The records and lines therefore have to stay in the same order.
    EXPECT_EQ(plain.CmdLignId(), 0);
    EXPECT_DOUBLE_EQ(plain.X(), 10);
    EXPECT_DOUBLE_EQ(plain.Y(), 20);
    EXPECT_DOUBLE_EQ(plain.Largeur(), 40);
    EXPECT_DOUBLE_EQ(plain.Hauteur(), 30);
    EXPECT_EQ(plain.CouleurLisere(), QString());
    EXPECT_DOUBLE_EQ(plain.LargeurLisere(), 0);
    EXPECT_EQ(plain.IdFond(), 3001);
    EXPECT_EQ(plain.NumeroPage(), 1);
    EXPECT_FALSE(plain.Background());
    EXPECT_FALSE(plain.ZoneTexte());
    const CommandeTemplateCadre2& framed = *cadres[1];
    const CommandeTemplateCadre2& border = *cadres[2];
    EXPECT_EQ(framed.CmdLignId(), 1);
    EXPECT_DOUBLE_EQ(framed.AngleRotation(), -90);
    EXPECT_DOUBLE_EQ(framed.LargeurLisere(), 10) << "the border thickness in millimetres";
    EXPECT_EQ(framed.CouleurLisere(), QStringLiteral("00000000"));
    EXPECT_EQ(border.CmdLignId(), 2);
    EXPECT_DOUBLE_EQ(border.AngleRotation(), -90);
    // The border's rectangle is the frame's, 50, 60, 30 by 20, grown by 1 mm on each side: it
    // starts at 49, 59 and measures 32 by 22. The tolerance allows for the conversion from dots.
    EXPECT_NEAR(border.X(), 49, 1e-4);
    EXPECT_NEAR(border.Y(), 59, 1e-4);
    EXPECT_NEAR(border.Largeur(), 32, 1e-4);
    EXPECT_NEAR(border.Hauteur(), 22, 1e-4);
    // Edge colour and thickness go with the framed picture; the border's own record leaves them
    // unset.
    EXPECT_FALSE(border.IsCouleurLisereStored());
    EXPECT_FALSE(border.IsLargeurLisereStored());

    reg.WebSvcSendOrderTemplate(&main, tpl);
    ASSERT_NE(tpl->SentLabOrder(), nullptr);
    EXPECT_FALSE(tpl->SentLabOrder()->Numero().isEmpty());
    // The product and the registration object refer to the same sent lab order.
    EXPECT_EQ(reg.WebSvcFirstLabOrderSent(), tpl->SentLabOrder());
    const QByteArray kept = stored(tpl->SentLabOrder());
    EXPECT_TRUE(kept.contains("kind=\"Templates\"")) << kept.constData();
    EXPECT_TRUE(kept.contains("CommandeTemplateCadre"));
    EXPECT_TRUE(kept.contains("<d:TemplateVandrelId>3001</d:TemplateVandrelId>"));

    // A template product never gets a station status.
    reg.WebSvcValidateOrder(&main, tpl);
    EXPECT_TRUE(stored(tpl->SentLabOrder()).contains("status=\"CRE\""));
}


TEST_F(DesignedRegistration, APhotoBookGoesOutWithAPageRecordPerCustomisablePage)
{
    AlbumPhotographe2 book;
    book.SetAlbumPhotographeId(801);
    book.SetChannel(6);
    book.SetChannelCouvertureImprimee(7);
    book.SetHauteurPage(210);
    book.SetLargeurPage(297);
    book.SetMargeInfoTechnique(5);
    book.SetRectoVerso(false);
    book.SetNombrePagesMini(0);
    book.SetNombrePagesMaxi(40);
    FondAlbum2 background;
    background.SetId(901);

    TAlbumProduct* alb = order().AlbumProductAdd(&book, 3);
    // Single-sided: 3 and 5 are content pages, 4 the blank back of 3.
    auto withFrames = std::make_unique<TCustomizedAlbumPage>(alb, &main, 3);
    // The first page alone gets a background record, so the second page record can show that the
    // field stays unset without one.
    withFrames->SetBgAlbum(&background);
    pictureFrame(*withFrames, TRectF(10, 10, 100, 80), 0, QStringLiteral("beach"));
    TCustomizedFrame* bordered = pictureFrame(*withFrames, TRectF(150, 10, 100, 80), 0, QStringLiteral("pier"));
    clipartBorder(bordered);
    auto blankBack = std::make_unique<TCustomizedAlbumPage>(alb, &main, 4);
    // The blank back holds a customer frame on purpose: it is left out for its place in a
    // single-sided book, not for being empty.
    AddFrame(*blankBack, TTypeFrame::FrameUser, TRectF(0, 0, 10, 10));
    auto nothingToSend = std::make_unique<TCustomizedAlbumPage>(alb, &main, 5);
    // A content page with nothing but a background has no file to send, yet it still gets a page
    // record.
    AddFrame(*nothingToSend, TTypeFrame::FrameBackground, TRectF(0, 0, 297, 210));
    std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
    pages.push_back(std::move(withFrames));
    pages.push_back(std::move(blankBack));
    pages.push_back(std::move(nothingToSend));
    alb->SetPages(std::move(pages));
    // The extra pages and their price are expected to be 0 further down, which holds as long as
    // the book has no supplementary pages.
    ASSERT_EQ(alb->PageSuppCount(), 0);

    reg.WebSvcInitOrderAlbum(&main, alb);
    auto* cmd = dynamic_cast<CommandeAlbum2*>(reg.LabOrder());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->Type_(), Commande_TypeCommande::Albums);
    EXPECT_EQ(cmd->Channel(), 6);
    EXPECT_EQ(cmd->AlbumPhotographeId(), 801);
    EXPECT_EQ(cmd->ChannelCouvertureImprimee(), 7);
    EXPECT_EQ(cmd->HauteurPage(), 210);
    EXPECT_EQ(cmd->LargeurPage(), 297);
    EXPECT_EQ(cmd->MargeInfoTechnique(), 5);
    EXPECT_FALSE(cmd->RectoVerso());
    EXPECT_EQ(cmd->AlbumQuantite(), 3);
    EXPECT_EQ(cmd->AlbumQuantitePagesSupplementaires(), 0);
    EXPECT_DOUBLE_EQ(cmd->AlbumPUPageSupplementaire(), 0);
    EXPECT_EQ(cmd->AlbumTypeTarif(), Tarif_TypeTarif::EurosCB);

    // Beach, pier and the pier's border make the three lines; the frame on the blank back adds
    // none.
    ASSERT_EQ(reg.LabOrderLines().size(), 3u);
    const ArrayOfCommandeAlbumPage& bookPages = cmd->AlbumPages();
    ASSERT_EQ(bookPages.size(), 2u) << "the blank back has no page record";
    const CommandeAlbumPage2& first = *bookPages[0];
    // Pages are renumbered for the laboratory: book pages 3 and 5 go out as 1 and 2.
    EXPECT_EQ(first.NumeroPage(), 1);
    EXPECT_EQ(first.FondAlbumId(), 901);
    EXPECT_EQ(first.Id(), -1);
    EXPECT_EQ(first.CommandeId(), -1);
    ASSERT_EQ(first.Cadres().size(), 3u);
    EXPECT_EQ(first.Cadres()[0]->CommandeAlbumPageId(), 0);
    // Line indexes work as for templates, so the third frame record points at the border's file.
    // The border starts 1 mm left of its frame, at 149 instead of 150.
    EXPECT_EQ(first.Cadres()[2]->CmdLignId(), 2);
    EXPECT_FALSE(first.Cadres()[2]->IsCommandeAlbumPageIdStored());
    EXPECT_NEAR(first.Cadres()[2]->X(), 149, 1e-4);
    const CommandeAlbumPage2& second = *bookPages[1];
    EXPECT_EQ(second.NumeroPage(), 2);
    EXPECT_FALSE(second.IsFondAlbumIdStored());
    // A page without pictures still carries one frame record, with its line index and position
    // left unset.
    ASSERT_EQ(second.Cadres().size(), 1u);
    EXPECT_FALSE(second.Cadres()[0]->IsCmdLignIdStored()) << "an empty frame record";
    EXPECT_FALSE(second.Cadres()[0]->IsXStored());

    reg.WebSvcSendOrderAlbum(&main, alb);
    ASSERT_NE(alb->SentLabOrder(), nullptr);
    // The pages leave the lab order for the call and have to be put back afterwards, or the lab
    // order would have lost them for later use.
    EXPECT_EQ(cmd->AlbumPages().size(), 2u) << "the pages are back with the lab order for its file";
    const QByteArray kept = stored(alb->SentLabOrder());
    EXPECT_TRUE(kept.contains("kind=\"Albums\"")) << kept.constData();
    // The pages went as their own argument, once; the lab order left its
    // AlbumPages out of the call (not nil).
    EXPECT_EQ(kept.count("<d:NumeroPage>2</d:NumeroPage>"), 1);
    EXPECT_FALSE(kept.contains("AlbumPages"));

    // An answer without order number.
    sim.Faults().Add({TLabSimFaultKind::Answer, "", "AddOrderAlbum", "", 1, 200,
                      "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>"
                      "<AddOrderAlbumResponse xmlns=\"http://tempuri.org/\"><AddOrderAlbumResult i:nil=\"true\"/>"
                      "</AddOrderAlbumResponse></s:Body></s:Envelope>"});
    // The service answers with status 200 but a nil result, so the error has to come from looking
    // at the result, not from the transport.
    EXPECT_EQ(RaisedMessage<EOrder>([&] { reg.WebSvcSendOrderAlbum(&main, alb); }),
              QStringLiteral("WebService: Can't post album order !"));
    // The earlier sending of this album had succeeded, so the failed one has to clear its lab
    // order; otherwise the album would still look sent. The order's in-progress state is cleared
    // as well.
    EXPECT_EQ(alb->SentLabOrder(), nullptr);
    EXPECT_FALSE(order().IsSentToLabInProgress());
    // The pages return on the failing path too, so the lab order is whole again after the error.
    EXPECT_EQ(cmd->AlbumPages().size(), 2u);
}

} // namespace
