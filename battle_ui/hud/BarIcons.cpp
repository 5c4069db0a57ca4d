/*
 * Keeps each icon in step with the buff or element it stands for and removes the icon when that is
 * gone. A buff icon holds only a weak link, and reads progress, time and layers from it every
 * frame. An element icon waits for Set, then follows its manager's remaining time, unless it is
 * marked as reacting, when it plays a short growing animation instead and ends itself.
 */
#include "battle_ui/hud/BarIcons.h"

#include "battle_ui/hud/BloodBar.h"
#include "fighters/Buffs.h"
#include "fighters/Elements.h"
#include "framework/core/EnumNameTable.h"
#include "platform/core/Time.h"

#include <string>

namespace {

constexpr platform::Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};

void tint(const hud::ImageRef& image, platform::Color c) {
    if (platform::Image* i = image.get()) i->color = c;
}

} // namespace

void UI_BloodBar_BuffIcon::onFirstFrame() {
    tint(icon, platform::Color{1.0f, 1.0f, 1.0f, 0.7f});
}

void UI_BloodBar_BuffIcon::onEnable() { resetCircle(); }
void UI_BloodBar_BuffIcon::onDisable() { resetCircle(); }

void UI_BloodBar_BuffIcon::resetCircle() {
    // Runs on both enable and disable, so an icon shown again starts with a full white circle
    // rather than its last state.
    tint(circle, platform::Color::white());
    hud::setFill(circle, 1.0f);
}

void UI_BloodBar_BuffIcon::onFrame() { Step(); }

void UI_BloodBar_BuffIcon::Step() {
    // The lock keeps the buff alive for this step only; an expired one takes the icon with it.
    const std::shared_ptr<const Buff> b = debuff.lock();
    if (!b) {
        platform::SceneObject::destroy(&sceneObject());
        return;
    }
    hud::setFill(bg, b->ProccessMax > 0.0f ? b->Proccess / b->ProccessMax : 0.0f);
    hud::setFill(circle, b->maxTime > 0.0f ? b->curTime / b->maxTime : 0.0f);
    if (b->buffLayerCount != 0) {
        std::optional<platform::Color> c;
        switch (b->buffName) {
        case BuffName::Debuff_Assassin_Poison: c = green1; break;
        case BuffName::Debuff_Sickle_Curse: c = red1; break;
        case BuffName::Debuff_Spear_DEF: c = blue1; break;
        case BuffName::Debuff_Hammer_Stun:
        case BuffName::Debuff_DrillMaster_EN:
        case BuffName::Debuff_Fencer_EN: c = yellow; break;
        default: break;
        }
        // A buff name without a colour of its own leaves the current tints as they are.
        if (c) {
            tint(bg, *c);
            tint(circle, *c);
        }
    } else {
        tint(bg, white1);
        tint(circle, platform::Color::white());
    }
    if (b->curTime == 0.0f) sceneObject().setActive(false);
}

void UI_BloodBar_ElementIcon::Set(Element el, ElementManager* em) {
    element = el;
    elementManager = em;
    isSet = true;
    hud::setSprite(icon.get(), "element_" + std::string(enumName(el)));
}

void UI_BloodBar_ElementIcon::onFrame() { Step(platform::Time::unscaledDeltaTime()); }

void UI_BloodBar_ElementIcon::Step(float dt) {
    if (isReaction) {
        time_reaction -= dt;
        hud::setFill(img_circle, 0.0f);
        // time_reaction starts at 0.5 and runs down to 0, so the icon grows from about 1.5 to 2
        // times its size: with 0.4 seconds left the scale is 1.6.
        const float s = 2.0f - time_reaction;
        transform().setLocalScale(platform::Vec3{s, s, s});
        if (!(time_reaction > 0.0f)) platform::SceneObject::destroy(&sceneObject());
        return;
    }
    if (!isSet) return;
    const ElementManager* em = elementManager.get();
    // The icon goes when its manager is gone or the element's time has run out.
    if (!em || !(em->time_element > 0.0f)) {
        platform::SceneObject::destroy(&sceneObject());
        return;
    }
    hud::setFill(img_circle, em->time_element_max > 0.0f ? em->time_element / em->time_element_max : 0.0f);
}
