/*
 * Holds the process-wide hooks through which the controls reach a macro recorder or player, the
 * virtual keyboard, a paint listener and an activity callback. Setters swap a value into its slot;
 * callers test the slot's flag and then fetch a counted reference to work with. Registering a
 * recorder also connects the automatic image fills reported from the layer below.
 */
#include "platform/gui/gui_hooks.h"

#include "foundation/tasks/macro_gui_feedback.h"

#include <atomic>

namespace {

// One slot: the counted reference, plus a flag so that the tests on every
// event touch no reference count.
template <class T>
class Slot
{
public:
    void Set(std::shared_ptr<T> value)
    {
        // Read before the move, which leaves value empty. The flag follows the value, so for a
        // moment a reader may see the flag set and still get null: callers must test what Get
        // returns, even after Has.
        const bool has = value != nullptr;
        std::shared_ptr<T> old = fValue.exchange(std::move(value));
        fHas.store(has, std::memory_order_release);
        // `old` is released here, after the slot holds the new value.
    }
    std::shared_ptr<T> Get() const
    {
        if (!fHas.load(std::memory_order_acquire))
            return nullptr;
        return fValue.load();
    }
    bool Has() const { return fHas.load(std::memory_order_acquire); }

private:
    std::atomic<std::shared_ptr<T>> fValue;
    std::atomic<bool> fHas{false};
};

using Proc = std::function<void()>;
using ResetProc = std::function<void(TComponent*)>;

// The two callbacks are held as shared constant functions, so one that is replaced during its own
// call stays alive until the call returns.
struct Hooks
{
    Slot<const Proc> activity;
    Slot<IMacroRecord> record;
    Slot<IMacroPlay> play;
    Slot<IVirtualKeyboardProvider> keyboard;
    Slot<const ResetProc> keyboardReset;
    Slot<IGuiPaintFeedBack> paint;
};

Hooks& hooks()
{
    // Built on first use, so a hook can be set even while other static objects are being
    // constructed.
    static Hooks h;
    return h;
}

}

void SetUserActivityProc(std::function<void()> proc)
{
    // An empty function is stored as null, which keeps the flag false; calling it would throw
    // std::bad_function_call.
    hooks().activity.Set(proc ? std::make_shared<const Proc>(std::move(proc)) : nullptr);
}

void UserActivityNotify()
{
    if (!hooks().activity.Has())
        return;
    if (const auto proc = hooks().activity.Get())
        (*proc)();
}

void SetMacroRecord(std::shared_ptr<IMacroRecord> recorder)
{
    const bool recording = recorder != nullptr;
    hooks().record.Set(std::move(recorder));
    // The order model, below this layer, tells its automatic fills there.
    SetMacroAutoFillRecorder(recording ? TMacroAutoFillRecorder([](const IMacroAutoFill* sender) {
        // Looks up the recorder at the time of the fill instead of capturing it, so this callback
        // does not keep a removed recorder alive.
        if (const std::shared_ptr<IMacroRecord> record = GetMacroRecord())
            record->recordImageAutoFill(sender);
    })
                                       : TMacroAutoFillRecorder());
}

bool HasMacroRecord()
{
    return hooks().record.Has();
}

std::shared_ptr<IMacroRecord> GetMacroRecord()
{
    return hooks().record.Get();
}

void SetMacroPlay(std::shared_ptr<IMacroPlay> player)
{
    hooks().play.Set(std::move(player));
}

bool HasMacroPlay()
{
    return hooks().play.Has();
}

std::shared_ptr<IMacroPlay> GetMacroPlay()
{
    return hooks().play.Get();
}

void SetVirtualKeyboardProvider(std::shared_ptr<IVirtualKeyboardProvider> provider)
{
    hooks().keyboard.Set(std::move(provider));
}

std::shared_ptr<IVirtualKeyboardProvider> GetVirtualKeyboardProvider()
{
    return hooks().keyboard.Get();
}

void SetVirtualKeyboardReset(std::function<void(TComponent*)> reset)
{
    hooks().keyboardReset.Set(reset ? std::make_shared<const ResetProc>(std::move(reset)) : nullptr);
}

bool HasVirtualKeyboardReset()
{
    return hooks().keyboardReset.Has();
}

void VirtualKeyboardReset(TComponent* control)
{
    if (const auto reset = hooks().keyboardReset.Get())
        (*reset)(control);
}

void VkbAnchorSet(TComponent* anchor)
{
    if (const auto provider = GetVirtualKeyboardProvider())
        provider->SetVkbAnchor(anchor);
    // Runs even when no provider is registered; null stands for no control.
    VirtualKeyboardReset(nullptr);
}

void SetGuiPaintFeedBack(std::shared_ptr<IGuiPaintFeedBack> sink)
{
    hooks().paint.Set(std::move(sink));
}

bool HasGuiPaintFeedBack()
{
    return hooks().paint.Has();
}

std::shared_ptr<IGuiPaintFeedBack> GetGuiPaintFeedBack()
{
    return hooks().paint.Get();
}

void ClearGuiHooks()
{
    // Goes through the setters because SetMacroRecord also withdraws the auto-fill callback, which
    // emptying the slot alone would leave in place.
    SetUserActivityProc(nullptr);
    SetMacroRecord(nullptr);
    SetMacroPlay(nullptr);
    SetVirtualKeyboardProvider(nullptr);
    SetVirtualKeyboardReset(nullptr);
    SetGuiPaintFeedBack(nullptr);
}
