#pragma once
// One game: an engine world and the game session that plays in it, made together and torn down
// together. The client, each headless battle and each test fixture own one.
//
//   GameWorld game;
//   const GameWorld::Scope inGame(game);   // the static API now works on this game
//
// Teardown, whichever game is current at the time: the application-quit sequence and every scene
// (the session still there for their notices), then the session's instances newest first, then
// the world's services and its object table.
#include "framework/core/Session.h"
#include "platform/core/World.h"

class GameWorld {
public:
    GameWorld() = default;
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Makes the game's world and session current on this thread until the scope ends.
    class Scope {
    public:
        explicit Scope(GameWorld& game) noexcept : world(game.engineWorld), session(game.gameSession) {}

    private:
        platform::World::Scope world;
        Session::Scope session;
    };

    // Ends the game as its destruction does and leaves an empty one: for test fixtures that end a
    // test's game before their own members go.
    void reset();

    [[nodiscard]] platform::World& world() noexcept { return engineWorld; }
    [[nodiscard]] Session& session() noexcept { return gameSession; }

private:
    void endSession();

    platform::World engineWorld;  // declared first: ends last
    Session gameSession;
};
