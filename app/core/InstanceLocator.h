#pragma once
// How the session services reach objects that belong to the layers built on
// top of the app layer: the session scene's room client, conference and
// in-session UI, and the device volume service.
//
// The layer that owns such an object installs a finder once at start, e.g.
//     InstanceLocator<Photon::IPhotonService>::SetFinder([] { return PhotonManager::Instance(); });
// Find() answers null until then, and whenever the finder does (the object's
// scene is not loaded). A finder rather than a stored pointer, so a scene
// object that has been destroyed is never reached through a dangling pointer;
// callers look the object up again after every wait instead of keeping it.
// Main thread only.
#include <functional>
#include <utility>

namespace Corvane::Sessions {

template <typename I> class InstanceLocator {
public:
    using Finder = std::function<I*()>;

    static I* Find() { return finder ? finder() : nullptr; }
    static void SetFinder(Finder value) { finder = std::move(value); }
    static void Reset() { finder = nullptr; }

private:
    static inline Finder finder;
};

} // namespace Corvane::Sessions
