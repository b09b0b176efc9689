#pragma once
// The registered system the conference's media providers hang under (the
// media configuration, the headset's audio manager). It has no behaviour of
// its own. Main thread only.
#include "platform/framework/BaseService.h"

namespace Corvane::WebRTC {

class WebRTCService final : public Framework::BaseService {
public:
    WebRTCService() : BaseService("WebRTCService") {}
};

} // namespace Corvane::WebRTC
