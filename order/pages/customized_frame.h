#pragma once

#include "foundation/rtti/rtti.h"
#include "order/images/image_use.h"
#include "order/pages/maybe_owned.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/matrix.h"

#include <QString>
#include <memory>

class AlbumPhotographe2;
class IMainFrame;
class IOrderBitmapNotif;
class KZTtemplateVandrel2;
class TCustomizedPageBase;
class TemplateVandrelFrame;
class TFrameBorder;
class TImageEffects;
class TOrderImageBase;
class TTextBloc;
class TThreadTaskQueueBase;

// Kinds of frame; the order file writes their names.
LC_RTTI_ENUM(TTypeFrame, quint8, FrameBackground, FrameFixedUnderBg, FrameFixed, FrameUser, FrameCalendarGrid,
             FrameBgEditable, FrameBgUser, FrameFromModel)

class TCustomizedFrame;

// Offered by a drawing's notification target that draws over each frame
// (the page editor's selection marks and handles), under the frame's matrix.
class ICustomizedFrameDraw
{
public:
    virtual ~ICustomizedFrameDraw() = default;
    virtual void DrawFrame(TCustomizedFrame* frame, IMainFrame* main, TCanvas& canvas, const TRectF& dst,
                           TThreadTaskQueueBase* taskQueue, bool bForceLoad) = 0;
};

// Where a frame's picture layer takes its bitmap from.
enum class TFrameBitmapSource : std::uint8_t {
    fbs_frame,   // the frame renders itself (text, no picture, or effects)
    fbs_picture, // the picture's own bitmap, cropped to the frame
};

// One rectangle of a designed page, in millimetres of the page: the page
// background, a calendar grid, a picture window, or a text box, optionally
// with a border. Each frame is a picture use sent as its own file.
class TCustomizedFrame : public TImageWithEffects
{
    LC_RTTI_CLASS(TCustomizedFrame, TImageWithEffects)
public:
    // For the serializer: all zero, no effects.
    TCustomizedFrame();
    // A customer frame: 100 x 100 mm at (0, 0), empty effects.
    explicit TCustomizedFrame(TCustomizedPageBase* page);
    // From a template frame (turned the other way than the template's angle);
    // without one 100 x 100 mm at (0, 0).
    TCustomizedFrame(TCustomizedPageBase* page, const TemplateVandrelFrame* frame, TOrderImageBase* img,
                     TTypeFrame typeFrame);
    // The whole paper of a template; raises without one.
    TCustomizedFrame(TCustomizedPageBase* page, const KZTtemplateVandrel2* tplVan, TOrderImageBase* img,
                     TTypeFrame typeFrame);
    // The whole page of a photo book; raises without an album.
    TCustomizedFrame(TCustomizedPageBase* page, const AlbumPhotographe2* alb, TOrderImageBase* img,
                     TTypeFrame typeFrame);
    ~TCustomizedFrame() override;
    TCustomizedFrame(const TCustomizedFrame&) = delete;
    TCustomizedFrame& operator=(const TCustomizedFrame&) = delete;

    // Only a page is accepted as parent.
    const TRttiClass* SetParent(TRttiObject* parent) override;
    TCustomizedPageBase* Page() const { return fPage; }
    void SetPage(TCustomizedPageBase* page) { fPage = page; }

    float Width() const { return fWidth; }
    void SetWidth(float v) { fWidth = v; }
    float Height() const { return fHeight; }
    void SetHeight(float v) { fHeight = v; }
    float PositionX() const { return fPositionX; }
    void SetPositionX(float v) { fPositionX = v; }
    float PositionY() const { return fPositionY; }
    void SetPositionY(float v) { fPositionY = v; }
    // Degrees about the frame's centre.
    float RotationAngle() const { return fRotationAngle; }
    void SetRotationAngle(float v) { fRotationAngle = v; }
    TTypeFrame TypeFrame() const { return fTypeFrame; }
    void SetTypeFrame(TTypeFrame v) { fTypeFrame = v; }

    TImageEffects* ImageEffects() const { return fImgEffects.get(); }
    // Each of these frees what was held before.
    void SetImageEffects(std::unique_ptr<TImageEffects> effects);
    TFrameBorder* FrameBorder() const { return fFrameBorder.get(); }
    void SetFrameBorder(std::unique_ptr<TFrameBorder> border);
    TTextBloc* TextBloc() const { return fTextBloc.get(); }
    void SetTextBloc(std::unique_ptr<TTextBloc> textBloc);

    // The source picture; the order owns it, except one read with the frame
    // that the order has not taken over yet.
    TOrderImageBase* Image() const { return fImage.get(); }
    void SetImage(TOrderImageBase* img);
    void SetImageOwned(std::unique_ptr<TOrderImageBase> img);
    // The order took the picture read with the frame.
    void ImageOwnershipRelease() { fImage.release(); }
    bool ImageToFree() const { return fImage.owned(); }

    // What a picture use answers for a frame.
    TImageEffects* GetEffects() const override { return fImgEffects.get(); }
    TOrderImageBase* GetImageSource() const override { return fImage.get(); }
    bool GetImageRotateIfBetter() const override { return false; }
    QSizeF GetImageSizeInMm(IMainFrame* main) const override;
    // Frames go out one file each, named without quantity or channel.
    qint32 TransferQuantity() const override { return 0; }
    qint32 TransferChannel() const override { return 0; }
    // The page's output channel.
    qint32 GetChannel() const override;

    // Also drops the page's previews.
    void CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp) override;
    // A text frame renders its text; another frame its picture with effects.
    void onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode,
                            std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>& bitmap) override;

    // Draws the frame into the page's rectangle (pixels of the canvas).
    void draw(IMainFrame* main, TCanvas& canvas, const TRectF& localRect, TThreadTaskQueueBase* taskQueue,
              IOrderBitmapNotif* notif, bool bForceLoad);
    // Reduces the panel to the frame's aspect ratio; millimetres per pixel.
    float getRatioMmPerPx(float& panelWidth, float& panelHeight) const;
    // The transformation of the last drawing (page editor's hit tests).
    TMatrix getLocMatrix() const { return fMatrix; }
    void setLocMatrix(const TMatrix& mat) { fMatrix = mat; }
    TRectF RectInMm() const;
    // A turn by the angle (degrees, clockwise on screen) about dst's centre.
    static TMatrix FrameMatrix(const TRectF& dst, float angleDegrees);
    // Where the picture layer takes its bitmap from.
    TFrameBitmapSource PictureBitmapSource() const;

    // A copy of each operation, in order.
    std::unique_ptr<TImageEffects> copyImgEffect() const;
    // Keeps only the operations that do not place the picture in the frame.
    void RemoveMovingEffects();
    void SwapImageAndEffectsWithFrame(TCustomizedFrame* frm);
    IMainFrame* mainFrame() const;

    // Rules of a frame.
    bool isFrameBackground() const;
    bool isText() const;
    bool isCalendarGrid() const;
    bool isClickable() const;
    bool isMagnetVisible() const;
    bool isToSendToWVXlab() const;
    bool isMoveableAndResizable() const;
    bool isPopupEditable(IMainFrame* main) const;
    bool isBorderEditable() const;
    bool isDeletable() const;
    bool IsFrameCustomizable() const;
    bool isImageCustomizable() const;
    bool isImageCustomizableForAutoFill() const;
    bool isImageMoveable() const;
    bool isDroppable() const;
    bool HasClipartFrame() const;

    // The frame's picture and its border's clip-art picture.
    virtual bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg);

private:
    void drawPicture(IMainFrame* main, TCanvas& canvas, const TRectF& dst, TThreadTaskQueueBase* taskQueue,
                     IOrderBitmapNotif* notif, bool bForceLoad);
    bool drawClipartBorder(IMainFrame* main, TCanvas& canvas, const TRectF& dst, float ratio,
                           TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif, bool bForceLoad);
    void drawPlainBorder(TCanvas& canvas, const TRectF& dst, float ratio);
    void buildTextBitmap(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode,
                         std::unique_ptr<TKZTbitmap>& bitmap);

    float fWidth = 0;
    float fHeight = 0;
    float fPositionX = 0;
    float fPositionY = 0;
    float fRotationAngle = 0;
    std::unique_ptr<TImageEffects> fImgEffects;
    TMaybeOwned<TOrderImageBase> fImage;
    std::unique_ptr<TTextBloc> fTextBloc;
    TTypeFrame fTypeFrame = TTypeFrame::FrameBackground;
    TMatrix fMatrix;
    std::unique_ptr<TFrameBorder> fFrameBorder;
    TCustomizedPageBase* fPage = nullptr;
};
