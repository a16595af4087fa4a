#pragma once

#include "foundation/lists/owner_list.h"

#include <QString>
#include <atomic>
#include <memory>

class QIODevice;

// One print job of a camera's print order (a [JOB] section).
class TAutoPrintMrkJob
{
public:
    // The picture's path, in the form of the path the order was read from.
    const QString& AbsPath() const { return fAbsPath; }
    qint32 Qty() const { return fQty; }
    const QString& Type() const { return fType; }
    // A standard print of at least one copy of a named picture.
    bool isValid() const;

private:
    friend class TAutoPrintMrkReader;
    QString fAbsPath;
    qint32 fQty = 0;
    QString fType;
};

// A print order a camera stored on its card ("AUTPRINT.MRK" in "MISC"),
// shared once read; only the used flag changes afterwards, from any thread.
class IAutoPrintMrk
{
public:
    virtual ~IAutoPrintMrk() = default;
    // The valid jobs, in file order.
    virtual const TOwnerList<TAutoPrintMrkJob>& Jobs() const = 0;
    virtual bool GetUsed() const = 0;
    virtual void SetUsed(bool val) = 0;
    // The path given to TryLoadCreate.
    virtual QString FileName() const = 0;
};
using IAutoPrintMrkPtr = std::shared_ptr<IAutoPrintMrk>;

class TAutoPrintMrk : public IAutoPrintMrk
{
public:
    // Reads the order from the stream's position to its end. abspath is the
    // file's own path (a virtual id or a file path; "\" or "/" separate its
    // levels). A picture path must stay inside mediumRoot; empty: the folder
    // above the file's folder, the card's top when the file is in "MISC".
    // Null when the file cannot be read, is malformed or holds no valid job
    // (logged, never raised). The stream stays the caller's.
    static IAutoPrintMrkPtr TryLoadCreate(QIODevice& stm, const QString& abspath, const QString& mediumRoot = {});
    static IAutoPrintMrkPtr TryLoadCreate(const QByteArray& bytes, const QString& abspath,
                                          const QString& mediumRoot = {});

    // An "IMG SRC" value against the file's folder; empty when the path is
    // absolute or leads out of mediumRoot.
    static QString ResolveImgSrc(const QString& folder, const QString& value, const QString& mediumRoot);
    // The file's text: Windows-1252 unless a byte-order mark names UTF-8 or UTF-16.
    static QString DecodeText(const QByteArray& bytes);

    const TOwnerList<TAutoPrintMrkJob>& Jobs() const override { return fJobs; }
    bool GetUsed() const override { return fUsed.load(); }
    void SetUsed(bool val) override { fUsed.store(val); }
    QString FileName() const override { return fFileName; }

private:
    friend class TAutoPrintMrkReader;
    TOwnerList<TAutoPrintMrkJob> fJobs{true};
    std::atomic<bool> fUsed{false};
    QString fFileName;
};
