#pragma once

#include "catalog/config/config_secrets.h"
#include "foundation/rtti/rtti.h"

#include <memory>

class TConfigInfo;

// The laboratory's records cached in the shop files keep their secrets
// (transfer passwords, the social-network application secret, payment
// parameters) sealed under the configuration's key, never in the clear.

// The sealing of this configuration; none for a configuration without its
// own key (the secrets are then left out of the cache).
std::unique_ptr<TConfigSecrets> ShopSecretsOf(TConfigInfo* cfg);

// A copy of `record` (stored fields only, nested records copied too) whose
// secret texts are sealed, or left out without `secrets`.
std::unique_ptr<TRttiObject> RecordCopyForCache(const TRttiObject& record, const TConfigSecrets* secrets);

template <class R>
std::unique_ptr<R> RecordCopyForCache(const R& record, const TConfigSecrets* secrets)
{
    return std::unique_ptr<R>(static_cast<R*>(RecordCopyForCache(static_cast<const TRttiObject&>(record), secrets).release()));
}

// Opens the sealed secret texts of a record read from the cache. A secret
// that cannot be opened (another installation's key, a damaged text) is
// logged and emptied; a secret found in the clear is kept. Answers whether
// the record should be written again (anything not sealed as it should be).
bool RecordSecretsFromCache(TRttiObject& record, const TConfigSecrets* secrets);
