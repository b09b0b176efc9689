/*
 * Each enabling starts Choose, which turns the name of a packed asset into the address of a copied
 * file and then hands the address to the player. The package is read through a web request, and
 * the file is written on the pool.
 */
#include "media/components/SetMovie.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/net/WebRequest.h"

namespace Nuvok::VirtualTour {
namespace {

constexpr std::string_view kPackagedPrefix = "file:///";

bool WriteWholeFile(const std::filesystem::path& target, const Engine::ByteBuffer& bytes) {
    std::error_code ec;
    // The error code is not looked at: without the folder the file does not open, the stream stays
    // failed through the write, and the result is false.
    std::filesystem::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

void SetMovie::OnEnable() {
    StartRoutine(Choose());
}

Engine::Routine SetMovie::Choose() {
    if (movie.starts_with(kPackagedPrefix)) {
        const std::string name = movie.substr(kPackagedPrefix.size());
        const std::string source = "jar:file://" + Engine::Application::DataPath() + "!/assets/" + name;
        const std::filesystem::path target = Engine::Application::PersistentDataPath() + "/temp" +
                                             std::filesystem::path(source).extension().string();
        std::error_code ec;
        std::filesystem::remove(target, ec);
        auto request = std::make_shared<Net::WebRequest>(source);
        auto sending = request->Send();
        co_await sending;
        // A missing asset leaves whatever arrived (nothing): the player then
        // reports the unplayable file.
        if (request->hasError())
            Engine::Debug::LogWarning("SetMovie: " + request->error());
        // Held by a shared pointer so that copying the closure does not copy the movie's bytes.
        auto data = std::make_shared<Engine::ByteBuffer>(request->TakeData());
        auto write = [target, data] { return WriteWholeFile(target, *data); };
        auto writing = Engine::RunOnPool(std::move(write));
        if (!co_await writing)
            Engine::Debug::LogWarning("SetMovie: cannot write " + target.string());
        movie = "file://" + target.string();
    }
    if (auto* p = player.Get()) {
        // Set before the object goes active, so code that runs on activation already finds the
        // address.
        p->movieUrl = movie;
        p->gameObject()->SetActive(true);
    }
}

} // namespace Nuvok::VirtualTour
