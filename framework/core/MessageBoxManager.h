#pragma once
// Modal dialogs: a message with one button, or with confirm and cancel, in a normal and a large
// layout. Each dialog is made from its template under the scene's "Canvas" on first use, hidden when
// closed and reused by the next call in that scene. Giving a button an action first removes whatever
// earlier dialogs left on it.
#include "platform/ui/Controls.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class MessageBox : public platform::Component {
public:
    platform::Ref<platform::Text> title;
    platform::Ref<platform::Text> message;
    platform::Ref<platform::Button> confirm;
    platform::Ref<platform::Button> cancel;
    platform::Ref<platform::SceneObject> coin;
    platform::Ref<platform::SceneObject> gem;
    platform::Ref<platform::SceneObject> ticket;

    void SetTitle(const std::string& t);
    void Close();  // hides the dialog; it is kept for the next call
};

class MessageBoxManager {
public:
    MessageBoxManager() = delete;
    using Action = std::function<void()>;

    // The dialog object `name` under "Canvas", made from its template when missing, shown. nullptr
    // (logged) without a "Canvas" or a template of that name.
    static MessageBox* GetMessageBox(const std::string& name);
    // The same for any screen template.
    static void GetUILayer(const std::string& name);

    // `btn` absent: no confirm button. An absent `call`: the button only closes the box.
    static MessageBox* OneButtonSetTextDelegate(const std::string& msg, std::optional<std::string> btn = std::nullopt,
                                                Action call = {});
    // The button runs `call` alone (the box stays open), or closes when `call` is absent.
    static MessageBox* OneButtonSetTextDelegateBig(const std::string& msg, std::optional<std::string> btn,
                                                   Action call, const std::string& title);
    // `image`: "coin", "gem" or "ticket" shows that icon (the others keep their state); "" hides all three.
    static MessageBox* TwoButtonSetTextDelegate(const std::string& msg, const std::string& cancel,
                                                const std::string& confirm, Action cancelcall = {},
                                                Action confirmcall = {}, const std::string& image = {});
    static MessageBox* TwoButtonSetTextDelegateBig(const std::string& msg, const std::string& str_cancell,
                                                   std::optional<std::string> btn, Action cancel_call,
                                                   Action call, const std::string& title);

    // Makes a live copy of a template by name, or answers nullptr. By default the templates of
    // "res/prefabs" (AssetBundleLoader::GetPrefab); an empty source restores that.
    using TemplateSource = std::function<platform::SceneObject*(std::string_view name)>;
    static void SetTemplateSource(TemplateSource source);
};
