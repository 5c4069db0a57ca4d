#pragma once
// A weapon lying on the field that a hero can pick up (the pistol); its shots wear it down.
#include "platform/core/Component.h"

class PickUpWeapon : public platform::Component {
public:
    bool isPick = false;
    int Durability = 0;
};
