/*
 * Checks that a singleton is built on first use, kept until it is released and then built anew,
 * and that its own constructor sees no instance.
 */
#include "framework/core/Singleton.h"

#include <gtest/gtest.h>

namespace {

struct Counter : Singleton<Counter> {
    static inline int constructed = 0;
    Counter() { ++constructed; }
};

// A constructor that reaches its own Instance() sees nullptr, not a recursion.
struct SelfReader : Singleton<SelfReader> {
    SelfReader() { seenDuringConstruction = Instance(); }
    // A non-null marker, never dereferenced and set before the constructor's body runs, so a null
    // afterwards can only have come from Instance().
    SelfReader* seenDuringConstruction = reinterpret_cast<SelfReader*>(1);
};

} // namespace

TEST(Singleton, SameInstanceUntilReleased) {
    Counter::ReleaseInstance();
    Counter::constructed = 0;
    Counter* first = Counter::Instance();
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(Counter::constructed, 1);
    Counter::CreateInstance();  // exists already: nothing
    EXPECT_EQ(Counter::constructed, 1);
    Counter::ReleaseInstance();
    EXPECT_NE(Counter::Instance(), nullptr);
    EXPECT_EQ(Counter::constructed, 2);
}

TEST(Singleton, ConstructorReadingInstanceGetsNone) {
    SelfReader::ReleaseInstance();
    EXPECT_EQ(SelfReader::Instance()->seenDuringConstruction, nullptr);
}
