#pragma once

#include "foundation/texts/exceptions.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileDialog;

// What a file dialog may be asked for; the defaults are the framework's.
enum class TFileDialogOption {
    OverwritePrompt = 1 << 0,
    HideReadOnly = 1 << 1,
    AllowMultiSelect = 1 << 2,
    PathMustExist = 1 << 3,
    FileMustExist = 1 << 4,
    NoReadOnlyReturn = 1 << 5,
    EnableSizing = 1 << 6,
};
Q_DECLARE_FLAGS(TFileDialogOptions, TFileDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFileDialogOptions)

// One open or save question. The filter is the framework's text, pairs of
// a label and its patterns separated by "|" ("Pictures|*.jpg;*.png|All
// files|*.*||"); the default extension ("xml" or ".xml") is added to a typed
// name without one.
struct TFileDialogRequest
{
    enum TKind { Open, Save };
    TKind Kind = Open;
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString FileName;
    QString InitialDir;
    TFileDialogOptions Options;
};

// The platform's file-dialog service. A cancelled dialog answers an empty
// list. Tests of the callers put a fake in its place.
class IFileDialogService
{
public:
    virtual ~IFileDialogService() = default;
    virtual QStringList Execute(const TFileDialogRequest& request) = 0;
};

// The process-wide service: the one set here, else Qt's dialogs while a
// QApplication runs, else none (callers then fail as without dialogs).
// While a gate is set and answers false, the service is one that shows
// nothing and answers as a cancelled dialog.
IFileDialogService* FileDialogService();
void SetFileDialogService(std::shared_ptr<IFileDialogService> service);
void SetFileDialogGate(std::function<bool()> allowed);

// Qt's non-native dialog, made large enough for a finger: big rows, buttons
// and scroll bars. Modal on the main thread.
class TQtFileDialogService : public IFileDialogService
{
public:
    QStringList Execute(const TFileDialogRequest& request) override;
    // The dialog a request makes, not yet shown (also for tests of its setup).
    static std::unique_ptr<QFileDialog> MakeDialog(const TFileDialogRequest& request);
};

// The framework's filter text as Qt's name filters: {"Pictures (*.jpg
// *.png)", "All files (*)"}. Empty pairs and a pattern-less label are dropped.
QStringList DialogFilterToNameFilters(const QString& filter);

// The platform offers no file dialogs (no GUI application).
LC_EXCEPTION_CLASS(EFileDialogMissing, Exception);

// The dialogs the station asks for, on the current service. Without a service
// they raise EFileDialogMissing.
// Several picture files; `label` is the filter's (translated) name, the
// patterns "*.jpg" and so on.
QStringList OpenPictureFilesDialog(const QString& label, const QStringList& patterns);
// One order archive or order file: the filter "`label`|*.kzo;*.kvo||".
QString OpenOrderFileDialog(const QString& label);
// One file to write, with the overwrite prompt; empty when cancelled.
QString SaveFileDialog(const QString& title, const QString& filter, const QString& defaultExt,
                       const QString& fileName, TFileDialogOptions extraOptions = {});
