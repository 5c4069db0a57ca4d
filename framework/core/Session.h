#pragma once
// The game session: the instances of the game's Singleton<T> classes for one game (a client run, a
// headless battle, a test). Ending the session destroys them newest first, so a manager made while
// another one was being made goes first.
//
// Singleton<T>::Instance() works on the current session of the calling thread: the one a
// Session::Scope made current, else the main session, made on first use and never freed (what static
// initialisers and single-session programs use). A session ends before the engine world it plays
// in (GameWorld.h makes the two in that order).
#include "platform/core/InstanceTable.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class Session {
public:
    Session() = default;
    ~Session() { end(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] static Session& current() noexcept {
        Session* s = currentSession;
        return s ? *s : mainSession();
    }
    [[nodiscard]] static Session& mainSession() noexcept;

    // Makes `session` current on this thread until the scope ends; the previous one comes back then.
    class Scope {
    public:
        explicit Scope(Session& session) noexcept : previous(std::exchange(currentSession, &session)) {}
        ~Scope() { currentSession = previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Session* previous;
    };

    // Destroys every instance, newest first (released ones too); the session is empty afterwards.
    void end() noexcept;

    // For Singleton<T>: entries by type index.
    [[nodiscard]] bool isCreated(std::size_t index) const noexcept {
        return index < created.size() && created[index];
    }
    void setCreated(std::size_t index, bool value) {
        if (created.size() <= index) created.resize(index + 1, false);
        created[index] = value;
    }
    [[nodiscard]] void* find(std::size_t index) const noexcept { return instances.find(index); }
    template <class T>
    T* adopt(std::unique_ptr<T> instance) { return instances.adopt(std::move(instance)); }
    // The entry reads as absent; the instance itself lives until the session ends, so pointers
    // still held to it stay valid.
    void release(std::size_t index) noexcept {
        instances.forget(index);
        if (index < created.size()) created[index] = false;
    }

    // Other per-session state of type U, made on first use (SingletonMonoBehaviour keeps its
    // instance handle so).
    template <class U>
    [[nodiscard]] U& state() { return instances.get<U>(); }

private:
    static constinit thread_local Session* currentSession;

    platform::InstanceTable instances;
    std::vector<bool> created;  // the creation flags, set before the instance is constructed
};
