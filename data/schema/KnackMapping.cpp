#include "data/schema/KnackMapping.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"
#include "data/core/Text.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::Core::Data::KnackMapping {
namespace {

using namespace Corvane::Core::Models;

constexpr std::string_view DatabaseError = " database error";

std::string_view TrimAscii(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole integer: blanks around it and a sign allowed, nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = TrimAscii(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::int32_t IconIndexOf(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return -1;
    return ParseInt32(*text).value_or(0);
}

double DecimalOf(const std::optional<std::string>& text) {
    return text ? JsonRead::AsDouble(nlohmann::json(*text)).value_or(0.0) : 0.0;
}

std::vector<std::optional<std::string>> SplitAtCommas(const std::optional<std::string>& text) {
    std::vector<std::optional<std::string>> pieces;
    if (!text)
        return pieces;
    std::string_view rest = *text;
    for (;;) {
        const std::size_t comma = rest.find(',');
        pieces.emplace_back(std::string(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return pieces;
}

std::optional<std::string> EmailOf(const std::optional<EmailField>& field) {
    return field ? field->email : std::nullopt;
}

} // namespace

std::shared_ptr<Tour> ToTourWithoutStreamingSettings(const TourRecord& record) {
    auto tour = std::make_shared<Tour>();
    tour->Id = record.id;
    if (HasConnection(record.TourProvider)) {
        auto account = std::make_shared<CustomerAccount>();
        account->Id = record.TourProvider->front().Id;
        account->Name = record.TourProvider->front().Name;
        account->LogoUrl = UrlOf(record.TourProviderLogo);
        tour->CustomerAccount = std::move(account);
    }
    tour->Title = record.Title;
    tour->Description = record.Description;
    tour->IsPublic = record.Visibity && Text::EqualsIgnoreCase(*record.Visibity, "public");
    tour->CoverArtSquareURL = UrlOf(record.CoverArtSquare);
    tour->CoverArtLandscapeUrl = UrlOf(record.CoverArtLandscape);
    tour->GalleryUrl = UrlOf(record.Gallery);
    tour->IngestUrl = UrlOf(record.IngestUrl);
    tour->ServerConfigurationId = FirstConnectionId(record.TourConfigs);
    return tour;
}

std::shared_ptr<Tour> ToTour(const TourRecord& record) {
    auto tour = ToTourWithoutStreamingSettings(record);
    tour->StreamingSettingsId = FirstConnectionId(record.StreamingSettings);
    return tour;
}

std::shared_ptr<Tour> ToTourOrNull(const TourRecord& record) {
    if (!HasConnection(record.StreamingSettings) || !record.TourConfigs) {
        Engine::Debug::LogError(DatabaseError);
        return nullptr;
    }
    return ToTour(record);
}

DateTime ToStartsAt(const std::optional<DateTimeField>& startsAt) {
    // A zone designator turns the instant into local clock time; that clock value
    // is then labelled UTC, which is what the screens expect to show unconverted.
    if (startsAt && startsAt->iso_timestamp)
        if (std::optional<DateTime> parsed = DateTime::ParseIso8601(*startsAt->iso_timestamp))
            return DateTime::SpecifyKind(*parsed, DateTimeKind::Utc);
    return DateTime::SpecifyKind(DateTime::MinValue(), DateTimeKind::Utc);
}

std::shared_ptr<CorvaneSession> ToSession(const TourSessionRecord& record) {
    auto session = std::make_shared<CorvaneSession>();
    session->Id = record.id;
    session->TourId = FirstConnectionId(record.Tour);
    session->StartsAt = ToStartsAt(record.StartsAt);
    session->PhotonRegion = record.photonregion;
    session->DurationInMinutes = DecimalOf(record.Duration);
    session->MeetingTitle = record.MeetingTitle;
    session->MeetingDescription = record.MeetingDescription;
    session->IconIndex = IconIndexOf(record.iconIndex);
    session->SessionCode = record.sessionCode;
    session->AttendeeEmails = SplitAtCommas(record.AttendeeEmails);
    session->TourGuideId = FirstConnectionId(record.TourGuide);
    session->TourGuideIdentifier = FirstConnectionIdentifier(record.TourGuide);
    session->SessionType = record.sessionType;
    session->SessionAsssetAllowed = record.sharedAssetAllowed;
    session->AllowSpectators = record.AllowSpectators;
    session->SpectatorSessionCode = record.SpectatorCode;
    session->SessionCollab = record.enableCollab;
    session->IsRecordingSession = record.isRecordingSession;
    return session;
}

std::shared_ptr<TourVisitor> ToTourVisitor(const TourVisitorRecord& record) {
    auto visitor = std::make_shared<TourVisitor>();
    visitor->Id = record.id;
    visitor->OculusId = record.OculusId;
    visitor->Email = EmailOf(record.email);
    visitor->GeneratedCode = record.generatedCode;
    visitor->ReadyPlayerURL = UrlOf(record.readyPlayerUrl);
    if (record.name) {
        visitor->LastName = record.name->last;
        visitor->FirstName = record.name->first;
    }
    return visitor;
}

std::shared_ptr<VisitorAssignment> ToViewVisitorAssignment(const VisitorAssignmentRecord& record) {
    auto assignment = std::make_shared<VisitorAssignment>();
    assignment->Id = record.id;
    assignment->TourSessionId = FirstConnectionId(record.TourSession);
    return assignment;
}

std::shared_ptr<VisitorAssignment> ToDeviceVisitorAssignment(const VisitorAssignmentRecord& record) {
    auto assignment = std::make_shared<VisitorAssignment>();
    assignment->Id = record.id;
    // Callers test for this text, not for a missing id.
    assignment->TourSessionId = HasConnection(record.TourSession) ? record.TourSession->front().Id
                                                                  : std::optional<std::string>("null");
    assignment->GuestId = FirstConnectionId(record.Guest);
    assignment->SeatAssignment = record.SeatAssignment;
    assignment->IsValid = record.isValid;
    return assignment;
}

std::shared_ptr<VisitorAssignment> ToSessionVisitorAssignment(const VisitorAssignmentRecord& record) {
    if (!HasConnection(record.Guest)) {
        Engine::Debug::LogError(DatabaseError);
        return nullptr;
    }
    auto assignment = std::make_shared<VisitorAssignment>();
    assignment->Id = record.id;
    assignment->GuestId = record.Guest->front().Id;
    assignment->TourSessionId = FirstConnectionId(record.TourSession);
    assignment->SeatAssignment = record.SeatAssignment;
    assignment->IsValid = record.isValid;
    return assignment;
}

std::shared_ptr<TourConfig> ToTourConfig(const TourConfigRecord& record) {
    auto config = std::make_shared<TourConfig>();
    config->Id = record.id;
    config->ConfigName = record.ConfigName;
    config->ICE_Servers = record.ICE_Servers;
    config->SignalingURL = UrlOf(record.SignalingURL);
    config->PhotonServerURL = UrlOf(record.photonServerURL);
    config->PhotonAppId = record.photonAppID;
    config->PhotonRegion = record.photonRegion;
    config->PhotonUdpPort = record.photonUdpPort;
    config->PhotonWssPort = record.photonWssPort;
    return config;
}

std::shared_ptr<StreamingSettings> ToStreamingSettings(const StreamingSettingsRecord& record) {
    auto settings = std::make_shared<StreamingSettings>();
    settings->Id = record.id;
    settings->label = record.label;
    settings->VideoWidth = record.VideoWidth;
    settings->VideoHeight = record.VideoHeight;
    settings->MotionComfortLevel = record.MotionComfortLevel;
    settings->bitRate = record.bitRate;
    settings->frameRate = record.frameRate;
    settings->disableRosultionOverride = record.disableRosultionOverride;
    settings->minBitRate = record.minBitRate;
    settings->enableWebRTC = record.enableWebRTC;
    return settings;
}

std::shared_ptr<CustomerAccount> ToCustomerAccount(const TourProviderRecord& record) {
    auto account = std::make_shared<CustomerAccount>();
    account->Id = record.id;
    account->Name = record.Name;
    account->LogoUrl = UrlOf(record.Logo);
    account->CoverArtUrl = UrlOf(record.CoverArt);
    return account;
}

std::shared_ptr<TourRecording> ToTourRecording(const TourRecordingRecord& record) {
    auto recording = std::make_shared<TourRecording>();
    recording->Id = record.id;
    recording->RecordingName = record.RecordingName;
    recording->RecordingNotes = record.RecordingNotes;
    recording->DownloadUrl = UrlOf(record.DownloadUrl);
    recording->StreamingUrl = UrlOf(record.StreamUrl);
    recording->RandomCode = record.RandomCode;
    recording->RecordingCode = record.SessionCode;
    recording->isPublic = record.isPublic;
    recording->thumbnailURL = UrlOf(record.ThumbnailURL);
    recording->TourGuide = FirstConnectionIdentifier(record.tourGuide);
    recording->TourProvider = FirstConnectionId(record.tourProvider);
    return recording;
}

std::shared_ptr<Asset> ToAsset(const AssetRecord& record) {
    auto asset = std::make_shared<Asset>();
    asset->Id = record.id;
    asset->Name = record.Name;
    asset->S3Key = record.S3Key;
    asset->MimeType = record.MimeType;
    asset->ThumbnailUrl = record.ThumbnailUrl;
    asset->IsPublic = record.IsPublic;
    asset->Layout = record.Layout;
    asset->Type = record.Layout;
    return asset;
}

std::shared_ptr<Asset> ToViewAsset(const AssetViewRecord& record) {
    auto asset = ToAsset(record);
    asset->Id = FirstConnectionId(record.Asset);
    return asset;
}

std::optional<std::string> ToLinkedAssetId(const SessionAssetRecord& record) {
    return FirstConnectionId(record.Asset);
}

std::shared_ptr<Asset> ToCustomSkyboxAsset(const CustomizationSettingsRecord& record) {
    auto asset = std::make_shared<Asset>();
    asset->Id = record.id;
    asset->AccountId = FirstConnectionId(record.CustomerAccount);
    asset->S3Key = record.CustomSkyboxS3Key;
    return asset;
}

TourGuideRecord ToTourGuide(const TourGuideRecord& record) {
    return record;
}

} // namespace Corvane::Core::Data::KnackMapping
