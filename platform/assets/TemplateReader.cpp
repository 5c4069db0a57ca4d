/*
 * Builds object trees from JSON in two passes. The first pass creates objects, components and
 * plain fields depth first, expanding template copies where they stand; the second sets the handle
 * fields, which may name objects created later than their holder. A template and a scene differ in
 * where their roots are made and in how a handle's path is looked up, while one reader does the
 * rest. The scene source at the end ties this to loaded bundles: it finds the scene's text, builds
 * the scene and then activates its navigation mesh.
 */
#include "platform/assets/TemplateReader.h"

#include "platform/assets/AssetBundle.h"
#include "platform/assets/SceneNavMesh.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/core/Log.h"

namespace platform::assets {
namespace {

using nlohmann::json;

// One read: the file for messages, the other templates, the handles waiting for the whole tree.
struct Reader {
    std::string origin;
    const TemplateLookup& lookup;
    std::vector<std::function<void()>> pendingRefs;
    // Works as a stack: a name is pushed while that template's own text is read and popped
    // afterwards, so two copies side by side are fine and only nesting is refused.
    std::vector<std::string> including;  // templates being expanded, against self-inclusion

    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        throw ReadError(origin + ": " + (path.empty() ? std::string("(root)") : path) + ": " + what);
    }

    static json parse(std::string_view text, const std::string& origin) {
        // With exceptions switched off, the JSON library returns a discarded value for bad text,
        // which becomes a ReadError like every other failure here.
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded()) throw ReadError(origin + ": not valid JSON");
        return doc;
    }

    Vec3 vector(const json& node, const char* key, Vec3 fallback, const std::string& path) const {
        // The fallback is the object's current value, so a template copy that overrides only its
        // position keeps the template's scale.
        if (!node.contains(key)) return fallback;
        Vec3 v;
        detail::readField(node[key], v, FieldContext{{}, origin + ": " + path + ": " + key});
        return v;
    }

    // Fills `object` from `node`; handles resolve against `scope` (the root of the template or scene).
    void fill(SceneObject& object, const json& node, const std::string& path,
              const std::function<SceneObject*(std::string_view)>& scope) {
        if (!node.is_object()) fail(path, "an object must be a JSON object");
        static const std::set<std::string, std::less<>> keys = {"name", "active", "tag", "position", "rotation",
                                                                "scale", "components", "children", "template"};
        // Unknown keys are errors, so a misspelt "postion" is reported rather than silently
        // ignored.
        for (const auto& [key, value] : node.items())
            if (!keys.contains(key)) fail(path, "unknown key \"" + key + "\"");
        Transform& t = object.transform();
        t.setLocalPosition(vector(node, "position", t.localPosition(), path));
        // Set only when present, unlike position and scale: there is no fallback to pass, and zero
        // angles would wipe out the rotation a template gave its copy.
        if (node.contains("rotation")) t.setLocalEulerAngles(vector(node, "rotation", {}, path));
        t.setLocalScale(vector(node, "scale", t.localScale(), path));
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) fail(path, "\"tag\" must be a string");
            object.setTag(node["tag"].get<std::string>());
        }
        if (node.contains("components")) addComponents(object, node["components"], path, scope);
        if (node.contains("children")) {
            if (!node["children"].is_array()) fail(path, "\"children\" must be a list");
            for (const json& child : node["children"]) addChild(object, child, path, scope);
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean()) fail(path, "\"active\" must be true or false");
            object.setActive(node["active"].get<bool>());
        }
    }

    // Accepts any node, even a malformed one, because paths for error messages are built from it
    // before the node has been checked.
    static std::string nameOf(const json& node) {
        return node.is_object() && node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>()
                                                                                    : "Object";
    }

    void addChild(SceneObject& parent, const json& node, const std::string& parentPath,
                  const std::function<SceneObject*(std::string_view)>& scope) {
        // A template's root has the empty path, so its children start the path themselves: "Arm",
        // then "Arm/Hand". In a scene the path starts with the root object's name.
        const std::string path = parentPath.empty() ? nameOf(node) : parentPath + "/" + nameOf(node);
        if (node.is_object() && node.contains("template")) return include(parent, node, path);
        SceneObject* child = SceneObject::create(nameOf(node), parent.transform());
        fill(*child, node, path, scope);
    }

    // A copy of another template, read in place; its own handles resolve inside it.
    void include(SceneObject& parent, const json& node, const std::string& path) {
        if (!node["template"].is_string()) fail(path, "\"template\" must be a name");
        const std::string name = node["template"].get<std::string>();
        // The outermost template of a read is not on the stack, so one that includes itself is
        // caught a level further down, when its copy meets the same name again.
        if (std::find(including.begin(), including.end(), name) != including.end())
            fail(path, "template \"" + name + "\" contains itself");
        const std::optional<std::string> text = lookup ? lookup(name) : std::nullopt;
        if (!text) fail(path, "no template named \"" + name + "\"");
        const json sub = parse(*text, origin);
        // The name is settled here, at creation: the including node's name wins over the
        // template's own, and the later passes over the JSON do not rename the object.
        SceneObject* object = SceneObject::create(node.contains("name") ? nameOf(node) : nameOf(sub), parent.transform());
        including.push_back(name);
        fill(*object, sub, path, rootScope(*object));
        including.pop_back();
        // The remaining keys of the including node are applied as a second fill over the finished
        // copy. Transform values, tag and active state replace the template's, while components
        // and children are added to those it brought.
        json overrides = node;
        overrides.erase("template");
        overrides.erase("name");
        // Handles in the overrides also resolve from the copy's root, not from the tree around it,
        // so they can reach only the copy and what lies under it.
        fill(*object, overrides, path, rootScope(*object));
    }

    // Holds `root` by reference, so the object must live until the handles are resolved. An empty
    // path means the root itself.
    static std::function<SceneObject*(std::string_view)> rootScope(SceneObject& root) {
        return [&root](std::string_view p) -> SceneObject* {
            if (p.empty()) return &root;
            Transform* t = root.transform().find(p);
            return t ? &t->sceneObject() : nullptr;
        };
    }

    void addComponents(SceneObject& object, const json& list, const std::string& path,
                       const std::function<SceneObject*(std::string_view)>& scope) {
        if (!list.is_array()) fail(path, "\"components\" must be a list");
        for (const json& entry : list) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                fail(path, "a component needs a \"type\"");
            const std::string typeName = entry["type"].get<std::string>();
            const ComponentRegistry::Type* type = ComponentRegistry::find(typeName);
            // Must come before the unknown-type error: when presentation is skipped, a type that
            // is not registered is passed over as well, and the fields of skipped entries are not
            // checked.
            if (detail::presentationSkipped() && (!type || type->presentation)) continue;
            if (!type) fail(path, "unknown component type \"" + typeName + "\"");
            std::unique_ptr<Component> component = type->make();
            // Taken before the pointer is moved into the object. The component itself stays at the
            // same address, so handle setters queued with this reference remain valid after the
            // move.
            Component& c = *component;
            if (entry.contains("fields")) setFields(c, *type, entry["fields"], path, scope);
            object.adoptComponent(std::move(component));
        }
    }

    void setFields(Component& c, const ComponentRegistry::Type& type, const json& fields, const std::string& path,
                   const std::function<SceneObject*(std::string_view)>& scope) {
        if (!fields.is_object()) fail(path, type.name + ": \"fields\" must be an object");
        for (const auto& [fieldName, value] : fields.items()) {
            const auto it = type.fields.find(fieldName);
            if (it == type.fields.end()) fail(path, type.name + " has no field \"" + fieldName + "\"");
            FieldContext context{scope, origin + ": " + (path.empty() ? "(root)" : path) + ": " + type.name + "." + fieldName};
            // A JSON object or null is treated as a handle and queued; any other value is set at
            // once. The queued setter keeps its own copy of the value, because the JSON of an
            // included template and its overrides is local to include() and gone by the time the
            // queue runs.
            const bool isRef = value.is_object() || value.is_null();
            if (!isRef) {
                it->second(c, value, context);
                continue;
            }
            // Handles wait until every object of the tree exists.
            pendingRefs.push_back([&c, setter = it->second, v = json(value), context] { setter(c, v, context); });
        }
    }

    // Call once, after the whole tree has been filled, and while the tree still exists: the queued
    // setters refer to its components directly.
    void resolveRefs() {
        for (const auto& set : pendingRefs) set();
        pendingRefs.clear();
    }
};

} // namespace

std::unique_ptr<Template> readTemplate(std::string_view text, std::string_view origin, const TemplateLookup& lookup) {
    Reader reader{std::string(origin), lookup, {}, {}};
    const json doc = Reader::parse(text, reader.origin);
    auto result = std::make_unique<Template>(Reader::nameOf(doc));
    // The empty path makes messages about the root itself say "(root)".
    reader.fill(result->root(), doc, "", Reader::rootScope(result->root()));
    reader.resolveRefs();
    return result;
}

namespace {

template <class MakeRoot>
void readScene(std::string_view text, std::string_view origin, const TemplateLookup& lookup, MakeRoot&& makeRoot) {
    Reader reader{std::string(origin), lookup, {}, {}};
    const json doc = Reader::parse(text, reader.origin);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw ReadError(reader.origin + ": a scene is {\"objects\": [...]}");
    std::vector<SceneObject*> roots;
    // Captures the list of roots by reference, so a handle in the first root can name an object
    // under the last one: by the time the handles are resolved, the list is complete.
    const auto scope = [&roots](std::string_view p) -> SceneObject* {
        // "Root/Child/Leaf" splits into "Root", looked up among the scene's roots, and
        // "Child/Leaf", searched below that root.
        const std::string_view first = p.substr(0, p.find('/'));
        for (SceneObject* root : roots) {
            // Among roots with the same name the first one decides: if the rest of the path is not
            // found under it, the later ones are not tried.
            if (root->name() != first) continue;
            if (first.size() == p.size()) return root;
            Transform* t = root->transform().find(p.substr(first.size() + 1));
            return t ? &t->sceneObject() : nullptr;
        }
        return nullptr;
    };
    for (const json& node : doc["objects"]) {
        const std::string name = Reader::nameOf(node);
        if (node.is_object() && node.contains("template")) {
            // A scene root made from a template: read it under a holder, then lift it out.
            reader.fail(name, "a scene root cannot be a template copy; put it under a root object");
        }
        // The caller decides where a root lives, in a real scene or under a holder. It joins the
        // list before it is filled, in the order of the JSON.
        SceneObject* root = makeRoot(name);
        roots.push_back(root);
        reader.fill(*root, node, name, scope);
    }
    reader.resolveRefs();
}

} // namespace

void buildScene(Scene& scene, std::string_view text, std::string_view origin, const TemplateLookup& lookup) {
    readScene(text, origin, lookup, [&scene](const std::string& name) { return scene.createObject(name); });
}

// The holder's root stands in for the scene and does not appear in any path, so messages and
// handles read the same as in a real scene.
std::unique_ptr<Template> readSceneTree(std::string_view text, std::string_view origin, const TemplateLookup& lookup) {
    auto holder = std::make_unique<Template>("scene");
    readScene(text, origin, lookup,
              [&holder](const std::string& name) { return holder->addChild(holder->root().transform(), name); });
    return holder;
}

// The tree is built and thrown away at once; the result is the ReadError thrown for bad content,
// or a quiet return.
void checkScene(std::string_view text, std::string_view origin, const TemplateLookup& lookup) {
    (void)readSceneTree(text, origin, lookup);
}

void addBundleSceneSource() {
    Scenes::addLoadedListener([](Scene&) { dropUnloadedSceneNavMesh(); });
    Scenes::addSource([](std::string_view name) -> Scenes::Builder {
        // The first bundle with a scene of that name wins. An asset of another kind under the same
        // name does not end the search, which goes on to the next bundle.
        for (const std::shared_ptr<AssetBundle>& bundle : AssetBundle::allLoaded()) {
            const AssetEntry* entry = bundle->find(name);
            if (!entry || entry->kind != AssetKind::Scene) continue;
            std::string text(entry->payload.begin(), entry->payload.end());
            // The builder owns a copy of the text but holds the bundle weakly, so it does not keep
            // the bundle loaded. If the bundle goes before the build, template lookups find
            // nothing and no mesh is activated.
            std::weak_ptr<AssetBundle> from = bundle;
            return [text = std::move(text), origin = bundle->origin(), from](Scene& scene) {
                const auto lookup = [from](std::string_view n) -> std::optional<std::string> {
                    const auto b = from.lock();
                    return b ? b->templateText(n) : std::nullopt;
                };
                try {
                    buildScene(scene, text, origin, lookup);
                } catch (const ReadError& e) {
                    platform::log(std::string("scene not built: ") + e.what());
                    return;
                }
                // Reached only after a successful build; a ReadError has already been logged and
                // returned from above.
                if (const auto b = from.lock()) activateSceneNavMesh(*b, scene);
            };
        }
        // An empty builder tells the caller that no loaded bundle has this scene.
        return {};
    });
}

} // namespace platform::assets
