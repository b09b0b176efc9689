/*
 * Gives each test its own server, HTTP client and temporary root folder. SetUp starts the server
 * with one credential, one bucket and one key pair; Client and Send then issue requests that Await
 * drives to completion, and TearDown stops everything before deleting the folder. A test can set
 * fixedClock and clockNow to choose the time the server sees.
 */
#pragma once
// A local object store in-process on 127.0.0.1, a real libcurl client, and
// tasks driven frame by frame until they complete.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/tasks/Task.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ObjectStoreClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "tools/objectstore/Crypto.h"
#include "tools/objectstore/Server.h"

namespace ObjectStoreTests {

inline constexpr const char* AccessKeyId = "AKIDLOCALTEST";
// Sentinel: must never show in a log line or an error message.
inline constexpr const char* Secret = "s3cr3t-SENTINEL-4f9a";
// SlowClientTests.cpp spells this name out in a raw request, so the two must change together.
inline constexpr const char* Bucket = "corvane-assets";
inline constexpr const char* CdnDomain = "cdn.corvane.test";
inline constexpr const char* KeyPairId = "K2LOCALPAIR";

class ObjectStoreFixture : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    Net::HttpClient http;
    std::filesystem::path root;
    // The server receives only the public half, under KeyPairId; tests sign links with the private
    // half.
    ObjectStore::KeyPairPem keyPair = ObjectStore::GenerateRsaKeyPair();
    std::chrono::system_clock::time_point clockNow = std::chrono::system_clock::now();
    bool fixedClock = false;
    std::unique_ptr<ObjectStore::Server> server;

    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("objectstore-" + ObjectStore::RandomHex(6));
        ObjectStore::ServerOptions options;
        options.root = root;
        options.credentials[AccessKeyId] = Secret;
        options.buckets = {Bucket};
        options.cdnDomain = CdnDomain;
        options.cdnBucket = Bucket;
        options.keyPairs[KeyPairId] = keyPair.publicKeyPem;
        // Evaluated at each call, so a test can move the time while the server runs.
        options.clock = [this] { return fixedClock ? clockNow : std::chrono::system_clock::now(); };
        server = std::make_unique<ObjectStore::Server>(std::move(options));
        server->Start();
    }

    void TearDown() override {
        server->Stop();
        http.Shutdown();
        std::filesystem::remove_all(root);
        // Checked last so that lines logged during shutdown count too.
        EXPECT_FALSE(logs.Contains(Secret));
    }

    // The client borrows the fixture's http, so it must not be used after TearDown. The defaults
    // match the server's credential; pass another secret to provoke a refusal.
    Net::ObjectStoreClient Client(std::string secret = Secret, std::string keyId = AccessKeyId) {
        Net::ObjectStoreSettings settings;
        settings.endpoint = server->Origin();
        settings.pathStyle = true;
        return Net::ObjectStoreClient(settings, {std::move(keyId), std::move(secret)}, &http);
    }

    template <typename T> T Await(Engine::Task<T> task) {
        // A timeout is recorded as a test failure but does not return, since a value is still owed
        // to the caller.
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 20.0));
        if constexpr (std::is_void_v<T>)
            task.Result();
        else
            return std::move(task.Result());
    }

    Net::HttpResponse Send(Net::HttpRequest request) { return Await(http.SendAsync(std::move(request))); }
};

} // namespace ObjectStoreTests
