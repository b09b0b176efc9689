#include "data/repository/Multipart.h"

#include <array>
#include <stdexcept>
#include <utility>

#include <openssl/rand.h>

namespace Corvane::Core::Data::Multipart {
namespace {

std::string RandomBoundary() {
    std::array<unsigned char, 16> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
        throw std::runtime_error("No random bytes for a multipart boundary.");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string boundary = "----CorvaneFormBoundary";
    for (unsigned char b : random) {
        boundary.push_back(kHex[b >> 4]);
        boundary.push_back(kHex[b & 0x0F]);
    }
    return boundary;
}

bool Occurs(const std::vector<std::uint8_t>& content, std::string_view text) {
    const std::string_view bytes(reinterpret_cast<const char*>(content.data()), content.size());
    return bytes.find(text) != std::string_view::npos;
}

} // namespace

std::string QuotedParameterText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

FormData SingleFile(std::string_view partName, std::string_view fileName,
                    const std::vector<std::uint8_t>& content) {
    std::string boundary = RandomBoundary();
    while (Occurs(content, boundary))
        boundary = RandomBoundary();
    return SingleFile(partName, fileName, content, std::move(boundary));
}

FormData SingleFile(std::string_view partName, std::string_view fileName,
                    const std::vector<std::uint8_t>& content, std::string boundary) {
    FormData form;
    form.contentType = "multipart/form-data; boundary=" + boundary;
    std::string& body = form.body;
    body.reserve(content.size() + boundary.size() * 2 + fileName.size() + 128);
    body += "--";
    body += boundary;
    body += "\r\nContent-Disposition: form-data; name=\"";
    body += QuotedParameterText(partName);
    body += "\"; filename=\"";
    body += QuotedParameterText(fileName);
    body += "\"\r\n\r\n";
    body.append(reinterpret_cast<const char*>(content.data()), content.size());
    body += "\r\n--";
    body += boundary;
    body += "--\r\n";
    return form;
}

} // namespace Corvane::Core::Data::Multipart
