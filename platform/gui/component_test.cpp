/*
 * Builds small component trees and checks what they do when they are freed, named, moved, styled,
 * sent mouse input or written by property name. Most tests keep a root object on the stack and
 * hang heap objects on it, so leaving the scope frees the tree through its owner and parent links.
 * Small probe classes write what happens to them into counters or strings, and the test reads
 * these afterwards. The style tests also depend on order: a requested style arrives only when
 * messages are processed or the lookup is applied directly.
 */
#include "platform/gui/component.h"

#include "foundation/log/runtime_hooks.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction.
class TCounted : public TComponent
{
public:
    // The counter is held by reference and must outlive the object, because the destructor still
    // writes to it.
    TCounted(TComponent* owner, int& freed) : TComponent(owner), fFreed(freed) {}
    ~TCounted() override { ++fFreed; }

private:
    int& fFreed;
};

TEST(Component, TheOwnerFreesWhatItOwnsAndAParentFreesItsChildren)
{
    // Declared outside the inner block so that it can be read after the owner has gone.
    int freed = 0;
    {
        TComponent owner;
        auto* owned = new TCounted(&owner, freed);
        TComponent other;
        // Without an owner, this object can only be freed through its parent: owner frees owned,
        // owned frees child, which makes 2.
        auto* child = new TCounted(nullptr, freed);
        child->SetParent(owned);
        (void)other;
    }
    EXPECT_EQ(freed, 2);
}

TEST(Component, AComponentOwnedByOneAndChildOfAnotherIsFreedOnce)
{
    int freed = 0;
    auto* owner = new TComponent;
    auto* parent = new TComponent;
    auto* c = new TCounted(owner, freed);
    c->SetParent(parent);
    delete parent; // frees c, which leaves its owner's list
    EXPECT_EQ(freed, 1);
    // A pointer left in this list would make the next delete free c a second time.
    EXPECT_TRUE(owner->Components().empty());
    delete owner;
    EXPECT_EQ(freed, 1);
}

TEST(Component, NamesAreUniquePerOwnerWithoutRegardToCase)
{
    TComponent owner;
    auto* a = new TComponent(&owner);
    a->SetName(QStringLiteral("ButtonNext"));
    auto* b = new TComponent(&owner);
    EXPECT_THROW(b->SetName(QStringLiteral("buttonnext")), Exception);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("BUTTONNEXT")), a);
    TComponent elsewhere;
    auto* c = new TComponent(&elsewhere);
    EXPECT_NO_THROW(c->SetName(QStringLiteral("ButtonNext")));
}

TEST(Component, ATreeCannotLoopAndAControlNeedsAVisualParent)
{
    TLayout a, b;
    // A parent frees its children, so b has to be declared after a: locals die in reverse order,
    // and b leaves a's list before a is destroyed.
    b.SetParent(&a);
    EXPECT_THROW(a.SetParent(&b), Exception);
    TTimer timer;
    EXPECT_THROW(b.SetParent(&timer), Exception);
    // The refused call must leave the earlier parent in place.
    EXPECT_EQ(b.Parent(), &a);
}

TEST(Component, FreeNotificationWorksWhicheverSideGoesFirst)
{
    TForm form;
    auto* doc = new TRSFmxSVGDocument(&form);
    auto* image = new TRSSVGImage(&form);
    image->SetParent(&form);
    image->SetSVGDocument(doc);
    // The document goes first here, so the image has to be told to drop its pointer; the second
    // half frees them the other way round.
    delete doc;
    EXPECT_EQ(image->SVGDocument(), nullptr);

    auto* doc2 = new TRSFmxSVGDocument(&form);
    image->SetSVGDocument(doc2);
    delete image; // the document must not keep telling a freed image
    delete doc2;
}

// Asks its parent for a free notification while it is freed with it.
class TAsksWhileFreed : public TComponent
{
public:
    TAsksWhileFreed(TComponent* owner, QString& refusal) : TComponent(owner), fRefusal(refusal) {}
    ~TAsksWhileFreed() override
    {
        try {
            // Needs a parent that is still linked: the child is freed from within the panel's
            // destruction, when Parent() must still answer.
            Parent()->FreeNotification(this);
        } catch (const EAssertionFailed& e) {
            // The exception has to end here, since one that leaves a destructor terminates the
            // program. The message is kept for the test to read.
            fRefusal = e.Message();
        }
    }

private:
    QString& fRefusal;
};

TEST(Component, AFreeNotificationWithAComponentBeingFreedIsRefusedUnlessBothShareTheOwner)
{
    const struct
    {
        // With different owners the request is refused; with a shared owner it passes and the
        // string stays empty.
        bool sameOwner;
        bool refused;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        TComponent ownerA, ownerB;
        auto* panel = new TComponent(&ownerA);
        panel->SetName(QStringLiteral("PanelPopup"));
        // Fresh for each case, so a refusal in the first one cannot show up in the second.
        QString refusal;
        auto* child = new TAsksWhileFreed(c.sameOwner ? &ownerA : &ownerB, refusal);
        child->SetParent(panel);
        // Frees the child too, and the child's destructor then calls back into the half-destroyed
        // panel.
        delete panel;
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
        if (c.refused) {
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("Component already destroyed: PanelPopup ClassName: TComponent")))
                << refusal.toStdString();
        }
    }
    TComponent alive;
    TComponent other;
    alive.FreeNotification(&other); // nobody leaving: no check fails
}

TEST(Registry, PropertiesAreReadAndWrittenByNameIncludingTheirParts)
{
    TRectangle r;
    // Names are matched without regard to case, and a dot leads into a part of a property, here
    // the left side of the margins.
    SetPropValue(r, QStringLiteral("margins.left"), 12);
    SetPropValue(r, QStringLiteral("Align"), QStringLiteral("client"));
    SetPropValue(r, QStringLiteral("Fill.Color"), QStringLiteral("#80FF0000"));
    SetPropValue(r, QStringLiteral("Corners"), QStringList({"TopLeft", "BottomRight"}));
    SetPropValue(r, QStringLiteral("Visible"), QStringLiteral("false"));
    EXPECT_EQ(r.Margins().Left, 12);
    EXPECT_EQ(r.Align(), TAlignLayout::Client);
    EXPECT_EQ(r.Fill().Color, 0x80FF0000u);
    EXPECT_EQ(r.Corners(), TCorner::TopLeft | TCorner::BottomRight);
    EXPECT_FALSE(r.Visible());
    // An enum is read back as its number, although it was written as a name.
    EXPECT_EQ(GetPropValue(r, QStringLiteral("Align")).toInt(), int(TAlignLayout::Client));
    const TPropInfo* corners = r.ClassInfo().FindProp(QStringLiteral("corners"));
    ASSERT_NE(corners, nullptr);
    EXPECT_EQ(PropValueToString(*corners, corners->Get(r)), "TopLeft,BottomRight");

    // The kind of exception tells the cause: a value that cannot be converted gives EConvertError,
    // an unknown name ENotFound. IsMouseOver exists but is registered as read-only.
    EXPECT_THROW(SetPropValue(r, QStringLiteral("Align"), QStringLiteral("Sideways")), EConvertError);
    EXPECT_THROW(SetPropValue(r, QStringLiteral("Width"), QStringLiteral("wide")), EConvertError);
    EXPECT_THROW(SetPropValue(r, QStringLiteral("NoSuch"), 1), ENotFound);
    EXPECT_THROW(SetPropValue(r, QStringLiteral("IsMouseOver"), true), Exception);
}

TEST(Registry, ClassesAreFoundAndMadeByName)
{
    const TClassInfo* info = TClassRegistry::Find(QStringLiteral("trectangle"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->InheritsFrom(QStringLiteral("TShape")));
    EXPECT_TRUE(info->InheritsFrom(QStringLiteral("TControl")));
    TComponent owner;
    // The new object belongs to the owner passed in, so the test does not delete it.
    TComponent* made = TClassRegistry::Create(QStringLiteral("TText"), &owner);
    EXPECT_NE(dynamic_cast<TText*>(made), nullptr);
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_THROW(TClassRegistry::Create(QStringLiteral("TShape"), nullptr), Exception) << "abstract";
    EXPECT_THROW(TClassRegistry::Create(QStringLiteral("TNoSuch"), nullptr), ENotFound);
    EXPECT_THROW(TClassRegistry::Register(TClassInfoBuilder<TLayout>("TLAYOUT", nullptr).Build()), Exception);
}

// A style object reacting to triggers of the control it belongs to.
class TTriggerWatch : public TLayout
{
public:
    using TLayout::TLayout;
    // Kept in order of arrival, so the test checks the sequence as well as the values.
    QStringList seen;
    void TriggerChanged(TComponent* instance, const QString& trigger) override
    {
        // Reads the property at the moment of the call, so the entry is right only if the control
        // changes its state before it announces the trigger.
        seen << trigger + QLatin1Char('=') + GetPropValue(*instance, trigger).toString();
        TLayout::TriggerChanged(instance, trigger);
    }
};

TEST(Styles, TriggersReachTheStyleObjectsOfTheControlOnlyAndPartsAreFoundByName)
{
    TForm form;
    form.SetClientSize(200, 200);
    auto* button = new TRectangle(&form);
    button->SetBounds(0, 0, 100, 100);
    button->SetParent(&form);
    auto* styleRoot = new TLayout(button);
    // StartTriggerAnimation skips child controls that are stored; clearing the flag marks this one
    // as part of the button's style.
    styleRoot->SetStored(false);
    styleRoot->SetStyleName(QStringLiteral("background"));
    styleRoot->SetParent(button);
    // Sits two levels below the button. The button calls only its direct children, so the trigger
    // has to be passed on by styleRoot.
    auto* animation = new TTriggerWatch(styleRoot);
    animation->SetStored(false);
    animation->SetStyleName(QStringLiteral("Text"));
    animation->SetParent(styleRoot);
    auto* ownChild = new TTriggerWatch(&form); // a control of the form's own tree
    ownChild->SetParent(button);

    form.MouseMove({}, 10, 10);
    form.MouseDown(TMouseButton::Left, {}, 10, 10);
    form.MouseUp(TMouseButton::Left, {}, 10, 10);
    // The move gives the first entry, the press the second and the release the third.
    EXPECT_EQ(animation->seen, QStringList({"IsMouseOver=true", "IsPressed=true", "IsPressed=false"}));
    EXPECT_TRUE(ownChild->seen.isEmpty());

    EXPECT_EQ(button->FindStyleResource(QStringLiteral("TEXT")), animation);
    EXPECT_EQ(button->FindStyleResource(QStringLiteral("background")), styleRoot);
    EXPECT_EQ(button->FindStyleResource(QStringLiteral("missing")), nullptr);
}

TEST(Text, AutoSizeFollowsTheTextAndWithWrapTheWidth)
{
    TText t;
    t.SetFontFamily(QStringLiteral("DejaVu Sans"));
    t.SetFontSize(14);
    t.SetWordWrap(false);
    t.SetAutoSize(true);
    t.SetText(QStringLiteral("Complete Calendar"));
    const float oneLine = t.Height();
    // The automatic width is the measured width rounded up to a whole number.
    EXPECT_NEAR(t.Width(), std::ceil(t.MeasureSize().width()), 1e-3);
    EXPECT_GT(t.Width(), 50);

    t.SetWordWrap(true);
    // With wrapping on, the width is taken as given and only the height follows the text.
    t.SetWidth(60);
    EXPECT_EQ(t.Width(), 60);
    EXPECT_GT(t.Height(), oneLine * 1.5) << "wrapped onto more lines";
}

TEST(Image, WrapModesPlaceThePicture)
{
    const TSizeF pic(40, 20);
    const TRectF box(0, 0, 100, 100);
    EXPECT_EQ(ImageWrapRect(TImageWrapMode::Original, pic, box), TRectF(0, 0, 40, 20));
    // The scale is the smaller of 100/40 and 100/20, so 2.5. That gives 100 by 50, and (100 - 50)
    // / 2 puts the top at 25.
    EXPECT_EQ(ImageWrapRect(TImageWrapMode::Fit, pic, box), TRectF(0, 25, 100, 50));
    EXPECT_EQ(ImageWrapRect(TImageWrapMode::Stretch, pic, box), box);
    EXPECT_EQ(ImageWrapRect(TImageWrapMode::Center, pic, box), TRectF(30, 40, 40, 20));
    // A picture that fits is centred at its own size: (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40.
    EXPECT_EQ(ImageWrapRect(TImageWrapMode::Place, pic, box), TRectF(30, 40, 40, 20));
    // Too wide for the box, so it is shrunk by 100/400 = 0.25 to 100 by 25 and centred, with its
    // top at 37.5.
    EXPECT_EQ(ImageWrapRect(TImageWrapMode::Place, TSizeF(400, 100), box), TRectF(0, 37.5, 100, 25));
}

TEST(SvgDocument, InvalidDataIsRefusedAndKeepsThePicture)
{
    TRSFmxSVGDocument doc;
    doc.LoadFromFile(QStringLiteral(LC_TESTDATA_DIR "/arrow.svg"));
    EXPECT_EQ(doc.DefaultSize(), TSizeF(48, 48));
    EXPECT_THROW(doc.LoadFromData(QByteArray("<svg><unclosed")), EImgNotSupported);
    // The failed load must not have cleared the arrow loaded before.
    EXPECT_FALSE(doc.IsEmpty());
    EXPECT_THROW(doc.LoadFromFile(QStringLiteral("/nonexistent.svg")), EImgNotSupported);
}

}

namespace {

// A styled control in miniature: one part named "text" made by its style.
class TStyledProbe : public TRectangle
{
public:
    using TRectangle::TRectangle;
    int applied = 0;
    int freed = 0;

protected:
    void ApplyStyle() override
    {
        ++applied;
        auto* part = new TText(this);
        part->SetStored(false);
        part->SetStyleName(QStringLiteral("text"));
        part->SetParent(this);
    }
    void FreeStyle() override
    {
        ++freed;
        // Deleting null does nothing, so a missing part is harmless here.
        delete FindStyleResource(QStringLiteral("text"));
    }
};

int parts(TControl* c, const char* styleName)
{
    int n = 0;
    // Looks at direct children only and compares case exactly, unlike FindStyleResource. Each
    // match adds 1, so a style applied twice without being freed would give 2.
    for (TComponent* child : c->Children())
        n += child->StyleName() == QLatin1String(styleName);
    return n;
}

TEST(Styles, AStyleIsAppliedBetweenPaintsOnceAndFreedBeforeItIsAppliedAgain)
{
    TForm form;
    auto* button = new TStyledProbe(&form);
    // Outside a form this only sets the control's flag; nothing is queued.
    button->NeedStyleLookup();
    EXPECT_EQ(button->applied, 0) << "not in a window yet";
    // Entering the form already queues a lookup. The next line asks again, yet the style must be
    // applied only once.
    button->SetParent(&form);
    button->NeedStyleLookup();
    EXPECT_EQ(button->applied, 0) << "not inside the call that asks";
    Application().ProcessMessages();
    EXPECT_EQ(button->applied, 1);
    EXPECT_EQ(parts(button, "text"), 1);
    EXPECT_NE(button->FindStyleResource(QStringLiteral("TEXT")), nullptr);

    button->NeedStyleLookup();
    button->ApplyStyleLookup(); // now, for a caller that needs the parts
    EXPECT_EQ(button->freed, 1);
    EXPECT_EQ(button->applied, 2);
    EXPECT_EQ(parts(button, "text"), 1);
    // The queued request is still handled, but ApplyStyleLookup has cleared the flag, so it
    // returns at once.
    Application().ProcessMessages();
    EXPECT_EQ(button->applied, 2) << "nothing was left to apply";
}

}
