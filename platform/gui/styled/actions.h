#pragma once

#include "platform/gui/component.h"
#include "platform/gui/gui_events.h"

#include <vector>

class TAction;

// What a control bound to an action shows of it.
class IActionClient
{
public:
    virtual ~IActionClient() = default;
    virtual void ActionChanged(TAction* action) = 0;
};

// A command shared by several controls: its text, enabled, visible and
// checked state show on every bound control, and a click on one of them
// executes it.
class TAction : public TComponent
{
    LC_GUI_CLASS(TAction)

public:
    explicit TAction(TComponent* owner = nullptr);
    ~TAction() override;

    const QString& Text() const { return fText; }
    void SetText(const QString& t);
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool e);
    bool Visible() const { return fVisible; }
    void SetVisible(bool v);
    bool Checked() const { return fChecked; }
    void SetChecked(bool c);

    // Runs OnUpdate, then OnExecute when enabled; true when it ran.
    bool Execute();
    // Lets OnUpdate refresh the state.
    void Update();

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    // The caption in the new language, shown on every bound control: a
    // control bound later, or told again of a state change, gets it too.
    void Retranslate() override;

    void AddClient(IActionClient* client);
    void RemoveClient(IActionClient* client);

private:
    void changed();

    QString fText;
    bool fEnabled = true;
    bool fVisible = true;
    bool fChecked = false;
    std::vector<IActionClient*> fClients;
};

// Holds actions (as their owner) and updates them together.
class TActionList : public TComponent
{
    LC_GUI_CLASS(TActionList)

public:
    explicit TActionList(TComponent* owner = nullptr);

    std::vector<TAction*> Actions() const;
    TAction* FindAction(const QString& name) const;
    void UpdateActions();
};
