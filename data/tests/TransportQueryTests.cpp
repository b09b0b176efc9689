#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/core/DateTime.h"
#include "data/repository/KnackQuery.h"
#include "data/repository/KnackSettings.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/net/Url.h"

using Corvane::Core::DateTime;
using Corvane::Core::DateTimeKind;
using Corvane::Core::Data::KnackSettings;
using Corvane::Core::Data::KnackVirtualTourRepository;
namespace KnackQuery = Corvane::Core::Data::KnackQuery;
using ordered_json = nlohmann::ordered_json;

namespace {

class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        tzset();
    }
    ~EnvScope() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
        tzset();
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

} // namespace

TEST(TransportQuery, FiltersMatchTheDatabaseTemplates) {
    struct Case {
        ordered_json filter;
        const char* json;
    };
    const Case cases[] = {
        {KnackQuery::AllOf({KnackQuery::Rule("field_27", "ID")}), R"([{"field":"field_27","value":"ID"}])"},
        {KnackQuery::AllOf({KnackQuery::Rule("field_13", "is", "NAME")}),
         R"([{"field":"field_13","operator":"is","value":"NAME"}])"},
        {KnackQuery::AllOf({KnackQuery::Rule("field_72", "ID"), KnackQuery::Rule("field_272", true)}),
         R"([{"field":"field_72","value":"ID"},{"field":"field_272","value":true}])"},
        {KnackQuery::AnyOf({KnackQuery::Rule("field_98", "C"), KnackQuery::Rule("field_371", "C")}),
         R"({"match":"or","rules":[{"field":"field_98","value":"C"},{"field":"field_371","value":"C"}]})"},
        {KnackQuery::AllOf({KnackQuery::Rule("id", KnackQuery::Value(std::nullopt))}),
         R"([{"field":"id","value":null}])"},
        {KnackQuery::AllOf({KnackQuery::Rule("field_1", "say \"hi\"\\")}),
         R"([{"field":"field_1","value":"say \"hi\"\\"}])"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.dump(), c.json);
        EXPECT_EQ(KnackQuery::Filters(c.filter), "filters=" + Net::UrlEncode(c.json));
    }
}

TEST(TransportQuery, QueryTextsJoinEncodedPairs) {
    const auto filters = KnackQuery::Filters(KnackQuery::AllOf({KnackQuery::Rule("field_61", "a&b=c")}));
    EXPECT_EQ(filters, "filters=%5B%7B%22field%22%3A%22field_61%22%2C%22value%22%3A%22a%26b%3Dc%22%7D%5D");
    EXPECT_EQ(KnackQuery::Join({KnackQuery::SortAscending("field_79"), filters}),
              "sort_field=field_79&sort_order=asc&" + filters);
    EXPECT_EQ(KnackQuery::Join({"", KnackQuery::Param("page", "1"), ""}), "page=1");
    EXPECT_EQ(KnackQuery::Param("sort_field", "a b"), "sort_field=a%20b");
}

TEST(TransportSettings, EnvironmentOverridesTheDefaults) {
    {
        EnvScope url("CORVANE_KNACK_URL", nullptr), id("CORVANE_KNACK_APP_ID", nullptr),
            key("CORVANE_KNACK_API_KEY", "");
        auto settings = KnackSettings::FromEnvironment();
        EXPECT_EQ(settings.restUrl, "https://api.knack.com/v1/");
        EXPECT_EQ(settings.applicationId, "");
        EXPECT_EQ(settings.restApiKey, "");
        EXPECT_FALSE(settings.requestTimeout);
    }
    EnvScope url("CORVANE_KNACK_URL", "http://127.0.0.1:9/v1/"), id("CORVANE_KNACK_APP_ID", "app-env"),
        key("CORVANE_KNACK_API_KEY", "key-env");
    auto settings = KnackSettings::FromEnvironment();
    EXPECT_EQ(settings.restUrl, "http://127.0.0.1:9/v1/");
    EXPECT_EQ(settings.applicationId, "app-env");
    EXPECT_EQ(settings.restApiKey, "key-env");
}

TEST(TransportSettings, ConstructorsTakeTheCurrentSettings) {
    const KnackSettings saved = KnackSettings::Current();
    KnackSettings settings;
    settings.restUrl = "http://127.0.0.1:9/v1"; // no trailing slash: paths still go below v1/
    settings.applicationId = "app-current";
    settings.restApiKey = "key-current";
    KnackSettings::SetCurrent(settings);

    KnackVirtualTourRepository plain;
    KnackVirtualTourRepository signedIn("token-1");
    KnackVirtualTourRepository signing("cdn.example", "KPID", "PEM");
    KnackSettings::SetCurrent(saved);

    EXPECT_EQ(plain.RestUrl(), "http://127.0.0.1:9/v1/");
    const Net::HttpHeaders twoHeaders = {{"X-Knack-Application-Id", "app-current"},
                                         {"X-Knack-REST-API-KEY", "key-current"}};
    EXPECT_EQ(plain.DefaultHeaders(), twoHeaders);
    EXPECT_EQ(signing.DefaultHeaders(), twoHeaders);
    Net::HttpHeaders withToken = twoHeaders;
    withToken.push_back({"Authorization", "token-1"});
    EXPECT_EQ(signedIn.DefaultHeaders(), withToken);
    EXPECT_EQ(signedIn.ApplicationPath("session"), "applications/app-current/session");

    signedIn.Logout();
    EXPECT_EQ(signedIn.DefaultHeaders(), twoHeaders);
    signedIn.SetAuthorization("token-2");
    signedIn.SetAuthorization("token-3");
    withToken.back().value = "token-3";
    EXPECT_EQ(signedIn.DefaultHeaders(), withToken);
}

TEST(TransportDateTime, DatabaseValueUsesFixedForms) {
    struct Case {
        DateTime time;
        const char* json;
    };
    const Case cases[] = {
        {DateTime(2024, 5, 1, 15, 7, 9, 123, DateTimeKind::Utc).AddTicks(4567),
         R"({"date":"05/01/2024","hours":"03","minutes":"07","am_pm":"PM","timestamp":"05/01/2024 3:07 PM",)"
         R"("iso_timestamp":"2024-05-01T15:07:09.1234567Z"})"},
        {DateTime(2024, 12, 31, 0, 5, 0, DateTimeKind::Utc),
         R"({"date":"12/31/2024","hours":"12","minutes":"05","am_pm":"AM","timestamp":"12/31/2024 12:05 AM",)"
         R"("iso_timestamp":"2024-12-31T00:05:00.0000000Z"})"},
        {DateTime(2025, 1, 2, 12, 30, 0, DateTimeKind::Utc),
         R"({"date":"01/02/2025","hours":"12","minutes":"30","am_pm":"PM","timestamp":"01/02/2025 12:30 PM",)"
         R"("iso_timestamp":"2025-01-02T12:30:00.0000000Z"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnackVirtualTourRepository::newDateTimeFieldFromDateTime(c.time).dump(), c.json);
}

TEST(TransportDateTime, LocalTimesAreConvertedToUtc) {
    EnvScope zone("TZ", "EST5"); // five hours behind UTC, no daylight saving
    const auto value = KnackVirtualTourRepository::newDateTimeFieldFromDateTime(
        DateTime(2024, 1, 10, 22, 15, 0, DateTimeKind::Local));
    EXPECT_EQ(value["date"], "01/11/2024");
    EXPECT_EQ(value["hours"], "03");
    EXPECT_EQ(value["am_pm"], "AM");
    EXPECT_EQ(value["timestamp"], "01/11/2024 3:15 AM");
    EXPECT_EQ(value["iso_timestamp"], "2024-01-11T03:15:00.0000000Z");
}
