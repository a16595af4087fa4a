/*
 * Turns controls into text paths and finds them again, so that what was recorded in one run can be
 * replayed in another. SenderPathFromObject writes a path and findSenderByPath reads it down from
 * the form; both name an object by its name or else its class, with a rank among its siblings, so
 * the two must change together. Small watch components clear the cached path and the status line
 * pointers when the objects behind them are freed. The rest shows and hides the status line,
 * passes Stop on to player and recorder, and confines generated files to the archive folder.
 */
#include "shell/macro/macro_base.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "platform/gui/form.h"
#include "platform/gui/styled/controls.h"
#include "shell/macro/macro_play.h"
#include "shell/macro/macro_record.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString memory()
{
    return TAppTools::AppMemoryUsageStr();
}

// Runs a callback when the component it is registered with through FreeNotification goes away. The
// callback is not told which component went, so one watch serves one object at a time.
class TGoneWatch : public TComponent
{
public:
    explicit TGoneWatch(std::function<void()> gone) : fGone(std::move(gone)) {}
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == TOperation::Remove)
            fGone();
    }

private:
    std::function<void()> fGone;
};

}

// The macro is an empty TMacroDesc from the start, so Desc and OpCount work before any Load.
TMacroBase::TMacroBase(IMainFrame* main, TForm* form)
    : fMain(main), fForm(form), fDesc(std::make_unique<TMacroDesc>())
{
    fCachedWatch = std::make_unique<TGoneWatch>([this] {
        fCachedObject = nullptr;
        fCachedPath.clear();
    });
}

TMacroBase::~TMacroBase()
{
    // The derived part is already gone here, so the call names this class's own version; a
    // statusLineGone raised by it also ends in the empty base method.
    TMacroBase::hideGuiItf();
}

void TMacroBase::Load(const QString& path)
{
    LogDebugFmt(QStringLiteral("TMacroBase.Load: path= %s (ram: %s): START"), {path, memory()});
    // The new macro takes the place of the old one only once it is read: if reading raises, the
    // old one stays. References taken from Desc() before a load are dead after it.
    fDesc = TMacroDesc::LoadFromFile(path);
    LogDebugFmt(QStringLiteral("TMacroBase.Load: path= %s (ram: %s): END"), {path, memory()});
}

void TMacroBase::Save(const QString& path, QIODevice& stream)
{
    LogDebugFmt(QStringLiteral("TMacroBase.Save: path= %s (ram: %s): START"), {path, memory()});
    // The data goes to the stream; the path serves the log lines only.
    fDesc->SaveToStream(stream);
    LogDebugFmt(QStringLiteral("TMacroBase.Save: path= %s (ram: %s): END"), {path, memory()});
}

// Only siblings with the same name count towards the rank, and the first carries no number: three
// unnamed TButton children give "TButton", "TButton:2" and "TButton:3".
QString TMacroBase::SenderNameFromObject(TComponent* object)
{
    const QString name = object->Name().isEmpty() ? object->ClassName() : object->Name();
    TComponent* parent = object->Parent();
    if (!parent)
        return name;
    int before = 0;
    for (TComponent* child : parent->Children()) {
        if (child == object) {
            return before > 0 ? name + QLatin1Char(':') + QString::number(before + 1) : name;
        }
        if ((child->Name().isEmpty() ? child->ClassName() : child->Name()) == name)
            ++before;
    }
    throw EMacro(QStringLiteral("TMacroBase.SenderNameFromObject: component tree invalid"));
}

QString TMacroBase::SenderPathFromObject(TComponent* sender)
{
    if (!sender)
        throw EMacro(QStringLiteral("TMacroBase.SenderPathFromObject: invalid sender"));
    // One path is kept, so repeated events of one control do not climb the tree again.
    if (sender == fCachedObject)
        return fCachedPath;
    QString path;
    for (TComponent* o = sender; o; o = o->Parent())
        path = path.isEmpty() ? SenderNameFromObject(o) : SenderNameFromObject(o) + QLatin1Char('/') + path;
    // Without taking back the old registration, the end of the previous object would wipe the path
    // cached for the new one.
    if (fCachedObject)
        fCachedObject->RemoveFreeNotification(fCachedWatch.get());
    fCachedObject = sender;
    fCachedPath = path;
    sender->FreeNotification(fCachedWatch.get());
    return path;
}

// The first part must be "MainNavi" and stands for the form itself; matching by name begins with
// the second part. On null, `reason` tells a missing control from one that is hidden or busy.
TComponent* TMacroBase::findSenderByPath(const QString& path, TFindReason& reason, bool waitReady)
{
    QStringList parts = path.split(QLatin1Char('/'));
    if (parts.isEmpty() || parts.front() != QLatin1String("MainNavi") || !fForm)
        throw EMacro(QStringLiteral("TMacroBase.findSenderByPath: invalid path: ") + path);
    TComponent* at = fForm;
    const bool askReady = waitReady && !fDesc->PlayAsFastAsPossible;
    for (qsizetype level = 0;; ++level) {
        // The test runs at each level, so a visible control inside a hidden parent is reported as
        // Hidden. Components that are not controls are passed through.
        if (auto* control = dynamic_cast<TControl*>(at)) {
            if (!control->Visible()) {
                reason = TFindReason::Hidden;
                return nullptr;
            }
            if (askReady)
                if (auto* fb = dynamic_cast<IMacroGuiFeedBack*>(control); fb && !fb->isGuiReady()) {
                    reason = TFindReason::Busy;
                    return nullptr;
                }
        }
        if (level + 1 >= parts.size())
            break;
        QString head = parts[level + 1];
        int rank = 1;
        // "TButton:2" becomes the name "TButton" with rank 2. A suffix that is no number belongs
        // to the name, which is then looked up whole with rank 1.
        if (const int colon = int(head.lastIndexOf(QLatin1Char(':'))); colon >= 0) {
            bool ok = false;
            rank = head.mid(colon + 1).toInt(&ok);
            if (!ok)
                rank = 1;
            else
                head.truncate(colon);
        }
        TComponent* next = nullptr;
        // The rank drops only on a name match: for rank 2 the first match leaves 1 and the second
        // reaches 0 and is taken.
        for (TComponent* child : at->Children())
            if ((child->Name().isEmpty() ? child->ClassName() : child->Name()) == head && --rank == 0) {
                next = child;
                break;
            }
        if (!next) {
            reason = TFindReason::NotFound;
            return nullptr;
        }
        at = next;
    }
    reason = TFindReason::Found;
    return at;
}

void TMacroBase::showGuiItf()
{
    // A second call while the line is shown changes nothing.
    if (fPanel || !fForm)
        return;
    fPanel = new TPanel(fForm);
    fPanel->SetStyleLookup(QStringLiteral("panelimageeditoractions"));
    fPanel->SetHeight(24);
    fPanel->SetAlign(TAlignLayout::Bottom);
    fPanel->SetParent(fForm);
    fPanelWatch = std::make_unique<TGoneWatch>([this] {
        fPanel = nullptr;
        fStatus = nullptr;
        fStopBtn = nullptr;
        statusLineGone();
    });
    fPanel->FreeNotification(fPanelWatch.get());
    fStopBtn = new TButton(fForm);
    fStopBtn->SetText(QStringLiteral("Stop"));
    fStopBtn->SetWidth(70);
    fStopBtn->SetAlign(TAlignLayout::Right);
    fStopBtn->OnClick = [this](TComponent*) { GuiStopBtnClick(); };
    fStopBtn->SetParent(fPanel);
    fStatus = new TLabel(fForm);
    fStatus->SetAlign(TAlignLayout::Client);
    fStatus->SetParent(fPanel);
}

void TMacroBase::hideGuiItf()
{
    delete fPanel; // with its label and buttons; the watch forgets them
    fPanel = nullptr;
    // Let go only after the delete, which reports to this watch and so clears fStatus and
    // fStopBtn.
    fPanelWatch.reset();
}

void TMacroBase::setStatusText(const QString& text)
{
    if (fStatus)
        fStatus->SetText(text);
}

void TMacroBase::GuiStopBtnClick()
{
    // The queued call holds the main frame and not this object, so it does not depend on this
    // object still existing when it runs.
    IMainFrame* main = fMain;
    if (main)
        main->GuiQueueAddCall([main] { Stop(main); }, true, {});
    else
        Stop(nullptr);
}

void TMacroBase::Stop(IMainFrame* main)
{
    TMacroPlay::StopPlay();
    TMacroRecord::StopRecord(main);
}

namespace {

// The path with the links of its existing part resolved: the deepest part
// that exists, made canonical, and the rest as written. Empty when a link
// on the way leads nowhere (it could be made to lead anywhere later).
QString ResolvedPath(const QString& cleanAbsolute)
{
    QString existing = cleanAbsolute;
    QString rest;
    for (;;) {
        const QFileInfo info(existing);
        if (info.exists())
            break;
        // exists() follows links, so a link that fails it points to nothing.
        if (info.isSymLink())
            return {};
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            existing = QStringLiteral("/");
            rest = cleanAbsolute.mid(1);
            break;
        }
        // For "/a/b/c" where only "/a" exists, `rest` grows from "c" to "b/c" while `existing`
        // shrinks to "/a".
        rest = rest.isEmpty() ? existing.mid(slash + 1) : existing.mid(slash + 1) + QLatin1Char('/') + rest;
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    if (rest.isEmpty())
        return canonical;
    return canonical == QLatin1String("/") ? canonical + rest : canonical + QLatin1Char('/') + rest;
}

} // namespace

QString MacroFolderUnderArchive(const QString& path, const QString& archiveRoot)
{
    // Cleaning resolves ".." before the comparison: with the root "/arc", the path "../x" becomes
    // "/x" and is refused.
    const QString root = QDir::cleanPath(QDir(archiveRoot).absolutePath());
    const QString abs = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : root + QLatin1Char('/') + path);
    // The added slash keeps "/arc2" from passing as a part of "/arc", and refuses the root itself.
    // An empty root is refused by name, since QDir would take it as the current folder.
    bool inside = !archiveRoot.isEmpty() && abs.startsWith(root + QLatin1Char('/'));
    // Links of the archive, of the folder or of any parent on the way may
    // lead out of the archive, also one the folder will only be made in.
    if (inside) {
        const QString realRoot = ResolvedPath(root);
        const QString realAbs = ResolvedPath(abs);
        inside = !realRoot.isEmpty() && !realAbs.isEmpty() &&
                 realAbs.startsWith(realRoot == QLatin1String("/") ? realRoot : realRoot + QLatin1Char('/'));
    }
    if (!inside)
        throw EMacro(QStringLiteral("Macro player: the output folder must lie inside the order archive folder: ") +
                     path);
    // The result is the cleaned path as written, not the one with its links resolved.
    return abs;
}
