#pragma once

// Hands the customer account's popups (account, past orders) to the window's popup
// registry; RegisterCheckoutScreens calls it.
void RegisterAccountPopups();
void UnregisterAccountPopups();
