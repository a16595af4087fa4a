#pragma once

#include <QString>
#include <QtGlobal>

class Tirage2;
class TProduct;
class TProductPrice;

// Receives the priced lines of a receipt while the order's prices are
// computed; the receipt implements it.
class TReceiptOutput
{
public:
    virtual ~TReceiptOutput() = default;
    // A print line of one print format.
    virtual void AddItem(Tirage2* tirage, const QString& description, TProductPrice& unitPrice, qint32 qtyLine) = 0;
    // A line of a template, photo-book or media-save product.
    virtual void AddItem(TProduct* prod, const QString& description, TProductPrice& unitPrice, qint32 qtyLine,
                         bool displayUnitPrice) = 0;
};
