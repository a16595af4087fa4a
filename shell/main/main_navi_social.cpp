// The social-network source's process-wide settings, kept in step with the
// configuration for as long as the window lives.
//
// Still to connect where the top root of the picture sources is built: it
// makes the "facebook:" branch as TKVfsFacebookSessionsRoot(main frame,
// image cache path) and calls its SessionClear at each new customer, so that
// no account nor downloaded picture outlives its customer.

#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "sources/media/media_task_queues.h"
#include "sources/social/facebook_settings.h"
#include "sources/social/kvfs_facebook.h"

void TMainNavi::socialSourceStart()
{
    FacebookSetEndpoints(FacebookEndpointsOf(fCfg));
    fCfg.SetOnProcessSettingsApplied([](const TConfig& cfg) { FacebookSetEndpoints(FacebookEndpointsOf(cfg)); });
    TKVfsFacebookImage::SetUsedPrepareQueuer(&ImgCopyQueueAdd);
}

void TMainNavi::socialSourceEnd()
{
    TKVfsFacebookImage::SetUsedPrepareQueuer(nullptr);
    fCfg.SetOnProcessSettingsApplied(nullptr);
}
