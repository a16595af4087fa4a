/*
 * Builds a lab order from one product, posts it to the laboratory service, then reports its status
 * and payment. The build method for the product's kind fills fLabOrder and fLines through
 * labOrderStart, and the matching send method posts that pair, so a build must come before its
 * send on the same object. The laboratory's answer is stored on the product, while the order keeps
 * a plain pointer to the first one, whose id links the lab orders posted after it. Status, payment
 * and overall validation read those stored answers, so they need a successful post first. Failures
 * surface as exceptions, not as return values.
 */
#include "order/registration/lab_order_registration.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/prices/order_fees.h"
#include "order/prices/order_prices.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"

#include <QDateTime>
#include <cmath>

namespace {

// The station writes local order folders in this connection mode.
constexpr int kConnectionLocalFolders = 21;

QString cleanName(const QString& label)
{
    return TAppTools::CleanFileName(label, cfnm_Xreplace);
}

// Returns the exception instead of throwing it, so that the throw stays visible at each call site.
// The text is read as Latin-1.
EOrder webServiceRefusal(const char* text)
{
    return EOrder(QStringLiteral("WebService: ") + QString::fromLatin1(text));
}

// The reference does not extend the proxy's life, since the shared pointer ends with this
// function. Use it within the running call and do not store it.
IWVXLabService& labOf(IMainFrame* main)
{
    std::shared_ptr<IWVXLabService> wvx = main->GetWebSvcWVX();
    if (!wvx)
        throw Exception(QStringLiteral("TPrintOrder: no laboratory service"));
    // The queue keeps its proxy for as long as its tasks run.
    return *wvx;
}

// Turns an absent consumer into an exception, so callers can use the result unchecked. It is the
// main frame's own record, not a copy: sendLabOrder writes the new pack balance into it.
Consommateur2& consumerOf(IMainFrame* main)
{
    Consommateur2* c = main->GetWebSvcConsumerFull();
    if (!c)
        throw Exception(QStringLiteral("TPrintOrder: no consumer"));
    return *c;
}

// The frame record fields a photo-book and a template frame share.
template <class Cadre>
void frameFill(Cadre& c, const TCustomizedFrame& frame, qint32 lineIdx, bool border)
{
    // The record takes the rotation with the opposite sign: a frame turned by 90 is sent as -90.
    c.SetAngleRotation(-double(frame.RotationAngle()));
    c.SetCmdLignId(lineIdx);
    double l = 0, t = 0, r = 0, b = 0;
    // The rectangle's four sides are used as margins around the frame, not as a position. A frame
    // of 100 x 80 at (10, 20) with margins of 5 gives a border record of 110 x 90 at (5, 15). For
    // the picture's own record the margins stay 0 and the frame's geometry goes out unchanged.
    if (border && frame.FrameBorder()) {
        const TRectF m = frame.FrameBorder()->GetBorderRectInMm();
        l = m.left();
        t = m.top();
        r = m.right();
        b = m.bottom();
    }
    c.SetHauteur(double(frame.Height()) + t + b);
    c.SetLargeur(double(frame.Width()) + l + r);
    c.SetX(double(frame.PositionX()) - l);
    c.SetY(double(frame.PositionY()) - t);
    c.SetZoneTexte(!border && frame.isText());
    // The coloured edging belongs to the picture's record; a clip-art border's record leaves both
    // fields untouched.
    if (!border) {
        const TFrameBorder* fb = frame.FrameBorder();
        // Padded to eight upper-case hexadecimal digits, so leading zeros survive: 0x80FF00
        // becomes "0080FF00". A frame without a border gets an empty string.
        c.SetCouleurLisere(fb ? QStringLiteral("%1").arg(fb->BorderAlphaColor(), 8, 16, QLatin1Char('0')).toUpper()
                              : QString());
        // The thickness is divided by ten, so 25 is sent as 2.5.
        c.SetLargeurLisere(fb ? double(fb->BorderThickness()) / 10.0 : 0.0);
    }
}

} // namespace

// The order is held by reference, so it must outlive this object.
TLabOrderRegistration::TLabOrderRegistration(TPrintOrder& order) : fOrder(order) {}

TLabOrderRegistration::~TLabOrderRegistration() = default;

// The pointers are borrowed from fLines. The next build clears that list, so do not keep them
// beyond it.
std::vector<LigneDeCommande2*> TLabOrderRegistration::LabOrderLineRefs() const
{
    std::vector<LigneDeCommande2*> refs;
    refs.reserve(fLines.size());
    for (const auto& l : fLines)
        refs.push_back(l.get());
    return refs;
}

// Hands over the scaled integer and not a double, so no binary rounding enters the amount.
// Whatever dec held before is replaced.
void TLabOrderRegistration::decimalFromCurrency(std::unique_ptr<TXSDecimal>& dec, TMoney curr)
{
    dec = TXSDecimal::FromFixed4(curr.Scaled());
}

// ------------------------------------------------------------ building

void TLabOrderRegistration::WebSvcInitOrderCommande(IMainFrame* main, TProduct* prod, Commande2& commande)
{
    // Fetched first, so an absent consumer raises before any field of the lab order is written.
    const Consommateur2& consumer = consumerOf(main);
    Demandeur2* asker = main->GetWebSvcAsker();
    // The same -1 marks the lines, the album pages and a new address before they are posted.
    commande.SetId(-1);
    commande.SetConsommateurId(consumer.Id());
    commande.SetDateCommande(TXSDateTime::FromDateTime(TDateTime::FromQDateTime(QDateTime::currentDateTime())));
    if (asker)
        commande.SetNumeroVersion(asker->Version());
    commande.SetCmdNomConso(fOrder.ConsumerName());
    commande.SetCmdNumTelConso(fOrder.ConsumerPhone());
    commande.SetDatePassage(TXSDateTime::FromDateTime(fOrder.DateWithdrawal()));
    commande.SetStatut(QStringLiteral("ECC"));
    commande.SetReference(fOrder.ConsumerReference());
    commande.SetCommentaire(fOrder.Comments());
    commande.SetLivraisonPostale(fOrder.PostalShipping());
    commande.SetCmdTirCalib(fOrder.CalibrationImage());

    // A newly typed address may have no laboratory id yet at this point; sendLabOrder sets the
    // field again once the address is registered. Postal shipping without an address falls into
    // the other branch, where the other shop's id is taken if positive and otherwise the
    // consumer's current address.
    if (fOrder.PostalShipping() && fOrder.PostalAddress())
        commande.SetAdresseLivraisonId(fOrder.PostalAddress()->Id());
    else
        commande.SetAdresseLivraisonId(fOrder.AltShopID() > 0 ? fOrder.AltShopID() : consumer.AdresseCouranteId());

    const bool local = int(main->KVConnectionMode()) == kConnectionLocalFolders;
    commande.SetCmdLocale(local);
    if (local) {
        // The number becomes the local path just below, so an empty one is refused.
        if (prod->NumCommande().isEmpty())
            throw Exception(QStringLiteral("TPrintOrder.WebSvcInitOrderCommande: order number is empty !"));
        commande.SetCmdLocalePath(prod->NumCommande());
    }
    // A name of spaces only counts as blank. The consumer's own name then stands in for it, except
    // on a non-local order while FilesToCrypt is on: there the blank name is left as it is.
    if ((local || !main->FilesToCrypt()) && commande.CmdNomConso().trimmed().isEmpty())
        commande.SetCmdNomConso(consumer.Nom());

    TOrderFees fees(fOrder, fOrder.TaxFeesComp());
    if (fees.taxModeEnabled()) {
        // Without a shop record the tax mode and rate stay unset, but the tax amount below is
        // still computed.
        const Photographe2* shop = main->GetWebSvcPhotographer();
        if (shop) {
            commande.SetCmdTaxMode(shop->PhotTaxMode());
            commande.SetCmdTaxRate(shop->PhotTaxRate());
        }
        TMoney tax;
        // A print lab order gathers all prints of one kind, station or laboratory, so its tax is
        // asked for by that kind. The other products are taxed one by one.
        if (auto* tir = dynamic_cast<TTirageProduct*>(prod))
            tax = fees.getTirageTaxFeesComp(tir->IsDirectPrint());
        else
            tax = fees.getTaxFeesComp(prod);
        commande.SetCmdTaxPrice(tax.ToDouble());
    } else {
        commande.SetCmdTaxPrice(0);
    }
}

// The old lab order and its lines go first, and the new one is stored only once its common fields
// are filled. If that filling throws, fLabOrder stays null and sendLabOrder refuses to post, so
// the previous product's order cannot go out in its place.
void TLabOrderRegistration::labOrderStart(IMainFrame* main, TProduct* prod, std::unique_ptr<Commande2> commande)
{
    fLabOrder.reset();
    fLines.clear();
    WebSvcInitOrderCommande(main, prod, *commande);
    fLabOrder = std::move(commande);
}

// The line is not in fLines yet. Callers fill it and then pass it to lineAdd, so an exception in
// between simply drops it.
std::unique_ptr<LigneDeCommande2> TLabOrderRegistration::lineNew()
{
    auto line = std::make_unique<LigneDeCommande2>();
    line->SetCommandeId(-1);
    line->SetId(-1);
    return line;
}

// The index is zero-based and is what a frame record stores as its line id: the third line added
// returns 2. Inserting, removing or sorting lines afterwards would break those links.
qint32 TLabOrderRegistration::lineAdd(std::unique_ptr<LigneDeCommande2> line)
{
    fLines.push_back(std::move(line));
    return qint32(fLines.size()) - 1;
}

void TLabOrderRegistration::WebSvcInitOrderPrint(IMainFrame* main, TTirageProduct* prod)
{
    labOrderStart(main, prod, std::make_unique<Commande>());
    Commande2& cmd = *fLabOrder;
    // The product serves here only to tell which kind to collect; the prints themselves come from
    // the order's selected pictures.
    const bool direct = prod->IsDirectPrint();
    cmd.SetCmdForImprimanteBorne(direct);
    cmd.SetCmdProcessedByKiosk(direct);
    switch (fOrder.PrintDateFormat()) {
    case pdWithDate:
        cmd.SetCmdPrintDateFormat(main->GetWebSvcFrontPrintFormat());
        break;
    case pdWithDateTime:
        cmd.SetCmdPrintDateFormat(main->GetWebSvcFrontPrintFormat() + QStringLiteral("H"));
        break;
    default:
        cmd.SetCmdPrintDateFormat(QString());
        break;
    }
    cmd.SetType_(Commande_TypeCommande::Tirages);

    TConfigInfo* config = main->Config();
    // Without a configuration the coefficient is 1, which leaves gallery pictures on the same
    // footing as the others.
    const TMoney galleryCoeff = TMoney::FromDouble(config ? config->GetTessarineCoeff() : 1.0);
    // Two passes over the same groups put the lines of ordinary pictures first and those of
    // gallery pictures after them.
    for (const bool gallery : {false, true}) {
        for (TImageTirageGroupData* group : fOrder.ImagesSelectionneesTirage()) {
            TOrderImageBase* img = group->Image();
            // Groups without a picture are skipped, as are those whose turn comes in the other
            // pass.
            if (!img || img->IsImageTessarine() != gallery)
                continue;
            // Each format of the wanted kind makes its own line. A picture with two laboratory
            // formats and one station format adds two lines to the laboratory's order and one to
            // the station's.
            for (const auto& entry : group->LstFormats()) {
                if (entry->IsDirectPrint() != direct)
                    continue;
                // A line that fails half-way is not kept.
                auto line = lineNew();
                LigneDeCommande2& l = *line;
                l.SetChannel(entry->Channel());
                l.SetQuantite(entry->Quantity());
                // Station prints are named by their cleaned label and carry size 0; laboratory
                // prints carry the transfer file's name and its size.
                if (direct) {
                    l.SetImage(cleanName(img->ImageLabelWithExtension()));
                    l.SetTailleImage(0);
                } else {
                    l.SetImage(entry->GetFTPFilename());
                    l.SetTailleImage(entry->ImageFileSize());
                }
                l.SetTirageId(entry->TirageId());
                l.SetUnitePacks(0);
                l.SetUnitePrix(-1.0);
                // Created anew for each line, because the line takes ownership of it.
                std::unique_ptr<TXSDecimal> coeff;
                decimalFromCurrency(coeff, gallery ? galleryCoeff : TMoney::FromUnits(1));
                l.SetCoefficientPrix(std::move(coeff));
                l.SetNomFichier(cleanName(img->ImageLabelWithoutExtension()));
                lineAdd(std::move(line));
            }
        }
    }
}

void TLabOrderRegistration::WebSvcInitOrderMediaSave(IMainFrame* main, TMediaSaveProduct* prod)
{
    labOrderStart(main, prod, std::make_unique<Commande>());
    Commande2& cmd = *fLabOrder;
    // One flag settles who produces the disc: if the laboratory has a burn or a label index to do,
    // the whole lab order is its work, and otherwise the station's. WebSvcValidateOrder applies
    // the same test, so change both together.
    const bool lab = prod->HasLabBurnOrLabelIndex();
    cmd.SetCmdForImprimanteBorne(!lab);
    cmd.SetCmdProcessedByKiosk(!lab);
    cmd.SetFraisCD(TMediaSaveProductPrices::GetMediaPrice(*prod).price.ToDouble());
    cmd.SetFraisIndex(TMediaSaveProductPrices::GetBasicPrice(*prod).price.ToDouble());
    cmd.SetCmdPrintDateFormat(QString());
    cmd.SetType_(Commande_TypeCommande::Tirages);

    const auto pictures = prod->ImgsDataList();
    // One line of quantity 1 per picture, each with the product's own print format id. A picture
    // whose source is absent still gets its line: its file name is empty, as is its image name
    // when the station produces the disc.
    for (TImageMediaSaveData* pic : *pictures) {
        TOrderImageBase* src = pic->ImageSource();
        auto line = lineNew();
        LigneDeCommande2& l = *line;
        l.SetChannel(pic->Channel());
        l.SetQuantite(1);
        if (lab) {
            l.SetImage(pic->GetFTPFilename());
            l.SetTailleImage(pic->ImageFileSize());
        } else {
            l.SetImage(src ? cleanName(src->ImageLabelWithExtension()) : QString());
            l.SetTailleImage(0);
        }
        l.SetTirageId(prod->TirageId());
        l.SetUnitePacks(0);
        l.SetUnitePrix(-1.0);
        std::unique_ptr<TXSDecimal> one;
        decimalFromCurrency(one, TMoney::FromUnits(1));
        l.SetCoefficientPrix(std::move(one));
        l.SetNomFichier(src ? cleanName(src->ImageLabelWithoutExtension()) : QString());
        lineAdd(std::move(line));
    }
}

namespace {

// A frame's picture line, or its clip-art border's.
void frameLineFill(LigneDeCommande2& l, qint32 channel, const TImageToTransfer& file, bool border)
{
    l.SetChannel(channel);
    l.SetQuantite(1);
    l.SetImage(file.GetFTPFilename());
    l.SetTailleImage(file.ImageFileSize());
    // A border's line stops here, so its packs, unit price and coefficient stay unset, unlike
    // those of the picture's line.
    if (border)
        return;
    l.SetUnitePacks(0);
    l.SetUnitePrix(0.0);
    std::unique_ptr<TXSDecimal> one;
    TLabOrderRegistration::decimalFromCurrency(one, TMoney::FromUnits(1));
    l.SetCoefficientPrix(std::move(one));
}

} // namespace

// Adds to fLines and cadres in step, one record per line. The extra callable fills in the fields
// that differ between a template's record and a photo book's, after the shared ones are set.
template <class Cadre, class Extra>
void TLabOrderRegistration::pageFramesAdd(const TCustomizedPageBase& page, qint32 channel, TRecordArray<Cadre>& cadres,
                                          Extra extra)
{
    for (TCustomizedFrame* frame : page.Frames()) {
        if (!frame->isToSendToWVXlab())
            continue;
        // The frame's line and record, then its clip-art border's.
        const auto addOne = [&](const TImageToTransfer& file, bool border) {
            // If a page has frame A with a clip-art border and then frame B, and fLines is empty,
            // the lines are 0 for A, 1 for A's border and 2 for B, and the three records hold
            // those same ids. Numbering goes on across pages, since fLines is not cleared between
            // them.
            auto line = lineNew();
            frameLineFill(*line, channel, file, border);
            auto c = std::make_unique<Cadre>();
            // The line is moved into fLines before its record is complete, because lineAdd's
            // result is the id the record needs.
            frameFill(*c, *frame, lineAdd(std::move(line)), border);
            extra(*c, *frame, border);
            cadres.push_back(std::move(c));
        };
        addOne(*frame, false);
        // The border is sent as a picture of its own, right after the one it surrounds.
        if (frame->HasClipartFrame())
            addOne(*frame->FrameBorder(), true);
    }
}

void TLabOrderRegistration::WebSvcInitOrderTemplate(IMainFrame* main, TTemplateProduct* Templ)
{
    auto owned = std::make_unique<CommandeTemplate2>();
    // Keeps the derived type at hand, as fLabOrder stores only the base class. The pointer remains
    // valid after the move, because the object itself does not change place.
    CommandeTemplate2* cmd = owned.get();
    labOrderStart(main, Templ, std::move(owned));
    cmd->SetType_(Commande_TypeCommande::Templates);

    Tirage2* format = Templ->Tirage();
    if (!format)
        throw Exception(QStringLiteral("TPrintOrder.WebSvcInitOrderTemplate: no print format"));
    const std::vector<TCustomizedPageBase*> pages = Templ->Pages();
    // The template of the first page stands for the whole product, so an empty product, a first
    // page of another type or one without a template ends in the exception below.
    auto* first = pages.empty() ? nullptr : dynamic_cast<TCustomizedPage*>(pages.front());
    KZTtemplateVandrel2* tpl = first ? first->TplVandrel() : nullptr;
    if (!tpl)
        throw Exception(QStringLiteral("TPrintOrder.WebSvcInitOrderTemplate: no template"));
    cmd->SetChannel(format->Channel());
    cmd->SetTemplateHauteur(format->TemplateHauteur());
    cmd->SetTemplateLargeur(format->TemplateLargeur());
    cmd->SetTemplateVandrelId(tpl->Id());
    cmd->SetTemplatePU(-1.0);
    cmd->SetTemplatePictIdRectoHD(tpl->RectoHDid());
    // The back picture's id is sent only when positive; otherwise the field stays unset.
    if (tpl->VersoHDid() > 0)
        cmd->SetTemplatePictIdVersoHD(tpl->VersoHDid());
    cmd->SetTemplateQuantite(Templ->Quantity());
    cmd->SetTemplateTypeTarif(consumerOf(main).TypeTarif());
    cmd->SetTirageId(format->Id());
    if (Templ->IsCalendarMonthly()) {
        // DateStart counts months from year 0.
        const qint32 year = Templ->DateStart() / 12;
        // For DateStart 24293 the year is 24293 / 12 = 2024, and the month is 24293 - 24288 + 1 =
        // 6. The added 1 makes January month 1 and not 0.
        cmd->SetAnneeDepart(year);
        cmd->SetMoisDepart(Templ->DateStart() - 12 * year + 1);
        cmd->SetTemplateCalendrierId(Templ->GetTplCalId());
    }

    ArrayOfCommandeTemplateCadre cadres;
    for (TCustomizedPageBase* pageBase : pages) {
        auto* page = dynamic_cast<TCustomizedPage*>(pageBase);
        // Later pages may have a template of their own, or none. In the latter case their records
        // go without a background id, and no exception is raised.
        KZTtemplateVandrel2* pageTpl = page ? page->TplVandrel() : nullptr;
        pageFramesAdd(*pageBase, format->Channel(), cadres,
                      [&](CommandeTemplateCadre2& c, const TCustomizedFrame& frame, bool) {
                          // The third argument is ignored, so a clip-art border's record gets the
                          // same background flag, template and page number as its picture's.
                          c.SetBackground(frame.TypeFrame() == TTypeFrame::FrameFixedUnderBg);
                          if (pageTpl)
                              c.SetIdFond(pageTpl->Id());
                          c.SetNumeroPage(pageBase->PageNumForLab());
                      });
    }
    cmd->SetTemplateCadres(std::move(cadres));
}

void TLabOrderRegistration::WebSvcInitOrderAlbum(IMainFrame* main, TAlbumProduct* Alb)
{
    auto owned = std::make_unique<CommandeAlbum2>();
    // As for templates, a typed pointer to the object that fLabOrder is about to own.
    CommandeAlbum2* cmd = owned.get();
    labOrderStart(main, Alb, std::move(owned));
    cmd->SetType_(Commande_TypeCommande::Albums);

    AlbumPhotographe2* album = Alb->Album();
    if (!album)
        throw Exception(QStringLiteral("TPrintOrder.WebSvcInitOrderAlbum: no photo book"));
    cmd->SetChannel(album->Channel());
    cmd->SetAlbumPhotographeId(album->AlbumPhotographeId());
    cmd->SetChannelCouvertureImprimee(album->ChannelCouvertureImprimee());
    cmd->SetHauteurPage(album->HauteurPage());
    cmd->SetLargeurPage(album->LargeurPage());
    cmd->SetMargeInfoTechnique(album->MargeInfoTechnique());
    cmd->SetRectoVerso(album->RectoVerso());
    cmd->SetAlbumQuantite(Alb->Quantity());
    const qint32 extraPages = Alb->PageSuppCount();
    // Counted over all copies: 4 extra pages in 3 copies are sent as 12.
    cmd->SetAlbumQuantitePagesSupplementaires(extraPages * Alb->Quantity());
    // The extra-page price is asked for only when there are extra pages, and is 0 otherwise.
    cmd->SetAlbumPUPageSupplementaire(extraPages > 0 ? Alb->GetUnitPrice(Alb->Quantity(), true).price.ToDouble() : 0.0);
    cmd->SetAlbumTypeTarif(consumerOf(main).TypeTarif());

    ArrayOfCommandeAlbumPage pages;
    const auto pageList = Alb->GetPagesList();
    for (TCustomizedPageBase* page : *pageList) {
        // Pages the customer cannot design get neither a page record nor any lines.
        if (!page->IsCustomizable())
            continue;
        ArrayOfCommandeAlbumCadre cadres;
        // Each page brings its own output channel here, whereas a template uses its format's
        // channel for all pages.
        pageFramesAdd(*page, page->OutputChannelId(), cadres,
                      [](CommandeAlbumCadre2& c, const TCustomizedFrame&, bool border) {
                          if (!border)
                              c.SetCommandeAlbumPageId(0);
                      });
        // The laboratory expects every page record to carry a frame.
        if (cadres.empty())
            cadres.push_back(std::make_unique<CommandeAlbumCadre2>());
        auto p = std::make_unique<CommandeAlbumPage2>();
        p->SetCadres(std::move(cadres));
        p->SetCommandeId(-1);
        // The background id is set only for album pages that have one; on other pages the field
        // stays unset.
        if (auto* ap = dynamic_cast<TCustomizedAlbumPageBase*>(page); ap && ap->BgAlbum())
            p->SetFondAlbumId(ap->BgAlbum()->Id());
        p->SetId(-1);
        p->SetNumeroPage(page->PageNumForLab());
        pages.push_back(std::move(p));
    }
    cmd->SetAlbumPages(std::move(pages));
}

// ------------------------------------------------------------ posting

void TLabOrderRegistration::InsertPostalShipping(IMainFrame* main)
{
    Adresse2* address = fOrder.PostalAddress();
    // Every post calls this method, and a positive id shows that the address is already
    // registered. That keeps a customer order of several products from adding the same address
    // several times.
    if (!fOrder.PostalShipping() || !address || address->Id() > 0)
        return;
    // If the laboratory refuses, the id stays at -1, so the next post tries the registration
    // again.
    address->SetId(-1);
    address->SetType_(QStringLiteral("LIVR"));
    const qint32 id = labOf(main).AddAddress(main->GetWebSvcAsker(), address);
    if (id <= 0)
        throw webServiceRefusal("Can't add shipping address !");
    address->SetId(id);
    // The account's list gets its own copy: the order's object stays valid
    // for the order, now with the laboratory's id.
    if (TAdresseList* delivery = main->GetWebSvcAddressesDelivery()) {
        // Copied field by field, so a field added to the address record has to be added here as
        // well.
        auto copy = std::make_unique<Adresse2>();
        copy->SetId(id);
        copy->SetType_(address->Type_());
        copy->SetIdentite(address->Identite());
        copy->SetLibelle(address->Libelle());
        copy->SetRue(address->Rue());
        copy->SetComplementAdresse1(address->ComplementAdresse1());
        copy->SetComplementAdresse2(address->ComplementAdresse2());
        copy->SetBoitePostale(address->BoitePostale());
        copy->SetCodePostal(address->CodePostal());
        copy->SetVille(address->Ville());
        copy->SetPays(address->Pays());
        copy->SetTelephone(address->Telephone());
        // The release ends this function's ownership; the list takes the pointer from here.
        delivery->Add(copy.release());
    }
}

// The steps depend on their order: the address is registered first, then the links to the main
// order and the address are set, then the order is posted. The product's stored answer is replaced
// last.
template <class Post>
void TLabOrderRegistration::sendLabOrder(IMainFrame* main, TProduct* prod, const QString& failure, Post post)
{
    if (!fLabOrder)
        throw Exception(QStringLiteral("TPrintOrder.WebSvcSendOrder: no lab order built"));
    InsertPostalShipping(main);
    // Later lab orders carry the id of the first one sent, which is how several products stay tied
    // to one customer order. While none has been sent the field is left alone.
    if (Commande2* first = fOrder.WebSvcFirstLabOrderSent())
        fLabOrder->SetCmdMainId(first->Id());
    // The build ran before the address had its id, so the id obtained by InsertPostalShipping is
    // filled in now.
    if (fLabOrder->LivraisonPostale() && fLabOrder->AdresseLivraisonId() <= 0 && fOrder.PostalAddress())
        fLabOrder->SetAdresseLivraisonId(fOrder.PostalAddress()->Id());

    // If the call throws, nothing has been cleared yet and the product still holds its earlier
    // answer.
    std::unique_ptr<Commande2> answer = post(labOf(main), main->GetWebSvcAsker());
    // The answer replaces (frees) what the product held.
    if (prod->SentLabOrder() && fOrder.WebSvcFirstLabOrderSent() == prod->SentLabOrder())
        fOrder.SetWebSvcFirstLabOrderSent(nullptr);
    // An answer without an order number counts as a refusal. The product's earlier record is
    // dropped as well, so the status and payment calls then report the order as not sent.
    if (!answer || answer->Numero().isEmpty()) {
        prod->SentLabOrderClear();
        throw EOrder(QStringLiteral("WebService: ") + failure);
    }
    // Taken before the move, which leaves answer empty.
    Commande2* sent = answer.get();
    prod->SetSentLabOrder(std::move(answer));
    consumerOf(main).SetSoldePacks(sent->SoldePacks());
    // With products A and B posted in turn, A's answer becomes the first and B's leaves it in
    // place. The pointer does not own the record; the product does.
    if (!fOrder.WebSvcFirstLabOrderSent())
        fOrder.SetWebSvcFirstLabOrderSent(sent);
}

void TLabOrderRegistration::WebSvcSendOrder(IMainFrame* main, TProduct* prod)
{
    sendLabOrder(main, prod, QStringLiteral("Can't post print order !"),
                 [this](IWVXLabService& lab, Demandeur2* asker) {
                     return lab.PasserCommande(asker, fLabOrder.get(), fLines);
                 });
}

void TLabOrderRegistration::WebSvcSendOrderTemplate(IMainFrame* main, TTemplateProduct* Templ)
{
    // The cast gives null both when nothing was built and when the last build was for another kind
    // of product, so either case stops here before anything is posted.
    auto* cmd = dynamic_cast<CommandeTemplate2*>(fLabOrder.get());
    if (!cmd)
        throw Exception(QStringLiteral("TPrintOrder.WebSvcSendOrderTemplate: no template lab order built"));
    sendLabOrder(main, Templ, QStringLiteral("Can't post template order !"),
                 [&](IWVXLabService& lab, Demandeur2* asker) -> std::unique_ptr<Commande2> {
                     return lab.AddOrderTemplate(asker, cmd, fLines);
                 });
}

void TLabOrderRegistration::WebSvcSendOrderAlbum(IMainFrame* main, TAlbumProduct* Alb)
{
    auto* cmd = dynamic_cast<CommandeAlbum2*>(fLabOrder.get());
    if (!cmd)
        throw Exception(QStringLiteral("TPrintOrder.WebSvcSendOrderAlbum: no photo-book lab order built"));
    sendLabOrder(main, Alb, QStringLiteral("Can't post album order !"),
                 [&](IWVXLabService& lab, Demandeur2* asker) -> std::unique_ptr<Commande2> {
                     // The pages travel as their own argument; the lab order
                     // leaves its AlbumPages out (not nil) and gets them back
                     // afterwards.
                     ArrayOfCommandeAlbumPage pages = cmd->TakeAlbumPages();
                     cmd->UnsetAlbumPages();
                     // The destructor hands the pages back on a normal return and also when the
                     // call throws, so the lab order is whole again for another attempt. It is
                     // declared after pages and is therefore destroyed before them.
                     struct TGiveBack
                     {
                         CommandeAlbum2* cmd;
                         ArrayOfCommandeAlbumPage& pages;
                         ~TGiveBack() { cmd->SetAlbumPages(std::move(pages)); }
                     } giveBack{cmd, pages};
                     return lab.AddOrderAlbum(asker, cmd, fLines, pages);
                 });
}

void TLabOrderRegistration::WebSvcSendReset(IMainFrame*, TProduct* prod)
{
    // The order's pointer may refer to the very record cleared below, so it is reset first; the
    // other way round it would be left dangling. If another product's record is the first one, it
    // is kept.
    if (prod->SentLabOrder() && fOrder.WebSvcFirstLabOrderSent() == prod->SentLabOrder())
        fOrder.SetWebSvcFirstLabOrderSent(nullptr);
    prod->SentLabOrderClear();
}

void TLabOrderRegistration::WebSvcValidateOrder(IMainFrame* main, TProduct* prod)
{
    if (!prod->SentLabOrder())
        throw webServiceRefusal("Can't modify order status, order not sent !");
    // Only print and media products can be produced on the station. Templates and photo books keep
    // the flag false and return without calling the laboratory.
    bool onStation = false;
    if (auto* tir = dynamic_cast<TTirageProduct*>(prod))
        onStation = tir->IsDirectPrint();
    else if (auto* media = dynamic_cast<TMediaSaveProduct*>(prod))
        onStation = !media->HasLabBurnOrLabelIndex();
    if (!onStation)
        return;
    if (!labOf(main).ModifyOrderStatus(main->GetWebSvcAsker(), prod->SentLabOrder()->Id(), QStringLiteral("TIT")))
        throw webServiceRefusal("Can't modify order status !");
}

void TLabOrderRegistration::WebSvcValidateAllOrders(IMainFrame* main)
{
    // One call with the first lab order's id covers the whole customer order, since the later ones
    // were linked to it when posted.
    Commande2* first = fOrder.WebSvcFirstLabOrderSent();
    if (!first)
        throw Exception(QStringLiteral("TPrintOrder.WebSvcValidateAllOrders: no order sent found"));
    if (!labOf(main).ValidateMainOrder(main->GetWebSvcAsker(), first->Id()))
        throw webServiceRefusal("Can't validate orders !");
}

void TLabOrderRegistration::WebSvcOrderPayment(IMainFrame* main, TProduct* prod, const QString& status)
{
    // The payment is recorded under the id the laboratory gave in its answer, so the product must
    // have been posted.
    if (!prod->SentLabOrder())
        throw webServiceRefusal("Can't modify order payment status, order not sent !");
    if (!labOf(main).ModifyOrderPaymentStatus(main->GetWebSvcAsker(), prod->SentLabOrder()->Id(), status))
        throw webServiceRefusal("Can't modify order payment status !");
}

void TLabOrderRegistration::WebSvcOrderMakePayment(IMainFrame* main, TProduct* prod)
{
    // The total is that of the whole order, although the payment is recorded on this one product's
    // lab order.
    OrderMakePayment(main, prod, TOrderPrices(fOrder).totalPrice());
}

void TLabOrderRegistration::OrderMakePayment(IMainFrame* main, TProduct* prod, const TProductPrice& total)
{
    // The sign and the zero case are settled before the price type is looked at, so a free order
    // passes even with a type the switch would reject.
    if (total.price < TMoney())
        throw Exception(QStringLiteral("Order with invalid price !"));
    // A free order has nothing to pay.
    if (total.price == TMoney())
        return;
    // Packs and shop payments are reported to the laboratory under different codes. An online
    // payment makes no call here, and any other type raises.
    switch (total.priceType) {
    case Tarif_TypeTarif::Packs:
        WebSvcOrderPayment(main, prod, QStringLiteral("PAK"));
        break;
    case Tarif_TypeTarif::EurosMagasin:
        WebSvcOrderPayment(main, prod, QStringLiteral("EUR"));
        break;
    case Tarif_TypeTarif::EurosCB:
        // Paid online.
        break;
    default:
        throw Exception(QStringLiteral("Invalid order price type!"));
    }
}

Commande2* TLabOrderRegistration::WebSvcFirstLabOrderSent() const
{
    // The record belongs to the product that was sent. Resetting or successfully resending that
    // product replaces it, so fetch the pointer again after either.
    Commande2* first = fOrder.WebSvcFirstLabOrderSent();
    if (!first)
        throw Exception(QStringLiteral("TPrintOrder.WebSvcFirstLabOrderSent: no order sent found"));
    return first;
}
