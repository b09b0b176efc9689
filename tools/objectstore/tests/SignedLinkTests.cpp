// Downloads through the content-delivery form: links signed by the
// application's own signer are served, expired or altered ones refused.
#include <gtest/gtest.h>

#include "data/repository/CloudFrontSigner.h"
#include "tools/objectstore/tests/ObjectStoreFixture.h"

namespace ObjectStoreTests {
namespace {

using Corvane::Core::Data::CloudFrontSigner;

class SignedLinkTest : public ObjectStoreFixture {
protected:
    void SetUp() override {
        ObjectStoreFixture::SetUp();
        auto client = Client();
        const std::string photo = "\xff\xd8 picture";
        Await(client.PutObjectAsync(Bucket, "public/H1/0a1b2c-Landscape.jpg", {photo.begin(), photo.end()}));
    }

    // The link as the application hands it out, fetched from the local store
    // (the store stands where the network's domain would resolve).
    Net::HttpResponse Fetch(const std::string& link) {
        const std::string prefix = std::string("https://") + CdnDomain;
        EXPECT_EQ(link.rfind(prefix, 0), 0u) << link;
        Net::HttpRequest request;
        request.url = server->Origin() + link.substr(prefix.size());
        return Send(std::move(request));
    }

    std::string Sign(const std::string& resource, std::chrono::system_clock::time_point expires,
                     const std::string& pem) {
        return CloudFrontSigner(KeyPairId, pem).SignUrl(resource, expires);
    }

    const std::string resource = std::string("https://") + CdnDomain + "/H1/0a1b2c-Landscape.jpg";
};

TEST_F(SignedLinkTest, AValidLinkServesTheObjectBehindTheOriginPath) {
    const std::string link = CloudFrontSigner(KeyPairId, keyPair.privateKeyPem).SignUrl(resource);
    auto response = Fetch(link);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body.view(), "\xff\xd8 picture");
}

TEST_F(SignedLinkTest, ExpiredAlteredOrForeignLinksAreRefused) {
    fixedClock = true;
    clockNow = std::chrono::system_clock::now();
    const auto expires = clockNow + std::chrono::hours(24);
    const std::string good = Sign(resource, expires, keyPair.privateKeyPem);
    const auto other = ObjectStore::GenerateRsaKeyPair();

    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string expiresText =
        std::to_string(std::chrono::floor<std::chrono::seconds>(expires.time_since_epoch()).count());
    const auto sigAt = good.find("Signature=") + 10;
    std::string flipped = good;
    flipped[sigAt + 5] = flipped[sigAt + 5] == 'A' ? 'B' : 'A';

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
        clockNow = c.now;
        auto response = Fetch(c.link);
        EXPECT_EQ(response.status, 403);
        EXPECT_NE(std::string(response.body.view()).find("<Code>" + std::string(c.code) + "</Code>"),
                  std::string::npos)
            << response.body.view();
    }
    // And the good link, a second before it expires.
    clockNow = expires - std::chrono::seconds(1);
    EXPECT_EQ(Fetch(good).status, 200);
}

TEST_F(SignedLinkTest, ALinkToAPathOutsideTheOriginIsNotServed) {
    const std::string escaping = std::string("https://") + CdnDomain + "/%2E%2E/secret.txt";
    auto response = Fetch(CloudFrontSigner(KeyPairId, keyPair.privateKeyPem).SignUrl(escaping));
    EXPECT_EQ(response.status, 404);
}

} // namespace
} // namespace ObjectStoreTests
