// Bodies of the tour database as the repository reads them: the pre-pass over the
// text, the list answer, every record class and value class, and every mapping
// from a row to the application's model. The first byte picks the class; the rest
// is the body (a list answer {"records":[...]} or one row).
//
// Each class must also read back what it writes: after one reading has put a row
// into the record's own shape, writing and reading again changes nothing.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"
#include "data/extensions/AssetExtensions.h"
#include "data/extensions/CorvaneSessionExtensions.h"
#include "data/repository/KnackRequestException.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "data/schema/KnackFields.h"
#include "data/schema/KnackMapping.h"
#include "data/schema/KnackRecords.h"
#include "data/schema/KnackResponses.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/TourDatabaseClasses.h"

using namespace Corvane::Core;
using namespace Corvane::Core::Data;

namespace {

// Whatever a model holds must be usable by the code that shows or sends it.
void Use(const Models::Asset& asset) {
    (void)asset.FileName();
    (void)asset.IsHls();
    (void)asset.IsVideo();
    (void)asset.IsImage();
    (void)Extensions::AssetExtensions::Is2D(asset);
    (void)Extensions::AssetExtensions::Is360(asset);
    (void)Extensions::AssetExtensions::IsImage(asset);
    (void)Extensions::AssetExtensions::IsVideo(asset);
}
void Use(const Models::CorvaneSession& session) {
    (void)Extensions::CorvaneSessionExtensions::Title(session);
    (void)Extensions::CorvaneSessionExtensions::Description(session);
    (void)session.StartsAt.ToIso8601String();
}

// Every mapping from a row to a model, by the row's class; classes without one
// are only read.
template <typename T> void Map(const T&) {}
void Map(const TourProviderRecord& r) {
    (void)KnackMapping::ToCustomerAccount(r);
}
void Map(const TourRecord& r) {
    (void)KnackMapping::ToTourWithoutStreamingSettings(r);
    (void)KnackMapping::ToTour(r);
    (void)KnackMapping::ToTourOrNull(r);
}
void Map(const TourSessionRecord& r) {
    if (auto session = KnackMapping::ToSession(r))
        Use(*session);
}
void Map(const TourGuideRecord& r) {
    (void)KnackMapping::ToTourGuide(r);
}
void Map(const TourVisitorRecord& r) {
    (void)KnackMapping::ToTourVisitor(r);
}
void Map(const VisitorAssignmentRecord& r) {
    (void)KnackMapping::ToViewVisitorAssignment(r);
    (void)KnackMapping::ToDeviceVisitorAssignment(r);
    (void)KnackMapping::ToSessionVisitorAssignment(r);
}
void Map(const TourRecordingRecord& r) {
    (void)KnackMapping::ToTourRecording(r);
}
void Map(const TourConfigRecord& r) {
    (void)KnackMapping::ToTourConfig(r);
}
void Map(const StreamingSettingsRecord& r) {
    (void)KnackMapping::ToStreamingSettings(r);
}
void Map(const AssetRecord& r) {
    if (auto asset = KnackMapping::ToAsset(r))
        Use(*asset);
}
void Map(const AssetViewRecord& r) {
    if (auto asset = KnackMapping::ToViewAsset(r))
        Use(*asset);
}
void Map(const SessionAssetRecord& r) {
    (void)KnackMapping::ToLinkedAssetId(r);
}
void Map(const CustomizationSettingsRecord& r) {
    if (auto asset = KnackMapping::ToCustomSkyboxAsset(r))
        Use(*asset);
}
void Map(const DateTimeField& f) {
    (void)KnackMapping::ToStartsAt(f);
}

template <typename T> void RoundTrip(const T& first) {
    const nlohmann::ordered_json written = first.ToJson();
    const T second = T::FromJson(nlohmann::json::parse(written.dump()));
    FUZZ_CHECK(second.ToJson() == written);
}

// One class: the body as one row, and as a list answer of such rows.
template <typename T> void Read(const nlohmann::json& document) {
    try {
        const T row = T::FromJson(document);
        RoundTrip(row);
        Map(row);
    } catch (const std::invalid_argument&) {
        FUZZ_CHECK(!document.is_object()); // the one refusal a row may give
    }
    try {
        const auto list = RecordsResponse<T>::FromJson(document);
        for (const T& row : list.records) {
            RoundTrip(row);
            Map(row);
        }
    } catch (const std::invalid_argument&) {
    }
}

using Reader = void (*)(const nlohmann::json&);

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = [] {
        std::vector<Reader> list;
        Fuzz::TourDatabase::ForEachClass([&]<typename T>(std::size_t) {
            list.push_back([](const nlohmann::json& document) { Read<T>(document); });
        });
        return list;
    }();
    return readers;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const auto& readers = Readers();
    const Reader read = readers[input.Byte() % readers.size()];
    const std::string body(input.Rest());

    // The pre-pass of every read: rewrites rows or refuses the text, nothing else.
    std::string checked;
    try {
        checked = KnackVirtualTourRepository::checkValidField(body);
    } catch (const KnackRequestException&) {
        const auto document = JsonRead::Parse(body);
        FUZZ_CHECK(!document || !document->is_object());
        return 0;
    }
    const auto document = JsonRead::Parse(checked);
    FUZZ_CHECK(document && document->is_object());
    // The pre-pass is done once per read; a second one finds nothing to rewrite.
    FUZZ_CHECK(KnackVirtualTourRepository::checkValidField(checked) == checked);
    read(*document);
    return 0;
}
