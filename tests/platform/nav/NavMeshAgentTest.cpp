/*
 * Checks how a NavMeshAgent keeps step with two things outside it: its object's transform and the
 * shared active mesh. The fixture bakes a flat plane, loads the bytes and makes the mesh active
 * before it adds the agent, then clears the active mesh afterwards. The tests change the
 * transform, the agent's flags or the mesh between calls and compare the transform with
 * nextPosition(), since the two can part.
 */
#include "support/WorldFixture.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"

using namespace platform;
using namespace platform::nav;

namespace {

// A mesh of one plane at `height`, made active.
void activatePlane(float height) {
    Geometry g;
    // The two sizes are halves: the plane spans x -10 to 10 and z -5 to 5.
    g.planes.push_back({{0.0f, height, 0.0f}, 10.0f, 5.0f});
    std::optional<std::vector<std::uint8_t>> bytes = bakeNavMesh(g);
    ASSERT_TRUE(bytes);
    std::optional<NavMesh> mesh = NavMesh::load(*bytes);
    ASSERT_TRUE(mesh);
    setActiveNavMesh(std::make_shared<const NavMesh>(std::move(*mesh)));
}

class Agents : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        activatePlane(0.0f);
        Scenes::createScene("Battle");
        hero = SceneObject::create("Hero");
        agent = hero->addComponent<NavMeshAgent>();
    }
    void TearDown() override {
        setActiveNavMesh(nullptr);
        WorldTest::TearDown();
    }
    SceneObject* hero = nullptr;
    NavMeshAgent* agent = nullptr;
};

} // namespace

TEST_F(Agents, MoveIsClampedAndFollowsTheTransform) {
    ASSERT_TRUE(agent->warp({9.0f, 0.0f, 0.0f}));
    // 9 + 5 = 14 lies past the edge at x = 10, so the move must stop just inside it.
    agent->move({5.0f, 0.0f, 0.0f});
    EXPECT_LT(hero->transform().position().x, 10.0f);
    EXPECT_GT(hero->transform().position().x, 9.5f);

    // The battle's pattern: move with updatePosition, cut the result by hand, stop updating.
    hero->transform().setPosition({1.23f, 0.0f, 0.5f});
    agent->move({0.06f, 0.0f, 0.0f});
    EXPECT_NEAR(hero->transform().position().x, 1.29f, 1e-5f);  // starts from the position set by hand
    agent->updatePosition = false;
    // 1.29 + 0.06 = 1.35 shows up only in nextPosition(); the object keeps 1.29.
    agent->move({0.06f, 0.0f, 0.0f});
    EXPECT_NEAR(hero->transform().position().x, 1.29f, 1e-5f);
    EXPECT_NEAR(agent->nextPosition().x, 1.35f, 1e-5f);
}

TEST_F(Agents, TheSameMoveAnswersAlikeUntilTheMeshChanges) {
    const Vec3 from{1.0f, 0.0f, 0.0f};
    std::vector<Vec3> answers;
    for (float height : {0.0f, 0.0f, 0.6f, 0.6f}) {
        // Only the third pass swaps the mesh, as two answers are then stored; the fourth repeats
        // the third's query on the same mesh.
        if (height != 0.0f && answers.size() == 2) activatePlane(height);
        hero->transform().setPosition(from);
        agent->move({0.0f, 0.0f, 0.0f});
        answers.push_back(agent->nextPosition());
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[2], answers[3]);
    EXPECT_GT(answers[2].y, answers[0].y + 0.3f) << "the new mesh answers, not the last move's memory";
}

TEST_F(Agents, PathsStartAtTheAgentAndDisabledAgentsDoNothing) {
    ASSERT_TRUE(agent->warp({-5.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(agent->setDestination({5.0f, 0.0f, 2.0f}));
    ASSERT_GE(agent->path().corners.size(), 2u);
    EXPECT_NEAR(agent->path().corners[0].x, -5.0f, 1e-4f);
    EXPECT_NEAR(agent->path().corners[1].x, 5.0f, 1e-4f);
    EXPECT_EQ(agent->path().status, PathStatus::Complete);
    EXPECT_FALSE(agent->warp({50.0f, 0.0f, 0.0f}));  // nowhere near the mesh

    agent->setEnabled(false);
    hero->transform().setPosition({0.0f, 0.0f, 0.0f});
    agent->move({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(hero->transform().position().x, 0.0f);
    NavMeshPath path;
    EXPECT_FALSE(agent->calculatePath({1.0f, 0.0f, 0.0f}, path));
    // The agent was warped to x = -5, so a 0 here comes from the object, which was moved while the
    // agent was off.
    agent->setEnabled(true);
    EXPECT_EQ(agent->nextPosition().x, 0.0f);  // takes up the object's position again

    const std::optional<Vec3> near = samplePosition({3.0f, 0.5f, 4.8f}, 1.0f);
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->y, 0.0f, 0.06f);
    setActiveNavMesh(nullptr);
    EXPECT_FALSE(samplePosition({3.0f, 0.5f, 4.8f}, 1.0f));
}
