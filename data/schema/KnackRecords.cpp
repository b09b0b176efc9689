#include "data/schema/KnackRecords.h"

#include "data/schema/detail/SchemaJson.h"

namespace Corvane::Core::Data {

CORVANE_SCHEMA_JSON(Record)
CORVANE_SCHEMA_JSON(TourProviderRecord)
CORVANE_SCHEMA_JSON(TourRecord)
CORVANE_SCHEMA_JSON(TourSessionRecord)
CORVANE_SCHEMA_JSON(TourGuideRecord)
CORVANE_SCHEMA_JSON(TourVisitorRecord)
CORVANE_SCHEMA_JSON(VisitorAssignmentRecord)
CORVANE_SCHEMA_JSON(TourRecordingRecord)
CORVANE_SCHEMA_JSON(SessionLogRecord)
CORVANE_SCHEMA_JSON(TourConfigRecord)
CORVANE_SCHEMA_JSON(TourSessionAssetRecord)
CORVANE_SCHEMA_JSON(StreamingSettingsRecord)
CORVANE_SCHEMA_JSON(AssetRecord)
CORVANE_SCHEMA_JSON(AssetViewRecord)
CORVANE_SCHEMA_JSON(SessionAssetRecord)
CORVANE_SCHEMA_JSON(SessionRatingRecord)
CORVANE_SCHEMA_JSON(CustomizationSettingsRecord)
CORVANE_SCHEMA_JSON(TourRecordingVisitorAssignmentRecord)
CORVANE_SCHEMA_JSON(IconRecord)
CORVANE_SCHEMA_JSON(EulaRecord)
CORVANE_SCHEMA_JSON(ConnectivityDiagnosticsReportRecord)

} // namespace Corvane::Core::Data
