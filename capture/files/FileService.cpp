/*
 * Puts the file operations in front of a provider that Initialize picks from the registry.
 * Initialize has to run first: while no provider is set, an operation logs an error and returns
 * null or false. Saves settle the name in NameToSave before they look for the provider; look-ups
 * and reads skip that step.
 */
#include "capture/files/FileService.h"

#include <utility>

#include "data/core/Text.h"
#include "platform/engine/base/Debug.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Files {
namespace {

constexpr const char* MissingProvider = "FileService requires an active IFileAccessProvider.";

} // namespace

FileService::FileService(FileServiceProfile profile_)
    : BaseService("FileService"), profile(std::move(profile_)) {}

void FileService::Initialize() {
    // Outside play the service stays without provider and validator, and nothing is logged here.
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    auto* registry = Registry();
    if (!registry)
        return;
    auto providers = registry->GetDataProviders<IFileAccessProvider>(this);
    // Returning here leaves the validator unset too; it is optional, whereas nothing works without
    // a provider.
    if (providers.empty()) {
        Engine::Debug::LogError(MissingProvider);
        return;
    }
    if (providers.size() > 1)
        Engine::Debug::LogWarning(
            "FileService found multiple active IFileAccessProviders. The first found instance will be used.");
    fileAccessProvider = providers.front();

    auto validators = registry->GetDataProviders<IFileNameValidator>(this);
    if (validators.empty())
        return;
    fileNameValidator = validators.front();
    if (validators.size() > 1)
        Engine::Debug::LogWarning(
            "FileService found multiple active IFileNameValidators. The first found instance will be used.");
}

// Without a validator the name passes unchanged; a null from the validator and a blank name are
// refused alike. With DefaultFileNameValidator, "My tour.png" is stored as "My-tour.png", so a
// later look-up needs the stored name.
std::optional<std::string> FileService::NameToSave(const std::string& fileName) {
    std::optional<std::string> name = fileName;
    if (fileNameValidator)
        name = fileNameValidator->ValidateFileName(fileName);
    if (Core::Text::IsNullOrWhiteSpace(name)) {
        Engine::Debug::LogError("Invalid file name, cannot save file.");
        return std::nullopt;
    }
    return name;
}

bool FileService::TryGetFile(const std::string& filePath, const std::string& fileName,
                             std::shared_ptr<LocalFile>& file) {
    file = nullptr;
    if (!fileAccessProvider) {
        Engine::Debug::LogError(MissingProvider);
        return false;
    }
    return fileAccessProvider->TryGetFile(filePath, fileName, file);
}

std::shared_ptr<LocalFile> FileService::SaveFile(const std::string& filePath, const std::string& fileName,
                                                 const Bytes& bytes) {
    auto name = NameToSave(fileName);
    if (!name)
        return nullptr;
    if (!fileAccessProvider) {
        Engine::Debug::LogError(MissingProvider);
        return nullptr;
    }
    // Providers are reached through an interface, so an exception from one that does not catch its
    // own still becomes null.
    try {
        return fileAccessProvider->SaveFile(filePath, *name, bytes);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return nullptr;
    }
}

Engine::Task<std::shared_ptr<LocalFile>> FileService::SaveFileAsync(std::string filePath,
                                                                    std::string fileName, Bytes bytes) {
    auto name = NameToSave(fileName);
    if (!name)
        co_return nullptr;
    if (!fileAccessProvider) {
        Engine::Debug::LogError(MissingProvider);
        co_return nullptr;
    }
    // The arguments were taken by value and belong to this coroutine, so they can be moved on
    // without relying on the caller's objects.
    auto saving = fileAccessProvider->SaveFileAsync(std::move(filePath), std::move(*name), std::move(bytes));
    co_return co_await std::move(saving);
}

Engine::Task<std::optional<IFileService::Bytes>> FileService::ReadFileAsync(std::string filePath,
                                                                            std::string fileName) {
    if (!fileAccessProvider) {
        Engine::Debug::LogError(MissingProvider);
        co_return std::nullopt;
    }
    auto reading = fileAccessProvider->ReadFileAsync(std::move(filePath), std::move(fileName));
    co_return co_await std::move(reading);
}

} // namespace Corvane::Files
