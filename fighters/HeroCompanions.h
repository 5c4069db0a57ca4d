#pragma once
// The companion components every hero carries beside its unit, with the least each one does until
// its own rules are built: the hero's step calls each of them in a fixed order, so their steps exist
// now. What they do already is what the hero's own rules read (the combo's super-energy factor,
// the shadow switch, the brain's navigation agent).
#include "battle/FieldObjects.h"  // UnitInGrass
#include "battle/modes/RoguelikeBuff.h"
#include "fighters/Buffs.h"
#include "fighters/Combo.h"
#include "fighters/Elements.h"
#include "fighters/Projectile.h"
#include "fighters/Brain.h"
#include "fighters/UnitParticles.h"
#include "framework/core/MyBehaviour.h"
#include "framework/rules/AttackAttribute.h"
#include "framework/rules/Element.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Afterimages.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class Hero;

// Afterimages of a hero: while isShadowTime holds, a fading copy of the hero's skin every `interval`
// of real time, golden for a dodge, blue for an ultimate (platform/render/Afterimages.h). Steps once
// per rendered frame on unscaled time, outside the battle step; no new copy after game over.
class HeroShadowManager : public platform::render::AfterimageTrail {
public:
    enum class HeroShadowType { ultimate = 0, dodge = 1 };  // blue and golden copies
    bool isShadowTime = false;
    HeroShadowType type = HeroShadowType::dodge;
    void ClearShadows() { clearCopies(); }

    void onFrame() override;
    // One rendered frame of real time `dt`, with the battle over or not.
    void Step(float dt, bool gameOver);

private:
    // Found once (a search of the whole scene), again only while there is none.
    platform::Ref<BattleManager> battle;
};
