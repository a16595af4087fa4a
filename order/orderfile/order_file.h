#pragma once

#include "xml/serializer/xml_serializer.h"

#include <QString>
#include <QStringList>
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
// removed" line each. `Repairs` says, a line each, what the repair pass
// mended in a damaged file (for the log, not the customer).
struct TOrderReloadReport {
    qint32 ImageUsedInvalidCount = 0;
    QString ProductReloadMessage;
    QStringList Repairs;
};

// Accepts only the registered names. The lab order file uses the same
// registration, "CommandSerial" included.
void RegisterOrderXmlClasses(TXMLSerializer& serializer);

// The handlers the order file sets on its serializer. Saving writes every
// source picture as "OrderImage" (id, label, data; through the archive when
// one is being written); loading resolves each such element to the order's
// used picture of that id, or to the main window's reload of it, counting
// the ones that are not valid in the report. A picture named elsewhere but
// missing from the used pictures joins them (the order owns it, a repair of
// the report); used pictures listed after pictures that name them refuse
// the file.
TxsOnStartObjectSave OrderImageSaveHandler(IPrintOrderZipper* zipper);
TxsOnStartObjectLoad OrderImageLoadHandler(TPrintOrder& order, IMainFrame* main, TOrderReloadReport& report);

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
// reloaded order is not dirty unless the repair pass changed something.
// The temporaries of saves of `fpath` that did not end are removed first.
std::unique_ptr<TPrintOrder> OrderFileTryLoadCreate(IMainFrame* main, const QString& fpath,
                                                    TOrderReloadReport* report = nullptr);

// After loading: print entries without quantity go (and groups left empty),
// then every product is checked against the current catalogue and removed
// when its format is gone. Answers the products' message. What a damaged
// file left inconsistent is mended too, a line in `repairs` each: print
// entries whose product is gone, two print groups of one picture (merged),
// a picture listed twice among the used pictures or a media save's.
QString OrderFileRepair(TPrintOrder& order, IMainFrame* main, QStringList* repairs = nullptr);
