/*
 * Checks that GStreamer and its needed elements are there, and finds audio devices from
 * environment variables and file names. Both results sit in function-local statics, so concurrent
 * first callers wait for one run and later ones read its outcome. The device look queries
 * GStreamer's element registry, so EnsureGstreamer has to run before FoundAudioDevices.
 */
#include "platform/call/gst/Devices.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/call/gst/Common.h"
#include "platform/call/gst/Handles.h"

namespace Call {

// Each direction is chosen apart: with only AlsaCapture and PulsePlayback true, the pair is
// alsasrc and pulsesink.
std::pair<std::string, std::string> ChooseAudioFragments(const AudioDevices& found) {
    std::string source = found.PulseCapture  ? "pulsesrc"
                         : found.AlsaCapture ? "alsasrc"
                                             : GstMediaSettings::SilentMicrophone;
    std::string sink = found.PulsePlayback  ? "pulsesink"
                       : found.AlsaPlayback ? "alsasink"
                                            : GstMediaSettings::LevelOnlyOutput;
    return {std::move(source), std::move(sink)};
}

namespace Gst {

void EnsureGstreamer() {
    // The failure is kept as text, not thrown in here: a throwing initialiser would run again on
    // the next call, while this way each call throws the same message.
    static const std::string failure = [] {
        Error error;
        if (!gst_init_check(nullptr, nullptr, Out(error)))
            return "GStreamer could not start: " + std::string(MessageOf(error));
        for (const char* name : {"webrtcbin", "nicesrc", "opusenc", "opusdec", "vp8enc", "vp8dec",
                                 "rtpopuspay", "rtpvp8pay", "rtpopusdepay", "rtpvp8depay", "audiotestsrc",
                                 "videotestsrc", "appsink", "appsrc", "volume", "audiomixer"}) {
            if (!HasElement(name))
                return fmt::format("The GStreamer element {} is missing.", name);
        }
        return std::string();
    }();
    if (!failure.empty())
        throw std::runtime_error(failure);
}

// Looks without connecting to anything (the sound server's device provider leaks its
// context when no server answers): the server's socket, and the cards' capture and playback
// device nodes.
const AudioDevices& FoundAudioDevices() {
    static const AudioDevices found = [] {
        namespace fs = std::filesystem;
        AudioDevices out;
        std::error_code error;
        bool server = false;
        // A non-empty PULSE_SERVER counts as a server without a socket check, since it may name a
        // remote one.
        if (const char* address = std::getenv("PULSE_SERVER"); address && *address)
            server = true;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
            server = server || fs::exists(fs::path(runtime) / "pulse" / "native", error);
        server = server || fs::exists("/run/pulse/native", error);
        out.PulseCapture = server && HasElement("pulsesrc");
        out.PulsePlayback = server && HasElement("pulsesink");
        bool capture = false, playback = false;
        // Without a readable /dev/snd the error is set and the loop never starts, leaving both
        // flags false.
        for (fs::directory_iterator it("/dev/snd", error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // ALSA's PCM nodes end in their direction: pcmC0D0c captures, pcmC0D0p plays, and
            // controlC0 is passed over.
            if (name.rfind("pcmC", 0) != 0 || name.empty())
                continue;
            capture = capture || name.back() == 'c';
            playback = playback || name.back() == 'p';
        }
        out.AlsaCapture = capture && HasElement("alsasrc");
        out.AlsaPlayback = playback && HasElement("alsasink");
        return out;
    }();
    return found;
}

} // namespace Gst
} // namespace Call
