// The guide's seat map answers seat requests as the conference's server side.
#include <gtest/gtest.h>

#include <set>

#include "data/webrtc/SeatMap.h"
#include "tools/guide/SeatAssignments.h"

namespace {

using Guide::SeatAssignments;

TEST(SeatAssignments, RequestsAreGrantedOrRefusedWithTheirReason) {
    // Actors 5 and 6 are guests; 5 sits on seat 0, 6 on seat 1.
    const std::set<std::int32_t> guests{5, 6};
    struct Case {
        const char* name;
        const char* request;
        const char* error;
        std::vector<std::int32_t> seats;
    } cases[] = {
        {"a free seat", R"({"Type":"SEAT_REQUEST","UserId":"5","PositionId":"3"})", "", {-1, 6, -1, 5}},
        {"members read without regard to case, numbers as numbers",
         R"({"type":"SEAT_REQUEST","userid":5,"POSITIONID":2})",
         "",
         {-1, 6, 5, -1}},
        {"its own seat again",
         R"({"Type":"SEAT_REQUEST","UserId":"5","PositionId":"0"})",
         "",
         {5, 6, -1, -1}},
        {"a taken seat",
         R"({"Type":"SEAT_REQUEST","UserId":"5","PositionId":"1"})",
         "seat 1 is taken",
         {5, 6, -1, -1}},
        {"a seat past the layout",
         R"({"Type":"SEAT_REQUEST","UserId":"5","PositionId":"4"})",
         "seat 4 does not exist",
         {5, 6, -1, -1}},
        {"a negative seat",
         R"({"Type":"SEAT_REQUEST","UserId":"5","PositionId":"-1"})",
         "seat -1 does not exist",
         {5, 6, -1, -1}},
        {"an actor that is no guest",
         R"({"Type":"SEAT_REQUEST","UserId":"9","PositionId":"2"})",
         "actor 9 is not a guest of this session",
         {5, 6, -1, -1}},
        {"garbage", "not json", "unreadable seat request", {5, 6, -1, -1}},
        {"not an object", R"(["SEAT_REQUEST"])", "unreadable seat request", {5, 6, -1, -1}},
        {"a seat number that is no number",
         R"({"Type":"SEAT_REQUEST","UserId":"5","PositionId":"2a"})",
         "unreadable seat request",
         {5, 6, -1, -1}},
        {"no actor",
         R"({"Type":"SEAT_REQUEST","PositionId":"2"})",
         "unreadable seat request",
         {5, 6, -1, -1}},
        {"an actor past 32 bits",
         R"({"Type":"SEAT_REQUEST","UserId":"99999999999","PositionId":"2"})",
         "unreadable seat request",
         {5, 6, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeatAssignments map(4);
        map.SeatOnFirstFree(5);
        map.SeatOnFirstFree(6);
        auto outcome = map.Request(c.request, [&](std::int32_t actor) { return guests.count(actor) > 0; });
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(map.Seats(), c.seats);
    }
}

TEST(SeatAssignments, GuestsAreSeatedOnTheFirstFreeSeatOnceAndLeaversFreeTheirs) {
    SeatAssignments map(3);
    EXPECT_EQ(map.SeatOnFirstFree(5), 0);
    EXPECT_EQ(map.SeatOnFirstFree(5), std::nullopt) << "seated already";
    EXPECT_EQ(map.SeatOnFirstFree(6), 1);
    EXPECT_EQ(map.Release(5), 0);
    EXPECT_EQ(map.Release(5), std::nullopt);
    EXPECT_EQ(map.SeatOnFirstFree(7), 0) << "the freed seat is the first free one";
    EXPECT_EQ(map.SeatOnFirstFree(8), 2);
    EXPECT_EQ(map.SeatOnFirstFree(9), std::nullopt) << "every seat taken";
    EXPECT_EQ(map.SeatOf(9), std::nullopt);
}

TEST(SeatAssignments, TheMessagesHaveTheShapesTheGuestsRead) {
    SeatAssignments map(3);
    map.SeatOnFirstFree(5);
    EXPECT_EQ(map.BroadcastText(), R"({"type":"SEAT_BROADCAST","Data":["5","-1","-1"]})");
    EXPECT_EQ(SeatAssignments::ErrorText("seat 1 is taken"),
              R"({"type":"SEAT_ERROR","reason":"seat 1 is taken"})");
    EXPECT_EQ(map.Describe(), (std::vector<std::string>{"seat 0: actor 5", "seat 1: free", "seat 2: free"}));
    EXPECT_EQ(SeatAssignments(Corvane::Core::WebRTC::SeatMap::SeatCount).SeatCount(),
              Corvane::Core::WebRTC::SeatMap::SeatCount);
}

} // namespace
