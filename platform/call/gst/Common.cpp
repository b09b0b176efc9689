/*
 * Puts the engine's log lines under one prefix and handles bus messages in a sync handler, on
 * whichever thread posts them, so no main loop has to run.
 */
#include "platform/call/gst/Common.h"

#include <fmt/format.h>

#include "platform/call/gst/Handles.h"
#include "platform/engine/base/Debug.h"

namespace Call::Gst {

namespace {

GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        Error error;
        gst_message_parse_error(message, Out(error), nullptr);
        LogWarning(fmt::format("The media engine reported an error: {}", MessageOf(error)));
    }
    return GST_BUS_DROP;
}

} // namespace

void LogWarning(const std::string& text) {
    Engine::Debug::LogWarning("[Call] " + text);
}

void LogError(const std::string& text) {
    Engine::Debug::LogError("[Call] " + text);
}

void DropBusMessages(GstElement* pipeline) {
    Bus bus(gst_element_get_bus(pipeline));
    gst_bus_set_sync_handler(bus.get(), OnBusMessage, nullptr, nullptr);
}

bool HasElement(const char* name) {
    // The lookup hands over a reference; the temporary handle gives it back once it has been
    // compared with null.
    return ObjectRef<GstElementFactory>(gst_element_factory_find(name)) != nullptr;
}

} // namespace Call::Gst
