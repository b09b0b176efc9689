#pragma once
// Turns the call's decoded frames into engine textures: one I420 texture per
// connection (and one for the local camera), reused while the size stays, and
// written at most once per engine frame with the newest frame handed in since
// the last one. A frame costs one copy, here: from the decoder's buffer (which
// the frame holds) into the texture, honouring both strides; frames handed in
// between two engine frames replace each other without being copied.
//
// Threads: main thread only (a component). Textures are shared with whoever
// shows them; the processor keeps writing into the same one.
#include <map>
#include <memory>
#include <utility>

#include "platform/call/ConnectionId.h"
#include "platform/call/ICall.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/Component.h"

namespace Call {

struct ProcessedFrame {
    Call::ConnectionId ConnectionId;
    std::shared_ptr<Engine::Texture2D> Texture;
    int Width = 0;
    int Height = 0;
    // Clockwise degrees the picture must be turned to stand upright.
    int Rotation = 0;
    bool IsLocalFrame = false;
};

class FrameProcessor final : public Engine::Component {
public:
    std::string_view TypeName() const override { return "FrameProcessor"; }

    // A FrameUpdate of the call; other events are ignored.
    void ProcessFrame(const CallEventArgs& args);
    // Drops the texture and any pending frame of a connection that ended.
    void Forget(Call::ConnectionId id);
    std::shared_ptr<Engine::Texture2D> TextureOf(Call::ConnectionId id, bool local = false) const;
    // How many textures were written since the processor was made.
    std::size_t Uploads() const { return uploads; }

    // Raised once per written texture, in LateUpdate.
    Engine::Event<const ProcessedFrame&> FrameProcessed;

    void LateUpdate() override;

private:
    using Key = std::pair<Call::ConnectionId, bool>;
    std::map<Key, std::shared_ptr<const VideoFrame>> pending;
    std::map<Key, std::shared_ptr<Engine::Texture2D>> textures;
    std::size_t uploads = 0;
};

} // namespace Call
