#include "app/screens/browser/LoadedTourData.h"

#include "app/screens/browser/ImageExtensions.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/World.h"
#include "platform/ui/Sprite.h"

namespace Nuvok::VirtualTour {

using Corvane::Core::Models::CorvaneSession;
using Corvane::Core::Models::TourConfig;
using Corvane::Core::Models::VisitorAssignment;

bool LoadedTourData::isTourSessionReserved(const CorvaneSession& tourSession) const {
    for (const auto& session : reservedTourSessions)
        if (session && session->Id == tourSession.Id)
            return true;
    return false;
}

std::shared_ptr<TourConfig> LoadedTourData::getTourConfigByID(const std::optional<std::string>& id) const {
    if (!id)
        return nullptr;
    for (const auto& config : tourConfigs)
        if (config && config->Id == id)
            return config;
    return nullptr;
}

std::shared_ptr<VisitorAssignment>
LoadedTourData::getVistorAssignmentByTourSession(const CorvaneSession& tourSession) const {
    for (const auto& assignment : visitorAssignments)
        if (assignment && assignment->TourSessionId == tourSession.Id)
            return assignment;
    return nullptr;
}

void LoadedTourData::onLoadImageURL(const std::string& url,
                                    const std::shared_ptr<Engine::UI::Sprite>& sprite) {
    auto texture = sprite ? sprite->texture() : nullptr;
    for (const auto& session : toursessons) {
        if (!session || !session->Tour)
            continue;
        auto& tour = *session->Tour;
        if (tour.CoverArtLandscapeUrl == url)
            tour.LoadedLandscapeSprite = texture;
        else if (tour.CoverArtSquareURL == url)
            tour.LoadedSquareSprite = texture;
    }
}

LoadedTourData* LoadedTourData::GetOrCreate() {
    if (auto* existing = Instance())
        return existing;
    auto* holder = Engine::GameObject::Create("LoadedTourData");
    Engine::CurrentWorld().DontDestroyOnLoad(holder);
    return holder->AddComponent<LoadedTourData>();
}

void LoadedTourData::OnEnable() {
    // Subscribed while enabled (not only at creation), so a cache that is
    // switched off and on again keeps hearing of pictures.
    imageLoaded = ImageExtensions::onLoadImageURL.Subscribe(
        [this](const std::string& url, const std::shared_ptr<Engine::UI::Sprite>& sprite) {
            onLoadImageURL(url, sprite);
        });
}

void LoadedTourData::OnDisable() {
    imageLoaded.Disconnect();
}

} // namespace Nuvok::VirtualTour
