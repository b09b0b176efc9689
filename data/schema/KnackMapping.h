#pragma once
// From the tour database's rows to the application's records: which field fills
// which property, for every read. A mapping reads only the members it names;
// everything else of the model stays unset. Each function fits the mapper
// parameter of the repository's list reads (std::function<TModel(const TRecord&)>).
//
// Two of them reject a row by returning null after logging " database error":
// the list then holds a null entry at that row's place.
#include <memory>
#include <optional>
#include <string>

#include "data/core/DateTime.h"
#include "data/models/Asset.h"
#include "data/models/CorvaneSession.h"
#include "data/models/CustomerAccount.h"
#include "data/models/StreamingSettings.h"
#include "data/models/Tour.h"
#include "data/models/TourConfig.h"
#include "data/models/TourRecording.h"
#include "data/models/TourVisitor.h"
#include "data/models/VisitorAssignment.h"
#include "data/schema/KnackRecords.h"

namespace Corvane::Core::Data::KnackMapping {

// Tours as the tours view lists them: id, provider (an account made of the
// first provider link and the provider logo), title, description, public flag
// (visibility "public" in any case), cover art, gallery and ingest addresses, and
// the server configuration id. No stream settings id.
std::shared_ptr<Models::Tour> ToTourWithoutStreamingSettings(const TourRecord& record);
// Tours of the tour object reads: the above plus the stream settings id.
std::shared_ptr<Models::Tour> ToTour(const TourRecord& record);
// Tours for the full tour list: ToTour, but null (with " database error" logged)
// for a row without a stream settings link or without the configuration field.
std::shared_ptr<Models::Tour> ToTourOrNull(const TourRecord& record);

// Sessions. StartsAt is the start's ISO text turned into the device's local
// clock value and then marked UTC (the screens show it unconverted); the minimum
// date-time, marked UTC, when the start is missing or does not parse. IconIndex
// is -1 without an icon text and 0 for one that is no integer. AttendeeEmails is
// the e-mail text split at every "," with empty pieces kept (no list without the
// text). Flags missing from the row are false, also SessionAsssetAllowed and
// SessionCollab. EndsAt stays unset.
std::shared_ptr<Models::CorvaneSession> ToSession(const TourSessionRecord& record);
// The start of a session row, as ToSession reads it.
DateTime ToStartsAt(const std::optional<DateTimeField>& startsAt);

// Visitors; the password is never read back.
std::shared_ptr<Models::TourVisitor> ToTourVisitor(const TourVisitorRecord& record);

// Assignments of the signed-in visitor's view: id and session id only.
std::shared_ptr<Models::VisitorAssignment> ToViewVisitorAssignment(const VisitorAssignmentRecord& record);
// Assignments read by device: a row without a session link gets the text "null"
// as its session id.
std::shared_ptr<Models::VisitorAssignment> ToDeviceVisitorAssignment(const VisitorAssignmentRecord& record);
// Assignments read by session: null (with " database error" logged) for a row
// without a guest link.
std::shared_ptr<Models::VisitorAssignment> ToSessionVisitorAssignment(const VisitorAssignmentRecord& record);

std::shared_ptr<Models::TourConfig> ToTourConfig(const TourConfigRecord& record);
// bufferSize is not read and stays 0.
std::shared_ptr<Models::StreamingSettings> ToStreamingSettings(const StreamingSettingsRecord& record);
std::shared_ptr<Models::CustomerAccount> ToCustomerAccount(const TourProviderRecord& record);
// name, Time and TourProviderLogURL stay unset.
std::shared_ptr<Models::TourRecording> ToTourRecording(const TourRecordingRecord& record);

// Assets of the asset object: Type is a copy of Layout; Size stays 0.
std::shared_ptr<Models::Asset> ToAsset(const AssetRecord& record);
// Assets of the session-assets view: as ToAsset, with the asset's own id taken
// from its link instead of the row id.
std::shared_ptr<Models::Asset> ToViewAsset(const AssetViewRecord& record);
// A session-asset link gives the id of its asset (none without one).
std::optional<std::string> ToLinkedAssetId(const SessionAssetRecord& record);
// A customer's skybox: an asset with the row id, the account id and the key.
std::shared_ptr<Models::Asset> ToCustomSkyboxAsset(const CustomizationSettingsRecord& record);
// Guides are used as they were read.
TourGuideRecord ToTourGuide(const TourGuideRecord& record);

} // namespace Corvane::Core::Data::KnackMapping
