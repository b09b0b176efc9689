// Assets, uploads, downloads and signed links: not built yet. Each operation fails its task with
// std::logic_error until this file is replaced by the real operations.
#include <stdexcept>

#include "data/repository/KnackVirtualTourRepository.h"

namespace Corvane::Core::Data {
namespace {

template <typename T> Engine::Task<T> NotImplemented() {
    return Engine::Task<T>::FromException(std::make_exception_ptr(std::logic_error("not implemented")));
}

} // namespace

Engine::Task<std::optional<Bytes>> KnackVirtualTourRepository::DownloadFileAsync(std::string) {
    return NotImplemented<std::optional<Bytes>>();
}

Engine::Task<std::optional<std::string>>
KnackVirtualTourRepository::AddTourSessionAsset(Models::Asset, Models::CorvaneSession, std::string,
                                                std::string, std::string) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteSharedAsset(std::string) {
    return NotImplemented<std::string>();
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::GetTourGuideIdByEmail(std::string) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<RecordPtr<Models::Asset>> KnackVirtualTourRepository::GetSessionAssetAsync(std::string,
                                                                                        std::string) {
    return NotImplemented<RecordPtr<Models::Asset>>();
}

Engine::Task<std::optional<RecordList<Models::Asset>>>
KnackVirtualTourRepository::GetSessionAssetsAsync(std::string, bool) {
    return NotImplemented<std::optional<RecordList<Models::Asset>>>();
}

Engine::Task<std::optional<std::string>>
KnackVirtualTourRepository::AddAsset(std::shared_ptr<Models::Asset>) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddSessionAsset(std::string,
                                                                                     std::string) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<std::pair<std::optional<std::string>, std::optional<std::string>>>
KnackVirtualTourRepository::postImage(Bytes, std::string) {
    return NotImplemented<std::pair<std::optional<std::string>, std::optional<std::string>>>();
}

Engine::Task<RecordPtr<Models::Asset>> KnackVirtualTourRepository::GetCustomSkyboxAssetAsync(std::string) {
    return NotImplemented<RecordPtr<Models::Asset>>();
}

Engine::Task<std::optional<RecordList<Models::Asset>>>
KnackVirtualTourRepository::GetAssetsBySessionIdAsync(std::string) {
    return NotImplemented<std::optional<RecordList<Models::Asset>>>();
}

Engine::Task<std::optional<RecordList<Models::Asset>>>
KnackVirtualTourRepository::GetAssetsBySessionIdUsingViewAsync(std::string) {
    return NotImplemented<std::optional<RecordList<Models::Asset>>>();
}

std::optional<std::string>
KnackVirtualTourRepository::GenerateSignedUrl(const std::optional<std::string>&) const {
    throw std::logic_error("not implemented");
}

void KnackVirtualTourRepository::GenerateSignedUrls(Models::Asset&) const {
    throw std::logic_error("not implemented");
}

Engine::Task<std::shared_ptr<FileUploadResponse>> KnackVirtualTourRepository::UploadFile(std::string, Bytes) {
    return NotImplemented<std::shared_ptr<FileUploadResponse>>();
}

Engine::Task<std::shared_ptr<FileUploadResponse>> KnackVirtualTourRepository::UploadImage(std::string,
                                                                                          Bytes) {
    return NotImplemented<std::shared_ptr<FileUploadResponse>>();
}

} // namespace Corvane::Core::Data
