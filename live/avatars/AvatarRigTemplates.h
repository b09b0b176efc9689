#pragma once
// The three avatar rig templates, built in code and kept inactive (as
// prefabs are) under one object that survives scene loads: the default rig
// (a headset participant without a model address), the avatar-service rig
// (takes its model from the pool through ReadyPlayerLoader) and the web rig
// (shows the participant's camera through WebRTCClientView). Every rig
// carries AvatarDriver, a visuals root, a name tag with its mute icon that
// turns to the player. Main thread; needs a current runtime.
#include "live/avatars/AvatarServiceProfile.h"

namespace Corvane::Avatars {

class AvatarRigTemplates {
public:
    static constexpr std::string_view RootName = "AvatarRigTemplates";

    // Builds the templates once per runtime and names them in a profile.
    static AvatarServiceProfile Build();
};

} // namespace Corvane::Avatars
