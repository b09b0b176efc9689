#pragma once
// Owning handles of the GStreamer and GLib objects the media engine holds, so
// each reference is given back exactly once, on every path out, without a
// hand-written unref. A handle owns one reference; Adopt takes one the caller
// already holds (a getter's "transfer full"), Retain adds one, Sink takes a
// new element's floating reference. Out(handle) passes a handle where a C
// function writes an owned pointer (GError**, gchar**).
//
// Threads: a handle is a plain owner, used by one thread at a time.
#include <glib.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>
#include <memory>

namespace Call::Gst {

struct ObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
struct PromiseUnref {
    void operator()(GstPromise* promise) const { gst_promise_unref(promise); }
};
struct StructureFree {
    void operator()(GstStructure* structure) const { gst_structure_free(structure); }
};
struct SdpFree {
    void operator()(GstSDPMessage* sdp) const { gst_sdp_message_free(sdp); }
};
struct DescriptionFree {
    void operator()(GstWebRTCSessionDescription* d) const { gst_webrtc_session_description_free(d); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// Any GstObject: elements, pads, buses, factories, data channels, transceivers.
template <typename T> using ObjectRef = std::unique_ptr<T, ObjectUnref>;
using Element = ObjectRef<GstElement>;
using Pad = ObjectRef<GstPad>;
using Bus = ObjectRef<GstBus>;
using DataChannel = ObjectRef<GstWebRTCDataChannel>;
// A plain GObject (libnice's agent).
template <typename T> using GObjectRef = std::unique_ptr<T, GObjectUnref>;
using Caps = std::unique_ptr<GstCaps, CapsUnref>;
using Sample = std::unique_ptr<GstSample, SampleUnref>;
using Promise = std::unique_ptr<GstPromise, PromiseUnref>;
using Structure = std::unique_ptr<GstStructure, StructureFree>;
using Sdp = std::unique_ptr<GstSDPMessage, SdpFree>;
using Description = std::unique_ptr<GstWebRTCSessionDescription, DescriptionFree>;
using Error = std::unique_ptr<GError, ErrorFree>;
using Text = std::unique_ptr<gchar, GFree>;

template <typename T> ObjectRef<T> Adopt(T* object) {
    return ObjectRef<T>(object);
}
template <typename T> ObjectRef<T> Retain(T* object) {
    return ObjectRef<T>(object ? static_cast<T*>(gst_object_ref(object)) : nullptr);
}
// A new element's floating reference, made the handle's own.
inline Element Sink(GstElement* floating) {
    return Element(floating ? GST_ELEMENT(gst_object_ref_sink(floating)) : nullptr);
}

// Out(handle): the address a C function writes an owned pointer to; the handle takes it
// at the end of the call's full expression.
template <typename Handle> class OutPointer {
public:
    using Pointer = typename Handle::pointer;
    explicit OutPointer(Handle& owner) : owner(owner) {}
    ~OutPointer() { owner.reset(raw); }
    OutPointer(const OutPointer&) = delete;
    OutPointer& operator=(const OutPointer&) = delete;
    operator Pointer*() { return &raw; }

private:
    Handle& owner;
    Pointer raw = nullptr;
};
template <typename Handle> OutPointer<Handle> Out(Handle& owner) {
    return OutPointer<Handle>(owner);
}

// The error's text, or "unknown" without one.
inline const char* MessageOf(const Error& error) {
    return error && error->message ? error->message : "unknown";
}

} // namespace Call::Gst
