// Skinned glTF models: joints, their nearest joint ancestors, inverse bind matrices and weights read
// in the scene's space; damaged skins refused whole; a mesh bound to a scene object's bones by name
// follows them (a joint without a namesake follows its nearest bound ancestor); afterimage trails
// make their copies on real time and fade them out.
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Afterimages.h"
#include "platform/render/GlbWriter.h"
#include "platform/render/Model.h"
#include "platform/render/SkinnedMesh.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using render::Model;

namespace {

// As built by default the file is good; each field turned from its default damages one link
// between the mesh, its skin and the skin's data.
struct SkinShape {
    // 1 is "Arm", the last of the two joints, so 2 points past the skin's list.
    std::uint16_t thirdJoint = 1;  // the joint of the triangle's top corner
    int skin = 0;                  // the mesh node's skin index
    // Only the stated count changes; the buffer holds two matrices either way.
    int bindMatrices = 2;          // inverse bind matrices the accessor holds
    // False drops the attribute from the mesh but leaves its accessor and bytes in the file, so
    // the missing link is the only fault.
    bool weights = true;
};

// A triangle on two joints, "Root" and its child "Arm" (1 up): the top corner on `thirdJoint`.
std::vector<std::uint8_t> skinnedGlb(const SkinShape& shape = {}) {
    using glbwriter::append;
    // The top corner has z 1, unlike the others, so that the mirroring of z shows in the result.
    const float positions[9] = {-1, 0, 0, 1, 0, 0, 0, 2, 1};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Four joint slots for each corner, filled up with 0. The first corner follows joint 0, the
    // second joints 0 and 1 together, the third `thirdJoint`; a slot with weight 0 has no effect.
    const std::uint16_t joints[12] = {0, 0, 0, 0, 0, 1, 0, 0, shape.thirdJoint, 0, 0, 0};
    const float weights[12] = {1, 0, 0, 0, 2, 2, 0, 0, 1, 0, 0, 0};  // the second corner's sum to 1 when read
    // Two matrices stored column by column, so the translation is in elements 12 to 14. The second
    // one moves 1 down, which undoes the arm's place 1 above the root.
    const float binds[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                             1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    std::vector<std::uint8_t> bin;
    // The numbers beside these appends are the byte offsets that the JSON repeats; 144 + 128 gives
    // the buffer's 272 bytes. Adding data in the middle shifts all that follows.
    append(bin, positions, sizeof positions);  // 0
    append(bin, normals, sizeof normals);      // 36
    append(bin, joints, sizeof joints);        // 72
    append(bin, weights, sizeof weights);      // 96
    append(bin, binds, sizeof binds);          // 144, 128 bytes
    const std::string attributes = shape.weights ? R"("POSITION":0,"NORMAL":1,"JOINTS_0":2,"WEIGHTS_0":3)"
                                                 : R"("POSITION":0,"NORMAL":1,"JOINTS_0":2)";
    // The mesh has no indices, so its three corners are taken in order. "Body" stands beside
    // "Root" in the scene rather than under it, and the joints are nodes 0 and 1.
    const std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,2]}],)"
        R"("nodes":[{"name":"Root","children":[1]},{"name":"Arm","translation":[0,1,0]},)"
        R"({"name":"Body","mesh":0,"skin":)" + std::to_string(shape.skin) + R"(}],)"
        R"("skins":[{"joints":[0,1],"inverseBindMatrices":4}],)"
        R"("meshes":[{"primitives":[{"attributes":{)" + attributes + R"(}}]}],"buffers":[{"byteLength":272}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},)"
        R"({"buffer":0,"byteOffset":72,"byteLength":24},{"buffer":0,"byteOffset":96,"byteLength":48},)"
        R"({"buffer":0,"byteOffset":144,"byteLength":128}],"accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":5123,"count":3,"type":"VEC4"},)"
        R"({"bufferView":3,"componentType":5126,"count":3,"type":"VEC4"},)"
        R"({"bufferView":4,"componentType":5126,"count":)" + std::to_string(shape.bindMatrices) + R"(,"type":"MAT4"}]})";
    return glbwriter::pack(json, bin);
}

} // namespace

TEST(SkinnedModelTest, JointsParentsBindsAndWeightsAreReadInTheScenesSpace) {
    const auto model = Model::readGlb(skinnedGlb(), "Skinned");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->skins.size(), 1u);
    const render::ModelSkin& skin = model->skins[0];
    EXPECT_EQ(skin.name, "Body");
    EXPECT_EQ(skin.joints, (std::vector<std::string>{"Root", "Arm"}));
    // Parents are positions in the joint list, not node numbers, with -1 for a joint that has none
    // above it.
    EXPECT_EQ(skin.parents, (std::vector<int>{-1, 0}));
    EXPECT_EQ(skin.meshes, (std::vector<std::size_t>{0}));
    // Element 13 is the y translation of a matrix stored by columns. Mirroring z does not change
    // it.
    EXPECT_FLOAT_EQ(skin.inverseBind[1][13], -1.0f);  // the arm's bind: 1 up
    const render::ModelMesh& mesh = model->meshes[0];
    EXPECT_EQ(mesh.skin, 0);
    EXPECT_EQ(mesh.positions[2], (Vec3{0, 2, -1}));  // the bind space, z mirrored, no node placement
    EXPECT_EQ(mesh.joints[2][0], 1);
    // The stored weights 2 and 2 are divided by their sum: 2 / 4 = 0.5 each.
    EXPECT_FLOAT_EQ(mesh.weights[1][0], 0.5f);
    EXPECT_FLOAT_EQ(mesh.weights[1][1], 0.5f);
}

TEST(SkinnedModelTest, DamagedSkinsAreRefusedWhole) {
    struct Case {
        const char* what;
        SkinShape shape;
    };
    // Each case breaks a different reference: vertex to joint, node to skin, joint to matrix, and
    // joints to their weights.
    const Case cases[] = {
        {"a vertex on a joint the skin lacks", {.thirdJoint = 2}},
        {"a skin the file lacks", {.skin = 1}},
        {"fewer bind matrices than joints", {.bindMatrices = 1}},
        {"joints without weights", {.weights = false}},
    };
    const LogCapture quiet(true);
    for (const Case& c : cases) EXPECT_FALSE(Model::readGlb(skinnedGlb(c.shape), "Bad")) << c.what;
}

class SkinBindTest : public WorldTest {
protected:
    // A hero-like object: "Hero" > "Root" (turned as the templates turn it) > "Arm" when `withArm`.
    SceneObject* makeHero(bool withArm) {
        SceneObject* hero = SceneObject::create("Hero");
        // Off the origin, and with Root turned below, so that a bake which left out the hero's
        // placement would give wrong positions.
        hero->transform().setPosition({3, 0, 0});
        SceneObject* root = SceneObject::create("Root", hero->transform());
        root->transform().setLocalEulerAngles({0, 90, 0});
        // The same local place as the arm's node in the glTF, so the hero at rest matches the pose
        // the mesh was bound in.
        if (withArm) SceneObject::create("Arm", root->transform())->transform().setLocalPosition({0, 1, 0});
        // Kept in the fixture and replaced by each makeHero, so dress puts its renderer on the
        // hero made last. Dress one hero before making the next.
        skinObject = SceneObject::create("Skin", root->transform());
        return hero;
    }
    render::SkinnedMeshRenderer* dress(SceneObject* hero) {
        model = Model::readGlb(skinnedGlb(), "Skinned");
        // Gives the merged mesh and the transforms it follows; a joint with no object of its name
        // gets no bone of its own.
        const render::BoundSkin bound = render::mergeSkins(*model, hero->transform());
        auto* r = skinObject->addComponent<render::SkinnedMeshRenderer>();
        r->sharedMesh = bound.mesh;
        for (Transform* b : bound.bones) r->bones.emplace_back(&b->sceneObject());
        return r;
    }
    SceneObject* skinObject = nullptr;
    std::shared_ptr<Model> model;
};

TEST_F(SkinBindTest, ABoundMeshFollowsItsBonesAndAJointWithoutANamesakeFollowsItsAncestor) {
    SceneObject* hero = makeHero(true);
    render::SkinnedMeshRenderer* r = dress(hero);
    ASSERT_EQ(r->bones.size(), 2u);
    const Transform* root = hero->transform().find("Root");
    // Worked out through Root alone, as the arm's bind and its rest place cancel: the bind takes
    // height 2 to 1, and the arm adds 1 again.
    const Vec3 top = root->transformPoint({0, 2, -1});
    render::BakedMesh baked = r->bake();
    ASSERT_EQ(baked.positions.size(), 3u);
    EXPECT_NEAR((baked.positions[2] - top).length(), 0.0f, 1e-5f) << "the bind pose is the rest pose";
    hero->transform().find("Root/Arm")->setLocalPosition({0, 1.5f, 0});
    baked = r->bake();
    // The arm goes from 1 to 1.5, so the corner that is wholly on it rises by 0.5. Root turns
    // about the y axis only, so up in its space is up in the world too.
    EXPECT_NEAR((baked.positions[2] - (top + Vec3{0, 0.5f, 0})).length(), 0.0f, 1e-5f) << "the arm's corner moves with it";
    // This corner has all its weight on Root, so moving the arm must leave it in place.
    EXPECT_NEAR((baked.positions[0] - root->transformPoint({-1, 0, 0})).length(), 0.0f, 1e-5f) << "the root's stays";

    SceneObject* armless = makeHero(false);
    armless->transform().setPosition({-3, 0, 0});
    render::SkinnedMeshRenderer* follows = dress(armless);
    ASSERT_EQ(follows->bones.size(), 1u) << "the arm has no namesake: left out of the bones";
    // Moved after the binding, so the bake has to read the bones' present placement and not one
    // stored when the mesh was dressed.
    armless->transform().setPosition({-3, 2, 0});
    baked = follows->bake();
    // The corner belongs to the missing arm but keeps its rest place relative to Root, so it is
    // not pulled down by the arm's bind.
    EXPECT_NEAR((baked.positions[2] - armless->transform().find("Root")->transformPoint({0, 2, -1})).length(), 0.0f, 1e-5f);
}

TEST_F(SkinBindTest, AfterimagesComeAnIntervalApartOnRealTimeAndFadeOut) {
    // The hero stands still here: copies are due by time alone, whether or not anything moves.
    render::SkinnedMeshRenderer* r = dress(makeHero(true));
    // The trail sits on an object of its own, since addCopy is handed the renderer to copy.
    SceneObject* owner = SceneObject::create("Trail");
    auto* trail = owner->addComponent<render::AfterimageTrail>();
    // 30 rendered frames a second for 2 s: a copy every 0.09 s on average, 2 or 3 frames apart.
    std::vector<int> madeAt;
    for (int f = 0; f < 60; ++f) {
        trail->stepCopies(1.0f / 30.0f);
        if (trail->copyDue(1.0f / 30.0f)) {
            trail->addCopy(*r, render::AfterimageColour::golden);
            madeAt.push_back(f);
        }
    }
    // 2 / 0.09 is about 22.2, so 22 or 23 copies pass.
    EXPECT_NEAR(double(madeAt.size()), 2.0 / 0.09, 1.0);
    int threes = 0;
    for (std::size_t i = 1; i < madeAt.size(); ++i) {
        const int gap = madeAt[i] - madeAt[i - 1];
        // An interval of 0.09 s is 2.7 frames, so gaps of 2 and 3 have to mix. That needs the time
        // left over after a copy to carry on to the next; starting from zero each time would give
        // a gap of 3 throughout and only about 20 copies.
        EXPECT_TRUE(gap == 2 || gap == 3) << gap;
        threes += gap == 3;
    }
    // To average 2.7 frames, about seven gaps in ten have to be 3.
    EXPECT_GT(threes, int(madeAt.size()) / 2) << "mostly every third frame";
    ASSERT_FALSE(trail->shadowList.empty());
    const render::Afterimage& newest = trail->shadowList.back();
    EXPECT_FLOAT_EQ(newest.material->getFloat("_GoldenToggle"), 1.0f);
    EXPECT_FLOAT_EQ(newest.material->getFloat("_ShadowToggle"), 1.0f);
    // This fixture's dress sets no material, so the pointer is tested first; either way the
    // toggles set on the copy must not appear on the source.
    EXPECT_FALSE(r->material && r->material->hasFloat("_ShadowToggle")) << "the source's material is untouched";
    // A copy fades from 2 to 0 over its life; cleared copies hide at once and leave when their time is up.
    const float before = newest.material->getFloat("_AlphaScale");
    trail->stepCopies(0.15f);
    // Asks for the last copy again, as the step may have taken expired ones out of the list. A
    // drop of 0.9 in 0.15 s is 6 a second, and at that even rate a scale of 2 is gone in a third
    // of a second.
    EXPECT_LT(trail->shadowList.back().material->getFloat("_AlphaScale"), before - 0.9f);
    const std::size_t live = trail->shadowList.size();
    trail->clearCopies();
    // Clearing only marks the copies, so the list keeps its length until later steps remove them.
    EXPECT_EQ(trail->shadowList.size(), live);
    for (const render::Afterimage& a : trail->shadowList) EXPECT_TRUE(a.isDestroy);
    // 12 frames are 0.4 s, enough for even the newest copy to reach the end of its life.
    for (int f = 0; f < 12; ++f) trail->stepCopies(1.0f / 30.0f);
    EXPECT_TRUE(trail->shadowList.empty());
}
