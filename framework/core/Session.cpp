#include "framework/core/Session.h"

constinit thread_local Session* Session::currentSession = nullptr;

Session& Session::mainSession() noexcept {
    // Never freed, like the main engine world: its instances may hold objects of that world.
    static Session& main = *new Session;
    return main;
}

void Session::end() noexcept {
    instances.clear();
    created.clear();
}
