#pragma once

#include "sources/social/facebook_graph.h"

class TConfig;

// The application a login runs under.
struct TFacebookAppKeys {
    QString appId;
    QString appSecret;
};

// The station's own application when its configuration names one, else the
// shop record's; the id and the secret always come from the same place.
TFacebookAppKeys FacebookAppKeysChoose(const TFacebookAppKeys& configured, const TFacebookAppKeys& shop);
TFacebookAppKeys FacebookAppKeysChoose(const TConfig& config, const TFacebookAppKeys& shop);
// The hosts the configuration names, for FacebookSetEndpoints.
TFacebookEndpoints FacebookEndpointsOf(const TConfig& config);
