// Address helpers over outside text: record ids, session codes and names end up
// in request paths and query values; addresses from rows end up in log lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "data/repository/KnackQuery.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/base/Utf8.h"
#include "platform/net/Url.h"

namespace KnackQuery = Corvane::Core::Data::KnackQuery;
using Corvane::Core::Data::KnackVirtualTourRepository;

namespace {

bool OnlyUnreservedOrEscapes(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (!unreserved && c != '%')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::string field(input.Until('\0'));
    const std::string text(input.Rest());

    // One value, one segment: nothing of it can end the value or the path.
    const std::string encoded = Net::UrlEncode(text);
    FUZZ_CHECK(OnlyUnreservedOrEscapes(encoded));
    FUZZ_CHECK(Net::UrlDecode(encoded) == text);
    FUZZ_CHECK(Net::UrlDecode(encoded, true) == text);
    FUZZ_CHECK(Net::UrlDecode(text).size() <= text.size());
    FUZZ_CHECK(Net::UrlDecode(text, true).size() <= text.size());

    const std::string forLog = Net::UrlWithoutQuery(text);
    FUZZ_CHECK(text.compare(0, forLog.size(), forLog) == 0);
    FUZZ_CHECK(forLog.find_first_of("?#") == std::string::npos);

    const std::string path = KnackVirtualTourRepository::ObjectRecordsPath(field, Net::UrlEncode(text));
    FUZZ_CHECK(path.find_first_of("?#") == path.find('?'));
    FUZZ_CHECK(path.find('#') == std::string::npos);
    const std::string view = KnackVirtualTourRepository::ViewRecordsPath(field, text, "");
    FUZZ_CHECK(view.find('?') == view.find("/records?") + 8);

    // A filter built from outside values decodes back to the JSON that holds them.
    const std::string query = KnackQuery::Filters(
        KnackQuery::AllOf({KnackQuery::Rule(field, text), KnackQuery::Rule(text, "is", field)}));
    FUZZ_CHECK(query.rfind("filters=", 0) == 0);
    FUZZ_CHECK(OnlyUnreservedOrEscapes(query.substr(8)));
    const auto filter = nlohmann::json::parse(Net::UrlDecode(query.substr(8)), nullptr, false);
    FUZZ_CHECK(!filter.is_discarded());
    FUZZ_CHECK(filter.is_array() && filter.size() == 2);
    if (Engine::Utf8::IsValid(text) && Engine::Utf8::IsValid(field)) {
        FUZZ_CHECK(filter[0]["value"] == text);
        FUZZ_CHECK(filter[1]["field"] == text);
        FUZZ_CHECK(filter[1]["value"] == field);
    }
    const std::string joined = KnackQuery::Join({KnackQuery::Param("page", text), "", query});
    FUZZ_CHECK(joined.find('?') == std::string::npos);
    return 0;
}
