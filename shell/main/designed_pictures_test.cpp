#include "shell/main/designed_pictures.h"

#include "labservice/contract/records.h"
#include "order/workflow/album_builder.h"
#include "order/workflow/testsupport/album_catalogue.h"
#include "order/workflow/testsupport/template_main_frame.h"
#include "sources/resources/res_web_svc_pictures.h"

#include <gtest/gtest.h>

namespace {

// A frame that asks its covers through the slot, as the window does.
class TCoverAskingFrame : public TTemplateMainFrame
{
public:
    TOrderImageBase* GetCoverImage(qint32 id) override
    {
        ++coverAsks;
        IDesignedPicturesCatalogue* catalogue = DesignedPicturesCatalogue(this);
        return catalogue ? catalogue->CoverPicture(id) : nullptr;
    }
    int coverAsks = 0;
};

class DesignedPictures : public ::testing::Test
{
protected:
    DesignedPictures()
    {
        annual = frame.AddFormat({1, 100, 150, false, false, 3});
        frame.AddTemplate({10, 1, 150, 100});
        frame.AddTemplate({12, 1, 150, 100, false, 125});
        monthlyTpl = frame.AddTemplate({11, 1, 297, 210, true, 0, {}, {40}});
        grid = frame.AddGrid(40, MonthRun(2027, 1, 12));
        for (CouleurMatiere2* m : frame.materColors) {
            auto v = std::make_unique<Vignette2>();
            v->SetVignetteId(m->Id() * 100);
            m->SetImage(std::move(v));
        }
        // A window made earlier in this program registered the makers.
        TCoverAlbumData::SetPictureMaker({});
        TAlbumSize::SetBgPictureMaker({});
        RegisterDesignedPicturesCatalogue();
    }
    ~DesignedPictures() override
    {
        SetDesignedPicturesCatalogueProvider(nullptr);
        TCoverAlbumData::SetPictureMaker({});
        TAlbumSize::SetBgPictureMaker({});
    }
    IDesignedPicturesCatalogue& pictures()
    {
        IDesignedPicturesCatalogue* c = DesignedPicturesCatalogue(&frame);
        if (!c)
            throw std::runtime_error("no catalogue in the slot");
        return *c;
    }
    static QString idOf(TOrderImageBase* img) { return img ? img->GetImageID() : QStringLiteral("none"); }
    KZTtemplateVandrel2* tpl(qint32 id)
    {
        for (KZTtemplateVandrel2* t : frame.templatesVandrel)
            if (t->Id() == id)
                return t;
        return nullptr;
    }

    TCoverAskingFrame frame;
    TAlbumCatalogue book{frame};
    Tirage2* annual = nullptr;
    KZTtemplateVandrel2* monthlyTpl = nullptr;
    TemplateCalendrier2* grid = nullptr;
};

TEST_F(DesignedPictures, BackgroundsAndMonthsComeFromTheTemplateCatalogue)
{
    // A record read back from an order file: another object, the same id.
    KZTtemplateVandrel2 copy;
    copy.SetId(12);
    const struct {
        const char* what;
        std::function<TOrderImageBase*()> ask;
        QString expected;
    } cases[] = {
        {"recto", [&] { return pictures().BackgroundPicture(annual, tpl(10), true); }, "bg:\\100"},
        {"one-sided verso", [&] { return pictures().BackgroundPicture(annual, tpl(10), false); }, "none"},
        {"verso", [&] { return pictures().BackgroundPicture(annual, tpl(12), false); }, "bg:\\125"},
        {"copy of a record", [&] { return pictures().BackgroundPicture(annual, &copy, true); }, "bg:\\120"},
        {"not of the format", [&] { return pictures().BackgroundPicture(annual, monthlyTpl, true); }, "none"},
        {"calendar background", [&] { return pictures().CalendarBackgroundPicture(grid, monthlyTpl); }, "bg:\\110"},
        {"grid refused", [&] { return pictures().CalendarBackgroundPicture(grid, tpl(10)); }, "none"},
        {"month", [&] { return pictures().CalendarMonthPicture(monthlyTpl, grid, TTemplatesInfo::TplCalDateCalc(2027, 3)); },
         "vignette:\\202703"},
        {"month outside the grid",
         [&] { return pictures().CalendarMonthPicture(monthlyTpl, grid, TTemplatesInfo::TplCalDateCalc(2028, 3)); }, "none"},
        {"no template", [&] { return pictures().BackgroundPicture(annual, nullptr, true); }, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idOf(c.ask()), c.expected) << c.what;
    // The pictures stay the catalogue's: asked again, the same object.
    EXPECT_EQ(pictures().BackgroundPicture(annual, tpl(10), true), pictures().BackgroundPicture(annual, tpl(10), true));
}

TEST_F(DesignedPictures, ACoverIsTheVignetteOfItsMaterial)
{
    RegisterPhotoBookVignetteMakers();
    TOrderImageBase* cover = pictures().CoverPicture(TAlbumCatalogue::kBackMaterial);
    auto* vignette = dynamic_cast<TResWebSvcVignette*>(cover);
    ASSERT_TRUE(vignette);
    EXPECT_EQ(vignette->VignetteId(), TAlbumCatalogue::kBackMaterial * 100);
    EXPECT_EQ(pictures().CoverPicture(99), nullptr) << "no material of that id";
    EXPECT_EQ(frame.coverAsks, 0) << "the maker answers, not the frame";
}

TEST_F(DesignedPictures, WithoutACoverMakerTheLookupDoesNotAskItself)
{
    // The catalogue then borrows the frame's cover pictures, which ask the slot again.
    EXPECT_EQ(pictures().CoverPicture(TAlbumCatalogue::kFrontMaterial), nullptr);
    EXPECT_EQ(frame.coverAsks, 2) << "one per material, each answered empty";
}

} // namespace
