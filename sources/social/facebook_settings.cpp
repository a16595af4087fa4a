/*
 * Turns the configuration into the application keys and the hosts for the Facebook client.
 */
#include "sources/social/facebook_settings.h"

#include "catalog/config/config.h"

namespace {

QString withSlash(QString url)
{
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

} // namespace

TFacebookAppKeys FacebookAppKeysChoose(const TFacebookAppKeys& configured, const TFacebookAppKeys& shop)
{
    // Only the id is tested: a configured id wins even when its secret is empty.
    return configured.appId.isEmpty() ? shop : configured;
}

TFacebookAppKeys FacebookAppKeysChoose(const TConfig& config, const TFacebookAppKeys& shop)
{
    return FacebookAppKeysChoose({config.FacebookAppID(), config.FacebookAppSecret()}, shop);
}

TFacebookEndpoints FacebookEndpointsOf(const TConfig& config)
{
    // Starts from the default hosts, so an address the configuration leaves empty keeps its
    // default.
    TFacebookEndpoints e;
    if (!config.FacebookGraphUrl().isEmpty())
        e.graphUrl = withSlash(config.FacebookGraphUrl());
    if (!config.FacebookDialogUrl().isEmpty())
        e.dialogUrl = withSlash(config.FacebookDialogUrl());
    return e;
}
