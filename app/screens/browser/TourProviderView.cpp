#include "app/screens/browser/TourProviderView.h"

#include "app/screens/browser/ImageExtensions.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void TourProviderView::Bind(const std::shared_ptr<Corvane::Core::Models::CustomerAccount>& provider) {
    if (!provider)
        return;
    if (title)
        title->SetText(provider->Name.value_or(""));
    StartRoutine(Nuvok::VirtualTour::ImageExtensions::LoadFromUrl(logo, provider->LogoUrl.value_or("")));
    StartRoutine(
        Nuvok::VirtualTour::ImageExtensions::LoadFromUrl(coverArt, provider->CoverArtUrl.value_or("")));
}

void TourProviderView::RemapReferences(const Engine::InstantiateMap& map) {
    title = map.Map(title);
    logo = map.Map(logo);
    coverArt = map.Map(coverArt);
}
