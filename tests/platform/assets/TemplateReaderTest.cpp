/*
 * Reads object trees from JSON and checks that references inside them end up on the right objects,
 * that content errors say where they are, and that templates and scenes can draw on other
 * templates. The fixture registers the component types first, since the reader finds types and
 * fields by their registered names. Reading gives a template, and instantiating it gives live
 * objects in the scene the fixture created.
 */
#include "platform/assets/AssetBundle.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

#include "support/WorldFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::assets;

namespace {

// A component that points at other objects of its tree.
class Pointer : public Component {
public:
    // One reference to an object and one to a component: in JSON both are written as the path of
    // an object, and for eye the reader takes the Camera found on it.
    Ref<SceneObject> target;
    Ref<Camera> eye;
    int count = 0;
    std::string label;
};

class TemplateReaderTest : public WorldTest {
protected:
    void SetUp() override {
        registerEngineComponents();
        // The names given here are the ones JSON must use; a field left out of this list would be
        // refused as unknown.
        ComponentRegistry::define<Pointer>("Pointer")
            .field("target", &Pointer::target)
            .field("eye", &Pointer::eye)
            .field("count", &Pointer::count)
            .field("label", &Pointer::label);
        Scenes::createScene("Test");
    }
};

// Paths start at the root of the template. The root's components name Body/Head and Eye before the
// children appear in the text, so references can be resolved only once the whole tree exists.
constexpr std::string_view withReference = R"({
  "name": "Unit",
  "components": [{"type": "Pointer", "fields": {"target": {"ref": "Body/Head"}, "eye": {"ref": "Eye"}, "count": 3}}],
  "children": [
    {"name": "Body", "position": [0, 1, 0], "children": [{"name": "Head"}]},
    {"name": "Eye", "components": [{"type": "Camera", "fields": {"fieldOfView": 30}}]}
  ]
})";

} // namespace

TEST_F(TemplateReaderTest, InternalReferenceMadeTwiceGivesTwoIndependentCopies) {
    const auto unit = readTemplate(withReference, "unit.json");
    SceneObject* first = unit->instantiate();
    SceneObject* second = unit->instantiate();
    Pointer* a = first->getComponent<Pointer>();
    Pointer* b = second->getComponent<Pointer>();
    ASSERT_TRUE(a && b);
    // Compares addresses, not names: both copies have a Body/Head, and a reference still aimed at
    // the template or at the other copy would fail here.
    EXPECT_EQ(a->target.get(), &first->transform().find("Body/Head")->sceneObject());
    EXPECT_EQ(b->target.get(), &second->transform().find("Body/Head")->sceneObject());
    EXPECT_EQ(a->eye.get(), first->transform().find("Eye")->sceneObject().getComponent<Camera>());
    EXPECT_EQ(a->eye->fieldOfView, 30.0f);
    EXPECT_EQ(a->count, 3);

    a->count = 9;
    // Destroying the head empties the reference in the first copy; the Ref tests false afterwards
    // instead of dangling.
    SceneObject::destroyAtOnce(a->target.get());
    EXPECT_FALSE(a->target);
    EXPECT_TRUE(b->target);  // the other copy keeps its own head
    EXPECT_EQ(b->count, 3);
    EXPECT_TRUE(unit->root().transform().find("Body/Head"));  // and the template is untouched
}

TEST_F(TemplateReaderTest, ContentErrorsNameTheFileAndThePath) {
    struct Case {
        std::string_view json;
        std::string_view message;
    };
    // Messages give the file, then the object's path, with (root) for the top object, then the
    // component and field where they apply. The texts are matched as parts of the message, so an
    // entry may leave out the beginning.
    const Case cases[] = {
        {R"({"name": "R", "children": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "bad.json: A: unknown component type \"Nope\""},
        {R"({"name": "R", "components": [{"type": "Pointer", "fields": {"speed": 1}}]})",
         "bad.json: (root): Pointer has no field \"speed\""},
        {R"({"name": "R", "components": [{"type": "Pointer", "fields": {"target": {"ref": "Missing"}}}]})",
         "bad.json: (root): Pointer.target: no object at \"Missing\""},
        {R"({"name": "R", "components": [{"type": "Pointer", "fields": {"count": "three"}}]})",
         "bad.json: (root): Pointer.count: expected a 32-bit integer"},
        {R"({"name": "R", "components": [{"type": "Pointer", "fields": {"eye": {"ref": ""}}}]})",
         "Pointer.eye: the object has no component"},
        {R"({"name": "R", "colour": 1})", "bad.json: (root): unknown key \"colour\""},
        {R"({"name": "R", "children": [{"template": "Ghost"}]})", "bad.json: Object: no template named \"Ghost\""},
        {R"({"name": "R", )", "bad.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        // An accepted text is noted without ending the test, so the remaining cases still run. An
        // exception of a type other than ReadError is not caught here and fails the test.
        try {
            (void)readTemplate(c.json, "bad.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(TemplateReaderTest, SubTemplatesAreCopiedInPlaceAndMayNotContainThemselves) {
    // Supplies the JSON of a template by name, or nothing for an unknown one. Loop names itself as
    // its child, so expanding it without a check would never end.
    const TemplateLookup lookup = [](std::string_view name) -> std::optional<std::string> {
        if (name == "Head") return R"({"name": "Head", "components": [{"type": "Pointer", "fields": {"target": {"ref": ""}}}]})";
        if (name == "Loop") return R"({"name": "Loop", "children": [{"template": "Loop"}]})";
        return std::nullopt;
    };
    // The name and position beside the template key replace those of the copied root, so the child
    // is found as Top, at height 2, and not as Head.
    const auto body = readTemplate(R"({"name": "Body", "children": [{"template": "Head", "name": "Top", "position": [0, 2, 0]}]})",
                                   "body.json", lookup);
    Transform* top = body->root().transform().find("Top");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->localPosition().y, 2.0f);
    // A reference inside a sub-template is resolved from that sub-template's root, not from Body,
    // so it keeps its meaning wherever it is placed.
    EXPECT_EQ(top->sceneObject().getComponent<Pointer>()->target.get(), &top->sceneObject());  // its own root
    EXPECT_THROW((void)readTemplate(R"({"name": "R", "children": [{"template": "Loop"}]})", "r.json", lookup), ReadError);
}

TEST_F(TemplateReaderTest, ScenesLoadFromLoadedBundlesByName) {
    // The scene needs both entries: Arena places Rock by name, and the lookup finds it in the same
    // bundle. The camera's reference to Ground shows that paths in a scene can reach its other
    // top-level objects.
    const std::vector<AssetEntry> assets = {
        {"Arena", AssetKind::Scene,
         [] {
             const std::string_view s = R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
                 "components": [{"type": "Camera"}, {"type": "Pointer", "fields": {"target": {"ref": "Ground"}}}]},
                 {"name": "Ground", "children": [{"template": "Rock"}]}]})";
             return std::vector<std::uint8_t>(s.begin(), s.end());
         }()},
        {"Rock", AssetKind::Template, {'{', '}'}}};
    const auto bundle = AssetBundle::loadFromMemory(writeBundle(assets), "scene/arena");
    addBundleSceneSource();
    ASSERT_TRUE(Scenes::canLoad("Arena"));
    Scene* scene = Scenes::loadSceneNow("Arena");
    ASSERT_TRUE(scene);
    ASSERT_TRUE(Camera::main());
    EXPECT_EQ(Camera::main()->sceneObject().getComponent<Pointer>()->target->name(), "Ground");
    // Rock is an empty JSON object and gives no name, so its copy under Ground is called Object.
    EXPECT_TRUE(SceneObject::find("Ground/Object"));
    // Scenes are offered from bundles that are still loaded, so the name stops being loadable here
    // though the source stays registered.
    bundle->unload(true);
    EXPECT_FALSE(Scenes::canLoad("Arena"));
}
