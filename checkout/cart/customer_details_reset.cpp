/*
 * Holds one callback for the whole process in a function-local static, built on first use.
 */
#include "checkout/cart/customer_details_reset.h"

namespace {

std::function<void()>& resetSlot()
{
    static std::function<void()> slot;
    return slot;
}

} // namespace

void SetCustomerDetailsReset(std::function<void()> reset)
{
    resetSlot() = std::move(reset);
}

void CustomerDetailsReset()
{
    if (resetSlot())
        resetSlot()();
}
