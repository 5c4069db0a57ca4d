// glTF binary models: a triangle read with its node's placement, normal and colour, in the scene's
// left-handed space; damaged files refused whole; a model drawn in place of its renderer's box.
#include "platform/assets/AssetBundle.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/GlbWriter.h"
#include "platform/render/Model.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"
#include "support/WorldFixture.h"

#include <cstring>
#include <string>
#include <vector>

using namespace platform;
using render::Model;

namespace {

// Each field damages one thing in the file that triangleGlb builds; the defaults give the good
// file, so a case sets just the field it breaks.
struct GlbShape {
    std::uint16_t lastIndex = 2;  // the third index of the triangle
    // Changes only the count the accessor states. The view stays at 6 bytes, three 16-bit indices,
    // so a count of 6 asks for 12 bytes.
    int indexCount = 3;
    // Also a stated count only: 4 positions of 12 bytes need 48 bytes, while the view holds 36.
    int positionCount = 3;
    std::size_t cut = 0;  // bytes cut off the end of the file
};

using glbwriter::append;

// One red triangle in the glTF's x-y plane facing +z, its node moved 1 up; the indices as `shape` says.
std::vector<std::uint8_t> triangleGlb(const GlbShape& shape = {}) {
    const float positions[9] = {-1, 0, 0, 1, 0, 0, 0, 2, 0};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::uint16_t indices[3] = {0, 1, shape.lastIndex};
    std::vector<std::uint8_t> bin;
    // The order of these three appends fixes the offsets written out in the JSON: positions at 0,
    // normals at 36, indices at 72. The data ends at byte 78, and the buffer's stated 80 is that
    // rounded up to four bytes. Adding or reordering data means changing the JSON too.
    append(bin, positions, sizeof positions);
    append(bin, normals, sizeof normals);
    append(bin, indices, sizeof indices);
    const std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"translation":[0,1,0]}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0}]}],)"
        R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],"buffers":[{"byteLength":80}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},)"
        R"({"buffer":0,"byteOffset":72,"byteLength":6}],"accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":)" + std::to_string(shape.positionCount) +
        R"(,"type":"VEC3","min":[-1,0,0],"max":[1,2,0]},)"
        R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":5123,"count":)" + std::to_string(shape.indexCount) + R"(,"type":"SCALAR"}]})";
    std::vector<std::uint8_t> out = glbwriter::pack(json, bin);
    // The cut comes after packing, so the header still states the full length. The minimum keeps
    // the unsigned subtraction from wrapping: a cut larger than the file leaves it empty.
    out.resize(out.size() - std::min(shape.cut, out.size()));
    return out;
}

} // namespace

TEST(ModelTest, ATriangleIsReadWithItsPlacementNormalAndColourInTheScenesSpace) {
    const auto model = Model::readGlb(triangleGlb(), "Triangle");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes.size(), 1u);
    const render::ModelMesh& mesh = model->meshes[0];
    // The node's move is already in the vertices: the top corner at height 2 is read at 3.
    EXPECT_EQ(mesh.positions, (std::vector<Vec3>{{-1, 1, 0}, {1, 1, 0}, {0, 3, 0}}));
    // Mirroring z also moves the side the front is seen from, so the corners run the same way
    // round on screen and the index order is kept.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.normals[0], (Vec3{0, 0, -1}));  // glTF's front (+z) faces the scene's -z
    EXPECT_EQ(mesh.baseColour, (Color{1, 0, 0, 1}));
    // Bounds are a centre and half sizes, taken after placement: x from -1 to 1 and y from 1 to 3
    // give centre (0, 2, 0) and extents (1, 1, 0).
    EXPECT_EQ(model->bounds, (Bounds{{0, 2, 0}, {1, 1, 0}}));
}

TEST(ModelTest, DamagedFilesAreRefusedWhole) {
    struct Case {
        const char* what;
        GlbShape shape;
    };
    const Case cases[] = {
        {"an index past the last vertex", {.lastIndex = 3}},
        {"more indices than the view holds", {.indexCount = 6}},
        {"more positions than the view holds", {.positionCount = 4}},
        {"a cut file", {.cut = 20}},
        {"only the header", {.cut = 200}},
    };
    // Lives to the end of the test, so it covers the loops below as well as this one.
    const LogCapture quiet(true);
    for (const Case& c : cases) EXPECT_FALSE(Model::readGlb(triangleGlb(c.shape), "Bad")) << c.what;
    // The container's own fields: a chunk longer than what follows it was copied past the file's end.
    const std::vector<std::uint8_t> good = triangleGlb();
    // Finds the binary chunk's length field: 12 bytes of file header and 8 of chunk header, then
    // the JSON, whose length is stored low byte first at byte 12. Only its two low bytes are read,
    // which holds for JSON under 65536 bytes. A length of 900 is stored as 0x84, 0x03 and gives
    // 920.
    const std::size_t binChunk = 20 + (good[12] | good[13] << 8);
    struct Field {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    const Field fields[] = {
        {"a binary chunk longer than the file", binChunk, 4096},
        {"a JSON chunk longer than the file", 12, 0x7FFFFF00u},
        {"a header length other than the file's", 8, std::uint32_t(good.size() + 8)},
        {"version 1", 4, 1},
    };
    for (const Field& f : fields) {
        // A fresh copy for each field, so that a refusal comes from that field alone.
        std::vector<std::uint8_t> bad = good;
        // Writes the value low byte first, as the container stores its numbers: 4096 becomes 00 10
        // 00 00.
        for (int i = 0; i < 4; ++i) bad[f.at + std::size_t(i)] = std::uint8_t(f.value >> (8 * i));
        EXPECT_FALSE(Model::readGlb(bad, "Bad")) << f.what;
    }
    // Neither this input nor the next reaches the 12 bytes of a file header, so the reader has to
    // check the size before it reads a field.
    EXPECT_FALSE(Model::readGlb({}, "Empty"));
    EXPECT_FALSE(Model::readGlb({'n', 'o', 't', ' ', 'g', 'l', 'b'}, "Text"));
}

class ModelDrawTest : public WorldTest {
protected:
    // A window and the main camera 6 back and 2 up, looking along +z.
    Camera* openWithCamera() {
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value. The tests therefore check window::isOpen() themselves before they draw.
        EXPECT_TRUE(window::open({.title = "model test", .hidden = true}));
        SceneObject* cam = SceneObject::create("Main Camera");
        cam->setTag("MainCamera");
        Camera* camera = cam->addComponent<Camera>();
        // The triangle's front faces -z once read, so a camera on that side sees it.
        cam->transform().setPosition({0, 2, -6});
        return camera;
    }
};

TEST_F(ModelDrawTest, AModelIsDrawnInPlaceOfTheBoxInItsColour) {
    RUN_UNDER_XVFB();
    Camera* camera = openWithCamera();
    ASSERT_TRUE(window::isOpen());
    SceneObject* thing = SceneObject::create("Thing");
    auto* mesh = thing->addComponent<MeshRenderer>();
    mesh->model = Model::readGlb(triangleGlb(), "Triangle");
    ASSERT_TRUE(mesh->model);
    render::drawFrame();
    const window::Pixels frame = window::readBackBuffer();
    // Built from the size of the frame that was read, so that projected points land on that
    // frame's pixels.
    const render::CameraView view = render::viewOf(*camera, frame.width, frame.height);
    // Inside the triangle: red (cel-shaded); where the box's top corner would be, nothing.
    const auto inside = render::worldToScreen(view, {0, 1.8f, 0});
    // This point lies inside a unit box but below the triangle, whose lowest edge is at height 1.
    // Anything drawn here would be the box.
    const auto boxCorner = render::worldToScreen(view, {0.45f, 0.45f, 0});
    ASSERT_TRUE(inside && boxCorner);
    // Screen points count y up from the bottom and pixel rows count down from the top, hence the
    // flip: in a frame 720 high, y 500 is row 219.
    const std::uint8_t* px = frame.at(int(inside->x), frame.height - 1 - int(inside->y));
    // Loose limits, since shading changes the exact red; a strong red with hardly any green is
    // enough to tell the triangle.
    EXPECT_GT(px[0], 100);
    EXPECT_LT(px[1], 20);
    const std::uint8_t* empty = frame.at(int(boxCorner->x), frame.height - 1 - int(boxCorner->y));
    EXPECT_LT(int(empty[0]) + empty[1] + empty[2], 10);
}

TEST_F(ModelDrawTest, AMeshRendererNamingAModelOfALoadedBundleDrawsIt) {
    RUN_UNDER_XVFB();
    Camera* camera = openWithCamera();
    ASSERT_TRUE(window::isOpen());
    SceneObject* thing = SceneObject::create("Thing");
    thing->addComponent<MeshRenderer>()->modelName = "Model_Triangle";
    // No frame has been read yet, so the size is written out. The x found here fits only a frame
    // 1280 wide.
    const render::CameraView view = render::viewOf(*camera, 1280, 720);
    const auto inside = render::worldToScreen(view, {0, 1.8f, 0});
    ASSERT_TRUE(inside);
    // Draws anew on each call, so the same pixel can be compared before and after the bundle is
    // loaded.
    auto redAtTriangle = [&] {
        render::drawFrame();
        const window::Pixels frame = window::readBackBuffer();
        const std::uint8_t* px = frame.at(int(inside->x), frame.height - 1 - int(inside->y));
        return px[0] > 100 && px[1] < 20;
    };
    EXPECT_FALSE(redAtTriangle()) << "no bundle holds it yet: the box is drawn";
    const std::vector<assets::AssetEntry> entries{{"Model_Triangle", assets::AssetKind::Model, triangleGlb()}};
    // The entries are written to bytes and loaded from them, so the model goes through the bundle
    // format as well as the glTF reader.
    const auto bundle = assets::AssetBundle::loadFromMemory(assets::writeBundle(entries), "models");
    ASSERT_TRUE(bundle);
    // The renderer was not touched since the failed lookup, so this also shows that a missing name
    // is looked up again in a later frame.
    EXPECT_TRUE(redAtTriangle()) << "found once its bundle is loaded";
    bundle->unload(true);
}
