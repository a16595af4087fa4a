#pragma once

#include "platform/gui/component.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/virtual_keyboard.h"

#include <QRect>
#include <memory>

class TForm;
class TPanel;
class TControl;
class TButton;

// The in-program keyboard provider of the hook registry while the main window
// lives: phone and number fields get the number pad, every other field the
// external keyboard program.
class TVkbProvider : public IVirtualKeyboardProvider, public std::enable_shared_from_this<TVkbProvider>
{
public:
    static constexpr float KeyWidth = 70.0f;
    static constexpr float KeyHeight = 70.0f;
    static constexpr float ScreenMargin = 10.0f;
    static constexpr float GapBelowField = 5.0f;

    explicit TVkbProvider(TForm* mainFrame);

    // Registers a provider for the main window; Stop registers none and
    // leaves a pad still open without a window to build in (twice is harmless).
    static void Start(TForm* mainFrame);
    static void Stop();
    static float NumberPadHeightWithoutTabKey() { return 4 * KeyHeight; }

    TForm* mainFrame() const { return fMain; }
    // The anchor, or without one the main window's form; none once stopped.
    TComponent* VkbParent() const;

    void SetVkbAnchor(TComponent* anchor) override;
    std::shared_ptr<IVirtualKeyboardInstance> VkbCreate(TComponent* sender, const QRect& ctrlRect,
                                                        TVirtualKeyboardType ctrlKbType, int ctrlImeMode) override;
    bool VkbToReopen(TComponent* sender, const std::shared_ptr<IVirtualKeyboardInstance>& instance,
                     const QRect& ctrlRect, TVirtualKeyboardType ctrlKbType, int ctrlImeMode) override;

private:
    void detach();

    TForm* fMain;
    TFreeWatch fVkbAnchor;
};

// One open in-program keyboard: its panel (owned, none while closed) in the
// provider's parent.
class TVkbInstanceBase : public IVirtualKeyboardInstance
{
public:
    TVkbInstanceBase(std::shared_ptr<TVkbProvider> provider, const QRect& ctrlRect, TVirtualKeyboardType ctrlKbType,
                     TImeMode ctrlImeMode);
    ~TVkbInstanceBase() override;

    void VkbClose(TComponent* sender) override;
    void VkbRestore(TComponent* sender) override { vkbRestore(sender); }
    bool VkbActivate(TComponent* sender, int step) override { return vkbActivate(sender, step); }
    QRect VkbGetBounds(TComponent* sender) override;
    bool VkbWait(TComponent*) override { return false; }
    bool IsVkbVisible(TComponent*) override { return guiPanel() != nullptr; }

    const TVkbProvider* provider() const { return fProvider.get(); }
    TVirtualKeyboardType ctrlKbType() const { return fCtrlKbType; }
    TPanel* guiPanel() const;
    virtual bool MoveGuiPanel(const QRect& ctrlRect) = 0;

protected:
    virtual void vkbRestore(TComponent* sender) = 0;
    virtual bool vkbActivate(TComponent* sender, int step) = 0;
    void closePanel();

    std::shared_ptr<TVkbProvider> fProvider;
    QRect fCtrlRect;
    TVirtualKeyboardType fCtrlKbType;
    TImeMode fCtrlImeMode;
    TFreeWatch fGuiPanel;
};

// The number pad: 70-pixel keys for the digits, "-" (phone fields only),
// backspace and, on a form, a tab row; it types into the focused field by
// feeding keys to the main window.
class TVkbInstanceNumberPad : public TVkbInstanceBase
{
public:
    using TVkbInstanceBase::TVkbInstanceBase;

    bool MoveGuiPanel(const QRect&) override { return true; } // the pad never moves itself
    bool hasTabKey() const { return fbTabKey; }
    // The pad's keys by their text ("1".."9", "0", "-", "X", "T").
    TButton* Key(const QString& text) const;

protected:
    void vkbRestore(TComponent*) override { buildPanel(); }
    bool vkbActivate(TComponent*, int) override
    {
        buildPanel();
        return false;
    }

private:
    void buildPanel();
    void addKey(TPanel* panel, int index);
    void keyClick(TComponent* sender);
    void placeOnForm(TPanel* panel, const TForm* form) const;

    bool fbTabKey = false;
};
