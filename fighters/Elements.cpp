/*
 * Elements put on a hero by hits wait here and react with those that follow. AddElement turns the
 * posture type into an amount, SetElement restarts the timer and lets react compare the new
 * element with the waiting ones, and ElementalReaction then calls the callback registered under
 * the reaction's name. The presenter is told last, once the outcome is known. Waiting elements
 * vanish when the timer runs out or the hero dies.
 */
#include "fighters/Elements.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "fighters/Hero.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <sstream>

namespace {

std::string joined(Element a, Element b) { return std::string(toString(a)) + "_" + std::string(toString(b)); }

} // namespace

void ElementManager::onCreate() {
    dic_callback.clear();
    dic_callback[std::string(toString(Element::fire))] = Callback_fire;
    dic_callback[std::string(toString(Element::water))] = Callback_water;
    // Reaction names put the arriving element first, so both orders are registered for the same
    // callback.
    dic_callback[joined(Element::fire, Element::water)] = Callback_Fire_Water;
    dic_callback[joined(Element::water, Element::fire)] = Callback_Fire_Water;
    list_elements.clear();
}

Hero* ElementManager::hero() const { return getComponent<Hero>(); }

// Type s brings one element and type u two; other types add nothing.
void ElementManager::AddElement(Element el, PosturePlusType p) {
    if (p == PosturePlusType::s) SetElement(el, 1);
    else if (p == PosturePlusType::u) SetElement(el, 2);
}

// Expects c to be 1 or 2, which SetElement ensures, and leaves at most two elements waiting. The
// result is handed to the presenter as fromEnd.
bool ElementManager::react(Element el, int c) {
    if (list_elements.empty()) {
        list_elements.assign(static_cast<std::size_t>(c), el);
        return false;
    }
    const Element x = list_elements.front();  // only the first waiting element takes part
    const bool same = el == x;
    const std::string mixed = joined(el, x);
    const std::string alone(toString(el));
    const auto reacted = [this](ReactionType t, const std::string& name, std::size_t keep) {
        reactionType = t;
        reaction_str = name;
        // The min keeps resize from growing the list, which would invent elements nobody applied.
        list_elements.resize(std::min(keep, list_elements.size()));
    };
    if (list_elements.size() == 1) {
        if (c == 1 && same) list_elements.push_back(el);
        else if (c == 1) reacted(ReactionType::two_different, mixed, 0);
        else if (same) reacted(ReactionType::three_same, alone, 0);
        else {
            reacted(ReactionType::two_different, mixed, 1);
            list_elements.push_back(el);
            return true;
        }
        return false;
    }
    if (c == 1) {
        if (same) reacted(ReactionType::three_same, alone, 0);
        else reacted(ReactionType::two_different, mixed, 1);
        return false;
    }
    // Of four equal elements three react and one stays waiting.
    if (same) {
        reacted(ReactionType::three_same, alone, 1);
        return true;
    }
    reacted(ReactionType::four_different, mixed, 0);
    return false;
}

void ElementManager::SetElement(Element el, int c) {
    if (c != 1 && c != 2) return;
    time_element = time_element_max;
    platform::log(toString(el));
    // The last reaction must be cleared first, because react writes these fields only when
    // something reacts; otherwise the old reaction would fire again.
    reaction_str.clear();
    reactionType = ReactionType::none;
    const bool fromEnd = react(el, c);
    ElementalReaction();
    Hero* h = hero();
    BattleManager* m = h ? h->bm.get() : nullptr;
    if (m)
        if (BattlePresenter* view = m->Presenter()) view->AddElement(*m, sceneObject(), el, c, reactionType, fromEnd);
}

void ElementManager::ElementalReaction() {
    if (reactionType == ReactionType::none || reaction_str.empty()) return;
    const auto it = dic_callback.find(reaction_str);
    if (it == dic_callback.end() || !it->second) return;  // reactions of metal, wood and earth have none
    // Two elements meeting two different ones give the strength 2.5; other reactions give 1.
    it->second(reactionType == ReactionType::four_different ? 2.5f : 1.0f);
}

void ElementManager::OnUpdate() {
    if (MyTimer::isTimeOver(time_element)) list_elements.clear();
}

void ElementManager::DieToRemoveAll() {
    list_elements.clear();
    Hero* h = hero();
    BattleManager* m = h ? h->bm.get() : nullptr;
    if (m)
        if (BattlePresenter* view = m->Presenter()) view->RemoveAllElementIcon(*m, sceneObject());
}

int ElementManager::Callback_fire(float) {
    platform::log("Callback_fire");
    return 0;
}

int ElementManager::Callback_water(float) {
    platform::log("Callback_water");
    return 0;
}

int ElementManager::Callback_Fire_Water(float f) {
    std::ostringstream line;
    line << "Callback_Fire_Water" << f;
    platform::log(line.str());
    return 0;
}
