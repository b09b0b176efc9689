#pragma once
// One peer connection's GStreamer side: its bin in the engine's pipeline (its
// webrtcbin, the payloaders the engine's encoded streams feed, and what it
// receives) and what the negotiation learnt (state, media ids, data channels,
// the orientation extension). Its GStreamer objects are made and torn down on
// the caller's thread; GStreamer's threads reach it only through weak
// references, and find it closed once Close has begun.
#include <atomic>
#include <gst/sdp/sdp.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/call/IMediaEngine.h"
#include "platform/call/gst/Handles.h"

namespace Call::Gst {

struct EngineCore;

struct Peer : std::enable_shared_from_this<Peer> {
    std::weak_ptr<EngineCore> engine;
    std::shared_ptr<IPeerObserver> observer;
    MediaConfig media;
    Element webrtc; // set before any thread but the caller's sees the peer

    // A tee of the engine's send path, its pad that feeds this peer, and that pad's ghost on
    // the tee's branch, which links to the peer's bin.
    struct Feed {
        Element tee;
        Pad pad;
        Pad out;
    };

    std::mutex mutex;
    Element parent; // the engine's pipeline
    Element bin;    // in it; null once closed
    std::vector<Feed> feeds;
    Pad videoFeed; // the bin's pad the camera's tee feeds, if any
    bool closed = false;
    PeerState state = PeerState::New;
    double volume = 1.0;
    std::vector<Element> volumes;                // one per incoming audio stream
    std::vector<Element> mixInputs;              // their inputs of the mix
    std::map<std::string, DataChannel> channels; // open ones by label
    std::vector<DataChannel> allChannels;        // every one seen
    std::map<guint, std::string> mids;
    // Of the incoming picture, as its sender last said (0 until it does).
    std::atomic<int> rotation{0};
    // The orientation extension's id both ends agreed on, 0 for none; and what this end sends.
    std::atomic<int> orientationId{0};
    int sendRotation = 0;
    // The last offer it was given, which its answer follows.
    std::string remoteOffer;
    // Local candidates gathered so far; none at the end of gathering is an error.
    std::atomic<int> candidatesGathered{0};
    // The ICE addresses gathering was pinned to, for that error; empty: every address.
    std::string iceAddresses;
    std::atomic<bool> noCandidateReported{false};
    // The ICE agent's main context (owned reference), where the gathering watch runs.
    GMainContext* iceContext = nullptr;
    // How long a gathering may go without a candidate before it is reported.
    static constexpr guint kGatheringSeconds = 5;

    ~Peer();
    // Takes the bin out of the engine's pipeline: its feeds first, so no tee waits on it.
    static void Detach(GstElement* parent, Element bin, std::vector<Feed> feeds);
    // Links a tee of the engine's send path to a pad of the bin. False when it cannot (logged).
    bool AddFeed(GstElement* tee, GstPad* into);

    // GStreamer's threads hold a peer through a weak reference of their own, freed with
    // the signal, promise or probe that carries it.
    using Weak = std::weak_ptr<Peer>;
    static void FreeWeak(gpointer data, GClosure*) { delete static_cast<Weak*>(data); }
    static void FreeWeakNotify(gpointer data) { delete static_cast<Weak*>(data); }
    // The peer behind a weak reference, or null once it is gone or closed.
    static std::shared_ptr<Peer> Lock(gpointer data);
    Weak* NewWeak() { return new Weak(weak_from_this()); }
    template <typename F> void Connect(gpointer instance, const char* signal, F handler) {
        g_signal_connect_data(instance, signal, G_CALLBACK(handler), NewWeak(), FreeWeak, GConnectFlags(0));
    }

    void SetState(PeerState next);
    // Connects webrtcbin's signals of the negotiation, of incoming streams and data channels.
    void ConnectSignals();
    // STUN and TURN servers, and the local addresses ICE may gather on (none: every one).
    void ConfigureIce(const std::vector<IceServer>& servers, const std::vector<std::string>& addresses);
    // Asks webrtcbin for an offer, then hands it to the observer.
    void CreateOffer();
    // Applies a remote description; an offer is answered through the observer.
    void SetRemoteDescription(const SessionDescription& description);
    void AddRemoteCandidate(const IceCandidate& candidate);
    // Opens the two data channels an offerer makes.
    void OpenDataChannels();
    bool SendText(std::string_view text, bool reliable);
    void WatchChannel(GstWebRTCDataChannel* channel);

private:
    void RememberMids(const GstSDPMessage* sdp);
    // False when it cannot (logged, and the peer failed).
    bool AnswerWithOfferedExtensions(Description& answer);
    // A picture a new receiver can start from, asked of the shared camera's encoder.
    void RequestKeyFrame();
    void ChannelOpened(GstWebRTCDataChannel* channel);

    static void OnNegotiationNeeded(GstElement*, gpointer) {}
    static void OnIceCandidate(GstElement*, guint index, gchar* candidate, gpointer data);
    static void OnConnectionState(GObject* object, GParamSpec*, gpointer data);
    static void OnGatheringState(GObject* object, GParamSpec*, gpointer data);
    void ReportIfNoCandidate();
    static void OnDescriptionCreated(GstPromise* promise, gpointer data);
    static void OnRemoteOfferSet(GstPromise* promise, gpointer data);
    static void OnChannelOpen(GstWebRTCDataChannel* channel, gpointer data);
    static void OnChannelText(GstWebRTCDataChannel* channel, gchar* text, gpointer data);
    static void OnDataChannel(GstElement*, GstWebRTCDataChannel* channel, gpointer data);
};

// The id a description gives the orientation extension of its video, or 0 without one.
int OrientationIdOf(const GstSDPMessage* sdp);

} // namespace Call::Gst
