#pragma once
// One process-wide instance of a plain class, made on first use of Instance().
//
// The creation flag is set before T is constructed, so a constructor that reaches T::Instance()
// (directly or through another manager) gets nullptr instead of recursing.
#include <memory>

template <class T>
class Singleton {
public:
    Singleton() = default;

    // The instance; created on first use. nullptr only while T's own constructor runs.
    static T* Instance() {
        if (!IsCreate) CreateInstance();
        return sInstance.get();
    }

    static void CreateInstance() {
        if (IsCreate) return;
        IsCreate = true;
        sInstance.reset(new T());
    }

    // Forgets the instance; the next Instance() constructs a new one. The released object is not told.
    static void ReleaseInstance() {
        sInstance.reset();
        IsCreate = false;
    }

    [[nodiscard]] static bool isCreated() noexcept { return IsCreate; }

private:
    static inline std::unique_ptr<T> sInstance;
    static inline bool IsCreate = false;
};
