#pragma once
// The one component a hero template carries of its own. When the template's object is made it adds
// every other component a hero needs, in a fixed order; on the object's first frame (or the first
// battle step, whichever comes first) it adds the move set of the hero's kind; the battle manager
// calls it once to put the new hero on the navigation mesh.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class HeroComponents : public platform::Component {
public:
    bool isInit = false;

    // Adds the move set matching the hero's kind, once.
    void AddPostureComponent();
    // Adds the brain and the navigation agent and stands the hero on the mesh point nearest `pos`
    // (x and z cut to two decimals, height 0); that point becomes the hero's rebirth point.
    void InitNavMeshAgent(platform::Vec3 pos);

protected:
    void onCreate() override;
    void onFirstFrame() override { AddPostureComponent(); }
};

// Registers the fighters' components that templates name ("HeroComponents").
void registerFighterComponents();
