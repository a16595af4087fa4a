#include "shell/steps/connec/ctrl_connec.h"

#include "catalog/catalogue/shop_tpl_info.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "order/base/ctrl_screen_base.h"
#include "order/web_svc_queue.h"
#include "order/workflow/template_catalog.h"

std::vector<std::function<void(double timeStamp)>> ConnecTemplateFramesLoads(IMainFrame* main)
{
    std::vector<TTemplatesInfo::TplInfoRec> recs;
    // The catalogue belongs to the main thread; the loads run on the caller's queue.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
        try {
            const auto list = TCtrlScreenBase::WorkflowData<TTemplatesInfo>(main)->getTplInfoList();
            for (const TTemplatesInfo::TplInfoRec& rec : *list)
                recs.push_back(rec);
        } catch (const ECancel&) {
            throw;
        } catch (const std::exception& e) {
            // The design loads each file when it needs it; the connection goes on.
            LogError(QStringLiteral("TCtrlConnec.loadTemplatesFrames"), e);
            recs.clear();
        }
    });
    std::vector<std::function<void(double)>> loads;
    for (const TTemplatesInfo::TplInfoRec& rec : recs)
        loads.push_back([main, rec](double ts) {
            IMainFrame* queueMain = TThreadTaskWebSvcQueue::Current();
            try {
                TShopTplInfo::LoadOrFetch(queueMain ? queueMain : main, rec.tplThemeId, rec.tplSize.width(),
                                          rec.tplSize.height(), ts);
            } catch (const ECancel&) {
                throw;
            } catch (const std::exception& e) {
                LogError(QStringLiteral("TCtrlConnec.loadTemplatesFrames(%1, %2x%3)")
                             .arg(rec.tplThemeId)
                             .arg(rec.tplSize.width())
                             .arg(rec.tplSize.height()),
                         e);
            }
        });
    return loads;
}
