#pragma once

#include "xml/serializer/xml_serializer.h"

#include <QString>
#include <memory>

class IMainFrame;
class IPrintOrderZipper;
class TPrintOrder;

// The order file: the whole order as serializer XML under fixed element
// names, each source picture written as one empty "OrderImage" element. The
// order backup ("OrderBackup.kvo"), the order inside a customer archive
// ("order.kvo") and the archived sent orders all use it.

// What a reload had to give up: pictures whose source is gone (they came
// back as the main window's placeholder) and products whose format the
// catalogue no longer offers (removed), one "\r\n- label: not found,
// removed" line each.
struct TOrderReloadReport {
    qint32 ImageUsedInvalidCount = 0;
    QString ProductReloadMessage;
};

// Accepts only the registered names. The lab order file uses the same
// registration and adds its own record ("CommandSerial").
void RegisterOrderXmlClasses(TXMLSerializer& serializer);

// The handlers the order file sets on its serializer. Saving writes every
// source picture as "OrderImage" (id, label, data; through the archive when
// one is being written); loading resolves each such element to the order's
// used picture of that id, or to the main window's reload of it, counting
// the ones that are not valid in `invalidCount`.
TxsOnStartObjectSave OrderImageSaveHandler(IPrintOrderZipper* zipper);
TxsOnStartObjectLoad OrderImageLoadHandler(TPrintOrder& order, IMainFrame* main, qint32& invalidCount);

// Writes the order whatever Dirty says, without changing it. The file is
// replaced only once the new one is complete. Another thread holds the
// order's read lock while it writes.
void OrderFileForceSave(const TPrintOrder& order, const QString& fpath, IPrintOrderZipper* zipper = nullptr);
// Only when dirty; Dirty is cleared once the file is written.
void OrderFileSave(TPrintOrder& order, const QString& fpath);
// An empty order deletes the file instead (and is no longer dirty).
void OrderFileSaveOrDelete(TPrintOrder& order, const QString& fpath);

// A new order read from `fpath`, or null when the path is empty or no file
// is there. A damaged file raises (the partly read order is freed). The
// reloaded order is not dirty unless the repair pass removed something.
std::unique_ptr<TPrintOrder> OrderFileTryLoadCreate(IMainFrame* main, const QString& fpath,
                                                    TOrderReloadReport* report = nullptr);

// After loading: print entries without quantity go (and groups left empty),
// then every product is checked against the current catalogue and removed
// when its format is gone. Answers the products' message.
QString OrderFileRepair(TPrintOrder& order, IMainFrame* main);
