// The framing correction as a picture use asks for it; kept apart so that
// code using the effects alone does not need the picture classes.
#include "order/effects/image_effects.h"

#include "foundation/log/log_file.h"
#include "order/images/image_use.h"
#include "order/images/order_image.h"

void TImageEffects::framingCorrect(IMainFrame* main, TImageWithEffects* img)
{
    try {
        // Without a picture there is nothing to frame.
        if (!img || !img->ImageSource())
            return;
        const QSizeF src = img->ImageSource()->ImageSize();
        const QSizeF dst = img->GetImageSizeInMm(main);
        framingCorrect(main, src, dst, img->ImageRotateIfBetter());
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TImageEffects.framingCorrect"), e);
    }
}
