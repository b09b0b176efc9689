#pragma once
// GStreamer's start and the audio devices the automatic choice looks for.
// Any thread; each runs its work once a process.
#include "platform/call/GstMediaEngine.h"

namespace Call::Gst {

// Starts GStreamer; throws std::runtime_error when it or an element the engine needs is missing.
void EnsureGstreamer();

// Where the sound server and the sound cards show themselves, looked at once a process.
const AudioDevices& FoundAudioDevices();

} // namespace Call::Gst
