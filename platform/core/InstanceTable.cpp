/*
 * Numbers the types and keeps each table's instances in two lists, one for lookup by index and
 * one, in creation order, for destruction.
 */
#include "platform/core/InstanceTable.h"

#include <atomic>

namespace platform {

std::size_t detail::nextTypeIndex() noexcept {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

void InstanceTable::keep(std::size_t index, void* instance, void (*destroy)(void*)) {
    if (slots.size() <= index) slots.resize(index + 1, nullptr);
    slots[index] = instance;
    owned.push_back({instance, destroy, index});
}

void InstanceTable::clear() noexcept {
    while (!owned.empty()) {
        // Copied, popped and unlisted before destroy runs, so a destructor that adopts something
        // new only gives the loop another turn.
        const Owned last = owned.back();
        owned.pop_back();
        if (last.index < slots.size() && slots[last.index] == last.instance) slots[last.index] = nullptr;
        last.destroy(last.instance);
    }
    slots.clear();
}

} // namespace platform
