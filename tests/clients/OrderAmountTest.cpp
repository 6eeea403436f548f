// How the purchase-order dialog reads a typed amount for storing and shows it for its type.

#include "clients/frmPOs.h"

#include <gtest/gtest.h>

namespace zentrak {
namespace {

TEST(OrderAmount, TypedTextIsStoredWithoutSignsOrRefused)
{
    const struct
    {
        const char *typed;
        bool stored;
        double value;
    } cases[] = {
        {"1500", true, 1500}, {"$2,000.00", true, 2000},
        {"(5.00)", true, 5},  {"  12.5 ", true, 12.5},
        {"", true, 0},        {"   ", true, 0},
        {"1.2.3", false, 0},  {"n/a", false, 0},
        {".", false, 0},      {"-80", true, 80},
    };
    for (const auto &k : cases) {
        double value = -1;
        EXPECT_EQ(readOrderAmount(QString::fromLatin1(k.typed), value), k.stored) << k.typed;
        if (k.stored) {
            EXPECT_DOUBLE_EQ(value, k.value) << k.typed;
        }
    }
}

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
