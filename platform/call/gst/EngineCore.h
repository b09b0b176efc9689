#pragma once
// The state of a GStreamer media engine that its peers reach: the settings,
// the one audio output and its level, the send mute and the live peers. The
// public GstMediaEngine owns it; every peer connection keeps its engine (and
// so this) alive, and a peer's GStreamer threads reach it only weakly.
//
// Threads: any thread; each member says what guards it.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/call/GstMediaEngine.h"
#include "platform/call/gst/Output.h"

namespace Call::Gst {

struct Peer;

struct EngineCore {
    explicit EngineCore(GstMediaSettings settings) : settings(std::move(settings)) {}
    ~EngineCore() {
        // Stopped before the members its probe reports into go.
        output.reset();
    }

    // The mix every incoming audio stream joins, made on first use; null when it cannot be
    // built (logged).
    Output* MixedOutput();
    // Called with each mixed output buffer's peak.
    void ReportPeak(double peak);
    GstMediaEngine::OutputLevel TakeOutputLevel();
    // The peers not yet gone.
    std::vector<std::shared_ptr<Peer>> LivePeers();
    void AddPeer(std::shared_ptr<Peer> peer);

    const GstMediaSettings settings; // with the automatic choices made
    std::atomic<bool> muted{false};

private:
    std::mutex mutex;       // the level and the peers
    std::mutex outputMutex; // not the level's: the output's probe reports under that one
    std::unique_ptr<Output> output;
    bool outputFailed = false;
    std::vector<std::weak_ptr<Peer>> peers;
    GstMediaEngine::OutputLevel level;
};

} // namespace Call::Gst
