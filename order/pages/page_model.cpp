/*
 * Converts template frames and page models to and from one line of text: a head, a bar, then the
 * frames. Both setters split the text, store the head, swap in a new frame list and fill it part
 * by part through one shared helper. The writers use the field order of the setters' indexes, so a
 * change on one side needs the same change on the other.
 */
#include "order/pages/page_model.h"

#include "foundation/texts/exceptions.h"
#include "order/pages/album_size.h"

#include <QStringList>

namespace {

qint32 toInt(const QString& s)
{
    bool ok = false;
    const qint32 v = s.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value for Integer type").arg(s));
    return v;
}

double toReal(const QString& s)
{
    bool ok = false;
    // Always "." as the decimal separator, whatever the locale.
    const double v = s.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

QString realText(double v)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 is written as 0.3. The g format also drops
    // trailing zeros, so 80.0 becomes 80.
    return QString::number(v, 'g', 15);
}

// The fields of one frame part; fewer than needed is a sender's fault.
QStringList fieldsOf(const QString& part, int needed, const char* owner)
{
    const QStringList fields = part.split(QLatin1Char(';'));
    // Extra fields pass and are ignored. Empty ones count, since split keeps them: "1;;3" has
    // three, and the empty one raises once it is read as a number.
    if (fields.size() < needed)
        throw EConvertError(QStringLiteral("%1.info: '%2' has %3 fields, %4 expected")
                                .arg(QLatin1String(owner), part)
                                .arg(fields.size())
                                .arg(needed));
    return fields;
}

// The frame parts after "|", each split into its fields.
template <class F>
void forEachFramePart(const QStringList& pieces, int needed, const char* owner, F&& onFields)
{
    // Both "7" and "7|" mean no frames. Without the second test, "7|" would split into one empty
    // part and raise for having a single field.
    if (pieces.size() < 2 || pieces[1].isEmpty())
        return;
    for (const QString& part : pieces[1].split(QLatin1Char('#')))
        onFields(fieldsOf(part, needed, owner));
}

} // namespace

LC_RTTI_IMPLEMENT(KZTtemplateVandrelFrameInfo)
{
    b.Prop(QStringLiteral("Id"), &KZTtemplateVandrelFrameInfo::Id, &KZTtemplateVandrelFrameInfo::SetId);
    b.Prop(QStringLiteral("info"), &KZTtemplateVandrelFrameInfo::info, &KZTtemplateVandrelFrameInfo::Setinfo);
}

QString KZTtemplateVandrelFrameInfo::info() const
{
    QStringList parts;
    for (const TemplateVandrelFrame* f : *FCadres)
        parts << QString::number(f->PageNum) + QLatin1Char(';') + realText(f->X) + QLatin1Char(';') + realText(f->Y)
                     + QLatin1Char(';') + realText(f->Largeur) + QLatin1Char(';') + realText(f->Hauteur)
                     + QLatin1Char(';') + (f->Background ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(';')
                     + realText(f->AngleRot);
    return QString::number(FId) + QLatin1Char('|') + parts.join(QLatin1Char('#'));
}

void KZTtemplateVandrelFrameInfo::Setinfo(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char('|'));
    // split gives at least one piece, so an empty text gets here and raises. A bad id raises
    // before anything has changed.
    FId = toInt(pieces[0]);
    // The old list is destroyed here, so references taken from Cadres() before the call no longer
    // hold.
    FCadres = std::make_unique<TOwnerList<TemplateVandrelFrame>>(true);
    forEachFramePart(pieces, 7, "KZTtemplateVandrelFrameInfo", [this](const QStringList& f) {
        auto frame = std::make_unique<TemplateVandrelFrame>();
        frame->PageNum = toInt(f[0]);
        frame->X = toReal(f[1]);
        frame->Y = toReal(f[2]);
        frame->Largeur = toReal(f[3]);
        frame->Hauteur = toReal(f[4]);
        frame->Background = f[5] == QLatin1String("1");
        frame->AngleRot = toReal(f[6]);
        // Added only once its seven fields are read, so a part that fails midway leaves no
        // half-filled frame.
        FCadres->Add(std::move(frame));
    });
}

LC_RTTI_IMPLEMENT(PageModeleKZT)
{
    b.Prop(QStringLiteral("info"), &PageModeleKZT::info, &PageModeleKZT::Setinfo);
    b.Prop(QStringLiteral("NombreCadreOrientationHorizontale"), &PageModeleKZT::NombreCadreOrientationHorizontale,
           &PageModeleKZT::SetNombreCadreOrientationHorizontale);
    b.Prop(QStringLiteral("NombreCadreOrientationVerticale"), &PageModeleKZT::NombreCadreOrientationVerticale,
           &PageModeleKZT::SetNombreCadreOrientationVerticale);
}

// Returns null when the parent is taken, otherwise the class it wants, with FParent left as it
// was. A null parent fails the cast and is refused too.
const TRttiClass* PageModeleKZT::SetParent(TRttiObject* parent)
{
    auto* size = dynamic_cast<TAlbumSize*>(parent);
    if (!size)
        return &TAlbumSize::StaticClass();
    FParent = size;
    return nullptr;
}

QString PageModeleKZT::info() const
{
    QStringList parts;
    for (const PageModelFrameKZT* f : *FCadres)
        parts << QStringLiteral("%1;%2;%3;%4").arg(f->X).arg(f->Y).arg(f->Largeur).arg(f->Hauteur);
    // The counts are written as stored, not worked out from the frames; adding a frame through
    // Cadres() does not change them.
    return QStringLiteral("%1;%2|").arg(FNombreCadreOrientationVerticale).arg(FNombreCadreOrientationHorizontale)
           + parts.join(QLatin1Char('#'));
}

void PageModeleKZT::Setinfo(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char('|'));
    const QStringList counts = fieldsOf(pieces[0], 2, "PageModeleKZT");
    // Stored one by one: "2;x|" sets the portrait count to 2, then raises with the landscape count
    // and the frames unchanged.
    FNombreCadreOrientationVerticale = toInt(counts[0]);
    FNombreCadreOrientationHorizontale = toInt(counts[1]);
    FCadres = std::make_unique<TOwnerList<PageModelFrameKZT>>(true);
    forEachFramePart(pieces, 4, "PageModeleKZT", [this](const QStringList& f) {
        auto frame = std::make_unique<PageModelFrameKZT>();
        frame->X = toInt(f[0]);
        frame->Y = toInt(f[1]);
        frame->Largeur = toInt(f[2]);
        frame->Hauteur = toInt(f[3]);
        FCadres->Add(std::move(frame));
    });
}
