#include "platform/gui/styled/actions.h"

#include "foundation/texts/translate_hook.h"

#include <algorithm>

const TClassInfo& TAction::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TAction>("TAction", &TComponent::StaticClassInfo())
                                       .Creatable()
                                       .String("Text", &TAction::Text, &TAction::SetText)
                                       .Bool("Enabled", &TAction::Enabled, &TAction::SetEnabled, true)
                                       .Bool("Visible", &TAction::Visible, &TAction::SetVisible, true)
                                       .Bool("Checked", &TAction::Checked, &TAction::SetChecked, false)
                                       .Build();
    return info;
}

TAction::TAction(TComponent* owner) : TComponent(owner) {}

TAction::~TAction()
{
    // clients forget the action before it goes
    const auto clients = fClients;
    fClients.clear();
    for (IActionClient* c : clients)
        c->ActionChanged(nullptr);
}

void TAction::SetText(const QString& t)
{
    if (t == fText)
        return;
    fText = t;
    changed();
}

void TAction::Retranslate()
{
    SetText(TranslateText(fText));
}

void TAction::SetEnabled(bool e)
{
    if (e == fEnabled)
        return;
    fEnabled = e;
    changed();
}

void TAction::SetVisible(bool v)
{
    if (v == fVisible)
        return;
    fVisible = v;
    changed();
}

void TAction::SetChecked(bool c)
{
    if (c == fChecked)
        return;
    fChecked = c;
    changed();
}

void TAction::changed()
{
    const auto clients = fClients;
    for (IActionClient* c : clients)
        c->ActionChanged(this);
}

bool TAction::Execute()
{
    Update();
    if (!fEnabled || !OnExecute)
        return false;
    OnExecute(this);
    return true;
}

void TAction::Update()
{
    if (OnUpdate)
        OnUpdate(this);
}

void TAction::AddClient(IActionClient* client)
{
    if (std::find(fClients.begin(), fClients.end(), client) == fClients.end())
        fClients.push_back(client);
}

void TAction::RemoveClient(IActionClient* client)
{
    fClients.erase(std::remove(fClients.begin(), fClients.end(), client), fClients.end());
}

const TClassInfo& TActionList::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TActionList>("TActionList", &TComponent::StaticClassInfo()).Creatable().Build();
    return info;
}

TActionList::TActionList(TComponent* owner) : TComponent(owner) {}

std::vector<TAction*> TActionList::Actions() const
{
    std::vector<TAction*> out;
    for (TComponent* c : Components())
        if (auto* a = dynamic_cast<TAction*>(c))
            out.push_back(a);
    for (TComponent* c : Children())
        if (auto* a = dynamic_cast<TAction*>(c); a && std::find(out.begin(), out.end(), a) == out.end())
            out.push_back(a);
    return out;
}

TAction* TActionList::FindAction(const QString& name) const
{
    for (TAction* a : Actions())
        if (a->Name().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

void TActionList::UpdateActions()
{
    for (TAction* a : Actions())
        a->Update();
}
