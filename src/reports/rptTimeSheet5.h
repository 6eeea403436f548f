#pragma once

// The weekly time sheet by project under an agency's letterhead: the same sheet as rptTimeSheet3,
// its letterhead controls named for the vendor.

#include "reports/rptTimeSheet3.h"

namespace zentrak {

class rptTimeSheet5 : public rptTimeSheet3
{
public:
    rptTimeSheet5();
};

} // namespace zentrak
