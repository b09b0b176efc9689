#include <gtest/gtest.h>

#include <memory>

#include "data/extensions/CorvaneSessionExtensions.h"
#include "data/guests/GuestType.h"
#include "data/models/CorvaneSession.h"
#include "data/models/SessionRating.h"
#include "data/models/Tour.h"
#include "data/models/TourConfig.h"
#include "data/superfreeze/SuperFreezeApprovalResult.h"
#include "data/superfreeze/SuperFreezeStatus.h"

using namespace Corvane::Core;
using namespace Corvane::Core::Models;
namespace SessionExt = Corvane::Core::Extensions::CorvaneSessionExtensions;

TEST(CorvaneSession, NewSessionHoldsItsDefaults) {
    CorvaneSession session;
    EXPECT_TRUE(session.SessionAsssetAllowed);
    EXPECT_TRUE(session.SessionCollab);
    EXPECT_FALSE(session.AllowSpectators);
    EXPECT_FALSE(session.IsRecordingSession);
    EXPECT_EQ(session.IconIndex, 0);
    ASSERT_EQ(session.AttendeeEmails.size(), 5u);
    for (const auto& email : session.AttendeeEmails)
        EXPECT_FALSE(email.has_value());
    EXPECT_FALSE(session.Id.has_value());
    EXPECT_FALSE(session.MeetingTitle.has_value());
    EXPECT_EQ(session.Tour, nullptr);
    EXPECT_EQ(session.StartsAt, DateTime::MinValue());
    EXPECT_EQ(session.DurationInMinutes, 0.0);
}

TEST(CorvaneSession, TitleAndDescriptionFallBackToTheTour) {
    struct Case {
        const char* name;
        std::optional<std::string> own;
        bool attachTour;
        std::optional<std::string> tourText;
        std::string expected;
    };
    const Case cases[] = {
        {"own text wins", "Sunset walk", true, "Harbour", "Sunset walk"},
        {"own text kept as is", "  Sunset  ", true, "Harbour", "  Sunset  "},
        {"blank own text", "   ", true, "Harbour", "Harbour"},
        {"tabs and newlines are blank", "\t\n", true, "Harbour", "Harbour"},
        {"no-break space is blank", "\xC2\xA0", true, "Harbour", "Harbour"},
        {"empty own text", "", true, "Harbour", "Harbour"},
        {"null own text", std::nullopt, true, "Harbour", "Harbour"},
        {"blank own text, no tour", "   ", false, std::nullopt, ""},
        {"null own text, tour without text", std::nullopt, true, std::nullopt, ""},
        {"blank tour text is still used", std::nullopt, true, " ", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CorvaneSession session;
        session.MeetingTitle = c.own;
        session.MeetingDescription = c.own;
        if (c.attachTour) {
            session.Tour = std::make_shared<Tour>();
            session.Tour->Title = c.tourText;
            session.Tour->Description = c.tourText;
        }
        EXPECT_EQ(SessionExt::Title(session), c.expected);
        EXPECT_EQ(SessionExt::Description(session), c.expected);
    }
}

TEST(CorvaneSession, TitleAndDescriptionAreIndependent) {
    CorvaneSession session;
    session.MeetingTitle = "Own title";
    session.Tour = std::make_shared<Tour>();
    session.Tour->Title = "Tour title";
    session.Tour->Description = "Tour description";
    EXPECT_EQ(SessionExt::Title(session), "Own title");
    EXPECT_EQ(SessionExt::Description(session), "Tour description");
}

TEST(Tour, ListsItsSessionsWithoutOwningThem) {
    std::weak_ptr<Tour> watched;
    {
        auto tour = std::make_shared<Tour>();
        auto session = std::make_shared<CorvaneSession>();
        session->Tour = tour;
        tour->Sessions.push_back(session);
        watched = tour;
        tour.reset();
        ASSERT_FALSE(watched.expired()); // the session keeps its tour
        EXPECT_EQ(watched.lock()->Sessions.front().lock(), session);
    }
    EXPECT_TRUE(watched.expired()); // no cycle: both are freed with the last session
}

TEST(Tour, NewTourAndConfigHoldNullsAndZeros) {
    Tour tour;
    EXPECT_FALSE(tour.Title.has_value());
    EXPECT_EQ(tour.MaxGuests, 0);
    EXPECT_EQ(tour.ServerConfiguration, nullptr);
    EXPECT_EQ(tour.StreamingSettings, nullptr);
    EXPECT_EQ(tour.CustomerAccount, nullptr);
    EXPECT_TRUE(tour.Sessions.empty());
    TourConfig config;
    EXPECT_EQ(config.PhotonUdpPort, 0);
    EXPECT_FALSE(config.ICE_Servers.has_value());
}

TEST(SessionRating, IsCopiedOnAssignment) {
    SessionRating rating;
    rating.SessionId = "s1";
    rating.DidLike = true;
    SessionRating copy = rating;
    copy.DidLike = false;
    copy.SessionId = "s2";
    EXPECT_TRUE(rating.DidLike);
    EXPECT_EQ(rating.SessionId, "s1");
    EXPECT_FALSE(SessionRating{}.HadPoorVideo);
}

// The numbers travel in room properties and events; a change breaks peers.
TEST(Enumerations, KeepTheirWireNumbers) {
    using Guests::GuestType;
    using SuperFreeze::SuperFreezeApprovalResult;
    using SuperFreeze::SuperFreezeStatus;
    static_assert(sizeof(GuestType) == 4 && sizeof(SuperFreezeStatus) == 4 &&
                  sizeof(SuperFreezeApprovalResult) == 4);
    EXPECT_EQ(static_cast<int>(GuestType::Unknown), 0);
    EXPECT_EQ(static_cast<int>(GuestType::Host), 1);
    EXPECT_EQ(static_cast<int>(GuestType::VR), 2);
    EXPECT_EQ(static_cast<int>(GuestType::Web), 3);
    EXPECT_EQ(static_cast<int>(GuestType::VRSpectator), 4);
    EXPECT_EQ(static_cast<int>(GuestType::WebSpectator), 5);
    EXPECT_EQ(static_cast<int>(SuperFreezeStatus::Ready), 0);
    EXPECT_EQ(static_cast<int>(SuperFreezeStatus::Taking), 1);
    EXPECT_EQ(static_cast<int>(SuperFreezeStatus::Uploading), 2);
    EXPECT_EQ(static_cast<int>(SuperFreezeStatus::Error), 3);
    EXPECT_EQ(static_cast<int>(SuperFreezeStatus::CountdownTimer), 4);
    EXPECT_EQ(static_cast<int>(SuperFreezeStatus::Requesting), 5);
    EXPECT_EQ(static_cast<int>(SuperFreezeStatus::Opening), 6);
    EXPECT_EQ(static_cast<int>(SuperFreezeApprovalResult::Accepted), 0);
    EXPECT_EQ(static_cast<int>(SuperFreezeApprovalResult::Declined), 1);
    EXPECT_EQ(static_cast<int>(SuperFreezeApprovalResult::Cancelled), 2);
}
