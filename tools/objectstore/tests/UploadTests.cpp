// Uploads through real libcurl SigV4 signing to the local store, and the
// store's refusals in S3's terms.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/objectstore/SigV4.h"
#include "tools/objectstore/Store.h"
#include "tools/objectstore/tests/ObjectStoreFixture.h"

namespace ObjectStoreTests {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string ReadDisk(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An upload that must fail: the store's answer.
template <typename F> std::optional<Net::ObjectStoreException> Refusal(F&& start) {
    try {
        start();
    } catch (const Net::ObjectStoreException& e) {
        return e;
    }
    return std::nullopt;
}

using UploadTest = ObjectStoreFixture;

TEST_F(UploadTest, SignedUploadIsStoredUnderItsKey) {
    auto client = Client();
    static const char raw[] = "\xff\xd8\xff\xe0 jpeg bytes \0 with a NUL";
    const std::string payload(raw, sizeof raw - 1);
    Await(client.PutObjectAsync(Bucket, "public/H1/a1b2c3-Landscape photo.jpg", Bytes(payload)));
    EXPECT_EQ(ReadDisk(root / Bucket / "public/H1/a1b2c3-Landscape photo.jpg"), payload);

    // A second upload under the same key replaces the object.
    Await(client.PutObjectAsync(Bucket, "public/H1/a1b2c3-Landscape photo.jpg", Bytes("new")));
    EXPECT_EQ(ReadDisk(root / Bucket / "public/H1/a1b2c3-Landscape photo.jpg"), "new");
}

TEST_F(UploadTest, BadCredentialsAreRefusedWithTheStoresErrorCode) {
    struct Case {
        const char* name;
        std::string secret;
        std::string keyId;
        int status;
        const char* code;
    } cases[] = {
        {"wrong secret", "not-the-secret", AccessKeyId, 403, "SignatureDoesNotMatch"},
        {"unknown key id", Secret, "AKIDUNKNOWN", 403, "InvalidAccessKeyId"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = Client(c.secret, c.keyId);
        auto failure = Refusal([&] { Await(client.PutObjectAsync(Bucket, "public/H/x.jpg", Bytes("x"))); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Status(), c.status);
        EXPECT_EQ(failure->Code(), c.code);
        EXPECT_EQ(std::string(failure->what()).find(Secret), std::string::npos);
        EXPECT_EQ(std::string(failure->what()).find(c.secret), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(root / Bucket / "public/H/x.jpg"));
}

TEST_F(UploadTest, RequestsThatDoNotHoldTheirSignatureAreRefused) {
    auto client = Client();
    const std::string url = client.ObjectUrl(Bucket, "public/H/y.jpg");
    auto signedPut = [&](std::string body) {
        Net::HttpRequest request;
        request.method = "PUT";
        request.url = url;
        request.body = std::move(body);
        request.awsSigV4 = Net::AwsSigV4Signing{"aws:amz:us-east-1:s3", AccessKeyId, Secret};
        return request;
    };
    struct Case {
        const char* name;
        Net::HttpRequest request;
        int status;
        const char* code;
    };
    Net::HttpRequest unsignedPut;
    unsignedPut.method = "PUT";
    unsignedPut.url = url;
    unsignedPut.body = "x";
    Net::HttpRequest wrongHash = signedPut("body");
    wrongHash.SetHeader("x-amz-content-sha256", Net::ObjectStoreClient::Sha256Hex("other body"));
    Net::HttpRequest noHash = signedPut("body");
    Net::HttpRequest wrongRegion = signedPut("body");
    wrongRegion.SetHeader("x-amz-content-sha256", Net::ObjectStoreClient::Sha256Hex("body"));
    wrongRegion.awsSigV4->provider = "aws:amz:eu-west-1:s3";
    Net::HttpRequest escaping = signedPut("body");
    escaping.url = server->Origin() + "/" + Bucket + "/public/%2E%2E/%2E%2E/escaped.txt";
    escaping.SetHeader("x-amz-content-sha256", Net::ObjectStoreClient::Sha256Hex("body"));
    Net::HttpRequest noBucket = signedPut("body");
    noBucket.url = server->Origin() + "/other-bucket/key.txt";
    noBucket.SetHeader("x-amz-content-sha256", Net::ObjectStoreClient::Sha256Hex("body"));

    Case cases[] = {
        {"no signature", unsignedPut, 403, "AccessDenied"},
        {"payload hash of other bytes", wrongHash, 400, "XAmzContentSHA256Mismatch"},
        {"no payload hash", noHash, 400, "InvalidRequest"},
        {"other region", wrongRegion, 400, "AuthorizationHeaderMalformed"},
        {"key leaving the bucket", escaping, 400, "InvalidArgument"},
        {"unknown bucket", noBucket, 404, "NoSuchBucket"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto response = Send(c.request);
        EXPECT_EQ(response.status, c.status);
        const std::string body(response.body.view());
        EXPECT_NE(body.find("<Error><Code>" + std::string(c.code) + "</Code><Message>"), std::string::npos)
            << body;
    }
    EXPECT_FALSE(std::filesystem::exists(root / Bucket / "public/H/y.jpg"));
    EXPECT_FALSE(std::filesystem::exists(root / "escaped.txt"));
}

TEST_F(UploadTest, AnUploadCanBeReadBackWithASignedGet) {
    auto client = Client();
    Await(client.PutObjectAsync(Bucket, "public/H/z.txt", Bytes("hello")));
    Net::HttpRequest get;
    get.url = client.ObjectUrl(Bucket, "public/H/z.txt");
    get.SetHeader("x-amz-content-sha256", Net::ObjectStoreClient::Sha256Hex(""));
    get.awsSigV4 = Net::AwsSigV4Signing{"aws:amz:us-east-1:s3", AccessKeyId, Secret};
    auto response = Send(get);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body.view(), "hello");
}

TEST_F(UploadTest, VirtualHostStyleNamesTheBucketInTheHost) {
    Net::ObjectStoreSettings settings;
    settings.endpoint = "https://s3.amazonaws.com/";
    Net::ObjectStoreClient client(settings, {}, &http);
    EXPECT_EQ(client.ObjectUrl("corvane-assets", "public/H/ab12cd-my photo.jpg"),
              "https://corvane-assets.s3.amazonaws.com/public/H/ab12cd-my%20photo.jpg");
    settings.pathStyle = true;
    settings.endpoint = "http://127.0.0.1:9000";
    EXPECT_EQ(Net::ObjectStoreClient(settings, {}, &http).ObjectUrl("b", "k/x+y.jpg"),
              "http://127.0.0.1:9000/b/k/x%2By.jpg");
}

TEST(SigV4, MatchesThePublishedExampleOfAGetObject) {
    ObjectStore::SignedRequest request;
    request.method = "GET";
    request.rawPath = "/test.txt";
    request.headers = {
        {"Host", "examplebucket.s3.amazonaws.com"},
        {"Range", "bytes=0-9"},
        {"x-amz-content-sha256", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"x-amz-date", "20130524T000000Z"},
        {"Authorization",
         "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,"
         "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date,"
         "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
    };
    auto secretOf = [](std::string_view id) -> std::optional<std::string> {
        if (id == "AKIAIOSFODNN7EXAMPLE")
            return "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
        return std::nullopt;
    };
    const auto when = std::chrono::system_clock::from_time_t(1369353600); // 2013-05-24T00:00:00Z
    EXPECT_FALSE(ObjectStore::VerifySigV4(request, secretOf, "us-east-1", when));

    // The same request an hour later is too old.
    auto late = ObjectStore::VerifySigV4(request, secretOf, "us-east-1", when + std::chrono::hours(1));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->code, "RequestTimeTooSkewed");

    request.headers[1].second = "bytes=0-10";
    auto altered = ObjectStore::VerifySigV4(request, secretOf, "us-east-1", when);
    ASSERT_TRUE(altered);
    EXPECT_EQ(altered->code, "SignatureDoesNotMatch");
}

TEST(StoreKeys, KeysThatCouldLeaveTheBucketAreRefused) {
    struct Case {
        std::string key;
        bool safe;
    } cases[] = {
        {"public/H/ab12cd-photo.jpg", true},
        {"a b/c+d.jpg", true},
        {"..", false},
        {"public/../../etc/passwd", false},
        {"public/./x", false},
        {"/absolute", false},
        {"public//x", false},
        {"trailing/", false},
        {"", false},
        {std::string("nul\0byte", 8), false},
        {std::string(1025, 'k'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ObjectStore::Store::IsSafeKey(c.key), c.safe);
    }
}

} // namespace
} // namespace ObjectStoreTests
