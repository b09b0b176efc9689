#include "platform/call/gst/Peer.h"

#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <gst/video/video.h>
#include <nice/agent.h>
#include <utility>

#include "platform/call/gst/Common.h"
#include "platform/call/gst/HeaderExtensions.h"
#include "platform/call/gst/MediaBranches.h"

namespace Call::Gst {

namespace {

// "stun:host:port" as webrtcbin wants it ("stun://host:port"); TURN with its credentials,
// escaped, since a password may hold any character.
std::string StunUrl(const std::string& url) {
    auto colon = url.find(':');
    return "stun://" + url.substr(colon + 1);
}

std::string TurnUrl(const IceServer& server) {
    auto colon = server.Url.find(':');
    std::string scheme = server.Url.substr(0, colon);
    std::string rest = server.Url.substr(colon + 1);
    Text user(g_uri_escape_string(server.UserName.c_str(), nullptr, FALSE));
    Text pass(g_uri_escape_string(server.Password.c_str(), nullptr, FALSE));
    return fmt::format("{}://{}:{}@{}", scheme, user.get(), pass.get(), rest);
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::string LabelOf(GstWebRTCDataChannel* channel) {
    gchar* raw = nullptr;
    g_object_get(channel, "label", &raw, nullptr);
    Text label(raw);
    return label ? label.get() : "";
}

} // namespace

int OrientationIdOf(const GstSDPMessage* sdp) {
    for (guint i = 0; i < gst_sdp_message_medias_len(sdp); ++i) {
        const GstSDPMedia* media = gst_sdp_message_get_media(sdp, i);
        if (std::strcmp(gst_sdp_media_get_media(media), "video") != 0)
            continue;
        for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a) {
            const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, a);
            if (!attribute->key || !attribute->value || std::strcmp(attribute->key, "extmap") != 0 ||
                !std::strstr(attribute->value, OrientationUri))
                continue;
            // "id[/direction] uri": the one-byte form takes ids 1 to 14, the two-byte form up to 255.
            const int id = std::atoi(attribute->value);
            if (id >= 1 && id <= 255)
                return id;
        }
    }
    return 0;
}

Peer::~Peer() {
    // Only a peer that never started gets here with its bin: Close takes it otherwise.
    if (bin)
        Detach(parent.get(), std::move(bin), std::move(feeds));
    if (iceContext)
        g_main_context_unref(iceContext);
}

void Peer::Detach(GstElement* parent, Element bin, std::vector<Feed> feeds) {
    for (auto& feed : feeds) {
        if (Pad into{gst_pad_get_peer(feed.out.get())})
            gst_pad_unlink(feed.out.get(), into.get());
        if (Element branch{gst_pad_get_parent_element(feed.out.get())})
            gst_element_remove_pad(branch.get(), feed.out.get());
        gst_element_release_request_pad(feed.tee.get(), feed.pad.get());
    }
    // Stopping joins the bin's streaming threads.
    gst_element_set_state(bin.get(), GST_STATE_NULL);
    // A peer that failed while it was built may not have joined the pipeline yet.
    if (parent && GST_ELEMENT_PARENT(bin.get()) == parent)
        gst_bin_remove(GST_BIN(parent), bin.get());
}

bool Peer::AddFeed(GstElement* tee, GstPad* into) {
    Feed feed{Retain(tee), Pad(gst_element_request_pad_simple(tee, "src_%u")), nullptr};
    // The tee sits in its branch's bin: its pad reaches the peer's bin through a ghost.
    Element branch(feed.pad ? GST_ELEMENT(gst_element_get_parent(tee)) : nullptr);
    if (GstPad* ghost = branch ? gst_ghost_pad_new(nullptr, feed.pad.get()) : nullptr) {
        feed.out = Retain(ghost);
        if (!gst_element_add_pad(branch.get(), ghost)) // takes the ghost's floating reference
            feed.out.reset();
    }
    if (!feed.out || gst_pad_link(feed.out.get(), into) != GST_PAD_LINK_OK) {
        LogWarning("The media engine could not feed a peer connection.");
        if (feed.out && branch)
            gst_element_remove_pad(branch.get(), feed.out.get());
        if (feed.pad)
            gst_element_release_request_pad(tee, feed.pad.get());
        return false;
    }
    std::lock_guard lock(mutex);
    feeds.push_back(std::move(feed));
    return true;
}

void Peer::RequestKeyFrame() {
    Pad feed;
    {
        std::lock_guard lock(mutex);
        feed = Retain(videoFeed.get());
    }
    // Upstream through the camera's tee to its encoder.
    if (feed)
        gst_pad_push_event(feed.get(),
                           gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
}

std::shared_ptr<Peer> Peer::Lock(gpointer data) {
    auto self = static_cast<Weak*>(data)->lock();
    if (!self)
        return nullptr;
    std::lock_guard lock(self->mutex);
    return self->closed ? nullptr : self;
}

void Peer::SetState(PeerState next) {
    {
        std::lock_guard lock(mutex);
        if (closed || state == next)
            return;
        state = next;
    }
    observer->OnStateChanged(next);
}

void Peer::ConnectSignals() {
    Connect(webrtc.get(), "on-negotiation-needed", OnNegotiationNeeded);
    Connect(webrtc.get(), "on-ice-candidate", OnIceCandidate);
    Connect(webrtc.get(), "notify::connection-state", OnConnectionState);
    Connect(webrtc.get(), "notify::ice-gathering-state", OnGatheringState);
    Connect(webrtc.get(), "pad-added", OnIncomingPad);
    Connect(webrtc.get(), "on-data-channel", OnDataChannel);
}

void Peer::ConfigureIce(const std::vector<IceServer>& servers, const std::vector<std::string>& addresses) {
    for (const auto& server : servers) {
        if (StartsWith(server.Url, "stun:")) {
            g_object_set(webrtc.get(), "stun-server", StunUrl(server.Url).c_str(), nullptr);
        } else if (StartsWith(server.Url, "turn:") || StartsWith(server.Url, "turns:")) {
            gboolean added = FALSE;
            g_signal_emit_by_name(webrtc.get(), "add-turn-server", TurnUrl(server).c_str(), &added);
        }
    }
    {
        std::lock_guard lock(mutex);
        for (const auto& address : addresses)
            iceAddresses += (iceAddresses.empty() ? "" : ", ") + address;
    }
    GstWebRTCICE* rawIce = nullptr;
    g_object_get(webrtc.get(), "ice-agent", &rawIce, nullptr);
    ObjectRef<GstWebRTCICE> ice(rawIce);
    NiceAgent* rawAgent = nullptr;
    if (ice && g_object_class_find_property(G_OBJECT_GET_CLASS(ice.get()), "agent"))
        g_object_get(ice.get(), "agent", &rawAgent, nullptr);
    GObjectRef<NiceAgent> agent(rawAgent);
    if (!agent)
        return;
    // No UPnP discovery, whatever the addresses: it multicasts SSDP to the
    // whole network and holds up gathering on machines without a gateway.
    g_object_set(agent.get(), "upnp", FALSE, nullptr);
    // The agent's own loop runs the gathering watch.
    GMainContext* context = nullptr;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(agent.get()), "main-context"))
        g_object_get(agent.get(), "main-context", &context, nullptr);
    if (context) {
        std::lock_guard lock(mutex);
        if (!iceContext)
            iceContext = g_main_context_ref(context);
    }
    if (addresses.empty())
        return;
    g_object_set(agent.get(), "ice-tcp", FALSE, nullptr);
    for (const auto& address : addresses) {
        NiceAddress local;
        nice_address_init(&local);
        if (nice_address_set_from_string(&local, address.c_str()))
            nice_agent_add_local_address(agent.get(), &local);
        else
            LogWarning(fmt::format("The media engine ignores the ICE address {}.", address));
    }
}

// Everything below but the calls of the peer connection runs on GStreamer's threads;
// nothing waits on a promise there.

void Peer::OnIceCandidate(GstElement*, guint index, gchar* candidate, gpointer data) {
    auto self = Lock(data);
    if (!self || !candidate)
        return;
    std::string mid;
    {
        std::lock_guard lock(self->mutex);
        auto found = self->mids.find(index);
        if (found != self->mids.end())
            mid = found->second;
    }
    ++self->candidatesGathered;
    self->observer->OnLocalCandidate({candidate, mid, static_cast<int>(index)});
}

// A gathering that ends, or goes on for seconds, without a single candidate
// leaves the peer waiting for a connection that cannot come (libnice never
// ends a gathering that has no address to gather on): say so, once, with
// where it looked.
void Peer::OnGatheringState(GObject* object, GParamSpec*, gpointer data) {
    auto self = Lock(data);
    if (!self)
        return;
    GstWebRTCICEGatheringState value;
    g_object_get(object, "ice-gathering-state", &value, nullptr);
    if (value == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE) {
        self->ReportIfNoCandidate();
        return;
    }
    if (value != GST_WEBRTC_ICE_GATHERING_STATE_GATHERING)
        return;
    GMainContext* context = nullptr;
    {
        std::lock_guard lock(self->mutex);
        context = self->iceContext;
    }
    if (!context)
        return;
    GSource* source = g_timeout_source_new_seconds(kGatheringSeconds);
    g_source_set_callback(
        source,
        [](gpointer weak) -> gboolean {
            if (auto peer = Lock(weak))
                peer->ReportIfNoCandidate();
            return G_SOURCE_REMOVE;
        },
        new Weak(self), [](gpointer weak) { delete static_cast<Weak*>(weak); });
    g_source_attach(source, context);
    g_source_unref(source);
}

void Peer::ReportIfNoCandidate() {
    if (candidatesGathered > 0 || noCandidateReported.exchange(true))
        return;
    std::string addresses;
    {
        std::lock_guard lock(mutex);
        addresses = iceAddresses;
    }
    LogError(addresses.empty()
                 ? std::string(
                       "ICE gathered no candidate on any address of this machine; the peer cannot connect.")
                 : fmt::format("ICE gathered no candidate on the address {}; the peer cannot connect (is it "
                               "an address of this machine?).",
                               addresses));
}

void Peer::OnConnectionState(GObject* object, GParamSpec*, gpointer data) {
    auto self = Lock(data);
    if (!self)
        return;
    GstWebRTCPeerConnectionState value;
    g_object_get(object, "connection-state", &value, nullptr);
    switch (value) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
        self->SetState(PeerState::Connecting);
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
        // The shared camera's encoder is in the middle of its stream: without a key frame this
        // peer would see nothing until the next one comes by itself.
        self->RequestKeyFrame();
        self->SetState(PeerState::Connected);
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
        self->SetState(PeerState::Failed);
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
        self->SetState(PeerState::Closed);
        break;
    default:
        // Disconnected may recover by itself; the signalling link says when a peer is gone.
        break;
    }
}

void Peer::RememberMids(const GstSDPMessage* sdp) {
    std::lock_guard lock(mutex);
    for (guint i = 0; i < gst_sdp_message_medias_len(sdp); ++i) {
        const char* mid = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(sdp, i), "mid");
        if (mid)
            mids[i] = mid;
    }
}

// The reply of create-offer or create-answer: set it locally and hand it on.
void Peer::OnDescriptionCreated(GstPromise* rawPromise, gpointer data) {
    Promise promise(rawPromise);
    auto self = Lock(data);
    if (!self || gst_promise_wait(promise.get()) != GST_PROMISE_RESULT_REPLIED)
        return;
    const GstStructure* reply = gst_promise_get_reply(promise.get());
    GstWebRTCSessionDescription* rawDescription = nullptr;
    const char* field = gst_structure_has_field(reply, "offer") ? "offer" : "answer";
    gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &rawDescription, nullptr);
    Description description(rawDescription);
    promise.reset();
    if (!description) {
        LogWarning("The media engine could not make a session description.");
        self->SetState(PeerState::Failed);
        return;
    }
    if (description->type == GST_WEBRTC_SDP_TYPE_ANSWER && !self->AnswerWithOfferedExtensions(description))
        return;
    self->RememberMids(description->sdp);
    g_signal_emit_by_name(self->webrtc.get(), "set-local-description", description.get(), nullptr);
    Text text(gst_sdp_message_as_text(description->sdp));
    const bool offer = description->type == GST_WEBRTC_SDP_TYPE_OFFER;
    description.reset();
    self->observer->OnLocalDescription(
        {offer ? SessionDescription::Kind::Offer : SessionDescription::Kind::Answer, text.get()});
}

// webrtcbin answers with the header extensions of its own caps, at their ids: the offer's
// ids (and only what it offers) are put in their place, or a standard peer refuses the answer.
bool Peer::AnswerWithOfferedExtensions(Description& answer) {
    std::string offer;
    {
        std::lock_guard lock(mutex);
        offer = remoteOffer;
    }
    Text text(gst_sdp_message_as_text(answer->sdp));
    const std::string matched = MatchOfferedExtensions(text.get(), offer);
    Sdp sdp;
    gst_sdp_message_new_from_text(matched.c_str(), Out(sdp));
    if (!sdp || gst_sdp_message_medias_len(sdp.get()) != gst_sdp_message_medias_len(answer->sdp)) {
        LogWarning("The media engine could not make its answer.");
        SetState(PeerState::Failed);
        return false;
    }
    answer.reset(gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, sdp.release()));
    return true;
}

void Peer::OnRemoteOfferSet(GstPromise* promise, gpointer data) {
    const Promise replied(promise); // nothing in the reply is read
    auto self = Lock(data);
    if (!self)
        return;
    auto* next = gst_promise_new_with_change_func(OnDescriptionCreated, self->NewWeak(), FreeWeakNotify);
    g_signal_emit_by_name(self->webrtc.get(), "create-answer", nullptr, next);
}

// The calls of the peer connection, on its caller's thread.

void Peer::OpenDataChannels() {
    for (const char* label : {"reliable", "unreliable"}) {
        Structure options(std::strcmp(label, "reliable") == 0
                              ? gst_structure_new("options", "ordered", G_TYPE_BOOLEAN, TRUE, nullptr)
                              : gst_structure_new("options", "ordered", G_TYPE_BOOLEAN, FALSE,
                                                  "max-retransmits", G_TYPE_INT, 0, nullptr));
        GstWebRTCDataChannel* raw = nullptr;
        g_signal_emit_by_name(webrtc.get(), "create-data-channel", label, options.get(), &raw);
        DataChannel channel(raw);
        if (channel)
            WatchChannel(channel.get());
        else
            LogWarning("The media engine could not open a data channel.");
    }
}

void Peer::CreateOffer() {
    // A renegotiation after a failure would ask for an ICE restart here, but webrtcbin of
    // GStreamer 1.22 takes no "ice-restart" option (nor any other way to new credentials):
    // the fresh offer keeps them, and ICE goes on checking the pairs it has.
    auto* promise = gst_promise_new_with_change_func(OnDescriptionCreated, NewWeak(), FreeWeakNotify);
    g_signal_emit_by_name(webrtc.get(), "create-offer", nullptr, promise);
}

void Peer::SetRemoteDescription(const SessionDescription& description) {
    Sdp sdp;
    gst_sdp_message_new_from_text(description.Sdp.c_str(), Out(sdp));
    if (!sdp || gst_sdp_message_medias_len(sdp.get()) == 0) {
        LogWarning("The media engine was given a session description it cannot read.");
        SetState(PeerState::Failed);
        return;
    }
    orientationId = OrientationIdOf(sdp.get());
    const bool offer = description.Type == SessionDescription::Kind::Offer;
    if (offer) {
        std::lock_guard lock(mutex);
        remoteOffer = description.Sdp;
    }
    Description remote(gst_webrtc_session_description_new(
        offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, sdp.release())); // takes the message
    if (offer)
        SetState(PeerState::Connecting);
    Promise promise(offer ? gst_promise_new_with_change_func(OnRemoteOfferSet, NewWeak(), FreeWeakNotify)
                          : gst_promise_new());
    // An offer's promise is webrtcbin's to reply to, and its change function frees it.
    GstPromise* handed = offer ? promise.release() : promise.get();
    g_signal_emit_by_name(webrtc.get(), "set-remote-description", remote.get(), handed);
}

void Peer::AddRemoteCandidate(const IceCandidate& candidate) {
    g_signal_emit_by_name(webrtc.get(), "add-ice-candidate", static_cast<guint>(candidate.SdpMLineIndex),
                          candidate.Candidate.c_str());
}

bool Peer::SendText(std::string_view text, bool reliable) {
    DataChannel channel;
    {
        std::lock_guard lock(mutex);
        if (closed || state != PeerState::Connected)
            return false;
        auto found = channels.find(reliable ? "reliable" : "unreliable");
        if (found == channels.end())
            found = channels.find("reliable");
        if (found == channels.end())
            return false;
        channel = Retain(found->second.get());
    }
    std::string copy(text);
    Error error;
    const bool sent = gst_webrtc_data_channel_send_string_full(channel.get(), copy.c_str(), Out(error));
    if (error)
        LogWarning(fmt::format("The media engine could not send a text: {}", MessageOf(error)));
    return sent;
}

// Data channels. An answerer's channel may arrive already open and report opening too:
// opening twice only records it twice.
void Peer::ChannelOpened(GstWebRTCDataChannel* channel) {
    std::string name = LabelOf(channel);
    std::lock_guard lock(mutex);
    if (closed || !media.UseDataChannels || channels.count(name))
        return;
    channels[name] = Retain(channel);
}

void Peer::OnChannelOpen(GstWebRTCDataChannel* channel, gpointer data) {
    if (auto self = Lock(data))
        self->ChannelOpened(channel);
}

void Peer::OnChannelText(GstWebRTCDataChannel* channel, gchar* text, gpointer data) {
    auto self = Lock(data);
    if (!self || !text || !self->media.UseDataChannels)
        return;
    const bool reliable = LabelOf(channel) != "unreliable";
    self->observer->OnText(text, reliable);
}

void Peer::WatchChannel(GstWebRTCDataChannel* channel) {
    {
        std::lock_guard lock(mutex);
        allChannels.push_back(Retain(channel));
    }
    Connect(channel, "on-open", OnChannelOpen);
    Connect(channel, "on-message-string", OnChannelText);
    GstWebRTCDataChannelState ready;
    g_object_get(channel, "ready-state", &ready, nullptr);
    if (ready == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN)
        ChannelOpened(channel);
}

void Peer::OnDataChannel(GstElement*, GstWebRTCDataChannel* channel, gpointer data) {
    if (auto self = Lock(data))
        self->WatchChannel(channel);
}

} // namespace Call::Gst
