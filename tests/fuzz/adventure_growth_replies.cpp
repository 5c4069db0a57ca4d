// The readers of the hero and equipment upgrade replies on arbitrary bytes: they never crash, and
// what they accept names a real hero or item and a level count the records can take.
#include "framework/data/HeroStrength.h"
#include "lobby/AdventureHeroes.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const Bytes body(data, data + size);
    const auto outside = [](int i, int count) { return i < 0 || i >= count; };
    if (const auto h = adgrowth::ReadHeroStar(body); h && outside(*h, unitNameCount)) std::abort();
    if (const auto e = adgrowth::ReadEquipStar(body); e && outside(*e, equipmentCount)) std::abort();
    if (const auto h = adgrowth::ReadHeroLv(body))
        if (outside(h->first, unitNameCount) || h->second < 1 || h->second >= HeroStrength::Instance()->max_hero_lv) std::abort();
    if (const auto e = adgrowth::ReadEquipLv(body))
        if (outside(e->first, equipmentCount) || e->second < 1 || e->second >= HeroStrength::Instance()->max_equip_lv) std::abort();
    return 0;
}
