#pragma once
// Internal: the state of one object-tree copy (template instantiation or copy of a live object).
// Ids are reserved for every object of the copy, in the order the copies will be constructed, before
// anything is copied; a handle copied from the source tree then points straight at its copy.
#include "platform/core/Ref.h"

#include <cstdint>
#include <map>
#include <vector>

namespace platform::detail {

constexpr std::uint64_t key(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

struct TreeCopy {
    std::map<std::uint64_t, ObjectId> map;  // source id -> reserved id of its copy
    std::vector<ObjectId> reserved;         // in construction order
    std::size_t next = 0;
};

ObjectId reserveId();

// Installs `copy` as the active tree copy of this thread for the scope.
class TreeCopyScope {
public:
    explicit TreeCopyScope(TreeCopy& copy) : previous(activeCopy) { activeCopy = &copy; }
    ~TreeCopyScope() { activeCopy = previous; }
    TreeCopyScope(const TreeCopyScope&) = delete;
    TreeCopyScope& operator=(const TreeCopyScope&) = delete;

private:
    TreeCopy* previous;
};

} // namespace platform::detail
