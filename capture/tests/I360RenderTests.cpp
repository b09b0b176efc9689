// The 360° capture against real parts: the CPU renderer drawing a sphere with a
// known grid, libjpeg-turbo decoding the result, exiv2 reading its metadata.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "capture/screenshots/I360Render.h"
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
#include "testing/ChildProcess.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

namespace fs = std::filesystem;
using Corvane::Screenshots::I360Render;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A JPEG's start, as the parts the scan reads: SOI, then segments, then SOS.
Bytes Segment(std::uint8_t marker, std::size_t payloadLength, std::uint8_t fill = 0x11) {
    // The length is stored high byte first and counts its own two bytes but not the marker. A
    // payload of 14 stores 0x00 0x10 and makes a segment of 18 bytes.
    Bytes out{0xFF, marker, static_cast<std::uint8_t>((payloadLength + 2) >> 8),
              static_cast<std::uint8_t>((payloadLength + 2) & 0xFF)};
    out.insert(out.end(), payloadLength, fill);
    return out;
}
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Builds an old XMP segment: marker, length, namespace, a zero byte, then the body. The namespace
// with its zero is what sets it apart from another APP1. The payload may hold at most 65,533
// bytes, or the two-byte length would wrap.
Bytes XmpApp1(const std::string& body) {
    Bytes payload(I360Render::XMP_NAMESPACE_JPEG.begin(), I360Render::XMP_NAMESPACE_JPEG.end());
    payload.push_back(0);
    payload.insert(payload.end(), body.begin(), body.end());
    Bytes out{0xFF, 0xE1, static_cast<std::uint8_t>((payload.size() + 2) >> 8),
              static_cast<std::uint8_t>((payload.size() + 2) & 0xFF)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
const Bytes Soi{0xFF, 0xD8};
// The stored length 2 means an empty header; the last two bytes stand for picture data.
const Bytes Sos{0xFF, 0xDA, 0x00, 0x02, 0x55, 0x66};

bool Contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The grid of the renderer's tests: 8 x 4 cells of 16 pixels, each its own colour.
constexpr int kCell = 16;
// With cx from 0 to 7 red runs from 20 to 230, and with cy from 0 to 3 green runs from 30 to 210,
// so both fit a byte. Neighbouring cells differ by 30 or 60, far more than the tolerance of 4 used
// for the decoded picture.
Engine::Color32 CellColour(int cx, int cy) {
    return {static_cast<std::uint8_t>(20 + cx * 30), static_cast<std::uint8_t>(30 + cy * 60), 100, 255};
}

// The scene for a capture: a tagged main camera and a large sphere carrying the colour grid.
// Constructor and destructor both reset I360Render, whose state is static and would otherwise
// carry the first Init over into later tests.
struct Room360 {
    Testing::FrameDriver driver;
    Engine::Camera* camera = nullptr;
    Room360() {
        I360Render::ResetForTests();
        auto* go = Engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<Engine::Camera>();
        camera->SetNearClipPlane(0.01f);
        // The grid is 8 x 16 = 128 by 4 x 16 = 64 pixels, the size of the picture that Init(128)
        // produces, so cells can be compared one to one.
        auto grid = Engine::Texture2D::Create(8 * kCell, 4 * kCell);
        for (int y = 0; y < grid->height(); ++y)
            for (int x = 0; x < grid->width(); ++x)
                grid->SetPixel32(x, y, CellColour(x / kCell, y / kCell));
        auto* sphere = Engine::GameObject::Create("HostStreamSphere");
        sphere->AddComponent<Engine::MeshFilter>()->SetMesh(Engine::Mesh::Sphere());
        auto material = Engine::Material::Create("Unlit/StreamSphere");
        material->SetMainTexture(grid);
        sphere->AddComponent<Engine::Renderer>()->SetSharedMaterial(material);
        sphere->transform()->SetLocalScale({50, 50, 50});
    }
    // Cube rendering is switched on again here because one test turns it off, and this runs even
    // when a failed ASSERT leaves that test early.
    ~Room360() {
        I360Render::ResetForTests();
        Engine::SystemInfo::SetSupportsRenderToCubemap(true);
    }
};

} // namespace

TEST(I360Render, XmpGoesBehindTheFirstSegmentOrReplacesTheOldOne) {
    Testing::LogCapture logs;
    // The expected segment is built with the same 64 x 32 size that is passed to the insertion
    // below, so the two can be compared byte for byte.
    const Bytes segment = I360Render::XMPSegment(64, 32);
    struct Case {
        const char* name;
        Bytes jpeg;
        std::size_t at;      // where the new segment starts
        std::size_t dropped; // bytes of an old segment it replaces
    };
    const Bytes oldXmp = XmpApp1("<x:xmpmeta>old</x:xmpmeta>");
    // The offsets add up whole segments. In the second case SOI takes 2 bytes, the payload of 14
    // makes 18 and the payload of 5 makes 9, so the old XMP starts at 29. In the third, two
    // markers without a length take 4 bytes after SOI, which gives 6.
    const Case cases[] = {
        // The first segment's stored length 16 counts its own two bytes: 4 + 16 = 20.
        {"first segment of length 16", Join({Soi, Segment(0xE0, 14), Sos}), 20, 0},
        {"an old XMP segment behind others", Join({Soi, Segment(0xE0, 14), Segment(0xDB, 5), oldXmp, Sos}),
         2 + 18 + 9, oldXmp.size()},
        {"standalone markers before it", Join({Soi, Bytes{0xFF, 0x01, 0xFF, 0xD0}, oldXmp, Sos}), 6,
         oldXmp.size()},
        // An APP1 of another kind is no XMP: the insertion still goes behind the first segment.
        {"an APP1 that is not XMP", Join({Soi, Segment(0xE1, 40, 'E'), Sos}), 4 + 42, 0},
        // The scan ends at the start of scan: an XMP segment after it is picture data.
        {"XMP after the start of scan", Join({Soi, Segment(0xE0, 14), Sos, oldXmp}), 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes out = I360Render::InsertXMPIntoJPEG(c.jpeg, 64, 32);
        ASSERT_EQ(out.size(), c.jpeg.size() + segment.size() - c.dropped);
        // Three comparisons cover the whole output: the bytes before the insertion point, the new
        // segment, and the rest of the input after any dropped segment. Together with the size
        // check they leave no byte unexamined.
        EXPECT_TRUE(std::equal(c.jpeg.begin(), c.jpeg.begin() + static_cast<long>(c.at), out.begin()));
        EXPECT_TRUE(std::equal(segment.begin(), segment.end(), out.begin() + static_cast<long>(c.at)));
        EXPECT_TRUE(std::equal(c.jpeg.begin() + static_cast<long>(c.at + c.dropped), c.jpeg.end(),
                               out.begin() + static_cast<long>(c.at + segment.size())));
        // Only a replaced segment has to vanish; in the case with XMP after the start of scan the
        // old bytes rightly stay.
        if (c.dropped) {
            EXPECT_FALSE(Contains(out, oldXmp));
        }
    }
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Error).empty());
}

TEST(I360Render, AJpegWithoutRoomForTheSegmentIsLeftAloneAndLogged) {
    // In the first case the stored length 0x0100 puts the segment's end at 260, while the input
    // has only 16 bytes.
    const Bytes cases[] = {
        Join({Soi, Bytes{0xFF, 0xE0, 0x01, 0x00}, Bytes(10, 0)}), // 4 + 256 lies beyond the end
        Bytes{0xFF, 0xD8, 0xFF},                                  // too short to hold a length
        Bytes{},
    };
    for (const auto& jpeg : cases) {
        Testing::LogCapture logs;
        // The input comes back unchanged rather than empty, so the picture is kept even when the
        // metadata cannot be added.
        EXPECT_EQ(I360Render::InsertXMPIntoJPEG(jpeg, 8, 4), jpeg);
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Error).size(), 1u) << logs.Joined();
    }
}

TEST(I360Render, TheSegmentCarriesTheNamespaceAndThePacketInOrder) {
    const Bytes segment = I360Render::XMPSegment(4096, 2048);
    ASSERT_GT(segment.size(), 4u);
    EXPECT_EQ(segment[0], 0xFF);
    EXPECT_EQ(segment[1], 0xE1);
    // The two bytes are joined high byte first. The marker's two bytes are not part of the stored
    // length, so they are added to reach the full size.
    EXPECT_EQ((std::size_t{segment[2]} << 8 | segment[3]) + 2, segment.size()) << "length counts itself";
    const std::string text(segment.begin() + 4, segment.end());
    // The namespace has 28 characters and its closing zero makes 29. The payload begins at byte 4,
    // behind marker and length.
    EXPECT_EQ(text.substr(0, 29), std::string("http://ns.adobe.com/xap/1.0/") + '\0');
    const char* inOrder[] = {
        "x:xmptk=\"Adobe XMP Core 5.1.0-jc003\"",     "GPano:UsePanoramaViewer=\"True\"",
        "GPano:CaptureSoftware=\"Quill3D\"",          "GPano:StitchingSoftware=\"Quill3D\"",
        "GPano:ProjectionType=\"equirectangular\"",   "GPano:PoseHeadingDegrees=\"180.0\"",
        "GPano:InitialViewHeadingDegrees=\"0.0\"",    "GPano:InitialViewPitchDegrees=\"0.0\"",
        "GPano:InitialViewRollDegrees=\"0.0\"",       "GPano:InitialHorizontalFOVDegrees=\"75.0\"",
        "GPano:CroppedAreaLeftPixels=\"0\"",          "GPano:CroppedAreaTopPixels=\"0\"",
        "GPano:CroppedAreaImageWidthPixels=\"4096\"", "GPano:CroppedAreaImageHeightPixels=\"2048\"",
        "GPano:FullPanoWidthPixels=\"4096\"",         "GPano:FullPanoHeightPixels=\"2048\""};
    // Each search starts where the previous attribute was found, so an attribute that appears only
    // earlier in the packet fails the test. Cropped and full sizes are equal because the picture
    // covers the whole sphere.
    std::size_t at = 0;
    for (const char* attribute : inOrder) {
        const auto found = text.find(attribute, at);
        ASSERT_NE(found, std::string::npos) << attribute;
        at = found;
    }
}

TEST(I360Render, TheCubeEdgeIsThePowerOfTwoAtOrAboveTheWidthUpTo8192) {
    // A width of 1500 rounds up to 2048 and 2048 stays as it is. 10000 would need 16384 but stops
    // at the limit 8192, and zero or a negative width falls back to 2048.
    const std::pair<int, int> cases[] = {{1500, 2048},  {2048, 2048}, {3000, 4096},
                                         {10000, 8192}, {0, 2048},    {-5, 2048}};
    for (auto [width, edge] : cases) {
        // Without the reset only the first width would count, since Init does nothing once it has
        // run.
        I360Render::ResetForTests();
        I360Render::Init(width);
        EXPECT_EQ(I360Render::cubemapSize(), edge) << width;
        ASSERT_TRUE(I360Render::OutputTexture());
        EXPECT_EQ(I360Render::OutputTexture()->width(), edge);
        // The picture is twice as wide as high because an equirectangular image spans 360 by 180
        // degrees.
        EXPECT_EQ(I360Render::OutputTexture()->height(), edge / 2);
        EXPECT_EQ(I360Render::OutputTexture()->format(), Engine::TextureFormat::RGB24);
    }
    I360Render::Init(64);
    EXPECT_EQ(I360Render::cubemapSize(), 2048) << "a later Init changes nothing";
    ASSERT_TRUE(I360Render::Material());
    EXPECT_EQ(I360Render::Material()->shader(), "Hidden/I360CubemapToEquirectangular");
    I360Render::ResetForTests();
}

TEST(I360Render, TheCaptureReproducesTheSphereTurnedToTheHeadingAndViewersReadIt) {
    Room360 room;
    I360Render::Init(128);
    // The camera's target and the active texture are set to textures of their own, so the checks
    // after the capture can tell a restored value from a null one.
    auto cameraTarget = Engine::RenderTexture::Create(4, 4);
    room.camera->SetTargetTexture(cameraTarget);
    auto active = Engine::RenderTexture::Create(2, 2);
    Engine::RenderTexture::SetActive(active);
    room.camera->transform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));

    const Bytes jpeg = I360Render::Capture(true, true);
    ASSERT_FALSE(jpeg.empty());
    // The padding is the heading as a share of a full turn: 90 / 360 = 0.25.
    EXPECT_NEAR(I360Render::LastPadding(), 0.25f, 1e-5f) << "heading 90 is a quarter turn";
    EXPECT_EQ(room.camera->targetTexture(), cameraTarget);
    EXPECT_EQ(Engine::RenderTexture::active(), active);
    Engine::RenderTexture::SetActive(nullptr);
    // A temporary texture that the capture failed to release would still be counted here.
    EXPECT_EQ(Engine::RenderTexture::TemporaryCount(), 0);

    // Rows are decoded bottom first so that cy means the same row of cells in the picture as in
    // the grid.
    auto decoded = Engine::ImageConversion::Decode(jpeg, Engine::RowOrder::BottomUp);
    ASSERT_TRUE(decoded);
    auto picture = Engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(Engine::ImageConversion::LoadImage(*picture, std::move(*decoded)));
    ASSERT_EQ(picture->width(), 128);
    ASSERT_EQ(picture->height(), 64);
    // The centre column looks at heading 90°, the grid's u 0.75: every cell sits two cells on.
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            // Samples the middle of a cell, for example pixel (8, 8) for cell (0, 0), where the
            // blending and JPEG blur at the cell borders do not reach.
            const auto got = picture->GetPixel(cx * kCell + kCell / 2, cy * kCell + kCell / 2);
            // A quarter turn of 8 cells is 2 cells, and the remainder wraps round the seam: cx 0
            // shows cell 2, cx 6 shows cell 0.
            const auto want = CellColour((cx + 2) % 8, cy);
            EXPECT_NEAR(got.r, want.r, 4) << cx << "," << cy;
            EXPECT_NEAR(got.g, want.g, 4) << cx << "," << cy;
            EXPECT_NEAR(got.b, want.b, 4) << cx << "," << cy;
        }

    // A standard reader finds the photo-sphere metadata.
    const fs::path exiv2 = "/usr/bin/exiv2";
    // The colour checks above have already run by now; a missing reader skips only the metadata
    // part, though the test is then reported as skipped.
    if (!fs::exists(exiv2))
        GTEST_SKIP() << "exiv2 is not installed (scripts/install-deps installs it)";
    const fs::path file = fs::temp_directory_path() / ("capture-360-" + std::to_string(::getpid()) + ".jpg");
    // The stream is a temporary that closes at the end of this statement, so the whole file is
    // written out before the reader opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    {
        // The inner scope ends the child process before the file it reads is removed.
        Testing::ChildProcess reader({exiv2.string(), "-PXkv", file.string()});
        auto projection = reader.WaitForLine(
            [](const std::string& l) { return l.find("Xmp.GPano.ProjectionType") != std::string::npos; },
            std::chrono::seconds(20));
        ASSERT_TRUE(projection);
        EXPECT_NE(projection->find("equirectangular"), std::string::npos) << *projection;
        auto width = reader.WaitForLine(
            [](const std::string& l) { return l.find("Xmp.GPano.FullPanoWidthPixels") != std::string::npos; },
            std::chrono::seconds(20));
        ASSERT_TRUE(width);
        EXPECT_NE(width->find("128"), std::string::npos) << *width;
        auto fov = reader.WaitForLine(
            [](const std::string& l) {
                return l.find("Xmp.GPano.InitialHorizontalFOVDegrees") != std::string::npos;
            },
            std::chrono::seconds(20));
        ASSERT_TRUE(fov);
        EXPECT_NE(fov->find("75.0"), std::string::npos) << *fov;
        reader.Stop();
    }
    fs::remove(file);
}

TEST(I360Render, WithoutCubeRenderingTheCaptureGivesNothingAndRestoresTheTargets) {
    Room360 room;
    // Init comes before the switch is turned off, so the refusal below comes from the capture
    // itself.
    I360Render::Init(64);
    auto cameraTarget = Engine::RenderTexture::Create(4, 4);
    room.camera->SetTargetTexture(cameraTarget);
    Engine::SystemInfo::SetSupportsRenderToCubemap(false);
    {
        // The inner scope ends this log capture before the next one begins.
        Testing::LogCapture logs;
        EXPECT_TRUE(I360Render::Capture(true, true).empty());
        EXPECT_TRUE(
            logs.Has(Engine::LogLevel::Error, "Rendering to cubemap is not supported on device/platform!"));
    }
    // The early exit must still put the camera's own target back and release what it borrowed.
    EXPECT_EQ(room.camera->targetTexture(), cameraTarget);
    EXPECT_EQ(Engine::RenderTexture::TemporaryCount(), 0);

    // Without a main camera the failure is logged as an exception and nothing is returned.
    Engine::SystemInfo::SetSupportsRenderToCubemap(true);
    // Deactivating the object leaves the capture without a main camera to find, though the camera
    // itself still exists.
    room.camera->gameObject()->SetActive(false);
    Testing::LogCapture logs;
    EXPECT_TRUE(I360Render::Capture(true, false).empty());
    EXPECT_FALSE(logs.Lines(Engine::LogLevel::Exception).empty());
    // The path through the exception must release its temporary textures as well.
    EXPECT_EQ(Engine::RenderTexture::TemporaryCount(), 0);
}
