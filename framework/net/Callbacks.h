#pragma once
// Handlers of received messages and listeners of game-logic events. Each is bound to an owner and one
// of its operations; two are equal when owner and operation are equal, which is what removal matches.
//
// A handler may outlive the component that registered it, so it never holds a raw pointer to it:
// Bind takes the owner's weak handle (anything with get() and a trivially copyable id(), such as
// platform::Ref<T>) and does nothing once the owner is gone.
#include "framework/net/Frame.h"

#include <any>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace detail {

template <class T>
std::string identityBytes(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::string bytes(sizeof(T), '\0');
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

template <class Weak, class Op>
std::string identityOf(const Weak& owner, Op op) {
    return std::string(typeid(Op).name()) + '|' + identityBytes(owner.id()) + '|' + identityBytes(op);
}

} // namespace detail

template <class Arg>
class BoundCallback {
public:
    using Fn = std::function<void(Arg)>;

    BoundCallback() = default;
    // `identity` names owner and operation; handlers with the same identity are equal.
    BoundCallback(std::string owner, Fn call) : identity(std::move(owner)), fn(std::move(call)) {}

    template <class Weak, class T>
    [[nodiscard]] static BoundCallback Bind(const Weak& owner, void (T::*op)(Arg)) {
        return BoundCallback(detail::identityOf(owner, op), [owner, op](Arg data) {
            if (T* target = owner.get()) (target->*op)(data);
        });
    }

    void operator()(Arg data) const {
        if (fn) fn(data);
    }
    [[nodiscard]] explicit operator bool() const noexcept { return bool(fn); }
    bool operator==(const BoundCallback& other) const { return identity == other.identity; }

private:
    std::string identity;
    Fn fn;
};

using Callback_NetMessage_Handle = BoundCallback<const Bytes&>;
using Callback_GameLogic_Handle = BoundCallback<const std::any&>;
