#include "order/pages/customized_page.h"

#include "labservice/contract/records.h"
#include "order/pages/customized_frame.h"

LC_RTTI_IMPLEMENT(TCustomizedPageBase)
{
    b.Prop(QStringLiteral("Frames"), &TCustomizedPageBase::Frames, &TCustomizedPageBase::SetFrames);
    b.Prop(QStringLiteral("PageNum"), &TCustomizedPageBase::PageNum, &TCustomizedPageBase::SetPageNum);
}

std::vector<TCustomizedFrame*> TCustomizedPageBase::Frames() const
{
    return fCustomizedFrameList->ToArray();
}

LC_RTTI_IMPLEMENT(TCustomizedPage)
{
    b.Prop(QStringLiteral("TplVandrel"), &TCustomizedPage::TplVandrel, &TCustomizedPage::SetTplVandrelOwned);
}
