// Grabs: finding the victim, binding it to the grabber, the grab's damage record and putting the
// victim down. Only the least behaviour so far.
#include "fighters/Hero.h"

AttackAttribute Hero::GetGrabAttackAttribute(const std::string&) { return {}; }
void Hero::GrabEnemy(const std::string&) {}
void Hero::PosAfterGrabbed() {}
void Hero::GrabEndDieOrIdle() {}
