/*
 * Checks the picture helpers with tables of cases, each row holding an input and the answers
 * expected for it. The tests feed results on as the program would: the label and extension taken
 * from an id go into the label helpers, and the resolution taken from Exif goes into the
 * millimetre size. No picture file is read, since ids are plain strings and Exif blocks are built
 * in place.
 */
#include "order/images/image_info.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderImageInfo, LabelsFromTheId)
{
    // The fields with and without are the label after ImageLabelWithExtension and
    // ImageLabelWithoutExtension, both called with the extension found in the same id.
    struct Case { const char* id; const char* label; const char* ext; const char* with; const char* without; const char* sub; };
    const Case cases[] = {
        {R"(D:\DCIM\100ABC\IMG_0001.JPG)", "IMG_0001", ".JPG", "IMG_0001.JPG", "IMG_0001", R"(D:\DCIM\100ABC)"},
        {"/media/usb/photo.jpeg", "photo", ".jpeg", "photo.jpeg", "photo", "/media/usb"},
        // What follows the last dot is not all ASCII letters and digits: no extension.
        {"/media/usb/photo.j-g", "photo.j-g", "", "photo.j-g", "photo.j-g", "/media/usb"},
        {"/media/usb/photo.jpé", "photo.jpé", "", "photo.jpé", "photo.jpé", "/media/usb"},
        {"nopath", "nopath", "", "nopath", "nopath", ""},
        // A dot in a folder name is no extension of the file.
        {"/media/a.b/photo", "photo", "", "photo", "photo", "/media/a.b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Decoded as UTF-8 so that é reaches the helpers as one non-ASCII letter.
        const QString id = QString::fromUtf8(c.id);
        const QString label = TOrderImageInfo::ImageLabel(id);
        const QString ext = TOrderImageInfo::ImageExtension(id);
        EXPECT_EQ(label, QString::fromUtf8(c.label));
        EXPECT_EQ(ext, QString::fromUtf8(c.ext));
        // With an empty extension both helpers must return the label unchanged, which the rows
        // without an extension rely on.
        EXPECT_EQ(TOrderImageInfo::ImageLabelWithExtension(label, ext), QString::fromUtf8(c.with));
        EXPECT_EQ(TOrderImageInfo::ImageLabelWithoutExtension(label, ext), QString::fromUtf8(c.without));
        // For an id without a folder the helper returns a null string, which Qt compares as equal
        // to the empty one in the table.
        EXPECT_EQ(TOrderImageInfo::ImageSubPathForSort(id), QString::fromUtf8(c.sub));
    }
}

TEST(OrderImageInfo, LabelThatAlreadyEndsWithTheExtensionGetsItOnce)
{
    struct Case { const char* label; const char* ext; const char* with; const char* without; };
    // The comparison ignores case and the label keeps its own spelling, so Beach.jpg does not
    // become Beach.JPG. A different extension is part of the name: Beach.png gets .jpg added
    // behind it and loses nothing.
    const Case cases[] = {
        {"Beach.jpg", ".JPG", "Beach.jpg", "Beach"},
        {"Beach", ".jpg", "Beach.jpg", "Beach"},
        {"Beach.png", ".jpg", "Beach.png.jpg", "Beach.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TOrderImageInfo::ImageLabelWithExtension(c.label, c.ext), QString(c.with));
        EXPECT_EQ(TOrderImageInfo::ImageLabelWithoutExtension(c.label, c.ext), QString(c.without));
    }
}

TEST(OrderImageInfo, OrientationFromTheTag)
{
    struct Case { std::optional<int> tag; float full; int base; bool mirrored; };
    // Tag 0 lies outside the Exif range of 1 to 8 and must act like the plain upright tag 1.
    const Case cases[] = {{std::nullopt, 0, 0, false}, {1, 0, 0, false},   {2, 0, 0, true},    {3, 180, 180, false},
                          {4, 180, 180, true},         {5, 90, 90, true},  {6, 90, 90, false}, {7, 270, 270, true},
                          {8, 270, 270, false},        {0, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.value_or(-1));
        std::optional<TSimplifiedExifData> exif;
        // Without a tag exif stays empty, which tests a missing block rather than a block with a
        // default tag.
        if (c.tag) {
            exif.emplace();
            exif->Orientation = *c.tag;
        }
        const float full = TOrderImageInfo::OrientationFull(exif);
        EXPECT_FLOAT_EQ(full, c.full);
        EXPECT_EQ(TOrderImageInfo::OrientationBase(full), c.base);
        // The tags give whole quarter turns only, so nothing may be left over after the base is
        // taken.
        EXPECT_FLOAT_EQ(TOrderImageInfo::OrientationWisp(full), 0);
        EXPECT_EQ(TOrderImageInfo::OrientationMirrored(exif), c.mirrored);
    }
}

TEST(OrderImageInfo, BaseAndWispOfAnUnevenTurn)
{
    // 100 / 90 is 1.11 and rounds to 1, which leaves 10 degrees. Base and wisp must add up to the
    // full angle for negative turns too: -90 + 40 is -50.
    EXPECT_EQ(TOrderImageInfo::OrientationBase(100), 90);
    EXPECT_FLOAT_EQ(TOrderImageInfo::OrientationWisp(100), 10);
    EXPECT_EQ(TOrderImageInfo::OrientationBase(-50), -90);
    EXPECT_FLOAT_EQ(TOrderImageInfo::OrientationWisp(-50), 40);
}

TEST(OrderImageInfo, MillimetreSizeFromTheResolution)
{
    struct Case { std::optional<float> dpiX, dpiY; double wmm, hmm; };
    // At 96 dpi, 3000 pixels give 3000 * 25.4 / 96 = 793.75 mm. The last row has unequal
    // resolutions, so mixing up the two axes would show.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 793.75, 529.1666666},  // no Exif: 96 dpi
        {0.0f, 0.0f, 793.75, 529.1666666},                  // Exif without resolution
        {300.0f, 300.0f, 254, 169.3333333},
        {300.0f, 150.0f, 254, 338.6666666},
    };
    for (const Case& c : cases) {
        std::optional<TSimplifiedExifData> exif;
        // Only dpiX is tested before both are read, so a row must set both resolutions or neither.
        if (c.dpiX) {
            exif.emplace();
            exif->ResolutionX = *c.dpiX;
            exif->ResolutionY = *c.dpiY;
        }
        const QSizeF mm = TOrderImageInfo::SizeMm({3000, 2000}, TOrderImageInfo::DpiX(exif), TOrderImageInfo::DpiY(exif));
        EXPECT_NEAR(mm.width(), c.wmm, 1e-4);
        EXPECT_NEAR(mm.height(), c.hmm, 1e-4);
    }
}

TEST(OrderImageInfo, CameraMarkers)
{
    struct Case { const char* id; QChar sep; bool mrk; bool autoPrint; };
    // The second row has a folder between the root and MISC, and the last one asks for the other
    // separator. Both are still .mrk files, but not the print order at the root.
    const Case cases[] = {
        {R"(E:\MISC\AUTPRINT.MRK)", '\\', true, true},
        {R"(E:\DCIM\MISC\AUTPRINT.MRK)", '\\', true, false},
        {R"(E:\DCIM\IMG_0001.JPG)", '\\', false, false},
        {"/media/usb:/misc/autprint.mrk", '/', true, true},
        {R"(E:\MISC\AUTPRINT.MRK)", '/', true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(TOrderImageInfo::IsFileMrk(c.id), c.mrk);
        EXPECT_EQ(TOrderImageInfo::IsAutoPrintMrk(c.id, c.sep), c.autoPrint);
    }
}

}  // namespace
