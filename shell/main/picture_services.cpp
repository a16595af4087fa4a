/*
 * Holds the rules for sending pictures and reading codec filters, two replaceable slots filled by
 * other layers, and the choice of Bluetooth service. The slots share one mutex, and their
 * callbacks run on copies after it is released, so a callback may itself use the slots.
 */
#include "shell/main/picture_services.h"

#include "catalog/config/config_enums.h"
#include "sources/bluetooth/bluetooth_extern_service.h"
#include "sources/bluetooth/bluetooth_obex_service.h"

#include <mutex>

namespace {

std::mutex gSlotsLock;
TDraggedFilesPayloadFactory gPayloadFactory;
TDesignedPicturesCatalogueProvider gCatalogueProvider;

template <class T>
T slotCopy(const T& slot)
{
    // The slot comes in by reference so that it is read only under the lock; the returned copy is
    // complete before the guard is released.
    std::lock_guard g(gSlotsLock);
    return slot;
}

} // namespace

bool IsLocalConnectionMode(TKVConnectionMode mode)
{
    return mode == kcm_kioskLocal || mode == kcm_kioskOffline;
}

TImgRawMode RawTransferMode(bool mediaSaveUse, TKVConnectionMode mode, const std::function<bool()>& origImageFeatureOk,
                            const std::function<bool()>& rawSupported, qint32& quality)
{
    // Set before any return, so a caller's old value never survives; only the final local
    // re-encoding changes it to 95.
    quality = 0;
    if (!IsLocalConnectionMode(mode))
        return mediaSaveUse ? irm_rawAsJpeg : irm_noop;
    // A save to a medium skips the feature question, leaving rawSupported alone to decide between
    // an unchanged file and re-encoding.
    if (!mediaSaveUse && origImageFeatureOk())
        return irm_noop;
    if (rawSupported())
        return irm_rawKeepFmt;
    quality = 95;
    return irm_rawAsJpeg;
}

QStringList ImagePatternsOfFilter(const QString& filter)
{
    const QStringList fields = filter.split(QLatin1Char('|'));
    // Text without a second field, or with an empty one, has no patterns. "Images|*.PNG;*.jpg"
    // gives "*.jpg" then "*.png".
    if (fields.size() < 2 || fields[1].isEmpty())
        return {};
    QStringList patterns = fields[1].toLower().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    patterns.sort();
    return patterns;
}

void SetDraggedFilesPayloadFactory(TDraggedFilesPayloadFactory factory)
{
    std::lock_guard g(gSlotsLock);
    gPayloadFactory = std::move(factory);
}

std::shared_ptr<IDraggedFilesPayload> MakeDraggedFilesPayload(IMainFrame* main)
{
    const TDraggedFilesPayloadFactory factory = slotCopy(gPayloadFactory);
    return factory ? factory(main) : nullptr;
}

void SetDesignedPicturesCatalogueProvider(TDesignedPicturesCatalogueProvider provider)
{
    std::lock_guard g(gSlotsLock);
    gCatalogueProvider = std::move(provider);
}

IDesignedPicturesCatalogue* DesignedPicturesCatalogue(IMainFrame* main)
{
    const TDesignedPicturesCatalogueProvider provider = slotCopy(gCatalogueProvider);
    return provider ? provider(main) : nullptr;
}

std::unique_ptr<TBluetoothServiceBase> MakeStationBluetoothService(TBluetoothMode mode, const QStringList& extSupported,
                                                                  const QString& deviceId, const QString& devicePwd)
{
    // The device id and password serve the external mode only; every other mode gets the OBEX
    // service and ignores them.
    if (mode == BluetoothExtern)
        return std::make_unique<TBluetoothExternService>(extSupported, deviceId, devicePwd);
    return std::make_unique<TBluetoothObexService>(extSupported);
}
