#pragma once

#include <QString>
#include <functional>
#include <memory>

class IMainFrame;
class TShopInfo;

// Where the lab orders of one sending go when they stay on the station: the
// local order folders the companion reads ("Ready", "Direct") and the
// offline order package. Runs on the sending task's worker; one object per
// sending step, reset by NewSending() at the start of every run.
//
// Local folders under the configuration's orders root:
//   Ready/<main>/DATA/order.tmp, then order.xml once the sending ended
//   Ready/<main>/IMAGE/...
//   Ready/<main>/SubOrders/<n>/DATA/order.xml and .../IMAGE/...
//   Direct/<n>/ JPEG copies of what is printed on the station
// Package "Order<yyyymmdd>.kwz" (then "(1)", "(2)", ...): IMAGE/ and DATA/
// for the first lab order, SubOrders/0001/..., SubOrders/0002/... after it.
class TOrderOutput
{
public:
    // The shop information is asked for each number: a reconnection may
    // replace it meanwhile.
    using TShopInfoSource = std::function<TShopInfo*()>;

    TOrderOutput(IMainFrame* main, TShopInfoSource shopInfo);
    ~TOrderOutput();
    TOrderOutput(const TOrderOutput&) = delete;
    TOrderOutput& operator=(const TOrderOutput&) = delete;

    // A new run of the sending: an unfinished package is discarded and the
    // main folder forgotten (the numbers stay with the receipt's orders).
    void NewSending();

    // ---- local order folders
    // Sets the three folders of the sub-order `number` and creates them. The
    // first folder of a sending becomes the main one and gets its lab order
    // file under the temporary name.
    void SetPathOrderReadyForWithCmdNum(bool direct, const QString& number);
    // Only the folder of the copies of what the station prints of the
    // sub-order `number` ("Direct"), for a lab order file that goes elsewhere.
    void SetPathDirectCopies(const QString& number);
    QString NextNumCmdGet();
    QString NextNumCmdGetWithPath(bool direct);

    const QString& pathOrdersReadyForImg() const { return fPathImg; }
    const QString& pathOrdersReadyForXml() const { return fPathXml; }
    const QString& pathOrdersReadyForImgDirect() const { return fPathImgDirect; }
    const QString& FirstNumCmd() const { return fFirstNumCmd; }
    // The current sub-order's lab order file goes under "order.tmp".
    bool TempLocForXml() const { return fTempLocForXml; }
    // The current sub-order's lab order file, by the flag above.
    QString XmlFilePath() const;

    // The end of a sending: the macro player's files closed, the main
    // folder's lab order file given its final name, the package closed,
    // then the laboratory's validation. A failure is logged and passed on.
    void SendOrdersEnd(const std::function<void()>& generatedFileEnd, const std::function<void()>& validate);

    // ---- offline package
    static QString getZipFileName(const QString& folder);
    // Opens the package, or moves on to its next lab order when open.
    void zipFileOpen();
    void zipFileAdd(const QString& file, const QString& entryName);
    // Writes the package; a failure leaves no package behind.
    void zipFileClose();
    // Discards an unfinished package; never raises.
    void zipFileCancel();
    bool zipFileIsOpen() const { return fZipFile != nullptr; }
    const QString& zipFileName() const { return fZipFileName; }
    int zipFileOrderCount() const { return fZipFileOrderCount; }

private:
    struct TZipWriter;

    QString ordersRoot() const;
    void finalRename();

    IMainFrame* fMain;
    TShopInfoSource fShopInfo;
    QString fPathImg;
    QString fPathXml;
    QString fPathImgDirect;
    QString fFirstNumCmd;
    bool fTempLocForXml = false;
    std::unique_ptr<TZipWriter> fZipFile;
    QString fZipFileName;
    int fZipFileOrderCount = 0;
};
