// Over https as the run script serves it: clients that stall their TLS handshake
// or lie about their length are cut or answered in bounded time, and a signed
// download keeps being served within 100 ms all the while.
#include <gtest/gtest.h>

#include <fstream>

#include "data/repository/CloudFrontSigner.h"
#include "testing/RawHttp.h"
#include "testing/Timing.h"
#include "tools/objectstore/tests/ObjectStoreFixture.h"

namespace ObjectStoreTests {
namespace {

using Corvane::Core::Data::CloudFrontSigner;

class SlowHttpsClientTest : public ObjectStoreFixture {
protected:
    std::unique_ptr<ObjectStore::Server> Secure(Tools::HttpLimits limits) {
        const auto certificate = ObjectStore::GenerateSelfSignedCertificate();
        const auto tls = root / "tls";
        std::filesystem::create_directories(tls);
        std::ofstream(tls / "cert.pem") << certificate.certificatePem;
        std::ofstream(tls / "key.pem") << certificate.privateKeyPem;
        caFile = (tls / "cert.pem").string();
        ObjectStore::ServerOptions options;
        options.root = root / "tls-store";
        options.credentials[AccessKeyId] = Secret;
        options.buckets = {Bucket};
        options.cdnBucket = Bucket;
        options.keyPairs[KeyPairId] = keyPair.publicKeyPem;
        options.certificateFile = caFile;
        options.privateKeyFile = (tls / "key.pem").string();
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        };
        // The picture the bystander downloads, stored over https by a store without the test's
        // short limits, so a slow moment of the machine cannot cut the upload; the store under
        // test serves the same folder.
        {
            ObjectStore::Server storing(options);
            storing.Start();
            Net::HttpClientSettings trusting;
            trusting.caFile = caFile;
            Net::HttpClient client(trusting);
            Net::ObjectStoreSettings store;
            store.endpoint = storing.Origin();
            store.pathStyle = true;
            Net::ObjectStoreClient uploads(store, {AccessKeyId, Secret}, &client);
            Await(uploads.PutObjectAsync(Bucket, "public/H/sky.jpg", {'s', 'k', 'y'}));
            client.Shutdown();
            storing.Stop();
        }
        options.http = limits;
        auto secure = std::make_unique<ObjectStore::Server>(std::move(options));
        secure->Start();
        return secure;
    }
    std::size_t Logged(const std::string& part) {
        std::lock_guard lock(logMutex);
        return static_cast<std::size_t>(std::count_if(
            log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    std::string caFile;
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(SlowHttpsClientTest, ClientsStallingTheirHandshakeAreCutWhileSignedDownloadsGoOn) {
    Tools::HttpLimits limits;
    limits.headerTimeout = std::chrono::milliseconds(300);
    auto secure = Secure(limits);
    const std::string link =
        CloudFrontSigner(KeyPairId, keyPair.privateKeyPem).SignUrl(secure->Origin() + "/H/sky.jpg");
    const auto origin = secure->Origin();
    Testing::HttpBystander bystander(origin, link.substr(origin.size()), caFile);

    // Twice as many as the store used to have workers: a record header, then a byte at a time.
    std::vector<std::unique_ptr<Testing::TricklingClient>> slow;
    for (int i = 0; i < 8; ++i)
        slow.push_back(std::make_unique<Testing::TricklingClient>(
            secure->Port(), std::string("\x16\x03\x01\x02", 4), '\x00', std::chrono::milliseconds(20),
            std::chrono::seconds(5)));
    for (auto& client : slow) {
        EXPECT_TRUE(client->WaitCut());
        EXPECT_LT(client->Lasted(), std::chrono::seconds(3));
    }
    EXPECT_TRUE(bystander.Stop());
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
    EXPECT_EQ(Logged("the TLS handshake did not finish within 300 ms"), 8u);
    secure->Stop();
}

TEST_F(ObjectStoreFixture, AnUploadWhoseLengthIsNotANumberOrTooLargeIsRefusedAtOnce) {
    for (const auto& [length, code] : std::vector<std::pair<std::string, std::string>>{
             {"-1", "<Code>"}, {"18446744073709551616", "<Code>"}, {"1099511627776", "EntityTooLarge"}}) {
        SCOPED_TRACE(length);
        auto answer = Testing::RawExchange(
            server->Port(),
            "PUT /corvane-assets/a.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + length + "\r\n\r\n",
            std::chrono::seconds(2));
        ASSERT_TRUE(answer);
        EXPECT_EQ(Testing::StatusOf(*answer), 400) << *answer;
        EXPECT_NE(answer->find(code), std::string::npos) << *answer;
    }
}

} // namespace
} // namespace ObjectStoreTests
