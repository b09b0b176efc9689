// The main thread's share of pose synchronisation in a full session: 30
// remote avatars with their pooled models, each receiving a head pose every
// 48th frame (staggered, as 30 senders are) and blending it in every frame
// (pose stack, head joint, body turn), plus the local driver's per-frame
// sends. One frame of the engine at 90 Hz per iteration.
//
// Baselines in the same run: the same frame without avatars (the engine's
// own cost) and a bare loop doing the blending's arithmetic alone (two nodes
// of three lerps and three slerps for each of the 30 avatars).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/interfaces/ISettingsService.h"
#include "live/avatars/AvatarPose.h"
#include "live/avatars/AvatarRigTemplates.h"
#include "live/avatars/AvatarService.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/avatars/NuvokAvatarDriver.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/avatars/ReadyPlayerMeAvatarProvider.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "platform/room/Player.h"
#include "testing/FrameDriver.h"
#include "testing/MediaHttpServer.h"
#include "tools/common/avatars/DemoAvatars.h"

namespace {

using namespace Corvane::Avatars;
// Also sizes the bare loop, so both measurements cover the same number of poses.
constexpr int Avatars = 30;

// Fixed answers, so that a run doesn't depend on anyone's stored settings.
class Settings final : public Framework::BaseService, public Corvane::ISettingsService {
public:
    Settings() : BaseService("SettingsService") {}
    bool UseAvatarVisibilityLODs() const override { return false; }
    bool EnablePlayerPositionChange() const override { return true; }
};

// Gives the same pose for the same step, so runs are comparable. The first angle stays within -10
// to 9 degrees and the second within -60 to 59: step 3 gives -7 and 51, step 11 gives 1 and -13.
AvatarPose Turned(int step) {
    AvatarPose pose;
    pose.headPosition = {0, 1.6f, 0};
    pose.headRotation = Engine::Quaternion::Euler(static_cast<float>(step % 20) - 10,
                                                  static_cast<float>(step * 37 % 120) - 60, 0);
    return pose;
}

struct Session {
    Testing::MediaHttpServer media;
    Testing::FrameDriver driver{1.0 / 90.0};
    Net::HttpClient http;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // Plain pointers, valid until DestroyAll in the destructor.
    std::vector<NuvokAvatar*> avatars;

    // Without avatars the setup is the same up to the pool, so the two frame benchmarks differ by
    // the avatars and not by the services.
    explicit Session(bool withAvatars) {
        // Keeps log output out of the timed frames.
        Engine::Debug::SetDefaultSinkEnabled(false);
        Engine::Application::SetPlaying(true);
        registry = std::make_unique<Framework::ServiceRegistry>();
        registry->RegisterService<Framework::CameraSystem>();
        registry->RegisterService<Settings>();
        auto* service = registry->RegisterService<AvatarService>(AvatarRigTemplates::Build());
        ReadyPlayerMeAvatarProviderProfile profile;
        // The answer must be in place before InitializePool, which starts the loading. The model
        // is served from this process, so no outside server is needed.
        media.Answer("/avatars/harbour.glb", 200, Tools::MakeAvatarGlb(Tools::DemoAvatars()[0].options));
        AvatarProfile avatar;
        avatar.avatarUrl = media.Url("/avatars/harbour.glb");
        profile.avatars.push_back(avatar);
        auto* provider = registry->RegisterDataProvider<ReadyPlayerMeAvatarProvider>(
            service, profile, Avatar::AvatarModelLimits{}, &http);
        registry->Start();
        Engine::GameObject::Create("NuvokAvatarDriver")->AddComponent<NuvokAvatarDriver>();
        if (!withAvatars)
            return;
        provider->InitializePool();
        // Waits for the models here; otherwise their loading would fall into the measured frames.
        driver.PumpUntil([&] { return provider->Loading() == 0; }, 10.0);
        for (int i = 0; i < Avatars; ++i) {
            // Ids run from 2 to 31, so no two records share a player.
            auto* record = NuvokAvatarLocator::GetOrCreate(
                std::make_shared<Room::Player>(i + 2, std::nullopt, false, false, Room::RoomValueMap{}));
            record->SetType(Corvane::Core::Guests::GuestType::VR);
            record->SetUsername("Guest");
            record->SetAvatarUrl(avatar.avatarUrl);
            // A grid six wide and five deep, using integer division: avatar 0 stands at (0, 0, 0)
            // and avatar 29 at (5, 0, 4).
            record->SetPose(
                {{static_cast<float>(i % 6), 0, static_cast<float>(i / 6)}, Engine::Quaternion::identity});
            record->SetHasPositionBeenSet(true);
            record->Spawn();
            avatars.push_back(record);
        }
        // Lets the first frames after spawning pass untimed.
        driver.Step(2);
    }
    // The order matters: the avatars go while the services still exist, and the registry goes
    // before the HTTP client, whose address the provider was given. The application state is
    // process-wide and is reset for the next benchmark's session.
    ~Session() {
        NuvokAvatarLocator::DestroyAll();
        registry->Teardown();
        registry.reset();
        http.Shutdown();
        Engine::Application::ResetForTests();
    }
};

void BM_ThirtyAvatarsFrame(benchmark::State& state) {
    Session session(true);
    int frame = 0;
    for (auto _ : state) {
        // Avatar 0 gets a pose at frames 0 and 48, avatar 29 at frame 19, so a frame has at most
        // one push and 48 frames have 30. Consecutive poses of an avatar are 48 steps apart: step
        // 0 gives -10 and -60 degrees, step 48 gives -2 and 36, so there is always a turn to
        // blend.
        for (int i = 0; i < Avatars; ++i)
            if ((frame + i) % 48 == 0)
                session.avatars[static_cast<std::size_t>(i)]->PoseStack().Push(Turned(frame + i));
        session.driver.Step();
        ++frame;
    }
}
BENCHMARK(BM_ThirtyAvatarsFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutAvatars(benchmark::State& state) {
    Session session(false);
    for (auto _ : state)
        session.driver.Step();
}
BENCHMARK(BM_FrameWithoutAvatars)->Unit(benchmark::kMicrosecond);

void BM_BareBlendArithmetic(benchmark::State& state) {
    std::vector<AvatarPose> poses(Avatars);
    const AvatarPose a = Turned(3);
    const AvatarPose b = Turned(11);
    float alpha = 0.25f;
    for (auto _ : state) {
        for (auto& pose : poses) {
            // Clears the last iteration's result; the two weights below then add up to 1.
            pose.reset();
            pose.blend(a, 1.0f - alpha);
            pose.blend(b, alpha);
        }
        // Cycles through 0.25, 0.5 and 0.75, which floats hold exactly, so the comparison is
        // reliable.
        alpha = alpha >= 0.75f ? 0.25f : alpha + 0.25f;
        // Makes the result count as used, so the compiler can't drop the loop.
        benchmark::DoNotOptimize(poses.data());
    }
}
BENCHMARK(BM_BareBlendArithmetic)->Unit(benchmark::kMicrosecond);

} // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
