#pragma once

#include "order/base/connection_mode.h"
#include "order/images/drag_order_image.h"
#include "order/images/image_use.h"
#include "order/images/order_image.h"
#include "sources/bluetooth/bluetooth_service.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class IMainFrame;
class KZTtemplateVandrel2;
class TemplateCalendrier2;
class Tirage2;
class TOrderImageBase;
class TWorkflowDataSource;
struct TDragObject;
enum TBluetoothMode : std::uint8_t;

// --- raw transfer and file types

// Connection modes 21 and 22: orders are written to local folders.
bool IsLocalConnectionMode(TKVConnectionMode mode);

// How a picture is sent: online every copy to a medium is re-encoded and
// everything else rendered; locally a use is rendered only when the shop
// keeps the original-picture feature on, otherwise the file goes unchanged
// when it may (rawSupported) or re-encoded at 95. The two questions are asked
// only where they decide.
TImgRawMode RawTransferMode(bool mediaSaveUse, TKVConnectionMode mode, const std::function<bool()>& origImageFeatureOk,
                            const std::function<bool()>& rawSupported, qint32& quality);

// The patterns of a codec filter ("desc|*.a;*.B|desc|...": its second
// field), lower-cased and sorted.
QStringList ImagePatternsOfFilter(const QString& filter);

// --- slots the layers above fill

// The files payload the window keeps for drags from the desktop; the list
// layer makes it.
class IDraggedFilesPayload
{
public:
    virtual ~IDraggedFilesPayload() = default;
    // Takes the drag's file names; the same names again keep what was resolved.
    virtual void SetData(const TDragObject& data) = 0;
    virtual std::shared_ptr<IDragOrderImagesSet> AsImagesSet() = 0;
    virtual std::shared_ptr<IDragOrderImage> AsImage() = 0;
};
using TDraggedFilesPayloadFactory = std::function<std::shared_ptr<IDraggedFilesPayload>(IMainFrame* main)>;
void SetDraggedFilesPayloadFactory(TDraggedFilesPayloadFactory factory);
std::shared_ptr<IDraggedFilesPayload> MakeDraggedFilesPayload(IMainFrame* main);

// What the window asks the template and photo-book catalogues (the design
// screens' workflow data) for the pictures of designed products. Each
// answers null when nothing matches; pictures stay the catalogue's.
class IDesignedPicturesCatalogue
{
public:
    virtual ~IDesignedPicturesCatalogue() = default;
    // Among the monthly backgrounds that fit the calendar grid (current
    // language), the one of template tpl: its recto picture.
    virtual TOrderImageBase* CalendarBackgroundPicture(TemplateCalendrier2* grid, KZTtemplateVandrel2* tpl) = 0;
    // Among the backgrounds of the print format (all themes, current
    // language), the one of template tpl: its recto or verso picture.
    virtual TOrderImageBase* BackgroundPicture(Tirage2* print, KZTtemplateVandrel2* tpl, bool recto) = 0;
    // Among the grids template tpl accepts, grid: its picture of the month index.
    virtual TOrderImageBase* CalendarMonthPicture(KZTtemplateVandrel2* tpl, TemplateCalendrier2* grid, qint32 month) = 0;
    // The picture of the photo-book cover of that material colour.
    virtual TOrderImageBase* CoverPicture(qint32 materialColourId) = 0;
};
using TDesignedPicturesCatalogueProvider = std::function<IDesignedPicturesCatalogue*(IMainFrame* main)>;
void SetDesignedPicturesCatalogueProvider(TDesignedPicturesCatalogueProvider provider);
// Null while no layer has filled the slot.
IDesignedPicturesCatalogue* DesignedPicturesCatalogue(IMainFrame* main);

// Makes the Bluetooth reception service of a mode: the station's own
// receiver (BluetoothAuto, BluetoothEnabled) or the watch of the folder
// another program fills (BluetoothExtern).
using TBluetoothServiceFactory = std::function<std::unique_ptr<TBluetoothServiceBase>(
    TBluetoothMode mode, const QStringList& extSupported, const QString& deviceId, const QString& devicePwd)>;
std::unique_ptr<TBluetoothServiceBase> MakeStationBluetoothService(TBluetoothMode mode, const QStringList& extSupported,
                                                                  const QString& deviceId, const QString& devicePwd);

// What the window keeps for these services.
struct TMainNaviPictures
{
    std::mutex extLock; // workers ask for the lists too
    std::optional<QStringList> imageExtList;
    std::optional<QStringList> imageAndMrkExtList;
    const QStringList imageRawExtList{QStringLiteral("*.bmp"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"),
                                      QStringLiteral("*.png")};
    std::shared_ptr<IDraggedFilesPayload> draggedFiles;
    TBluetoothServiceFactory bluetoothFactory = MakeStationBluetoothService;
    std::unique_ptr<TBluetoothServiceBase> bluetoothService;
    QString bluetoothPath;
    bool bluetoothError = false;
    bool inBluetoothCheck = false;
    bool bluetoothLoading = false;
    // The media-source data whose loading counter the connection raised.
    std::weak_ptr<TWorkflowDataSource> bluetoothLoadingSource;
    // Set once the service is being freed: late notifications do nothing.
    bool bluetoothStopped = false;
    // The program's resource pictures by name and extension.
    std::mutex resImgLock;
    std::map<std::pair<QString, QString>, std::unique_ptr<TOrderImageBase>> resImgDico;
    TOrderImageBase* dropImgExampleSquare = nullptr;
    TOrderImageBase* dropImgExampleLandscape = nullptr;
    TOrderImageBase* dropImgExamplePortrait = nullptr;
};
