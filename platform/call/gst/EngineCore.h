#pragma once
// The state of a GStreamer media engine that its peers reach: the settings,
// the one pipeline with what it sends, the one audio output and its level,
// and the send mute. The public GstMediaEngine owns it; every peer connection
// keeps its engine (and so this) alive, and a peer's GStreamer threads reach
// it only weakly.
//
// Threads: any thread; each member says what guards it.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/call/GstMediaEngine.h"
#include "platform/call/gst/Output.h"
#include "platform/call/gst/SendPath.h"

namespace Call::Gst {

struct EngineCore {
    explicit EngineCore(GstMediaSettings settings) : settings(std::move(settings)) {}
    ~EngineCore() {
        // The send path's echo canceller holds the output's probe: the sending side stops
        // first, then the output, before the members its probe reports into go.
        sendPath.reset();
        output.reset();
    }

    // The mix every incoming audio stream joins, made on first use; null when it cannot be
    // built (logged).
    Output* MixedOutput();
    // Called with each mixed output buffer's peak.
    void ReportPeak(double peak);
    GstMediaEngine::OutputLevel TakeOutputLevel();

    const GstMediaSettings settings; // with the automatic choices made
    std::atomic<bool> muted{false};
    // The pipeline every peer joins, with the one path that sends to all of them (its own lock).
    std::unique_ptr<SendPath> sendPath = std::make_unique<SendPath>();

private:
    std::mutex mutex;       // the level
    std::mutex outputMutex; // not the level's: the output's probe reports under that one
    std::unique_ptr<Output> output;
    bool outputFailed = false;
    GstMediaEngine::OutputLevel level;
};

} // namespace Call::Gst
