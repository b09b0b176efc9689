/*
 * Stores files below one root folder and reads them back, turning failed saves and reads into
 * null. Look-ups, saves and reads all go through FullPath, which checks the name and sub-folder
 * before any disk access. Both save forms end in SaveFile, which creates the folder and then
 * replaces the target through a temporary file. The root is worked out once, in the constructor. A
 * small validator at the end rewrites names for the file service.
 */
#include "capture/files/DefaultFileAccessProvider.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "capture/files/FileService.h"
#include "data/core/Text.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/tasks/Executor.h"

namespace Corvane::Files {
namespace fs = std::filesystem;

namespace {

// A value outside the enum, which a cast from an integer can produce, is printed as its number: 7
// gives "7".
std::string LocationName(FileSaveLocation location) {
    switch (location) {
    case FileSaveLocation::PersistentDataPath:
        return "PersistentDataPath";
    case FileSaveLocation::Downloads:
        return "Downloads";
    }
    return std::to_string(static_cast<int>(location));
}

fs::path RootFor(const FileService& parent) {
    const fs::path data = Engine::Application::PersistentDataPath();
    switch (parent.ApplicationFilesLocation()) {
    case FileSaveLocation::PersistentDataPath:
        return data;
    case FileSaveLocation::Downloads: {
        const std::string& folder = parent.Profile().downloadsFolder;
        // The path operator drops its left side when the right side is absolute: with data at
        // /data, "Shots" gives /data/Shots, but "/mnt/shots" gives /mnt/shots.
        return folder.empty() ? data / "Download" : data / folder;
    }
    }
    // The throw leaves the constructor, so no provider exists without a root.
    throw std::logic_error(fmt::format("Please implement {} support in {}.",
                                       LocationName(parent.ApplicationFilesLocation()),
                                       "DefaultFileAccessProvider"));
}

// The counter keeps names apart within the process, and the random part keeps apart processes that
// write to the same folder. Each thread has its own generator, so only the counter has to be
// atomic.
std::string TempSuffix() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    return fmt::format(".tmp-{:x}-{:x}", random(), counter++);
}

// Temporary file beside the target, every byte written and flushed, then
// renamed over it: the target is always the old file or the new one.
void WriteAtomically(const fs::path& path, const IFileService::Bytes& bytes) {
    // A rename cannot cross file systems, so the temporary file has to share the target's folder.
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + TempSuffix());
    // O_EXCL fails if the name already exists, so two writers never fill the same temporary file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot create " + temp.string());
    // Copies errno first, because close and unlink may overwrite it. Use it only while fd is open;
    // it always throws, so nothing after a call to it runs.
    auto fail = [&](const char* what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        throw std::system_error(error, std::generic_category(), what + path.string());
    };
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    // One write may take fewer bytes than asked: if 4 of 10 are taken, data moves on by 4, left
    // becomes 6 and the next round continues. An empty buffer skips the loop and gives an empty
    // file.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write ");
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Has to come before the rename; otherwise a crash could leave the target's name on data that
    // never reached the disk.
    if (::fsync(fd) != 0)
        fail("Cannot flush ");
    // Does not use fail, which would close the descriptor again, when its number may already
    // belong to another thread's file.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw std::system_error(error, std::generic_category(), "Cannot close " + temp.string());
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw std::system_error(error, std::generic_category(), "Cannot replace " + path.string());
    }
}

std::shared_ptr<LocalFile> MakeLocalFile(const std::string& fileName, const fs::path& path) {
    auto file = std::make_shared<LocalFile>();
    file->SetFileName(fileName);
    file->FilePath = path.string();
    return file;
}

} // namespace

DefaultFileAccessProvider::DefaultFileAccessProvider(const FileService& parent)
    : BaseDataProvider("DefaultFileAccessProvider"), root(RootFor(parent)) {}

bool DefaultFileAccessProvider::IsPlainFileName(const std::string& fileName) {
    // The length 3 is explicit because the set ends in NUL; a view built from the bare literal
    // would stop before it.
    return !fileName.empty() && fileName != "." && fileName != ".." &&
           fileName.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

bool DefaultFileAccessProvider::IsSafeSubFolder(const std::string& filePath) {
    if (filePath.find('\0') != std::string::npos)
        return false;
    const fs::path sub(filePath);
    if (sub.is_absolute() || sub.has_root_path())
        return false;
    // Compares whole segments: "a/../b" is refused, "a..b" passes. An empty path has no segments
    // and is accepted.
    for (const auto& part : sub)
        if (part == "..")
            return false;
    // A "\" is a plain character here, but it separates folders on the
    // platforms these names come from.
    return filePath.find("..\\") == std::string::npos && filePath.find("\\..") == std::string::npos;
}

std::optional<fs::path> DefaultFileAccessProvider::FullPath(const std::string& filePath,
                                                            const std::string& fileName) const {
    if (!IsPlainFileName(fileName) || !IsSafeSubFolder(filePath))
        return std::nullopt;
    return filePath.empty() ? root / fileName : root / filePath / fileName;
}

bool DefaultFileAccessProvider::TryGetFile(const std::string& filePath, const std::string& fileName,
                                           std::shared_ptr<LocalFile>& file) {
    file = nullptr;
    const auto path = FullPath(filePath, fileName);
    std::error_code ec;
    // The error_code form does not throw, so a missing file, a folder or a failed check all give
    // false, without a log line.
    if (!path || !fs::is_regular_file(*path, ec))
        return false;
    file = MakeLocalFile(fileName, *path);
    return true;
}

std::shared_ptr<LocalFile> DefaultFileAccessProvider::SaveFile(const std::string& filePath,
                                                               const std::string& fileName,
                                                               const Bytes& bytes) {
    try {
        const auto path = FullPath(filePath, fileName);
        if (!path)
            throw std::invalid_argument("Refused to save \"" + fileName + "\" in \"" + filePath +
                                        "\": the name must be a plain file name and the folder stay inside "
                                        "the file store.");
        // The temporary file is created in this folder, so it must exist first.
        fs::create_directories(path->parent_path());
        WriteAtomically(*path, bytes);
        return MakeLocalFile(fileName, *path);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return nullptr;
    }
}

Engine::Task<std::shared_ptr<LocalFile>>
DefaultFileAccessProvider::SaveFileAsync(std::string filePath, std::string fileName, Bytes bytes) {
    try {
        // The work owns its strings and bytes but holds the provider by plain pointer, so the
        // provider must outlive it.
        auto work = [this, filePath, fileName, bytes = std::move(bytes)] {
            return SaveFile(filePath, fileName, bytes);
        };
        co_return co_await Engine::RunOnPool(std::move(work));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    co_return nullptr;
}

Engine::Task<std::optional<IFileAccessProvider::Bytes>>
DefaultFileAccessProvider::ReadFileAsync(std::string filePath, std::string fileName) {
    std::optional<std::string> failure;
    try {
        const auto path = FullPath(filePath, fileName);
        if (!path)
            throw std::invalid_argument(
                "The name must be a plain file name and the folder stay inside the file "
                "store.");
        // The path is checked and copied before the switch to the pool, so this work does not
        // touch the provider.
        auto work = [target = *path]() -> Bytes {
            std::ifstream in(target, std::ios::binary);
            // The stream does not promise to set errno; ENOENT stands in for zero, which would
            // read as success.
            if (!in)
                throw std::system_error(errno ? errno : ENOENT, std::generic_category(),
                                        "Cannot open " + target.string());
            Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.bad())
                throw std::runtime_error("Cannot read " + target.string());
            return bytes;
        };
        co_return co_await Engine::RunOnPool(std::move(work));
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Reached only through the handler, since the try block otherwise returns, so failure holds a
    // text here.
    Engine::Debug::LogError("Unexpected error while reading " + fileName + ".");
    Engine::Debug::LogException(std::runtime_error(*failure));
    co_return std::nullopt;
}

std::optional<std::string> DefaultFileNameValidator::ValidateFileName(const std::string& fileName) {
    if (Core::Text::IsNullOrWhiteSpace(fileName))
        return std::nullopt;
    std::string out = fileName;
    // Swaps one character for one, so the length stays: "My tour 1.png" becomes "My-tour-1.png".
    for (char& c : out)
        if (c == ' ')
            c = '-';
    return out;
}

} // namespace Corvane::Files
