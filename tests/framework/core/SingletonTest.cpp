#include "framework/core/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Counter : Singleton<Counter> {
    static inline int constructed = 0;
    Counter() { ++constructed; }
};

// A constructor that reaches its own Instance() sees nullptr, not a recursion.
struct SelfReader : Singleton<SelfReader> {
    SelfReader() { seenDuringConstruction = Instance(); }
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

namespace {

std::vector<std::string>* destroyed = nullptr;

struct First : Singleton<First> {
    std::string name = "first";
    ~First() { destroyed->push_back("First"); }
};
// Made while First is made: ends before it.
struct Second : Singleton<Second> {
    Second() { First::Instance(); }
    ~Second() { destroyed->push_back("Second"); }
};

} // namespace

TEST(Session, EndsItsInstancesNewestFirstAndKeepsReleasedOnesAliveUntilThen) {
    std::vector<std::string> log;
    destroyed = &log;
    {
        Session session;
        const Session::Scope scope(session);
        Second::Instance();
        First* held = First::Instance();
        First::ReleaseInstance();
        EXPECT_NE(First::Instance(), held);  // a new one ...
        EXPECT_EQ(held->name, "first");      // ... and the released one still readable
        EXPECT_TRUE(log.empty());
    }
    // Newest first: the First made after the release, then Second, then the released First (made
    // inside Second's constructor, so before Second itself).
    EXPECT_EQ(log, (std::vector<std::string>{"First", "Second", "First"}));
    destroyed = nullptr;
}

TEST(Session, EachSessionHasItsOwnInstances) {
    Session a;
    Session b;
    Counter* inA = nullptr;
    {
        const Session::Scope scope(a);
        inA = Counter::Instance();
    }
    {
        const Session::Scope scope(b);
        EXPECT_FALSE(Counter::isCreated());
        EXPECT_NE(Counter::Instance(), inA);
    }
    const Session::Scope scope(a);
    EXPECT_EQ(Counter::Instance(), inA);
}
