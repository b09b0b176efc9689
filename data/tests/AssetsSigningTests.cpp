#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/repository/CloudFrontSigner.h"
#include "data/repository/Multipart.h"
#include "data/tests/AssetsTestKeys.h"

using Corvane::Core::Data::CloudFrontSigner;
namespace Multipart = Corvane::Core::Data::Multipart;
using namespace AssetsTest;

namespace {

constexpr const char* KeyPairId = "K2JCJMDEHXQW5F";

std::chrono::system_clock::time_point At(std::int64_t epochSeconds) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(epochSeconds));
}

CloudFrontSigner::Clock FixedClock(std::int64_t epochSeconds, int extraMilliseconds = 0) {
    return [=] { return At(epochSeconds) + std::chrono::milliseconds(extraMilliseconds); };
}

std::string Indented(const std::string& pem) {
    std::string out = "\n";
    for (char c : pem) {
        if (out.back() == '\n')
            out += "    ";
        out.push_back(c == '\n' ? '\r' : c);
        if (c == '\n')
            out.push_back('\n');
    }
    return out + "  \n";
}

} // namespace

// ---- Signed links ----

TEST(AssetsSigning, CannedPolicyHasTheExactBytesTheNetworkRebuilds) {
    EXPECT_EQ(CloudFrontSigner::CannedPolicy("https://cdn.test/public/h1/ab12cd-photo.jpg", 1700086400),
              R"({"Statement":[{"Resource":"https://cdn.test/public/h1/ab12cd-photo.jpg",)"
              R"("Condition":{"DateLessThan":{"AWS:EpochTime":1700086400}}}]})");
}

TEST(AssetsSigning, CannedPolicyParsesAndNamesTheResourceWhateverTheKeyHolds) {
    const std::string resources[] = {
        R"(https://cdn.test/public/h1/ab12cd-say "cheese".jpg)",
        R"(https://cdn.test/public/h1/ab12cd-back\slash\.jpg)",
        "https://cdn.test/public/h1/ab12cd-tab\tand\nbreak\x01.jpg",
        "https://cdn.test/public/h1/ab12cd-caf\xc3\xa9.jpg",
    };
    for (const auto& resource : resources) {
        SCOPED_TRACE(resource);
        const auto policy = nlohmann::json::parse(CloudFrontSigner::CannedPolicy(resource, 1700086400),
                                                  nullptr, /*allow_exceptions=*/false);
        ASSERT_FALSE(policy.is_discarded());
        EXPECT_EQ(policy["Statement"][0]["Resource"], resource);
        EXPECT_EQ(policy["Statement"][0]["Condition"]["DateLessThan"]["AWS:EpochTime"], 1700086400);
    }
    // Non-ASCII bytes stay as they are, like every other byte that needs no escape.
    EXPECT_NE(CloudFrontSigner::CannedPolicy(resources[3], 1).find("caf\xc3\xa9.jpg"), std::string::npos);
}

TEST(AssetsSigning, LinkOnAFixedClockExpiresADayLaterAndVerifiesWithThePublicKey) {
    // Part of a second is dropped: the expiry is whole seconds.
    CloudFrontSigner signer(KeyPairId, Keys().privatePem, FixedClock(1700000000, 750));
    const std::string resource = "https://cdn.test/public/h1/ab12cd-photo.jpg";
    const std::string url = signer.SignUrl(resource);

    const auto link = ParseSignedLink(url);
    EXPECT_EQ(link.resource, resource);
    EXPECT_EQ(url.substr(0, resource.size() + 1), resource + "?");
    ASSERT_EQ(link.params.size(), 3u);
    EXPECT_EQ(link.params[0], (std::pair<std::string, std::string>{"Expires", "1700086400"}));
    EXPECT_EQ(link.params[1].first, "Signature");
    EXPECT_EQ(link.params[2], (std::pair<std::string, std::string>{"Key-Pair-Id", KeyPairId}));

    const auto signature = DecodeUrlSafeBase64(link.params[1].second);
    EXPECT_EQ(signature.size(), 256u); // a 2048-bit RSA signature
    EXPECT_TRUE(
        VerifySha1(Keys().publicPem, CloudFrontSigner::CannedPolicy(resource, 1700086400), signature));
    // The signature binds the expiry: a day later it no longer holds.
    EXPECT_FALSE(
        VerifySha1(Keys().publicPem, CloudFrontSigner::CannedPolicy(resource, 1700172800), signature));
    // And a key of another pair does not verify it.
    EXPECT_FALSE(VerifiesAsSignedLink(url, KeyPairId, MakeKeyPair().publicPem));
}

TEST(AssetsSigning, AnAddressWithAQueryGetsTheParametersAfterAnAmpersand) {
    CloudFrontSigner signer(KeyPairId, Keys().privatePem, FixedClock(1700000000));
    const std::string url = signer.SignUrl("https://cdn.test/a.jpg?v=2");
    EXPECT_EQ(url.rfind("https://cdn.test/a.jpg?v=2&Expires=1700086400&Signature=", 0), 0u) << url;
    EXPECT_TRUE(VerifiesAsSignedLink(url, KeyPairId, Keys().publicPem));
}

TEST(AssetsSigning, SignaturesUseTheUrlSafeAlphabet) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    const Case cases[] = {
        {{0xfb, 0xff}, "-~8_"},       // standard "+/8="
        {{0xfb, 0xef, 0xbe}, "----"}, // standard "++++"
        {{0xff, 0xff, 0xff}, "~~~~"}, {{'a'}, "YQ__"}, {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CloudFrontSigner::UrlSafeBase64(c.bytes), c.text);

    // Across many real signatures the standard alphabet would have needed all
    // three characters; none is left.
    CloudFrontSigner signer(KeyPairId, Keys().privatePem, FixedClock(1700000000));
    bool standardHadThem = false;
    for (int i = 0; i < 40; ++i) {
        const auto link = ParseSignedLink(signer.SignUrl("https://cdn.test/k" + std::to_string(i) + ".jpg"));
        const std::string& signature = link.params.at(1).second;
        EXPECT_EQ(signature.find_first_of("+=/"), std::string::npos) << signature;
        standardHadThem = standardHadThem || signature.find_first_of("-_~") != std::string::npos;
    }
    EXPECT_TRUE(standardHadThem);
}

TEST(AssetsSigning, KeyTextsLoadInEveryFormTheSettingsCarry) {
    const std::string resource = "https://cdn.test/public/x.jpg";
    CloudFrontSigner reference(KeyPairId, Keys().privatePem, FixedClock(1700000000));
    const std::string expected = reference.SignUrl(resource);
    const std::string forms[] = {
        Keys().privatePem,
        Keys().traditionalPem,
        OneLine(Keys().privatePem),     // "\n" as two characters, from an environment variable
        OneLine(Keys().traditionalPem), //
        Indented(Keys().privatePem),    // as an indented settings file holds it
    };
    for (const auto& pem : forms) {
        CloudFrontSigner signer(KeyPairId, pem, FixedClock(1700000000));
        // PKCS #1 v1.5 signatures are deterministic: the same key signs the same bytes.
        EXPECT_EQ(signer.SignUrl(resource), expected);
    }
}

TEST(AssetsSigning, AKeyThatCannotSignIsRefusedWithoutNamingIt) {
    const std::string secretLine = Keys().privatePem.substr(40, 30);
    std::string damaged = Keys().privatePem;
    damaged.replace(60, 20, std::string(20, '*'));
    const std::string cases[] = {
        "", "not a key", damaged,
        MakeKeyPair("EC").privatePem, // signs, but not with RSA
    };
    for (const auto& pem : cases) {
        try {
            CloudFrontSigner signer(KeyPairId, pem);
            ADD_FAILURE() << "accepted a key it cannot use";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).find(secretLine), std::string::npos);
            EXPECT_EQ(std::string(e.what()).find("BEGIN"), std::string::npos);
        }
    }
}

TEST(AssetsSigning, OneSignerServesManyThreadsAtOnce) {
    const CloudFrontSigner signer(KeyPairId, Keys().privatePem);
    std::vector<std::string> urls(8 * 5);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i)
                urls[t * 5 + i] =
                    signer.SignUrl("https://cdn.test/t" + std::to_string(t) + "/" + std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& url : urls)
        EXPECT_TRUE(VerifiesAsSignedLink(url, KeyPairId, Keys().publicPem)) << url;
}

// ---- Multipart bodies ----

TEST(AssetsMultipart, OneFilePartHasExactlyItsDispositionLine) {
    const std::vector<std::uint8_t> bytes = {0xff, 0xd8, 0x00, '\r', '\n', '-', '-', 0xd9};
    const auto form = Multipart::SingleFile("files", "photo.jpg", bytes, "BOUNDARY");
    EXPECT_EQ(form.contentType, "multipart/form-data; boundary=BOUNDARY");
    EXPECT_EQ(form.body,
              std::string("--BOUNDARY\r\n"
                          "Content-Disposition: form-data; name=\"files\"; filename=\"photo.jpg\"\r\n"
                          "\r\n") +
                  std::string(bytes.begin(), bytes.end()) + "\r\n--BOUNDARY--\r\n");
}

TEST(AssetsMultipart, FileNamesCannotLeaveTheirQuotes) {
    struct Case {
        std::string name;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain.jpg", "plain.jpg"},
        {"say \"cheese\".jpg", "say \\\"cheese\\\".jpg"},
        {"back\\slash.jpg", "back\\\\slash.jpg"},
        {"a.jpg\"\r\nContent-Type: text/html\r\n\r\nX", "a.jpg\\\"Content-Type: text/htmlX"},
        {"\xe5\x86\x99\xe7\x9c\x9f.jpg", "\xe5\x86\x99\xe7\x9c\x9f.jpg"}, // UTF-8 is kept
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Multipart::QuotedParameterText(c.name), c.quoted) << c.name;
}

TEST(AssetsMultipart, RandomBoundariesDifferAndAvoidTheContent) {
    const std::vector<std::uint8_t> bytes = {'x', 'y'};
    const auto a = Multipart::SingleFile("files", "a", bytes);
    const auto b = Multipart::SingleFile("files", "a", bytes);
    EXPECT_NE(a.contentType, b.contentType);
    const std::string boundary = a.contentType.substr(a.contentType.find('=') + 1);
    EXPECT_GE(boundary.size(), 32u);
    EXPECT_EQ(a.body.rfind("--" + boundary + "\r\n", 0), 0u);
}
