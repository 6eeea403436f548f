// How the purchase-order dialog shows an amount for its type.

#include "clients/frmPOs.h"

#include <gtest/gtest.h>

namespace zentrak {
namespace {

TEST(OrderAmount, DollarsAsMoneyHoursKeepTheirFraction)
{
    const struct
    {
        double amount;
        int type;
        const char *shown;
    } cases[] = {
        {1500, 0, "$1,500.00"}, {1500, 1, "1,500"}, {12.5, 1, "12.5"},
        {0.25, 1, "0.25"},      {0, 1, "0"},        {-5, 0, "($5.00)"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(formatOrderAmount(k.amount, k.type).toStdString(), k.shown)
            << k.amount << " type " << k.type;
}

} // namespace
} // namespace zentrak
