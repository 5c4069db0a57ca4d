#pragma once
// One instance of a plain class per game session (Session.h), made on first use of Instance().
//
// The creation flag is set before T is constructed, so a constructor that reaches T::Instance()
// (directly or through another manager) gets nullptr instead of recursing. The lookup is a per-type
// index into the current session's table.
#include "framework/core/Session.h"

#include <memory>

template <class T>
class Singleton {
public:
    Singleton() = default;

    // The instance; created on first use. nullptr only while T's own constructor runs.
    static T* Instance() {
        Session& session = Session::current();
        const std::size_t index = platform::typeIndex<T>();
        if (!session.isCreated(index)) CreateInstance();
        return static_cast<T*>(session.find(index));
    }

    static void CreateInstance() {
        Session& session = Session::current();
        const std::size_t index = platform::typeIndex<T>();
        if (session.isCreated(index)) return;
        session.setCreated(index, true);
        session.adopt(std::unique_ptr<T>(new T()));
    }

    // Forgets the instance; the next Instance() constructs a new one. The released object is not told,
    // and it stays alive until the session ends, so pointers still held to it do not dangle.
    static void ReleaseInstance() { Session::current().release(platform::typeIndex<T>()); }

    [[nodiscard]] static bool isCreated() noexcept { return Session::current().isCreated(platform::typeIndex<T>()); }
};
