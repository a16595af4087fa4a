/*
 * Holds SVG pictures as components and paints them in image controls. A document parses its data
 * into a renderer and keeps the bytes beside it; an image paints either a document shared with
 * others or one it loaded itself. A shared document can be freed before the image, so the image
 * registers for its free notification and drops the pointer when told, while its own document
 * needs no registration.
 */
#include "platform/gui/svg_image.h"

#include "foundation/texts/exceptions.h"
#include "platform/graphics/canvas.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

const TClassInfo& TRSFmxSVGDocument::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TRSFmxSVGDocument>("TRSFmxSVGDocument", &TComponent::StaticClassInfo())
            .Creatable()
            .File("FileName", &TRSFmxSVGDocument::FileName, &TRSFmxSVGDocument::LoadFromFile)
            .String("SVG", &TRSFmxSVGDocument::SvgText, &TRSFmxSVGDocument::SetSvgText)
            .Build();
    return info;
}

TRSFmxSVGDocument::TRSFmxSVGDocument(TComponent* owner)
    : TComponent(owner), fRenderer(std::make_unique<QSvgRenderer>())
{
}

// Defined here because the header only declares QSvgRenderer, and the unique_ptr needs the full
// type to delete it.
TRSFmxSVGDocument::~TRSFmxSVGDocument() = default;

void TRSFmxSVGDocument::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EImgNotSupported(QStringLiteral("TRSFmxSVGDocument.LoadFromFile: cannot open %1").arg(path));
    LoadFromData(f.readAll());
    // Set after loading, since LoadFromData clears the name.
    fFileName = path;
}

void TRSFmxSVGDocument::LoadFromData(const QByteArray& svg)
{
    // Parsed into a new renderer, so data that is refused throws with the former picture, bytes
    // and name still in place. Empty data is not refused: it skips the load and leaves a document
    // for which IsEmpty is true.
    auto renderer = std::make_unique<QSvgRenderer>();
    if (!svg.isEmpty() && !renderer->load(svg))
        throw EImgNotSupported(QStringLiteral("TRSFmxSVGDocument.LoadFromData: not a valid SVG picture"));
    fRenderer = std::move(renderer);
    fData = svg;
    fFileName.clear();
}

bool TRSFmxSVGDocument::IsEmpty() const
{
    return !fRenderer->isValid();
}

TSizeF TRSFmxSVGDocument::DefaultSize() const
{
    return fRenderer->viewBoxF().size();
}

void TRSFmxSVGDocument::Render(QPainter& painter, const TRectF& rect) const
{
    if (fRenderer->isValid())
        fRenderer->render(&painter, rect);
}

const TClassInfo& TRSSVGImage::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TRSSVGImage>("TRSSVGImage", &TControl::StaticClassInfo())
            .Creatable()
            .Ref<TRSFmxSVGDocument>("SVGDocument", "TRSFmxSVGDocument", &TRSSVGImage::SVGDocument,
                                    &TRSSVGImage::SetSVGDocument)
            .File("FileName", &TRSSVGImage::FileName, &TRSSVGImage::LoadFromFile)
            .Enum("WrapMode", &TRSSVGImage::WrapMode, &TRSSVGImage::SetWrapMode, TImageWrapMode::Fit,
                  {"Original", "Fit", "Stretch", "Tile", "Center", "Place"})
            .Build();
    return info;
}

TRSSVGImage::TRSSVGImage(TComponent* owner) : TControl(owner) {}

// Takes the image off a shared document's notification list, so that document does not later
// notify a destroyed image.
TRSSVGImage::~TRSSVGImage()
{
    SetSVGDocument(nullptr);
}

void TRSSVGImage::SetSVGDocument(TRSFmxSVGDocument* doc)
{
    if (doc == fDocument)
        return;
    // The registration moves with the pointer: the old document is left before the new one is
    // joined. The image's own document is passed over on both sides, as it lives and dies with the
    // image.
    if (fDocument && fDocument != fOwnDocument.get())
        fDocument->RemoveFreeNotification(this);
    fDocument = doc;
    if (fDocument && fDocument != fOwnDocument.get())
        fDocument->FreeNotification(this);
    Repaint();
}

void TRSSVGImage::LoadFromFile(const QString& path)
{
    // Loaded aside first: if the file cannot be read or parsed, the exception leaves the shown
    // document as it was.
    auto doc = std::make_unique<TRSFmxSVGDocument>();
    doc->LoadFromFile(path);
    // Ends the registration with a shared document, and clears fDocument before the assignment
    // below frees a former own document.
    SetSVGDocument(nullptr);
    fOwnDocument = std::move(doc);
    fDocument = fOwnDocument.get();
    Repaint();
}

QString TRSSVGImage::FileName() const
{
    return fOwnDocument ? fOwnDocument->FileName() : QString();
}

void TRSSVGImage::SetWrapMode(TImageWrapMode mode)
{
    fWrapMode = mode;
    Repaint();
}

void TRSSVGImage::Notification(TComponent* component, TOperation operation)
{
    TControl::Notification(component, operation);
    // Other components' removals pass through here too, so only the one shown clears the pointer.
    if (operation == TOperation::Remove && component == fDocument) {
        fDocument = nullptr;
        Repaint();
    }
}

void TRSSVGImage::Paint(TCanvas& canvas)
{
    QPainter* p = canvas.Painter();
    if (!p || !fDocument || fDocument->IsEmpty())
        return;
    const TSizeF own = fDocument->DefaultSize();
    const TRectF r = fWrapMode == TImageWrapMode::Tile ? LocalRect()
                                                        : ImageWrapRect(fWrapMode, own, LocalRect());
    fDocument->Render(*p, r);
}
