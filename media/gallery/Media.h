#pragma once
// The entries of a media gallery: videos, images and looped audio, with the
// placement and presentation metadata a gallery document gives them. Plain
// records, filled by the gallery readers and shared by whoever shows them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/images/Texture.h"
#include "platform/engine/math/Math.h"

namespace Nuvok::VirtualTour {

// Where a projection is told by a plain number (a flat picture or a 360° one).
struct ConstantsProjectionFormats {
    static constexpr int CONST_PROJECTION_FORMAT_FLAT = 0;
    static constexpr int CONST_PROJECTION_FORMAT_360 = 1;
};

class Media {
public:
    static constexpr int CONST_MEDIATYPE_Video = 1;
    static constexpr int CONST_MEDIATYPE_IMAGE = 2;
    static constexpr int CONST_MEDIATYPE_LoopedAudio = 5;

    virtual ~Media() = default;

    std::string id;
    std::string name;
    int mediaType = -1;
    std::string tags;
    std::string previewUrl;
    std::string downloadUrl;
    std::string customPosString;
    std::string ProjectionFormat;
    std::string AudioFormat;
    std::string LinkGallery;
    bool isCustomPosSet = false;
    Engine::Vector3 PositionXYZ;
    bool isCustomRotSet = false;
    Engine::Vector3 RotationXYZ;
    bool isCustomScaleSet = false;
    Engine::Vector3 ScaleXYZ;
    std::string LinkURL;
    bool isShowTitleText = false;
    bool isLoop = false;
};

class Video : public Media {
public:
    int duration = 0;
    int width = 0;
    int height = 0;
    int projectionFormat = 0;
    bool isSkybox = false;
    // VLC media options of this video, already checked against the allowed list.
    std::optional<std::vector<std::string>> vlcOptions;
    std::optional<std::vector<std::string>> ociCommands;
};

class WebImage : public Media {
public:
    int projectionFormat = 0;
    int width = 0;
    int height = 0;
    bool isSkybox = false;
    // Set by the viewer that loaded the picture.
    std::shared_ptr<Engine::Texture> loadedTexture;
};

class LoopedAudio : public Media {
public:
    int duration = 0;
};

} // namespace Nuvok::VirtualTour
