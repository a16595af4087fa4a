/*
 * Forwards the editor's calls to the print element that is current in the list at that moment. The
 * element is looked up anew on each call, so a change of the current print takes effect at the
 * next call. Without an element the getters give null and the notifications are dropped, while the
 * setter and the navigation raise.
 */
#include "screens/select/print_image_editor_owner.h"

#include "foundation/texts/exceptions.h"
#include "listviews/printsel/print_sel_list.h"
#include "order/images/print_group.h"

std::shared_ptr<TKVguiVarSizePrintImg> TPrintImageEditorOwner::current()
{
    TKVguiVarSizeListViewBase* list = editedList();
    // A current item of another kind, such as a folder, counts as no print.
    return list ? std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(list->Current()) : nullptr;
}

std::shared_ptr<TKVguiVarSizePrintImg> TPrintImageEditorOwner::currentOrRaise(const char* operation)
{
    auto e = current();
    // The operation's name is part of the message, so it must match the method that passes it.
    if (!e)
        throw Exception(fOwnerName + QLatin1Char('.') + QLatin1String(operation) +
                        QStringLiteral(": no current image"));
    return e;
}

TImageWithEffects* TPrintImageEditorOwner::getCurrentImageData()
{
    const auto e = current();
    return e ? e->ImageData() : nullptr;
}

void TPrintImageEditorOwner::setCurrentImageData(TImageWithEffects* data)
{
    // Data that is not a TImageTirageData arrives at the element as null.
    currentOrRaise("setCurrentImageData")->setCurrentImageData(dynamic_cast<TImageTirageData*>(data));
}

TOrderImageBase* TPrintImageEditorOwner::getCurrentImage()
{
    const auto e = current();
    return e ? e->Image() : nullptr;
}

void TPrintImageEditorOwner::currentImageDataChanged()
{
    if (const auto e = current())
        e->currentImageDataChanged();
}

void TPrintImageEditorOwner::currentImageDataDestroyed()
{
    if (const auto e = current())
        e->currentImageDataDestroyed();
}

void TPrintImageEditorOwner::currentImageSizeChanged()
{
    if (const auto e = current())
        e->currentImageSizeChanged();
}

void TPrintImageEditorOwner::currentImageQtyChanged()
{
    if (const auto e = current())
        e->currentImageQtyChanged();
}

void TPrintImageEditorOwner::goNextImageData()
{
    currentOrRaise("goNextImageData")->goNextImageData();
}

void TPrintImageEditorOwner::goPreviousImageData()
{
    currentOrRaise("goPreviousImageData")->goPreviousImageData();
}

bool TPrintImageEditorOwner::hasNextImageData()
{
    return currentOrRaise("hasNextImageData")->hasNextImageData();
}

bool TPrintImageEditorOwner::hasPreviousImageData()
{
    return currentOrRaise("hasPreviousImageData")->hasPreviousImageData();
}
