#pragma once
// The adventure element screen: the five elements with their level and owner, an element and a hero
// to pick. Element ownership and levels have no working path yet: the skill and ultimate buttons
// only close the hero panel, and nothing is stored.
#include "framework/rules/Element.h"
#include "lobby/AdventureHeroes.h"

class Button_AD_Element : public platform::Component {
public:
    platform::Ref<platform::Text> txt_lv, txt_NotObtained;
    platform::Ref<platform::SceneObject> grid_stars, root_owner, img_bg;
    platform::Ref<platform::Image> img_el, img_process, img_light;

    void Set(Element el);
    void Light();
    void Unlight();

protected:
    void onCreate() override;
};

class SV_AD_Element : public platform::Component {
public:
    using Callback_selectElement = std::function<void(Element)>;
    platform::Ref<platform::SceneObject> content;
    platform::Ref<Button_AD_Element> prev_element;
    Callback_selectElement callback;

protected:
    void onCreate() override;
};

class Layer_Element : public platform::Component {
public:
    platform::Ref<platform::Button> btn_lvUp, btn_equip, btn_equip_skill, btn_equip_ultimate;
    platform::Ref<platform::SceneObject> layer_lvUp, layer_hero;
    platform::Ref<SV_AD_Element> sv_ad_element;
    platform::Ref<SV_AD_Hero> sv_ad_hero;
    Element selectElement = Element::fire;
    UnitName selectHero = UnitName::SwordMaster;

    void Callback_selectHero(UnitName un) { selectHero = un; }
    void CallBack_SelectElement(Element el) { selectElement = el; }
    void OnClick_EquipSkill();
    void OnClick_EquipUltimate();

protected:
    void onCreate() override;
};
