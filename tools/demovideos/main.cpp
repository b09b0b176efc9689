// corvane-demovideos: writes the demo videos (a flat and a 360-degree clip,
// H.264 in MP4, made in code and encoded by libVLC) into a folder, for the
// local object store to serve beside the demo pictures. A video already in
// the folder is kept unless --force is given.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/vlc/Vlc.h"
#include "tools/common/CommandLine.h"
#include "tools/common/media/DemoVideos.h"

// libVLC keeps some memory of its core until the process ends, and frees its
// plugins' only when they are unloaded; a leak-checking build of this program
// would fail on memory that is the library's. One instance kept for the run
// keeps the plugins loaded, and the core's allocations are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvlccore.so\n";
}

namespace {

const char* UsageText = "usage: corvane-demovideos --out DIR [--force]\n"
                        "Writes demo-flat.mp4 and demo-360.mp4 into DIR and prints each path.\n";

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    bool force = false;
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        Tools::Arguments reader(args);
        while (reader.Next()) {
            const std::string& flag = reader.Option();
            if (flag == "--help" || flag == "-h") {
                std::cout << UsageText;
                return 0;
            }
            if (flag == "--force")
                force = true;
            else if (flag == "--out")
                out = reader.Value();
            else
                throw std::invalid_argument("unknown option " + flag);
        }
        if (out.empty())
            throw std::invalid_argument("--out is needed");
    } catch (const std::exception& e) {
        std::cerr << "corvane-demovideos: " << e.what() << "\n" << UsageText;
        return 2;
    }
    [[maybe_unused]] static auto* keptLoaded = Vlc::Instance::Create({"--quiet"}).release();
    try {
        for (const auto& video : Tools::DemoVideos()) {
            const auto file = out / video.name;
            if (force || !std::filesystem::exists(file))
                Tools::WriteDemoVideo(video, file);
            std::cout << file.string() << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "corvane-demovideos: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
