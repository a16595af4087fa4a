#include "platform/gui/language_buttons.h"

#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include <gtest/gtest.h>

namespace {

// Stands for the styled button of the layer above: a caption and a style name.
class TTestLangButton : public TRectangle
{
    LC_GUI_CLASS(TTestLangButton)

public:
    explicit TTestLangButton(TComponent* owner = nullptr) : TRectangle(owner) {}
    QString fText;
    QString fStyle;
};

const TClassInfo& TTestLangButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TTestLangButton>("TTestLangButton", &TRectangle::StaticClassInfo())
            .Creatable()
            .String("Text", [](const TTestLangButton& b) { return b.fText; },
                    [](TTestLangButton& b, const QString& t) { b.fText = t; })
            .String("StyleLookup", [](const TTestLangButton& b) { return b.fStyle; },
                    [](TTestLangButton& b, const QString& s) { b.fStyle = s; })
            .Build();
    return info;
}

class LanguageButtons : public ::testing::Test
{
protected:
    LanguageButtons()
    {
        TClassRegistry::Register(TTestLangButton::StaticClassInfo());
        form.SetClientSize(800, 600);
        popLang = new TLayout(&form);
        popLang->SetWidth(600);
        popLang->SetParent(&form);
        keep = new TRectangle(popLang);
        keep->SetParent(popLang);
    }

    std::vector<TTestLangButton*> buttons() const
    {
        std::vector<TTestLangButton*> out;
        for (TComponent* c : popLang->Children())
            if (auto* b = dynamic_cast<TTestLangButton*>(c))
                out.push_back(b);
        return out;
    }

    TForm form;
    TLayout* popLang;
    TRectangle* keep;
    const QString cls = QStringLiteral("TTestLangButton");
};

TEST_F(LanguageButtons, OneButtonPerLanguageEightyApartAndALayoutAsHighAsTheRows)
{
    QString chosen;
    BuildPopupLangTextChoice(popLang,
                             {{"en", "English"}, {"zh-CN", QString::fromUtf8("中文(简体)")}, {"DK", "Dansk"}},
                             [&](const QString& iso) { chosen = iso; }, cls);
    const auto b = buttons();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(popLang->Height(), 240);
    EXPECT_TRUE(popLang->Visible());
    for (size_t i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b[i]->BoundsRect(), TRectF(150, 80.0 * i, 300, 70)) << i;
        EXPECT_FALSE(b[i]->AutoTranslate());
        EXPECT_EQ(b[i]->fStyle, "btnfloatinglow");
    }
    EXPECT_EQ(b[1]->fText, QString::fromUtf8("中文(简体)"));
    EXPECT_EQ(b[1]->TagString(), "zh-CN");
    b[1]->Click();
    EXPECT_EQ(chosen, "zh-CN");
}

TEST_F(LanguageButtons, RebuildingReplacesTheButtonsAndKeepsOtherChildren)
{
    BuildPopupLangTextChoice(popLang, {{"en", "English"}, {"de", "Deutsch"}}, nullptr, cls);
    BuildPopupLangTextChoice(popLang, {}, nullptr, cls);
    EXPECT_TRUE(buttons().empty());
    EXPECT_EQ(popLang->Height(), 0);
    EXPECT_EQ(keep->Parent(), popLang);

    BuildPopupLangTextChoice(popLang, {{"fr", "Français"}}, nullptr, cls);
    ASSERT_EQ(buttons().size(), 1u);
    buttons()[0]->Click(); // no one listening: nothing happens
    ClearPopupLangText(popLang, cls);
    EXPECT_FALSE(popLang->Visible());
    EXPECT_TRUE(buttons().empty());
    EXPECT_EQ(keep->Parent(), popLang);
}

}
