// Downloads through the content-delivery form: links signed by the
// application's own signer are served, expired or altered ones refused.
#include <gtest/gtest.h>

#include <fstream>

#include "data/repository/CloudFrontSigner.h"
#include "tools/objectstore/tests/ObjectStoreFixture.h"

namespace ObjectStoreTests {
namespace {

using Corvane::Core::Data::CloudFrontSigner;

// Stores one picture through the signed upload interface, then fetches it through links. The
// object key starts with "public/" but the link does not: the server is expected to add that part.
class SignedLinkTest : public ObjectStoreFixture {
protected:
    void SetUp() override {
        ObjectStoreFixture::SetUp();
        auto client = Client();
        // The first bytes are not valid UTF-8, so the test also shows that the body comes back
        // unchanged byte for byte.
        const std::string photo = "\xff\xd8 picture";
        Await(client.PutObjectAsync(Bucket, "public/H1/0a1b2c-Landscape.jpg", {photo.begin(), photo.end()}));
    }

    // The link as the application hands it out, fetched from the local store
    // (the store stands where the network's domain would resolve).
    Net::HttpResponse Fetch(const std::string& link) {
        const std::string prefix = std::string("https://") + CdnDomain;
        EXPECT_EQ(link.rfind(prefix, 0), 0u) << link;
        Net::HttpRequest request;
        // Only scheme and host are swapped; path and query stay as signed. The signature covers
        // the https address of CdnDomain, so the server has to check against its configured
        // domain, not the address that was contacted.
        request.url = server->Origin() + link.substr(prefix.size());
        return Send(std::move(request));
    }

    std::string Sign(const std::string& resource, std::chrono::system_clock::time_point expires,
                     const std::string& pem) {
        return CloudFrontSigner(KeyPairId, pem).SignUrl(resource, expires);
    }

    // The tests sign this address or alter links made from it; its path must match the key stored
    // in SetUp, less "public/".
    const std::string resource = std::string("https://") + CdnDomain + "/H1/0a1b2c-Landscape.jpg";
};

TEST_F(SignedLinkTest, AValidLinkServesTheObjectBehindTheOriginPath) {
    // No expiry is passed, so the signer's default applies, and the server uses the real clock.
    const std::string link = CloudFrontSigner(KeyPairId, keyPair.privateKeyPem).SignUrl(resource);
    auto response = Fetch(link);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body.view(), "\xff\xd8 picture");
}

TEST_F(SignedLinkTest, ExpiredAlteredOrForeignLinksAreRefused) {
    // With the clock held still, the cases around the expiry do not depend on how fast the test
    // runs.
    fixedClock = true;
    clockNow = std::chrono::system_clock::now();
    const auto expires = clockNow + std::chrono::hours(24);
    const std::string good = Sign(resource, expires, keyPair.privateKeyPem);
    const auto other = ObjectStore::GenerateRsaKeyPair();

    // Fails the test if the text to replace is absent; otherwise an unaltered link could pass for
    // an altered one.
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The link carries whole seconds, rounded down. If expires is 1000.7, the link says 1000: a
    // request at 1000.7 is refused, and one at 999.7 is still served.
    const std::string expiresText =
        std::to_string(std::chrono::floor<std::chrono::seconds>(expires.time_since_epoch()).count());
    // "Signature=" has 10 characters, so sigAt is the first character of the value.
    const auto sigAt = good.find("Signature=") + 10;
    std::string flipped = good;
    // Picks a letter that differs from the present one, so the signature is changed whatever it
    // was.
    flipped[sigAt + 5] = flipped[sigAt + 5] == 'A' ? 'B' : 'A';

    // Each case holds the link, the time the server sees and the error code expected with status
    // 403. The later expiry is made by appending a zero to the number, which keeps the link well
    // formed but no longer matches what was signed. Codes differ by cause: a missing signature
    // gives MissingKey, an unregistered key pair InvalidKey, and the rest AccessDenied.
    struct Case {
        const char* name;
        std::string link;
        std::chrono::system_clock::time_point now;
        const char* code;
    } cases[] = {
        {"expired", good, expires + std::chrono::seconds(1), "AccessDenied"},
        {"at the expiry second", good, expires, "AccessDenied"},
        {"signature altered", flipped, clockNow, "AccessDenied"},
        {"expiry moved later", replace(good, "Expires=" + expiresText, "Expires=" + expiresText + "0"),
         clockNow, "AccessDenied"},
        {"other object", replace(good, "0a1b2c-Landscape.jpg", "0a1b2c-Portrait.jpg"), clockNow,
         "AccessDenied"},
        {"signed with another key", Sign(resource, expires, other.privateKeyPem), clockNow, "AccessDenied"},
        {"unknown key pair", replace(good, KeyPairId, "KUNKNOWN"), clockNow, "InvalidKey"},
        {"no signature", resource, clockNow, "MissingKey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the fetch, because the server asks for the time while it handles the
        // request.
        clockNow = c.now;
        auto response = Fetch(c.link);
        EXPECT_EQ(response.status, 403);
        EXPECT_NE(std::string(response.body.view()).find("<Code>" + std::string(c.code) + "</Code>"),
                  std::string::npos)
            << response.body.view();
    }
    // And the good link, a second before it expires.
    clockNow = expires - std::chrono::seconds(1);
    // The same link failed at its expiry above, so this pins the limit from the other side and
    // shows that the refusals left it usable.
    EXPECT_EQ(Fetch(good).status, 200);
}

TEST_F(SignedLinkTest, ALinkToAPathOutsideTheOriginIsNotServed) {
    // "%2E%2E" decodes to "..", which would step out of the "public/" folder. The link is
    // correctly signed, so the refusal must come from the path, hence 404 and not 403.
    const std::string escaping = std::string("https://") + CdnDomain + "/%2E%2E/secret.txt";
    auto response = Fetch(CloudFrontSigner(KeyPairId, keyPair.privateKeyPem).SignUrl(escaping));
    EXPECT_EQ(response.status, 404);
}

} // namespace
} // namespace ObjectStoreTests

namespace ObjectStoreTests {
namespace {

// As the run script starts it: the content-delivery form over https with a
// self-made certificate, which the client trusts through its CA file.
using HttpsLinkTest = ObjectStoreFixture;

// Runs a second server beside the fixture's, with its own folder, certificate and client.
TEST_F(HttpsLinkTest, OverHttpsALinkIsServedToAClientThatTrustsTheStoresCertificate) {
    const auto certificate = ObjectStore::GenerateSelfSignedCertificate();
    const auto tls = root / "tls";
    std::filesystem::create_directories(tls);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server reads it.
    std::ofstream(tls / "cert.pem") << certificate.certificatePem;
    std::ofstream(tls / "key.pem") << certificate.privateKeyPem;
    ObjectStore::ServerOptions options;
    options.root = root / "tls-store";
    options.credentials[AccessKeyId] = Secret;
    options.buckets = {Bucket};
    options.cdnBucket = Bucket; // no domain: the links name the Host they are sent to
    options.keyPairs[KeyPairId] = keyPair.publicKeyPem;
    options.certificateFile = (tls / "cert.pem").string();
    options.privateKeyFile = (tls / "key.pem").string();
    ObjectStore::Server secure(std::move(options));
    secure.Start();
    ASSERT_EQ(secure.Origin().rfind("https://127.0.0.1:", 0), 0u);

    Net::HttpClientSettings trusting;
    // The certificate is self-signed, so it serves as its own authority.
    trusting.caFile = (tls / "cert.pem").string();
    Net::HttpClient client(trusting);
    Net::ObjectStoreSettings store;
    store.endpoint = secure.Origin();
    store.pathStyle = true;
    Net::ObjectStoreClient uploads(store, {AccessKeyId, Secret}, &client);
    Await(uploads.PutObjectAsync(Bucket, "public/H/sky.jpg", {'s', 'k', 'y'}));

    // The signed address includes the port, as the server compares it with the host the request
    // names.
    const std::string link =
        CloudFrontSigner(KeyPairId, keyPair.privateKeyPem).SignUrl(secure.Origin() + "/H/sky.jpg");
    Net::HttpRequest request;
    request.url = link;
    auto response = Await(client.SendAsync(request));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body.view(), "sky");

    // A client without the CA file refuses the certificate.
    Net::HttpRequest again;
    again.url = link;
    // Send uses the fixture's client, which was not given the certificate. The failure arrives as
    // an error in the response, not as an exception.
    EXPECT_EQ(Send(again).error, Net::HttpError::ConnectionFailed);
    client.Shutdown();
    secure.Stop();
}

} // namespace
} // namespace ObjectStoreTests
