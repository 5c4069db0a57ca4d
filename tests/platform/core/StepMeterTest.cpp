// The step meter counts a part once however deep it is entered again, and nothing without a meter.
#include "platform/core/StepMeter.h"

#include <gtest/gtest.h>

using platform::StepMeter;

namespace {

void nested(int depth) {
    const StepMeter::Section metered(1);
    if (depth > 0) nested(depth - 1);
}

} // namespace

TEST(StepMeter, NestedSectionsCountOnceAndOnlyWhileInstalled) {
    nested(3);  // no meter: nothing to count, nothing left behind
    {
        StepMeter meter;
        nested(3);
        nested(0);
        {
            const StepMeter::Section other(2);
            nested(1);
        }
        const StepMeter::Section outOfRange(StepMeter::maxParts);
        EXPECT_EQ(meter.part(1).calls, 3);
        EXPECT_EQ(meter.part(2).calls, 1);
        EXPECT_GE(meter.part(2).nanoseconds, 0);
        EXPECT_EQ(meter.part(0).calls, 0);
    }
    StepMeter later;
    nested(2);
    EXPECT_EQ(later.part(1).calls, 1);
}
