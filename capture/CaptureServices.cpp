/*
 * Wires capture into the program in two steps, one filling the service registry and the other
 * building scene objects. They meet in the instance finders: registration hands over lambdas that
 * ask for the screenshot controller and the carousel, while scene building adds the controller
 * component itself.
 */
#include "capture/CaptureServices.h"

#include "app/core/InstanceLocator.h"
#include "capture/assetlibrary/AssetLibraryService.h"
#include "capture/assetlibrary/ui/AssetCarouselScene.h"
#include "capture/assetlibrary/ui/UIAssetCarousel.h"
#include "capture/files/DefaultFileAccessProvider.h"
#include "capture/files/FileService.h"
#include "capture/presenting/PresentingService.h"
#include "capture/presenting/ui/PresentingScene.h"
#include "capture/screenshots/ScreenshotController.h"
#include "capture/screenshots/ScreenshotService.h"
#include "platform/device/Services.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Capture {

void RegisterServices(Framework::ServiceRegistry& registry) {
    auto* files =
        registry.RegisterService<Files::FileService>(registry.LoadProfile<Files::FileServiceProfile>());
    // Both providers are tied to this file service, and the access provider also takes it by
    // reference, so a null result must skip them before the dereference.
    if (files) {
        registry.RegisterDataProvider<Files::DefaultFileAccessProvider>(files, *files);
        registry.RegisterDataProvider<Files::DefaultFileNameValidator>(files);
    }
    auto profile = registry.LoadProfile<AssetLibrary::AssetLibraryServiceProfile>();
    // Secrets have to go into the local profile before the next statement moves it into the
    // service.
    profile.LoadSecrets(Device::Services::Credentials().get());
    registry.RegisterService<AssetLibrary::AssetLibraryService>(std::move(profile));
    registry.RegisterService<Presenting::PresentingService>(
        registry.LoadProfile<Presenting::PresentingServiceProfile>());
    registry.RegisterService<Screenshots::ScreenshotService>(
        registry.LoadProfile<Screenshots::ScreenshotServiceProfile>());
    // The lambda captures nothing and calls Instance() whenever it is run, so no controller
    // pointer is fixed at registration.
    Sessions::InstanceLocator<Screenshots::IScreenshotController>::SetFinder(
        []() -> Screenshots::IScreenshotController* {
            return Screenshots::ScreenshotController::Instance();
        });
    Sessions::InstanceLocator<AssetLibrary::UI::IAssetCarousel>::SetFinder(
        []() -> AssetLibrary::UI::IAssetCarousel* { return AssetLibrary::UI::UIAssetCarousel::Instance(); });
}

void BuildSessionScene(Engine::SceneBuildContext& ctx) {
    auto* controller =
        ctx.CreateObject("ScreenshotController")->AddComponent<Screenshots::ScreenshotController>();
    // The sound is assigned after AddComponent returns, so code the component runs while being
    // added cannot see this clip.
    controller->shutterSound = Engine::AudioClip::Create("Shutter", 0.4f);
    Presenting::UI::BuildPresentationWindows(ctx.CreateObject("PresentationWindows"));
    AssetLibrary::UI::BuildAssetCarousel(ctx);
}

} // namespace Corvane::Capture
