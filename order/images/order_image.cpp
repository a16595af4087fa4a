#include "order/images/order_image.h"

LC_RTTI_IMPLEMENT(TOrderImageBase) {}
LC_RTTI_IMPLEMENT(TOrderImagePhysicalFile) {}
