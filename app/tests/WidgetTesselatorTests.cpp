#include <gtest/gtest.h>

#include <vector>

#include "app/ui/widgets/BoxCollider.h"
#include "app/ui/widgets/Tesselator.h"
#include "app/ui/widgets/WindowBox.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/scene/GameObject.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Nuvok::VirtualTour;
using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

class TesselatorTest : public ::testing::Test {
protected:
    GameObject* MakePanel() {
        auto* panel = GameObject::Create("panel");
        panel->AddComponent<Engine::MeshFilter>();
        return panel;
    }
    static void ExpectColor(Color actual, Color expected) {
        EXPECT_FLOAT_EQ(actual.r, expected.r);
        EXPECT_FLOAT_EQ(actual.g, expected.g);
        EXPECT_FLOAT_EQ(actual.b, expected.b);
        EXPECT_FLOAT_EQ(actual.a, expected.a);
    }

    Testing::FrameDriver driver;
};

} // namespace

TEST_F(TesselatorTest, WithoutAMeshFilterItNamesTheObjectAndDoesNothing) {
    Testing::LogCapture logs;
    auto* bare = GameObject::Create("bare");
    Tesselator tes(bare);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "ERROR! bare is missing mesh filter"));
    EXPECT_FALSE(tes.IsUsable());
    tes.vertex(1, 2, 3);
    tes.strip(0, 0, 1, 1, 0, true, true);
    tes.apply();
    EXPECT_EQ(tes.vertexCount, 0);
    EXPECT_EQ(tes.indexCount, 0);
}

TEST_F(TesselatorTest, VerticesPastTheCapAreDroppedWithTheirIndices) {
    auto* panel = MakePanel();
    Tesselator tes(panel);
    for (int i = 0; i < 800; ++i)
        tes.vertex(static_cast<float>(i), 0, 0);
    EXPECT_EQ(tes.vertexCount, Tesselator::MAX_VERTEX);
    EXPECT_EQ(tes.indexCount, Tesselator::MAX_VERTEX);
    tes.apply();
    const auto& mesh = *panel->GetComponent<Engine::MeshFilter>()->sharedMesh();
    EXPECT_EQ(mesh.vertices().size(), 768u);
    EXPECT_EQ(mesh.vertices().back(), Vector3(767, 0, 0));
    ASSERT_EQ(mesh.triangles().size(), 768u);
    for (int index : mesh.triangles())
        EXPECT_LT(index, 768);

    // A strip that only partly fits keeps the triangles whose corners exist.
    tes.reset();
    for (int i = 0; i < 765; ++i)
        tes.vertex0(0, 0, 0);
    tes.strip(0, 0, 4, 2, 0, false, false);
    EXPECT_EQ(tes.vertexCount, 768);
    EXPECT_EQ(tes.indexCount, 3);
    EXPECT_EQ(std::vector<int>(tes.indices.begin(), tes.indices.begin() + 3),
              (std::vector<int>{765, 766, 767}));
}

TEST_F(TesselatorTest, ColoursAndTextureCoordinatesCarryOnToLaterVertices) {
    Tesselator tes(MakePanel());
    tes.vertex(0, 0, 0); // white at (0.5, 0.5) until told otherwise
    ExpectColor(tes.colors[0], Color::white);
    EXPECT_EQ(tes.uv[0], Vector2(0.5f, 0.5f));

    struct Case {
        const char* what;
        void (*set)(Tesselator&);
        Color expected;
    };
    const Case cases[] = {
        {"packed, alpha halved", [](Tesselator& t) { t.colori(0x11223380u, 0.5f); },
         Color(0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 64 / 255.0f)},
        {"packed, alpha truncated", [](Tesselator& t) { t.colori(0xFF0000FFu, 0.3f); },
         Color(1, 0, 0, 76 / 255.0f)},
        {"bytes", [](Tesselator& t) { t.colori(0, 159, 219, 255); }, Color(0, 159 / 255.0f, 219 / 255.0f, 1)},
        {"light at half alpha", [](Tesselator& t) { t.colorLight(0.5f); },
         Color(238 / 255.0f, 238 / 255.0f, 238 / 255.0f, 127 / 255.0f)},
        {"red preset", [](Tesselator& t) { t.colorRed(); }, Color(1, 49 / 255.0f, 84 / 255.0f, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(tes);
        tes.texCoord(0.25f, 0.75f);
        const int first = tes.vertexCount;
        tes.vertex(1, 0, 0);
        tes.vertex(2, 0, 0); // no new colour: the last one carries on
        for (int i : {first, first + 1}) {
            ExpectColor(tes.colors[static_cast<std::size_t>(i)], c.expected);
            EXPECT_EQ(tes.uv[static_cast<std::size_t>(i)], Vector2(0.25f, 0.75f));
        }
    }
}

TEST_F(TesselatorTest, StripLaysFourColumnsAndSixTriangles) {
    Tesselator tes(MakePanel());
    tes.vertex(9, 9, 9); // something before: the strip's indices start after it
    tes.strip(-210, -136, 210, 136, 1, true, false);
    ASSERT_EQ(tes.vertexCount, 9);
    const float xs[4] = {-210, -74, 74, 210}; // inset by half the smaller side, 136
    const float us[4] = {0, 0.5f, 0.5f, 0.5f};
    for (int c = 0; c < 4; ++c) {
        const auto bottom = static_cast<std::size_t>(1 + 2 * c);
        EXPECT_EQ(tes.vertices[bottom], Vector3(xs[c], -136, 1));
        EXPECT_EQ(tes.vertices[bottom + 1], Vector3(xs[c], 136, 1));
        EXPECT_EQ(tes.uv[bottom], Vector2(us[c], 0));
        EXPECT_EQ(tes.uv[bottom + 1], Vector2(us[c], 1));
    }
    std::vector<int> expected{0};
    for (int t = 0; t < 6; ++t)
        for (int k = 0; k < 3; ++k)
            expected.push_back(1 + t + k);
    EXPECT_EQ(std::vector<int>(tes.indices.begin(), tes.indices.begin() + tes.indexCount), expected);
}

TEST_F(TesselatorTest, StripModeMakesATriangleOfEachConsecutiveTriple) {
    auto* panel = MakePanel();
    Tesselator tes(panel);
    tes.resetStrip();
    for (int i = 0; i < 5; ++i)
        tes.vertex0(static_cast<float>(i), 0, 0);
    tes.apply();
    EXPECT_EQ(panel->GetComponent<Engine::MeshFilter>()->sharedMesh()->triangles(),
              (std::vector<int>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
    tes.resetStrip();
    tes.vertex0(0, 0, 0);
    tes.vertex0(1, 0, 0);
    tes.apply();
    EXPECT_TRUE(panel->GetComponent<Engine::MeshFilter>()->sharedMesh()->triangles().empty());
}

TEST_F(TesselatorTest, ApplyWritesTheMeshAndFitsTheColliderWithDebugLines) {
    auto* panel = MakePanel();
    auto* box = panel->AddComponent<BoxCollider>();
    Tesselator tes(panel);
    tes.debug = true;
    tes.collisionExpand = 0.5f;
    tes.circle(2.01f, 0, 1);
    Testing::LogCapture logs;
    tes.apply();

    const auto& mesh = *panel->GetComponent<Engine::MeshFilter>()->sharedMesh();
    EXPECT_EQ(mesh.vertices(),
              (std::vector<Vector3>{{1.01f, -1, 0}, {1.01f, 1, 0}, {3.01f, 1, 0}, {3.01f, -1, 0}}));
    EXPECT_EQ(mesh.uv(), (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.colors().size(), 4u);
    // Bounds from +-0.01 around the origin, then 0.5 more on every side.
    EXPECT_FLOAT_EQ(box->center.x, 1.5f);
    EXPECT_FLOAT_EQ(box->center.y, 0.0f);
    EXPECT_FLOAT_EQ(box->size.x, 4.02f);
    EXPECT_FLOAT_EQ(box->size.y, 3.0f);
    EXPECT_FLOAT_EQ(box->size.z, 1.02f);

    const auto lines = logs.Lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Tesselator.end 4 vertices");
    EXPECT_EQ(lines[1], "[0] (1.01, -1.00, 0.00) RGBA(1.000, 1.000, 1.000, 1.000) (0.00, 0.00)");
    EXPECT_EQ(lines[7], "box collider center=(1.50, 0.00, 0.00) size=(4.02, 3.00, 1.02)");

    // Applied again after a reset: the mesh holds only the new shape.
    tes.debug = false;
    tes.reset();
    tes.vertex(0, 0, 0);
    tes.vertex(1, 0, 0);
    tes.vertex(0, 1, 0);
    tes.apply();
    EXPECT_EQ(mesh.vertices().size(), 3u);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2}));
}

TEST_F(TesselatorTest, WindowBoxRedrawsALightPanelEachFrame) {
    auto* panel = MakePanel();
    panel->AddComponent<WindowBox>();
    driver.Step();
    const auto& mesh = *panel->GetComponent<Engine::MeshFilter>()->sharedMesh();
    ASSERT_EQ(mesh.vertices().size(), 8u);
    EXPECT_EQ(mesh.triangles().size(), 18u);
    EXPECT_EQ(mesh.vertices().front(), Vector3(-210, -136, 0));
    ExpectColor(mesh.colors().back(), Color(238 / 255.0f, 238 / 255.0f, 238 / 255.0f, 1));
    driver.Step();
    EXPECT_EQ(mesh.vertices().size(), 8u) << "each frame starts over";
}
