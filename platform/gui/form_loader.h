#pragma once

#include <QByteArray>
#include <QString>

class TComponent;
class TForm;

// Forms are JSON files of our own, one object per component:
//
//   { "class": "TLayout", "name": "LayoutTop",
//     "Align": "Top", "Height": 50, "Margins": { "Left": 10, "Right": 10 },
//     "children": [ { "class": "TText", "name": "TextTitle", "Text": "Hello" } ] }
//
// Every other key is a property of the class's registry entry (case ignored);
// an object value stands for its dotted parts ("Margins.Left"), an array for
// a set ("Font.Style": ["Bold"]). Files are relative to the form file; a
// reference property names another component of the same form. Properties
// are applied in the class's declaration order, and the whole tree is laid
// out once at the end.
//
// Every fault (bad JSON, unknown class or property, bad value, duplicate
// name, unresolved reference) raises an Exception naming the file and the
// component path; the form is left with what was created before the fault.

// Loads the file's tree into an existing form: the root object describes the
// form itself (its class must be the form's class or an ancestor of it).
void LoadFormFromFile(TForm& form, const QString& path);
void LoadFormFromData(TForm& form, const QByteArray& json, const QString& baseDir,
                      const QString& sourceName);

// Creates the tree of one root object under parent, owned by owner; returns it.
TComponent* LoadComponentTree(TComponent* owner, TComponent* parent, const QByteArray& json,
                              const QString& baseDir, const QString& sourceName);
