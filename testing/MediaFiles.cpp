#include "testing/MediaFiles.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <gst/gst.h>

namespace Testing {

namespace {
void Put32(std::ofstream& out, std::uint32_t v) {
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    out.write(b, 4);
}
void Put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
} // namespace

TemporaryMediaFolder::TemporaryMediaFolder() {
    std::random_device rd;
    folder = std::filesystem::temp_directory_path() /
             ("corvane-media-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder);
}

TemporaryMediaFolder::~TemporaryMediaFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

std::filesystem::path TemporaryMediaFolder::WriteY4m(const std::string& name, int width, int height,
                                                     int frames, int fps, std::uint8_t y, std::uint8_t u,
                                                     std::uint8_t v) {
    auto file = folder / name;
    std::ofstream out(file, std::ios::binary);
    out << "YUV4MPEG2 W" << width << " H" << height << " F" << fps << ":1 Ip A1:1 C420jpeg\n";
    std::vector<char> luma(static_cast<std::size_t>(width) * height, static_cast<char>(y));
    std::vector<char> cb(static_cast<std::size_t>(width / 2) * (height / 2), static_cast<char>(u));
    std::vector<char> cr(cb.size(), static_cast<char>(v));
    for (int f = 0; f < frames; ++f) {
        out << "FRAME\n";
        out.write(luma.data(), static_cast<std::streamsize>(luma.size()));
        out.write(cb.data(), static_cast<std::streamsize>(cb.size()));
        out.write(cr.data(), static_cast<std::streamsize>(cr.size()));
    }
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::filesystem::path TemporaryMediaFolder::WriteWavRamp(const std::string& name, int rate, int frames,
                                                         int step) {
    auto file = folder / name;
    std::ofstream out(file, std::ios::binary);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 4;
    out.write("RIFF", 4);
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 2);
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate) * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (int i = 0; i < frames; ++i) {
        auto s = static_cast<std::uint16_t>(RampSample(i, step));
        Put16(out, s);
        Put16(out, s);
    }
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::filesystem::path TemporaryMediaFolder::WriteVp8WebM(const std::string& name, int width, int height,
                                                         int frames, int fps, std::uint32_t rgb) {
    auto file = folder / name;
    gst_init(nullptr, nullptr);
    // Every picture a key frame at a high quality, so a flat colour decodes as itself.
    const auto description =
        fmt::format("videotestsrc num-buffers={0} pattern=solid-color foreground-color={1} ! "
                    "video/x-raw,format=I420,width={2},height={3},framerate={4}/1 ! "
                    "vp8enc deadline=1 keyframe-max-dist=1 min-quantizer=4 max-quantizer=10 ! webmmux ! "
                    "filesink location=\"{5}\"",
                    frames, 0xff000000u | rgb, width, height, fps, file.string());
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        std::string message = error ? error->message : "no pipeline";
        g_clear_error(&error);
        throw std::runtime_error("cannot write " + file.string() + ": " + message);
    }
    g_clear_error(&error);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool written = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!written)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::string TemporaryMediaFolder::Location(const std::filesystem::path& file) {
    return "file://" + file.string();
}

} // namespace Testing
