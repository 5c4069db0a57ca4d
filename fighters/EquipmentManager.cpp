#include "fighters/EquipmentManager.h"

#include "fighters/Hero.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <string>

namespace {

template <std::size_t N>
Equipment drawFrom(const std::array<Equipment, N>& pool) {
    return pool[static_cast<std::size_t>(platform::Random::range(0, static_cast<std::int32_t>(N)))];
}

template <std::size_t N>
Equipment drawNew(const std::array<Equipment, N>& pool, const std::vector<Equipment>& taken) {
    Equipment e = drawFrom(pool);
    while (std::find(taken.begin(), taken.end(), e) != taken.end()) e = drawFrom(pool);
    return e;
}

} // namespace

void EquipmentManager::onFirstFrame() {
    unit = getComponent<Hero>();
    GetAISet();
    autoEquipIndex = 0;
}

void EquipmentManager::GetAISet() {
    ai_set.clear();
    ai_set.push_back(drawFrom(attackPool));
    ai_set.push_back(drawFrom(bootsPool));
    ai_set.push_back(drawNew(attackPool, ai_set));
    ai_set.push_back(drawFrom(defencePool));
    ai_set.push_back(drawNew(attackPool, ai_set));
    ai_set.push_back(drawNew(defencePool, ai_set));
}

bool EquipmentManager::Buy(Equipment eq) {
    platform::log("equipment table not loaded, cannot buy " + std::string(toString(eq)));
    return false;
}

void EquipmentManager::Sell(Equipment) {}
