/*
 * Reads a JSON book of named styles and builds a new component tree from it each time a style is
 * asked for. Loading parses and checks the whole book into a local table and replaces the old one
 * only at the end. Between loads a style is kept as compact JSON text under its lower-case name,
 * not as live objects. CreateStyle goes through Resolve, which picks the mobile variant by a flag
 * that all books share, then marks the objects as style parts before they get a parent.
 */
#include "platform/gui/styled/style_book.h"

#include "foundation/texts/exceptions.h"
#include "platform/gui/control.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/styled/styled_control.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace {

// One flag for all books. Changing it affects later lookups only; trees already created stay as
// they are.
bool gMobile = false;
const QString kMobileSuffix = QStringLiteral("mobile");
const QString kFormat = QStringLiteral("lumacraft-style-book");

// Marks the whole tree, root included, as not belonging to the form. Components that are not
// controls, such as animations, only lose their stored flag.
void markStyleObjects(TComponent* root)
{
    root->ForEachInTree([](TComponent* c) {
        c->SetStored(false);
        // parts take no hits: presses reach the styled control, except the
        // buttons a style holds (a tile's zoom button), which are clicked
        if (auto* ctl = dynamic_cast<TControl*>(c)) {
            ctl->SetAutoTranslate(false);
            if (!dynamic_cast<TStyledControl*>(ctl))
                ctl->SetHitTest(false);
        }
    });
}

} // namespace

// Kept outside the unnamed namespace because Q_INIT_RESOURCE declares a function that has to be in
// the global namespace.
static void initStyleResources()
{
    Q_INIT_RESOURCE(styles);
}

TStyleBook& TStyleBook::Default()
{
    // Built on the first call and never destroyed, so it can still be used while other statics are
    // torn down. The resources have to be registered before the ":/" path is opened. If loading
    // throws, the static stays unset and the next call tries again.
    static TStyleBook* book = [] {
        initStyleResources();
        auto* b = new TStyleBook;
        b->LoadFromFile(QStringLiteral(":/lumacraft/styles/kiosk_styles.json"));
        return b;
    }();
    return *book;
}

void TStyleBook::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Style book %1: cannot be read (%2)").arg(path, f.errorString()));
    // The path doubles as the source name: it appears in messages, and its folder is handed to the
    // tree loader.
    LoadFromData(f.readAll(), path);
}

void TStyleBook::LoadFromData(const QByteArray& json, const QString& sourceName)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("Style book %1: %2 at offset %3")
                            .arg(sourceName, err.errorString())
                            .arg(err.offset));
    // JSON that is not an object yields an empty one here and fails the format check; a missing
    // version reads as 0 and is refused too.
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        throw Exception(QStringLiteral("Style book %1: not a style book (format must be \"%2\")")
                            .arg(sourceName, kFormat));
    if (root.value(QStringLiteral("version")).toInt() != 1)
        throw Exception(QStringLiteral("Style book %1: version %2 is not supported")
                            .arg(sourceName)
                            .arg(root.value(QStringLiteral("version")).toInt()));
    // Filled apart from fStyles, so a throw at any style leaves the current book untouched.
    QHash<QString, TEntry> styles;
    const QJsonArray list = root.value(QStringLiteral("styles")).toArray();
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject style = list.at(i).toObject();
        QString name;
        // Keys are scanned because a QJsonObject lookup is case-sensitive, while "stylename" must
        // count as well.
        for (auto it = style.begin(); it != style.end(); ++it)
            if (it.key().compare(QLatin1String("StyleName"), Qt::CaseInsensitive) == 0)
                name = it.value().toString();
        if (name.isEmpty())
            throw Exception(QStringLiteral("Style book %1: style %2 has no StyleName").arg(sourceName).arg(i));
        // Compared in lower case, so "a" and "A" are the same style.
        if (styles.contains(name.toLower()))
            throw Exception(QStringLiteral("Style book %1: style %2 is defined twice").arg(sourceName, name));
        TEntry entry{name, QJsonDocument(style).toJson(QJsonDocument::Compact)};
        // Load it once now, so a bad style is reported with the book and not
        // when a screen first shows it.
        std::unique_ptr<TComponent> probe(LoadComponentTree(nullptr, nullptr, entry.Json,
                                                            QFileInfo(sourceName).absolutePath(),
                                                            sourceName + QLatin1Char(':') + name));
        if (!dynamic_cast<TControl*>(probe.get()))
            throw Exception(QStringLiteral("Style book %1: style %2 is not a control").arg(sourceName, name));
        styles.insert(name.toLower(), entry);
    }
    fStyles = std::move(styles);
    fSource = sourceName;
}

bool TStyleBook::Contains(const QString& styleName) const
{
    return fStyles.contains(styleName.toLower());
}

QStringList TStyleBook::StyleNames() const
{
    QStringList out;
    for (const TEntry& e : fStyles)
        out << e.Name;
    // A QHash has no defined order; sorting gives callers a stable list.
    out.sort(Qt::CaseInsensitive);
    return out;
}

TSizeF TStyleBook::StyleSize(const QString& styleName) const
{
    const auto it = fStyles.constFind(styleName.toLower());
    if (it == fStyles.constEnd())
        return {};
    // Reads the stored JSON without building the tree. A side that is absent or not a number comes
    // out as 0.
    const QJsonObject root = QJsonDocument::fromJson(it->Json).object();
    return TSizeF(root.value(QStringLiteral("Width")).toDouble(), root.value(QStringLiteral("Height")).toDouble());
}

QString TStyleBook::Resolve(const QString& styleName) const
{
    // In mobile mode "buttonstyle" becomes "buttonstylemobile" if the book has it. A name that
    // already ends in the suffix is not extended again. An unknown name comes back unchanged, so
    // the caller's own lookup fails.
    if (gMobile && !styleName.endsWith(kMobileSuffix, Qt::CaseInsensitive)
        && Contains(styleName + kMobileSuffix))
        return fStyles.value((styleName + kMobileSuffix).toLower()).Name;
    if (Contains(styleName))
        return fStyles.value(styleName.toLower()).Name;
    return styleName;
}

TControl* TStyleBook::CreateStyle(const QString& styleName, TComponent* parent) const
{
    const auto it = fStyles.constFind(Resolve(styleName).toLower());
    if (it == fStyles.constEnd())
        return nullptr;
    TComponent* tree =
        LoadComponentTree(nullptr, nullptr, it->Json, QFileInfo(fSource).absolutePath(), fSource);
    // Every stored style passed the same cast while loading, so the tree's root is a control.
    auto* control = dynamic_cast<TControl*>(tree);
    markStyleObjects(control);
    if (parent)
        control->SetParent(parent);
    return control;
}

bool TStyleBook::Mobile()
{
    return gMobile;
}

void TStyleBook::SetMobile(bool mobile)
{
    gMobile = mobile;
}
