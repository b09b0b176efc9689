#pragma once
// The one audio output of an engine: a mixer that every incoming stream joins
// through an input of its own, a silent live source that keeps it running
// (and the level measured) while nobody speaks, the level meter, then the
// output sink. Made on the main thread; streams join from streaming threads
// and leave from the thread that closes their peer.
#include <functional>
#include <memory>
#include <string>

#include "platform/call/gst/Handles.h"

namespace Call::Gst {

class Output {
public:
    // Called with each mixed buffer's peak, on the output's streaming thread, until the
    // output is destroyed.
    using PeakReport = std::function<void(double)>;
    // Null when it cannot be built or started (logged).
    static std::unique_ptr<Output> Make(const std::string& sink, const std::string& probeName,
                                        PeakReport report);
    ~Output();

    // The name of the output's echo probe; empty without one.
    const std::string& EchoProbe() const { return echoProbe; }
    // A new input of the mix, or null (logged).
    Element Join();
    // Ends an input Join made.
    void Leave(Element input);

private:
    Output() = default;
    static GstPadProbeReturn OnMixed(GstPad*, GstPadProbeInfo* info, gpointer data);

    Element pipeline;
    Element mixer;
    std::string echoProbe;
    PeakReport report;
};

} // namespace Call::Gst
