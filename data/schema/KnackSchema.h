#pragma once
// Where the tour database keeps each kind of record: object (table) ids and the
// scene and view ids of the pages this client reads and posts through. Ids are
// never written inside a record; they only build request paths. The repository
// takes these as its own constants (it may derive from this struct).
#include <string_view>

namespace Corvane::Core::Data {

struct KnackSchema {
    // Objects. The record classes of objects 33, 34, 35 and 37 carry their id as
    // ObjectId as well.
    static constexpr std::string_view customerAccountRecordId = "object_1";
    static constexpr std::string_view tourRecordId = "object_2";
    static constexpr std::string_view tourSessionRecordId = "object_3";
    static constexpr std::string_view tourGuideRecordId = "object_6";
    static constexpr std::string_view tourVisitorRecordId = "object_7";
    static constexpr std::string_view visitorAssignmentRecordId = "object_8";
    // Recording assignments have no record class; they are only deleted.
    static constexpr std::string_view recordingAssignmentRecordId = "object_13";
    static constexpr std::string_view tourConfigRecordId = "object_19";
    // The older form of session assets (the name is spelled so).
    static constexpr std::string_view sessionAssetReocrdId = "object_21";
    static constexpr std::string_view streamSettingsRecordId = "object_23";

    // Views, as scene and view id.
    // All tours (read).
    static constexpr std::string_view toursSceneId = "scene_86";
    static constexpr std::string_view toursViewId = "view_164";
    // The session creation form (post).
    static constexpr std::string_view sessionFormSceneId = "scene_92";
    static constexpr std::string_view sessionFormViewId = "view_186";
    // The session log form (post).
    static constexpr std::string_view sessionLogSceneId = "scene_144";
    static constexpr std::string_view sessionLogViewId = "view_278";
    // Recordings (read).
    static constexpr std::string_view recordingsSceneId = "scene_167";
    static constexpr std::string_view recordingsViewId = "view_312";
    // Assignments of the signed-in visitor (read).
    static constexpr std::string_view visitorAssignmentsSceneId = "scene_221";
    static constexpr std::string_view visitorAssignmentsViewId = "view_448";
    // Assets of a session (read).
    static constexpr std::string_view sessionAssetsSceneId = "scene_221";
    static constexpr std::string_view sessionAssetsViewId = "view_515";
};

} // namespace Corvane::Core::Data
