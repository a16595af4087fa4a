/*
 * Guards the built-in style book against drifting from the code that uses it. A table pairs style
 * names with the parts and classes the screens look up, and the first test builds each style and
 * searches it for those parts. The second looks inside a few tile and button styles for a shadow
 * and for animations bound to press and hover. The last draws the gallery of the whole book page
 * by page on a form that is never shown, under a fake animation clock, and compares each picture
 * with a stored one.
 */
#include "platform/gui/styled/style_gallery.h"

#include "platform/gui/form.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/style_book.h"
#include "platform/gui/styled/testsupport/fake_clock.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// LC_TESTDATA_DIR and LC_BINARY_DIR have to reach the compiler as string literals: they are joined
// to the text that follows them at compile time, so a path computed at run time would not build
// here.
const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens/styled");
// Kept in a tree of its own, so that what a run produces does not mix with the reference pictures.
// The golden test creates the folder before its first comparison.
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/styled-goldens");

// The styles the screens and popups name, with the parts their code looks up
// (the class each part must have; a part of another class counts as missing).
struct TNamedStyle
{
    // Plain pointers to literals, which live as long as the program, so an entry owns no text.
    // These names and the ones below are converted as Latin-1, so they have to stay within that
    // range.
    const char* style;
    // Part name first, class name second. The class may be an ancestor of the real one:
    // "rectangleleft" is listed as a TControl, so any class derived from it is accepted. An empty
    // list still demands something: the style must be in the book and a tree must come out of it.
    std::vector<std::pair<const char*, const char*>> parts;
};

// A part or style that a screen starts to look up needs an entry here, as the test sees nothing
// beyond this list. The order of the entries decides only which failure is met first.
const std::vector<TNamedStyle>& namedStyles()
{
    // Built once, at the first call, and kept until the program ends, so the reference handed out
    // stays valid. Being local to the function, it does not depend on the order in which globals
    // are initialised.
    static const std::vector<TNamedStyle> list = {
        {"ToolBarHdrstyle",
         {{"textapp1", "TText"}, {"textapp2", "TText"}, {"textalt", "TText"}, {"textaltmobile", "TText"},
          {"layouttopbar", "TLayout"}, {"layoutlogo", "TLayout"}}},
        {"printSelImg",
         {{"title", "TText"}, {"titleqty", "TText"}, {"titlebar", "TRectangle"}, {"qtybar", "TRectangle"},
          {"content", "TLayout"}, {"btnLess", "TButton"}, {"btnMore", "TButton"}, {"btnFullScreen", "TButton"},
          {"imgWarning", "TRSSVGImage"}}},
        {"designSelImgUsed",
         {{"title", "TText"}, {"titleqty", "TText"}, {"titlebar", "TRectangle"}, {"qtybar", "TRectangle"},
          {"content", "TLayout"}, {"rectCheckOn", "TRectangle"}}},
        {"chooseImgMobile",
         {{"title", "TText"}, {"titleqty", "TText"}, {"titlebar", "TRectangle"}, {"qtybar", "TRectangle"},
          {"content", "TLayout"}, {"rectCheckOn", "TRectangle"}, {"rectCheckOff", "TRectangle"}}},
        // The folder headers of the print and picture lists, in either state
        // and design: the choice lists' select buttons included.
        {"printSelFolderExpanded",
         {{"title", "TText"}, {"titleqty", "TText"}, {"content", "TLayout"}, {"clickzone", "TLayout"},
          {"linesep", "TLine"}, {"btnSelectAll", "TButton"}, {"btnSelectNone", "TButton"}}},
        {"printSelFolderCollapsed",
         {{"title", "TText"}, {"titleqty", "TText"}, {"content", "TLayout"}, {"clickzone", "TLayout"},
          {"linesep", "TLine"}, {"btnSelectAll", "TButton"}, {"btnSelectNone", "TButton"}}},
        {"printSelFolderExpandedMobile",
         {{"title", "TText"}, {"titleqty", "TText"}, {"content", "TLayout"}, {"clickzone", "TLayout"},
          {"linesep", "TLine"}, {"btnSelectAll", "TButton"}, {"btnSelectNone", "TButton"}}},
        {"printSelFolderCollapsedMobile",
         {{"title", "TText"}, {"titleqty", "TText"}, {"content", "TLayout"}, {"clickzone", "TLayout"},
          {"linesep", "TLine"}, {"btnSelectAll", "TButton"}, {"btnSelectNone", "TButton"}}},
        {"designSelFolderExpanded",
         {{"title", "TText"}, {"titleqty", "TText"}, {"content", "TLayout"}, {"clickzone", "TLayout"},
          {"linesep", "TLine"}, {"btnSelectAll", "TButton"}, {"btnSelectNone", "TButton"}}},
        {"designSelFolderCollapsed",
         {{"title", "TText"}, {"titleqty", "TText"}, {"content", "TLayout"}, {"clickzone", "TLayout"},
          {"linesep", "TLine"}, {"btnSelectAll", "TButton"}, {"btnSelectNone", "TButton"}}},
        {"designSelFolderExpandedMobile",
         {{"title", "TText"}, {"titleqty", "TText"}, {"content", "TLayout"}, {"clickzone", "TLayout"},
          {"linesep", "TLine"}, {"btnSelectAll", "TButton"}, {"btnSelectNone", "TButton"}}},
        {"designSelFolderCollapsedMobile",
         {{"title", "TText"}, {"titleqty", "TText"}, {"content", "TLayout"}, {"clickzone", "TLayout"},
          {"linesep", "TLine"}, {"btnSelectAll", "TButton"}, {"btnSelectNone", "TButton"}}},
        {"PanelPopUpBgStyle", {}},
        {"GroupBoxSimpleStyle", {{"text", "TText"}}},
        {"groupboxsimplemobilestyle", {{"text", "TText"}}},
        {"GroupBoxSimpleStyleWithoutTitle", {}},
        {"GroupBoxPanelSimpleStyle", {{"text", "TText"}}},
        {"GroupBoxPanelSimpleMobileStyle", {{"text", "TText"}}},
        {"GroupBoxPanelSimpleSmallStyle", {{"text", "TText"}}},
        {"HorzScrollBoxSmallStyle", {}},
        {"scrollboxstyle", {}},
        {"comboboxstyle", {{"text", "TText"}}},
        {"combopopupstyle", {}},
        {"lblFieldStyle", {{"text", "TText"}}},
        {"lblFieldRequiredStyle", {{"text", "TText"}}},
        {"lblStatusStyle", {{"text", "TText"}}},
        {"editFieldStyle", {{"text", "TText"}, {"prompt", "TText"}, {"caret", "TRectangle"}}},
        {"editFieldRequiredStyle", {{"text", "TText"}, {"prompt", "TText"}, {"caret", "TRectangle"}}},
        {"MemoFrameTextStyle", {{"text", "TText"}}},
        {"MemoFrameTextBorderStyle", {{"text", "TText"}}},
        {"breadcrumbPanel", {{"line", "TLine"}}},
        {"breadcrumbBtnPrev", {{"text", "TText"}}},
        {"breadcrumbBtnNext", {{"text", "TText"}}},
        {"breadcrumbBtnStepDone", {{"text", "TText"}, {"textStepNo", "TText"}}},
        {"breadcrumbBtnStepToDo", {{"text", "TText"}, {"textStepNo", "TText"}}},
        {"breadcrumbBtnStepToDoOFF", {{"text", "TText"}, {"textStepNo", "TText"}}},
        {"BackBtnNext", {{"text", "TText"}}},
        {"BackBtnPrevious", {{"text", "TText"}}},
        {"btnfloatinglow", {{"text", "TText"}}},
        {"btnfloatinglowsubtitle", {{"text", "TText"}}},
        {"btnfloatinglowimage", {{"text", "TText"}, {"image", "TRSSVGImage"}}},
        {"btnfloatinglowimageonly", {{"image", "TRSSVGImage"}}},
        {"btnfloatinglowimagebigfont", {{"text", "TText"}, {"image", "TRSSVGImage"}}},
        {"btnfloatingblack", {{"text", "TText"}}},
        {"btnfloatingblackimage", {{"text", "TText"}, {"image", "TRSSVGImage"}}},
        {"btnfloatingblacklarge", {{"text", "TText"}}},
        {"btnfloatingblackzoom", {{"image", "TRSSVGImage"}}},
        {"btnfloatingbigbottombar", {{"text", "TText"}}},
        {"btnfloatingbigbottombarlow", {{"text", "TText"}}},
        {"btnfloatingbigbottombarimagelow", {{"text", "TText"}, {"image", "TRSSVGImage"}}},
        {"btnfloatingwhitemore", {{"image", "TRSSVGImage"}}},
        {"btnfloatingwhiteless", {{"image", "TRSSVGImage"}}},
        {"btnfloatingwhitefullscreen", {{"image", "TRSSVGImage"}}},
        {"btnfloatingwhiteselect", {{"image", "TRSSVGImage"}}},
        {"buttonbighigh", {{"text", "TText"}}},
        {"buttonbackbig", {{"text", "TText"}}},
        {"buttonnextbig", {{"text", "TText"}}},
        {"buttonprevbig", {{"text", "TText"}}},
        {"buttoncarretleftright", {}},
        {"buttoncarretrightleft", {}},
        {"buttoncarretleftleft", {}},
        {"buttoncarretrightright", {}},
        {"buttoncopieadd", {}},
        {"buttoncopiesub", {}},
        {"buttondelete", {}},
        {"buttonextraset", {}},
        {"buttonremoveextraset", {}},
        {"btntilewhite", {{"image", "TRSSVGImage"}, {"text", "TText"}, {"description", "TText"}}},
        {"btnimage", {{"image", "TRSSVGImage"}, {"drawlayout", "TLayout"}, {"text", "TText"}, {"description", "TText"}}},
        {"btnImageTxt3line",
         {{"image", "TRSSVGImage"}, {"drawlayout", "TLayout"}, {"text", "TText"}, {"description", "TText"},
          {"btnZoom", "TButton"}}},
        {"btntileblack",
         {{"drawlayout", "TLayout"}, {"text", "TText"}, {"textloading", "TText"}, {"layoutloading", "TLayout"},
          {"aniloading", "TAniIndicator"}, {"texterror", "TText"}, {"layouterror", "TLayout"}}},
        {"btntilemedia", {{"image", "TRSSVGImage"}, {"text", "TText"}, {"description", "TText"}}},
        {"btntilemediamobile", {{"image", "TRSSVGImage"}, {"text", "TText"}, {"description", "TText"}}},
        {"productsizeprint",
         {{"layoutResize", "TLayout"}, {"text", "TText"}, {"description", "TText"}, {"pricetext", "TText"},
          {"layouttext", "TLayout"}, {"textPrefix2", "TText"}, {"drawlayout", "TLayout"}, {"btnZoom", "TButton"}}},
        {"productsizecard",
         {{"layoutResize", "TLayout"}, {"text", "TText"}, {"description", "TText"}, {"pricetext", "TText"},
          {"layouttext", "TLayout"}, {"textPrefix2", "TText"}}},
        {"productsizealbum",
         {{"layoutResize", "TLayout"}, {"text", "TText"}, {"description", "TText"}, {"pricetext", "TText"},
          {"btnZoom", "TButton"}, {"drawlayout", "TLayout"}, {"subtext", "TText"}}},
        {"productthemealbum", {{"layoutResize", "TLayout"}, {"text", "TText"}, {"drawlayout", "TLayout"}}},
        {"productsizemediasave",
         {{"layoutResize", "TLayout"}, {"text", "TText"}, {"description", "TText"}, {"pricetext", "TText"},
          {"layouttext", "TLayout"}, {"textPrefix2", "TText"}, {"drawlayout", "TLayout"}, {"btnZoom", "TButton"},
          {"basicpricetext", "TText"}, {"mediapricetext", "TText"}}},
        // The page overviews: the page's picture, its label in "description",
        // and for the open book a frame over both pages, halved at each resize.
        {"productsizecalendarmonthly", {{"drawlayout", "TLayout"}, {"text", "TText"}, {"description", "TText"}}},
        {"productsizecalendarannual", {{"drawlayout", "TLayout"}, {"text", "TText"}, {"description", "TText"}}},
        {"productoverviewalbumopen",
         {{"drawlayout", "TLayout"}, {"description", "TText"}, {"drawRect", "TRectangle"},
          {"drawlayoutRight", "TLayout"}, {"rectangleleft", "TControl"}, {"rectangleright", "TControl"}}},
        {"productoverviewalbumfront", {{"drawlayout", "TLayout"}, {"description", "TText"}}},
        {"productoverviewalbumback", {{"drawlayout", "TLayout"}, {"description", "TText"}}},
        {"panelPopupStepStyle", {}},
        {"PanelRightColumnStyle1", {}},
        {"panelnbimgselection", {{"txtnbimgselection", "TText"}, {"txtnbimgselectioncount", "TText"}}},
        {"panelimageeditoractions", {}},
        {"panelimageeditorimageinfo",
         {{"title", "TText"}, {"imgName", "TText"}, {"labelImgName", "TText"}, {"imgDPI", "TText"},
          {"labelImgDPI", "TText"}, {"imgQuality", "TText"}, {"labelImgQuality", "TText"}, {"imgSize", "TText"},
          {"labelImgSize", "TText"}}},
        {"panelimageeditorintsetting", {}},
        {"buttonimageeditoraction", {{"text", "TText"}, {"image", "TRSSVGImage"}}},
        {"panelimageeditorintsettingwimg",
         {{"text", "TText"}, {"image", "TRSSVGImage"}, {"btnLess", "TButton"}, {"btnMore", "TButton"}, {"edit", "TEdit"}}},
        {"panelImageEditorIntSettingWimgNoEdit",
         {{"text", "TText"}, {"image", "TRSSVGImage"}, {"btnLess", "TButton"}, {"btnMore", "TButton"}}},
        {"panelImageEditorFrame", {}},
        {"panelImageEditorCorner", {}},
        {"panelImageEditorCenter", {}},
        {"layoutcolorpicker", {{"rectColor", "TRectangle"}}},
        {"TrackBarThumbnailsSizeStyle", {{"buttonInc", "TRectangle"}, {"buttonDec", "TRectangle"}, {"track", "TRectangle"}}},
        {"TrackBarPageCountStyle", {{"buttonInc", "TRectangle"}, {"buttonDec", "TRectangle"}, {"track", "TRectangle"}}},
        {"VertScrollDragOver", {}},
        {"dragDropReplaceStyle", {}},
        {"dragDropInsertStyle", {}},
        {"shoppingcartlineindex", {{"labeldescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}}},
        {"shoppingcartlinecd", {{"labeldescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}}},
        {"crossselling",
         {{"layoutprint", "TRectangle"}, {"layoutprintimg", "TLayout"}, {"labelprintdesc", "TText"},
          {"buttonprint", "TButton"}, {"textprintprice", "TText"}, {"layoutcd", "TRectangle"},
          {"labelcddesc", "TText"}, {"textindexprice", "TText"}, {"layoutdesignerprintimg", "TLayout"},
          {"layoutCentered", "TLayout"}}},
        {"shoppingcartlineprint", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}, {"buttonextraset", "TButton"}, {"buttonremoveextraset", "TButton"}}},
        {"shoppingcartlineprintmobile", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}, {"buttonextraset", "TButton"}, {"buttonremoveextraset", "TButton"}}},
        {"shoppingcartlinemediasave", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}}},
        {"shoppingcartlinemediasavemobile", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}}},
        {"shoppingcartlinecalendarmonthly", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}}},
        {"shoppingcartlinecalendarmonthlymobile", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}}},
        {"shoppingcartlinecalendarannual", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}}},
        {"shoppingcartlinecalendarannualmobile", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}}},
        {"shoppingcartlinealbum", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}}},
        {"shoppingcartlinealbummobile", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}}},
        {"shoppingcartlinecard", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}}},
        {"shoppingcartlinecardmobile", {{"layoutpreview", "TLayout"}, {"layoutcontrols", "TLayout"}, {"layoutproduct", "TLayout"}, {"textdescription", "TText"}, {"texttotalprice", "TText"}, {"buttondelete", "TButton"}, {"buttoncopieadd", "TButton"}, {"buttoncopiesub", "TButton"}, {"editcopiecount", "TEdit"}}},
    };
    return list;
}

// Builds each listed style outside any screen and looks its parts up in the tree. A missing style
// or part ends the whole test, so the entries after it go unchecked in that run, while a part of
// the wrong class is noted and the walk goes on. Example: "btnfloatinglowimage" must hold "text"
// as a TText and "image" as a TRSSVGImage; if "image" were a TText, that would be reported and the
// next style taken up.
TEST(StyleBookContent, EveryStyleTheScreensNameIsThereWithItsParts)
{
    const TStyleBook& book = TStyleBook::Default();
    TForm form;
    for (const TNamedStyle& named : namedStyles()) {
        const QString name = QString::fromLatin1(named.style);
        // Asked before the style is built, so that a name the book lacks is told apart from a
        // style that is listed but yields no tree.
        ASSERT_TRUE(book.Contains(name)) << named.style;
        // No owner is passed, so the unique_ptr is what frees the tree at the end of each turn.
        // The parts found below are bare pointers into it and must not be kept past that.
        std::unique_ptr<TControl> tree(book.CreateStyle(name, nullptr));
        ASSERT_NE(tree, nullptr) << named.style;
        for (const auto& [part, cls] : named.parts) {
            // The root is compared first because it may itself be the part, and the search is not
            // relied on to return the component it starts from. Case is ignored, so "rectCheckOn"
            // also accepts a root named "rectcheckon".
            TComponent* found = tree->StyleName().compare(QLatin1String(part), Qt::CaseInsensitive) == 0
                                    ? tree.get()
                                    : tree->FindStyleResource(QString::fromLatin1(part));
            // Has to stop the test, as the next check dereferences the pointer: going on with null
            // would crash the run instead of naming the part.
            ASSERT_NE(found, nullptr) << named.style << " lacks " << part;
            // The message spells out style, part and both classes, because one source line serves
            // the whole table and would not tell which entry failed.
            EXPECT_TRUE(found->InheritsFrom(QString::fromLatin1(cls)))
                << named.style << "." << part << " is a " << found->ClassName().toStdString() << ", not a " << cls;
        }
    }
}

// Examines what the style trees contain, not pixels or running animations: the shadow must be an
// effect hung on the picture part, and each button must hold an animation for either trigger. What
// those animations change on screen is not tested here.
TEST(StyleBookContent, TilePicturesCastAShadowAndHoverAndPressAnimate)
{
    const TStyleBook& book = TStyleBook::Default();
    std::unique_ptr<TControl> tile(book.CreateStyle(QStringLiteral("btnimage"), nullptr));
    // The cast gives null both for a missing part and for one that is not a control, so the single
    // check below covers the two cases.
    auto* image = dynamic_cast<TControl*>(tile->FindStyleResource(QStringLiteral("image")));
    ASSERT_NE(image, nullptr);
    bool shadow = false;
    // Only the first level under the picture counts: a shadow on the tile's root or deeper inside
    // the picture would not satisfy the test. A class derived from TShadowEffect does.
    for (TComponent* c : image->Children())
        shadow = shadow || c->InheritsFrom(QStringLiteral("TShadowEffect"));
    EXPECT_TRUE(shadow);
    // A floating button's colour answers to the press and its hover layer to the mouse.
    for (const char* style : {"btnfloatingblackimage", "btnfloatingbigbottombar", "BackBtnNext"}) {
        std::unique_ptr<TControl> b(book.CreateStyle(QString::fromLatin1(style), nullptr));
        // A new list for each style, so a trigger found in one button cannot satisfy the check for
        // another.
        QStringList triggers;
        // Walks the whole tree, as an animation may sit beneath whichever part it drives. The cast
        // takes in every class derived from TAnimation, so the kind of animation makes no
        // difference.
        b->ForEachInTree([&](TComponent* c) {
            if (auto* a = dynamic_cast<TAnimation*>(c))
                triggers << a->Trigger();
        });
        // The list is searched for the whole string, case included: "IsPressed=false" does not
        // count, nor would a combined trigger such as "IsPressed=true;IsMouseOver=true". Other
        // triggers and repeats in the list do no harm.
        EXPECT_TRUE(triggers.contains(QStringLiteral("IsPressed=true"))) << style;
        // Checked apart from the press, and neither check stops the test, so one run tells which
        // of the two triggers a style lacks.
        EXPECT_TRUE(triggers.contains(QStringLiteral("IsMouseOver=true"))) << style;
    }
}

// Each picture holds a page of styles, not a single one, so a changed style shows up as a mismatch
// of the page it sits on. A style added to the book or taken out of it can move others to
// different cells and so alter several pictures at once.
TEST(StyleSheetGolden, EveryStyleOfTheBookLooksAsItsGoldenPageByPage)
{
    const TStyleBook& book = TStyleBook::Default();
    const int pages = TStyleGallery::PageCount(book);
    // Without this a page count that is too low would leave styles undrawn and the test would
    // still pass. Example: 45 styles at 5 x 4 = 20 cells a page need 3 pages, since 3 x 20 = 60
    // covers them, while 2 pages give 40 and fail. It is a lower bound only. The cast keeps the
    // comparison between signed numbers.
    ASSERT_GE(pages * TStyleGallery::Columns * TStyleGallery::Rows, int(book.StyleNames().size()));
    // Creates missing parent folders as well and accepts a path that already exists, so repeated
    // runs need no cleanup in between.
    QDir().mkpath(kActual);
    for (int page = 0; page < pages; ++page) {
        // Declared before the form and therefore destroyed after it, so the clock is still there
        // while the form's controls and their animations are torn down. Both are new for each
        // page, so time advanced for one page does not carry over into the next.
        TFakeAnimationClock clock;
        TForm form;
        // 5 x 200 = 1000 wide and 4 x 140 = 560 high, exactly one page: a smaller form would cut
        // cells off, a larger one would add an empty margin to the picture.
        form.SetClientSize(TStyleGallery::PageWidth, TStyleGallery::PageHeight);
        // The backdrop is part of the goldens: another colour here changes the pictures wherever
        // the styles let it show through.
        form.SetFill(0xFFF0F4F8);
        // The form is both owner and parent of the page, so the returned layout is not kept here
        // and goes away with the form at the end of the turn.
        TStyleGallery::BuildPage(&form, &form, book, page);
        // This form is never shown, so no paint cycle comes along to build the waiting styles;
        // without this call the picture would be taken while they are still pending.
        ApplyPendingStyles(&form);
        // Has to come after the styles are applied and before the picture is taken, because the
        // animations inside a style do not exist until it is built. Stepping the time by hand puts
        // animated parts at the same moment in every run, whatever the speed of the machine.
        clock.Advance(1000);
        // The file name counts from 0 as the loop does: %1 becomes the page number, so page 2 is
        // compared with style_sheet_2.png.
        const TGoldenCheck check =
            CheckGolden(RenderForm(form), kGoldens + QStringLiteral("/style_sheet_%1.png").arg(page), kActual, 8, 0.002);
        // Does not stop the loop, so one mismatch does not hide the later pages and a run reports
        // every page that differs.
        EXPECT_TRUE(check.Matched) << "page " << page << ": " << check.Message.toStdString();
    }
}

} // namespace
