// The shop's catalogue as the order model and the workflows read it: the
// loaded parts of the shop information, raising while a part is not loaded.
#include "shell/main/main_navi.h"

#include "catalog/catalogue/shop_prod_book_info.h"
#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/catalogue/shop_prod_tpl_info.h"
#include "catalog/shopinfo/shop_info.h"

// Null means that no shop is installed, which is not the same as a part still loading. The pointer
// gives no ownership, and SetWebSvcShopInfo frees the shop it was reached through, so ask again
// after a connection change instead of keeping it.
TTirageList* TMainNavi::GetWebSvcPrintProducts()
{
    return fShopInfo ? fShopInfo->ProdPrint()->PrintList() : nullptr;
}

// Media saves are read from the print part of the shop, so they depend on that part being loaded.
TMediaSaveList* TMainNavi::GetWebSvcMediaSaveProducts()
{
    return fShopInfo ? fShopInfo->ProdPrint()->MediaSaveList() : nullptr;
}

TTirageVisualList* TMainNavi::GetWebSvcPrintVisuals()
{
    return fShopInfo ? fShopInfo->ProdPrint()->PrintVisualList() : nullptr;
}

TPrintTarifList* TMainNavi::GetWebSvcTemplatePrices()
{
    return fShopInfo ? fShopInfo->ProdTpl()->TemplateTarifList() : nullptr;
}

// Same list type as GetWebSvcPrintVisuals, but filled from the template part; the two are not
// interchangeable.
TTirageVisualList* TMainNavi::GetWebSvcTemplateVisuals()
{
    return fShopInfo ? fShopInfo->ProdTpl()->TemplateVisualList() : nullptr;
}

TTemplateVandrelList* TMainNavi::GetWebSvcTemplatesVandrel()
{
    return fShopInfo ? fShopInfo->ProdTpl()->TemplatesVandrelList() : nullptr;
}

// Template products also share their type with the print products while coming from another part.
TTirageList* TMainNavi::GetWebSvcTemplateProducts()
{
    return fShopInfo ? fShopInfo->ProdTpl()->TemplateList() : nullptr;
}

TTemplateCalendarList* TMainNavi::GetWebSvcTemplateCalendars()
{
    return fShopInfo ? fShopInfo->ProdTpl()->CalendarList() : nullptr;
}

// From here on the book part is read: albums, their sizes, backgrounds, prices, covers and
// colours.
TPhotographerAlbumList* TMainNavi::GetWebSvcAlbumProducts()
{
    return fShopInfo ? fShopInfo->ProdBook()->PhotographerAlbumList() : nullptr;
}

TAlbumSizeList* TMainNavi::GetWebSvcAlbumSize()
{
    return fShopInfo ? fShopInfo->ProdBook()->AlbumSizeList() : nullptr;
}

TBackgroundRangeList* TMainNavi::GetWebSvcBackgroundRange()
{
    return fShopInfo ? fShopInfo->ProdBook()->BackgroundRangeList() : nullptr;
}

TAlbumPriceList* TMainNavi::GetWebSvcAlbumPrice()
{
    return fShopInfo ? fShopInfo->ProdBook()->AlbumPriceList() : nullptr;
}

TAlbumCoverList* TMainNavi::GetWebSvcAlbumCover()
{
    return fShopInfo ? fShopInfo->ProdBook()->AlbumCoverList() : nullptr;
}

TMaterColorList* TMainNavi::GetWebSvcMaterColor()
{
    return fShopInfo ? fShopInfo->ProdBook()->MaterColorList() : nullptr;
}
