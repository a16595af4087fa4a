#pragma once

#include "design/base/ctrl_design_base.h"

class TTemplateProduct;

// The card on the common design screen: its pages one at a time, the front
// first. The card's own tools (layouts, backgrounds, texts) come on top of it.
class TCtrlDesignCard : public TCtrlDesignBase
{
public:
    using TCtrlDesignBase::TCtrlDesignBase;

    QString ClassName() const override { return QStringLiteral("TCtrlDesignCard"); }
    void OnOpen(IMainFrame* main) override;

    QString PagingLabel(int pageIndex) override;
    QString PagePanelStyleLookup(TPanelPageFrame* panel) override;
    void goToPageIndex(int index) override;
    void goToAskedPage() override;
    TCustomizedPageBase* pageByIndex(int index) override;
    void pageSizeInMm(float& width, float& height) override;
    bool hasStepNext() override { return true; }

    TTemplateProduct* Card() const;
    int PageCount() const;
};

void RegisterDesignCardStep();
