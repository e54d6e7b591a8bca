#include "base/angles.h"

#include <gtest/gtest.h>

namespace {

// Python's math.radians and math.degrees multiply by one constant; the other
// evaluation orders (x * pi / 180, x * 180 / pi) differ in the last bit for
// these values.
TEST(Angles, ConvertAsPythonDoesToTheLastBit) {
    struct Case {
        double in;
        double radians;
    };
    for (const Case& c : {Case{3, 0.05235987755982989},
                          {359, 6.265732014659643},
                          {90, 1.5707963267948966},
                          {-45, -0.7853981633974483}}) {
        EXPECT_EQ(base::radians(c.in), c.radians) << c.in;
    }
    EXPECT_EQ(base::degrees(0.1), 5.729577951308233);
    EXPECT_EQ(base::degrees(1.0), 57.29577951308232);
    EXPECT_EQ(base::degrees(-3.141592653589793), -180.0);
}

}  // namespace
