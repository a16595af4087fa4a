#pragma once

#include "foundation/lists/owner_list.h"
#include "foundation/rtti/remotable.h"
#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <QtGlobal>

class TAlbumSize;

// One frame of a maker's template, in millimetres of its page.
class TemplateVandrelFrame
{
public:
    // Degrees, as the laboratory gives it (the frame built from it turns the
    // other way).
    double AngleRot = 0;
    // Lies under the background picture.
    bool Background = false;
    double Hauteur = 0;
    double Largeur = 0;
    // From 1.
    qint32 PageNum = 0;
    double X = 0;
    double Y = 0;
};

// Where the frames of one template lie, page by page. Saved through `info`,
// a compact text: "42|1;10;20;80;60;0;0#2;5.5;5.5;100;150;1;-3".
class KZTtemplateVandrelFrameInfo : public TRemotable
{
    LC_RTTI_CLASS(KZTtemplateVandrelFrameInfo, TRemotable)
public:
    KZTtemplateVandrelFrameInfo() = default;

    qint32 Id() const { return FId; }
    void SetId(qint32 id) { FId = id; }
    TOwnerList<TemplateVandrelFrame>& Cadres() { return *FCadres; }
    const TOwnerList<TemplateVandrelFrame>& Cadres() const { return *FCadres; }

    QString info() const;
    // Replaces the id and the frames. A piece that is not a number raises
    // EConvertError, keeping what was read before it.
    void Setinfo(const QString& text);

private:
    std::unique_ptr<TOwnerList<TemplateVandrelFrame>> FCadres = std::make_unique<TOwnerList<TemplateVandrelFrame>>(true);
    qint32 FId = 0;
};

// One frame of a page model, in the units of its album size.
class PageModelFrameKZT
{
public:
    qint32 Hauteur = 0;
    qint32 Largeur = 0;
    qint32 X = 0;
    qint32 Y = 0;

    bool IsLandscape() const { return Hauteur < Largeur; }
};

// A layout of picture frames for one photo-book page size, with its counts of
// portrait and landscape frames. Saved through `info`:
// "1;1|10;10;90;130#110;30;130;90" (portrait count; landscape count | frames).
class PageModeleKZT : public TXMLSerializableNeedParent
{
    LC_RTTI_CLASS(PageModeleKZT, TXMLSerializableNeedParent)
public:
    PageModeleKZT() = default;

    TAlbumSize* parent() const { return FParent; }
    // Only an album size is accepted.
    const TRttiClass* SetParent(TRttiObject* parent) override;

    TOwnerList<PageModelFrameKZT>& Cadres() { return *FCadres; }
    const TOwnerList<PageModelFrameKZT>& Cadres() const { return *FCadres; }
    qint32 NombreCadreOrientationHorizontale() const { return FNombreCadreOrientationHorizontale; }
    void SetNombreCadreOrientationHorizontale(qint32 n) { FNombreCadreOrientationHorizontale = n; }
    qint32 NombreCadreOrientationVerticale() const { return FNombreCadreOrientationVerticale; }
    void SetNombreCadreOrientationVerticale(qint32 n) { FNombreCadreOrientationVerticale = n; }

    QString info() const;
    // Replaces the counts and the frames; errors as for the frame info.
    void Setinfo(const QString& text);

private:
    TAlbumSize* FParent = nullptr;
    std::unique_ptr<TOwnerList<PageModelFrameKZT>> FCadres = std::make_unique<TOwnerList<PageModelFrameKZT>>(true);
    qint32 FNombreCadreOrientationHorizontale = 0;
    qint32 FNombreCadreOrientationVerticale = 0;
};
