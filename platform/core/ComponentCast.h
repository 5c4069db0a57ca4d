#pragma once
// The cast behind every component lookup by type, remembered per dynamic type.
//
// A component's most-derived type fixes whether a T sits in it and where, so `dynamic_cast` runs
// once per (dynamic type, T) on each thread; later casts find the answer by the address of the
// component's type_info, one multiply and a compare. The hierarchy walk of `dynamic_cast` compares
// type names character by character, which made component lookups a large part of a battle step.
// Two type_info objects of one type (from two shared objects) only make two entries.
#include "platform/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace platform::detail {

template <class T>
class ComponentCast {
public:
    [[nodiscard]] static T* cast(Component* c) {
        const std::type_info* type = &typeid(*c);
        const Entry& e = table().find(type, c);
        if (!e.isT) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(c) + e.offset);
    }

private:
    struct Entry {
        const std::type_info* type = nullptr;  // null: an empty slot
        std::uintptr_t offset = 0;              // from the Component to the T inside it
        bool isT = false;
    };

    // Open addressing on the type_info's address; at most half full.
    class Table {
    public:
        const Entry& find(const std::type_info* type, Component* sample) {
            for (std::size_t i = slot(type);; i = (i + 1) & (slots.size() - 1)) {
                const Entry& e = slots[i];
                if (e.type == type) return e;
                if (!e.type) return insert(i, type, sample);
            }
        }

    private:
        std::size_t slot(const std::type_info* type) const {
            const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(h >> 40) & (slots.size() - 1);
        }
        const Entry& insert(std::size_t i, const std::type_info* type, Component* sample) {
            T* t = dynamic_cast<T*>(sample);
            Entry e{type, t ? reinterpret_cast<std::uintptr_t>(t) - reinterpret_cast<std::uintptr_t>(sample) : 0, t != nullptr};
            if (2 * (used + 1) <= slots.size()) {
                ++used;
                return slots[i] = e;
            }
            grow();
            for (std::size_t j = slot(type);; j = (j + 1) & (slots.size() - 1)) {
                if (slots[j].type) continue;
                ++used;
                return slots[j] = e;
            }
        }
        void grow() {
            std::vector<Entry> old(slots.size() * 2);
            old.swap(slots);
            for (const Entry& e : old) {
                if (!e.type) continue;
                std::size_t j = slot(e.type);
                while (slots[j].type) j = (j + 1) & (slots.size() - 1);
                slots[j] = e;
            }
        }
        std::vector<Entry> slots = std::vector<Entry>(64);
        std::size_t used = 0;
    };

    static Table& table() {
        thread_local Table t;
        return t;
    }
};

} // namespace platform::detail

namespace platform {

// `dynamic_cast<T*>(c)` for a non-null component, remembered per dynamic type.
template <class T>
[[nodiscard]] T* componentCast(Component* c) {
    return detail::ComponentCast<T>::cast(c);
}

} // namespace platform
