/*
 * Ties one picture to the products that print it. A group points to the picture and the order
 * without owning them, and owns its entries, which hold the quantity, channel and edits for one
 * product. Entries reach the picture, the order and the main window through their group, so the
 * back pointer has to be set before sizes or labels mean anything. An entry that was just loaded
 * has no product; the first lookup that matches its format attaches it, and later lookups compare
 * product pointers. Print sizes start from the channel's or format's size in mm and are then
 * passed to TPrintGeometry with the picture's ratio and the edits' adjust.
 */
#include "order/images/print_group.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "foundation/tools/image_tools.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/effects/image_effects.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "xml/serializer/xml_serializer.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- entry

LC_RTTI_IMPLEMENT(TImageTirageData)
{
    b.Prop("Channel", &TImageTirageData::Channel, &TImageTirageData::SetChannel);
    b.Prop("Quantity", &TImageTirageData::Quantity, &TImageTirageData::SetQuantity);
    b.Prop("TirageId", &TImageTirageData::TirageId, &TImageTirageData::SetTirageId);
    b.Prop("Effects", &TImageTirageData::feffects, &TImageTirageData::SetEffects);
    // The getter works out the position from the live product list, while the setter stores a
    // plain number. The two therefore differ until a product is attached.
    b.Prop("ProductOrder", &TImageTirageData::ProductOrder, &TImageTirageData::SetProductOrder);
}

// The edits list exists from the start, because the ratio, crop and box methods use feffects
// without a null test.
TImageTirageData::TImageTirageData() : feffects(std::make_unique<TImageEffects>()) {}

// Copies the channel and format id from the product, so a later change of the product's format
// does not reach this entry. The product must not be null.
TImageTirageData::TImageTirageData(TImageTirageGroupData* group, TTirageProduct* product, qint32 qty)
    : feffects(std::make_unique<TImageEffects>()), fTirageProd(product), fGroup(group)
{
    Tirage2* tir = product->Tirage();
    fChannel = tir ? tir->Channel() : 0;
    fTirageId = product->GetTirageId();
    // The fallback applies at creation alone: SetQuantity later stores 0 or a negative number as
    // given.
    fQuantity = qty > 0 ? qty : product->Quantity();
}

TImageTirageData::~TImageTirageData() = default;

// Returns null when the parent is accepted. Otherwise it returns the class it expects and leaves
// the current group untouched.
const TRttiClass* TImageTirageData::SetParent(TRttiObject* parent)
{
    auto* group = dynamic_cast<TImageTirageGroupData*>(parent);
    if (!group)
        return &TImageTirageGroupData::StaticClass();
    fGroup = group;
    return nullptr;
}

void TImageTirageData::SetQuantity(qint32 v)
{
    if (fQuantity != v)
        fQuantity = v;
}

// Pointers obtained earlier from GetEffects are invalid after this call, since the old list is
// destroyed.
void TImageTirageData::SetEffects(std::unique_ptr<TImageEffects> effects)
{
    // An entry always has a list; a file without one gives an empty list.
    feffects = effects ? std::move(effects) : std::make_unique<TImageEffects>();
}

qint32 TImageTirageData::ProductOrder() const
{
    // Just loaded, no product yet: the stored position is what attaches it.
    if (!fTirageProd)
        return fProductOrder;
    TPrintOrder* order = fGroup ? fGroup->Order() : nullptr;
    if (!order)
        return -1;
    // Counts the products of the same format that stand before this one. With formats 2, 3, 2 in
    // the order, the first product gets 0 and the third gets 1, because the product of format 3 is
    // not counted.
    qint32 pos = 0;
    const TOwnerList<TTirageProduct>& prods = order->TirageProducts();
    for (int i = 0; i < prods.Count(); ++i) {
        TTirageProduct* p = prods[i];
        // Identity is tested before the format, so the entry's own product is not counted in its
        // position.
        if (p == fTirageProd)
            return pos;
        if (p->Tirage() && p->Tirage()->Id() == fTirageId)
            ++pos;
    }
    return -1;
}

TOrderImageBase* TImageTirageData::Image() const
{
    return fGroup ? fGroup->Image() : nullptr;
}

IMainFrame* TImageTirageData::mainFrame() const
{
    TPrintOrder* order = fGroup ? fGroup->Order() : nullptr;
    return order ? order->MainFrame() : nullptr;
}

float TImageTirageData::pictureAspectRatio() const
{
    TOrderImageBase* img = Image();
    // Without a picture the ratio is 1, as for a square one, so the size methods still get a
    // usable number.
    return img ? TPrintGeometry::PictureAspectRatio(img->GetImageSize()) : 1.0F;
}

float TImageTirageData::VariableLengthAspectRatio() const
{
    return pictureAspectRatio() * feffects->AspectRatioAdjust();
}

void TImageTirageData::SetVariableLengthAspectRatio(float value)
{
    // The old ratio must be read before the adjust changes, as the new adjust is scaled from it.
    // For a picture of ratio 3 with adjust 1, asking for 2 gives adjust 2/3, and reading back
    // gives 3 x 2/3 = 2.
    const float old = VariableLengthAspectRatio();
    feffects->SetAspectRatioAdjust(TPrintGeometry::AdjustForAspectRatio(feffects->AspectRatioAdjust(), old, value));
    LogDebugFmt(QStringLiteral("%s.SetVariableLengthAspectRatio: old=%f -> new=%f, recalc=%f"),
                {DebugLabel(), double(old), double(value), double(VariableLengthAspectRatio())});
}

bool TImageTirageData::IsDirectPrint() const
{
    // Uses the channel copied into the entry, not the one the product's format has now.
    return fChannel == 0 && fTirageProd && fTirageProd->IsDirectPrint();
}

bool TImageTirageData::IsVariableLength() const
{
    return fTirageProd && fTirageProd->IsVariableLength();
}

// A channel takes precedence over the format, and its size is already in mm. The format's size is
// in cm, hence the factor 10: a 10 x 15 format gives 100 x 150. Callers without a main window get
// an ESystem for an entry with a channel, but not for one without.
QSizeF TImageTirageData::GetPrintProductSizeInMm(IMainFrame* main) const
{
    if (fChannel != 0) {
        if (!main)
            throw ESystem(QStringLiteral("TImageTirageData.GetPrintProductSizeInMm: no main window"));
        Channel2* ch = main->GetWebSvcChannels()->byId(fChannel);
        return QSizeF(ch->Largeur(), ch->Longueur());
    }
    Tirage2* tir = fTirageProd ? fTirageProd->Tirage() : nullptr;
    if (!tir)
        throw ESystem(QStringLiteral("TImageTirageData.GetPrintProductSizeInMm: no print format"));
    return QSizeF(tir->Largeur() * 10.0, tir->Longueur() * 10.0);
}

QSizeF TImageTirageData::GetImageSizeInMm(IMainFrame* main) const
{
    // The product decides whether the length varies even when the nominal size comes from a
    // channel.
    return TPrintGeometry::ImageSizeInMm(GetPrintProductSizeInMm(main), IsVariableLength(), pictureAspectRatio(),
                                         feffects->AspectRatioAdjust());
}

QSizeF TImageTirageData::VariableLengthMaxSizeInMm(IMainFrame* main) const
{
    return TPrintGeometry::VariableLengthMaxSizeInMm(GetPrintProductSizeInMm(main));
}

QSizeF TImageTirageData::VariableLengthMinSizeInMm(IMainFrame* main) const
{
    return TPrintGeometry::VariableLengthMinSizeInMm(GetPrintProductSizeInMm(main));
}

float TImageTirageData::VariableLengthMaxAspectRatio(IMainFrame* main) const
{
    return TPrintGeometry::VariableLengthMaxAspectRatio(GetPrintProductSizeInMm(main));
}

float TImageTirageData::VariableLengthMinAspectRatio(IMainFrame* main) const
{
    return TPrintGeometry::VariableLengthMinAspectRatio(GetPrintProductSizeInMm(main));
}

bool TImageTirageData::requiresCrop() const
{
    // The edits are asked first, and a fixed length returns before any size is needed. That
    // matters because the size lookup throws ESystem when an entry has a channel but no order to
    // give a main window.
    if (feffects->requiresCrop())
        return true;
    if (!IsVariableLength())
        return false;
    return TPrintGeometry::RequiresCrop(GetPrintProductSizeInMm(mainFrame()), true, pictureAspectRatio(),
                                        feffects->AspectRatioAdjust(), false);
}

// Fits the print's shape into the given box. A print of 100 x 150 mm in a 300 x 300 box gives 200
// x 300, and a turned frame swaps the sides to give 300 x 200.
QSizeF TImageTirageData::ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                         TOrderBitmapMode bitmapMode) const
{
    // Negative limits are accepted and count by their absolute value.
    float w = float(std::abs(bitmapWidthMax)), h = float(std::abs(bitmapHeightMax));
    const QSizeF s = GetImageSizeInMm(mainFrame());
    bool turned = feffects->RotateFrame();
    // A square print has no orientation to correct, so the picture is not looked at.
    if (bitmapMode == obm_sizeMaxNoRotate && s.width() != s.height()) {
        const QSizeF pic = Image() ? Image()->GetImageSize() : QSizeF();
        // A side comparison with >= counts a square picture as landscape. So does a missing one,
        // as a default QSizeF is -1 x -1. Example: a 6000 x 4000 picture on a 100 x 150 print
        // differs in orientation, so the box is turned.
        if ((pic.width() >= pic.height()) != (s.width() >= s.height()))
            turned = !turned;
    }
    if (turned)
        TImageTools::AspectRatioSizeCoerceF(w, h, float(s.height()), float(s.width()));
    else
        TImageTools::AspectRatioSizeCoerceF(w, h, float(s.width()), float(s.height()));
    return QSizeF(w, h);
}

QString TImageTirageData::DebugLabel() const
{
    TTirageProduct* prod = fTirageProd;
    // The null branch becomes an empty function, for which the label shows the text "prod=nil"
    // instead.
    return TImageWithEffects::DebugLabel() +
           DebugLabelPart(prod ? std::function<QString()>([prod] { return prod->DebugLabel(); }) : nullptr,
                          QStringLiteral("prod=nil"));
}

// ---------------------------------------------------------------- group

LC_RTTI_IMPLEMENT(TImageTirageGroupData)
{
    b.Prop("Formats", &TImageTirageGroupData::Formats, &TImageTirageGroupData::SetFormats);
    b.Prop("Image", &TImageTirageGroupData::Image, &TImageTirageGroupData::SetImage);
}

TImageTirageGroupData::TImageTirageGroupData() = default;

TImageTirageGroupData::TImageTirageGroupData(TPrintOrder* order, TOrderImageBase* image, TTirageProduct* product,
                                             qint32 qty)
    : fImage(image), fOrder(order)
{
    // The group's picture and order are already set by the initializers, so the new entry can be
    // given this as its group. A qty of 0 or less becomes the product's quantity there.
    fLstFormats.push_back(std::make_unique<TImageTirageData>(this, product, qty));
}

TImageTirageGroupData::~TImageTirageGroupData() = default;

const TRttiClass* TImageTirageGroupData::SetParent(TRttiObject* parent)
{
    // As with the entries, null means accepted, and a refusal names the expected class without
    // changing fOrder.
    auto* order = dynamic_cast<TPrintOrder*>(parent);
    if (!order)
        return &TPrintOrder::StaticClass();
    fOrder = order;
    return nullptr;
}

void TImageTirageGroupData::SetImage(TOrderImageBase* image)
{
    // The picture is replaced before the order is told, so the order sees the new one. A group
    // with no order yet, as during loading, changes it silently.
    fImage = image;
    if (fOrder)
        fOrder->PrintGroupImageChanged();
}

void TImageTirageGroupData::SetFormats(TEntries entries)
{
    fLstFormats = std::move(entries);
    // Entries may arrive without a group or with the one they were taken from. Without this step
    // Image() and ProductOrder() would go on using the old group or none.
    for (auto& e : fLstFormats)
        e->fGroup = this;
}

void TImageTirageGroupData::Check() const
{
    // Stops at the first invalid entry, so the message names one product even when several are
    // affected.
    for (const auto& e : fLstFormats) {
        if (e->IsImageValid())
            continue;
        const QString prod = e->Product() ? e->Product()->ProductLabel() : QString();
        throw EUser(DefaultTexts().txProductInvalidImage.Text({prod, ImageLabel()}));
    }
}

QString TImageTirageGroupData::ImageLabel() const
{
    return fImage ? fImage->ImageLabel() : QString();
}

// Tells whether an entry is the product's, and attaches an unattached one whose format id matches.
// The method is const for the group but writes to the entry, so a mere question can change it.
// With two products of the same format, the one asked first gets the entry and the other then gets
// false. A null product matches the entries that are still unattached.
bool TImageTirageGroupData::belongsTo(TImageTirageData& entry, TTirageProduct* tirProd) const
{
    if (entry.fTirageProd == tirProd)
        return true;
    if (entry.fTirageProd == nullptr && tirProd && entry.fTirageId == tirProd->GetTirageId()) {
        entry.fTirageProd = tirProd;
        return true;
    }
    return false;
}

// The list holds plain pointers to entries the group still owns; they are valid until the entry is
// removed or the entries are replaced.
std::shared_ptr<IArcList<TImageTirageData*>> TImageTirageGroupData::TiragesFindByProd(TTirageProduct* tirProd)
{
    auto lst = TArcList<TImageTirageData*>::Create();
    ImgsDataListFeed(tirProd, *lst);
    return lst;
}

void TImageTirageGroupData::ImgsDataListFeed(TTirageProduct* tirProd, IArcList<TImageTirageData*>& lst)
{
    for (auto& e : fLstFormats)
        if (belongsTo(*e, tirProd))
            lst.Add(e.get());
}

// Returns at the first match, so further unattached entries of the same format stay unattached
// until another lookup goes over them.
bool TImageTirageGroupData::HasImgsAvailableForProd(TTirageProduct* tirProd)
{
    for (auto& e : fLstFormats)
        if (belongsTo(*e, tirProd))
            return true;
    return false;
}

void TImageTirageGroupData::TirageProductAdd(TTirageProduct* tirProd, bool bResetQty)
{
    bool found = false;
    // Does not stop at a match: several entries can belong to one product, and each of them has to
    // be attached and, if asked, reset.
    for (auto& e : fLstFormats) {
        if (!belongsTo(*e, tirProd))
            continue;
        found = true;
        if (bResetQty)
            e->SetQuantity(tirProd->Quantity());
    }
    if (!found)
        fLstFormats.push_back(std::make_unique<TImageTirageData>(this, tirProd, tirProd->Quantity()));
}

void TImageTirageGroupData::TirageProductSet(TTirageProduct* tirProd, qint32 qty)
{
    for (auto& e : fLstFormats) {
        if (belongsTo(*e, tirProd)) {
            // An existing entry takes qty as it is, including 0. A new one below goes through the
            // constructor, where 0 turns into the product's quantity.
            e->SetQuantity(qty);
            return;
        }
    }
    fLstFormats.push_back(std::make_unique<TImageTirageData>(this, tirProd, qty));
}

void TImageTirageGroupData::TirageProductDel(IMainFrame* main, TTirageProduct* tirProd, bool force)
{
    // The matches are collected before anything is deleted, because TirageDel erases from
    // fLstFormats and would upset a loop running over it.
    for (TImageTirageData* e : TiragesFindByProd(tirProd)->ToArray())
        TirageDel(main, e, force);
}

void TImageTirageGroupData::TirageDel(IMainFrame*, TImageTirageData* tirDta, bool force)
{
    // The test comes before the removal, so a refused entry is left as it was. After a removal
    // tirDta points to a destroyed object.
    if (!force && tirDta->GetEffects() && !tirDta->GetEffects()->isEmpty())
        throw EUser(DefaultTexts().txImageCustomizedForPrint.Text({ImageLabel()}));
    removeEntry(tirDta);
}

TImageTirageData* TImageTirageGroupData::TirageDuplicate(IMainFrame*, TImageTirageData* tirDta)
{
    TTirageProduct* prod = tirDta->Product();
    if (!prod)
        throw ESystem(QStringLiteral("TImageTirageGroupData.TirageDuplicate: print entry without product"));
    // The copy takes the product's quantity, not that of the entry it was made from, and starts
    // without edits. The vector stores owning pointers, so growing it leaves the addresses of the
    // existing entries valid.
    fLstFormats.push_back(std::make_unique<TImageTirageData>(this, prod, prod->Quantity()));
    return fLstFormats.back().get();
}

// Unlike TirageDel, this deletes without looking at the edits, and an entry of another group
// raises instead of being ignored.
bool TImageTirageGroupData::ImageTirageDel(TImageTirageData* imgTirageData)
{
    auto it = std::find_if(fLstFormats.begin(), fLstFormats.end(),
                           [&](const auto& e) { return e.get() == imgTirageData; });
    if (it == fLstFormats.end())
        throw Exception(QStringLiteral("TImageTirageGroupData.ImageTirageDel : tirageData not found"));
    fLstFormats.erase(it);
    return fLstFormats.empty();
}

void TImageTirageGroupData::removeEntry(TImageTirageData* entry)
{
    auto it = std::find_if(fLstFormats.begin(), fLstFormats.end(), [&](const auto& e) { return e.get() == entry; });
    // An entry that is not in the group is passed over without an error.
    if (it != fLstFormats.end())
        fLstFormats.erase(it);
}

QSizeF TImageTirageGroupData::GetImageSize() const
{
    return fImage ? fImage->GetImageSize() : QSizeF();
}

QSizeF TImageTirageGroupData::ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                              TOrderBitmapMode bitmapMode) const
{
    return fImage ? fImage->ImageSizeForMax(bitmapWidthMax, bitmapHeightMax, bitmapMode) : QSizeF();
}

// Returning the picture lets its groups share one cached bitmap. A group without picture stands
// for itself.
TImageSource* TImageTirageGroupData::GetImageCacheRef()
{
    return fImage ? fImage->GetImageCacheRef() : this;
}

void TImageTirageGroupData::onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                               TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                                               std::unique_ptr<TKZTbitmap>& bitmap)
{
    // Building a bitmap is an error without a picture, whereas the size methods above answer with
    // an invalid QSizeF.
    if (!fImage)
        throw ESystem(QStringLiteral("TImageTirageGroupData.onAsyncBitmapBuild: image invalid"));
    fImage->onAsyncBitmapBuild(main, bitmapWidthMax, bitmapHeightMax, bitmapMode, surface, bitmap);
}

QString TImageTirageGroupData::DebugLabel() const
{
    const QString cls = DebugClassName(*this);
    if (cls == QLatin1String("???"))
        return cls;
    TOrderImageBase* img = fImage;
    return cls + DebugLabelPart(img ? std::function<QString()>([img] { return img->DebugLabel(); }) : nullptr,
                                QStringLiteral("image=nil"));
}

void RegisterPrintGroupClasses(TXMLSerializer& serializer)
{
    // These names are written into saved orders, so changing one would stop existing files from
    // loading.
    serializer.ClassRegister<TImageTirageGroupData>(QStringLiteral("ImagePrintGroupData"));
    serializer.ClassRegister<TImageTirageData>(QStringLiteral("ImagePrintData"));
}
