#pragma once

#include "platform/gui/control.h"
#include "platform/gui/image.h"

#include <QByteArray>
#include <memory>

class QSvgRenderer;
class QPainter;

// An SVG picture held by the window (buttons and tiles share one by name).
class TRSFmxSVGDocument : public TComponent
{
    LC_GUI_CLASS(TRSFmxSVGDocument)

public:
    explicit TRSFmxSVGDocument(TComponent* owner = nullptr);
    ~TRSFmxSVGDocument() override;

    // Raise EImgNotSupported for data that is not valid SVG.
    void LoadFromFile(const QString& path);
    void LoadFromData(const QByteArray& svg);
    const QString& FileName() const { return fFileName; }
    QString SvgText() const { return QString::fromUtf8(fData); }
    void SetSvgText(const QString& text) { LoadFromData(text.toUtf8()); }
    bool IsEmpty() const;
    // The picture's own size (its view box).
    TSizeF DefaultSize() const;
    void Render(QPainter& painter, const TRectF& rect) const;

private:
    std::unique_ptr<QSvgRenderer> fRenderer;
    QByteArray fData;
    QString fFileName;
};

// A control showing an SVG document, the window's (SVGDocument) or its own.
class TRSSVGImage : public TControl
{
    LC_GUI_CLASS(TRSSVGImage)

public:
    explicit TRSSVGImage(TComponent* owner = nullptr);
    ~TRSSVGImage() override;

    // The document shown; not owned. The image forgets it when it is freed.
    TRSFmxSVGDocument* SVGDocument() const { return fDocument; }
    void SetSVGDocument(TRSFmxSVGDocument* doc);
    // Loads a document of the image's own (replacing any shown one).
    void LoadFromFile(const QString& path);
    QString FileName() const;
    TImageWrapMode WrapMode() const { return fWrapMode; }
    void SetWrapMode(TImageWrapMode mode);

protected:
    void Paint(TCanvas& canvas) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TRSFmxSVGDocument* fDocument = nullptr;
    std::unique_ptr<TRSFmxSVGDocument> fOwnDocument;
    TImageWrapMode fWrapMode = TImageWrapMode::Fit;
};
