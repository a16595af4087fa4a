#pragma once

#include "labservice/contract/records.h"
#include "order/catalogue/tarif_list.h"
#include "order/pages/page_model.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/prices/testsupport/prices_main_frame.h"
#include "order/workflow/template_catalog.h"
#include "order/workflow/workflow_picture_source.h"

#include <QHash>
#include <memory>
#include <vector>

// The main window as the card and calendar workflows see it, over the page
// tests' frame: the interface language, the template catalogue the test
// fills, the frame information of one theme at a time (loaded or not, as the
// test says), stub vignettes and media pictures for the previews.
class TTemplateMainFrame : public TPageMainFrame, public IWorkflowPictureSource
{
public:
    struct TFormat
    {
        qint32 id, width, height;
        bool monthly = false, twoSided = false;
        double price = 1;
        qint32 finish = 0;
    };
    struct TTemplate
    {
        qint32 id, type, width, height;
        bool monthly = false;
        qint32 verso = 0;
        QString lang = {};
        QList<qint32> calendars = {};
    };

    TTemplateMainFrame()
    {
        SetWorkflowPictureSource(this);
        DropExample()->valid = false; // a placeholder, as the station's is
        TTemplatesInfo::SetVignetteMaker([](IMainFrame*, qint32 id, bool background) {
            return std::make_unique<TStubPicture>(
                QStringLiteral("%1:\\%2").arg(background ? QStringLiteral("bg") : QStringLiteral("vignette")).arg(id));
        });
    }
    ~TTemplateMainFrame() override
    {
        SetWorkflowPictureSource(nullptr);
        TTemplatesInfo::SetVignetteMaker({});
    }

    QString Lang() override { return lang; }
    bool LoadWebSvcTemplateVandrelInfo(qint32 themeId, qint32 w, qint32 h) override
    {
        infoAsked.push_back({themeId, w, h});
        return infoLoaded;
    }
    // The frames of a template as the test set them; an empty list for the others.
    KZTtemplateVandrelFrameInfo* GetWebSvcTemplateVandrelInfo(KZTtemplateVandrel2* tpl) override
    {
        if (!infoLoaded || !tpl)
            return nullptr;
        auto& info = frameInfos[tpl->Id()];
        if (!info)
            info = std::make_unique<KZTtemplateVandrelFrameInfo>();
        return info.get();
    }
    // "id|page;x;y;w;h;angle;background#..." as the laboratory sends it.
    void SetFrames(qint32 tplId, const QString& text)
    {
        auto info = std::make_unique<KZTtemplateVandrelFrameInfo>();
        info->Setinfo(text);
        frameInfos[tplId] = std::move(info);
    }

    Tirage2* AddFormat(const TFormat& f)
    {
        auto t = std::make_unique<Tirage2>();
        t->SetId(f.id);
        t->SetTemplate(true);
        t->SetTemplateLargeur(f.width);
        t->SetTemplateHauteur(f.height);
        t->SetTemplateCalendrierMois(f.monthly);
        t->SetTemplateRectoVerso(f.twoSided);
        t->SetNumeroGroupePapier(f.finish);
        auto rows = std::make_unique<TTarifList>(true);
        rows->Add(PriceRow(1, 0, f.price, Tarif_TypeTarif::EurosMagasin));
        templatePrices.Add(f.id, std::move(rows));
        Tirage2* ref = t.get();
        templateProducts.Add(std::move(t));
        return ref;
    }
    KZTtemplateVandrel2* AddTemplate(const TTemplate& d)
    {
        auto t = std::make_unique<KZTtemplateVandrel2>();
        t->SetId(d.id);
        t->SetType_(d.type);
        t->SetLargeurPapier(d.width);
        t->SetHauteurPapier(d.height);
        t->SetCalendrierMois(d.monthly);
        t->SetRectoSDid(d.id * 10);
        t->SetVersoSDid(d.verso);
        t->SetCodeLangue(d.lang);
        t->SetTemplateCalendrierIds(d.calendars);
        KZTtemplateVandrel2* ref = t.get();
        templatesVandrel.Add(std::move(t));
        return ref;
    }
    // A grid with one picture per (year, month), vignette ids from 1 up.
    TemplateCalendrier2* AddGrid(qint32 id, const std::vector<std::pair<qint32, qint32>>& months,
                                 const QString& code = {})
    {
        auto c = std::make_unique<TemplateCalendrier2>();
        c->SetId(id);
        c->SetCodeLangue(code);
        ArrayOfTemplateCalendrierImage images;
        for (const auto& [year, month] : months) {
            auto img = std::make_unique<TemplateCalendrierImage2>();
            img->SetAnnee(year);
            img->SetMois(month);
            auto v = std::make_unique<Vignette2>();
            v->SetVignetteId(year * 100 + month);
            img->SetPictIdSD(std::move(v));
            images.push_back(std::move(img));
        }
        c->SetImages(std::move(images));
        TemplateCalendrier2* ref = c.get();
        templateCalendars.Add(std::move(c));
        return ref;
    }

    // The media: pictures handed to previews in turn.
    TPhotoSourceGroupBy ImageGroupBy(IMainFrame*) override { return psgb_date; }
    TOrderImageBase* imageToUseForPreview(IMainFrame*, int& index, std::shared_ptr<void>& repository) override
    {
        if (index < 0 || index >= int(media.size()))
            return nullptr;
        repository = mediaRepository;
        return media[size_t(index++)].get();
    }
    void updateCurrentPrintProduct(IMainFrame*) override {}

    QString lang = QStringLiteral("en");
    bool infoLoaded = true;
    std::vector<std::vector<qint32>> infoAsked;
    std::vector<std::unique_ptr<TStubPicture>> media;
    std::shared_ptr<void> mediaRepository = std::make_shared<int>(0);
    QHash<qint32, std::shared_ptr<KZTtemplateVandrelFrameInfo>> frameInfos;
};

// Months from (year, month) on, count of them.
inline std::vector<std::pair<qint32, qint32>> MonthRun(qint32 year, qint32 month, int count)
{
    std::vector<std::pair<qint32, qint32>> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({year, month});
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return out;
}
