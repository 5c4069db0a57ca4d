/*
 * Builds a scene for previewing hero animations and drives it from its controls.
 * buildParticleScene makes the camera and the widgets and hands them to the scene component, whose
 * first frame loads the assets, connects the listeners and creates the first hero. CreateHero
 * gives the hero a controller without clip events, and SetEventTimeZero then puts the effect event
 * on the selected state's clip, so it has to run after CreateHero. That event creates the effect,
 * which ParticleEvent registers with the hero's UnitParticleManager and removes once the hero
 * leaves the state. The current controller is shared and const: a change is made on a copy that
 * then replaces it.
 */
#include "devscenes/PartcileScene.h"

#include "fighters/Hero.h"
#include "fighters/HeroComponents.h"
#include "fighters/HeroMoveSets.h"
#include "fighters/UnitParticles.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/MyTimer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"

#include <sstream>
#include <iterator>

using platform::SceneObject;

// Index: [SECTION] The hero's effect, [SECTION] The preview, [SECTION] The scene's objects

//-----------------------------------------------------------------------------
// [SECTION] The hero's effect
//-----------------------------------------------------------------------------

void ParticleEvent::Event_Particle1(const std::string& str) {
    AssetBundleLoader* loader = AssetBundleLoader::Instance();
    // A missing loader and a missing prefab both end in the log line below, before any member has
    // changed.
    SceneObject* made = loader ? loader->GetPrefab("haha") : nullptr;
    if (!made) return platform::log("no effect \"haha\" to preview");
    made->setName(str);
    go = made;
    UnitParticleManager* upm = getComponent<UnitParticleManager>();
    // The key is the state selected in the preview, while onFrame compares the keys with the state
    // the hero is really in. An entry that exists already is kept, so replaying the clip does not
    // replace the registered effect.
    if (upm && !upm->effects.contains(static_cast<int>(state))) upm->effects[static_cast<int>(state)] = made;
}

void ParticleEvent::onFrame() {
    UnitParticleManager* upm = getComponent<UnitParticleManager>();
    Hero* h = getComponent<Hero>();
    if (!upm || !h) return;
    // The keys are copied first because the second loop erases from the map, which would
    // invalidate an iterator walking over it.
    std::vector<int> states;
    for (const auto& [s, effect] : upm->effects) states.push_back(s);
    for (int s : states) {
        if (h->isState(static_cast<HeroState>(s))) continue;
        // The object is destroyed before its entry goes, since the entry holds the handle used to
        // reach it. The handle can be empty when something else has already destroyed the effect.
        if (SceneObject* e = upm->effects[s].get()) SceneObject::destroyAtOnce(e);
        upm->effects.erase(s);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] The preview
//-----------------------------------------------------------------------------

platform::anim::Animator* PartcileScene::animator() const {
    // Null without a hero as well as for a hero that has no Animator, so callers need one check
    // for both.
    return hero ? hero->getComponent<platform::anim::Animator>() : nullptr;
}

std::string PartcileScene::selectedState() const {
    const platform::Dropdown* d = dropdown.get();
    // A value outside the options gives an empty name: with three options, values 0 to 2 are
    // accepted, and -1 and 3 are not.
    if (!d || d->value() < 0 || d->value() >= static_cast<int>(d->options.size())) return {};
    return d->options[static_cast<std::size_t>(d->value())];
}

// The order matters: CreateHero takes its prefab from the loader filled here, and SetEventTimeZero
// returns early unless CreateHero has left a ParticleEvent and a controller.
void PartcileScene::onFirstFrame() {
    platform::Time::setTimeScale(0.0f);
    AssetBundleLoader::Instance()->ParticleSceneLoadAllAssets();
    listen();
    CreateHero(UnitName::SwordMaster);
    SetEventTimeZero();
}

// The controls call the scene through its handle: a control that outlives it calls nothing.
void PartcileScene::listen() {
    const platform::Ref<PartcileScene> self(this);
    if (dropdown) dropdown->onValueChanged.addListener([self](int i) { if (self) self->DropDownSelected(i); });
    if (dropdown_hero)
        dropdown_hero->onValueChanged.addListener([self](int i) { if (self) self->DropDownHeroSelected(i); });
    if (play) play->onClick.addListener([self] { if (self) self->ButtonPlay(); });
    if (save) save->onClick.addListener([self] { if (self) self->ButtonSaveParticle(); });
    if (timeSlider) timeSlider->onValueChanged.addListener([self](float v) { if (self) self->SliderTimeScale(v); });
    if (animSlider) animSlider->onValueChanged.addListener([self](float v) { if (self) self->SliderMoveAnimation(v); });
    if (eventSlider)
        eventSlider->onValueChanged.addListener([self](float v) { if (self) self->SliderChangeEventTime(v); });
}

// Replaces the previewed hero. The old one is destroyed before the new template is looked up, so a
// missing template leaves the scene without a hero; the methods that use the hero check for that.
void PartcileScene::CreateHero(UnitName uname) {
    if (SceneObject* previous = hero.get()) SceneObject::destroyAtOnce(previous);
    const std::string name(toString(uname));
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab(name);
    if (!o) return platform::log("no hero template " + name);
    o->setName(name);
    if (!o->getComponent<Unit>()) o->addComponent<HeroComponents>();  // as the battle completes a hero
    Hero* h = o->getComponent<Hero>();
    if (h) {
        h->LoadSkin(uname, 0, 0);
        h->SetCamp(eCamp::leftCamp);
        h->UName = uname;
        h->RebornPos = {};
    }
    if (platform::Transform* root = o->transform().find("Root")) root->setLocalScale({10.0f, 10.0f, 10.0f});
    o->transform().setLocalPosition({});
    // The hero's own controller with every event of its clips removed.
    auto base = HeroMoveSets::controllerFor(name);
    // A copy by value, so clearing the events leaves the clips held by HeroMoveSets as they were.
    // A hero with no controller there gets an empty one, which keeps `controller` non-null for
    // SetEventTimeZero.
    auto copy = std::make_shared<platform::anim::AnimatorController>(base ? *base : platform::anim::AnimatorController{});
    for (platform::anim::AnimationClip& c : copy->clips) c.events.clear();
    controller = copy;
    clips = copy->clips;
    platform::anim::Animator* a = o->getOrAddComponent<platform::anim::Animator>();
    a->setController(controller);
    // heroAnim survives the change of hero, so the new one starts in the animation chosen for the
    // last.
    a->play(heroAnim);
    // The new component starts in HeroState::a, whatever the dropdown shows; the SetEventTimeZero
    // call that follows CreateHero brings it back to the selection.
    o->addComponent<ParticleEvent>();
    o->addComponent<platform::audio::AudioListener>();
    hero = o;
}

// Rebuilds the controller with Event_Particle1 on the clip named like the selected state. Clips
// chosen earlier for the same hero keep their event, because the copy starts from the current
// controller and not from the event-free one.
void PartcileScene::SetEventTimeZero() {
    SceneObject* o = hero.get();
    ParticleEvent* pe = o ? o->getComponent<ParticleEvent>() : nullptr;
    const std::string option = selectedState();
    if (!pe || !controller) return;
    // An option that names no HeroState leaves the previous state in place.
    if (const auto s = enumFromName<HeroState>(option)) pe->state = *s;
    auto copy = std::make_shared<platform::anim::AnimatorController>(*controller);
    for (platform::anim::AnimationClip& c : copy->clips) {
        if (c.name != option) continue;
        platform::anim::ClipEvent e;
        e.function = "Event_Particle1";
        e.kind = platform::anim::ArgumentKind::String;
        // Becomes the name of the effect object: hero SwordMaster in state a gives
        // "particle_SwordMaster_a".
        e.stringValue = "particle_" + o->name() + "_" + option;
        // Assigned, not appended, so selecting the same state again still leaves one event on the
        // clip and one effect per pass.
        c.events = {e};
        break;
    }
    controller = copy;
    clips = copy->clips;
    if (platform::anim::Animator* a = animator()) a->setController(controller);  // rebound: the events take effect
}

// Reads the choice from the dropdown instead of from `index`, the same way SetEventTimeZero does,
// so both work on the same option. Nothing here calls play: the new heroAnim is used by the next
// ButtonPlay or move of the animation slider.
void PartcileScene::DropDownSelected(int index) {
    const std::string option = selectedState();
    (void)index;
    if (hero)
        if (ParticleEvent* pe = hero->getComponent<ParticleEvent>())
            if (const auto s = enumFromName<HeroState>(option)) pe->state = *s;
    heroAnim = option;
    SetEventTimeZero();
}

void PartcileScene::DropDownHeroSelected(int index) {
    const platform::Dropdown* d = dropdown_hero.get();
    if (!d || index < 0 || index >= static_cast<int>(d->options.size())) return;
    if (const auto un = enumFromName<UnitName>(d->options[static_cast<std::size_t>(index)])) CreateHero(*un);
    // Needed after CreateHero, which has stripped the clip events and added a fresh ParticleEvent.
    SetEventTimeZero();
}

void PartcileScene::ButtonPlay() {
    // Takes the speed from the slider again because G sets scale to 0 without moving the slider;
    // this is how F resumes after a pause.
    if (timeSlider) scale = timeSlider->value();
    if (platform::anim::Animator* a = animator()) a->play(heroAnim);
}

// Poses the hero at slider position v and brings the state's effect to a matching moment.
void PartcileScene::SliderMoveAnimation(float v) {
    platform::Time::setTimeScale(0.0f);
    platform::anim::Animator* a = animator();
    if (!a) return;
    a->play(heroAnim, v);
    // Steps the animator right away, which also works during a pause, when onFrame would advance
    // it by 0.
    a->advance(0.001f);
    // A non-null animator came from a live hero, so `hero` can be dereferenced from here on.
    const UnitParticleManager* upm = hero->getComponent<UnitParticleManager>();
    const ParticleEvent* pe = hero->getComponent<ParticleEvent>();
    if (!upm || !pe) return;
    const auto it = upm->effects.find(static_cast<int>(pe->state));
    SceneObject* effect = it == upm->effects.end() ? nullptr : it->second.get();
    // The particle system is looked for on the effect's first child, not on the effect object
    // itself.
    platform::Transform* first = effect ? effect->transform().child(0) : nullptr;
    if (auto* ps = first ? first->sceneObject().getComponent<platform::render::ParticleSystem>() : nullptr)
        ps->simulate(v * 0.4f, true, true);
}

// The stream writes the short form of a float: 0.5 shows as "0.5", where std::to_string would give
// "0.500000".
void PartcileScene::SliderChangeEventTime(float v) {
    std::ostringstream text;
    text << v;  // the default float text form
    if (eventTime) eventTime->setText("事件时间" + text.str());
}

// Collects real time until a whole step is due and keeps the remainder. With a step of 0.05 and
// frames of 0.02, the third frame reaches 0.06, makes one step and leaves 0.01. After a slow frame
// the backlog is worked off one step per frame.
void PartcileScene::onFrame() {
    using platform::input::Input;
    using platform::input::Key;
    if (Input::keyPressed(Key::F)) ButtonPlay();
    // Checked after F, so the pause wins when both go down in the same frame.
    if (Input::keyPressed(Key::G)) scale = 0.0f;
    time += platform::Time::unscaledDeltaTime();
    const float dt = MyTimer::deltaTime();
    if (time < dt) return;
    time -= dt;
    if (platform::anim::Animator* a = animator()) a->advance(dt * scale);
    // The effects get the bare scale, while the animator gets the step already multiplied by it.
    if (UnitParticleManager* upm = hero ? hero->getComponent<UnitParticleManager>() : nullptr) upm->OnUpdate(scale);
}

//-----------------------------------------------------------------------------
// [SECTION] The scene's objects
//-----------------------------------------------------------------------------

namespace devscenes {

namespace {

// Positions count from the parent's top left corner with y pointing up, so {20, -100} lies 20 to
// the right and 100 down.
SceneObject* widget(SceneObject& parent, std::string name, platform::Vec2 pos, platform::Vec2 size) {
    SceneObject* o = SceneObject::create(std::move(name), parent.transform());
    auto* rt = o->addComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.0f, 1.0f};  // from the top left corner
    rt->pivot = {0.0f, 1.0f};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

// The anchors span the whole parent, so the text follows its size and stays centred in it.
platform::Text* label(SceneObject& parent, std::string text, int size) {
    SceneObject* o = SceneObject::create("Text", parent.transform());
    auto* rt = o->addComponent<platform::RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 1.0f};
    auto* t = o->addComponent<platform::Text>();
    t->setText(std::move(text));
    t->fontSize = size;
    t->alignment = platform::TextAnchor::middleCenter;
    return t;
}

// An empty caption creates no text child; the sliders use that, and so does dropdownOf, which
// makes its own label because it needs the pointer.
template <class Control>
Control* control(SceneObject& canvas, std::string name, platform::Vec2 pos, platform::Vec2 size, std::string caption) {
    SceneObject* o = widget(canvas, std::move(name), pos, size);
    o->addComponent<platform::Image>()->color = {0.2f, 0.22f, 0.28f, 0.9f};
    Control* c = o->addComponent<Control>();
    if (!caption.empty()) label(*o, std::move(caption), 28);
    return c;
}

platform::Dropdown* dropdownOf(SceneObject& canvas, std::string name, platform::Vec2 pos, std::vector<std::string> options) {
    auto* d = control<platform::Dropdown>(canvas, std::move(name), pos, {260.0f, 56.0f}, "");
    d->options = std::move(options);
    // Reads d->options because `options` has just been moved from.
    d->captionText = label(d->sceneObject(), d->options.empty() ? "" : d->options.front(), 28);
    return d;
}

} // namespace

void buildParticleScene() {
    SceneObject* cam = SceneObject::create("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<platform::Camera>();
    camera->backgroundColor = {0.12f, 0.13f, 0.16f, 1.0f};
    cam->transform().setPosition({0.0f, 11.0f, -42.0f});

    SceneObject* canvas = SceneObject::create("Canvas");
    canvas->addComponent<platform::RectTransform>();
    canvas->addComponent<platform::Canvas>();
    canvas->addComponent<platform::CanvasScaler>();
    std::vector<std::string> states, heroes;
    // Filled in enumerator order, so an option's index equals its enum value; the setValue call
    // with HeroState::a below relies on it.
    for (int i = 0; i < heroStateCount; ++i) states.emplace_back(toString(static_cast<HeroState>(i)));
    for (int i = 0; i < unitNameCount; ++i) heroes.emplace_back(toString(static_cast<UnitName>(i)));
    auto* d = dropdownOf(*canvas, "Dropdown_State", {20.0f, -20.0f}, std::move(states));
    // Agrees with the starting values of heroAnim and ParticleEvent::state. The listeners are
    // added on the scene's first frame, so this call reaches none of them.
    d->setValue(static_cast<int>(HeroState::a));
    auto* dh = dropdownOf(*canvas, "Dropdown_Hero", {300.0f, -20.0f}, std::move(heroes));
    auto* playButton = control<platform::Button>(*canvas, "Button_Play", {580.0f, -20.0f}, {160.0f, 56.0f}, "播放");
    auto* saveButton = control<platform::Button>(*canvas, "Button_Save", {760.0f, -20.0f}, {160.0f, 56.0f}, "保存");
    auto* speed = control<platform::Slider>(*canvas, "Slider_Time", {20.0f, -100.0f}, {500.0f, 36.0f}, "");
    speed->maxValue = 2.0f;
    // The same as the initial PartcileScene::scale, so the first ButtonPlay does not change the
    // speed of an untouched slider.
    speed->setValue(1.0f);
    auto* scrub = control<platform::Slider>(*canvas, "Slider_Anim", {20.0f, -150.0f}, {500.0f, 36.0f}, "");
    auto* event = control<platform::Slider>(*canvas, "Slider_Event", {20.0f, -200.0f}, {500.0f, 36.0f}, "");
    SceneObject* eventText = widget(*canvas, "Text_EventTime", {540.0f, -195.0f}, {400.0f, 46.0f});
    auto* eventLabel = eventText->addComponent<platform::Text>();
    eventLabel->fontSize = 28;
    eventLabel->setText("事件时间0");

    // The lambda captures this function's locals by reference, so it must run within addComponent
    // and must not be stored.
    cam->addComponent<PartcileScene>([&](PartcileScene& s) {
        s.dropdown = d;
        s.dropdown_hero = dh;
        s.play = playButton;
        s.save = saveButton;
        s.timeSlider = speed;
        s.animSlider = scrub;
        s.eventSlider = event;
        s.eventTime = eventLabel;
    });
}

void registerParticleScene() {
    platform::Scenes::registerScene("ParticleScene", [](platform::Scene&) { buildParticleScene(); });
}

} // namespace devscenes
