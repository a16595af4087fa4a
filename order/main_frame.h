#pragma once

#include "foundation/tasks/queue_main_frame.h"
#include "foundation/tasks/thread_task.h"
#include "order/prices/money.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <memory>
#include <typeindex>

// Everything IMainFrame names from other subsystems is declared here only, so
// that any layer can hold or implement the interface without depending on
// the layers that define these types.

// Enumerations defined by their own subsystems; each definition keeps the
// one-byte underlying type declared here.
enum TKVUseMode : std::uint8_t;
enum TKVConnectionMode : std::uint8_t;
enum TKZTdesign : std::uint8_t;
enum TBluetoothMode : std::uint8_t;
enum TImgRawMode : std::uint8_t;
enum TProductLabelMode : std::uint8_t;
enum TMainPopupSize : std::uint8_t;
enum TWorkflowType : std::uint8_t;
enum TWorkflowStep : std::uint8_t;
enum TOrderBitmapMode : std::uint8_t;
enum TLaunchMode : std::uint8_t;
enum TUpdateType : std::uint8_t;
enum TMainObservedEvent : std::uint8_t;
enum TProductVisibilityType : std::uint8_t;
enum TProductVisibilityMode : std::uint8_t;
enum TCustomerDetailMode : std::uint8_t;

// The workflow data are kept one per class.
using TWorkflowDataType = std::type_index;

class TWebSvcClient;
// GUI layer
class TComponent;
class TControl;
class TBitmap;
struct TDragObject;
// order model and its implementers
class TConfigInfo;
class TPrintOrder;
class TProductPrice;
class TOrderImageBase;
class TImageWithEffects;
class TImageSource;
class TTemplateProduct;
class TCustomizedPage;
class IWorkflowData;
class IMainController;
class IMainPopupController;
class IMainObserver;
class IOrderBitmap;
class IDragOrderImage;
class IDragOrderImagesSet;
// laboratory contract records and the catalogue lists that hold them
class KZTconsumer2;
class Consommateur2;
class Adresse2;
class ConditionsKioskUse2;
class Monnaie2;
class Tirage2;
class KZTtemplateVandrel2;
class KZTtemplateVandrelFrameInfo;
class AlbumPhotographe2;
class TAdresseList;
class TChannelList;
class TTirageList;
class TMediaSaveList;
class TPrintTarifList;
class TTirageVisualList;
class TProductGroupList;
class TTemplateVandrelList;
class TTemplateCalendarList;
class TPhotographerAlbumList;
class TAlbumSizeList;
class TBackgroundRangeList;
class TAlbumPriceList;
class TAlbumCoverList;
class TMaterColorList;

// The one interface through which screens, workflow data, model objects and
// tasks reach the main window. The main window implements it; so does the
// web-service queue, for the code of its tasks. References do not own, and
// objects it hands out stay owned by the main window. The few operations the
// task queues call are declared with them too (IQueueMainFrame).
class IMainFrame : public IQueueMainFrame
{
public:
#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) virtual Ret Name Params = 0;
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP

protected:
    ~IMainFrame() = default;
};
