#include "catalog/shopinfo/shop_secrets.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/rtti/remotable.h"

namespace {

bool isSecretText(const TRttiProperty& p) { return p.secret && p.Kind() == TRttiKind::UString; }

std::unique_ptr<TRttiObject> copyObject(const TRttiObject& src, const TConfigSecrets* secrets);

std::unique_ptr<TRttiObject> copyNested(const TRttiObject& src, const TConfigSecrets* secrets)
{
    if (const auto* xs = dynamic_cast<const TRemotableXS*>(&src)) {
        std::unique_ptr<TRttiObject> value = xs->RttiClass().Create();
        static_cast<TRemotableXS&>(*value).XSToNative(xs->NativeToXS());
        return value;
    }
    return copyObject(src, secrets);
}

std::unique_ptr<TRttiObject> copyObject(const TRttiObject& src, const TConfigSecrets* secrets)
{
    std::unique_ptr<TRttiObject> copy = src.RttiClass().Create();
    for (const TRttiProperty* p : src.RttiClass().Properties()) {
        if (p->IsEvent() || !p->IsStored(src))
            continue;
        if (p->Kind() == TRttiKind::Object) {
            const TRttiObject* nested = p->getObject ? p->getObject(src) : nullptr;
            if (nested && p->setObject)
                p->setObject(*copy, copyNested(*nested, secrets));
        } else if (p->type->IsObjectArray()) {
            if (!p->getItems || !p->setItems)
                continue;
            std::vector<std::unique_ptr<TRttiObject>> items;
            for (const TRttiObject* item : p->getItems(src))
                if (item)
                    items.push_back(copyNested(*item, secrets));
            p->setItems(*copy, std::move(items));
        } else if (p->getValue && p->setValue) {
            if (!isSecretText(*p)) {
                p->setValue(*copy, p->getValue(src));
                continue;
            }
            if (!secrets)
                continue; // nothing offline needs it without a key
            const TRttiValue v = p->getValue(src);
            const QString* plain = std::get_if<QString>(&v);
            p->setValue(*copy, TRttiValue(secrets->Seal(plain ? *plain : QString())));
        }
    }
    return copy;
}

}

std::unique_ptr<TConfigSecrets> ShopSecretsOf(TConfigInfo* cfg)
{
    auto* config = dynamic_cast<TConfig*>(cfg);
    if (!config)
        return nullptr;
    return std::make_unique<TConfigSecrets>(config->KeyFilePath());
}

std::unique_ptr<TRttiObject> RecordCopyForCache(const TRttiObject& record, const TConfigSecrets* secrets)
{
    return copyObject(record, secrets);
}

bool RecordSecretsFromCache(TRttiObject& record, const TConfigSecrets* secrets)
{
    bool rewrite = false;
    for (const TRttiProperty* p : record.RttiClass().Properties()) {
        if (p->IsEvent() || !p->IsStored(record))
            continue;
        if (p->Kind() == TRttiKind::Object) {
            TRttiObject* nested = p->getObject ? p->getObject(record) : nullptr;
            if (nested && !dynamic_cast<TRemotableXS*>(nested))
                rewrite = RecordSecretsFromCache(*nested, secrets) || rewrite;
            continue;
        }
        if (!isSecretText(*p) || !p->getValue || !p->setValue)
            continue;
        const TRttiValue v = p->getValue(record);
        const QString* text = std::get_if<QString>(&v);
        if (!text || text->isEmpty())
            continue;
        if (!TConfigSecrets::IsSealed(*text)) {
            rewrite = true;
            continue;
        }
        try {
            if (!secrets)
                throw EConfigSecret(QStringLiteral("no key"));
            p->setValue(record, TRttiValue(secrets->Unseal(*text)));
        } catch (const std::exception& ex) {
            LogErrorFmt(QStringLiteral("Shop info: cached secret %s.%s cannot be opened, dropped"),
                        {record.ClassName(), p->name}, ex);
            p->setValue(record, TRttiValue(QString()));
            rewrite = true;
        }
    }
    return rewrite;
}
