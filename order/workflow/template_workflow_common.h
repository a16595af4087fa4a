#pragma once

#include "foundation/lists/arc_list.h"

#include <QString>
#include <functional>
#include <memory>

class IMainFrame;
class Tarif2;
class Tirage2;
class TCustomizedPageBase;
class TOrderImageBase;
class TProductPrice;
class TTemplateProduct;

// What the card and calendar workflows share.

// The template formats of the catalogue that keep accepts, in catalogue
// order, merged by template size into their cheapest.
std::shared_ptr<IArcList<Tirage2*>> TemplateFormatList(IMainFrame* main, const std::function<bool(Tirage2*)>& keep);
// The lowest / highest plain tariff of a template format; null when it has
// no price list or no plain row.
Tarif2* TemplateMinimumPrice(IMainFrame* main, const Tirage2* tirage);
Tarif2* TemplateMaximumPrice(IMainFrame* main, const Tirage2* tirage);
// The lowest minimum tariff of the formats, the first of equal ones kept;
// null when none has one.
Tarif2* TemplateLowestTariff(IMainFrame* main, const IArcList<Tirage2*>& formats, Tarif2* lowest = nullptr);
// The lowest price; raises the plain exception class with `noProduct`.
TProductPrice TemplateLowestPrice(Tarif2* lowest, const QString& noProduct);
// Some frame of some page of the product holds exactly this picture.
bool TemplateProductUsesImage(const TTemplateProduct* prod, const TOrderImageBase* image);
// A user frame of half the page's size, a quarter in from its top-left
// corner, holding the example picture; at the top of the page.
void AddHalfPageUserFrame(IMainFrame* main, TCustomizedPageBase* page);
// The page the screens asked for, then cleared; 1 when none.
int TakeAskedPageNum(int& asked);
