#pragma once
// The common base of scene objects and components: a name and an identity in the object table.
#include "platform/core/Ref.h"

#include <string>

namespace platform {

class World;

class Object {
public:
    Object();
    virtual ~Object();
    // A copy is a new object: it gets its own identity; only the name is taken over.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId objectId() const noexcept { return id; }
    [[nodiscard]] const std::string& name() const noexcept { return objectName; }
    void setName(std::string name) { objectName = std::move(name); }

protected:
    // Makes every handle to this object read as absent, before it is actually freed.
    void invalidateHandles() noexcept;

private:
    World* home;  // the world whose table holds the id, current when the object was made
    ObjectId id;
    std::string objectName;
};

template <class T>
Ref<T>::Ref(const T* object) : target(object ? object->objectId() : ObjectId{}) {}

template <class To, class From>
[[nodiscard]] Ref<To> refCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.get()));
}

} // namespace platform
