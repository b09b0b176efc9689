#pragma once
// The value classes of the tour database's rows: the shapes its connection,
// link, image, e-mail, phone, name, date-time and file fields take on the wire.
// Each is written with every member under its database name (unset ones as
// null) and read tolerantly (see KnackRecords.h).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Corvane::Core::Data {

// A link to another record. Connection members are lists of these, written as
// [{"id":...,"identifier":null}] when this client makes the link.
struct ConnectionField {
    std::optional<std::string> Id;
    // The linked record's display text.
    std::optional<std::string> Name;

    // A connection list holding one link to the given record.
    static std::vector<ConnectionField> ListOf(std::optional<std::string> id);

    static ConnectionField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("id", self.Id);
        visit("identifier", self.Name);
    }
};

using Connections = std::optional<std::vector<ConnectionField>>;

// The id of the first link; none when the list is absent or empty.
std::optional<std::string> FirstConnectionId(const Connections& connections);
// The display text of the first link; none when the list is absent or empty.
std::optional<std::string> FirstConnectionIdentifier(const Connections& connections);
bool HasConnection(const Connections& connections);

struct LinkField {
    std::optional<std::string> url;

    static LinkField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("url", self.url);
    }
};

struct ImageField {
    std::optional<std::string> ThumbnailUrl;
    std::optional<std::string> Url;

    static ImageField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("thumb_url", self.ThumbnailUrl);
        visit("url", self.Url);
    }
};

// The "url" of a link or image field; none when the field is absent.
std::optional<std::string> UrlOf(const std::optional<LinkField>& field);
std::optional<std::string> UrlOf(const std::optional<ImageField>& field);

struct EmailField {
    std::optional<std::string> email;

    static EmailField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("email", self.email);
    }
};

struct PhoneField {
    std::optional<std::string> formatted;

    static PhoneField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("formatted", self.formatted);
    }
};

struct NameField {
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;

    // First name, one blank, last name (a missing part counts as empty). Derived,
    // never written.
    std::string FullName() const;

    static NameField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("first", self.FirstName);
        visit("last", self.LastName);
    }
};

// The name of a guide or visitor.
struct Name {
    std::optional<std::string> last;
    std::optional<std::string> first;

    static Name FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("last", self.last);
        visit("first", self.first);
    }
};

// The database's date-time value; every member is text.
struct DateTimeField {
    // "MM/dd/yyyy".
    std::optional<std::string> date;
    std::optional<std::string> hours;
    std::optional<std::string> minutes;
    std::optional<std::string> am_pm;
    std::optional<std::string> timestamp;
    // ISO 8601 with a zone designator; the one member the reads use.
    std::optional<std::string> iso_timestamp;

    static DateTimeField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("date", self.date);
        visit("hours", self.hours);
        visit("minutes", self.minutes);
        visit("am_pm", self.am_pm);
        visit("timestamp", self.timestamp);
        visit("iso_timestamp", self.iso_timestamp);
    }
};

struct TimeRangeField {
    std::optional<DateTimeField> from;
    std::optional<DateTimeField> to;

    static TimeRangeField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("from", self.from);
        visit("to", self.to);
    }
};

struct SessionField {
    std::optional<std::vector<TimeRangeField>> times;

    static SessionField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("times", self.times);
    }
};

struct TimerField {
    std::optional<std::vector<TimeRangeField>> times;

    static TimerField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("times", self.times);
    }
};

struct FromTime_ToTimeField {
    std::optional<std::string> fromTime;
    std::optional<std::string> toTime;

    static FromTime_ToTimeField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("from", self.fromTime);
        visit("to", self.toTime);
    }
};

struct FileUploadField {
    std::optional<std::string> id;
    std::optional<std::string> url;
    std::optional<std::string> Filename;
    std::optional<std::string> HostUploadUrl;

    static FileUploadField FromJson(const nlohmann::json& value);
    nlohmann::ordered_json ToJson() const;
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("url", self.url);
        visit("filename", self.Filename);
        visit("hostUploadUrl", self.HostUploadUrl);
    }
};

} // namespace Corvane::Core::Data
