#pragma once
// Does the file work of the file service on one platform. Same contract as
// IFileService's four file operations.
#include <memory>
#include <optional>
#include <string>

#include "capture/interfaces/IFileService.h"

namespace Corvane::Files {

class IFileAccessProvider {
public:
    using Bytes = IFileService::Bytes;
    virtual ~IFileAccessProvider() = default;

    virtual bool TryGetFile(const std::string& filePath, const std::string& fileName,
                            std::shared_ptr<LocalFile>& file) = 0;
    virtual std::shared_ptr<LocalFile> SaveFile(const std::string& filePath, const std::string& fileName,
                                                const Bytes& bytes) = 0;
    virtual Engine::Task<std::shared_ptr<LocalFile>> SaveFileAsync(std::string filePath, std::string fileName,
                                                                   Bytes bytes) = 0;
    virtual Engine::Task<std::optional<Bytes>> ReadFileAsync(std::string filePath, std::string fileName) = 0;
};

// Cleans a file name before it is saved; null refuses the name.
class IFileNameValidator {
public:
    virtual ~IFileNameValidator() = default;
    virtual std::optional<std::string> ValidateFileName(const std::string& fileName) = 0;
};

} // namespace Corvane::Files
