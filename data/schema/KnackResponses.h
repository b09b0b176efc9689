#pragma once
// Request and response bodies of the tour database other than single records:
// the list answer of every read, the sign-in request and answer, and the answer
// of a file upload. Written and read like the record classes (KnackRecords.h).
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/schema/KnackRecords.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::Core::Data {

// The answer of a list read: {"records":[row, ...]}.
template <typename TRecord> struct RecordsResponse {
    std::vector<TRecord> records;

    // A body without "records", or with null there, gives no rows. Throws
    // std::invalid_argument when the body is no object or "records" is no list.
    // A row that cannot be read at all is left out with a logged error, so one
    // broken row does not cost the whole list.
    static RecordsResponse FromJson(const nlohmann::json& body) {
        if (!body.is_object())
            throw std::invalid_argument(
                fmt::format("A records response cannot be read from a JSON {}.", body.type_name()));
        RecordsResponse response;
        auto rows = body.find("records");
        if (rows == body.end() || rows->is_null())
            return response;
        if (!rows->is_array())
            throw std::invalid_argument(
                fmt::format("The records of a response cannot be read from a JSON {}.", rows->type_name()));
        response.records.reserve(rows->size());
        for (std::size_t index = 0; index < rows->size(); ++index) {
            try {
                response.records.push_back(TRecord::FromJson((*rows)[index]));
            } catch (const std::invalid_argument& e) {
                Engine::Debug::LogError(
                    fmt::format("Skipped row {} of a records response: {}", index, e.what()));
            }
        }
        return response;
    }

    nlohmann::ordered_json ToJson() const {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const TRecord& record : records)
            list.push_back(record.ToJson());
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        out["records"] = std::move(list);
        return out;
    }
};

// The sign-in request. Holds the password: never log it.
struct Credentials {
    std::optional<std::string> email;
    std::optional<std::string> password;

    static Credentials FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("email", self.email);
        visit("password", self.password);
    }
};

// One profile of a signed-in account: which object holds it, and its row id there.
struct AccountProfile {
    std::optional<std::string> object;
    std::optional<std::string> entry_id;

    static AccountProfile FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("object", self.object);
        visit("entry_id", self.entry_id);
    }
};

// The signed-in user. token is the session token: never log it.
struct Account {
    std::optional<std::string> id;
    std::optional<std::string> token;
    std::optional<std::vector<AccountProfile>> profile_objects;
    std::optional<TourGuideRecord> values;
    std::optional<std::string> approval_status;

    static Account FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("token", self.token);
        visit("profile_objects", self.profile_objects);
        visit("values", self.values);
        visit("approval_status", self.approval_status);
    }
};

struct Session {
    std::optional<Data::Account> Account;

    static Session FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("user", self.Account);
    }
};

// The sign-in answer; holds the token, so it is never logged.
struct LoginResponse {
    std::optional<Data::Session> Session;

    static LoginResponse FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("session", self.Session);
    }
};

// The answer of a file or image upload.
struct FileUploadResponse {
    std::optional<std::string> id;
    std::optional<std::string> FileName;
    std::optional<std::string> PublicUrl;

    static FileUploadResponse FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("filename", self.FileName);
        visit("public_url", self.PublicUrl);
    }
};

} // namespace Corvane::Core::Data
