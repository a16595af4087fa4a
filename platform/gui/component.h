#pragma once

#include "platform/gui/class_registry.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

enum class TOperation { Insert, Remove };

// Root of the GUI layer's objects: a name, an owner that frees it, and a place
// in a tree of parents and children (the children are freed with the parent).
// Controls, forms, timers and documents derive from it. Main thread only.
class TComponent
{
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
    QString ClassName() const { return ClassInfo().Name; }
    bool InheritsFrom(const QString& className) const { return ClassInfo().InheritsFrom(className); }

    // Unique among the owner's components, case ignored; raises on a clash.
    const QString& Name() const { return fName; }
    void SetName(const QString& name);

    TComponent* Owner() const { return fOwner; }
    const std::vector<TComponent*>& Components() const { return fComponents; }
    // An owned component by name, case ignored.
    TComponent* FindComponent(const QString& name) const;

    TComponent* Parent() const { return fParent; }
    // Moves this object under parent (last child); null detaches it.
    void SetParent(TComponent* parent);
    const std::vector<TComponent*>& Children() const { return fChildren; }
    int ChildIndex() const;
    void SetChildIndex(int index);
    void AddObject(TComponent* child) { child->SetParent(this); }
    bool IsChildOf(const TComponent* ancestor) const;

    // The name of this object inside a style, looked up by its owner control.
    const QString& StyleName() const { return fStyleName; }
    void SetStyleName(const QString& name) { fStyleName = name; }
    // Whether the object belongs to what a form file holds (style objects don't).
    bool Stored() const { return fStored; }
    void SetStored(bool stored) { fStored = stored; }

    qint64 Tag() const { return fTag; }
    void SetTag(qint64 tag) { fTag = tag; }
    const QString& TagString() const { return fTagString; }
    void SetTagString(const QString& s) { fTagString = s; }
    double TagFloat() const { return fTagFloat; }
    void SetTagFloat(double v) { fTagFloat = v; }

    // observer->Notification(this, Remove) runs when this object is destroyed.
    void FreeNotification(TComponent* observer);
    void RemoveFreeNotification(TComponent* observer);

    bool Destroying() const { return fDestroying; }

    // Every descendant in depth-first child order, this object first.
    void ForEachInTree(const std::function<void(TComponent*)>& fn);

    // Starts the style animations and effects of this object that watch
    // `trigger` ("IsMouseOver", "IsPressed", ...) of instance. The base passes
    // it on to the children; style objects react.
    // Runs its texts through the translation procedure again (a language change).
    virtual void Retranslate() {}
    virtual void TriggerChanged(TComponent* instance, const QString& trigger);

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    // Child-side check of SetParent, before anything changes; raises to refuse.
    virtual void ValidateParent(TComponent* parent);
    // Parent-side hooks of SetParent; a parent may refuse a child by raising.
    virtual void ChildAdding(TComponent* child);
    virtual void ChildAdded(TComponent* child);
    virtual void ChildRemoved(TComponent* child);
    virtual void ChildOrderChanged();
    // The object's own side of SetParent, after the lists are updated.
    virtual void ParentChanged(TComponent* oldParent);
    virtual void NameChanged(const QString& oldName);
    // On the owner, after one of its components was renamed.
    virtual void OwnedNameChanged(TComponent* component, const QString& oldName);

    // Frees children and owned components; derived destructors call it first,
    // while they are still whole.
    void DestroyChildrenAndComponents();

private:
    void insertComponent(TComponent* c);
    void removeComponent(TComponent* c);

    QString fName;
    QString fStyleName;
    TComponent* fOwner = nullptr;
    std::vector<TComponent*> fComponents;
    TComponent* fParent = nullptr;
    std::vector<TComponent*> fChildren;
    std::vector<TComponent*> fFreeNotifies; // told when this object goes
    std::vector<TComponent*> fWatched;      // objects this one is told about
    qint64 fTag = 0;
    QString fTagString;
    double fTagFloat = 0;
    bool fStored = true;
    bool fDestroying = false;
};

// A component pointer that turns null when the component is freed.
class TFreeWatch
{
public:
    TFreeWatch();
    ~TFreeWatch();
    TFreeWatch(const TFreeWatch&) = delete;
    TFreeWatch& operator=(const TFreeWatch&) = delete;
    TComponent* get() const;
    void set(TComponent* c);

private:
    class TObserver;
    std::unique_ptr<TObserver> fObserver;
};

// dynamic_cast with the GUI layer's spelling.
template <class T>
T* As(TComponent* c)
{
    return dynamic_cast<T*>(c);
}
