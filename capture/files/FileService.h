#pragma once
// The registry system behind IFileService: it hands the file work to the
// first active file access provider and, when a file name validator is
// active, saves under the validated name (look-ups use the name as given).
// Main thread only; its asynchronous operations resume on the main thread.
#include <memory>
#include <optional>
#include <string>

#include "capture/files/FileServiceProfile.h"
#include "capture/files/IFileAccessProvider.h"
#include "capture/interfaces/IFileService.h"
#include "platform/framework/BaseService.h"

namespace Corvane::Files {

class FileService final : public Framework::BaseService, public IFileService {
public:
    explicit FileService(FileServiceProfile profile = {});

    void Initialize() override;

    FileSaveLocation ApplicationFilesLocation() const override { return profile.fileSaveLocation; }
    const FileServiceProfile& Profile() const { return profile; }

    bool TryGetFile(const std::string& filePath, const std::string& fileName,
                    std::shared_ptr<LocalFile>& file) override;
    std::shared_ptr<LocalFile> SaveFile(const std::string& filePath, const std::string& fileName,
                                        const Bytes& bytes) override;
    Engine::Task<std::shared_ptr<LocalFile>> SaveFileAsync(std::string filePath, std::string fileName,
                                                           Bytes bytes) override;
    Engine::Task<std::optional<Bytes>> ReadFileAsync(std::string filePath, std::string fileName) override;

    IFileAccessProvider* FileAccessProvider() const { return fileAccessProvider; }
    IFileNameValidator* FileNameValidator() const { return fileNameValidator; }

private:
    // The validated name; null (after the error log) when it is refused.
    std::optional<std::string> NameToSave(const std::string& fileName);

    FileServiceProfile profile;
    IFileAccessProvider* fileAccessProvider = nullptr;
    IFileNameValidator* fileNameValidator = nullptr;
};

} // namespace Corvane::Files
