#pragma once

#include <functional>

// The customer-details step starts again at its first sub-step each time the
// cart opens. That step installs how at start-up; until then nothing is done.
void SetCustomerDetailsReset(std::function<void()> reset);
void CustomerDetailsReset();
