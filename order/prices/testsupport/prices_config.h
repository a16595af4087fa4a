#pragma once

#include "order/testsupport/blank_config_info.h"

// A configuration with nothing configured but the gallery coefficient.
class TPricesConfig final : public TBlankConfigInfo
{
public:
    explicit TPricesConfig(double coeff = 1.0) { fTessarineCoeff = coeff; }
    void SetCoeff(double coeff) { fTessarineCoeff = coeff; }
};
