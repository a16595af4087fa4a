/*
 * Builds component trees from JSON by looking classes up in the registry, creating their
 * components and setting properties on them. A load runs in two passes: a depth-first walk
 * creates, names, parents and fills a component before its children, queueing references to other
 * components; the queue is resolved once the tree stands, so a reference may point forward in the
 * document. The load begins update counts on its target and on the controls it creates, and ends
 * them on success and on failure alike.
 */
#include "platform/gui/form_loader.h"

#include "foundation/texts/exceptions.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/control.h"
#include "platform/gui/form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>

namespace {

const QString kClass = QStringLiteral("class");
const QString kName = QStringLiteral("name");
const QString kChildren = QStringLiteral("children");

// A property value found in a node. It is stored in a map under its lower-case key, so the
// spelling from the document is kept here for error messages.
struct Value
{
    QString key; // as written
    QJsonValue value;
};

class Loader
{
public:
    Loader(QString source, QString baseDir) : fSource(std::move(source)), fBaseDir(std::move(baseDir)) {}

    [[noreturn]] void fail(const QString& path, const QString& what) const
    {
        throw Exception(QStringLiteral("TFormLoader(%1): %2: %3").arg(fSource, path, what));
    }

    void loadInto(TComponent& obj, const QJsonObject& node, const QString& path)
    {
        fScope = &obj;
        apply(obj, node, path);
        children(&obj, node, path);
    }

    TComponent* create(TComponent* owner, TComponent* parent, const QJsonObject& node, const QString& path)
    {
        // Set only by the outermost call; nested calls come from children() and find the scope
        // already there.
        if (!fScope)
            fScope = owner;
        const QString cls = node.value(kClass).toString();
        if (cls.isEmpty())
            fail(path, QStringLiteral("no \"class\""));
        if (!TClassRegistry::Find(cls))
            fail(path, QStringLiteral("unknown class %1").arg(cls));
        TComponent* c = nullptr;
        try {
            c = TClassRegistry::Create(cls, owner);
        } catch (const std::exception& e) {
            fail(path, ExceptionMessage(e));
        }
        // Until the class is known to exist, faults carry the parent's path; from here on they
        // name the node itself.
        const QString here = childPath(path, node);
        try {
            if (node.contains(kName))
                c->SetName(node.value(kName).toString());
            if (auto* ctl = dynamic_cast<TControl*>(c)) {
                // The count begins before SetParent and before any property is applied, and the
                // control is recorded so that endUpdates can find it.
                ctl->BeginUpdate();
                fCreated.push_back(ctl);
            }
            c->SetParent(parent);
        } catch (const std::exception& e) {
            // The pointer must leave fCreated before the delete, as endUpdates walks that list
            // after a failure too. Only this component is removed; siblings and ancestors built
            // earlier remain.
            forget(c);
            delete c;
            fail(here, ExceptionMessage(e));
        }
        apply(*c, node, here);
        children(c, node, here);
        return c;
    }

    // Second pass: looks each queued name up in the scope, so a fragment can also refer to
    // components its owner held before the load. The first fault stops it, with the references
    // before it already set.
    void resolveReferences()
    {
        for (const Pending& r : fPending) {
            TComponent* target = fScope ? fScope->FindComponent(r.name) : nullptr;
            if (!target)
                fail(r.path, QStringLiteral("%1: no component named %2").arg(r.prop->Name, r.name));
            // The setter receives a bare void* that carries no type, so a target of the wrong
            // class has to be rejected before the call.
            if (!target->InheritsFrom(r.prop->RefClass))
                fail(r.path, QStringLiteral("%1: %2 is a %3, not a %4")
                                 .arg(r.prop->Name, r.name, target->ClassName(), r.prop->RefClass));
            try {
                // The void* is made from a TComponent*, so it must be cast back to TComponent*
                // before any cast to a derived class.
                r.prop->Set(*r.obj, QVariant::fromValue(static_cast<void*>(target)));
            } catch (const std::exception& e) {
                fail(r.path, QStringLiteral("%1: %2").arg(r.prop->Name, ExceptionMessage(e)));
            }
        }
        fPending.clear();
    }

    // Controls made by this load, whose update count it must end.
    const std::vector<TControl*>& Created() const { return fCreated; }

private:
    // A reference read but not yet set. obj is a raw pointer, so the component must stay alive
    // until resolveReferences has run.
    struct Pending
    {
        TComponent* obj;
        const TPropInfo* prop;
        QString name;
        QString path;
    };

    // Extends a path by one node: "MainNavi" and a child named "TopBar" give "MainNavi/TopBar",
    // while an unnamed TLayout gives "MainNavi/(TLayout)". With an empty path the part stands
    // alone.
    static QString childPath(const QString& path, const QJsonObject& node)
    {
        const QString name = node.value(kName).toString();
        const QString part = name.isEmpty() ? QStringLiteral("(%1)").arg(node.value(kClass).toString()) : name;
        return path.isEmpty() ? part : path + QLatin1Char('/') + part;
    }

    void forget(TComponent* c)
    {
        fCreated.erase(std::remove(fCreated.begin(), fCreated.end(), c), fCreated.end());
    }

    // Turns nested objects into dotted keys by recursion: "Margins": {"Left": 10} is stored as
    // "margins.left" with the written key "Margins.Left". An empty object adds nothing.
    void flatten(const QJsonObject& node, const QString& prefix, std::map<QString, Value>& out,
                 const QString& path) const
    {
        for (auto it = node.begin(); it != node.end(); ++it) {
            const QString& key = it.key();
            // The three structural keys are skipped only at the top level; inside a nested object,
            // "name" is an ordinary property part.
            if (prefix.isEmpty() && (key == kClass || key == kName || key == kChildren))
                continue;
            const QString full = prefix + key;
            if (it.value().isObject()) {
                flatten(it.value().toObject(), full + QLatin1Char('.'), out, path);
                continue;
            }
            // Keys are compared in lower case, so "Height" beside "height" is a duplicate, as is
            // "Margins.Left" beside a "Margins" object with a "Left".
            if (!out.emplace(full.toLower(), Value{full, it.value()}).second)
                fail(path, QStringLiteral("property %1 given twice").arg(full));
        }
    }

    QVariant toVariant(const QJsonValue& v) const
    {
        if (v.isArray()) {
            QVariantList list;
            for (const QJsonValue& item : v.toArray())
                list << item.toVariant();
            return list;
        }
        return v.toVariant();
    }

    // Empty names, Qt resource paths (":/...") and absolute paths pass unchanged; "logo.png" with
    // base "/forms" becomes "/forms/logo.png".
    QString resolveFile(const QString& file) const
    {
        if (file.isEmpty() || file.startsWith(QLatin1Char(':')) || QFileInfo(file).isAbsolute())
            return file;
        return QDir(fBaseDir).filePath(file);
    }

    void apply(TComponent& obj, const QJsonObject& node, const QString& path)
    {
        std::map<QString, Value> values;
        flatten(node, QString(), values, path);
        // The registry's list drives the loop, since QJsonObject does not keep the order in which
        // keys were written. Each match is taken out of the map, so whatever is left afterwards is
        // unknown to the class.
        for (const TPropInfo* prop : obj.ClassInfo().AllProps()) {
            const auto it = values.find(prop->Name.toLower());
            if (it == values.end())
                continue;
            const Value v = it->second;
            values.erase(it);
            if (!prop->Set)
                fail(path, QStringLiteral("%1 is read-only").arg(v.key));
            try {
                if (prop->Kind == TPropKind::Reference) {
                    // A null clears the reference at once. A name has to wait, because its
                    // component may not have been created yet.
                    if (v.value.isNull())
                        prop->Set(obj, QVariant::fromValue(static_cast<void*>(nullptr)));
                    else
                        fPending.push_back({&obj, prop, v.value.toString(), path});
                    continue;
                }
                QVariant value = toVariant(v.value);
                if (prop->Kind == TPropKind::File)
                    value = resolveFile(value.toString());
                prop->Set(obj, ConvertPropValue(*prop, value));
            } catch (const std::exception& e) {
                fail(path, QStringLiteral("%1: %2").arg(v.key, ExceptionMessage(e)));
            }
        }
        // Reached after the known properties were set, so an unknown key does not undo them. The
        // first leftover in lower-case order is the one reported.
        if (!values.empty())
            fail(path, QStringLiteral("%1 has no property %2").arg(obj.ClassName(), values.begin()->second.key));
    }

    void children(TComponent* parent, const QJsonObject& node, const QString& path)
    {
        if (!node.contains(kChildren))
            return;
        if (!node.value(kChildren).isArray())
            fail(path, QStringLiteral("\"children\" is not a list"));
        for (const QJsonValue& child : node.value(kChildren).toArray()) {
            if (!child.isObject())
                fail(path, QStringLiteral("a child is not an object"));
            // Children are owned by the scope rather than by their parent; parent only places them
            // in the tree.
            create(fScope, parent, child.toObject(), path);
        }
    }

    QString fSource;
    QString fBaseDir;
    // Owner of the created children and the place where references are looked up: the form itself
    // in loadInto, the given owner when create starts the tree.
    TComponent* fScope = nullptr;
    std::vector<Pending> fPending;
    std::vector<TControl*> fCreated;
};

QJsonObject parseRoot(const QByteArray& json, const QString& source)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("TFormLoader(%1): invalid JSON at offset %2: %3")
                            .arg(source)
                            .arg(error.offset)
                            .arg(error.errorString()));
    if (!doc.isObject())
        throw Exception(QStringLiteral("TFormLoader(%1): the root is not an object").arg(source));
    return doc.object();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("TFormLoader(%1): cannot open: %2").arg(path, f.errorString()));
    return f.readAll();
}

// Ends the update counts this load began, also when it failed half-way.
void endUpdates(TComponent* updated, const std::vector<TControl*>& created)
{
    // The target goes first, so that the loop below deals only with controls outside its tree. The
    // loop tests IsUpdating instead of ending each control once, so a control whose updating is
    // already over is not ended again.
    if (auto* form = dynamic_cast<TForm*>(updated))
        form->EndUpdate();
    else if (auto* ctl = dynamic_cast<TControl*>(updated))
        ctl->EndUpdate();
    // Controls not reached through that tree (parented elsewhere) end here.
    for (TControl* c : created)
        while (c->IsUpdating() && !(updated && c->IsChildOf(updated)))
            c->EndUpdate();
}

// Does nothing for a null component or one that is neither form nor control; endUpdates makes the
// same distinction, which keeps the two balanced.
void beginUpdate(TComponent* c)
{
    if (auto* form = dynamic_cast<TForm*>(c))
        form->BeginUpdate();
    else if (auto* ctl = dynamic_cast<TControl*>(c))
        ctl->BeginUpdate();
}

}

void LoadFormFromFile(TForm& form, const QString& path)
{
    LoadFormFromData(form, readFile(path), QFileInfo(path).absolutePath(), path);
}

void LoadFormFromData(TForm& form, const QByteArray& json, const QString& baseDir, const QString& sourceName)
{
    const QJsonObject root = parseRoot(json, sourceName);
    const QString cls = root.value(kClass).toString();
    // Checked before the form is touched, so a file for another class leaves it unchanged.
    if (cls.isEmpty() || !form.InheritsFrom(cls))
        throw Exception(QStringLiteral("TFormLoader(%1): the root class \"%2\" is not the form's class %3")
                            .arg(sourceName, cls, form.ClassName()));
    Loader loader(sourceName, baseDir);
    form.BeginUpdate();
    try {
        if (root.contains(kName))
            form.SetName(root.value(kName).toString());
        loader.loadInto(form, root, root.value(kName).toString());
        loader.resolveReferences();
    } catch (...) {
        endUpdates(&form, loader.Created());
        throw;
    }
    endUpdates(&form, loader.Created());
}

TComponent* LoadComponentTree(TComponent* owner, TComponent* parent, const QByteArray& json,
                              const QString& baseDir, const QString& sourceName)
{
    const QJsonObject root = parseRoot(json, sourceName);
    Loader loader(sourceName, baseDir);
    beginUpdate(parent);
    TComponent* made = nullptr;
    try {
        // The empty path makes error paths start at the root node's own name.
        made = loader.create(owner, parent, root, QString());
        loader.resolveReferences();
    } catch (...) {
        endUpdates(parent, loader.Created());
        throw;
    }
    endUpdates(parent, loader.Created());
    return made;
}
