/*
 * Exercises page frames in two ways: by asking a bare frame for its rules, geometry and effects,
 * and by drawing a page that holds one and then looking at pixels, at recorded drawing calls or at
 * the keys left in the bitmap cache. A cache key tells which object rendered a layer: the picture,
 * the frame or its border. Pictures are stack objects declared ahead of the page that uses them,
 * so they are destroyed after it; a frame keeps just a pointer to them. Drawn sizes are chosen so
 * that a millimetre is one or two pixels and positions can be worked out by hand.
 */
#include "order/pages/customized_frame.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/effects/image_effects.h"
#include "order/pages/frame_border.h"
#include "order/pages/page_model.h"
#include "order/pages/testsupport/page_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Left and right quarters red, the middle half blue.
QImage threeBands(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    // At 400 x 100 the blue band covers x 100 to 299. A centred square crop takes x 150 to 249 and
    // so holds no red; red inside a drawn frame means the crop was missed or is off centre.
    p.fillRect(QRect(w / 4, 0, w / 2, h), Qt::blue);
    return img;
}

// Compares channel by channel, alpha included, because scaling and drawing may shift a colour
// slightly. With the default tolerance a red of 231 still matches 255, and 230 does not.
bool near(QRgb a, QRgb b, int tol = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol
           && std::abs(qBlue(a) - qBlue(b)) <= tol && std::abs(qAlpha(a) - qAlpha(b)) <= tol;
}

} // namespace

// Walks a table with one row for each kind of frame and checks the rule methods against it, first
// without and then with a text block. A kind added to TTypeFrame needs a row here to be covered.
TEST(CustomizedFrame, RulesOfEachKind)
{
    using K = TTypeFrame;
    // clickable, send, move+resize, border editable, deletable, image customisable, droppable
    struct Case {
        K kind;
        bool clickable, send, moveResize, borderEditable, deletable, imageCustomizable, droppable;
    };
    // Rows are positional, so their values must stay in the field order of Case. FrameBgUser is
    // the one kind whose picture can be customised but which takes no drop; FrameBgEditable is the
    // one that is sent although it cannot be clicked.
    const Case cases[] = {
        {K::FrameBackground, false, false, false, false, false, false, false},
        {K::FrameFixedUnderBg, true, true, false, false, false, true, true},
        {K::FrameFixed, true, true, false, false, false, true, true},
        {K::FrameUser, true, true, true, true, true, true, true},
        {K::FrameCalendarGrid, false, false, false, false, false, false, false},
        {K::FrameBgEditable, false, true, false, false, true, true, true},
        {K::FrameBgUser, true, true, false, false, true, true, false},
        {K::FrameFromModel, true, true, true, true, true, true, true},
    };
    TTestPage page(100, 100);
    for (const Case& c : cases) {
        // Puts the kind's name into a failure message, which would otherwise not tell the row.
        SCOPED_TRACE(RttiEnumTypeOf(c.kind).NameOf(qint64(c.kind)).toStdString());
        // A new frame for each row, so the text block set at the end of one round does not reach
        // the next. It is not added to the page and dies with the round.
        TCustomizedFrame f(&page);
        f.SetTypeFrame(c.kind);
        EXPECT_EQ(f.isClickable(), c.clickable);
        // The magnet has no column of its own: it is expected exactly where the frame is
        // clickable, as IsFrameCustomizable below is expected to match deletable.
        EXPECT_EQ(f.isMagnetVisible(), c.clickable);
        EXPECT_EQ(f.isToSendToWVXlab(), c.send);
        EXPECT_EQ(f.isMoveableAndResizable(), c.moveResize);
        EXPECT_EQ(f.isBorderEditable(), c.borderEditable);
        EXPECT_EQ(f.isDeletable(), c.deletable);
        EXPECT_EQ(f.IsFrameCustomizable(), c.deletable);
        EXPECT_EQ(f.isImageCustomizable(), c.imageCustomizable);
        EXPECT_EQ(f.isDroppable(), c.droppable);
        EXPECT_EQ(f.isFrameBackground(), c.kind == K::FrameBackground);
        EXPECT_EQ(f.isCalendarGrid(), c.kind == K::FrameCalendarGrid);

        // Must come after the checks above: a text block turns isImageCustomizable and isDroppable
        // false whatever the kind.
        f.SetTextBloc(std::make_unique<TTextBloc>());
        EXPECT_TRUE(f.isText());
        EXPECT_FALSE(f.isImageCustomizable()) << "a text frame shows no picture";
        EXPECT_FALSE(f.isDroppable());
    }
}

// Compares a text frame with a picture frame under each design value. The design changes on the
// same main frame between rounds, so isPopupEditable has to look at it on each call.
TEST(CustomizedFrame, PopupEditableTextOnlyInTheMobileDesign)
{
    TPageMainFrame main;
    TTestPage page(100, 100);
    TCustomizedFrame text(&page);
    text.SetTextBloc(std::make_unique<TTextBloc>());
    TCustomizedFrame picture(&page);
    struct Case {
        int design; // noop, home, kiosk, mobile
        bool text;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.design);
        main.design = c.design;
        EXPECT_EQ(text.isPopupEditable(&main), c.text);
        EXPECT_TRUE(picture.isPopupEditable(&main)) << "a picture frame follows isImageCustomizable";
    }
}

// Shows how each source sets the rectangle and the angle, and what a null source gives: the
// default rectangle for a template frame, an exception for a template or an album.
TEST(CustomizedFrame, BuiltFromTemplatesAndAlbums)
{
    TTestPage page(100, 100);
    TCustomizedFrame user(&page);
    EXPECT_EQ(user.TypeFrame(), TTypeFrame::FrameUser);
    EXPECT_EQ(user.RectInMm(), TRectF(0, 0, 100, 100));

    TemplateVandrelFrame tf;
    tf.X = 12;
    tf.Y = 8;
    tf.Largeur = 30;
    tf.Hauteur = 20;
    // The frame keeps the opposite sign, so 10 here is read back as -10.
    tf.AngleRot = 10;
    TCustomizedFrame fromTemplate(&page, &tf, nullptr, TTypeFrame::FrameFixed);
    EXPECT_EQ(fromTemplate.RotationAngle(), -10);
    EXPECT_EQ(fromTemplate.RectInMm(), TRectF(12, 8, 30, 20));
    EXPECT_EQ(fromTemplate.TypeFrame(), TTypeFrame::FrameFixed);
    // The cast picks the constructor: a plain nullptr would fit the template frame, template and
    // album overloads alike and be ambiguous.
    TCustomizedFrame noTemplateFrame(&page, static_cast<const TemplateVandrelFrame*>(nullptr), nullptr,
                                     TTypeFrame::FrameFixed);
    EXPECT_EQ(noTemplateFrame.RectInMm(), TRectF(0, 0, 100, 100));

    KZTtemplateVandrel2 tpl;
    tpl.SetLargeurPapier(210);
    tpl.SetHauteurPapier(148);
    TCustomizedFrame paper(&page, &tpl, nullptr, TTypeFrame::FrameBackground);
    EXPECT_EQ(paper.RectInMm(), TRectF(0, 0, 210, 148));
    EXPECT_THROW(TCustomizedFrame(&page, static_cast<const KZTtemplateVandrel2*>(nullptr), nullptr,
                                  TTypeFrame::FrameBackground),
                 Exception);

    AlbumPhotographe2 alb;
    alb.SetLargeurPage(300);
    alb.SetHauteurPage(300);
    TCustomizedFrame albumPage(&page, &alb, nullptr, TTypeFrame::FrameBackground);
    EXPECT_EQ(albumPage.RectInMm(), TRectF(0, 0, 300, 300));
    EXPECT_THROW(TCustomizedFrame(&page, static_cast<const AlbumPhotographe2*>(nullptr), nullptr,
                                  TTypeFrame::FrameBackground),
                 Exception);
}

TEST(CustomizedFrame, GeometryOfADrawing)
{
    // A 100 x 100 mm page on 200 x 200 pixels: 0.5 mm a pixel.
    TPageMainFrame main;
    TStubPicture picture(QStringLiteral("memory.png"), MakeTestPattern(30, 40, Qt::green, Qt::white));
    TTestPage page(100, 100);
    TCustomizedFrame* f = AddFrame(page, TTypeFrame::FrameUser, TRectF(10, 20, 30, 40), 90);
    f->SetImage(&picture);
    TDrawRecorder rec;
    DrawPage(main, page, 200, 200, TPagePlacement::PageCenter, &rec);
    ASSERT_FALSE(rec.drawn.empty());
    // At 2 pixels a millimetre the frame (10, 20, 30, 40) becomes this pixel rectangle.
    const TRectF dst(20, 40, 60, 80);
    EXPECT_EQ(rec.drawn[0].frame, f);
    EXPECT_EQ(rec.drawn[0].dst, dst);
    // Turned a quarter about its centre (50, 80), clockwise on screen.
    const TPointF corner = rec.drawn[0].canvasMatrix.Map(dst.topLeft());
    // The top left corner lies (-30, -40) from the centre. With y pointing down, a clockwise
    // quarter turn maps (x, y) to (-y, x), here (40, -30), which is (90, 50) on the canvas.
    EXPECT_NEAR(corner.x(), 90, 1e-6);
    EXPECT_NEAR(corner.y(), 50, 1e-6);
    // Hit tests rely on the stored matrix, so it has to be the one the canvas had while the frame
    // was drawn.
    EXPECT_EQ(f->getLocMatrix(), rec.drawn[0].canvasMatrix);

    // The call changes its arguments. A 30 x 40 mm frame in this panel is limited by the height:
    // the width shrinks to 300 * 30 / 40 = 225, and 30 mm over 225 pixels is the ratio.
    float w = 300, h = 300;
    EXPECT_FLOAT_EQ(f->getRatioMmPerPx(w, h), 30.0f / 225);
    EXPECT_FLOAT_EQ(w, 225);
    EXPECT_FLOAT_EQ(h, 300);
}

TEST(CustomizedFrame, PictureWithoutEffectsIsACentredCrop)
{
    TPageMainFrame main;
    TStubPicture wide(QStringLiteral("memory.png"), threeBands(400, 100));
    TTestPage page(100, 100);
    TCustomizedFrame* f = AddFrame(page, TTypeFrame::FrameUser, TRectF(25, 25, 50, 50));
    f->SetImage(&wide);
    EXPECT_EQ(f->PictureBitmapSource(), TFrameBitmapSource::fbs_picture);
    const QImage img = DrawPage(main, page, 100, 100);
    // The key names the picture, not the frame, with the frame's 50 x 50 pixels at 1 mm a pixel
    // and the crop mode: the frame added no rendering of its own.
    EXPECT_TRUE(main.Cache().Contains({&wide, 50, 50, obm_sizeMinForCrop}));
    // Only the middle of the wide picture shows: blue to the frame's edges.
    for (int x : {26, 50, 73})
        for (int y : {26, 50, 73})
            EXPECT_TRUE(near(img.pixel(x, y), qRgb(0, 0, 255))) << x << "," << y;
    // The frame covers pixels 25 to 74. The samples above keep one pixel inside its edges; this
    // one lies outside, where the sheet stays white.
    EXPECT_TRUE(near(img.pixel(10, 10), qRgb(255, 255, 255)));
}

TEST(CustomizedFrame, PlainBorderLineWidth)
{
    // Thickness 10 (1 mm) at 0.5 mm a pixel: a 2-pixel line just around the
    // picture's rectangle.
    TPageMainFrame main;
    TStubPicture green(QStringLiteral("memory.png"), MakeTestPattern(50, 50, Qt::green, Qt::green));
    TTestPage page(100, 100);
    TCustomizedFrame* f = AddFrame(page, TTypeFrame::FrameUser, TRectF(20, 20, 50, 50));
    f->SetImage(&green);
    auto border = std::make_unique<TFrameBorder>(f, nullptr, nullptr);
    border->SetBorderThickness(10);
    border->SetBorderAlphaColor(0xFFFF0000);
    f->SetFrameBorder(std::move(border));
    const QImage img = DrawPage(main, page, 200, 200);
    // The frame covers pixels 40..139.
    const int mid = 90;
    // The line lies outside the frame: 38 and 39 are red, 40 is already picture and 37 still
    // paper. The right side mirrors this with 140, 141 and 142.
    EXPECT_TRUE(near(img.pixel(38, mid), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(img.pixel(39, mid), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(img.pixel(40, mid), qRgb(0, 255, 0)));
    EXPECT_TRUE(near(img.pixel(37, mid), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(img.pixel(140, mid), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(img.pixel(141, mid), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(img.pixel(142, mid), qRgb(255, 255, 255)));
}

// With thickness 0 the border still renders a bitmap of its own for the clip art, while the plain
// coloured line is left out.
TEST(CustomizedFrame, ClipartBorderWithoutThicknessIsTheFrameSizeAndNoLine)
{
    TPageMainFrame main;
    TStubPicture green(QStringLiteral("memory.png"), MakeTestPattern(50, 50, Qt::green, Qt::green));
    TStubPicture clipart(QStringLiteral("clip.png"), MakeTestPattern(30, 30, Qt::black, Qt::black));
    TTestPage page(100, 100);
    TCustomizedFrame* f = AddFrame(page, TTypeFrame::FrameUser, TRectF(20, 20, 50, 50));
    f->SetImage(&green);
    auto border = std::make_unique<TFrameBorder>(f, nullptr, nullptr);
    auto cf = std::make_unique<TClipartFrame>();
    cf->SetImage(&clipart);
    cf->SetBorderLeft(10);
    cf->SetBorderTop(10);
    cf->SetBorderRight(10);
    cf->SetBorderBottom(10);
    cf->SetDpiX(254);
    cf->SetDpiY(254);
    border->SetClipartFrame(std::move(cf));
    border->SetBorderThickness(0);
    // The colour matters although no line is expected: a plain line would show in red, and the
    // last check looks for that red.
    border->SetBorderAlphaColor(0xFFFF0000);
    // Taken before the move, because the border's address is the owner in the cache key. Moving
    // the unique_ptr does not change that address.
    TFrameBorder* b = border.get();
    f->SetFrameBorder(std::move(border));
    // Expected false at thickness 0, although a clip-art picture is set.
    EXPECT_FALSE(f->HasClipartFrame());
    const QImage img = DrawPage(main, page, 200, 200);
    // 50 mm at 0.5 mm a pixel make 100 pixels, with nothing added for the four margins.
    EXPECT_TRUE(main.Cache().Contains({b, 100, 100, obm_sizeMax}));
    EXPECT_FALSE(near(img.pixel(39, 90), qRgb(255, 0, 0))) << "no plain line";
}

TEST(CustomizedFrame, ReplacesItsPictureAndItsBorders)
{
    TStubPicture a(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::green, Qt::white));
    TStubPicture b(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::red, Qt::white));
    TTestPage page(100, 100);
    TCustomizedFrame f(&page);
    auto border = std::make_unique<TFrameBorder>(&f, nullptr, nullptr);
    auto cf = std::make_unique<TClipartFrame>();
    cf->SetImage(&a);
    border->SetClipartFrame(std::move(cf));
    f.SetFrameBorder(std::move(border));
    // The frame has no picture yet, so this true comes from the border's clip art alone, and the
    // frame's own picture must stay null.
    EXPECT_TRUE(f.ImageReplace(&a, &b));
    EXPECT_EQ(f.FrameBorder()->ClipartFrame()->Image(), &b);
    EXPECT_EQ(f.Image(), nullptr);
    f.SetImage(&a);
    // The clip art is b by now, so the match is the frame's own picture. Afterwards nothing holds
    // a, and the same call answers false.
    EXPECT_TRUE(f.ImageReplace(&a, &b));
    EXPECT_EQ(f.Image(), &b);
    EXPECT_FALSE(f.ImageReplace(&a, &b));
}

namespace {

// Elements of an initializer_list are const and cannot be moved out, so each operation is copied
// into an object of its own, which the effects then take over. The order is kept, and the tests
// rely on it.
std::unique_ptr<TImageEffects> effectsOf(std::initializer_list<TImageEffectOpItem> ops)
{
    std::vector<std::unique_ptr<TImageEffectOpItem>> items;
    for (const TImageEffectOpItem& op : ops)
        items.push_back(std::make_unique<TImageEffectOpItem>(op));
    auto e = std::make_unique<TImageEffects>();
    e->SetOperations(std::move(items));
    return e;
}

// Reduces effects to the sequence of their types, so one comparison covers both content and order.
std::vector<TImageEffectOpType> typesOf(const TImageEffects* e)
{
    std::vector<TImageEffectOpType> out;
    for (const TImageEffectOpItem* op : e->Operations())
        out.push_back(op->OpType());
    return out;
}

} // namespace

TEST(CustomizedFrame, AnyEffectSwitchesToTheFramesOwnBitmap)
{
    TPageMainFrame main;
    TStubPicture picture(QStringLiteral("memory.png"), threeBands(400, 100));
    TTestPage page(100, 100);
    TCustomizedFrame* f = AddFrame(page, TTypeFrame::FrameUser, TRectF(25, 25, 50, 50));
    f->SetImage(&picture);
    EXPECT_EQ(f->PictureBitmapSource(), TFrameBitmapSource::fbs_picture);
    // The effects are changed in place. The source must follow on the next call without the
    // picture or the effects being set again.
    f->ImageEffects()->SetSepia(true);
    EXPECT_EQ(f->PictureBitmapSource(), TFrameBitmapSource::fbs_frame);
    const QImage img = DrawPage(main, page, 100, 100);
    // Both checks are needed: the frame's own rendering is cached, and the picture's crop was not
    // requested besides it.
    EXPECT_TRUE(main.Cache().Contains({f, 50, 50, obm_sizeMax}));
    EXPECT_FALSE(main.Cache().Contains({&picture, 50, 50, obm_sizeMinForCrop}));
    // The frame shows its own rendering: the blue middle in sepia tones.
    const QRgb mid = img.pixel(50, 50);
    // Sepia leaves red at least as strong as blue. The next two checks rule out an untouched blue
    // picture and a frame left white.
    EXPECT_GE(qRed(mid), qBlue(mid)) << std::hex << mid;
    EXPECT_FALSE(near(mid, qRgb(0, 0, 255)));
    EXPECT_FALSE(near(mid, qRgb(255, 255, 255)));

    // A text block is enough by itself, with neither picture nor effects.
    TCustomizedFrame text(&page);
    text.SetTextBloc(std::make_unique<TTextBloc>());
    EXPECT_EQ(text.PictureBitmapSource(), TFrameBitmapSource::fbs_frame);
}

// Move, Zoom and Rotate place the picture in the frame and are dropped; Sepia and Brightness
// change its look and stay in their order.
TEST(CustomizedFrame, RemovingTheMovingEffects)
{
    using T = TImageEffectOpType;
    TTestPage page(100, 100);
    TCustomizedFrame f(&page);
    f.SetImageEffects(effectsOf({TImageEffectOpItem(T::Move, 5, 6), TImageEffectOpItem(T::Sepia),
                                 TImageEffectOpItem(T::Zoom, 2), TImageEffectOpItem(T::Brightness, 30),
                                 TImageEffectOpItem(T::Rotate, 90)}));
    f.RemoveMovingEffects();
    EXPECT_EQ(typesOf(f.ImageEffects()), (std::vector<T>{T::Sepia, T::Brightness}));
    // Brightness has moved from index 3 to 1, and its argument must have come along.
    EXPECT_EQ(f.ImageEffects()->Operations()[1]->OpArg1(), 30);
}

TEST(CustomizedFrame, CopiedEffectsKeepTypesGroupsAndArguments)
{
    using T = TImageEffectOpType;
    TTestPage page(100, 100);
    TCustomizedFrame f(&page);
    TImageEffectOpItem zoom(T::Zoom, 1.5f, 0.25f);
    // Set apart from the constructor, which takes the type and the arguments; a copy built from
    // those alone would lose the group.
    zoom.SetOpGroupId(7);
    f.SetImageEffects(effectsOf({TImageEffectOpItem(T::Move, 5, 6), zoom}));
    const auto copy = f.copyImgEffect();
    ASSERT_EQ(copy->Count(), 2);
    const TImageEffectOpItem* c = copy->Operations()[1];
    EXPECT_EQ(c->OpType(), T::Zoom);
    EXPECT_EQ(c->OpGroupId(), 7);
    EXPECT_EQ(c->OpArg1(), 1.5f);
    EXPECT_EQ(c->OpArg2(), 0.25f);
    EXPECT_NE(c, f.ImageEffects()->Operations()[1]) << "a copy, not the same operation";
}

// Each frame receives the other's picture and the other's effects without the moving ones. Zoom
// and Sepia of f1 arrive at f2 as Sepia; the lone Move of f2 leaves f1 with empty effects.
TEST(CustomizedFrame, SwapsPicturesAndStillEffectsWithAnotherFrame)
{
    using T = TImageEffectOpType;
    TStubPicture a(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::green, Qt::white));
    TStubPicture b(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::red, Qt::white));
    TTestPage page(100, 100);
    TCustomizedFrame f1(&page);
    TCustomizedFrame f2(&page);
    f1.SetImage(&a);
    f2.SetImage(&b);
    f1.SetImageEffects(effectsOf({TImageEffectOpItem(T::Zoom, 2), TImageEffectOpItem(T::Sepia)}));
    f2.SetImageEffects(effectsOf({TImageEffectOpItem(T::Move, 1, 1)}));
    f1.SwapImageAndEffectsWithFrame(&f2);
    EXPECT_EQ(f1.Image(), &b);
    EXPECT_EQ(f2.Image(), &a);
    EXPECT_TRUE(f1.ImageEffects()->isEmpty());
    EXPECT_EQ(typesOf(f2.ImageEffects()), (std::vector<T>{T::Sepia}));
}

// Starts from a photo in a user frame, which auto-fill may change, and then alters one thing at a
// time: the picture, the kind of frame, and the picture's presence.
TEST(CustomizedFrame, AutoFillLeavesScrapsAndUserBackgroundsAlone)
{
    // Just enough of a picture to be set on a frame. It is never drawn here, so its loading
    // methods can do nothing.
    struct TScrap final : TOrderImageBase {
        QString GetImageID() const override { return QStringLiteral("scrap:\\x.png"); }
        QSizeF GetImageSize() const override { return QSizeF(10, 10); }
        QDateTime GetImageDate() const override { return {}; }
        std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
        bool hasExifDate() const override { return false; }
        bool GetIsImageScrap() const override { return true; }
        void LoadBitmap(TBitmapSurface&, qint32, qint32, TOrderBitmapMode) override {}
        void CopyToFile(const QString&) override {}
        void SortAndDesignInfoPreLoad() override {}
    } scrap;
    TStubPicture photo(QStringLiteral("memory.png"), MakeTestPattern(20, 10, Qt::green, Qt::white));
    TTestPage page(100, 100);
    TCustomizedFrame f(&page);
    f.SetImage(&photo);
    EXPECT_TRUE(f.isImageCustomizableForAutoFill());
    EXPECT_TRUE(f.isImageMoveable());
    f.SetImage(&scrap);
    EXPECT_FALSE(f.isImageCustomizableForAutoFill());
    // The photo is put back so that the kind of frame is the sole difference from the first check.
    f.SetImage(&photo);
    f.SetTypeFrame(TTypeFrame::FrameBgUser);
    EXPECT_FALSE(f.isImageCustomizableForAutoFill());
    f.SetImage(nullptr);
    f.SetTypeFrame(TTypeFrame::FrameUser);
    EXPECT_FALSE(f.isImageCustomizableForAutoFill()) << "no picture to keep";
    EXPECT_FALSE(f.isImageMoveable());
}
