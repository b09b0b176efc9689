/*
 * Uploads byte blocks to an S3-style object store through an HttpClient and reports a failed
 * upload as an ObjectStoreException. PutObjectAsync takes the address from ObjectUrl and the
 * payload hash from Sha256Hex, then hands the request over for libcurl to sign and send. A client
 * passed to the constructor must outlive the uploads that use it; with null, the process-wide one
 * serves.
 */
#include "platform/net/ObjectStoreClient.h"

#include <utility>

#include <openssl/evp.h>

#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

namespace Net {
namespace {

// The text of the first <Name>...</Name> element of an S3 error body.
std::string XmlElement(std::string_view xml, std::string_view name) {
    // Only a bare tag matches, not one with attributes; entities in the text stay undecoded. A
    // missing or unclosed element gives an empty string.
    const std::string open = "<" + std::string(name) + ">";
    const std::string close = "</" + std::string(name) + ">";
    const auto start = xml.find(open);
    if (start == std::string_view::npos)
        return {};
    const auto from = start + open.size();
    const auto end = xml.find(close, from);
    if (end == std::string_view::npos)
        return {};
    // A store's message is outside text: keep it to one short line.
    std::string text(xml.substr(from, std::min<std::size_t>(end - from, 300)));
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// Encodes the pieces between slashes one by one, so the slashes stay path separators. Empty pieces
// keep their place: "a//b" is handled as "a", "" and "b".
std::string EncodeKey(std::string_view key) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const auto slash = key.find('/', start);
        out += UrlEncode(
            key.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

} // namespace

ObjectStoreClient::ObjectStoreClient(ObjectStoreSettings settings_, ObjectStoreCredentials credentials_,
                                     HttpClient* client_)
    : settings(std::move(settings_)), credentials(std::move(credentials_)),
      client(client_ ? client_ : &HttpClient::Default()) {
    while (!settings.endpoint.empty() && settings.endpoint.back() == '/')
        settings.endpoint.pop_back();
}

std::string ObjectStoreClient::Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    // High nibble first: byte 0x3f becomes "3f", and the 32 digest bytes give 64 characters.
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

std::string ObjectStoreClient::ObjectUrl(std::string_view bucket, std::string_view key) const {
    const std::string path = EncodeKey(key);
    if (settings.pathStyle)
        return settings.endpoint + "/" + UrlEncode(bucket) + "/" + path;
    const auto scheme = settings.endpoint.find("://");
    const auto hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    return settings.endpoint.substr(0, hostStart) + std::string(bucket) + "." +
           settings.endpoint.substr(hostStart) + "/" + path;
}

Engine::Task<void> ObjectStoreClient::PutObjectAsync(std::string bucket, std::string key,
                                                     std::vector<std::uint8_t> data) {
    HttpRequest request;
    request.method = "PUT";
    request.url = ObjectUrl(bucket, key);
    request.body.assign(data.begin(), data.end());
    // Frees the caller's bytes now, so the coroutine frame doesn't hold a second copy during the
    // transfer.
    data.clear();
    data.shrink_to_fit();
    // The hash must cover the final body and be set before the request is moved away, since the
    // signature includes this header.
    request.SetHeader("x-amz-content-sha256", Sha256Hex(request.body));
    request.awsSigV4 = AwsSigV4Signing{"aws:amz:" + settings.region + ":s3", credentials.accessKeyId,
                                       credentials.secretAccessKey};

    auto sending = client->SendAsync(std::move(request));
    HttpResponse response = co_await std::move(sending);
    // No usable answer: status 0 and an empty code set this apart from a refusal by the store.
    if (response.error != HttpError::None)
        throw ObjectStoreException("The upload of " + key + " to the object store failed (" +
                                       std::string(HttpErrorName(response.error)) +
                                       "): " + response.errorMessage,
                                   0, {});
    if (response.IsSuccess())
        co_return;
    // Redirects aren't followed, so a 3xx answer also ends here as a refusal.
    const std::string_view body(reinterpret_cast<const char*>(response.body.data()), response.body.size());
    std::string code = XmlElement(body, "Code");
    std::string message = XmlElement(body, "Message");
    // Reads like "(403 AccessDenied): message", or "(503)." when the body held neither element.
    // Built before code is moved from.
    const std::string text = "The object store refused the upload of " + key + " (" +
                             std::to_string(response.status) + (code.empty() ? "" : " " + code) + ")" +
                             (message.empty() ? "." : ": " + message);
    throw ObjectStoreException(text, response.status, std::move(code));
}

} // namespace Net
