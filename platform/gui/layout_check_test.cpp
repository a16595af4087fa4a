#include "platform/gui/form.h"
#include "platform/gui/layout_check.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/svg_image.h"

#include <gtest/gtest.h>
#include <string>

namespace {

template <class T>
T* place(TComponent* parent, const char* name, float x, float y, float w, float h)
{
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetName(QLatin1String(name));
    c->SetBounds(x, y, w, h);
    return c;
}

// A popup as the window holds one: the dimming panel, a group box in it with
// its title and a label.
struct TPlantedPopup
{
    explicit TPlantedPopup(const QString& groupBoxStyle, const QString& panelStyle = QStringLiteral("PanelPopUpBgStyle"))
    {
        form.SetClientSize(800, 600);
        panel = place<TPanel>(&form, "PanelPopupPlanted", 0, 0, 800, 600);
        panel->SetStyleLookup(panelStyle);
        box = place<TGroupBox>(panel, "GroupBoxPlanted", 100, 100, 600, 400);
        box->SetStyleLookup(groupBoxStyle);
        box->SetText(QStringLiteral("Choose a Layout"));
        auto* label = place<TLabel>(box, "LabelPlanted", 20, 80, 400, 40);
        label->SetText(QStringLiteral("Apply to all pages"));
        for (TStyledControl* c : {static_cast<TStyledControl*>(panel), static_cast<TStyledControl*>(box),
                                  static_cast<TStyledControl*>(label)})
            c->ApplyStyleLookup();
    }
    TForm form;
    TPanel* panel = nullptr;
    TGroupBox* box = nullptr;
};

TEST(LayoutCheck, APopupWhoseGroupBoxDrawsNoBoxIsCaughtNamingItsTexts)
{
    const struct {
        const char* style;
        const char* panel;
        bool boxed;
    } cases[] = {
        {"GroupBoxPanelSimpleStyle", "PanelPopUpBgStyle", true},
        {"GroupBoxSimpleStyle", "PanelPopUpBgStyle", true},
        {"groupboxsimplemobilestyle", "PanelPopUpBgStyle", true},
        // A frame drawn as a line only: the dimmed screen shows through.
        {"groupboxstyle", "PanelPopUpBgStyle", false},
        // Unless the popup covers the window with a panel of its own.
        {"groupboxstyle", "panelPopupStepStyle", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " on " + c.panel);
        TPlantedPopup popup{QLatin1String(c.style), QLatin1String(c.panel)};
        const std::vector<TLayoutProblem> problems = PopupTextsWithoutBox(popup.panel);
        if (c.boxed) {
            EXPECT_TRUE(problems.empty()) << qPrintable(DescribeLayout(problems));
            continue;
        }
        EXPECT_EQ(DescribeLayout(problems),
                  QStringLiteral("PanelPopupPlanted/GroupBoxPlanted/groupboxstyle/text: \"Choose a Layout\" is drawn "
                                 "on no box of the popup\n"
                                 "PanelPopupPlanted/GroupBoxPlanted/LabelPlanted/labelstyle/text: \"Apply to all pages\" "
                                 "is drawn on no box of the popup"));
    }
    // Texts not drawn are not held to a box.
    TPlantedPopup bare{QStringLiteral("groupboxstyle")};
    bare.box->SetVisible(false);
    EXPECT_TRUE(PopupTextsWithoutBox(bare.panel).empty()) << "hidden texts are not drawn";
}

TEST(LayoutCheck, AButtonWhoseStyleHasAPictureShowingNoneIsCaught)
{
    TForm form;
    form.SetClientSize(400, 300);
    TRSFmxSVGDocument bold;
    bold.SetSvgText(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                   "<path d='M2 1h4v8h-4z'/></svg>"));
    // The picture given by the code, by the style itself, or none.
    auto* bare = place<TButton>(&form, "ButtonBare", 10, 10, 60, 60);
    auto* drawn = place<TButton>(&form, "ButtonDrawn", 100, 10, 60, 60);
    auto* more = place<TButton>(&form, "ButtonMore", 200, 10, 60, 60);
    auto* plain = place<TButton>(&form, "ButtonPlain", 280, 10, 100, 40);
    plain->SetText(QStringLiteral("OK"));
    for (TButton* b : {bare, drawn})
        b->SetStyleLookup(QStringLiteral("btnfloatinglowimage"));
    more->SetStyleLookup(QStringLiteral("btnfloatingwhitemore"));
    for (TButton* b : {bare, drawn, more, plain})
        b->ApplyStyleLookup();
    auto* image = drawn->FindStyleResource<TRSSVGImage>(QStringLiteral("image"));
    ASSERT_NE(image, nullptr);
    image->SetSVGDocument(&bold);

    const std::vector<TLayoutProblem> problems = ButtonsWithoutPicture(&form);
    EXPECT_EQ(DescribeLayout(problems),
              QStringLiteral("ButtonBare: its style \"btnfloatinglowimage\" has a picture, none is shown"));
}

} // namespace
