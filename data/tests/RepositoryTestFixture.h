#pragma once
// What every test of the tour database client sets up: a repository talking
// real HTTP to the local tour-database server, tasks driven frame by frame
// until they complete, and a check that the REST key never reaches the log.
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/Task.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

namespace DataTests {

class RepositoryTestFixture : public ::testing::Test {
protected:
    explicit RepositoryTestFixture(std::string apiKey, std::string applicationId = "app-1")
        : apiKey_(std::move(apiKey)), applicationId_(std::move(applicationId)) {}

    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    Testing::TourDatabaseServer server;
    Net::HttpClient client;

    void SetUp() override { Engine::Debug::SetDefaultSinkEnabled(false); }
    void TearDown() override {
        EXPECT_FALSE(logs.Contains(apiKey_));
        Engine::Debug::SetDefaultSinkEnabled(true);
    }

    Corvane::Core::Data::KnackRepositoryOptions
    Options(std::optional<std::string> token = {},
            std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        Corvane::Core::Data::KnackSettings settings;
        settings.restUrl = server.BaseUrl();
        settings.applicationId = applicationId_;
        settings.restApiKey = apiKey_;
        settings.requestTimeout = timeout;
        Corvane::Core::Data::KnackRepositoryOptions options;
        options.settings = settings;
        options.client = &client;
        options.authToken = std::move(token);
        return options;
    }

    std::unique_ptr<Corvane::Core::Data::KnackVirtualTourRepository>
    Make(std::optional<std::string> token = {},
         std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return std::make_unique<Corvane::Core::Data::KnackVirtualTourRepository>(
            Options(std::move(token), timeout));
    }

    template <typename T> bool Finish(Engine::Task<T>& task) {
        return driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0);
    }

    template <typename T> T Await(Engine::Task<T> task) {
        EXPECT_TRUE(Finish(task));
        if constexpr (std::is_void_v<T>)
            task.Result();
        else
            return task.Result();
    }

    // The failure of a task that must fail with E.
    template <typename E, typename T> std::optional<E> Failure(Engine::Task<T> task) {
        EXPECT_TRUE(Finish(task));
        try {
            task.Result();
        } catch (const E& e) {
            return e;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "unexpected failure: " << e.what();
            return std::nullopt;
        }
        ADD_FAILURE() << "the task did not fail";
        return std::nullopt;
    }

private:
    std::string apiKey_;
    std::string applicationId_;
};

} // namespace DataTests
