#pragma once
// Shows a tour provider: its name, logo and cover art (pictures loaded by
// address on this view, so they stop with it).
#include <memory>
#include <string_view>

#include "data/models/CustomerAccount.h"
#include "platform/engine/scene/Component.h"

namespace Engine::UI {
class Image;
class Text;
} // namespace Engine::UI

class TourProviderView : public Engine::ComponentT<TourProviderView> {
public:
    std::string_view TypeName() const override { return "TourProviderView"; }

    Engine::UI::Text* title = nullptr;
    Engine::UI::Image* logo = nullptr;
    Engine::UI::Image* coverArt = nullptr;

    void Bind(const std::shared_ptr<Corvane::Core::Models::CustomerAccount>& provider);

    void RemapReferences(const Engine::InstantiateMap& map) override;
};
