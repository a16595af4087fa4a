#pragma once

// The demonstration shop's two-sided greeting card on its design step, in
// the real window over the laboratory simulator: the design tests' fixture.

#include "design/base/design_card_page.h"
#include "design/design_screens.h"
#include "listviews/overview/overview_list.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "popups/info/info_popups.h"
#include "screens/ordering_screens.h"
#include "shell/testsupport/station_window_test.h"

#include <functional>
#include <vector>

class TDesignCardTest : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        // As the program does at start: the card's overview is filled through it.
        ConnectOverviewsToWorkflows();
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
        RegisterDesignScreens();
    }

    static Tirage2* Format(TMainNavi& w, qint32 id)
    {
        for (int i = 0; i < w.GetWebSvcTemplateProducts()->Count(); ++i)
            if (auto* t = dynamic_cast<Tirage2*>(w.GetWebSvcTemplateProducts()->Items(i)); t && t->Id() == id)
                return t;
        return nullptr;
    }

    // The two-sided card of theme 5 made in that mode, prepared, and its
    // design step open; null if not.
    std::shared_ptr<TCtrlDesignCard> OpenCard(TMainNavi& w, TTemplateType mode = TTemplateType::ClassicTemplate,
                                              const std::function<void(TTemplateProduct&)>& prepare = {})
    {
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&w);
        data->mode = TTemplateType::ClassicTemplate;
        data->SetcardTheme(5);
        data->cardProduct = Format(w, 2001);
        w.setWorkflowType(TWorkflowCard);
        if (!data->cardProduct || !PumpUntil(w, [&] { return w.LoadWebSvcTemplateVandrelInfo(5, 148, 105); }))
            return nullptr;
        auto backgrounds = data->getCardTemplateVandrelDataList();
        if (backgrounds->GetCount() == 0)
            return nullptr;
        TTemplateVandrelData* bg = backgrounds->GetItem(0);
        if (!PumpUntil(w, [&] {
                w.LoadWebSvcTemplateVandrelInfo(5, 148, 105);
                return bg->isReady();
            }))
            return nullptr;
        TTemplateProduct* card = data->chooseBackground(data->cardProduct, bg);
        if (!card)
            return nullptr;
        data->mode = mode;
        if (prepare)
            prepare(*card);
        w.goWorkflowStep(wsDesignCard, false, true);
        std::shared_ptr<TCtrlDesignCard> step;
        PumpUntil(w, [&] {
            step = std::dynamic_pointer_cast<TCtrlDesignCard>(w.ActiveStep());
            return step && w.IsGuiReady() && !w.TabControlMain().TransitionRunning();
        });
        return step;
    }

    static std::vector<TCustomizedFrame*> Frames(TCustomizedPageBase* page)
    {
        std::vector<TCustomizedFrame*> out;
        for (int i = 0; page && i < page->CustomizedFrameList().GetCount(); ++i)
            out.push_back(page->CustomizedFrameList().GetItem(i));
        return out;
    }

    // A picture frame of the shown page that takes a border: the customer's
    // own, added as the mobile command does.
    static TCustomizedFrame* PictureFrame(TCtrlDesignBase& step)
    {
        for (TCustomizedFrame* f : Frames(step.pageSelected()))
            if (f->isImageCustomizable() && f->isBorderEditable())
                return f;
        step.ButtonAddFrameMobileClick();
        TCustomizedFrame* f = step.frameSelected();
        return f && f->isImageCustomizable() && f->isBorderEditable() ? f : nullptr;
    }
};
