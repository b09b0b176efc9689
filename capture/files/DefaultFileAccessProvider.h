#pragma once
// The file service's provider on this machine: files at root / sub-folder /
// name, the root fixed at creation from the parent's FileSaveLocation.
//
// Names and sub-folders come from outside (asset names, account ids), so a
// name holding a path separator, NUL, "." or "..", and a sub-folder that is
// absolute or climbs with "..", are refused: a save logs an error and gives
// null, a look-up finds nothing. Saves are atomic (temporary file beside the
// target, flush, rename): a reader, or a writer killed half-way, leaves the
// old file or the new one, never a mix.
//
// TryGetFile and SaveFile run on the calling thread; the asynchronous forms do
// the file work on a pool thread and resume on the awaiting context. Owned by
// the registry, under its FileService.
#include <filesystem>
#include <optional>
#include <string>

#include "capture/files/IFileAccessProvider.h"
#include "platform/framework/BaseService.h"

namespace Corvane::Files {

class FileService;

class DefaultFileAccessProvider final : public Framework::BaseDataProvider, public IFileAccessProvider {
public:
    // Throws std::logic_error ("Please implement {0} support in {1}.") for a
    // location it does not know.
    explicit DefaultFileAccessProvider(const FileService& parent);

    const std::filesystem::path& Root() const { return root; }

    bool TryGetFile(const std::string& filePath, const std::string& fileName,
                    std::shared_ptr<LocalFile>& file) override;
    std::shared_ptr<LocalFile> SaveFile(const std::string& filePath, const std::string& fileName,
                                        const Bytes& bytes) override;
    Engine::Task<std::shared_ptr<LocalFile>> SaveFileAsync(std::string filePath, std::string fileName,
                                                           Bytes bytes) override;
    Engine::Task<std::optional<Bytes>> ReadFileAsync(std::string filePath, std::string fileName) override;

    // A plain file name: not empty, no "/" or "\", no NUL, not "." or "..".
    static bool IsPlainFileName(const std::string& fileName);
    // A relative sub-folder without ".." segments or NUL (empty is the root).
    static bool IsSafeSubFolder(const std::string& filePath);
    // root / filePath / fileName; null when either part is refused.
    std::optional<std::filesystem::path> FullPath(const std::string& filePath,
                                                  const std::string& fileName) const;

private:
    std::filesystem::path root;
};

// Replaces every blank of a name by "-"; a blank name is refused (null).
class DefaultFileNameValidator final : public Framework::BaseDataProvider, public IFileNameValidator {
public:
    DefaultFileNameValidator() : BaseDataProvider("DefaultFileNameValidator") {}
    std::optional<std::string> ValidateFileName(const std::string& fileName) override;
};

} // namespace Corvane::Files
