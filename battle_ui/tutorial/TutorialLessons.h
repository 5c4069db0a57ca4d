#pragma once
// What each lesson of the scripted tutorials does: its set-up when it is entered (after the common
// steps of Tutorial::SetLevel) and its check, run once per rendered frame while it is the current
// lesson.
#include "framework/rules/TutorialLevel.h"
#include "platform/core/Math.h"

class Hero;
class Tutorial;

class TutorialLessons {
public:
    static void Enter(Tutorial& t, TutorialLevel l);
    static void Check(Tutorial& t, TutorialLevel l);
    // The combo trainer's bar, made under "Canvas" in the hero tutorial.
    static void StartTrainer(Tutorial& t);

    // The hero's navigation agent jumps to `p`.
    static void Warp(Hero* h, platform::Vec3 p);
    // The hero's navigation agent moves on to `p` along the mesh, stopped by its edges.
    static void SetNext(Hero* h, platform::Vec3 p);
};
