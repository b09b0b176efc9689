#pragma once
// The local file store (FileService): files at root / sub-folder / name, the
// root chosen by the profile's FileSaveLocation. Used for the session skybox
// cache and for local copies of session assets.
//
// Every failure is a log line and a null (or false) result. TryGetFile and
// SaveFile run on the calling thread; the asynchronous forms do the file work
// on a pool thread and resume on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/interfaces/FileSaveLocation.h"
#include "capture/interfaces/LocalFile.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane::Files {

class IFileService {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~IFileService() = default;

    virtual FileSaveLocation ApplicationFilesLocation() const = 0;
    // A LocalFile (name and path, no bytes) for an existing file; false and null otherwise.
    virtual bool TryGetFile(const std::string& filePath, const std::string& fileName,
                            std::shared_ptr<LocalFile>& file) = 0;
    // Writes at once, replacing an existing file; null on failure.
    virtual std::shared_ptr<LocalFile> SaveFile(const std::string& filePath, const std::string& fileName,
                                                const Bytes& bytes) = 0;
    virtual Engine::Task<std::shared_ptr<LocalFile>> SaveFileAsync(std::string filePath, std::string fileName,
                                                                   Bytes bytes) = 0;
    // The file's bytes; null on failure.
    virtual Engine::Task<std::optional<Bytes>> ReadFileAsync(std::string filePath, std::string fileName) = 0;
};

} // namespace Corvane::Files
