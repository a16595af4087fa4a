/*
 * Declares the cart step, which owns its product lines, option lines and cross-selling panel and
 * is also the object they report to. A line knows the cart only as IProductNotif or IOptionNotif,
 * so a click travels from the line to one of the overrides here, and the reaction is the cart's.
 * Quantities live in the order's products, not in the lines, which hold plain pointers to them.
 */
#pragma once

#include "checkout/cart/shopping_cart_lines.h"
#include "order/main_observer.h"
#include "shell/frame/ctrl_step_base.h"

#include <map>
#include <memory>
#include <vector>

class TAction;
class TButton;
class TLayout;
class TShoppingCartCrossSelling;
class TText;
class TVertScrollBox;

// The cart: one line per product of the order and per ordered option, the
// subtotal and, outside the mobile design, the cross-selling tiles. Built
// again from the order at each opening; it decides which checkout steps
// follow it.
class TCtrlShoppingCart : public TCtrlStepBase, public IMainObserver, public IProductNotif, public IOptionNotif
{
public:
    using TCtrlStepBase::TCtrlStepBase;
    ~TCtrlShoppingCart() override;

    QString ClassName() const override { return QStringLiteral("TCtrlShoppingCart"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    QString TopBarSubTitle() override;
    void OnStepNext() override;
    void OnStepResize(TControl* tabControl) override;

    void EventObserved(TMainObservedEvent evtype, void* data) override;

    // IProductNotif and IOptionNotif
    void refreshTotal() override;
    // Entered from inside the line's own delete click or its SetcopyCount(0), so code of that line
    // is still on the stack while this runs.
    void askProductDel(TShoppingCartLineBase* line) override;
    void productChanged() override;
    void askProductTransfert(TShoppingCartLineBase* line) override;
    void refreshOption(TShoppingCartOptions option) override;

    void refreshLines();
    void refreshWorkflowSteps();
    // The option's price from the shop, to four decimals.
    TMoney optionPrice(TShoppingCartOptions option);
    bool optionAvailable(TShoppingCartOptions option);

    // The list keeps ownership: a pointer taken from it dangles once its line is removed or the
    // list is cleared.
    const std::vector<std::unique_ptr<TShoppingCartLineBase>>& Lines() const { return fShoppingCartList; }
    TShoppingCartOptionLine* OptionLine(TShoppingCartOptions option) const;
    TShoppingCartCrossSelling* CrossSelling() const { return fShoppingCartCrossSelling.get(); }
    TLayout* ContentLayout() const { return layoutShoppingCartContent; }
    TLayout* BottomLayout() const { return LayoutShoppingCartBottom; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    std::shared_ptr<TCtrlShoppingCart> self();
    void linesClear();
    void optionLinesClear();
    bool mobile();

    std::vector<std::unique_ptr<TShoppingCartLineBase>> fShoppingCartList;
    // Keyed by option, so an option has at most one line.
    std::map<TShoppingCartOptions, std::unique_ptr<TShoppingCartOptionLine>> fShoppingCartOptionDictionary;
    std::unique_ptr<TShoppingCartCrossSelling> fShoppingCartCrossSelling;
    bool fObserving = false;

    TLayout* layoutShoppingCartContent = nullptr;
    TVertScrollBox* VertScrollBoxShoppingCartContent = nullptr;
    TLayout* LayoutShoppingCartCheckout = nullptr;
    TLayout* LayoutShoppingCartBottom = nullptr;
    TLayout* LayoutShoppingCartSubTotal = nullptr;
    TAction* ActionCart = nullptr;
    TText* TextShoppingCartSubTotal = nullptr;
    TButton* ButtonShoppingCartHome = nullptr;
    TButton* ButtonShoppingCartOrder = nullptr;
};

void RegisterShoppingCartStep();
