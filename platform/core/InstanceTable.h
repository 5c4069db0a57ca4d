#pragma once
// One instance per type, found in O(1) by a per-type index and destroyed newest first. The engine
// world keeps its services in one, the game session its singletons.
//
// An entry can be forgotten without being freed: the table keeps it alive until clear(), so a raw
// pointer that someone still holds stays valid until the owner of the table ends.
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

namespace detail {
std::size_t nextTypeIndex() noexcept;
} // namespace detail

// A small number per type, the same in every table; types get theirs on first use.
template <class T>
[[nodiscard]] std::size_t typeIndex() noexcept {
    static const std::size_t index = detail::nextTypeIndex();
    return index;
}

class InstanceTable {
public:
    InstanceTable() = default;
    InstanceTable(const InstanceTable&) = delete;
    InstanceTable& operator=(const InstanceTable&) = delete;
    ~InstanceTable() { clear(); }

    // The instance at `index`, or nullptr.
    [[nodiscard]] void* find(std::size_t index) const noexcept {
        return index < slots.size() ? slots[index] : nullptr;
    }
    template <class T>
    [[nodiscard]] T* find() const noexcept { return static_cast<T*>(find(typeIndex<T>())); }

    // Takes `instance` over as the entry of T (a previous entry is forgotten, not freed).
    template <class T>
    T* adopt(std::unique_ptr<T> instance) {
        T* raw = instance.release();
        keep(typeIndex<T>(), raw, [](void* p) { delete static_cast<T*>(p); });
        return raw;
    }
    // The entry of T, made on first use.
    template <class T>
    T& get() {
        if (T* found = find<T>()) return *found;
        return *adopt(std::make_unique<T>());
    }

    // The entry of `index` reads as absent from now on; the instance lives until clear().
    void forget(std::size_t index) noexcept {
        if (index < slots.size()) slots[index] = nullptr;
    }
    // Every instance ever adopted, newest first; the table is empty afterwards. An instance's
    // destructor may still find the older ones.
    void clear() noexcept;

private:
    struct Owned {
        void* instance;
        void (*destroy)(void*);
        std::size_t index;
    };
    void keep(std::size_t index, void* instance, void (*destroy)(void*));

    std::vector<void*> slots;  // by type index
    std::vector<Owned> owned;  // in creation order
};

} // namespace platform
