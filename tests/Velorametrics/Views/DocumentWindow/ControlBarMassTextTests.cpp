#include <gtest/gtest.h>

#include "Velorametrics/Views/DocumentWindow/VelorametricsControlBarView.hpp"

namespace velorametrics {
namespace {

// A bound of the plotted range shows to a micro-u, and a smaller mass the digits that read back
// as it: never "0.0 u" for a mass that is not 0.
TEST(ControlBarMassText, ShowsMicroUnitsAndNeverZeroForAMassThatIsNot) {
    const std::pair<double, const char*> cases[]{
        {12.5, "12.5 u"},   {0, "0.0 u"},         {-0.0, "0.0 u"},     {181.612923, "181.612923 u"},
        {1e-7, "1e-07 u"},  {1e-300, "1e-300 u"}, {2.5e-4, "0.00025 u"},
    };
    for (const auto& [mass, text] : cases) {
        SCOPED_TRACE(text);
        const QString shown = VelorametricsControlBarView::massText(mass);
        EXPECT_EQ(shown.toStdString(), text);
        EXPECT_EQ(VelorametricsControlBarView::parseMass(shown), mass);
    }
}

} // namespace
} // namespace velorametrics
