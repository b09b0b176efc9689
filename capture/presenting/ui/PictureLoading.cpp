/*
 * Turns an asset into a texture in two stages: fetch the encoded bytes, then decode them. The
 * bytes come from the local file or from a download, and both paths meet in one optional buffer
 * that the decoder consumes. A null result is the only sign of failure the caller gets.
 */
#include "capture/presenting/ui/PictureLoading.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "data/models/Asset.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

namespace Corvane::Presenting::UI {

namespace {

// Empty only when the file cannot be opened. A file of zero bytes gives an empty buffer, which
// goes on to the decoder.
std::optional<Engine::ByteBuffer> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Engine::ByteBuffer::CopyOf(std::string_view(bytes));
}

} // namespace

Engine::Task<std::shared_ptr<Engine::Texture2D>> LoadPictureAsync(std::shared_ptr<Core::Models::Asset> asset,
                                                                  std::string_view who,
                                                                  std::function<void(bool)> showProgress) {
    // Copied before the first wait, because a string_view does not keep its characters alive while
    // the coroutine is suspended.
    const std::string owner(who);
    std::optional<Engine::ByteBuffer> bytes;
    if (asset->LocalFilePath && !asset->LocalFilePath->empty()) {
        const std::string path = *asset->LocalFilePath;
        // The lambda holds its own copy of the path, so the pool thread does not touch the asset.
        auto read = [path] { return ReadAll(path); };
        bytes = co_await Engine::RunOnPool(std::move(read));
    } else {
        if (showProgress)
            showProgress(true);
        const std::string url = asset->Url.value_or("");
        Net::HttpRequest download;
        download.url = url;
        download.followRedirects = true;
        auto sending = Net::HttpClient::Default().SendAsync(std::move(download));
        auto response = co_await std::move(sending);
        // Runs before the status is checked, so a failed response also takes the progress
        // indicator down.
        if (showProgress)
            showProgress(false);
        if (!response.IsSuccess()) {
            Engine::Debug::LogError(
                fmt::format("{0} could not download {1}: {2}", owner, Net::UrlWithoutQuery(url),
                            response.errorMessage.empty() ? fmt::format("status {0}", response.status)
                                                          : response.errorMessage));
            co_return nullptr;
        }
        bytes = std::move(response.body);
    }
    if (!bytes)
        co_return nullptr;
    auto decoding = Engine::ImageConversion::DecodeAsync(std::move(*bytes));
    auto decoded = co_await std::move(decoding);
    if (!decoded)
        co_return nullptr;
    // The 1 by 1 size is only a start; the texture gets its content from the decoded picture in
    // the next step.
    auto picture = std::make_shared<Engine::Texture2D>(1, 1);
    Engine::ImageConversion::LoadImage(*picture, std::move(*decoded));
    co_return picture;
}

} // namespace Corvane::Presenting::UI
