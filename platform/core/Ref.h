#pragma once
// Weak handles to engine objects (scene objects and components).
//
// Every live object has a slot in its world's table (World.h); a handle keeps the slot index and the
// slot's generation, and resolves in the current world. Destroying an object bumps the generation, so every handle copied before
// reads as absent from then on. Keep handles across frames, never raw pointers.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

class Object;

struct ObjectId {
    std::uint32_t index = 0;  // 0 is the null id
    std::uint32_t generation = 0;
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
    [[nodiscard]] constexpr bool isNull() const noexcept { return index == 0; }
};

namespace detail {
// The live object behind `id`, or nullptr once it has been destroyed.
[[nodiscard]] Object* resolve(ObjectId id) noexcept;
// While an object tree is being copied, handles that point into the tree are redirected to the
// copy as they are copied (see Template.cpp).
struct TreeCopy;
extern thread_local TreeCopy* activeCopy;
void remapCopied(ObjectId& target);
} // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object);  // defined in Object.h, where Object is complete
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : target(other.id()) { noteCopy(); }
    Ref(const Ref& other) : target(other.target) { noteCopy(); }
    Ref& operator=(const Ref& other) {
        target = other.target;
        noteCopy();
        return *this;
    }

    [[nodiscard]] T* get() const noexcept { return static_cast<T*>(detail::resolve(target)); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    [[nodiscard]] ObjectId id() const noexcept { return target; }

    // Same target, alive or not.
    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.target == b.target; }

private:
    void noteCopy() {
        if (detail::activeCopy && !target.isNull()) detail::remapCopied(target);
    }
    ObjectId target;
};

} // namespace platform
