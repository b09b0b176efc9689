#pragma once
// Turns what the main camera sees all around into a 360° JPEG: a cube map of
// the camera's surroundings, converted to an equirectangular picture whose
// centre faces the camera's heading, encoded at quality 100 and given the
// photo-sphere XMP metadata panorama viewers look for.
//
// Process-wide state, set once by the first Init: the conversion material,
// the id of its "_PaddingX" property and the cube edge; the output texture is
// replaced by every capture. Main thread only (the XMP insertion is a pure
// function, safe on any thread).
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {
class Material;
class Texture2D;
} // namespace Engine

namespace Corvane::Screenshots {

class I360Render {
public:
    // The XMP standard's namespace identifier for JPEG files.
    static constexpr std::string_view XMP_NAMESPACE_JPEG = "http://ns.adobe.com/xap/1.0/";
    // The packet: {0} the pose heading, {1} the initial horizontal field of
    // view (both in degrees, one decimal), {2} the width, {3} the height.
    static constexpr std::string_view XMP_CONTENT_TO_FORMAT_JPEG =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 5.1.0-jc003\">"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:GPano=\"http://ns.google.com/photos/1.0/panorama/\""
        " GPano:UsePanoramaViewer=\"True\""
        " GPano:CaptureSoftware=\"Quill3D\""
        " GPano:StitchingSoftware=\"Quill3D\""
        " GPano:ProjectionType=\"equirectangular\""
        " GPano:PoseHeadingDegrees=\"{0:.1f}\""
        " GPano:InitialViewHeadingDegrees=\"0.0\""
        " GPano:InitialViewPitchDegrees=\"0.0\""
        " GPano:InitialViewRollDegrees=\"0.0\""
        " GPano:InitialHorizontalFOVDegrees=\"{1:.1f}\""
        " GPano:CroppedAreaLeftPixels=\"0\""
        " GPano:CroppedAreaTopPixels=\"0\""
        " GPano:CroppedAreaImageWidthPixels=\"{2}\""
        " GPano:CroppedAreaImageHeightPixels=\"{3}\""
        " GPano:FullPanoWidthPixels=\"{2}\""
        " GPano:FullPanoHeightPixels=\"{3}\"/>"
        "</rdf:RDF>"
        "</x:xmpmeta>";
    static constexpr int MaxCubemapSize = 8192;

    // First call only: the cube edge becomes the next power of two of width
    // (at most 8192; 0 or less counts as 2048) and the output texture is made;
    // the conversion material is made once as well.
    static void Init(int width);
    // The 360° picture of the main camera as JPEG bytes; empty (null) when it
    // cannot be made, with the reason logged. The camera's target texture and
    // the active render target are restored and the temporary targets released
    // in every case.
    static std::vector<std::uint8_t> Capture(bool encodeAsJPEG = true, bool faceCameraDirection = true);

    static int cubemapSize();
    static std::shared_ptr<Engine::Texture2D> OutputTexture();
    static std::shared_ptr<Engine::Material> Material();
    // The offset last set on the material, in turns.
    static float LastPadding();

    // The photo-sphere segment for a width x height picture, put into jpeg:
    // it replaces an XMP segment the markers lead to, else goes in at 4 + the
    // length stored at offsets 4-5 (right behind the encoder's JFIF header).
    // When that place lies outside the data the JPEG is returned unchanged and
    // the error logged.
    static std::vector<std::uint8_t> InsertXMPIntoJPEG(std::span<const std::uint8_t> jpeg, int width,
                                                       int height);
    // The segment itself: 0xFF 0xE1, the length, the namespace, NUL, the packet.
    static std::vector<std::uint8_t> XMPSegment(int width, int height);
    // Where the markers lead to an XMP segment: its offset and stored length; none otherwise.
    struct Segment {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    static bool FindXMPSegment(std::span<const std::uint8_t> jpeg, Segment& found);

    // Tests only: forgets the state the first Init set.
    static void ResetForTests();
};

} // namespace Corvane::Screenshots
