/*
 * Maintains three two-sided links between components: owner and owned, parent and child, observed
 * and observer. Both sides of a link are changed together, so that either object can be destroyed
 * first and still be removed from the other's list. The destructor frees children, then owned
 * components, then informs observers, and finally leaves its parent and its owner. TFreeWatch
 * builds a self-clearing pointer on the observer link.
 */
#include "platform/gui/component.h"

#include "foundation/log/runtime_hooks.h"
#include "foundation/texts/exceptions.h"

#include <algorithm>

namespace {

// Does nothing when c is absent, so callers need not check whether the link still exists.
void eraseOne(std::vector<TComponent*>& v, TComponent* c)
{
    const auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end())
        v.erase(it);
}

}

const TClassInfo& TComponent::StaticClassInfo()
{
    // Built on the first call and kept at one address, which derived classes can store as their
    // Parent.
    static const TClassInfo info =
        TClassInfoBuilder<TComponent>("TComponent", nullptr)
            .String("Name", &TComponent::Name, &TComponent::SetName)
            .String("StyleName", &TComponent::StyleName, &TComponent::SetStyleName)
            .Int("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
            .String("TagString", &TComponent::TagString, &TComponent::SetTagString)
            .Float("TagFloat", &TComponent::TagFloat, &TComponent::SetTagFloat, 0)
            .Bool("Stored", &TComponent::Stored, &TComponent::SetStored, true)
            .Build();
    return info;
}

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->insertComponent(this);
}

TComponent::~TComponent()
{
    // Finds both lists empty if a derived destructor has already made this call.
    DestroyChildrenAndComponents();
    for (TComponent* watched : fWatched)
        eraseOne(watched->fFreeNotifies, this);
    fWatched.clear();
    // Moved to a local first: a RemoveFreeNotification made from within Notification changes the
    // member list and cannot disturb this loop.
    const std::vector<TComponent*> observers = std::move(fFreeNotifies);
    for (TComponent* o : observers) {
        eraseOne(o->fWatched, this);
        o->Notification(this, TOperation::Remove);
    }
    if (fParent) {
        TComponent* parent = fParent;
        eraseOne(parent->fChildren, this);
        // Cleared before ChildRemoved, so the hook sees a child already detached. A parent that is
        // itself being destroyed is not told, since its derived part may be gone.
        fParent = nullptr;
        if (!parent->fDestroying)
            parent->ChildRemoved(this);
    }
    if (fOwner)
        fOwner->removeComponent(this);
}

void TComponent::DestroyChildrenAndComponents()
{
    // Set first, so that the parts freed below do not call back ChildRemoved or Notification on
    // this object.
    fDestroying = true;
    // Each deleted child erases itself from the list, which is what ends the loop. Reading back()
    // anew each round also copes with a deletion that takes siblings along. An object that is both
    // child and component goes here and leaves both lists.
    while (!fChildren.empty())
        delete fChildren.back();
    while (!fComponents.empty())
        delete fComponents.back();
}

// Called from the constructor of c, so Insert arrives while only its TComponent part exists; a
// handler must not cast it to its final class.
void TComponent::insertComponent(TComponent* c)
{
    c->fOwner = this;
    fComponents.push_back(c);
    Notification(c, TOperation::Insert);
}

void TComponent::removeComponent(TComponent* c)
{
    eraseOne(fComponents, c);
    c->fOwner = nullptr;
    if (!fDestroying)
        Notification(c, TOperation::Remove);
}

void TComponent::SetName(const QString& name)
{
    if (name == fName)
        return;
    // Empty names are exempt from the clash check, so many components may be unnamed. The test
    // against this lets a component change just the case of its own name.
    if (fOwner && !name.isEmpty()) {
        TComponent* other = fOwner->FindComponent(name);
        if (other && other != this)
            throw Exception(QStringLiteral("A component named %1 already exists").arg(name));
    }
    const QString old = fName;
    fName = name;
    if (fOwner)
        fOwner->OwnedNameChanged(this, old);
    NameChanged(old);
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    // Without this, an empty name would match the first unnamed component.
    if (name.isEmpty())
        return nullptr;
    for (TComponent* c : fComponents)
        if (c->fName.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::SetParent(TComponent* parent)
{
    if (parent == fParent)
        return;
    // Refuses a cycle, which would make the walk in IsChildOf endless.
    if (parent && (parent == this || parent->IsChildOf(this)))
        throw Exception(QStringLiteral("%1.SetParent: a parent cannot be its own child").arg(ClassName()));
    // Both checks may raise, so they run before any list is touched and a refusal leaves the tree
    // as it was. ValidateParent is also asked about null, when the object is being detached.
    ValidateParent(parent);
    if (parent)
        parent->ChildAdding(this);
    TComponent* old = fParent;
    if (old)
        eraseOne(old->fChildren, this);
    fParent = parent;
    if (parent)
        parent->fChildren.push_back(this);
    // The hooks run once the lists agree: first the object's own, then the old parent's, then the
    // new parent's.
    ParentChanged(old);
    if (old && !old->fDestroying)
        old->ChildRemoved(this);
    if (parent)
        parent->ChildAdded(this);
}

int TComponent::ChildIndex() const
{
    if (!fParent)
        return -1;
    const auto& v = fParent->fChildren;
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void TComponent::SetChildIndex(int index)
{
    if (!fParent)
        return;
    auto& v = fParent->fChildren;
    const int current = ChildIndex();
    // Out-of-range indexes are clamped: with three children, 10 means 2 and -1 means 0. The list
    // holds at least this object, so the upper bound is never negative.
    const int target = std::clamp(index, 0, int(v.size()) - 1);
    if (current == target)
        return;
    v.erase(v.begin() + current);
    // The target is the final position, counted after the removal: moving A to 2 in A, B, C leaves
    // B, C and the insertion gives B, C, A.
    v.insert(v.begin() + target, this);
    fParent->ChildOrderChanged();
}

bool TComponent::IsChildOf(const TComponent* ancestor) const
{
    for (const TComponent* p = fParent; p; p = p->fParent)
        if (p == ancestor)
            return true;
    return false;
}

void TComponent::FreeNotification(TComponent* observer)
{
    // Either side on its way out would leave the other a pointer to a freed
    // object; only components of one owner may still pair up while it frees them.
    if (observer && (!fOwner || observer->fOwner != fOwner))
        LC_ASSERT_COMPONENT_ALIVE(!fDestroying && !observer->fDestroying, fName, ClassName());
    // Duplicates are ignored, so an observer is told once and one RemoveFreeNotification undoes
    // the pairing.
    if (!observer || observer == this
        || std::find(fFreeNotifies.begin(), fFreeNotifies.end(), observer) != fFreeNotifies.end())
        return;
    fFreeNotifies.push_back(observer);
    observer->fWatched.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* observer)
{
    if (!observer)
        return;
    eraseOne(fFreeNotifies, observer);
    eraseOne(observer->fWatched, this);
}

void TComponent::ForEachInTree(const std::function<void(TComponent*)>& fn)
{
    fn(this);
    // Copy: a visitor may reparent or free children.
    const std::vector<TComponent*> children = fChildren;
    for (TComponent* c : children)
        c->ForEachInTree(fn);
}

void TComponent::TriggerChanged(TComponent* instance, const QString& trigger)
{
    for (TComponent* c : fChildren)
        c->TriggerChanged(instance, trigger);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::ValidateParent(TComponent*) {}
void TComponent::ChildAdding(TComponent*) {}
void TComponent::ChildAdded(TComponent*) {}
void TComponent::ChildRemoved(TComponent*) {}
void TComponent::ChildOrderChanged() {}
void TComponent::ParentChanged(TComponent*) {}
void TComponent::NameChanged(const QString&) {}
void TComponent::OwnedNameChanged(TComponent*, const QString&) {}

// Has no owner; it exists to receive the Remove notification and clear the pointer. The dying
// target has already dropped the link by then, so nothing needs unregistering.
class TFreeWatch::TObserver : public TComponent
{
public:
    TComponent* target = nullptr;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == TOperation::Remove && component == target)
            target = nullptr;
    }
};

TFreeWatch::TFreeWatch() : fObserver(std::make_unique<TObserver>()) {}

TFreeWatch::~TFreeWatch()
{
    set(nullptr);
}

TComponent* TFreeWatch::get() const
{
    return fObserver->target;
}

void TFreeWatch::set(TComponent* c)
{
    if (c == fObserver->target)
        return;
    // Leaves the old target before the new one is stored, so the observer is registered with one
    // component at most.
    if (fObserver->target)
        fObserver->target->RemoveFreeNotification(fObserver.get());
    fObserver->target = c;
    // As the observer has no owner, the exemption for components of one owner does not apply:
    // FreeNotification asserts that c is not being destroyed.
    if (c)
        c->FreeNotification(fObserver.get());
}
