#include "lobby/LobbyScreenCalls.h"

#include "framework/core/Singleton.h"

namespace {
// Per game session, like the driver it stands for.
struct Holder : Singleton<Holder> {
    LobbyScreenCalls calls;
};
} // namespace

LobbyScreenCalls& LobbyScreenCalls::Get() { return Holder::Instance()->calls; }
