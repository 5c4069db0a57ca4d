#include "platform/core/Object.h"

#include "platform/core/TreeCopy.h"

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 stays empty so that a zero id is the null handle. Engine objects are made and destroyed on
// the main thread only; the table is not locked. The tables are never freed: objects held by other
// statics (templates in a bundle still loaded at exit) are destroyed during exit, in any order, and
// must still find their slots.
std::vector<Slot>& slots() {
    static std::vector<Slot>& table = *new std::vector<Slot>(1);
    return table;
}
std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t>& list = *new std::vector<std::uint32_t>;
    return list;
}

ObjectId allocate(Object* object) {
    auto& table = slots();
    auto& free = freeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = std::uint32_t(table.size());
        table.emplace_back();
    }
    table[index].object = object;
    return {index, table[index].generation};
}

void release(ObjectId id) {
    auto& table = slots();
    if (id.index == 0 || id.index >= table.size() || table[id.index].generation != id.generation) return;
    // Bump the generation when the slot is freed, not when it is reused: a handle copied in between
    // must already read as absent.
    table[id.index].object = nullptr;
    ++table[id.index].generation;
    freeSlots().push_back(id.index);
}

} // namespace

namespace detail {

thread_local TreeCopy* activeCopy = nullptr;

Object* resolve(ObjectId id) noexcept {
    const auto& table = slots();
    if (id.index == 0 || id.index >= table.size()) return nullptr;
    const Slot& slot = table[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

ObjectId reserveId() { return allocate(nullptr); }

void remapCopied(ObjectId& target) {
    if (auto it = activeCopy->map.find(key(target)); it != activeCopy->map.end()) target = it->second;
}

} // namespace detail

Object::Object() : id(allocate(this)) {}

Object::Object(const Object& other) : objectName(other.objectName) {
    // A copy made as part of a tree copy takes the id reserved for it, so that handles copied before
    // it was made already point at it.
    detail::TreeCopy* copy = detail::activeCopy;
    if (copy && copy->next < copy->reserved.size()) {
        id = copy->reserved[copy->next++];
        slots()[id.index].object = this;
    } else {
        id = allocate(this);
    }
}

Object::~Object() { release(id); }

void Object::invalidateHandles() noexcept {
    release(id);
    id = {};
}

} // namespace platform
