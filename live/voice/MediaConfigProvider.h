#pragma once
// The conference's media configuration, a data provider under WebRTCService:
// the profile's switches, except that a spectator sends neither sound nor
// picture. Main thread only.
#include "live/interfaces/IMediaConfigProvider.h"
#include "live/voice/MediaConfigProviderProfile.h"
#include "platform/framework/BaseService.h"

namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::WebRTC {

class MediaConfigProvider final : public Framework::BaseDataProvider, public IMediaConfigProvider {
public:
    explicit MediaConfigProvider(MediaConfigProviderProfile profile = {});

    void Initialize() override;
    Call::MediaConfig GetMediaConfig() override;

    const MediaConfigProviderProfile& Profile() const { return profile; }

private:
    MediaConfigProviderProfile profile;
    Sessions::ISessionService* sessionService = nullptr;
};

} // namespace Corvane::WebRTC
