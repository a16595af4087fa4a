#pragma once

// Hands the customer account's popups (past orders) to the window's popup
// registry; RegisterCheckoutScreens calls it.
void RegisterAccountPopups();
void UnregisterAccountPopups();
