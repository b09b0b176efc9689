#pragma once
// The session scene's asset carousel, as the in-session UI opens and closes
// it. Found through Sessions::InstanceLocator<AssetLibrary::UI::IAssetCarousel>
// (app/core/InstanceLocator.h), null while no carousel exists. Main thread
// only.
#include "platform/engine/base/Event.h"

namespace Corvane::AssetLibrary::UI {

class IAssetCarousel {
public:
    virtual ~IAssetCarousel() = default;

    virtual bool IsOpen() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Raised when it has opened.
    virtual Engine::Event<>& Opened() = 0;
};

} // namespace Corvane::AssetLibrary::UI
