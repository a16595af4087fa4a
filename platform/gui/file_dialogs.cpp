/*
 * Turns a file question into a dialog and its answer into paths. The helper functions fill a
 * TFileDialogRequest and pass it to whatever FileDialogService picks at that moment: a service
 * that was set, Qt's own dialog, or a refusing one while the gate says no. The Qt service builds a
 * fresh dialog per request and blocks until it closes. The set service and the gate are
 * process-wide and share one mutex, which is released before the gate is called or a dialog runs.
 */
#include "platform/gui/file_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <mutex>

namespace {

// Guards both gService and gGate. It is not recursive, so code holding it must not call
// FileDialogService or the setters.
std::mutex gServiceLock;
std::shared_ptr<IFileDialogService> gService;

// Rows, buttons and scroll bars a fingertip hits. (Qt's flick scroller is not
// used: every grab leaks its gesture recognizer.)
const char* const kTouchStyleSheet =
    "QFileDialog { font-size: 18px; }"
    "QFileDialog QAbstractItemView::item { min-height: 44px; }"
    "QFileDialog QPushButton { min-height: 52px; min-width: 120px; padding: 0 16px; }"
    "QFileDialog QLineEdit, QFileDialog QComboBox { min-height: 44px; }"
    "QFileDialog QToolButton { min-width: 44px; min-height: 44px; }"
    "QFileDialog QScrollBar:vertical { width: 36px; }"
    "QFileDialog QScrollBar:horizontal { height: 36px; }";

QString suffixWithoutDot(const QString& ext)
{
    return ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
}

QFileDialog::FileMode fileModeOf(const TFileDialogRequest& r)
{
    if (r.Kind == TFileDialogRequest::Save)
        return QFileDialog::AnyFile;
    if (r.Options.testFlag(TFileDialogOption::AllowMultiSelect))
        return QFileDialog::ExistingFiles;
    // The open dialog never names a file that is not there: Qt's only open mode
    // without that check would also accept new names.
    return QFileDialog::ExistingFile;
}

IFileDialogService& requireService()
{
    IFileDialogService* s = FileDialogService();
    if (!s)
        throw EFileDialogMissing(QStringLiteral("File dialogs not supported"));
    return *s;
}

// An empty list means cancelled and becomes a null QString; two or more files raise, so a wrong
// answer is not cut down to its first file.
QString single(const QStringList& files)
{
    if (files.isEmpty())
        return QString();
    if (files.size() != 1)
        throw Exception(QStringLiteral("File dialog: invalid result, one file expected"));
    return files.front();
}

class TRefusedFileDialogs : public IFileDialogService
{
public:
    QStringList Execute(const TFileDialogRequest&) override { return {}; }
};

std::function<bool()> gGate;

// A set service wins even without a GUI. The cast fails for a plain QCoreApplication, where
// widgets cannot be made, and for no application at all.
IFileDialogService* serviceOrNone()
{
    {
        std::lock_guard lock(gServiceLock);
        if (gService)
            return gService.get();
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    static TQtFileDialogService qtService;
    return &qtService;
}

} // namespace

IFileDialogService* FileDialogService()
{
    IFileDialogService* service = serviceOrNone();
    // The gate is copied under the lock and called after its release, so a gate may itself call
    // the setters without deadlocking.
    std::function<bool()> gate;
    {
        std::lock_guard lock(gServiceLock);
        gate = gGate;
    }
    // Without a service the gate is not asked: the result stays null and the helpers raise, where
    // a refusing gate would look like a cancel.
    if (service && gate && !gate()) {
        static TRefusedFileDialogs refused;
        return &refused;
    }
    return service;
}

void SetFileDialogGate(std::function<bool()> allowed)
{
    std::lock_guard lock(gServiceLock);
    gGate = std::move(allowed);
}

void SetFileDialogService(std::shared_ptr<IFileDialogService> service)
{
    std::lock_guard lock(gServiceLock);
    gService = std::move(service);
}

QStringList DialogFilterToNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // "Pictures|*.jpg;*.png||" splits into four parts; the second pair is two empty strings and is
    // dropped below for having no patterns. A last label without a partner is never reached.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // "*.*" means every file, also those without a dot.
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        // SkipEmptyParts keeps a blank piece such as the one in "*.kzo; ", which is empty only
        // after trimming.
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        const QString shown = label.isEmpty() ? patterns.join(QLatin1Char(' ')) : label;
        // A label that already lists its patterns in brackets would show them twice.
        const QString bracketed = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        // With *.kzo alone, "KZT order backup (*.kzo)" stays as it is; with *.kzo and *.kvo the
        // endings differ and " (*.kzo *.kvo)" is appended.
        result << (shown.endsWith(bracketed) ? shown : shown + QLatin1Char(' ') + bracketed);
    }
    return result;
}

std::unique_ptr<QFileDialog> TQtFileDialogService::MakeDialog(const TFileDialogRequest& r)
{
    auto dialog = std::make_unique<QFileDialog>(QApplication::activeWindow(), r.Title, r.InitialDir);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(r.Kind == TFileDialogRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(fileModeOf(r));
    // Qt's option is the opposite of the request's flag, hence the negation.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !r.Options.testFlag(TFileDialogOption::OverwritePrompt));
    dialog->setOption(QFileDialog::ReadOnly, false);
    const QStringList filters = DialogFilterToNameFilters(r.Filter);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (!r.DefaultExt.isEmpty())
        dialog->setDefaultSuffix(suffixWithoutDot(r.DefaultExt));
    if (!r.FileName.isEmpty())
        dialog->selectFile(r.FileName);
    dialog->setSizeGripEnabled(r.Options.testFlag(TFileDialogOption::EnableSizing));
    dialog->setStyleSheet(QString::fromLatin1(kTouchStyleSheet));
    dialog->setWindowModality(Qt::ApplicationModal);
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return dialog;
}

QStringList TQtFileDialogService::Execute(const TFileDialogRequest& request)
{
    std::unique_ptr<QFileDialog> dialog = MakeDialog(request);
    // exec runs its own event loop, so timers and other events are still handled while the caller
    // waits here.
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

QStringList OpenPictureFilesDialog(const QString& label, const QStringList& patterns)
{
    TFileDialogRequest r;
    r.Kind = TFileDialogRequest::Open;
    r.Filter = label + QLatin1Char('|') + patterns.join(QLatin1Char(';')) + QStringLiteral("||");
    // MakeDialog reads AllowMultiSelect and EnableSizing from this set; that the files exist is
    // enforced by the file mode it picks.
    r.Options = TFileDialogOption::HideReadOnly | TFileDialogOption::AllowMultiSelect
                | TFileDialogOption::PathMustExist | TFileDialogOption::FileMustExist
                | TFileDialogOption::EnableSizing;
    return requireService().Execute(r);
}

QString OpenOrderFileDialog(const QString& label)
{
    TFileDialogRequest r;
    r.Kind = TFileDialogRequest::Open;
    r.Filter = label + QStringLiteral("|*.kzo;*.kvo||");
    r.Options = TFileDialogOption::HideReadOnly | TFileDialogOption::PathMustExist
                | TFileDialogOption::FileMustExist | TFileDialogOption::EnableSizing;
    return single(requireService().Execute(r));
}

QString SaveFileDialog(const QString& title, const QString& filter, const QString& defaultExt,
                       const QString& fileName, TFileDialogOptions extraOptions)
{
    TFileDialogRequest r;
    r.Kind = TFileDialogRequest::Save;
    r.Title = title;
    r.Filter = filter;
    r.DefaultExt = defaultExt;
    r.FileName = fileName;
    // extraOptions are added to the set, so a caller cannot switch the overwrite prompt off
    // through them.
    r.Options = TFileDialogOption::OverwritePrompt | TFileDialogOption::EnableSizing | extraOptions;
    return single(requireService().Execute(r));
}
