/*
 * Shows dialogs and other screens by name under the scene's "Canvas". A request goes through
 * showFromTemplate, which reuses a matching child or makes one from the template source; the
 * dialog functions then fill in texts, labels and button actions. Because a dialog object is
 * reused, each call must set again whatever an earlier call may have changed. Widget references
 * may be empty, so the helpers skip a missing widget.
 */
#include "framework/core/MessageBoxManager.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

SceneObject* fromBundle(std::string_view name) { return AssetBundleLoader::Instance()->GetPrefab(name); }

MessageBoxManager::TemplateSource& templateSource() {
    // Set up on first use and handed out by reference, so that SetTemplateSource can replace it in
    // place.
    static MessageBoxManager::TemplateSource source = fromBundle;
    return source;
}

SceneObject* showFromTemplate(const std::string& name) {
    SceneObject* canvas = SceneObject::find("Canvas");
    if (!canvas) {
        log("no Canvas for " + name);
        return nullptr;
    }
    Transform& root = canvas->transform();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        SceneObject& child = root.child(i)->sceneObject();
        // Only direct children of the canvas are compared. An object already marked for
        // destruction is passed over, since reusing it would show a dialog that is about to
        // vanish.
        if (child.name() == name && !child.isBeingDestroyed()) {
            child.setActive(true);
            return &child;
        }
    }
    SceneObject* made = templateSource()(name);
    if (!made) {
        log("prefab not found: " + name);
        return nullptr;
    }
    // The search above goes by name, so without this the next call could miss the object and make
    // a second one.
    made->setName(name);
    made->transform().setParent(&root, false);
    // Position and scale are set after parenting because both are relative to the parent.
    made->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    made->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    made->setActive(true);
    return made;
}

void setLabel(Button* button, const std::string& label) {
    if (!button) return;
    if (Text* t = button->sceneObject().getComponentInChildren<Text>(true)) t->setText(label);
}

// Replaces every action on `button` with `call` (then closing, when `thenClose`), or closing alone.
void setAction(MessageBox* box, Button* button, MessageBoxManager::Action call, bool thenClose) {
    if (!button) return;
    button->onClick.removeAllListeners();
    // The listener stays on the button after this function returns, so it holds a Ref and tests it
    // on each click instead of keeping a bare pointer.
    Ref<MessageBox> self = box;
    if (!call) {
        button->onClick.addListener([self] {
            if (MessageBox* b = self.get()) b->Close();
        });
        return;
    }
    button->onClick.addListener([self, call = std::move(call), thenClose] {
        // The action runs before the box is looked up, so an action that destroys the dialog
        // leaves nothing to close. With `thenClose` false, the action itself has to call Close
        // when the dialog should go away.
        call();
        if (MessageBox* b = self.get(); b && thenClose) b->Close();
    });
}

void setMessage(MessageBox* box, const std::string& msg) {
    if (Text* t = box->message.get()) t->setText(msg);
}

void showConfirm(MessageBox* box, const std::optional<std::string>& btn) {
    Button* confirm = box->confirm.get();
    if (!confirm) return;
    // Set both ways because the dialog is reused: a call without `btn` hides the button, and the
    // next call with one has to bring it back.
    confirm->sceneObject().setActive(btn.has_value());
    if (btn) setLabel(confirm, *btn);
}

} // namespace

void MessageBox::SetTitle(const std::string& t) {
    if (Text* text = title.get()) text->setText(t);
}

void MessageBox::Close() { sceneObject().setActive(false); }

MessageBox* MessageBoxManager::GetMessageBox(const std::string& name) {
    SceneObject* o = showFromTemplate(name);
    // The object is already active here, even when it has no MessageBox and the answer is nullptr.
    // GetUILayer skips this check, which is why it suits templates that are not dialogs.
    MessageBox* box = o ? o->getComponent<MessageBox>() : nullptr;
    if (o && !box) log("not a message box: " + name);
    return box;
}

void MessageBoxManager::GetUILayer(const std::string& name) { showFromTemplate(name); }

void MessageBoxManager::SetTemplateSource(TemplateSource source) {
    // An empty function is swapped for the default, so the stored source can be called without a
    // test.
    templateSource() = source ? std::move(source) : TemplateSource(fromBundle);
}

MessageBox* MessageBoxManager::OneButtonSetTextDelegate(const std::string& msg, std::optional<std::string> btn,
                                                        Action call) {
    MessageBox* box = GetMessageBox("MessageBoxOneButton");
    if (!box) return nullptr;
    setMessage(box, msg);
    showConfirm(box, btn);
    // The normal layouts pass true and close after the action, while the Big ones pass false and
    // stay open. In both, a button without an action closes the box.
    setAction(box, box->confirm.get(), std::move(call), true);
    return box;
}

MessageBox* MessageBoxManager::OneButtonSetTextDelegateBig(const std::string& msg, std::optional<std::string> btn,
                                                           Action call, const std::string& title) {
    MessageBox* box = GetMessageBox("MessageBoxOneButtonBig");
    if (!box) return nullptr;
    setMessage(box, msg);
    box->SetTitle(title);
    showConfirm(box, btn);
    setAction(box, box->confirm.get(), std::move(call), false);
    return box;
}

MessageBox* MessageBoxManager::TwoButtonSetTextDelegate(const std::string& msg, const std::string& cancel,
                                                        const std::string& confirm, Action cancelcall,
                                                        Action confirmcall, const std::string& image) {
    MessageBox* box = GetMessageBox("MessageBoxTwoButton");
    if (!box) return nullptr;
    setMessage(box, msg);
    setLabel(box->confirm.get(), confirm);
    auto show = [](const Ref<SceneObject>& icon, bool on) {
        if (SceneObject* o = icon.get()) o->setActive(on);
    };
    if (image == "coin") show(box->coin, true);
    else if (image == "gem") show(box->gem, true);
    else if (image == "ticket") show(box->ticket, true);
    else if (image.empty()) {
        show(box->coin, false);
        show(box->gem, false);
        show(box->ticket, false);
    }
    // This layout never goes through showConfirm, so its confirm button has no hidden state to
    // undo.
    setAction(box, box->confirm.get(), std::move(confirmcall), true);
    setLabel(box->cancel.get(), cancel);
    setAction(box, box->cancel.get(), std::move(cancelcall), true);
    return box;
}

MessageBox* MessageBoxManager::TwoButtonSetTextDelegateBig(const std::string& msg, const std::string& str_cancell,
                                                           std::optional<std::string> btn, Action cancel_call,
                                                           Action call, const std::string& title) {
    MessageBox* box = GetMessageBox("MessageBoxTwoButtonBig");
    if (!box) return nullptr;
    setMessage(box, msg);
    box->SetTitle(title);
    showConfirm(box, btn);
    setAction(box, box->confirm.get(), std::move(call), false);
    setLabel(box->cancel.get(), str_cancell);
    setAction(box, box->cancel.get(), std::move(cancel_call), false);
    return box;
}
