#pragma once
// The record classes that carry the tour database's rows on the wire, one per
// object or view, each member under its database name (the field ids).
//
// Writing (ToJson) gives every member in declaration order, "id" first: unset
// texts, objects and lists as null, unset numbers as 0, unset flags as false.
// Operations that write only some members build their own bodies.
//
// Reading (FromJson) is tolerant, because the hosted database is: a member that
// is absent, null or of an unexpected type reads as unset (null, 0, false); a
// number sent as text, or text holding a number, is accepted. FromJson throws
// std::invalid_argument only for a row that is no JSON object; callers reading
// lists skip such a row with a logged error.
//
// Mapping from these records to the application's models is in KnackMapping.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "data/schema/KnackFields.h"

namespace Corvane::Core::Data {

// Base of every record class: the row id.
// Also the answer of a creation or update: a bare record whose id is the new row's.
struct Record {
    std::optional<std::string> id;

    static Record FromJson(const nlohmann::json& row);
    nlohmann::ordered_json ToJson() const;

    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        visit("id", self.id);
    }
};

#define CORVANE_SCHEMA_JSON_DECLARATIONS(Class)                                                              \
    static Class FromJson(const nlohmann::json& row);                                                        \
    nlohmann::ordered_json ToJson() const;

// object_1: tour providers.
struct TourProviderRecord : Record {
    std::optional<std::string> Name;
    std::optional<NameField> ContactName;
    std::optional<EmailField> Email;
    std::optional<PhoneField> Phone;
    double Rating = 0.0;
    std::optional<LinkField> Website;
    std::optional<ImageField> Logo;
    std::optional<ImageField> CoverArt;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourProviderRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_3", self.Name);
        visit("field_4", self.ContactName);
        visit("field_5", self.Email);
        visit("field_6", self.Phone);
        visit("field_8", self.Rating);
        visit("field_9", self.Website);
        visit("field_10", self.Logo);
        visit("field_11", self.CoverArt);
    }
};

// object_2 and the tours view: tours.
struct TourRecord : Record {
    std::optional<std::string> Title;
    Connections TourProvider;
    std::optional<std::string> Description;
    // "public" (any case) for a public tour; the member name is spelled so.
    std::optional<std::string> Visibity;
    std::optional<ImageField> CoverArtSquare;
    std::optional<ImageField> CoverArtPortrait;
    std::optional<ImageField> CoverArtLandscape;
    std::optional<LinkField> Gallery;
    std::optional<LinkField> IngestUrl;
    std::optional<ImageField> TourProviderLogo;
    // Duration in minutes as decimal text.
    std::optional<std::string> Duration;
    Connections TourConfigs;
    Connections StreamingSettings;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_13", self.Title);
        visit("field_14", self.TourProvider);
        visit("field_16", self.Description);
        visit("field_20", self.Visibity);
        visit("field_23", self.CoverArtSquare);
        visit("field_24", self.CoverArtPortrait);
        visit("field_86", self.CoverArtLandscape);
        visit("field_38", self.Gallery);
        visit("field_81", self.IngestUrl);
        visit("field_10", self.TourProviderLogo);
        visit("field_22", self.Duration);
        visit("field_146", self.TourConfigs);
        visit("field_191", self.StreamingSettings);
    }
};

// object_3 and the session creation form: tour sessions.
struct TourSessionRecord : Record {
    Connections Tour;
    Connections TourGuide;
    std::optional<SessionField> session;
    std::optional<LinkField> PrimaryIngestUrl;
    std::optional<LinkField> SecondaryIngestUrl;
    std::optional<DateTimeField> StartsAt;
    std::optional<DateTimeField> EndsAt;
    std::optional<std::string> photonregion;
    // Invited e-mail addresses joined with ",".
    std::optional<std::string> AttendeeEmails;
    // Minutes as decimal text.
    std::optional<std::string> Duration;
    std::optional<std::string> MeetingTitle;
    std::optional<std::string> MeetingDescription;
    // Decimal text; empty for no icon.
    std::optional<std::string> iconIndex;
    std::optional<std::string> sessionCode;
    std::optional<std::string> sessionType;
    bool sharedAssetAllowed = false;
    bool enableCollab = false;
    bool isRecordingSession = false;
    bool AllowSpectators = false;
    std::optional<std::string> SpectatorCode;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourSessionRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_27", self.Tour);
        visit("field_61", self.TourGuide);
        visit("field_28", self.session);
        visit("field_74", self.PrimaryIngestUrl);
        visit("field_75", self.SecondaryIngestUrl);
        visit("field_79", self.StartsAt);
        visit("field_100", self.EndsAt);
        visit("field_85", self.photonregion);
        visit("field_87", self.AttendeeEmails);
        visit("field_88", self.Duration);
        visit("field_90", self.MeetingTitle);
        visit("field_91", self.MeetingDescription);
        visit("field_92", self.iconIndex);
        visit("field_98", self.sessionCode);
        visit("field_223", self.sessionType);
        visit("field_262", self.sharedAssetAllowed);
        visit("field_270", self.enableCollab);
        visit("field_299", self.isRecordingSession);
        visit("field_372", self.AllowSpectators);
        visit("field_371", self.SpectatorCode);
    }
};

// object_6: guides; also the "values" of a sign-in response.
struct TourGuideRecord : Record {
    std::optional<Data::Name> Name;
    std::optional<std::string> EulaAccepted;
    Connections Eula;
    std::optional<EmailField> Email;
    // The guide's customer account.
    Connections Account;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourGuideRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("name", self.Name);
        visit("field_152", self.EulaAccepted);
        visit("field_151", self.Eula);
        visit("field_45", self.Email);
        visit("field_70", self.Account);
    }
};

// object_7: visitors. The password travels only in updates; never log a row.
struct TourVisitorRecord : Record {
    // The headset account id that identifies the device.
    std::optional<std::string> OculusId;
    std::optional<EmailField> email;
    std::optional<std::string> Password;
    std::int32_t generatedCode = 0;
    std::optional<LinkField> readyPlayerUrl;
    std::optional<Data::Name> name;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourVisitorRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_72", self.OculusId);
        visit("field_50", self.email);
        visit("field_51", self.Password);
        visit("field_265", self.generatedCode);
        visit("field_210", self.readyPlayerUrl);
        visit("field_49", self.name);
    }
};

// object_8 and the assignments view: a visitor's reservation of a session.
struct VisitorAssignmentRecord : Record {
    Connections TourSession;
    Connections Guest;
    std::optional<std::string> SeatAssignment;
    bool isValid = false;

    CORVANE_SCHEMA_JSON_DECLARATIONS(VisitorAssignmentRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_55", self.TourSession);
        visit("field_56", self.Guest);
        visit("field_57", self.SeatAssignment);
        visit("field_272", self.isValid);
    }
};

// The recordings view.
struct TourRecordingRecord : Record {
    std::optional<std::string> RecordingName;
    Connections tourGuide;
    Connections tourProvider;
    std::optional<std::string> RecordingNotes;
    std::optional<LinkField> DownloadUrl;
    std::optional<LinkField> StreamUrl;
    std::optional<LinkField> ThumbnailURL;
    std::optional<std::string> RandomCode;
    std::optional<std::string> SessionCode;
    bool isPublic = false;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourRecordingRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_109", self.RecordingName);
        visit("field_111", self.tourGuide);
        visit("field_70", self.tourProvider);
        visit("field_114", self.RecordingNotes);
        visit("field_117", self.DownloadUrl);
        visit("field_118", self.StreamUrl);
        visit("field_153", self.ThumbnailURL);
        visit("field_124", self.RandomCode);
        visit("field_125", self.SessionCode);
        visit("field_154", self.isPublic);
    }
};

// The session log form.
struct SessionLogRecord : Record {
    std::optional<std::string> EventType;
    std::optional<std::string> EventData;
    Connections Session;
    Connections TourGuide;

    CORVANE_SCHEMA_JSON_DECLARATIONS(SessionLogRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_136", self.EventType);
        visit("field_137", self.EventData);
        visit("field_138", self.Session);
        visit("field_140", self.TourGuide);
    }
};

// object_19: a tour's server configuration.
struct TourConfigRecord : Record {
    std::optional<std::string> ConfigName;
    // The JSON list of ICE servers, as text.
    std::optional<std::string> ICE_Servers;
    std::optional<LinkField> SignalingURL;
    std::optional<LinkField> photonServerURL;
    std::optional<std::string> photonAppID;
    std::optional<std::string> photonRegion;
    std::int32_t photonUdpPort = 0;
    std::int32_t photonWssPort = 0;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourConfigRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_142", self.ConfigName);
        visit("field_143", self.ICE_Servers);
        visit("field_145", self.SignalingURL);
        visit("field_211", self.photonServerURL);
        visit("field_212", self.photonAppID);
        visit("field_213", self.photonRegion);
        visit("field_214", self.photonUdpPort);
        visit("field_215", self.photonWssPort);
    }
};

// object_21: session assets in their older form.
struct TourSessionAssetRecord : Record {
    std::optional<std::string> Name;
    Connections TourSession;
    std::optional<LinkField> AssetUrl;
    Connections Owner;
    std::optional<std::string> type;
    std::optional<FileUploadField> fileUpload;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourSessionAssetRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_157", self.Name);
        visit("field_158", self.TourSession);
        visit("field_159", self.AssetUrl);
        visit("field_160", self.Owner);
        visit("field_161", self.type);
        visit("field_176", self.fileUpload);
    }
};

// object_23: the guide's stream settings (disableRosultionOverride is spelled so).
struct StreamingSettingsRecord : Record {
    std::optional<std::string> label;
    std::int32_t VideoWidth = 0;
    std::int32_t VideoHeight = 0;
    std::optional<std::string> MotionComfortLevel;
    std::int32_t bitRate = 0;
    std::int32_t frameRate = 0;
    std::int32_t bufferSize = 0;
    bool disableRosultionOverride = false;
    std::int32_t minBitRate = 0;
    bool enableWebRTC = false;

    CORVANE_SCHEMA_JSON_DECLARATIONS(StreamingSettingsRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_185", self.label);
        visit("field_186", self.VideoWidth);
        visit("field_187", self.VideoHeight);
        visit("field_190", self.MotionComfortLevel);
        visit("field_188", self.bitRate);
        visit("field_192", self.frameRate);
        visit("field_216", self.bufferSize);
        visit("field_217", self.disableRosultionOverride);
        visit("field_225", self.minBitRate);
        visit("field_226", self.enableWebRTC);
    }
};

// object_33: assets.
struct AssetRecord : Record {
    static constexpr std::string_view ObjectId = "object_33";

    std::optional<std::string> Name;
    std::optional<std::string> S3Key;
    std::optional<std::string> MimeType;
    double Size = 0.0;
    bool IsPublic = false;
    std::optional<std::string> Status;
    std::optional<std::string> Layout;
    // Text: responses carry an image object here, which the response pre-pass
    // replaces by its "url"; an object left without one reads as no address.
    std::optional<std::string> ThumbnailUrl;
    std::optional<DateTimeField> CreatedAt;
    std::optional<DateTimeField> UpdatedAt;
    Connections Host;
    Connections Account;

    CORVANE_SCHEMA_JSON_DECLARATIONS(AssetRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_279", self.Name);
        visit("field_292", self.S3Key);
        visit("field_284", self.MimeType);
        visit("field_286", self.Size);
        visit("field_288", self.IsPublic);
        visit("field_285", self.Status);
        visit("field_293", self.Layout);
        visit("field_287", self.ThumbnailUrl);
        visit("field_289", self.CreatedAt);
        visit("field_290", self.UpdatedAt);
        visit("field_291", self.Host);
        visit("field_295", self.Account);
    }
};

// The session-assets view: an asset row joined to its session link; the row id
// is the link's, the asset's own id is the first connection of Asset.
struct AssetViewRecord : AssetRecord {
    Connections Asset;

    CORVANE_SCHEMA_JSON_DECLARATIONS(AssetViewRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        AssetRecord::Members(self, visit);
        visit("field_298", self.Asset);
    }
};

// object_34: links between sessions and assets.
struct SessionAssetRecord : Record {
    static constexpr std::string_view ObjectId = "object_34";

    Connections Session;
    Connections Asset;

    CORVANE_SCHEMA_JSON_DECLARATIONS(SessionAssetRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_297", self.Session);
        visit("field_298", self.Asset);
    }
};

// object_35: a guest's rating of a session.
struct SessionRatingRecord : Record {
    static constexpr std::string_view ObjectId = "object_35";

    bool DidLike = false;
    bool DidNotHearHost = false;
    bool DidNotHearOthers = false;
    bool OthersDidNotHear = false;
    bool HadPoorAudio = false;
    bool HadQuietAudio = false;
    bool HadPoorVideo = false;
    bool HadVideoLag = false;
    bool HadVideoFreeze = false;
    bool DidNotLikeControls = false;
    bool CouldNotShareVideo = false;
    std::optional<std::string> Username;
    std::optional<std::string> SessionId;
    std::optional<std::string> HostId;
    std::optional<std::string> AccountId;
    std::optional<std::string> SessionInstanceId;
    std::optional<std::string> UserId;

    CORVANE_SCHEMA_JSON_DECLARATIONS(SessionRatingRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_302", self.DidLike);
        visit("field_305", self.DidNotHearHost);
        visit("field_306", self.DidNotHearOthers);
        visit("field_307", self.OthersDidNotHear);
        visit("field_308", self.HadPoorAudio);
        visit("field_309", self.HadQuietAudio);
        visit("field_310", self.HadPoorVideo);
        visit("field_311", self.HadVideoLag);
        visit("field_312", self.HadVideoFreeze);
        visit("field_313", self.DidNotLikeControls);
        visit("field_314", self.CouldNotShareVideo);
        visit("field_304", self.Username);
        visit("field_315", self.SessionId);
        visit("field_316", self.HostId);
        visit("field_352", self.AccountId);
        visit("field_353", self.SessionInstanceId);
        visit("field_354", self.UserId);
    }
};

// object_37: a customer's customisation settings.
struct CustomizationSettingsRecord : Record {
    static constexpr std::string_view ObjectId = "object_37";

    Connections CustomerAccount;
    std::optional<std::string> CustomSkyboxS3Key;

    CORVANE_SCHEMA_JSON_DECLARATIONS(CustomizationSettingsRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_356", self.CustomerAccount);
        visit("field_360", self.CustomSkyboxS3Key);
    }
};

// Declared for completeness of the schema; no operation reads or writes these.

struct TourRecordingVisitorAssignmentRecord : Record {
    Connections Recording;
    Connections Guest;

    CORVANE_SCHEMA_JSON_DECLARATIONS(TourRecordingVisitorAssignmentRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_135", self.Recording);
        visit("field_134", self.Guest);
    }
};

struct IconRecord : Record {
    std::optional<std::string> index;
    std::optional<ImageField> CoverArtSquare;
    std::optional<ImageField> CoverArtLandscape;

    CORVANE_SCHEMA_JSON_DECLARATIONS(IconRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_93", self.index);
        visit("field_94", self.CoverArtSquare);
        visit("field_95", self.CoverArtLandscape);
    }
};

struct EulaRecord : Record {
    std::int32_t Version = 0;
    std::optional<std::string> Text;

    CORVANE_SCHEMA_JSON_DECLARATIONS(EulaRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_148", self.Version);
        visit("field_149", self.Text);
    }
};

struct ConnectivityDiagnosticsReportRecord : Record {
    std::optional<std::string> ReportFileId;
    Connections TourGuide;

    CORVANE_SCHEMA_JSON_DECLARATIONS(ConnectivityDiagnosticsReportRecord)
    template <typename Self, typename Visit> static void Members(Self& self, Visit&& visit) {
        Record::Members(self, visit);
        visit("field_164", self.ReportFileId);
        visit("field_165", self.TourGuide);
    }
};

} // namespace Corvane::Core::Data

#undef CORVANE_SCHEMA_JSON_DECLARATIONS
