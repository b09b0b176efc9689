#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/models/CustomerAccount.h"
#include "data/models/StreamingSettings.h"
#include "data/models/TourConfig.h"
#include "data/models/VirtualTourEntity.h"

namespace Engine {
class Texture2D;
}

namespace Corvane::Core::Models {

struct CorvaneSession;

// A tour. The database reads fill only the ids of the linked records; the
// session browser attaches the objects.
struct Tour : VirtualTourEntity {
    std::optional<std::string> Title;
    std::optional<std::string> TourGuideId;
    std::optional<std::string> Description;
    double Price = 0.0;
    std::int32_t MaxGuests = 0;
    double DurationInMinutes = 0.0;
    bool IsPublic = false;
    double Rating = 0.0;
    std::optional<std::string> CoverArtSquareURL;
    std::optional<std::string> CoverArtPortraitUrl;
    std::optional<std::string> CoverArtLandscapeUrl;
    std::optional<std::string> GalleryUrl;
    std::optional<std::string> IngestUrl;
    std::optional<std::string> Visibility;
    std::shared_ptr<Models::CustomerAccount> CustomerAccount;
    // Sessions own their tour, so the tour only observes them: no reference cycle.
    std::vector<std::weak_ptr<CorvaneSession>> Sessions;
    // Cover pictures loaded for display by the session browser.
    std::shared_ptr<Engine::Texture2D> LoadedSquareSprite;
    std::shared_ptr<Engine::Texture2D> LoadedLandscapeSprite;
    std::optional<std::string> ServerConfigurationId;
    std::shared_ptr<TourConfig> ServerConfiguration;
    std::shared_ptr<Models::StreamingSettings> StreamingSettings;
    std::optional<std::string> StreamingSettingsId;
};

} // namespace Corvane::Core::Models
