#pragma once
// The elements that adventure skill and ultimate hits lay on a hero, and their reactions. At most
// two elements wait on a hero; a new one compared with the first waiting one reacts, and the
// reaction calls the callback registered under its name. Waiting elements lapse 10 s after the
// last one was laid. Reactions change nothing in the battle beyond their log line and the icons.
#include "framework/core/MyBehaviour.h"
#include "framework/rules/AttackAttribute.h"
#include "framework/rules/Element.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Hero;

enum class ReactionType : int { none = 0, two_different = 1, three_same = 2, four_different = 3 };

using ElementReactionCallback = std::function<int(float)>;

class ElementManager : public MyBehaviour {
public:
    float time_element = 0.0f;
    float time_element_max = 10.0f;
    std::vector<Element> list_elements;  // waiting, at most two
    ReactionType reactionType = ReactionType::none;
    std::string reaction_str;
    std::map<std::string, ElementReactionCallback, std::less<>> dic_callback;

    [[nodiscard]] Hero* hero() const;
    // A skill hit lays `el` once, an ultimate hit twice; other moves lay nothing.
    void AddElement(Element el, PosturePlusType p);
    void SetElement(Element el, int c);
    void ElementalReaction();
    void OnUpdate() override;
    void DieToRemoveAll();

    static int Callback_fire(float f);
    static int Callback_water(float f);
    static int Callback_Fire_Water(float f);

protected:
    void onCreate() override;

private:
    // Compares `el`, laid `c` times, with the waiting elements; true when the icons that reacted
    // are counted from the end.
    bool react(Element el, int c);
};
