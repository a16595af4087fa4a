#include "order/orderfile/order_file.h"

#include "order/print/lab_order_file.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "order/effects/image_effect_op_item.h"
#include "order/effects/image_effects.h"
#include "order/images/order_image.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/print/lab_order_file.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

const QString kOrderImage = QStringLiteral("OrderImage");

// The products of one list as they are now: the repair removes from the
// list while it walks.
template <class T>
std::vector<T*> Snapshot(const TOwnerList<T>& list)
{
    std::vector<T*> out;
    out.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]);
    return out;
}

// Frames (and the clip-art of their borders) own the picture read with
// them. One of the order's pictures would then have two owners; such a frame
// reads this stand-in instead, its own to free whatever happens to the load,
// and gets the order's picture once the whole file is read.
class TOrderImageInFrame final : public TOrderImageBase
{
public:
    explicit TOrderImageInFrame(TOrderImageBase* img) : fImage(img) {}
    TOrderImageBase* Image() const { return fImage; }

    QString GetImageID() const override { return fImage->ImageID(); }
    QSizeF GetImageSize() const override { return fImage->GetImageSize(); }
    QDateTime GetImageDate() const override { return {}; }
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool hasExifDate() const override { return false; }
    void LoadBitmap(TBitmapSurface&, qint32, qint32, TOrderBitmapMode) override {}
    void CopyToFile(const QString&) override {}
    void SortAndDesignInfoPreLoad() override {}

private:
    TOrderImageBase* fImage; // the order's
};

bool IsUsedListPicture(const TXmlElement& node)
{
    const TqrxDOMElement* prop = qrxAsElement(node->parentRaw());
    return prop && prop->tagName().endsWith(QLatin1String(".A00Images"), Qt::CaseInsensitive);
}

// A clip-art border's decorating picture: the border's own, no picture of
// the customer's.
bool IsClipartPicture(const TXmlElement& node)
{
    const TqrxDOMElement* prop = qrxAsElement(node->parentRaw());
    return prop && prop->tagName().compare(QLatin1String("ClipartFrame.Image"), Qt::CaseInsensitive) == 0;
}

bool IsFramePicture(const TXmlElement& node)
{
    const TqrxDOMElement* prop = qrxAsElement(node->parentRaw());
    if (!prop)
        return false;
    const QString& tag = prop->tagName();
    return tag.compare(QLatin1String("CustomizedFrame.Image"), Qt::CaseInsensitive) == 0 ||
           tag.compare(QLatin1String("ClipartFrame.Image"), Qt::CaseInsensitive) == 0;
}

// The frames get the order's pictures in place of their stand-ins (which
// they free on the way).
void FramePicturesResolve(TProduct& prod)
{
    std::shared_ptr<TCustomizedPageList> pages = prod.GetPagesList();
    if (!pages)
        return;
    for (TCustomizedPageBase* page : *pages) {
        if (!page)
            continue;
        for (TCustomizedFrame* frame : page->CustomizedFrameList()) {
            if (!frame)
                continue;
            if (auto* in = dynamic_cast<TOrderImageInFrame*>(frame->Image()))
                frame->SetImage(in->Image());
            TClipartFrame* clipart = frame->FrameBorder() ? frame->FrameBorder()->ClipartFrame() : nullptr;
            if (auto* in = clipart ? dynamic_cast<TOrderImageInFrame*>(clipart->Image()) : nullptr)
                clipart->SetImage(in->Image());
        }
    }
}

template <class T>
void FramePicturesResolve(const TOwnerList<T>& products)
{
    for (T* prod : Snapshot(products))
        if (prod)
            FramePicturesResolve(*prod);
}

template <class T, class Del>
void FinalizeProducts(TPrintOrder& order, IMainFrame* main, const TOwnerList<T>& products, Del del, QString& message)
{
    for (T* prod : Snapshot(products)) {
        if (!prod || prod->XMLloadFinalize(&order, main))
            continue;
        message += QStringLiteral("\r\n- ") + prod->ProductLabel() + QStringLiteral(": not found, removed");
        (order.*del)(prod, false);
        order.SetDirty();
    }
}

} // namespace

void RegisterOrderXmlClasses(TXMLSerializer& serializer)
{
    serializer.SetClassesOptions(TxsSpecialClassType{TxsSpecialClassTypes::scTonlyRegistered});
    serializer.ClassRegister<TPrintOrder>(QStringLiteral("PrintOrder"));
    serializer.ClassRegister<TTirageProduct>(QStringLiteral("PrintProduct"));
    serializer.ClassRegister<TMediaSaveProduct>(QStringLiteral("MediaSaveProduct"));
    serializer.ClassRegister<TTemplateProduct>(QStringLiteral("TemplateProduct"));
    serializer.ClassRegister<TAlbumProduct>(QStringLiteral("AlbumProduct"));
    serializer.ClassRegister<TImageTirageGroupData>(QStringLiteral("ImagePrintGroupData"));
    serializer.ClassRegister<TImageTirageData>(QStringLiteral("ImagePrintData"));
    serializer.ClassRegister<TImageEffects>(QStringLiteral("ImageEffects"));
    serializer.ClassRegister<TImageEffectOpItem>(QStringLiteral("ImageEffectOpItem"));
    serializer.ClassRegister<TCustomizedFrame>(QStringLiteral("CustomizedFrame"));
    serializer.ClassRegister<TCustomizedPage>(QStringLiteral("CustomizedPage"));
    serializer.ClassRegister<TCustomizedAlbumPage>(QStringLiteral("CustomizedAlbumPage"));
    serializer.ClassRegister<TCustomizedAlbumCover>(QStringLiteral("CustomizedAlbumCover"));
    serializer.ClassRegister<TFrameBorder>(QStringLiteral("FrameBorder"));
    serializer.ClassRegister<TClipartFrame>(QStringLiteral("ClipartFrame"));
    serializer.ClassRegister<TTextBloc>(QStringLiteral("TextBloc"));
    serializer.ClassRegister<Adresse2>(QStringLiteral("Address"));
    serializer.ClassRegister<Tirage2>(QStringLiteral("Print"));
    serializer.ClassRegister<ProductMediaSave2>(QStringLiteral("MediaSaveInfo"));
    serializer.ClassRegister<AlbumPhotographe2>(QStringLiteral("AlbumPhotographe"));
    serializer.ClassRegister<KZTtemplateVandrel2>(QStringLiteral("TemplateVandrel"));
    serializer.ClassRegister<Vignette2>(QStringLiteral("Vignette"));
    serializer.ClassRegister<CouleurMatiere2>(QStringLiteral("MaterColor"));
    serializer.ClassRegister<TPrintOrderSerial>(QStringLiteral("CommandSerial"));
    serializer.ClassRegister<Consommateur2>(QStringLiteral("Consommateur"));
    serializer.ClassRegister<CommandeTemplate2>(QStringLiteral("CommandeTemplate"));
    serializer.ClassRegister<CommandeTemplateCadre2>(QStringLiteral("CommandeTemplateCadre"));
    serializer.ClassRegister<LigneDeCommande2>(QStringLiteral("LigneDeCommande"));
    serializer.ClassRegister<HistoConsoCommande2>(QStringLiteral("HistoConsoCommande"));
    serializer.ClassRegister<GammeFond2>(QStringLiteral("BackgroundRange"));
    serializer.ClassRegister<FondAlbum2>(QStringLiteral("BackgroundAlbum"));
    serializer.ClassRegister<TemplateCalendrier2>(QStringLiteral("TemplateCalendar"));
    serializer.ClassRegister<TemplateCalendrierImage2>(QStringLiteral("TemplateCalendarImage"));
    serializer.ClassRegister<CommandeAlbumPage2>(QStringLiteral("CommandeAlbumPage"));
    serializer.ClassRegister<CommandeAlbumCadre2>(QStringLiteral("CommandeAlbumCadre"));
}

TxsOnStartObjectSave OrderImageSaveHandler(IPrintOrderZipper* zipper)
{
    return [zipper](TXMLSerializer& s, const TRttiObject* obj, const QString& name, const TXmlElement& parent,
                    TXmlElement& result, bool& skip) {
        const auto* img = dynamic_cast<const TOrderImageBase*>(obj);
        if (!img)
            return;
        skip = true;
        QString id = img->ImageID();
        if (id.isEmpty())
            return;
        QString label = img->ImageLabel();
        QString data = img->ImageData();
        if (zipper)
            zipper->ImageToSave(const_cast<TOrderImageBase*>(img), id, label, data);
        result = s.NewNode(parent, kOrderImage, name);
        result->setAttribute(QStringLiteral("id"), id);
        result->setAttribute(QStringLiteral("label"), label);
        result->setAttribute(QStringLiteral("data"), data);
    };
}

TxsOnStartObjectLoad OrderImageLoadHandler(TPrintOrder& order, IMainFrame* main, TOrderReloadReport& report)
{
    // The used pictures by id, as ImageUsedFind answers (the first of an
    // id), rebuilt when the list changed: a look-up per element would walk
    // the whole list for every print group.
    struct TUsedIndex {
        QHash<QString, TOrderImageBase*> byId;
        int indexedCount = -1;
        bool namedOutside = false; // a picture element outside the used list was read
    };
    auto index = std::make_shared<TUsedIndex>();
    return [&order, main, &report, index](TXMLSerializer& s, TRttiObject*& obj, const QString& name,
                                          const TXmlElement& node, bool partial, bool& skip) {
        if (name.compare(kOrderImage, Qt::CaseInsensitive) != 0)
            return;
        if (obj)
            throw EXSSerializationException(QStringLiteral("XML invalid: a picture in place of the order"));
        skip = true;
        if (partial)
            return; // the attributes are not read yet
        // A later used list would replace the pictures that earlier elements
        // were given, under their holders.
        const bool usedList = IsUsedListPicture(node);
        if (usedList && index->namedOutside)
            throw EXSSerializationException(
                QStringLiteral("XML invalid: the used pictures come after pictures that name them"));
        index->namedOutside = index->namedOutside || !usedList;
        const QString id = node->getAttribute(QStringLiteral("id"));
        const TOwnerList<TOrderImageBase>& used = order.usedImagesList();
        if (index->indexedCount != used.Count()) {
            index->byId.clear();
            for (int i = used.Count() - 1; i >= 0; --i) // the first of an id wins
                index->byId.insert(used[i]->ImageID(), used[i]);
            index->indexedCount = used.Count();
        }
        // The used pictures come first in the file, so every later element
        // with the same id (print groups, frames) gets the same object. It is
        // the order's: lent, so that a load failing with it on the way to a
        // property does not free it under the order.
        TOrderImageBase* found = index->byId.value(id);
        if (!found) {
            const QString label = node->getAttribute(QStringLiteral("label"));
            TOrderImageBase* img = nullptr;
            {
                // A customer's archive order stays confined, whoever reads it.
                struct TConfine {
                    IMainFrame* main;
                    bool set, was;
                    ~TConfine()
                    {
                        if (set)
                            main->OrderImagesConfine(was);
                    }
                } confine{main, order.FromArchive(), order.FromArchive() && main->OrderImagesConfine(true)};
                img = main->OrderImageReload(id, label, node->getAttribute(QStringLiteral("data")));
            }
            if (!img->IsImageValid())
                ++report.ImageUsedInvalidCount;
            // The used list and a border's clip-art own what they read.
            if (usedList || IsClipartPicture(node)) {
                obj = img;
                return;
            }
            // Named here but missing from the used pictures: the order takes
            // it, as nobody else would own it.
            order.usedImagesList().Add(std::unique_ptr<TOrderImageBase>(img));
            report.Repairs << QStringLiteral("picture %1 (%2) missing from the used pictures: added").arg(id, label);
            found = img;
        }
        if (IsFramePicture(node)) {
            obj = new TOrderImageInFrame(found);
            return;
        }
        s.LoadObjectLend(found);
        obj = found;
    };
}

namespace {

void WriteOrder(const TPrintOrder& order, const QString& fpath, IPrintOrderZipper* zipper)
{
    LogDebug(QStringLiteral("TPrintOrder.Save: path=") + fpath);
    TXMLSerializer s;
    RegisterOrderXmlClasses(s);
    s.OnStartObjectSave = OrderImageSaveHandler(zipper);
    s.SaveObject(&order);
    s.SaveToFile(fpath);
}

// Under the read lock from the test of Dirty to its clearing: a change made
// meanwhile waits, and marks the order again after the file is written.
void SaveIfDirty(TPrintOrder& order, const QString& fpath)
{
    if (!order.Dirty())
        return;
    WriteOrder(order, fpath, nullptr);
    order.UnsetDirty();
}

} // namespace

void OrderFileForceSave(const TPrintOrder& order, const QString& fpath, IPrintOrderZipper* zipper)
{
    TOrderLock::TRead read(order.lock());
    WriteOrder(order, fpath, zipper);
}

void OrderFileSave(TPrintOrder& order, const QString& fpath)
{
    TOrderLock::TRead read(order.lock());
    SaveIfDirty(order, fpath);
}

void OrderFileSaveOrDelete(TPrintOrder& order, const QString& fpath)
{
    TOrderLock::TRead read(order.lock());
    if (!order.IsEmpty()) {
        SaveIfDirty(order, fpath);
        return;
    }
    if (!QFileInfo::exists(fpath))
        return;
    TFileTools::DeleteFileRequired(fpath);
    order.UnsetDirty();
}

std::unique_ptr<TPrintOrder> OrderFileTryLoadCreate(IMainFrame* main, const QString& fpath,
                                                    TOrderReloadReport* report)
{
    if (fpath.isEmpty())
        return nullptr;
    // The station's start: what a save cut short left beside the file goes.
    TFileTools::RemoveStaleSaveTemporaries(fpath);
    if (!QFileInfo(fpath).isFile())
        return nullptr;
    LogDebug(QStringLiteral("TPrintOrder.TryLoadCreate: path=") + fpath);
    // Declared before the serializer: whatever the serializer still holds
    // after a failure refers to the order, and goes first.
    std::unique_ptr<TPrintOrder> order;
    TOrderReloadReport found;
    {
        TXMLSerializer s;
        RegisterOrderXmlClasses(s);
        s.LoadFromFile(fpath);
        order = std::make_unique<TPrintOrder>(main);
        s.OnStartObjectLoad = OrderImageLoadHandler(*order, main, found);
        s.LoadObject(*order);
    }
    order->UnsetDirty();
    order->SetJustReloaded(true);
    FramePicturesResolve(order->TemplatesProducts());
    FramePicturesResolve(order->AlbumsProducts());
    found.ProductReloadMessage = OrderFileRepair(*order, main, &found.Repairs);
    if (!found.Repairs.isEmpty())
        order->SetDirty();
    for (const QString& line : found.Repairs)
        LogWarn(QStringLiteral("TPrintOrder.TryLoadCreate: repaired ") + fpath + QStringLiteral(": ") + line);
    if (report)
        *report = found;
    return order;
}

namespace {

QString PictureText(const TOrderImageBase* img)
{
    return img ? img->ImageID() + QStringLiteral(" (") + img->ImageLabel() + QLatin1Char(')') : QStringLiteral("(none)");
}

// Only the first of an id is ever handed out; a later one is named by
// nothing.
void RepairUsedPictures(TPrintOrder& order, QStringList& repairs)
{
    TOwnerList<TOrderImageBase>& used = order.usedImagesList();
    QSet<QString> ids;
    for (int i = 0; i < used.Count();) {
        if (ids.contains(used[i]->ImageID())) {
            repairs << QStringLiteral("picture %1 listed twice among the used pictures: one removed").arg(PictureText(used[i]));
            used.Delete(i);
        } else {
            ids.insert(used[i]->ImageID());
            ++i;
        }
    }
}

// Groups without a picture go, two groups of one picture become one, and
// entries that no product took after the products were checked go.
void RepairPrintGroups(TPrintOrder& order, QStringList& repairs)
{
    TOwnerList<TImageTirageGroupData>& groups = order.ImagesSelectionneesTirage();
    for (int g = 0; g < groups.Count();) {
        TImageTirageGroupData* group = groups[g];
        if (!group->Image()) {
            repairs << QStringLiteral("print group without a picture: removed");
            groups.Delete(g);
            continue;
        }
        for (int h = g + 1; h < groups.Count();) {
            if (groups[h]->Image() != group->Image()) {
                ++h;
                continue;
            }
            repairs << QStringLiteral("picture %1 had two print groups: merged").arg(PictureText(group->Image()));
            TImageTirageGroupData::TEntries merged = group->TakeFormats();
            for (auto& e : groups[h]->TakeFormats())
                merged.push_back(std::move(e));
            group->SetFormats(std::move(merged));
            groups.Delete(h);
        }
        std::vector<TImageTirageData*> orphans;
        for (const auto& entry : group->Formats())
            if (!entry->Product())
                orphans.push_back(entry.get());
        bool empty = group->Formats().empty();
        for (TImageTirageData* entry : orphans) {
            repairs << QStringLiteral("print of picture %1 for format %2 without its product: removed")
                           .arg(PictureText(group->Image()))
                           .arg(entry->TirageId());
            empty = group->ImageTirageDel(entry);
        }
        if (empty)
            groups.Delete(g);
        else
            ++g;
    }
}

void RepairMediaSaves(TPrintOrder& order, QStringList& repairs)
{
    for (TMediaSaveProduct* prod : Snapshot(order.MediaSavesProducts())) {
        std::vector<TOrderImageBase*> images = prod->Images();
        std::vector<TOrderImageBase*> once;
        for (TOrderImageBase* img : images) {
            if (std::find(once.begin(), once.end(), img) == once.end())
                once.push_back(img);
            else
                repairs << QStringLiteral("picture %1 listed twice in the media save %2: once kept")
                               .arg(PictureText(img), prod->ProductLabel());
        }
        if (once.size() != images.size())
            prod->SetImages(once);
    }
}

} // namespace

QString OrderFileRepair(TPrintOrder& order, IMainFrame* main, QStringList* repairs)
{
    TOwnerList<TImageTirageGroupData>& groups = order.ImagesSelectionneesTirage();
    for (int g = 0; g < groups.Count();) {
        TImageTirageGroupData* group = groups[g];
        bool empty = group->Formats().empty();
        std::vector<TImageTirageData*> unprinted;
        for (const auto& entry : group->Formats())
            if (entry->Quantity() <= 0)
                unprinted.push_back(entry.get());
        for (TImageTirageData* entry : unprinted)
            empty = group->ImageTirageDel(entry);
        if (!unprinted.empty())
            order.SetDirty();
        if (empty) {
            groups.Delete(g);
            order.SetDirty();
        } else {
            ++g;
        }
    }
    QString message;
    FinalizeProducts(order, main, order.TirageProducts(), &TPrintOrder::TirageProductDel, message);
    FinalizeProducts(order, main, order.MediaSavesProducts(), &TPrintOrder::MediaSaveProductDel, message);
    FinalizeProducts(order, main, order.TemplatesProducts(), &TPrintOrder::TemplateProductDel, message);
    FinalizeProducts(order, main, order.AlbumsProducts(), &TPrintOrder::AlbumProductDel, message);
    QStringList mended;
    RepairUsedPictures(order, mended);
    RepairPrintGroups(order, mended);
    RepairMediaSaves(order, mended);
    if (!mended.isEmpty())
        order.SetDirty();
    if (repairs)
        *repairs += mended;
    return message;
}
