#pragma once
// The classes the tour-database target reads, in the order of its first byte, so
// that the seed writer and the target agree on which byte names which class.
#include <cstddef>
#include <type_traits>

#include "data/schema/KnackFields.h"
#include "data/schema/KnackRecords.h"
#include "data/schema/KnackResponses.h"

namespace Fuzz::TourDatabase {

namespace D = Corvane::Core::Data;

template <typename... T> struct TypeList {};
using Classes =
    TypeList<D::Record, D::TourProviderRecord, D::TourRecord, D::TourSessionRecord, D::TourGuideRecord,
             D::TourVisitorRecord, D::VisitorAssignmentRecord, D::TourRecordingRecord, D::SessionLogRecord,
             D::TourConfigRecord, D::TourSessionAssetRecord, D::StreamingSettingsRecord, D::AssetRecord,
             D::AssetViewRecord, D::SessionAssetRecord, D::SessionRatingRecord,
             D::CustomizationSettingsRecord, D::TourRecordingVisitorAssignmentRecord, D::IconRecord,
             D::EulaRecord, D::ConnectivityDiagnosticsReportRecord, D::Credentials, D::AccountProfile,
             D::Account, D::Session, D::LoginResponse, D::FileUploadResponse, D::ConnectionField,
             D::LinkField, D::ImageField, D::EmailField, D::PhoneField, D::NameField, D::Name,
             D::DateTimeField, D::TimeRangeField, D::SessionField, D::TimerField, D::FromTime_ToTimeField,
             D::FileUploadField>;

// Calls visit.template operator()<T>(index) for every class, in order.
template <typename Visit, typename... T> void ForEach(TypeList<T...>, Visit&& visit) {
    std::size_t index = 0;
    (visit.template operator()<T>(index++), ...);
}
template <typename Visit> void ForEachClass(Visit&& visit) {
    ForEach(Classes{}, visit);
}
template <typename... T> constexpr std::size_t Count(TypeList<T...>) {
    return sizeof...(T);
}
inline constexpr std::size_t ClassCount = Count(Classes{});

// The first byte that names T.
template <typename T, typename... U> constexpr std::size_t IndexOf(TypeList<U...>) {
    std::size_t index = 0, found = sizeof...(U);
    ((std::is_same_v<T, U> ? (found = index, ++index) : ++index), ...);
    return found;
}
template <typename T> constexpr std::size_t IndexOf() {
    return IndexOf<T>(Classes{});
}

} // namespace Fuzz::TourDatabase
