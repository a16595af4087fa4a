#pragma once

#include <QtGlobal>

class TPrintOrder;
class TMediaSaveProduct;
class ProductMediaSave2;

// The new product is made, with the replaced one's pictures, before the
// replaced one goes: a refusal or a failure leaves that one as it was.
// Raises EUser when the new one would be a second disc burnt on the station.
TMediaSaveProduct* MediaSaveProductReplace(TPrintOrder& order, TMediaSaveProduct* replaced, ProductMediaSave2* tir,
                                           qint32 qty);
