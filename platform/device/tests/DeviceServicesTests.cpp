#include "platform/device/Services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
using namespace Device;
using testing::ElementsAre;

class DeviceServicesTest : public testing::Test {
protected:
    void TearDown() override { Services::ResetForTests(); }
};

TEST_F(DeviceServicesTest, LinuxServicesByDefaultAndTestDoublesWhenSet) {
    EXPECT_NE(dynamic_cast<LinuxPermissions*>(Services::Permissions().get()), nullptr);
    EXPECT_NE(dynamic_cast<LinuxMediaVolume*>(Services::MediaVolume().get()), nullptr);
    EXPECT_NE(dynamic_cast<LinuxHeadset*>(Services::Headset().get()), nullptr);
    EXPECT_NE(dynamic_cast<LinuxReachability*>(Services::Reachability().get()), nullptr);
    EXPECT_EQ(Services::Permissions(), Services::Permissions()); // one instance per process

    auto headset = std::make_shared<FakeHeadset>();
    Services::SetHeadset(headset);
    EXPECT_EQ(Services::Headset(), headset);
    // Null models a device without the service.
    Services::SetMediaVolume(nullptr);
    EXPECT_EQ(Services::MediaVolume(), nullptr);
    auto credentials = std::make_shared<MemoryCredentialStore>();
    Services::SetCredentials(credentials);
    EXPECT_EQ(Services::Credentials(), credentials);

    Services::ResetForTests();
    EXPECT_NE(dynamic_cast<LinuxHeadset*>(Services::Headset().get()), nullptr);
    EXPECT_NE(Services::MediaVolume(), nullptr);
}

TEST_F(DeviceServicesTest, LinuxGrantsEveryPermissionAndRecordsRequests) {
    LinuxPermissions permissions;
    EXPECT_TRUE(permissions.HasUserAuthorizedPermission("android.permission.CAMERA"));
    permissions.RequestPermission("android.permission.RECORD_AUDIO");
    permissions.RequestPermission("android.permission.CAMERA");
    EXPECT_THAT(permissions.Requests(),
                ElementsAre("android.permission.RECORD_AUDIO", "android.permission.CAMERA"));
}

TEST_F(DeviceServicesTest, FakePermissionsAnswerAsTheUserWould) {
    FakePermissions permissions;
    permissions.Grant("android.permission.CAMERA");
    EXPECT_TRUE(permissions.HasUserAuthorizedPermission("android.permission.CAMERA"));
    EXPECT_FALSE(permissions.HasUserAuthorizedPermission("android.permission.RECORD_AUDIO"));

    permissions.SetAnswer(FakePermissions::Answer::Refuse);
    permissions.RequestPermission("android.permission.RECORD_AUDIO");
    EXPECT_FALSE(permissions.HasUserAuthorizedPermission("android.permission.RECORD_AUDIO"));
    EXPECT_TRUE(permissions.WasRefused("android.permission.RECORD_AUDIO"));

    permissions.SetAnswer(FakePermissions::Answer::Grant);
    permissions.RequestPermission("android.permission.RECORD_AUDIO");
    EXPECT_TRUE(permissions.HasUserAuthorizedPermission("android.permission.RECORD_AUDIO"));
    EXPECT_FALSE(permissions.WasRefused("android.permission.RECORD_AUDIO"));
    EXPECT_EQ(permissions.Requests().size(), 2u);
}

TEST_F(DeviceServicesTest, MediaVolumeStepsAreClamped) {
    LinuxMediaVolume linux;
    EXPECT_EQ(linux.GetMaxVolume(), 15);
    EXPECT_EQ(linux.GetVolume(), 15);
    for (auto [asked, kept] : std::vector<std::pair<int, int>>{{7, 7}, {-3, 0}, {99, 15}}) {
        linux.SetVolume(asked, kVolumeFlagShowUi);
        EXPECT_EQ(linux.GetVolume(), kept) << asked;
    }

    FakeMediaVolume fake(10, 4);
    fake.SetVolume(12, kVolumeFlagShowUi);
    EXPECT_EQ(fake.GetVolume(), 10);
    EXPECT_THAT(fake.VolumeCalls(), ElementsAre(std::pair{12, kVolumeFlagShowUi}));
    fake.SetAudioMode(AudioMode::InCall);
    EXPECT_EQ(fake.GetAudioMode(), AudioMode::InCall);
    fake.SetFailAudioMode(true);
    EXPECT_THROW(fake.SetAudioMode(AudioMode::Normal), std::runtime_error);
    EXPECT_EQ(fake.GetAudioMode(), AudioMode::InCall);
}

TEST_F(DeviceServicesTest, HeadsetMountEventsFireOncePerChange) {
    FakeHeadset headset;
    std::vector<std::string> seen;
    auto on = headset.Mounted.Subscribe([&] { seen.push_back("mounted"); });
    auto off = headset.Unmounted.Subscribe([&] { seen.push_back("unmounted"); });
    headset.SetMounted(true); // already worn
    headset.SetMounted(false);
    headset.SetMounted(false);
    headset.SetMounted(true);
    EXPECT_THAT(seen, ElementsAre("unmounted", "mounted"));
    EXPECT_TRUE(headset.IsMounted());
}

TEST_F(DeviceServicesTest, DisplayFrequencyChangesOnlyToAnOfferedRate) {
    FakeHeadset headset(HeadsetType::Quest2, {72.0f, 90.0f, 120.0f}, 72.0f);
    EXPECT_FALSE(headset.SetDisplayFrequency(60.0f));
    EXPECT_EQ(headset.DisplayFrequency(), 72.0f);
    EXPECT_TRUE(headset.SetDisplayFrequency(90.0f));
    EXPECT_EQ(headset.DisplayFrequency(), 90.0f);
    EXPECT_THAT(headset.FrequencyRequests(), ElementsAre(60.0f, 90.0f));

    // The stand-in offers the headset's rates, so the frame loop can follow the one the application sets.
    LinuxHeadset desktop;
    EXPECT_EQ(desktop.GetHeadsetType(), HeadsetType::Unknown);
    EXPECT_EQ(desktop.DisplayFrequency(), 72.0f);
    EXPECT_FALSE(desktop.SetDisplayFrequency(60.0f));
    EXPECT_EQ(desktop.DisplayFrequency(), 72.0f);
    EXPECT_TRUE(desktop.SetDisplayFrequency(90.0f));
    EXPECT_EQ(desktop.DisplayFrequency(), 90.0f);
}

TEST_F(DeviceServicesTest, HeadsetTypesKeepThePluginNumbers) {
    EXPECT_EQ(static_cast<int>(HeadsetType::Quest), 8);
    EXPECT_EQ(static_cast<int>(HeadsetType::Quest2), 9);
    EXPECT_EQ(static_cast<int>(HeadsetType::LinkQuest), 4101);
    EXPECT_EQ(static_cast<int>(HeadsetType::LinkQuest2), 4102);
}

TEST_F(DeviceServicesTest, ReachabilityIsALocalNetworkUntilSetOtherwise) {
    LinuxReachability linux;
    EXPECT_EQ(linux.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    linux.SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(linux.InternetReachability(), NetworkReachability::NotReachable);

    FakeReachability fake(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(fake.InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(fake.Queries(), 1);
}

} // namespace
