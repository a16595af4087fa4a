#pragma once

#include "platform/gui/gui_hooks.h"
#include "xml/serializer/xml_serializer.h"

#include "platform/gui/control.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TMacroBase;
class TMacroPlay;
class TMacroRecord;

LC_RTTI_ENUM(TMacroMouseButton, quint8, mbLeft, mbRight, mbMiddle)

// One recorded user action. Each class is saved under its own class name.
class TMacroOpBase : public TXMLSerializable
{
    LC_RTTI_CLASS(TMacroOpBase, TXMLSerializable)
public:
    virtual void showWaiting(TMacroPlay& player);
    // True when done; false to try again at the next tick.
    virtual bool play(TMacroPlay& player) = 0;
    // A mouse operation of the press being withdrawn (inside `sender`).
    virtual bool isMouseClickEvents(TMacroBase& rec, TComponent* sender, bool& pressReached);
    virtual bool isStepDisplayed(const TMacroController& controller);
    virtual bool isPopupDisplayed(const TMacroController& controller);
    virtual QString opLabel() const;
};

class TMacroOpGuiBase : public TMacroOpBase
{
    LC_RTTI_CLASS(TMacroOpGuiBase, TMacroOpBase)
public:
    QString Sender;
    QString opLabel() const override { return Sender; }
    // The control at `path` (no readiness test) is `ctrl` or lies inside it.
    bool isChildCtrlOf(TMacroBase& rec, const QString& path, TComponent* ctrl);
};

class TMacroOpClick : public TMacroOpGuiBase
{
    LC_RTTI_CLASS(TMacroOpClick, TMacroOpGuiBase)
public:
    bool play(TMacroPlay&) override { return true; }
};

class TMacroOpTextChanged : public TMacroOpGuiBase
{
    LC_RTTI_CLASS(TMacroOpTextChanged, TMacroOpGuiBase)
public:
    QString Text;
    bool play(TMacroPlay& player) override;
};

class TMacroOpCheckChanged : public TMacroOpGuiBase
{
    LC_RTTI_CLASS(TMacroOpCheckChanged, TMacroOpGuiBase)
public:
    bool Check = false;
    bool play(TMacroPlay& player) override;
};

class TMacroOpMouseMove : public TMacroOpGuiBase
{
    LC_RTTI_CLASS(TMacroOpMouseMove, TMacroOpGuiBase)
public:
    qint64 ShiftState = 0;
    double MouseX = 0;
    double MouseY = 0;
    bool InPercent = false;
    bool play(TMacroPlay& player) override;
    bool isMouseClickEvents(TMacroBase& rec, TComponent* sender, bool& pressReached) override;

protected:
    // The control of the operation, the pointer moved over it, the local
    // point; null when the operation is not ready or the control missing.
    TControl* pointAt(TMacroPlay& player, TPointF& local, bool& missing, bool movePointer = true);
    // Replays at the operation's point; a missing control ends the operation
    // when doneWhenMissing (a move or a release), else it waits.
    bool replayAt(TMacroPlay& player, bool doneWhenMissing,
                  const std::function<void(TControl&, TShiftState, const TPointF&)>& replay);
};

class TMacroOpMouseBtn : public TMacroOpMouseMove
{
    LC_RTTI_CLASS(TMacroOpMouseBtn, TMacroOpMouseMove)
public:
    TMacroMouseButton Button = TMacroMouseButton::mbLeft;
    TMouseButton MouseButton() const;
};

class TMacroOpMouseDown : public TMacroOpMouseBtn
{
    LC_RTTI_CLASS(TMacroOpMouseDown, TMacroOpMouseBtn)
public:
    bool play(TMacroPlay& player) override;
    bool isMouseClickEvents(TMacroBase& rec, TComponent* sender, bool& pressReached) override;
};

class TMacroOpMouseUp : public TMacroOpMouseBtn
{
    LC_RTTI_CLASS(TMacroOpMouseUp, TMacroOpMouseBtn)
public:
    bool play(TMacroPlay& player) override;
};

class TMacroOpMouseClick : public TMacroOpMouseBtn
{
    LC_RTTI_CLASS(TMacroOpMouseClick, TMacroOpMouseBtn)
public:
    bool play(TMacroPlay& player) override;
};

class TMacroOpMouseWheel : public TMacroOpGuiBase
{
    LC_RTTI_CLASS(TMacroOpMouseWheel, TMacroOpGuiBase)
public:
    qint64 ShiftState = 0;
    qint64 WheelDelta = 0;
    bool play(TMacroPlay& player) override;
    bool isMouseClickEvents(TMacroBase& rec, TComponent* sender, bool& pressReached) override;
};

class TMacroOpStepDisplayed : public TMacroOpGuiBase
{
    LC_RTTI_CLASS(TMacroOpStepDisplayed, TMacroOpGuiBase)
public:
    bool OrderReset = false;
    bool play(TMacroPlay& player) override;
    bool isStepDisplayed(const TMacroController& controller) override;

private:
    bool popupOverStep(TMacroPlay& player, const TMacroController& current) const;
    bool fResetDone = false;
};

class TMacroOpPopupDisplayed : public TMacroOpGuiBase
{
    LC_RTTI_CLASS(TMacroOpPopupDisplayed, TMacroOpGuiBase)
public:
    bool play(TMacroPlay& player) override;
    bool isPopupDisplayed(const TMacroController& controller) override;
};

class TMacroOpImageAutoFill : public TMacroOpBase
{
    LC_RTTI_CLASS(TMacroOpImageAutoFill, TMacroOpBase)
public:
    bool play(TMacroPlay& player) override;
};

class TMacroOpStopAppli : public TMacroOpBase
{
    LC_RTTI_CLASS(TMacroOpStopAppli, TMacroOpBase)
public:
    bool Force = false;
    bool play(TMacroPlay& player) override;
};

class TMacroOpDragQueryContinue : public TMacroOpBase
{
    LC_RTTI_CLASS(TMacroOpDragQueryContinue, TMacroOpBase)
public:
    qint64 QueryResult = 0;
    bool play(TMacroPlay& player) override;
    QString opLabel() const override { return QStringLiteral("Drag&&drop start"); }
};

class TMacroOpDragOver : public TMacroOpMouseMove
{
    LC_RTTI_CLASS(TMacroOpDragOver, TMacroOpMouseMove)
public:
    bool play(TMacroPlay& player) override;
    bool isMouseClickEvents(TMacroBase&, TComponent*, bool&) override { return false; }
};

// Collects what the sending of an order writes, while the player plays.
class TMacroOpGeneratedFileOutput : public TMacroOpBase
{
    LC_RTTI_CLASS(TMacroOpGeneratedFileOutput, TMacroOpBase)
public:
    static QString Placeholder() { return QStringLiteral("[TODO: Set the output path here for generated files]"); }
    QString OutputPath = Placeholder();
    bool play(TMacroPlay& player) override;

    bool Enabled() const;
    // `archiveRoot`: the order-archive folder the output lies under.
    void Reset(const QString& archiveRoot);
    void Add(int labOrderNumber, const QString& filePath);
    void End();
    bool GenerationEnd() const { return fGenerationEnd.load(); }
    const QString& OutputPathAbs() const { return fOutputPathAbs; }

private:
    QString fOutputPathAbs;
    int fGenerationIndex = 0;
    std::atomic<bool> fGenerationEnd{false};
    QHash<QString, QString> fNames; // generated name -> source name
};

class TMacroOpGeneratedFileCompare : public TMacroOpBase
{
    LC_RTTI_CLASS(TMacroOpGeneratedFileCompare, TMacroOpBase)
public:
    static QString Placeholder() { return QStringLiteral("[TODO: Set the path here to compare to generated files]"); }
    QString ComparePath = Placeholder();
    bool play(TMacroPlay& player) override;
    bool Enabled() const;

private:
    QString fComparePathAbs;
};

class TMacroOpImageBase : public TMacroOpGuiBase
{
    LC_RTTI_CLASS(TMacroOpImageBase, TMacroOpGuiBase)
public:
    QString ImageID, ImageLabel, ImageData;

protected:
    bool playImage(TMacroPlay& player, bool select);
};

class TMacroOpImageSelect : public TMacroOpImageBase
{
    LC_RTTI_CLASS(TMacroOpImageSelect, TMacroOpImageBase)
public:
    bool play(TMacroPlay& player) override { return playImage(player, true); }
};

class TMacroOpImageUnselect : public TMacroOpImageBase
{
    LC_RTTI_CLASS(TMacroOpImageUnselect, TMacroOpImageBase)
public:
    bool play(TMacroPlay& player) override { return playImage(player, false); }
};

// A macro: the operations in order and the conditions replay starts from.
class TMacroDesc : public TXMLSerializable
{
    LC_RTTI_CLASS(TMacroDesc, TXMLSerializable)
public:
    std::vector<std::unique_ptr<TMacroOpBase>> Operations;
    bool Loop = false;
    bool PlayAsFastAsPossible = false;
    qint64 randomSeedMem = -1;
    qint64 MainFormWidth = 0;
    qint64 MainFormHeight = 0;

    void addOp(std::unique_ptr<TMacroOpBase> op) { Operations.push_back(std::move(op)); }
    int OpCount() const { return int(Operations.size()); }
    TMacroOpBase* Op(int i) const { return Operations[size_t(i)].get(); }
    void removeLastMouseClick(TMacroBase& rec, TComponent* sender, QString& releaseToIgnore);
    void removeLastStepDisplayed(const TMacroController& controller);
    void removeLastPopupDisplayed(const TMacroController& controller);

    // The operations' classes under their file names.
    static void SerializerRegister(TXMLSerializer& serializer);
    // A macro file ".kzmc" read whole; raises on any fault of the file.
    static std::unique_ptr<TMacroDesc> LoadFromFile(const QString& path);
    // The typed form the recorder writes.
    void SaveToStream(QIODevice& stream) const;
};

// The class name of a screen controller as a macro names it.
QString MacroControllerName(const TMacroController& controller);
