#include "framework/core/GameWorld.h"

#include "platform/core/Engine.h"

GameWorld::~GameWorld() { endSession(); }

void GameWorld::reset() {
    endSession();
    engineWorld.reset();
}

void GameWorld::endSession() {
    const Scope self(*this);
    platform::Engine::shutdown();  // scenes first: their notices may still reach the session
    gameSession.end();
}
