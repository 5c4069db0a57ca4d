#include "platform/core/Object.h"

#include "platform/core/TreeCopy.h"
#include "platform/core/World.h"

namespace platform {
namespace {

// Engine objects are made and destroyed on the main thread of their world; the table is not locked.

ObjectId allocate(World& world, Object* object) {
    auto& table = world.slots;
    auto& free = world.freeSlots;
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = std::uint32_t(table.size());
        table.push_back({nullptr, world.firstGeneration});
    }
    table[index].object = object;
    return {index, table[index].generation};
}

void release(World& world, ObjectId id) {
    auto& table = world.slots;
    if (id.index == 0 || id.index >= table.size() || table[id.index].generation != id.generation) return;
    // Bump the generation when the slot is freed, not when it is reused: a handle copied in between
    // must already read as absent.
    table[id.index].object = nullptr;
    ++table[id.index].generation;
    world.freeSlots.push_back(id.index);
}

} // namespace

namespace detail {

thread_local TreeCopy* activeCopy = nullptr;

Object* resolve(ObjectId id) noexcept {
    const auto& table = World::current().slots;
    if (id.index == 0 || id.index >= table.size()) return nullptr;
    const World::Slot& slot = table[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

ObjectId reserveId() { return allocate(World::current(), nullptr); }

void remapCopied(ObjectId& target) {
    if (auto it = activeCopy->map.find(key(target)); it != activeCopy->map.end()) target = it->second;
}

} // namespace detail

Object::Object() : home(&World::current()), id(allocate(*home, this)) {}

Object::Object(const Object& other) : home(&World::current()), objectName(other.objectName) {
    // A copy made as part of a tree copy takes the id reserved for it, so that handles copied before
    // it was made already point at it.
    detail::TreeCopy* copy = detail::activeCopy;
    if (copy && copy->next < copy->reserved.size()) {
        id = copy->reserved[copy->next++];
        home->slots[id.index].object = this;
    } else {
        id = allocate(*home, this);
    }
}

Object::~Object() { release(*home, id); }

void Object::invalidateHandles() noexcept {
    release(*home, id);
    id = {};
}

} // namespace platform
