/*
 * Builds a list with one row per element and keeps track of the element and hero picked on the
 * screen. SV_AD_Element makes the rows, lights the clicked one and passes its element to a
 * callback. Layer_Element sets that callback and the hero picker's, and stores the picks in
 * selectElement and selectHero. Listeners hold a Ref and test it before use, since a click may
 * come after its object is gone.
 */
#include "lobby/Layer_Element.h"

#include "framework/data/HeroStrength.h"
#include "lobby/MetaScreens.h"

using platform::Ref;

namespace {
void Shown(const Ref<platform::Image>& i, bool shown) {
    if (platform::Image* image = i.get()) image->sceneObject().setActive(shown);
}
void Shown(const Ref<platform::Text>& t, bool shown) {
    if (platform::Text* text = t.get()) text->sceneObject().setActive(shown);
}
} // namespace

void Button_AD_Element::onCreate() { Unlight(); }

void Button_AD_Element::Set(Element el) {
    const auto i = static_cast<std::size_t>(el);
    // Guards the index into arr_element_lv; a row given an unknown element stays as it was.
    if (i >= static_cast<std::size_t>(elementCount)) return;
    const UnitName holder = HeroStrength::Instance()->GetElementOwner(el);
    // UnitName::count means that no hero owns the element; the owner area is then hidden and no
    // portrait is drawn.
    meta::Show(root_owner, holder != UnitName::count);
    if (holder != UnitName::count) adgrowth::Portrait(root_owner, holder);
    if (platform::Image* bar = img_process.get()) bar->setFillAmount(1.0f);
    Shown(img_process, false);
    Shown(txt_NotObtained, false);
    Shown(txt_lv, true);
    meta::Show(grid_stars, false);
    adgrowth::ShowSprite(img_el, "element_" + std::string(toString(el)));
    meta::SetText(txt_lv, "等级" + std::to_string(HeroStrength::Instance()->arr_element_lv[i]));
}

void Button_AD_Element::Light() { Shown(img_light, true); }
void Button_AD_Element::Unlight() { Shown(img_light, false); }

void SV_AD_Element::onCreate() {
    // Removes whatever the content holds beforehand, so that only the rows made here remain.
    meta::ClearChildren(content);
    const Ref<SV_AD_Element> self(this);
    platform::Button* first = nullptr;
    for (int k = 0; k < elementCount; ++k) {
        platform::SceneObject* made = meta::Make("Button_AD_Element", content);
        auto* row = made ? made->getComponent<Button_AD_Element>() : nullptr;
        // A row that could not be made is left out and the others still appear.
        if (!row) continue;
        const auto el = static_cast<Element>(k);
        row->Set(el);
        auto* b = made->getComponent<platform::Button>();
        if (!b) continue;
        const Ref<Button_AD_Element> me(row);
        b->onClick.addListener([self, me, el] {
            SV_AD_Element* s = self.get();
            if (!s) return;
            // The old row goes dark before the new one lights up. In the other order, a second
            // click on the same row would leave it dark, as both are then the same row.
            if (Button_AD_Element* prev = s->prev_element.get()) prev->Unlight();
            s->prev_element = me;
            if (Button_AD_Element* r = me.get()) r->Light();
            // May still be empty, for instance if the first row is clicked below before the screen
            // has set it; the row lights up all the same.
            if (s->callback) s->callback(el);
        });
        if (!first) first = b;
    }
    // Starts the list with a selected row, going through the same listener as a real click.
    if (first) first->onClick.invoke();
}

void Layer_Element::onCreate() {
    const Ref<Layer_Element> self(this);
    if (platform::Button* b = btn_lvUp.get())
        b->onClick.addListener([self] {
            if (Layer_Element* s = self.get()) meta::Show(s->layer_lvUp, true);
        });
    if (platform::Button* b = btn_equip.get())
        b->onClick.addListener([self] {
            Layer_Element* s = self.get();
            if (!s) return;
            meta::Show(s->layer_hero, true);
            // The panel opens with a hero already picked instead of an earlier choice; the panel
            // is made active before the click.
            if (SV_AD_Hero* sv = s->sv_ad_hero.get()) sv->ClickFirstHero();
        });
    meta::Wire(btn_equip_skill, self, &Layer_Element::OnClick_EquipSkill);
    meta::Wire(btn_equip_ultimate, self, &Layer_Element::OnClick_EquipUltimate);
    if (SV_AD_Hero* sv = sv_ad_hero.get())
        sv->callback = [self](UnitName un) {
            if (Layer_Element* s = self.get()) s->Callback_selectHero(un);
        };
    if (SV_AD_Element* sv = sv_ad_element.get())
        sv->callback = [self](Element el) {
            if (Layer_Element* s = self.get()) s->CallBack_SelectElement(el);
        };
    meta::Show(layer_hero, false);
}

void Layer_Element::OnClick_EquipSkill() { meta::Show(layer_hero, false); }
void Layer_Element::OnClick_EquipUltimate() { meta::Show(layer_hero, false); }
