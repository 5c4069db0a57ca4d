/*
 * Turns the bytes of a binary glTF file into a Model, or into nullptr with a logged reason. The
 * container's chunk table is checked first, then the glTF reader parses it, then a walk from the
 * root nodes carries world matrices down and appends meshes and skins to one Model. Accessor data
 * is reached through one checking function, and the small readers after it rely on its checks. A
 * failure anywhere travels up as false and the half-filled Model is dropped. Bounds are computed
 * last, once the positions are in place.
 */
#include "platform/render/Model.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace platform::render {
namespace {

// Bounds both the recursion of NodeWalk::add and the climb through ancestors in addSkin. Roots
// have depth 0 and depth 64 is still accepted.
constexpr int maxNodeDepth = 64;
// The limit is on any accessor's element count, so it holds for indices and bind matrices as well
// as vertices: 4194304 elements.
constexpr std::size_t maxVertices = 1u << 22;

// The bytes of an accessor's elements, checked against its view and buffer; nullopt when they do
// not fit or the accessor is not of `type` with `component`.
struct Elements {
    // Points into the glTF model's own buffer, so it must not be used after that model is gone.
    const std::uint8_t* data = nullptr;
    std::size_t count = 0, stride = 0;
};
// Callers list the component types they can decode, so the readers below need no type checks of
// their own, only an index below count. An accessor with no elements is refused as well.
std::optional<Elements> elements(const tinygltf::Model& m, int index, int type, std::initializer_list<int> components) {
    if (index < 0 || std::size_t(index) >= m.accessors.size()) return std::nullopt;
    const tinygltf::Accessor& a = m.accessors[std::size_t(index)];
    if (a.type != type || std::find(components.begin(), components.end(), a.componentType) == components.end()) return std::nullopt;
    // A sparse accessor keeps replacement values outside its view, which a plain pointer and
    // stride cannot express.
    if (a.sparse.isSparse || a.bufferView < 0 || std::size_t(a.bufferView) >= m.bufferViews.size()) return std::nullopt;
    const tinygltf::BufferView& v = m.bufferViews[std::size_t(a.bufferView)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= m.buffers.size()) return std::nullopt;
    const std::vector<unsigned char>& buffer = m.buffers[std::size_t(v.buffer)].data;
    const int bytes = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType)) * tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
    if (bytes <= 0 || a.count == 0 || a.count > maxVertices) return std::nullopt;
    // A stride of 0 means tightly packed elements.
    const std::size_t stride = v.byteStride ? v.byteStride : std::size_t(bytes);
    if (stride < std::size_t(bytes)) return std::nullopt;
    // The last element needs only its own bytes, not a full stride: three float vec3 at stride 16
    // span 2 * 16 + 12 = 44 bytes, not 48.
    const std::size_t span = a.byteOffset + (a.count - 1) * stride + std::size_t(bytes);
    // The view's offset is compared with the buffer size before it is subtracted from it; in the
    // other order the unsigned difference could wrap to a huge number and let the view through.
    if (a.byteOffset > v.byteLength || span > v.byteLength || v.byteOffset > buffer.size() ||
        v.byteLength > buffer.size() - v.byteOffset)
        return std::nullopt;
    return Elements{buffer.data() + v.byteOffset + a.byteOffset, a.count, stride};
}

// Copied with memcpy because the element's address need not be aligned for a float.
Vec3 vec3At(const Elements& e, std::size_t i) {
    float f[3];
    std::memcpy(f, e.data + i * e.stride, sizeof f);
    return {f[0], f[1], f[2]};
}

// Widens an index to 32 bits. Any component other than byte or short is read as four bytes, so the
// caller must already have limited the accessor to the three unsigned types.
std::uint32_t indexAt(const Elements& e, std::size_t i, int component) {
    const std::uint8_t* p = e.data + i * e.stride;
    if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return *p;
    if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A full matrix wins over separate parts. Otherwise the result is translation * rotation * scale,
// so a point is scaled first and moved last, and an absent part leaves the identity in its place.
glm::mat4 localMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        float f[16];
        for (int i = 0; i < 16; ++i) f[i] = float(n.matrix[std::size_t(i)]);
        return glm::make_mat4(f);
    }
    glm::mat4 m(1.0f);
    if (n.translation.size() == 3) m = glm::translate(m, {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
    // glTF stores a quaternion as x, y, z, w while this glm constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])});
    return m;
}

Vec2 vec2At(const Elements& e, std::size_t i) {
    float f[2];
    std::memcpy(f, e.data + i * e.stride, sizeof f);
    return {f[0], f[1]};
}

// The scene is left-handed: z is mirrored, on both sides of a matrix.
Mat4 leftHanded(const glm::mat4& m) {
    // The mirror is its own inverse, so flip * m * flip is the same transform expressed in
    // mirrored coordinates: a translation of (1, 2, 3) becomes (1, 2, -3).
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f});
    const glm::mat4 l = flip * m * flip;
    Mat4 out{};
    std::memcpy(out.data(), glm::value_ptr(l), sizeof out);
    return out;
}

// The four joints and weights of each vertex of a skinned primitive; false when they fail a check.
bool addSkinWeights(const tinygltf::Model& m, const tinygltf::Primitive& p, std::size_t jointCount, ModelMesh& mesh) {
    // Only the first set of four influences is read; further sets on the primitive are ignored.
    const auto j = p.attributes.find("JOINTS_0");
    const auto w = p.attributes.find("WEIGHTS_0");
    if (j == p.attributes.end() || w == p.attributes.end()) return false;
    const auto joints = elements(m, j->second, TINYGLTF_TYPE_VEC4,
                                 {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
    const auto weights = elements(m, w->second, TINYGLTF_TYPE_VEC4, {TINYGLTF_COMPONENT_TYPE_FLOAT});
    // Compares against the positions already in the mesh, so addPrimitive has to fill those before
    // it calls this.
    if (!joints || !weights || joints->count != mesh.positions.size() || weights->count != mesh.positions.size())
        return false;
    // Elements does not carry the component type, so it is looked up again; the index is known to
    // be valid because elements() accepted it.
    const bool shorts = m.accessors[std::size_t(j->second)].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        std::array<std::uint16_t, 4> js{};
        std::array<float, 4> ws{};
        std::memcpy(ws.data(), weights->data + i * weights->stride, sizeof ws);
        float sum = 0.0f;
        for (std::size_t k = 0; k < 4; ++k) {
            // The stride moves from vertex to vertex, k from joint to joint within one vertex, in
            // steps of one or two bytes.
            const std::uint8_t* at = joints->data + i * joints->stride + k * (shorts ? 2 : 1);
            std::uint16_t v = *at;
            if (shorts) std::memcpy(&v, at, sizeof v);
            // Holds for joints of zero weight too, so each stored slot can index the skin's arrays
            // without another check.
            if (v >= jointCount) return false;
            js[k] = v;
            // Written as a negated range because comparisons with NaN are false; the upper limit
            // keeps the sum of four weights finite.
            if (!(ws[k] >= 0.0f && ws[k] <= 1.0e6f)) return false;  // negative, huge or not a number
            sum += ws[k];
        }
        // Weights are scaled to sum to 1: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0. If all four are
        // zero there is nothing to divide by, and the vertex follows its first joint alone.
        if (sum > 0.0f) {
            for (float& x : ws) x /= sum;
        } else {
            ws = {1.0f, 0.0f, 0.0f, 0.0f};
        }
        mesh.joints.push_back(js);
        mesh.weights.push_back(ws);
    }
    return true;
}

// Appends the triangle list for `count` vertices. Without an index accessor the vertices are taken
// in order, three to a triangle, so their number has to divide by three.
bool addIndices(const tinygltf::Model& m, const tinygltf::Primitive& p, std::size_t count, ModelMesh& mesh) {
    if (p.indices < 0) {
        if (count % 3 != 0) return false;
        for (std::uint32_t i = 0; i < std::uint32_t(count); ++i) mesh.indices.push_back(i);
        return true;
    }
    const auto idx = elements(m, p.indices, TINYGLTF_TYPE_SCALAR,
                              {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT});
    if (!idx || idx->count % 3 != 0) return false;
    const int component = m.accessors[std::size_t(p.indices)].componentType;
    for (std::size_t i = 0; i < idx->count; ++i) {
        const std::uint32_t k = indexAt(*idx, i, component);
        // Checked before the push, which is what keeps each index in ModelMesh below
        // positions.size().
        if (k >= count) return false;
        mesh.indices.push_back(k);
    }
    return true;
}

// One primitive of triangles, placed by `world` and turned left-handed; false when it fails a check.
// A skinned primitive (skin >= 0, of `jointCount` joints) stays in its bind space.
bool addPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const glm::mat4& world, int skin,
                  std::size_t jointCount, Model& out) {
    // Strips and fans leave here too. The result true means skipped rather than failed, so a
    // caller that needs to know whether a mesh was added must compare the mesh count.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true;  // points and lines are not drawn
    const auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) return false;
    const auto positions = elements(m, pos->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT});
    if (!positions) return false;
    std::optional<Elements> normals, uvs;
    if (const auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
        // Normals and texture coordinates may be missing, but if present they must be readable and
        // match the positions one to one; otherwise the whole file is refused.
        normals = elements(m, n->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT});
        if (!normals || normals->count != positions->count) return false;
    }
    if (const auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end()) {
        uvs = elements(m, t->second, TINYGLTF_TYPE_VEC2, {TINYGLTF_COMPONENT_TYPE_FLOAT});
        if (!uvs || uvs->count != positions->count) return false;
    }
    ModelMesh mesh;
    mesh.skin = skin;
    // A skinned mesh is placed by its joints, so applying the node's world matrix here as well
    // would move it twice.
    const glm::mat4 place = skin >= 0 ? glm::mat4(1.0f) : world;
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: with
    // scale (2, 1, 1) the normal (1, 1, 0) turns towards (0.5, 1, 0), where the plain matrix would
    // give (2, 1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(place)));
    for (std::size_t i = 0; i < positions->count; ++i) {
        const Vec3 v = vec3At(*positions, i);
        const glm::vec4 w = place * glm::vec4(v.x, v.y, v.z, 1.0f);
        mesh.positions.push_back({w.x, w.y, -w.z});
        // A primitive without normals gets one pointing up, which is then turned by the node like
        // any other.
        const Vec3 n = normals ? vec3At(*normals, i) : Vec3{0.0f, 1.0f, 0.0f};
        const glm::vec3 wn = normalMatrix * glm::vec3(n.x, n.y, n.z);
        mesh.normals.push_back(Vec3{wn.x, wn.y, -wn.z}.normalized());
        // glTF counts v from the image's top; textures here count rows from the bottom.
        if (uvs) mesh.uvs.push_back({vec2At(*uvs, i).x, 1.0f - vec2At(*uvs, i).y});
    }
    if (skin >= 0 && !addSkinWeights(m, p, jointCount, mesh)) return false;
    if (!addIndices(m, p, positions->count, mesh)) return false;
    if (p.material >= 0 && std::size_t(p.material) < m.materials.size()) {
        const std::vector<double>& c = m.materials[std::size_t(p.material)].pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4) mesh.baseColour = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
    }
    // Appended only after the checks have passed, so a refused primitive leaves no partial mesh in
    // the model.
    out.meshes.push_back(std::move(mesh));
    return true;
}

// The skin of node `n` as one skinned mesh of the model; false when it fails a check.
bool addSkin(const tinygltf::Model& m, const tinygltf::Node& n, const std::vector<int>& nodeParents, Model& out) {
    // Joints keep the skin's own order throughout, because the vertices' joint slots, the parents
    // and the inverse bind matrices all refer to positions in that list.
    if (n.skin < 0 || std::size_t(n.skin) >= m.skins.size()) return false;
    const tinygltf::Skin& s = m.skins[std::size_t(n.skin)];
    if (s.joints.empty() || s.joints.size() > 1024) return false;
    ModelSkin skin;
    skin.name = n.name;
    // This pass checks each joint index, which lets the next one use them on nodeParents without a
    // check.
    for (int j : s.joints) {
        if (j < 0 || std::size_t(j) >= m.nodes.size()) return false;
        skin.joints.push_back(m.nodes[std::size_t(j)].name);
    }
    for (int j : s.joints) {  // the nearest ancestor that is a joint too
        int parent = -1;
        // With joints {2, 5} and node 5 under node 4 under node 2, the climb from 5 passes 4,
        // which is no joint, and finds 2 in slot 0, so slot 1 gets parent 0.
        int up = nodeParents[std::size_t(j)];
        // The step limit is needed because nothing has yet shown the parent links to be free of
        // cycles.
        for (int steps = 0; up >= 0 && parent < 0 && steps <= maxNodeDepth; ++steps) {
            const auto it = std::find(s.joints.begin(), s.joints.end(), up);
            if (it != s.joints.end()) parent = int(it - s.joints.begin());
            up = nodeParents[std::size_t(up)];
        }
        skin.parents.push_back(parent);
    }
    if (s.inverseBindMatrices >= 0) {
        const auto bind = elements(m, s.inverseBindMatrices, TINYGLTF_TYPE_MAT4, {TINYGLTF_COMPONENT_TYPE_FLOAT});
        // Spare matrices beyond the joint count are tolerated and ignored; too few are not.
        if (!bind || bind->count < s.joints.size()) return false;
        for (std::size_t i = 0; i < s.joints.size(); ++i) {
            float f[16];
            std::memcpy(f, bind->data + i * bind->stride, sizeof f);
            for (float x : f)
                if (!std::isfinite(x)) return false;
            skin.inverseBind.push_back(leftHanded(glm::make_mat4(f)));
        }
    } else {
        // A skin without bind matrices uses the identity for each joint.
        skin.inverseBind.assign(s.joints.size(), leftHanded(glm::mat4(1.0f)));
    }
    // The skin's mesh list is still empty here; NodeWalk::add fills it as the primitives come in.
    out.skins.push_back(std::move(skin));
    return true;
}

// Walks the node tree from a root, adding each node's meshes placed by its world transform.
struct NodeWalk {
    // Must stay declared before `seen`, whose initial size is taken from it. The walk holds
    // references to the source and the target, so both have to outlive it.
    const tinygltf::Model& m;
    std::vector<int> parents;  // of every node, -1 for none
    Model& out;
    std::vector<bool> seen = std::vector<bool>(m.nodes.size(), false);  // a node reached twice is no tree

    // Handles a node before its children. On false the model may already hold meshes and skins
    // from earlier nodes, so the caller must discard it.
    bool add(int index, const glm::mat4& parent, int depth) {
        if (index < 0 || std::size_t(index) >= m.nodes.size() || depth > maxNodeDepth || seen[std::size_t(index)])
            return false;
        seen[std::size_t(index)] = true;
        const tinygltf::Node& n = m.nodes[std::size_t(index)];
        const glm::mat4 world = parent * localMatrix(n);
        if (n.mesh >= 0) {
            if (std::size_t(n.mesh) >= m.meshes.size()) return false;
            int skin = -1;
            std::size_t jointCount = 0;
            if (n.skin >= 0) {
                // The skin comes before the primitives since their joint slots are checked against
                // its size. Two nodes that share a glTF skin each get a ModelSkin of their own.
                if (!addSkin(m, n, parents, out)) return false;
                skin = int(out.skins.size()) - 1;
                jointCount = out.skins.back().joints.size();
            }
            for (const tinygltf::Primitive& p : m.meshes[std::size_t(n.mesh)].primitives) {
                // A skipped primitive also returns true, so only growth of the mesh list shows
                // that there is a sub-mesh to record for the skin.
                const std::size_t before = out.meshes.size();
                if (!addPrimitive(m, p, world, skin, jointCount, out)) return false;
                if (skin >= 0 && out.meshes.size() > before) out.skins[std::size_t(skin)].meshes.push_back(before);
            }
        }
        for (int child : n.children)
            if (!add(child, world, depth + 1)) return false;
        return true;
    }
};

// Skinned meshes count with their bind-space positions. The x range -1 to 3 gives centre 1 and
// half size 2.
Bounds boundsOf(const Model& model) {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const ModelMesh& mesh : model.meshes)
        for (const Vec3& p : mesh.positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    // The limits start inside out and stay so if there were no positions at all.
    if (lo.x > hi.x) return {};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

} // namespace

namespace {

// Assembled byte by byte, so the host's byte order and alignment do not matter. The caller
// guarantees four bytes from `at`.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// The binary container's header and chunk table, checked before the glTF reader sees the bytes: the
// reader trusts a chunk's length and copies past the end of the file when it is too long.
std::optional<std::string> glbContainerFault(const std::vector<std::uint8_t>& b) {
    constexpr std::uint32_t magic = 0x46546C67u, json = 0x4E4F534Au;
    // 12 bytes of file header and 8 of the first chunk's header; the fixed-offset reads below
    // depend on this.
    if (b.size() < 20) return "shorter than its header";
    if (le32(b, 0) != magic) return "no glTF magic";
    if (le32(b, 4) != 2) return "version " + std::to_string(le32(b, 4)) + ", not 2";
    if (le32(b, 8) != b.size()) return "its header gives " + std::to_string(le32(b, 8)) + " bytes, the file has " +
                                       std::to_string(b.size());
    if (le32(b, 16) != json) return "the first chunk is not JSON";
    for (std::size_t at = 12; at < b.size();) {
        if (b.size() - at < 8) return "a chunk header cut short at byte " + std::to_string(at);
        const std::size_t length = le32(b, at);
        // Both tests subtract from what is left instead of adding to `at`, so a huge length cannot
        // wrap. In a 100-byte file with a first chunk of 60, the next starts at 80 and may hold at
        // most 12.
        if (length > b.size() - at - 8) return "a chunk at byte " + std::to_string(at) + " runs past the end";
        at += 8 + length;
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<Model> Model::readGlb(const std::vector<std::uint8_t>& bytes, std::string name) {
    if (const std::optional<std::string> fault = glbContainerFault(bytes)) {
        log("model " + name + " is not a glTF binary: " + *fault);
        return nullptr;
    }
    tinygltf::TinyGLTF reader;
    // Textures come from the bundle beside the model (the skin's materials); images inside are not decoded.
    reader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                             void*) { return true; },
                          nullptr);
    tinygltf::Model gltf;
    std::string error, warning;
    bool read = false;
    try {  // the reader throws on some damaged files (out-of-range look-ups)
        // The size test runs first because the reader takes the length as an unsigned int, and a
        // larger one would be cut.
        read = bytes.size() < 0x7FFFFFFFu &&
               reader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(), unsigned(bytes.size()), "");
    } catch (const std::exception& e) {
        // Replaces the reader's own message, so both kinds of failure are logged by the same line
        // below.
        error = e.what();
        read = false;
    }
    if (!read) {
        log("model " + name + " is not a glTF binary: " + error);
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    // From here on the parameter has been moved from; later messages must use model->name.
    model->name = std::move(name);
    const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    // One walk serves all roots, so a node reached from two of them is refused as well.
    NodeWalk walk{gltf, std::vector<int>(gltf.nodes.size(), -1), *model};
    // The parent table has to be complete before the walk starts: addSkin looks up ancestors of
    // joints that the walk may not have reached yet.
    for (std::size_t i = 0; i < gltf.nodes.size(); ++i)
        for (int c : gltf.nodes[i].children)
            if (c >= 0 && std::size_t(c) < gltf.nodes.size()) walk.parents[std::size_t(c)] = int(i);
    bool ok = true;
    if (std::size_t(scene) < gltf.scenes.size()) {
        // After the first failure the short circuit keeps further roots from being added.
        for (int node : gltf.scenes[std::size_t(scene)].nodes) ok = ok && walk.add(node, glm::mat4(1.0f), 0);
    } else {  // no scene: every node that is nobody's child is a root
        for (std::size_t i = 0; i < gltf.nodes.size() && ok; ++i)
            if (walk.parents[i] < 0) ok = walk.add(int(i), glm::mat4(1.0f), 0);
    }
    if (!ok) {
        log("model " + model->name + " is damaged: an accessor, index or node is out of range");
        return nullptr;
    }
    model->bounds = boundsOf(*model);
    return model;
}

// The model is named after the file without its extension, so units/tower.glb becomes tower.
std::shared_ptr<Model> Model::loadGlb(const std::filesystem::path& file) {
    auto bytes = files::readBytes(file);
    if (!bytes) {
        log("model file unreadable: " + file.string());
        return nullptr;
    }
    return readGlb(*bytes, file.stem().string());
}

} // namespace platform::render
