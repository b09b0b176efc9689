#pragma once
// On a rig built from the avatar-service template: when the rig starts it
// takes a pooled model for its record's address and makes it the rig's
// model, then removes itself. Without the provider, the record or a pool for
// the address the rig stays without a model, and the loader does not try
// again. Main thread only; on the rig.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::Avatars {

class ReadyPlayerLoader final : public Engine::ComponentT<ReadyPlayerLoader> {
public:
    std::string_view TypeName() const override { return "ReadyPlayerLoader"; }
    void Start() override;
};

} // namespace Corvane::Avatars
