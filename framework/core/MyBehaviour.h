#pragma once
// The base component of battle objects that the battle loop, or their owner, steps by hand once per
// logic step; the engine never calls OnUpdate.
#include "platform/core/Component.h"

class MyBehaviour : public platform::Component {
public:
    virtual void OnUpdate() {}
};
