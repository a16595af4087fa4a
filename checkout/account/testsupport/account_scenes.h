#pragma once

// The screen-harness scenes of the customer's account popups (account, past
// orders), with the laboratory's orders, the account's addresses and the
// station's archives they need.
void RegisterAccountScenes();
