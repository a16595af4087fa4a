#include "order/pages/customized_frame.h"

#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"

LC_RTTI_IMPLEMENT(TCustomizedFrame)
{
    b.Prop(QStringLiteral("Width"), &TCustomizedFrame::Width, &TCustomizedFrame::SetWidth);
    b.Prop(QStringLiteral("Height"), &TCustomizedFrame::Height, &TCustomizedFrame::SetHeight);
    b.Prop(QStringLiteral("PositionX"), &TCustomizedFrame::PositionX, &TCustomizedFrame::SetPositionX);
    b.Prop(QStringLiteral("PositionY"), &TCustomizedFrame::PositionY, &TCustomizedFrame::SetPositionY);
    b.Prop(QStringLiteral("RotationAngle"), &TCustomizedFrame::RotationAngle, &TCustomizedFrame::SetRotationAngle);
    b.Prop(QStringLiteral("TypeFrame"), &TCustomizedFrame::TypeFrame, &TCustomizedFrame::SetTypeFrame);
    b.Prop(QStringLiteral("FrameBorder"), &TCustomizedFrame::FrameBorder, &TCustomizedFrame::SetFrameBorder);
    b.Prop(QStringLiteral("TextBloc"), &TCustomizedFrame::TextBloc, &TCustomizedFrame::SetTextBloc);
}

const TRttiClass* TCustomizedFrame::SetParent(TRttiObject* parent)
{
    auto* page = dynamic_cast<TCustomizedPageBase*>(parent);
    if (!page)
        return &TCustomizedPageBase::StaticClass();
    fPage = page;
    return nullptr;
}

float TCustomizedFrame::getRatioMmPerPx(float& panelWidth, float& panelHeight) const
{
    const TSizeF fitted = FitSize(TSizeF(fWidth, fHeight), TSizeF(panelWidth, panelHeight));
    panelWidth = float(fitted.width());
    panelHeight = float(fitted.height());
    return fWidth / panelWidth;
}

TRectF TCustomizedFrame::RectInMm() const
{
    return TRectF(QPointF(fPositionX, fPositionY), QPointF(fPositionX + fWidth, fPositionY + fHeight));
}

bool TCustomizedFrame::isFrameBackground() const { return fTypeFrame == TTypeFrame::FrameBackground; }
bool TCustomizedFrame::isText() const { return fTextBloc != nullptr; }
bool TCustomizedFrame::isCalendarGrid() const { return fTypeFrame == TTypeFrame::FrameCalendarGrid; }
