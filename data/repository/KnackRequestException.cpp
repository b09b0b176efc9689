#include "data/repository/KnackRequestException.h"

#include <fmt/format.h>

#include "platform/net/Url.h"

namespace Corvane::Core::Data {
namespace {

std::string Describe(KnackRequestError kind, const std::string& method, std::string_view path, int status,
                     Net::HttpError transportError, std::string_view detail) {
    // Queries hold filter values; keep them out of messages that end up in logs.
    const std::string where = method + " " + Net::UrlWithoutQuery(path);
    std::string text;
    switch (kind) {
    case KnackRequestError::Transport:
        text = fmt::format("{} failed: {}", where, Net::HttpErrorName(transportError));
        break;
    case KnackRequestError::Status:
        text = fmt::format("{} failed with status {}", where, status);
        break;
    case KnackRequestError::InvalidResponse:
        text = fmt::format("{} returned a body that is not the expected JSON", where);
        break;
    }
    if (!detail.empty())
        text += fmt::format(" ({})", detail);
    return text + ".";
}

} // namespace

KnackRequestException::KnackRequestException(KnackRequestError kind, std::string method,
                                             std::string_view path, int status, Net::HttpError transportError,
                                             std::string_view detail)
    : std::runtime_error(Describe(kind, method, path, status, transportError, detail)), kind(kind),
      method(std::move(method)), status(status), transportError(transportError) {}

} // namespace Corvane::Core::Data
