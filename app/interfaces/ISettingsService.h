#pragma once
// Application-wide switches, fixed for the application's lifetime.
namespace Corvane {

class ISettingsService {
public:
    virtual ~ISettingsService() = default;
    // Avatars hide their visuals by distance and view (read by the avatar rigs).
    virtual bool UseAvatarVisibilityLODs() const = 0;
    // Guests may pick another seat on the seat map.
    virtual bool EnablePlayerPositionChange() const = 0;
};

} // namespace Corvane
