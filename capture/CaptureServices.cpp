#include "capture/CaptureServices.h"

#include "capture/assetlibrary/AssetLibraryService.h"
#include "capture/files/DefaultFileAccessProvider.h"
#include "capture/files/FileService.h"
#include "capture/presenting/PresentingService.h"
#include "platform/device/Services.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Capture {

void RegisterServices(Framework::ServiceRegistry& registry) {
    auto* files =
        registry.RegisterService<Files::FileService>(registry.LoadProfile<Files::FileServiceProfile>());
    if (files) {
        registry.RegisterDataProvider<Files::DefaultFileAccessProvider>(files, *files);
        registry.RegisterDataProvider<Files::DefaultFileNameValidator>(files);
    }
    auto profile = registry.LoadProfile<AssetLibrary::AssetLibraryServiceProfile>();
    profile.LoadSecrets(Device::Services::Credentials().get());
    registry.RegisterService<AssetLibrary::AssetLibraryService>(std::move(profile));
    registry.RegisterService<Presenting::PresentingService>(
        registry.LoadProfile<Presenting::PresentingServiceProfile>());
}

} // namespace Corvane::Capture
