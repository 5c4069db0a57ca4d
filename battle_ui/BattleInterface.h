#pragma once
// The small pieces of the battle's interface that the battle itself calls: the shop and the
// tutorial. Each keeps the state the battle gives it; their screens come with the battle screens.
#include "battle/Unit.h"
#include "framework/data/Equipment.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

// The lane mode's equipment shop. The battle tells it the local hero's held items after each
// purchase (isSell false) or sale (true); it keeps the last list for its row of held items.
class Layer_MobaEquipment : public platform::Component {
public:
    std::vector<Equipment> heldItems;
    bool lastWasSale = false;
    int refreshCount = 0;
    void RefreshEquip(const std::vector<Equipment>& eqs, bool isSell) {
        heldItems = eqs;
        lastWasSale = isSell;
        ++refreshCount;
    }
};

// The tutorial lessons' driver; disabled on the battle's first frame unless a lesson runs.
class Tutorial : public platform::Component {
public:
    platform::Ref<platform::SceneObject> board;
};
