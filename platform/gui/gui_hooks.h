#pragma once

#include "foundation/tasks/macro_gui_feedback.h"
#include "platform/gui/gui_events.h"

#include <QRect>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class TComponent;
class TOrderImageBase;


using TMacroController = std::shared_ptr<IMacroGuiFeedBack>;

// What the controls report while a macro is recorded.
class IMacroRecord
{
public:
    virtual ~IMacroRecord() = default;
    virtual void recordClick(TComponent* sender) = 0;
    virtual void recordTextChanged(TComponent* sender, const QString& newText) = 0;
    virtual void recordCheckChanged(TComponent* sender, bool checked) = 0;
    virtual void recordMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, float x,
                                 float y) = 0;
    virtual void recordMouseMove(TComponent* sender, TShiftState shift, float x, float y) = 0;
    virtual void recordMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, float x,
                               float y) = 0;
    virtual void recordMouseClick(TComponent* sender, TMouseButton button, TShiftState shift, float x,
                                  float y) = 0;
    virtual void recordMouseWheel(TComponent* sender, TShiftState shift, int wheelDelta) = 0;
    virtual void removeLastMouseClick(TComponent* sender) = 0;
    virtual void recordStepDisplayed(const TMacroController& step) = 0;
    virtual void recordPopupDisplayed(const TMacroController& popup) = 0;
    virtual void recordImageAutoFill(const void* sender) = 0;
    virtual void removeLastStepDisplayed(const TMacroController& step) = 0;
    virtual void removeLastPopupDisplayed(const TMacroController& popup) = 0;
    virtual void recordSelectImage(TComponent* sender, TOrderImageBase* image) = 0;
    virtual void recordUnselectImage(TComponent* sender, TOrderImageBase* image) = 0;
    virtual void recordGeneratedFileStart() = 0;
    virtual void recordGeneratedFileEnd() = 0;
    virtual void recordStopAppli() = 0;
    virtual void recordDragQueryContinue(TComponent* sender, qint32 result) = 0;
    virtual void recordDragOver(TComponent* sender, float x, float y) = 0;
    virtual bool recordImgName() = 0;
};

// The answers a drag gives when asked whether it goes on.
namespace dragresult {
constexpr qint32 Continue = 0;
constexpr qint32 Drop = 262400;
constexpr qint32 Cancel = 262401;
constexpr qint32 Ended = -1; // reported to the recorder after the drag
}

// What the message loop and the drag machinery consult while a macro plays.
class IMacroPlay
{
public:
    virtual ~IMacroPlay() = default;
    virtual void playProcessEvents(TComponent* sender) = 0;
    virtual qint32 playDragQueryContinue(TComponent* sender) = 0;
    virtual void playDragStart(TComponent* form) = 0;
    virtual void playDragStop(TComponent* form) = 0;
};

class IGuiPaintFeedBack
{
public:
    virtual ~IGuiPaintFeedBack() = default;
    virtual void GuiPaintOk(TComponent* control) = 0;
    virtual void GuiPaintFailure(TComponent* control, const std::exception& error) = 0;
    virtual void GuiPaintCustomOk(TComponent* control, const std::exception* error) = 0;
};

enum class TVirtualKeyboardType {
    Default,
    NumbersAndPunctuation,
    NumberPad,
    PhonePad,
    Alphabet,
    URL,
    NamePhonePad,
    EmailAddress,
    DecimalNumberPad
};

class IVirtualKeyboardInstance
{
public:
    virtual ~IVirtualKeyboardInstance() = default;
    virtual void VkbClose(TComponent* sender) = 0;
    virtual void VkbRestore(TComponent* sender) = 0;
    virtual bool VkbActivate(TComponent* sender, int step) = 0;
    virtual QRect VkbGetBounds(TComponent* sender) = 0;
    virtual bool VkbWait(TComponent* sender) = 0;
    virtual bool IsVkbVisible(TComponent* sender) = 0;
};

class IVirtualKeyboardProvider
{
public:
    virtual ~IVirtualKeyboardProvider() = default;
    virtual void SetVkbAnchor(TComponent* anchor) = 0;
    virtual std::shared_ptr<IVirtualKeyboardInstance> VkbCreate(TComponent* control,
                                                                const QRect& screenRect,
                                                                TVirtualKeyboardType type,
                                                                int imeMode) = 0;
    virtual bool VkbToReopen(TComponent* control,
                             const std::shared_ptr<IVirtualKeyboardInstance>& instance,
                             const QRect& screenRect, TVirtualKeyboardType type, int imeMode) = 0;
};

// The process-wide hook slots, empty until someone registers. Registering a
// value releases the previous one; a reader takes its own counted reference,
// so a hook unregistered meanwhile stays alive until the reader is done. The
// Has... tests and UserActivityNotify run on every input event and painted
// control: each is one test of a flag when nothing is registered.
void SetUserActivityProc(std::function<void()> proc);
void UserActivityNotify();

void SetMacroRecord(std::shared_ptr<IMacroRecord> recorder);
bool HasMacroRecord();
std::shared_ptr<IMacroRecord> GetMacroRecord();

void SetMacroPlay(std::shared_ptr<IMacroPlay> player);
bool HasMacroPlay();
std::shared_ptr<IMacroPlay> GetMacroPlay();

void SetVirtualKeyboardProvider(std::shared_ptr<IVirtualKeyboardProvider> provider);
std::shared_ptr<IVirtualKeyboardProvider> GetVirtualKeyboardProvider();
// The platform keyboard service's re-evaluation of its shown or hidden state
// for a control (none: for no control); empty until that service starts.
void SetVirtualKeyboardReset(std::function<void(TComponent* control)> reset);
void VirtualKeyboardReset(TComponent* control);
bool HasVirtualKeyboardReset();
// Passes the anchor to the provider, then resets the keyboard service.
void VkbAnchorSet(TComponent* anchor);

void SetGuiPaintFeedBack(std::shared_ptr<IGuiPaintFeedBack> sink);
bool HasGuiPaintFeedBack();
std::shared_ptr<IGuiPaintFeedBack> GetGuiPaintFeedBack();

// Empties every slot (process end, and tests).
void ClearGuiHooks();
