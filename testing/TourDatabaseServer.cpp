/*
 * Runs a real HTTP server inside the test program and keeps its records, scripts and request log
 * in memory. A request goes through the pre-routing hook to Impl::Handle, which turns it into a
 * RecordedRequest, logs it, takes a scripted response if one is queued, waits out the common
 * delay, and then either plays the script or serves the stored records. The test's threads reach
 * the same state through the public methods, so one mutex in Impl guards it. One condition
 * variable carries both the release of held requests and the stop. Stopping has to wake the
 * waiting handlers before it joins the listening thread.
 */
#include "testing/TourDatabaseServer.h"

#include <httplib.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/net/Url.h"
#include "tools/common/tourdb/FilterEval.h"
#include "tools/common/tourdb/RestShapes.h"

namespace Testing {
namespace {

using nlohmann::json;
using Tools::ErrorBody;
using Tools::MatchesFilters;
using Tools::PathSegments;
using Tools::ValidateFilters;

// cpp-httplib parses multipart bodies itself and keeps no part headers; the
// recorder wants them byte for byte, so the content type is parked under this
// name before routing and the body arrives whole.
constexpr const char* kParkedContentType = "X-Testing-Parked-Content-Type";

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char above
               // 127 may be, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The first match wins when a name is repeated. Header lookups pass ignoreCase as true, query
// lookups as false.
std::optional<std::string> Find(const HeaderList& list, std::string_view name, bool ignoreCase) {
    for (const auto& [k, v] : list)
        if (ignoreCase ? EqualsNoCase(k, name) : k == name)
            return v;
    return std::nullopt;
}

// Strips blanks and tabs only, not line ends. The result points into the caller's text and lives
// no longer than that text does.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Query strings read "+" as a blank, as the hosted service does.
HeaderList ParseQuery(std::string_view query) {
    // The text is split at "&" and "=" before it is decoded, so an encoded "%26" or "%3D" stays
    // part of its name or value. Empty pairs are dropped: "a=1&&b" gives a with "1" and b with an
    // empty value.
    HeaderList out;
    while (!query.empty()) {
        auto amp = query.find('&');
        auto pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        // Only the first "=" separates, so "a=b=c" is the name a with the value "b=c".
        auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            out.emplace_back(Net::UrlDecode(pair, true), "");
        else
            out.emplace_back(Net::UrlDecode(pair.substr(0, eq), true),
                             Net::UrlDecode(pair.substr(eq + 1), true));
    }
    return out;
}

// The value of one parameter of a header such as
// `form-data; name="file"; filename="a.jpg"` or `multipart/form-data; boundary=x`.
std::string HeaderParameter(std::string_view header, std::string_view parameter) {
    // Starting at the first ";" skips the leading value such as "form-data". Each round reads one
    // key and value and leaves pos on the next ";" or at npos, which ends the loop.
    std::size_t pos = header.find(';');
    while (pos != std::string_view::npos && pos < header.size()) {
        ++pos;
        while (pos < header.size() && (header[pos] == ' ' || header[pos] == '\t'))
            ++pos;
        auto eq = header.find('=', pos);
        if (eq == std::string_view::npos)
            return "";
        auto key = Trim(header.substr(pos, eq - pos));
        std::string value;
        std::size_t i = eq + 1;
        if (i < header.size() && header[i] == '"') {
            // Inside quotes a ";" or "=" is plain text, and a backslash makes the next character
            // literal, so an escaped quote does not end the value.
            for (++i; i < header.size() && header[i] != '"'; ++i) {
                if (header[i] == '\\' && i + 1 < header.size())
                    ++i;
                value.push_back(header[i]);
            }
            // i stands on the closing quote here, so a ";" within the quoted value is not taken
            // for the separator.
            pos = header.find(';', i);
        } else {
            auto end = header.find(';', i);
            value = std::string(Trim(header.substr(i, end == std::string_view::npos ? end : end - i)));
            pos = end;
        }
        if (EqualsNoCase(key, parameter))
            return value;
    }
    return "";
}

// Missing, empty or non-numeric text gives the fallback, while a number outside low to high is
// clamped. With the limits List uses for rows_per_page, "5000" becomes 1000 and "0" becomes 1, but
// "99999999999" overflows int, makes stoi throw and so yields the fallback 25.
int ParseCount(const std::optional<std::string>& text, int fallback, int low, int high) {
    if (!text)
        return fallback;
    try {
        std::size_t used = 0;
        int value = std::stoi(*text, &used);
        // stoi stops at the first character that is no digit; without this check "12x" would count
        // as 12.
        if (used != text->size())
            return fallback;
        return std::clamp(value, low, high);
    } catch (const std::exception&) {
        return fallback;
    }
}

constexpr const char* kJsonType = "application/json; charset=utf-8";

// Returns void so that a handler can answer and leave in one statement, "return Reply(...)".
void Reply(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, kJsonType);
}

} // namespace

std::optional<std::string> RecordedPart::Header(std::string_view name) const {
    return Find(headers, name, true);
}
std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
    return Find(headers, name, true);
}
std::optional<std::string> RecordedRequest::Query(std::string_view name) const {
    return Find(query, name, false);
}

// All or nothing: a malformed or truncated body returns no parts, even when earlier ones were
// read. For the boundary "x", the body "--x\r\n\r\nhi\r\n--x--" starts with pos at 3, finds no
// headers, takes "hi" from offset 7 to 9, moves pos to 14, sees "--" there and returns the one
// part.
std::vector<RecordedPart> ParseMultipart(std::string_view body, std::string_view boundary) {
    if (boundary.empty())
        return {};
    const std::string delimiter = "--" + std::string(boundary);
    // The line break before a delimiter belongs to the delimiter, so it is kept out of the part's
    // body.
    const std::string nextDelimiter = "\r\n" + delimiter;
    std::vector<RecordedPart> parts;
    auto pos = body.find(delimiter);
    if (pos == std::string_view::npos)
        return {};
    pos += delimiter.size();
    // At the top of each round pos is just behind a delimiter and never beyond the end of body, so
    // the substr calls cannot throw.
    for (;;) {
        if (body.substr(pos, 2) == "--")
            return parts;
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.substr(pos, 2) != "\r\n")
            return {};
        pos += 2;
        RecordedPart part;
        std::size_t contentStart;
        // A blank line straight after the delimiter means a part without headers. Searching for
        // "\r\n\r\n" here could run on into the content.
        if (body.substr(pos, 2) == "\r\n") {
            contentStart = pos + 2;
        } else {
            auto headerEnd = body.find("\r\n\r\n", pos);
            if (headerEnd == std::string_view::npos)
                return {};
            part.rawHeaders = std::string(body.substr(pos, headerEnd - pos));
            contentStart = headerEnd + 4;
        }
        auto next = body.find(nextDelimiter, contentStart);
        // Without a following delimiter the part's end is unknown, so the body counts as cut off.
        if (next == std::string_view::npos)
            return {};
        part.body = std::string(body.substr(contentStart, next - contentStart));

        std::string_view raw = part.rawHeaders;
        // rawHeaders has no line break at its end, so the last line is the one for which find
        // returns npos. A line without a colon gets no entry in headers but stays in rawHeaders.
        while (!raw.empty()) {
            auto end = raw.find("\r\n");
            auto line = raw.substr(0, end);
            raw = end == std::string_view::npos ? std::string_view() : raw.substr(end + 2);
            auto colon = line.find(':');
            if (colon == std::string_view::npos)
                continue;
            part.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                      std::string(Trim(line.substr(colon + 1))));
        }
        // Header() searches part.headers, so this must come after the lines were split.
        if (auto disposition = part.Header("Content-Disposition")) {
            part.name = HeaderParameter(*disposition, "name");
            part.filename = HeaderParameter(*disposition, "filename");
        }
        part.contentType = part.Header("Content-Type").value_or("");
        parts.push_back(std::move(part));
        pos = next + nextDelimiter.size();
    }
}

// The mutex guards the members declared below it. port is written before the thread starts and not
// changed afterwards, and listenEnded is atomic, so both are read without the lock.
struct TourDatabaseServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Set when the listening call returns, so that the constructor's wait also ends if the accept
    // loop never got to run.
    std::atomic<bool> listenEnded{false};
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable wake;
    // stopping ends the waits in Delay and Play; stopped makes a second Stop return at once.
    bool stopping = false;
    bool stopped = false;
    // A counter and not a flag: each held request waits for a change from the value it saw, so a
    // release frees those waiting now and not those that arrive later.
    unsigned long releaseGeneration = 0;
    std::size_t held = 0;
    std::chrono::milliseconds responseDelay{0};
    std::map<std::pair<std::string, std::string>, std::deque<ScriptedResponse>> scripts;
    // Rows keep the order in which they were added, and list pages follow it.
    std::map<std::string, std::vector<json>> objects;
    // From scene and view to the name of the object whose records the view shows.
    std::map<std::pair<std::string, std::string>, std::string> views;
    std::vector<RecordedRequest> requests;
    unsigned long long nextId = 0;

    Impl() {
        // A client that gave up (a time-out test) closes its end while a held
        // answer is still to be written; that must not kill the test program.
        std::signal(SIGPIPE, SIG_IGN);
        // One request per connection, so that stopping never waits for idle
        // keep-alive connections of a client that is still alive.
        server.set_keep_alive_max_count(1);
        // A held or delayed answer blocks the worker that runs it, so several workers are needed
        // for other requests to be served meanwhile.
        server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
            // The request object is the server's own mutable one; only its view here is const.
            auto& mutableRequest = const_cast<httplib::Request&>(req);
            auto it = mutableRequest.headers.find("Content-Type");
            if (it != mutableRequest.headers.end() && StartsWithNoCase(it->second, "multipart/")) {
                // Copied first, because erasing the entry destroys the string it refers to.
                std::string value = it->second;
                mutableRequest.headers.erase(it);
                mutableRequest.headers.emplace(kParkedContentType, value);
            }
            // Unhandled lets the request go on to the normal routes.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // An exception that escapes a handler becomes a 500 in the same JSON error form as the
        // other failures; one not derived from std::exception keeps the general message.
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
                std::string message = "Internal error";
                try {
                    std::rethrow_exception(ep);
                } catch (const std::exception& e) {
                    message = e.what();
                } catch (...) {
                }
                Reply(res, 500, ErrorBody(message));
            });
        // The same handler takes all these methods and paths, so requests that end in a 404 are
        // recorded too.
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
        server.Get(".*", handler);
        server.Post(".*", handler);
        server.Put(".*", handler);
        server.Patch(".*", handler);
        server.Delete(".*", handler);
        server.Options(".*", handler);

        // Binding happens here and not in the thread, so the port is known when the constructor
        // returns.
        port = server.bind_to_any_port("127.0.0.1");
        // Thrown before the thread exists: ~Impl does not run for a constructor that throws, so
        // nothing would join it.
        if (port <= 0)
            throw std::runtime_error("TourDatabaseServer: cannot bind a port on 127.0.0.1.");
        thread = std::thread([this] {
            server.listen_after_bind();
            listenEnded = true;
        });
        // stop() only takes effect once the accept loop runs.
        while (!server.is_running() && !listenEnded)
            std::this_thread::yield();
    }

    ~Impl() { Stop(); }

    // The order matters. The flags are set under the lock so that no waiter misses them, the
    // waiters are woken so that their workers can finish, and only then is the listening thread
    // joined. The lock is given up before the join, since the handlers need it to finish.
    void Stop() {
        {
            std::lock_guard lock(mutex);
            if (stopped)
                return;
            stopped = true;
            stopping = true;
        }
        wake.notify_all();
        server.stop();
        if (thread.joinable())
            thread.join();
    }

    // Gives 24 characters: "5f" and the counter as 22 hexadecimal digits. The caller must hold the
    // mutex.
    std::string NewId() { return fmt::format("5f{:022x}", ++nextId); }

    // Works from the request alone and touches no shared state, so Handle calls it without the
    // lock.
    RecordedRequest Record(const httplib::Request& req) {
        RecordedRequest r;
        r.method = req.method;
        r.target = req.target;
        r.path = req.path;
        // Parsed from the raw target to keep the parameters in the order sent.
        if (auto q = req.target.find('?'); q != std::string::npos)
            r.query = ParseQuery(std::string_view(req.target).substr(q + 1));
        // Gives a parked content type its real name back; the multipart step below looks it up
        // under that name.
        for (const auto& [name, value] : req.headers)
            r.headers.emplace_back(EqualsNoCase(name, kParkedContentType) ? "Content-Type" : name, value);
        r.body = req.body;
        // With exceptions switched off, malformed JSON yields a discarded value, which List
        // answers with a 400.
        if (auto filters = r.Query("filters"))
            r.filters = json::parse(*filters, nullptr, false);
        auto contentType = r.Header("Content-Type").value_or("");
        if (StartsWithNoCase(contentType, "multipart/"))
            r.parts = ParseMultipart(r.body, HeaderParameter(contentType, "boundary"));
        return r;
    }

    // The caller must hold the mutex. Returns a copy, so playing it does not depend on the queue.
    // With a 503 and then a 200 queued, the first request gets the 503 and every later one the
    // 200, because the last entry is not removed.
    std::optional<ScriptedResponse> TakeScript(const std::string& method, const std::string& path) {
        auto it = scripts.find({method, path});
        if (it == scripts.end() || it->second.empty())
            return std::nullopt;
        ScriptedResponse response = it->second.front();
        if (it->second.size() > 1)
            it->second.pop_front();
        return response;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest recorded = Record(req);
        std::optional<ScriptedResponse> script;
        {
            // Logging and taking the script share one lock, so scripts are handed out in the order
            // of the log. Both come before any wait, so a test can already see a request whose
            // answer is held. The lock must end here, because Delay, Play and Serve take it
            // themselves.
            std::lock_guard lock(mutex);
            requests.push_back(recorded);
            script = TakeScript(recorded.method, recorded.path);
        }
        Delay();
        if (script)
            Play(*script, res);
        else
            Serve(recorded, res);
    }

    // Every answer starts this late, like a distant service's.
    void Delay() {
        std::unique_lock lock(mutex);
        // Waiting on the condition variable frees the mutex for other requests and lets Stop cut
        // the delay short. The predicate keeps a ReleaseHeld notification from ending it early.
        if (responseDelay.count() > 0)
            wake.wait_for(lock, responseDelay, [&] { return stopping; });
    }

    void Play(const ScriptedResponse& script, httplib::Response& res) {
        std::unique_lock lock(mutex);
        if (script.hold) {
            ++held;
            // Read under the lock that ReleaseHeld takes to raise the counter, so a release cannot
            // slip in unnoticed between this line and the wait.
            auto generation = releaseGeneration;
            wake.wait(lock, [&] { return stopping || releaseGeneration != generation; });
            --held;
        }
        // A script with both hold and delayMs starts its delay only after the release.
        if (script.delayMs > 0)
            wake.wait_for(lock, std::chrono::milliseconds(script.delayMs), [&] { return stopping; });
        lock.unlock();
        res.status = script.status;
        for (const auto& [name, value] : script.headers)
            res.set_header(name.c_str(), value);
        res.set_content(script.body, script.contentType.c_str());
    }

    // Holds the lock until the answer is built. List, Create and OneRecord rely on that and must
    // not lock again, as the mutex is not recursive.
    void Serve(const RecordedRequest& r, httplib::Response& res) {
        auto s = PathSegments(r.path);
        std::lock_guard lock(mutex);
        if (s.size() >= 4 && s[0] == "v1" && s[1] == "objects" && s[3] == "records") {
            const std::string& object = s[2];
            if (s.size() == 4 && r.method == "GET")
                return List(object, r, res);
            if (s.size() == 4 && r.method == "POST")
                return Create(object, r, res);
            // Any method comes through here; OneRecord answers 404 for those it does not know.
            if (s.size() == 5)
                return OneRecord(object, s[4], r, res);
        }
        if (s.size() == 6 && s[0] == "v1" && s[1] == "pages" && s[3] == "views" && s[5] == "records" &&
            (r.method == "GET" || r.method == "POST")) {
            auto view = views.find({s[2], s[4]});
            if (view == views.end())
                return Reply(res, 404, ErrorBody("View not found"));
            if (r.method == "GET")
                return List(view->second, r, res);
            return Create(view->second, r, res);
        }
        Reply(res, 404, ErrorBody("Resource not found"));
    }

    void List(const std::string& object, const RecordedRequest& r, httplib::Response& res) {
        // Only malformed JSON is discarded; an absent filter is null and goes on.
        if (r.filters.is_discarded())
            return Reply(res, 400, ErrorBody("Invalid filters: the value is not JSON"));
        int rowsPerPage = ParseCount(r.Query("rows_per_page"), 25, 1, 1000);
        int page = ParseCount(r.Query("page"), 1, 1, 1 << 20);
        json matched = json::array();
        try {
            // Runs before the loop, so an invalid filter is answered with 400 even when the object
            // has no records.
            ValidateFilters(r.filters);
            for (const auto& record : objects[object])
                if (MatchesFilters(record, r.filters))
                    matched.push_back(record);
        } catch (const std::invalid_argument& e) {
            return Reply(res, 400, ErrorBody(e.what()));
        }
        std::size_t total = matched.size();
        // Rounds up, with at least one page: 51 records at 25 a page give (51 + 24) / 25 = 3, and
        // no records give 1.
        std::size_t pages = std::max<std::size_t>(1, (total + rowsPerPage - 1) / rowsPerPage);
        // Both ends are capped at total. With those 51 records page 3 covers rows 50 to 51, and
        // page 4 starts at 51 and comes back empty instead of failing.
        std::size_t first = std::min<std::size_t>(total, static_cast<std::size_t>(page - 1) * rowsPerPage);
        std::size_t last = std::min<std::size_t>(total, first + rowsPerPage);
        json rows = json::array();
        for (std::size_t i = first; i < last; ++i)
            rows.push_back(matched[i]);
        json body = {
            {"records", rows}, {"total_pages", pages}, {"current_page", page}, {"total_records", total}};
        Reply(res, 200, body.dump());
    }

    void Create(const std::string& object, const RecordedRequest& r, httplib::Response& res) {
        json record = json::parse(r.body, nullptr, false);
        if (!record.is_object())
            return Reply(res, 400, ErrorBody("The body must be a JSON object"));
        // Replaces any id the client sent, so a created record always has a text id.
        record["id"] = NewId();
        objects[object].push_back(record);
        Reply(res, 200, record.dump());
    }

    // The reference and iterator into the rows stay valid because Serve holds the lock throughout.
    void OneRecord(const std::string& object, const std::string& id, const RecordedRequest& r,
                   httplib::Response& res) {
        auto& rows = objects[object];
        auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const json& row) { return row.value("id", "") == id; });
        if (it == rows.end())
            return Reply(res, 404, ErrorBody("Record not found"));
        if (r.method == "GET")
            return Reply(res, 200, it->dump());
        if (r.method == "PUT") {
            json changes = json::parse(r.body, nullptr, false);
            if (!changes.is_object())
                return Reply(res, 400, ErrorBody("The body must be a JSON object"));
            // Merges top-level members only: a nested object is replaced whole, and a null is
            // stored, not taken as a removal. The id is skipped so that the record can still be
            // found under its path.
            for (auto& [key, value] : changes.items())
                if (key != "id")
                    (*it)[key] = value;
            return Reply(res, 200, it->dump());
        }
        if (r.method == "DELETE") {
            rows.erase(it);
            return Reply(res, 200, json{{"delete", true}}.dump());
        }
        Reply(res, 404, ErrorBody("Resource not found"));
    }
};

TourDatabaseServer::TourDatabaseServer() : impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it; ~Impl then stops the
// server.
TourDatabaseServer::~TourDatabaseServer() = default;

int TourDatabaseServer::Port() const {
    return impl->port;
}
std::string TourDatabaseServer::Origin() const {
    return fmt::format("http://127.0.0.1:{}", impl->port);
}
std::string TourDatabaseServer::BaseUrl() const {
    return Origin() + "/v1/";
}
void TourDatabaseServer::Stop() {
    impl->Stop();
}

// Leaves the content type at its default and hands over to the overload below, which takes the
// lock.
void TourDatabaseServer::Script(const std::string& method, const std::string& path, int status,
                                std::string body, int delayMs) {
    ScriptedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.delayMs = delayMs;
    Script(method, path, std::move(response));
}

void TourDatabaseServer::Script(const std::string& method, const std::string& path,
                                ScriptedResponse response) {
    std::lock_guard lock(impl->mutex);
    impl->scripts[{method, path}].push_back(std::move(response));
}

// As the last script queued it stays in place and holds each later request for this path too,
// until another script follows or ClearScripts is called. Once released, a request gets a 200 with
// an empty body.
void TourDatabaseServer::ScriptNoAnswer(const std::string& method, const std::string& path) {
    ScriptedResponse response;
    response.hold = true;
    Script(method, path, std::move(response));
}

// Requests that already took a script play their own copy, so held ones stay held.
void TourDatabaseServer::ClearScripts() {
    std::lock_guard lock(impl->mutex);
    impl->scripts.clear();
}

// A request already waiting keeps the delay it started with.
void TourDatabaseServer::SetResponseDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(impl->mutex);
    impl->responseDelay = delay;
}

// Frees only requests already waiting; a test should see them in HeldCount first. The counter is
// raised under the lock, or a waiter about to sleep could miss the notification.
void TourDatabaseServer::ReleaseHeld() {
    {
        std::lock_guard lock(impl->mutex);
        ++impl->releaseGeneration;
    }
    impl->wake.notify_all();
}

// Each request lowers the count itself when it wakes, so it may not be zero right after
// ReleaseHeld.
std::size_t TourDatabaseServer::HeldCount() const {
    std::lock_guard lock(impl->mutex);
    return impl->held;
}

// An id that is missing, empty or not text is replaced. Duplicate ids are not rejected; lookups
// then find the record added first.
std::string TourDatabaseServer::Seed(const std::string& object, nlohmann::json record) {
    if (!record.is_object())
        throw std::invalid_argument("TourDatabaseServer::Seed: a record must be a JSON object.");
    std::lock_guard lock(impl->mutex);
    auto id = record.find("id");
    if (id == record.end() || !id->is_string() || id->get<std::string>().empty())
        record["id"] = impl->NewId();
    // Copied before the record is moved into the store.
    std::string result = record["id"].get<std::string>();
    impl->objects[object].push_back(std::move(record));
    return result;
}

// Mapping the same scene and view again replaces the earlier object.
void TourDatabaseServer::MapView(const std::string& scene, const std::string& view,
                                 const std::string& object) {
    std::lock_guard lock(impl->mutex);
    impl->views[{scene, view}] = object;
}

// Returns a copy, which later requests do not change; an unknown object gives an empty list.
std::vector<nlohmann::json> TourDatabaseServer::Records(const std::string& object) const {
    std::lock_guard lock(impl->mutex);
    auto it = impl->objects.find(object);
    return it == impl->objects.end() ? std::vector<nlohmann::json>{} : it->second;
}

std::optional<nlohmann::json> TourDatabaseServer::Record(const std::string& object,
                                                         const std::string& id) const {
    std::lock_guard lock(impl->mutex);
    auto it = impl->objects.find(object);
    if (it == impl->objects.end())
        return std::nullopt;
    for (const auto& row : it->second)
        if (row.value("id", "") == id)
            return row;
    return std::nullopt;
}

std::vector<RecordedRequest> TourDatabaseServer::Requests() const {
    std::lock_guard lock(impl->mutex);
    return impl->requests;
}

std::size_t TourDatabaseServer::RequestCount() const {
    std::lock_guard lock(impl->mutex);
    return impl->requests.size();
}

// The latest in the order of logging, which may be a request whose answer is still pending.
RecordedRequest TourDatabaseServer::LastRequest() const {
    std::lock_guard lock(impl->mutex);
    if (impl->requests.empty())
        throw std::logic_error("TourDatabaseServer: no request was received.");
    return impl->requests.back();
}

void TourDatabaseServer::ClearRequests() {
    std::lock_guard lock(impl->mutex);
    impl->requests.clear();
}

} // namespace Testing
