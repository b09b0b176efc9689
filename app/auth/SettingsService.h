#pragma once
// The application-wide switches, copied from the profile when the service is
// built and only read afterwards.
#include "app/auth/SettingsServiceProfile.h"
#include "app/interfaces/ISettingsService.h"
#include "platform/framework/BaseService.h"

namespace Corvane {

class SettingsService final : public Framework::BaseService, public ISettingsService {
public:
    explicit SettingsService(const SettingsServiceProfile& profile = {})
        : BaseService("SettingsService"), useAvatarVisibilityLODs(profile.useAvatarVisibilityLODs),
          enablePlayerPositionChange(profile.enablePlayerPositionChange) {}

    bool UseAvatarVisibilityLODs() const override { return useAvatarVisibilityLODs; }
    bool EnablePlayerPositionChange() const override { return enablePlayerPositionChange; }

private:
    const bool useAvatarVisibilityLODs;
    const bool enablePlayerPositionChange;
};

} // namespace Corvane
