#pragma once
// multipart/form-data bodies for the tour database's uploads, with every byte of
// the part headers written here rather than left to a library, so that what the
// service receives is exactly:
//
//   --BOUNDARY\r\n
//   Content-Disposition: form-data; name="files"; filename="photo.jpg"\r\n
//   \r\n
//   <bytes>\r\n
//   --BOUNDARY--\r\n
//
// A file name comes from outside (a user's file, a capture name): its quotes and
// backslashes are escaped and its CR and LF removed, so it can neither end the
// quoted text nor start a header line of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Core::Data::Multipart {

struct FormData {
    // "multipart/form-data; boundary=..."
    std::string contentType;
    std::string body;
};

// The file name as it may stand between the quotes of a filename parameter.
std::string QuotedParameterText(std::string_view text);

// A body of one file part with the given form name; no content type of its own.
// The boundary is random and never occurs in the content.
FormData SingleFile(std::string_view partName, std::string_view fileName,
                    const std::vector<std::uint8_t>& content);
// The same with a chosen boundary (tests); it must not occur in the content.
FormData SingleFile(std::string_view partName, std::string_view fileName,
                    const std::vector<std::uint8_t>& content, std::string boundary);

} // namespace Corvane::Core::Data::Multipart
