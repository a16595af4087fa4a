#pragma once

#include "platform/graphics/graphic_types.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class TComponent;
class TControl;

// Named looks for styled controls. A style book file is JSON of our own:
//
//   { "format": "lumacraft-style-book", "version": 1,
//     "styles": [ { "class": "TRectangle", "StyleName": "buttonstyle", ...,
//                   "children": [ { "class": "TText", "StyleName": "text" } ] } ] }
//
// Each entry is a component tree as in a form file; its root's StyleName is
// the style's name, its parts are found by their StyleName. Names are
// compared without regard to case. In mobile mode a style "<name>mobile" is
// taken in place of "<name>" where the book has one.
class TStyleBook
{
public:
    // The book built into the program (a clean touch-kiosk look).
    static TStyleBook& Default();

    // Replaces the styles; raises (naming the source and the style) on bad
    // JSON, a style without a name, a duplicate or a tree that does not load.
    // On a fault the book keeps what it held.
    void LoadFromFile(const QString& path);
    void LoadFromData(const QByteArray& json, const QString& sourceName);

    bool Contains(const QString& styleName) const;
    QStringList StyleNames() const;
    // The size the style's root gives itself (Width, Height), 0 where it gives none.
    TSizeF StyleSize(const QString& styleName) const;
    // The name that is used for styleName: its mobile variant in mobile mode.
    QString Resolve(const QString& styleName) const;
    // A new tree of the style (objects not stored, no names) under parent;
    // null when the book has no such style.
    TControl* CreateStyle(const QString& styleName, TComponent* parent) const;

    static bool Mobile();
    static void SetMobile(bool mobile);

private:
    struct TEntry
    {
        QString Name;
        QByteArray Json;
    };
    QHash<QString, TEntry> fStyles; // key: lower-case name
    QString fSource;
};
