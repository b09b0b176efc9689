/*
 * Renders small scenes on the CPU and compares single pixels, rays and counts with values worked
 * out by hand. RenderScene supplies a camera at the origin on a black background, and its helpers
 * add objects or turn a cube capture into a flat panorama. Many tests put an image of 8 x 4
 * coloured cells around the camera, so the colour of a pixel tells the direction it looks in.
 * Skybox, cube map support and the active render target are global, so they are put back after
 * use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CpuRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "testing/FrameDriver.h"

using namespace Engine;

namespace {

// An equirectangular grid of 8 x 4 cells, 8 pixels each, every cell its own colour.
constexpr int kCell = 8;
// No two cells share a colour and no channel overflows: red runs from 20 to 230 and green from 30
// to 210. Cell (6, 1) is 200, 90, 100.
Color32 CellColour(int cx, int cy) {
    return {static_cast<std::uint8_t>(20 + cx * 30), static_cast<std::uint8_t>(30 + cy * 60), 100, 255};
}
// Row 0 is the bottom of the picture (v = 0), so cy 0 and 1 lie below the horizon and cy 2 and 3
// above it.
std::shared_ptr<Texture2D> Grid() {
    auto tex = Texture2D::Create(8 * kCell, 4 * kCell);
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x)
            tex->SetPixel32(x, y, CellColour(x / kCell, y / kCell));
    return tex;
}

struct RenderScene {
    Testing::FrameDriver driver;
    Camera* camera = nullptr;

    // Sets every camera property the expected colours depend on. The skybox is cleared as well,
    // because RenderSettings is shared by all scenes.
    RenderScene() {
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color::black);
        camera->SetNearClipPlane(0.01f);
        RenderSettings::SetSkybox(nullptr);
    }
    // Puts the globals back even when an ASSERT leaves the test early; one test turns cube map
    // support off and relies on this.
    ~RenderScene() {
        RenderSettings::SetSkybox(nullptr);
        SystemInfo::SetSupportsRenderToCubemap(true);
    }

    // Each object gets a material of its own, so recolouring one leaves the others alone. Without
    // a texture the surface shows its plain colour.
    GameObject* Add(const char* name, std::shared_ptr<Mesh> mesh, Color colour,
                    std::shared_ptr<Texture> texture = nullptr) {
        auto* go = GameObject::Create(name);
        go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
        auto material = Material::Create("Unlit/Texture");
        material->SetColor(colour);
        material->SetMainTexture(std::move(texture));
        go->AddComponent<Renderer>()->SetSharedMaterial(material);
        return go;
    }
    GameObject* GridSphere() {
        auto* sphere = Add("sphere", Mesh::Sphere(), Color::white, Grid());
        // The scaled sphere has a radius of 10 around the origin, so the camera stands inside it
        // and sees the grid in every direction.
        sphere->transform()->SetLocalScale({20, 20, 20});
        return sphere;
    }

    // Captures six faces, then unrolls them into a picture twice as wide as high. Padding is a
    // fraction of a full turn: 0.25 moves the picture by 90 degrees.
    std::shared_ptr<RenderTexture> Equirectangular(int cube, float padding) {
        auto cubemap = RenderTexture::GetTemporary(cube, cube, 0, TextureDimension::Cube);
        // 63 has the lowest six bits set, one for each face.
        EXPECT_TRUE(camera->RenderToCubemap(cubemap, 63));
        auto flat = RenderTexture::Create(cube, cube / 2);
        Material convert("Hidden/I360CubemapToEquirectangular");
        convert.SetFloat(Shader::PropertyToID("_PaddingX"), padding);
        Graphics::Blit(*cubemap, *flat, &convert);
        // Released before returning, so that callers can expect a temporary count of 0.
        RenderTexture::ReleaseTemporary(cubemap);
        return flat;
    }
};

} // namespace

TEST(CubemapLayout, EveryFaceTexelLooksBackOntoItself) {
    for (int face = 0; face < 6; ++face) {
        // The samples stay inside -1 to 1: on an edge two faces would fit equally well and the
        // face could not be compared.
        for (float s : {-0.9f, -0.2f, 0.0f, 0.6f}) {
            for (float t : {-0.7f, 0.1f, 0.95f}) {
                Vector3 d = CubemapLayout::Direction(static_cast<CubemapFace>(face), s, t);
                float s2 = 0, t2 = 0;
                // The direction is made three times longer to show that only where it points
                // matters, not its length.
                EXPECT_EQ(static_cast<int>(CubemapLayout::Locate(d * 3.0f, s2, t2)), face);
                EXPECT_NEAR(s2, s, 1e-5f);
                EXPECT_NEAR(t2, t, 1e-5f);
            }
        }
    }
    float s = 0, t = 0;
    EXPECT_EQ(CubemapLayout::Locate({1, 0, 0}, s, t), CubemapFace::PositiveX);
    EXPECT_EQ(CubemapLayout::Locate({0, 0, -1}, s, t), CubemapFace::NegativeZ);
    EXPECT_EQ(CubemapLayout::Locate({0, -1, 0}, s, t), CubemapFace::NegativeY);
    // A zero vector points nowhere, but still gets a definite face.
    EXPECT_EQ(CubemapLayout::Locate(Vector3::zero, s, t), CubemapFace::PositiveZ);
}

TEST(CpuRenderer, CubeCaptureOfAGridSphereGivesTheGridBack) {
    RenderScene scene;
    scene.GridSphere();
    // Turning the camera changes nothing: cube faces look along the world's axes.
    scene.camera->transform()->SetRotation(Quaternion::Euler(10, 70, 0));
    auto picture = scene.Equirectangular(64, 0.0f);
    ASSERT_EQ(picture->width(), 64);
    ASSERT_EQ(picture->height(), 32);
    // The picture is 64 x 32, so a cell is again 8 pixels wide and the offset of 4 reads its
    // middle, away from the borders where neighbours could mix.
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 8; ++cx)
            EXPECT_EQ(picture->GetPixel(cx * kCell + 4, cy * kCell + 4), CellColour(cx, cy))
                << "cell " << cx << ", " << cy;
    EXPECT_EQ(RenderTexture::TemporaryCount(), 0);
}

TEST(CpuRenderer, PaddingTurnsTheCentreColumnToTheHeading) {
    RenderScene scene;
    scene.GridSphere();
    // A quarter turn: the centre column looks along +X, a quarter of the grid further on.
    auto picture = scene.Equirectangular(64, 90.0f / 360.0f);
    // A quarter of 8 columns is 2, and the remainder wraps around the seam: column 7 shows cell 1.
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 8; ++cx)
            EXPECT_EQ(picture->GetPixel(cx * kCell + 4, cy * kCell + 4), CellColour((cx + 2) % 8, cy))
                << "cell " << cx << ", " << cy;

    // The same heading seen by a flat camera: its centre pixel is the cell at +X.
    auto flat = RenderTexture::Create(16, 16);
    scene.camera->SetTargetTexture(flat);
    // Heading 112.5° and 22.5° down: u 0.8125 and v 0.375, the middle of a cell.
    scene.camera->transform()->SetRotation(Quaternion::Euler(22.5f, 112.5f, 0));
    scene.camera->Render();
    // u 0.8125 of 8 columns is 6.5 and v 0.375 of 4 rows is 1.5, hence cell (6, 1).
    EXPECT_EQ(flat->GetPixel(8, 8), CellColour(6, 1));
}

TEST(CpuRenderer, NearerSurfacesHideFartherOnesAndSeeThroughOnesBlend) {
    RenderScene scene;
    // Twice as wide as high: with a vertical view of 90 degrees, the picture at distance 2 reaches
    // from -4 to 4 across and from -2 to 2 up.
    auto target = RenderTexture::Create(20, 10);
    scene.camera->SetTargetTexture(target);
    scene.camera->SetFieldOfView(90);
    auto* far = scene.Add("far", Mesh::Quad(), Color::red);
    far->transform()->SetPosition({0, 0, 5});
    far->transform()->SetLocalScale({100, 100, 1});
    auto* near = scene.Add("near", Mesh::Quad(), Color::green);
    near->transform()->SetPosition({-1, 0, 2}); // covers the left half of the view
    near->transform()->SetLocalScale({2, 10, 1});
    scene.camera->Render();
    // The near quad runs from x -2 to 0, which is columns 5 to 9, so column 7 lies on it and
    // column 17 sees the far quad.
    EXPECT_EQ(target->GetPixel(7, 5), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(target->GetPixel(17, 5), (Color32{255, 0, 0, 255}));

    // Half-transparent green over red; a fully transparent surface is not drawn at all.
    near->GetComponent<Engine::Renderer>()->material()->SetColor({0, 1, 0, 0.5f});
    scene.camera->Render();
    // Half of 255 is 127.5, rounded up to 128 in both channels, while the target's alpha stays at
    // 255.
    EXPECT_EQ(target->GetPixel(7, 5), (Color32{128, 128, 0, 255}));
    near->GetComponent<Engine::Renderer>()->material()->SetColor({0, 1, 0, 0.0f});
    scene.camera->Render();
    EXPECT_EQ(target->GetPixel(7, 5), (Color32{255, 0, 0, 255}));

    // Beyond the far plane nothing is drawn: the background shows.
    scene.camera->SetFarClipPlane(4);
    scene.camera->Render();
    // The red quad at distance 5 is now beyond the far plane at 4.
    EXPECT_EQ(target->GetPixel(17, 5), (Color32{0, 0, 0, 255}));
    // A hidden object is not drawn either.
    scene.camera->SetFarClipPlane(100);
    far->SetActive(false);
    // A new background colour tells this picture apart from the black one before it.
    scene.camera->SetBackgroundColor(Color::blue);
    scene.camera->Render();
    EXPECT_EQ(target->GetPixel(17, 5), (Color32{0, 0, 255, 255}));
}

TEST(CpuRenderer, TriangleMeshesDrawInTheirColourAndLayersAreCulled) {
    RenderScene scene;
    auto target = RenderTexture::Create(9, 9);
    scene.camera->SetTargetTexture(target);
    // A square of two triangles, 1 m in front, filling the centre of a 90° view.
    // The third triangle names a vertex that is not there and is not drawn.
    auto mesh = Mesh::FromTriangles(
        {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {9, 9, 9}},
        {0, 1, 2, 0, 2, 3, 0, 1, 7});
    auto* avatar = scene.Add("avatar", mesh, Color::yellow);
    avatar->transform()->SetPosition({0, 0, 1});
    scene.camera->SetFieldOfView(90);
    scene.camera->Render();
    // At distance 1 the view reaches from -1 to 1, so the square of half that width covers the
    // centre pixel but not the corner. Color::yellow is not pure 255, 255, 0.
    EXPECT_EQ(target->GetPixel(4, 4), (Color32{255, 235, 4, 255}));
    EXPECT_EQ(target->GetPixel(0, 0), (Color32{0, 0, 0, 255}));

    avatar->SetLayer(5);
    // The mask has every bit set except that of layer 5, where the object was just put.
    scene.camera->SetCullingMask(~(1 << 5));
    scene.camera->Render();
    EXPECT_EQ(target->GetPixel(4, 4), (Color32{0, 0, 0, 255}));
}

TEST(CpuRenderer, SkyboxShowsBehindTheSceneAndDepthClearKeepsThePicture) {
    RenderScene scene;
    auto sky = Material::Create("Skybox/Panoramic");
    sky->SetMainTexture(Grid());
    RenderSettings::SetSkybox(sky);
    scene.camera->SetClearFlags(CameraClearFlags::Skybox);
    auto target = RenderTexture::Create(8, 8);
    scene.camera->SetTargetTexture(target);
    // A view of 10 degrees is much narrower than a cell of 45, so the pixel stays well within its
    // cell.
    scene.camera->SetFieldOfView(10);
    scene.camera->transform()->SetRotation(Quaternion::Euler(22.5f, 22.5f, 0));
    scene.camera->Render();
    // u is 0.5 + 22.5 / 360 and v is 0.5 - 22.5 / 180; times 8 and 4 they give 4.5 and 1.5, hence
    // cell (4, 1).
    EXPECT_EQ(target->GetPixel(4, 4), CellColour(4, 1)) << "u 0.5625, v 0.375";

    // There is no object in the scene, so whatever changed this fill would have to be the clear
    // itself.
    target->Fill({1, 2, 3, 4});
    scene.camera->SetClearFlags(CameraClearFlags::Depth);
    scene.camera->Render();
    EXPECT_EQ(target->GetPixel(3, 3), (Color32{1, 2, 3, 4}));
}

TEST(Camera, PhysicalCameraTakesItsViewFromSensorAndFocalLength) {
    RenderScene scene;
    auto* cam = scene.camera;
    cam->SetTargetTexture(RenderTexture::Create(1200, 800));
    cam->SetUsePhysicalProperties(true);
    cam->SetFocalLength(1);
    cam->SetSensorSize({1.3f, 1});
    // The sensor's width spans the picture's width: tan(half width) = 0.65.
    Vector3 edge = cam->ViewportPointToRay({1, 0.5f, 0}).direction;
    EXPECT_NEAR(edge.x / edge.z, 0.65f, 1e-5f);
    // The picture is 1.5 times as wide as high, so the vertical half angle has the tangent 0.65 /
    // 1.5, a view of about 46.9 degrees.
    EXPECT_NEAR(cam->fieldOfView(), 2 * std::atan(0.65f / 1.5f) * Mathf::Rad2Deg, 1e-3f);
    // Now the sensor's height spans the picture's height: half of 1 over the focal length 1 gives
    // 0.5.
    cam->SetGateFit(CameraGateFit::Vertical);
    Vector3 top = cam->ViewportPointToRay({0.5f, 1, 0}).direction;
    EXPECT_NEAR(top.y / top.z, 0.5f, 1e-5f);
    // The way back: a point 0.5 up at distance 1 lies on the upper edge, which is viewport y 1.
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 0.5f, 1}).y, 1.0f, 1e-5f);
}

TEST(Physics, RaycastGivesThePointAndTextureCoordinateUnderTheRay) {
    RenderScene scene;
    auto* board = scene.Add("board", Mesh::Quad(), Color::white);
    board->transform()->SetPosition({0, 1, 3});
    board->transform()->SetLocalScale({2, 1, 1});
    auto* sphere = scene.Add("sphere", Mesh::Sphere(), Color::white);
    sphere->transform()->SetLocalScale({20, 20, 20});

    RaycastHit hit;
    // The sphere also lies on this ray, nearly 10 away, so the board has to win as the nearer hit.
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 1.25f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject(), board);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
    EXPECT_TRUE(Vector3::Approximately(hit.point, {0.5f, 1.25f, 3}));
    // The board spans x -1 to 1 and y 0.5 to 1.5, so the hit lies three quarters along both: (0.5
    // + 1) / 2 and 1.25 - 0.5.
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-5f);
    EXPECT_TRUE(Vector3::Approximately(hit.normal, {0, 0, -1}));

    // From inside the sphere, looking right: heading 90° is u 0.75 on the horizon.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));
    EXPECT_EQ(hit.gameObject(), sphere);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-5f);

    // The sphere's surface is 10 away, twice the distance allowed.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit, 5.0f)) << "beyond the distance";
    sphere->SetLayer(3);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit, 100.0f, ~(1 << 3)));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0}), hit)) << "a zero direction hits nothing";
}

TEST(RenderTexture, CubeTargetsAndTemporariesAreAccountedFor) {
    RenderScene scene;
    auto flat = RenderTexture::GetTemporary(8, 8);
    EXPECT_FALSE(scene.camera->RenderToCubemap(flat)) << "a 2D target is no cube map";
    auto cube = RenderTexture::GetTemporary(8, 8, 0, TextureDimension::Cube);
    // Both kinds of temporary count, the flat one and the cube.
    EXPECT_EQ(RenderTexture::TemporaryCount(), 2);
    EXPECT_EQ(cube->FaceData(5).size(), 8u * 8u * 4u);
    // Faces are numbered 0 to 5; an index past them gives an empty range rather than a failure.
    EXPECT_TRUE(cube->FaceData(6).empty());
    SystemInfo::SetSupportsRenderToCubemap(false);
    EXPECT_FALSE(scene.camera->RenderToCubemap(cube));
    RenderTexture::ReleaseTemporary(cube);
    // Released twice while flat is still out: the count has to go from 2 to 1, stay there, and
    // reach 0 only with flat.
    RenderTexture::ReleaseTemporary(cube);
    RenderTexture::ReleaseTemporary(flat);
    EXPECT_EQ(RenderTexture::TemporaryCount(), 0) << "a second release counts once";
    EXPECT_FALSE(cube->IsCreated());
}

TEST(Texture2D, Rgb24ReadsBackWithoutAlphaAndEncodesAsJpeg) {
    auto rt = RenderTexture::Create(16, 8);
    rt->Fill({200, 100, 50, 7});
    auto rgb =
        Texture2D::Create(16, 8, TextureFormat::RGB24, RowOrder::BottomUp, ByteBuffer::Zeroed(16 * 8 * 3));
    // ReadPixels takes its source from the active target, a global, so it is set just before and
    // cleared right after.
    RenderTexture::SetActive(rt);
    rgb->ReadPixels({0, 0, 16, 8}, 0, 0);
    RenderTexture::SetActive(nullptr);
    // The fill's alpha of 7 has no place in three bytes per pixel, so it reads back as 255.
    EXPECT_EQ(rgb->GetPixel(15, 7), (Color32{200, 100, 50, 255}));
    EXPECT_EQ(rgb->GetRawTextureData().size(), 16u * 8u * 3u);
    auto jpeg = ImageConversion::EncodeToJPG(*rgb, 100);
    auto decoded = ImageConversion::Decode(jpeg);
    ASSERT_TRUE(decoded);
    // Read before the decoded image is moved into LoadImage below.
    EXPECT_EQ(decoded->width, 16);
    // Starts at 1 x 1, so reading pixel (4, 4) later shows that loading took over the image's
    // size.
    auto back = Texture2D::Create(1, 1);
    ASSERT_TRUE(ImageConversion::LoadImage(*back, std::move(*decoded)));
    Color32 c = back->GetPixel(4, 4);
    // JPEG is lossy even at quality 100, so the colours may be off by up to 3.
    EXPECT_NEAR(c.r, 200, 3);
    EXPECT_NEAR(c.g, 100, 3);
    EXPECT_NEAR(c.b, 50, 3);
}
