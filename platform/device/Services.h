#pragma once
// The current device services, one instance of each for the whole process:
// the Linux implementations by default, test doubles when a test sets them.
// A test may set null to model a device without that service (no audio
// manager, say); code that can meet such a device checks for null.
// Getters and setters are thread-safe; the instances' own rules apply to
// what is done with them.
#include <memory>

#include "platform/device/CredentialStore.h"
#include "platform/device/Headset.h"
#include "platform/device/MediaVolume.h"
#include "platform/device/Permissions.h"
#include "platform/device/Reachability.h"

namespace Device {

class Services {
public:
    static std::shared_ptr<IPermissions> Permissions();
    static void SetPermissions(std::shared_ptr<IPermissions> permissions);

    static std::shared_ptr<IMediaVolume> MediaVolume();
    static void SetMediaVolume(std::shared_ptr<IMediaVolume> mediaVolume);

    static std::shared_ptr<IHeadset> Headset();
    static void SetHeadset(std::shared_ptr<IHeadset> headset);

    static std::shared_ptr<IReachability> Reachability();
    static void SetReachability(std::shared_ptr<IReachability> reachability);

    // By default the file at CredentialStore::DefaultPath(), opened on first use.
    static std::shared_ptr<ICredentialStore> Credentials();
    static void SetCredentials(std::shared_ptr<ICredentialStore> credentials);

    // Back to the Linux implementations (new instances, created on first use).
    static void ResetForTests();
};

} // namespace Device
