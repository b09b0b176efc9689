#pragma once
// The failure of a tour-database request: no answer, a status outside 200-299,
// or a body that is not the JSON expected. The message names the method and the
// path without its query and never carries a request body, a header or a token.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace Corvane::Core::Data {

enum class KnackRequestError {
    Transport,       // no response: connection, time-out, cancellation (see TransportError())
    Status,          // a response with a status outside 200-299 (see Status())
    InvalidResponse, // a body that does not parse as the expected JSON
};

class KnackRequestException : public std::runtime_error {
public:
    KnackRequestException(KnackRequestError kind, std::string method, std::string_view path, int status,
                          Net::HttpError transportError, std::string_view detail = {});

    KnackRequestError Kind() const { return kind; }
    // The response's status; 0 when none arrived.
    int Status() const { return status; }
    Net::HttpError TransportError() const { return transportError; }
    const std::string& Method() const { return method; }

private:
    KnackRequestError kind;
    std::string method;
    int status;
    Net::HttpError transportError;
};

} // namespace Corvane::Core::Data
