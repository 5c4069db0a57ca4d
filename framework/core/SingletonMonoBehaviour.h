#pragma once
// A component class with one instance that lives on a scene object of its own and survives scene
// loads.
//
// Instance() finds or makes it: one live T in the loaded scenes is adopted (its object renamed after
// T and kept across loads); several are destroyed with their objects and a new one is made; none,
// a new one is made. Any T that is created while no instance is known becomes the instance (without
// protection from scene loads); the destruction of any T, or the application quitting, forgets the
// instance, so that the next Instance() searches again. What is known is kept in the current game
// session (Session.h).
#include "framework/core/Session.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <cxxabi.h>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace detail {
// T's class name without namespaces, as the scene object is named after it.
inline std::string className(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}
} // namespace detail

template <class T>
class SingletonMonoBehaviour : public platform::Component {
public:
    // The instance, or nullptr while s_debugDestroy is set.
    static T* Instance() {
        if (s_debugDestroy) return nullptr;
        CreateInstance();
        return known().instance.get();
    }

    // The instance when one is known, without making one (for code that runs at teardown).
    [[nodiscard]] static T* Existing() { return s_debugDestroy ? nullptr : known().instance.get(); }

    static void CreateInstance() {
        Known& k = known();
        if (k.created) return;
        k.created = true;
        std::vector<T*> found = platform::SceneObject::findObjectsOfType<T>();
        if (found.size() == 1) {
            k.instance = found.front();
            found.front()->sceneObject().setName(detail::className(typeid(T)));
            found.front()->sceneObject().keepAcrossLoads();
            return;
        }
        for (T* extra : found) platform::SceneObject::destroy(&extra->sceneObject());
        platform::SceneObject* object = platform::SceneObject::create(detail::className(typeid(T)));
        T* made = object->addComponent<T>();
        known().instance = made;  // the component's onCreate may have made more instances known
        object->keepAcrossLoads();
    }

    static void ReleaseInstance() {
        Known& k = known();
        if (T* instance = k.instance.get()) platform::SceneObject::destroy(&instance->sceneObject());
        k.instance = nullptr;
        k.created = false;
    }

    static inline bool s_debugDestroy = false;

protected:
    SingletonMonoBehaviour() = default;

    void onCreate() override {
        Known& k = known();
        if (!k.instance) {
            k.instance = static_cast<T*>(this);
            k.created = true;
            Init();
        }
    }
    virtual void Init() {}
    void onDestroy() override { forget(); }

private:
    void onApplicationQuit() override { forget(); }

    static void forget() {
        Known& k = known();
        if (k.created) {
            k.instance = nullptr;
            k.created = false;
        }
    }

    struct Known {
        platform::Ref<T> instance;
        bool created = false;
    };
    static Known& known() { return Session::current().state<Known>(); }
};
