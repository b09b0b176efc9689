/*
 * Checks a request's AWS Signature Version 4 by computing the signature again and comparing.
 * VerifySigV4 splits the Authorization header, finds the secret for the named key, and checks
 * scope, time and body hash before it builds the canonical request from the method, path, query
 * and signed headers. That text is hashed into the string to sign, and SigningKey derives the key
 * for the final MAC. The result is null on success and otherwise the first refusal met, so the
 * order of the checks decides which error a client sees. No state is kept between calls.
 */
#include "tools/objectstore/SigV4.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <map>

#include "platform/net/Url.h"
#include "tools/objectstore/Crypto.h"

namespace ObjectStore {
namespace {

constexpr std::string_view Algorithm = "AWS4-HMAC-SHA256";
constexpr auto AllowedSkew = std::chrono::minutes(15);

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's text, so that text has to outlive the result.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A header value as SigV4 canonicalises it: trimmed, inner runs of blanks as one.
std::string CanonicalValue(std::string_view value) {
    value = Trim(value);
    std::string out;
    bool blank = false;
    for (char c : value) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        // A run of blanks is written only when another character follows, so "a \t b" becomes "a
        // b".
        if (blank)
            out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

// "20130524T000000Z" as a time point; null when malformed.
std::optional<std::chrono::system_clock::time_point> ParseAmzDate(std::string_view text) {
    if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z')
        return std::nullopt;
    // Checking the digits first means std::stoi below cannot throw.
    for (std::size_t i = 0; i < 15; ++i)
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    auto num = [&](std::size_t at, std::size_t n) { return std::stoi(std::string(text.substr(at, n))); };
    std::tm tm{};
    // std::tm counts years from 1900 and months from zero: "20130524" gives 113, 4 and 24.
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(4, 2) - 1;
    tm.tm_mday = num(6, 2);
    tm.tm_hour = num(9, 2);
    tm.tm_min = num(11, 2);
    tm.tm_sec = num(13, 2);
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 60)
        return std::nullopt;
    // timegm reads the fields as UTC, which the trailing Z demands; mktime would shift the time by
    // the machine's zone.
    return std::chrono::system_clock::from_time_t(timegm(&tm));
}

Refusal AccessDenied() {
    return {403, "AccessDenied", "Access Denied"};
}

Refusal MalformedAuthorization(std::string detail) {
    return {400, "AuthorizationHeaderMalformed",
            "The authorization header is malformed; " + std::move(detail)};
}

} // namespace

// Percent-encodes each byte outside the unreserved set with uppercase digits, as SigV4 requires;
// lowercase ones would change the hash. With keepSlash false, "a b/c" becomes "a%20b%2Fc".
std::string AwsUriEncode(std::string_view text, bool keepSlash) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/')) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0f]);
        }
    }
    return out;
}

std::string CanonicalUri(std::string_view rawPath) {
    if (rawPath.empty())
        return "/";
    // S3 signs the path as the client encoded it (once, never twice); decoding
    // and encoding again would turn "%2E" into "." and break such signatures.
    return std::string(rawPath);
}

// Brings the query into the one form both sides sign: each name and value is decoded and encoded
// again, then sorted. A name without "=" gets an empty value, and empty items are dropped, so
// "b=2&&a=1&c" becomes "a=1&b=2&c=".
std::string CanonicalQuery(std::string_view rawQuery) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start <= rawQuery.size() && !rawQuery.empty()) {
        auto end = rawQuery.find('&', start);
        if (end == std::string_view::npos)
            end = rawQuery.size();
        std::string_view item = rawQuery.substr(start, end - start);
        if (!item.empty()) {
            const auto eq = item.find('=');
            std::string name = Net::UrlDecode(item.substr(0, eq));
            std::string value = eq == std::string_view::npos ? "" : Net::UrlDecode(item.substr(eq + 1));
            pairs.emplace_back(AwsUriEncode(name, false), AwsUriEncode(value, false));
        }
        start = end + 1;
    }
    // Sorting follows the encoding because SigV4 orders the encoded names; equal names are ordered
    // by value.
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty())
            out.push_back('&');
        out += name + "=" + value;
    }
    return out;
}

// Chains four MACs, each result being the key of the next, so the outcome is valid for one date,
// region and service only. The order is fixed by SigV4, and the intermediate keys are raw bytes.
std::string SigningKey(std::string_view secret, std::string_view date, std::string_view region,
                       std::string_view service) {
    std::string key = HmacSha256("AWS4" + std::string(secret), date);
    key = HmacSha256(key, region);
    key = HmacSha256(key, service);
    return HmacSha256(key, "aws4_request");
}

std::optional<Refusal> VerifySigV4(const SignedRequest& request, const SecretLookup& secretOf,
                                   std::string_view region, std::chrono::system_clock::time_point now) {
    // Header names are compared without regard to case, so they are stored in lowercase. Repeated
    // headers keep their order, which matters when their values are joined below.
    std::map<std::string, std::vector<std::string>> headers;
    for (const auto& [name, value] : request.headers)
        headers[Lower(name)].push_back(value);
    // Gives the first value when a header was sent more than once.
    auto header = [&](const std::string& name) -> std::optional<std::string> {
        auto it = headers.find(name);
        if (it == headers.end() || it->second.empty())
            return std::nullopt;
        return it->second.front();
    };

    const auto authorization = header("authorization");
    if (!authorization)
        return AccessDenied();
    std::string_view auth = *authorization;
    // The length test comes before the index, so a header that is exactly the algorithm name is
    // refused without reading past its end.
    if (auth.substr(0, Algorithm.size()) != Algorithm || auth.size() == Algorithm.size() ||
        auth[Algorithm.size()] != ' ')
        return Refusal{400, "InvalidArgument", "Unsupported Authorization Type"};
    auth.remove_prefix(Algorithm.size() + 1);

    std::map<std::string, std::string, std::less<>> parts;
    std::size_t start = 0;
    while (start < auth.size()) {
        auto end = auth.find(',', start);
        if (end == std::string_view::npos)
            end = auth.size();
        std::string_view item = Trim(auth.substr(start, end - start));
        // Only the first "=" separates name and value, so further ones stay in the value. If a
        // name occurs twice, the later one wins.
        const auto eq = item.find('=');
        if (eq != std::string_view::npos)
            parts[std::string(Trim(item.substr(0, eq)))] = std::string(Trim(item.substr(eq + 1)));
        start = end + 1;
    }
    if (!parts.count("Credential") || !parts.count("SignedHeaders") || !parts.count("Signature"))
        return MalformedAuthorization("it needs Credential, SignedHeaders and Signature.");

    // Credential=AKID/DATE/REGION/SERVICE/aws4_request
    std::vector<std::string> scope;
    {
        std::string_view credential = parts["Credential"];
        std::size_t from = 0;
        // Splits at every slash and keeps empty parts, so
        // "AKID/20130524/us-east-1/s3/aws4_request" gives exactly five. A missing or an additional
        // part changes the count and is refused below.
        while (true) {
            const auto slash = credential.find('/', from);
            scope.emplace_back(
                credential.substr(from, slash == std::string_view::npos ? slash : slash - from));
            if (slash == std::string_view::npos)
                break;
            from = slash + 1;
        }
    }
    if (scope.size() != 5 || scope[4] != "aws4_request")
        return MalformedAuthorization(
            "the Credential is not of the form KEY/DATE/REGION/SERVICE/aws4_request.");
    const std::string& accessKeyId = scope[0];
    const auto secret = secretOf(accessKeyId);
    if (!secret)
        return Refusal{403, "InvalidAccessKeyId",
                       "The AWS Access Key Id you provided does not exist in our records."};
    if (scope[2] != region)
        return MalformedAuthorization("the region '" + scope[2] + "' is wrong; expecting '" +
                                      std::string(region) + "'.");
    if (scope[3] != "s3")
        return MalformedAuthorization("the service '" + scope[3] + "' is wrong; expecting 's3'.");

    const auto amzDate = header("x-amz-date");
    const auto when = amzDate ? ParseAmzDate(*amzDate) : std::nullopt;
    if (!when)
        return Refusal{403, "AccessDenied", "AWS authentication requires a valid Date or x-amz-date header"};
    // The signing key is derived from the credential's date and the string to sign holds the
    // request's, so both must name the same day.
    if (amzDate->substr(0, 8) != scope[1])
        return MalformedAuthorization("the credential date does not match the request date.");
    // The window reaches 15 minutes to either side, and exactly 15 minutes still passes. It limits
    // how long a captured request can be sent again.
    if (*when > now + AllowedSkew || *when < now - AllowedSkew)
        return Refusal{403, "RequestTimeTooSkewed",
                       "The difference between the request time and the current time is too large."};

    const auto payloadHash = header("x-amz-content-sha256");
    if (!payloadHash)
        return Refusal{400, "InvalidRequest",
                       "Missing required header for this request: x-amz-content-sha256"};
    // The literal UNSIGNED-PAYLOAD skips the body hash, and the signature then covers that word in
    // its place. Otherwise the body must match the header, whose hexadecimal digits may be in
    // either case.
    if (*payloadHash != "UNSIGNED-PAYLOAD" && Lower(*payloadHash) != Sha256Hex(request.body))
        return Refusal{400, "XAmzContentSHA256Mismatch",
                       "The provided 'x-amz-content-sha256' header does not match what was computed."};

    std::vector<std::string> signedNames;
    {
        std::string_view list = parts["SignedHeaders"];
        std::size_t from = 0;
        while (from <= list.size()) {
            const auto semi = list.find(';', from);
            std::string name = Lower(list.substr(from, semi == std::string_view::npos ? semi : semi - from));
            if (!name.empty())
                signedNames.push_back(std::move(name));
            if (semi == std::string_view::npos)
                break;
            from = semi + 1;
        }
    }
    // An empty SignedHeaders list ends here too, since it yields no names.
    if (std::find(signedNames.begin(), signedNames.end(), "host") == signedNames.end())
        return MalformedAuthorization("the host header must be signed.");

    std::string canonicalHeaders;
    std::string signedHeaders;
    // The names are taken in the order the client listed them, and the client has to have signed
    // in that order. A listed header that was not sent counts as an empty value.
    for (const auto& name : signedNames) {
        std::string value;
        if (auto it = headers.find(name); it != headers.end()) {
            for (std::size_t i = 0; i < it->second.size(); ++i) {
                if (i)
                    value.push_back(',');
                // Values of a repeated header are joined with commas: "1  2" and "3" under x-a
                // give the line "x-a:1 2,3".
                value += CanonicalValue(it->second[i]);
            }
        }
        canonicalHeaders += name + ":" + value + "\n";
        if (!signedHeaders.empty())
            signedHeaders.push_back(';');
        signedHeaders += name;
    }

    // The header block already ends in a newline, so the one added after it makes the empty line
    // the format requires. The payload hash goes in as the client sent it, not in lowercase,
    // because that is the text the client signed.
    const std::string canonicalRequest = request.method + "\n" + CanonicalUri(request.rawPath) + "\n" +
                                         CanonicalQuery(request.rawQuery) + "\n" + canonicalHeaders + "\n" +
                                         signedHeaders + "\n" + *payloadHash;
    const std::string credentialScope = scope[1] + "/" + scope[2] + "/" + scope[3] + "/aws4_request";
    const std::string stringToSign = std::string(Algorithm) + "\n" + *amzDate + "\n" + credentialScope +
                                     "\n" + Sha256Hex(canonicalRequest);
    const std::string expected =
        Hex(HmacSha256(SigningKey(*secret, scope[1], scope[2], scope[3]), stringToSign));
    // The client's signature is put into lowercase to match Hex, and SameBytes keeps the
    // comparison time independent of how many leading digits agree.
    if (!SameBytes(expected, Lower(parts["Signature"])))
        return Refusal{403, "SignatureDoesNotMatch",
                       "The request signature we calculated does not match the signature you provided. "
                       "Check your key and signing method."};
    return std::nullopt;
}

} // namespace ObjectStore
