/*
 * Drives the avatar service and its provider against a test HTTP server that answers with GLB
 * models, and checks pooling, refusals, the provider's switches and the choice of an avatar. A
 * test first describes the world through the avatar list, limits or profile, then calls Start, and
 * calls Fill where it needs finished pools. From then on it takes models with TryGet and gives
 * them back with ReturnToPool, both keyed by the model's address. A test that loops over cases
 * tears its registry down at the end of each pass, so no provider or pool reaches the next one.
 */
#include <set>

#include "live/avatars/ReadyPlayerMeAvatar.h"
#include "live/tests/AvatarFixture.h"
#include "platform/avatar/EyeAnimationHandler.h"
#include "platform/avatar/VoiceHandler.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"

using namespace Corvane::Avatars;
using Corvane::Core::Guests::GuestType;
using Engine::GameObject;

namespace {

class AvatarPoolTest : public AvatarTesting::AvatarFixture {};

// Goes down the tree and stops at the first object on another layer. The layer belongs to a single
// object, so a look at the root alone would miss a nested mesh.
bool AllOnLayer(const GameObject* object, int layer) {
    if (object->layer() != layer)
        return false;
    for (const auto& child : object->children())
        if (!AllOnLayer(child.get(), layer))
            return false;
    return true;
}

TEST_F(AvatarPoolTest, AModelListedTwiceIsDownloadedOnceAndPooledUnderTheRootThatOutlivesScenes) {
    // Three entries but two distinct addresses, so the pools are expected to follow the address
    // and not the entry.
    Avatars({"harbour", "harbour", "meadow"});
    Start();
    service->InitializeAvatarPool();
    // A second call while the downloads run starts none of its own.
    service->InitializeAvatarPool();
    ASSERT_TRUE(driver.PumpUntil([&] { return provider->Loading() == 0; }, 10.0));
    // Two harbour entries and two initialize calls could ask for this file four times; one request
    // shows that both kinds of repetition are caught.
    EXPECT_EQ(server.Requests("/avatars/harbour.glb"), 1u);
    EXPECT_EQ(server.Requests("/avatars/meadow.glb"), 1u);
    EXPECT_EQ(provider->PoolSize(Url("harbour")), 5u);
    EXPECT_EQ(provider->PoolSize(Url("meadow")), 5u);

    auto* root = provider->PoolRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "ReadyPlayerMeAvatarProvider.AvatarPool");
    // Two addresses with five copies each. A pool per list entry would give 15.
    EXPECT_EQ(root->childCount(), 10u);
    for (const auto& model : root->children()) {
        EXPECT_FALSE(model->activeSelf());
        EXPECT_TRUE(AllOnLayer(model.get(), 9));
        ASSERT_TRUE(model->GetComponent<ReadyPlayerMeAvatar>());
    }
    // A multiset keeps equal names, so the five copies of a model can be counted; a plain set
    // would hold each name once.
    std::multiset<std::string> names;
    for (const auto& model : root->children()) {
        names.insert(model->name());
        EXPECT_EQ(model->GetComponent<ReadyPlayerMeAvatar>()->AvatarUrl,
                  model->name() == "Avatar_harbour" ? Url("harbour") : Url("meadow"));
    }
    EXPECT_EQ(names.count("Avatar_harbour"), 5u);
    EXPECT_EQ(names.count("Avatar_meadow"), 5u);
    // Pictures come with the models.
    ASSERT_TRUE(service->Avatars()[0].avatarThumbnail);
    EXPECT_EQ(service->Avatars()[0].avatarThumbnail->texture()->width(), 64);
    // The duplicate is dropped for pooling but stays in the list, where entries are chosen by
    // index.
    EXPECT_EQ(service->Avatars().size(), 3u);
}

TEST_F(AvatarPoolTest, ModelsAreHandedOutReturnedAndASixthParticipantGrowsThePool) {
    Avatars({"harbour"});
    Start();
    Fill();
    auto* rigs = GameObject::Create("Rigs");
    // Holds pointers, so a size of six after six requests proves that no model was given out
    // twice.
    std::set<GameObject*> handedOut;
    // The pool starts with five copies, so the sixth request finds none free and has to make one.
    for (int i = 0; i < 6; ++i) {
        GameObject* model = nullptr;
        ASSERT_TRUE(provider->TryGet(Url("harbour"), model));
        EXPECT_FALSE(model->activeSelf()) << "a free model";
        // The parent is set before the model is activated, so whatever runs on enable already
        // finds it under its rig.
        model->SetParent(rigs);
        model->SetActive(true);
        handedOut.insert(model);
    }
    EXPECT_EQ(handedOut.size(), 6u);
    // Models in use count as well: all six are out at this point and the size is still 6.
    EXPECT_EQ(provider->PoolSize(Url("harbour")), 6u);

    // The set is ordered by pointer, so which of the six comes back is arbitrary; the checks below
    // hold for any of them.
    auto* back = *handedOut.begin();
    back->transform()->SetLocalPosition({1, 2, 3});
    provider->ReturnToPool(Url("harbour"), back);
    EXPECT_EQ(back->parent(), provider->PoolRoot());
    EXPECT_FALSE(back->activeSelf());
    EXPECT_EQ(back->transform()->localPosition(), Engine::Vector3(1, 2, 3)) << "local placement kept";
    GameObject* again = nullptr;
    ASSERT_TRUE(provider->TryGet(Url("harbour"), again));
    // The other five are still in use, so the returned model is the one free copy, and it must be
    // preferred to growing the pool.
    EXPECT_EQ(again, back);

    GameObject* none = nullptr;
    EXPECT_FALSE(provider->TryGet(Url("nobody"), none));
    EXPECT_EQ(none, nullptr);
    // This model was taken again but never moved to a rig, so it still hangs under the pool root
    // and has to stay there.
    provider->ReturnToPool(Url("nobody"), again);
    EXPECT_EQ(again->parent(), provider->PoolRoot()) << "an address without a pool changes nothing";
}

TEST_F(AvatarPoolTest, ASecondInitializeOnlyTopsThePoolsUpAndCopiesGoneWithAScene) {
    Avatars({"meadow"});
    Start();
    Fill();
    // Two models in use under rigs that went with their scene.
    for (int i = 0; i < 2; ++i) {
        GameObject* model = nullptr;
        ASSERT_TRUE(provider->TryGet(Url("meadow"), model));
        model->SetParent(GameObject::Create("Rig"));
        model->SetActive(true);
        // Destroying the rig takes the model below it along, without any ReturnToPool.
        GameObject::DestroyImmediate(model->parent());
    }
    // Five copies less the two destroyed ones: the pool doesn't count models that no longer exist.
    EXPECT_EQ(provider->PoolSize(Url("meadow")), 3u);
    Fill();
    // The top-up makes two copies, 3 + 2 = 5, from the model already downloaded.
    EXPECT_EQ(provider->PoolSize(Url("meadow")), 5u);
    EXPECT_EQ(server.Requests("/avatars/meadow.glb"), 1u) << "no second download";
}

TEST_F(AvatarPoolTest, RefusedModelsLeaveNoPoolAndOneErrorEach) {
    // The request itself succeeds, so this refusal has to come from reading the content.
    server.Answer("/avatars/corrupt.glb", 200, std::string(500, '\x07'));
    Tools::AvatarModelOptions crowded;
    // The error expected below names 79 nodes, so the plain model has 19. It would pass the limit
    // of 64, and the 60 extra ones break it.
    crowded.extraNodes = 60;
    const std::string crowdedGlb = Tools::MakeAvatarGlb(crowded);
    server.Answer("/avatars/crowded.glb", 200, crowdedGlb);
    limits.maxNodes = 64;
    // Leaves room for the crowded file, so that one is refused for its nodes and not for its size.
    limits.maxBytes = crowdedGlb.size() + 100;
    // A valid model padded with as many blanks as the limit has bytes, so it is too large by its
    // own length. maxBytes must have its final value before this line.
    server.Answer("/avatars/big.glb", 200, Tools::MakeAvatarGlb() + std::string(limits.maxBytes, ' '));
    Avatars({"corrupt", "crowded", "big", "missing"});
    Start();
    Fill();
    for (const char* name : {"corrupt", "crowded", "big", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(provider->HasPool(Url(name)));
        GameObject* model = nullptr;
        EXPECT_FALSE(provider->TryGet(Url(name), model));
    }
    const auto errors = logs.Lines(Engine::LogLevel::Error);
    // Counts matching lines instead of looking for one, so an error repeated for each of the five
    // copies would show.
    auto count = [&](const std::string& text) {
        return std::count_if(errors.begin(), errors.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("The avatar model " + Url("corrupt") + " could not be loaded"), 1);
    EXPECT_EQ(count("The avatar model " + Url("crowded") + " could not be loaded: the model has 79 nodes"),
              1);
    EXPECT_EQ(count("The avatar model " + Url("big") + " could not be loaded: the file is larger"), 1);
    EXPECT_EQ(count("The avatar model " + Url("missing") + " could not be loaded: the server answered 404"),
              1);
}

TEST_F(AvatarPoolTest, TheProviderSwitchesApplyOnEveryEnable) {
    struct Case {
        const char* name;
        const char* avatar;
        bool hands, eyes, mouth;
    };
    // harbour and meadow stand for two spellings of the hands' names, and hiding has to work for
    // both. The eye and mouth switches are each on in one case and off in the others, so neither
    // can follow the other.
    const Case cases[] = {
        {"hands hidden (first spelling)", "harbour", false, true, false},
        {"hands hidden (second spelling)", "meadow", false, false, true},
        {"hands shown", "ember", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the default profile, so a switch set by the previous case doesn't carry
        // over.
        profile = {};
        profile.showAvatarHands = c.hands;
        profile.useSimulatedEyeRotation = c.eyes;
        profile.useMouthAnimation = c.mouth;
        provider = nullptr;
        Avatars({c.avatar});
        Start();
        Fill();
        GameObject* model = nullptr;
        ASSERT_TRUE(provider->TryGet(Url(c.avatar), model));
        model->SetActive(true);
        auto* avatar = model->GetComponent<ReadyPlayerMeAvatar>();
        ASSERT_TRUE(avatar->Hands());
        EXPECT_EQ(avatar->Hands()->activeSelf(), c.hands);
        EXPECT_EQ(model->GetComponent<Avatar::EyeAnimationHandler>() != nullptr, c.eyes);
        EXPECT_EQ(model->GetComponent<Avatar::VoiceHandler>() != nullptr, c.mouth);
        // Shown by someone else meanwhile: the next enable applies the switch again.
        avatar->Hands()->SetActive(!c.hands);
        // The hands are now the opposite of the switch. With hands false they were just shown and
        // the enable must hide them; with hands true it must show them.
        model->SetActive(false);
        model->SetActive(true);
        EXPECT_EQ(avatar->Hands()->activeSelf(), c.hands);
        Corvane::Avatars::NuvokAvatarLocator::DestroyAll();
        registry->Teardown();
        registry.reset();
    }
}

TEST_F(AvatarPoolTest, ADownloadThatEndsAfterTheProviderWentTouchesNothing) {
    server.Stall("/avatars/slow.glb", "model/gltf-binary");
    Avatars({"slow"});
    Start();
    service->InitializeAvatarPool();
    // Without this wait the provider could go before the download began, and there would be no
    // late answer to test.
    ASSERT_TRUE(server.WaitForRequests("/avatars/slow.glb", 1, std::chrono::seconds(10)));
    registry->Teardown();
    registry.reset();
    // The answer comes (as a cancellation) after the provider is gone.
    http.Shutdown();
    // Frames in which the cancelled download's completion can arrive.
    driver.Step(3);
    // The pool root lives outside the scenes, so a completion that built a pool after all would
    // leave it here alive.
    for (const auto& object : Engine::CurrentWorld().DontDestroyOnLoadScene().rootObjects())
        EXPECT_TRUE(object->name() != "ReadyPlayerMeAvatarProvider.AvatarPool" || object->IsDestroyed());
}

TEST_F(AvatarPoolTest, InitializeNamesAMissingProviderAndTakesTheFirstOfSeveral) {
    // The argument is the number of providers in the scene: none here, two further down.
    Start(0);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "AvatarService requires an active IAvatarProvider."));
    EXPECT_TRUE(service->Avatars().empty());
    EXPECT_EQ(service->AvatarUrl(), "");
    EXPECT_EQ(service->GetRandomAvatarUrl(), "");
    registry->Teardown();
    logs.Clear();
    Avatars({"harbour"});
    Start(2);
    EXPECT_TRUE(logs.Has(
        Engine::LogLevel::Warning,
        "AvatarService found multiple active IAvatarProviders. The first found instance will be used."));
    // Compares addresses, not contents: two providers may hold equal lists, and identity shows
    // whose list the service passes on.
    EXPECT_EQ(&service->Avatars(), &provider->Avatars());
}

TEST_F(AvatarPoolTest, TheChosenAvatarIsTheEntryAtTheIndexAndNoneOutsideTheList) {
    Avatars({"harbour", "meadow"});
    Start();
    Fill();
    struct Case {
        int index;
        std::string url;
        bool thumbnail;
    };
    // With two entries, 2 is the first index past the end and -1 lies before the start; both mean
    // no avatar and not an error.
    const Case cases[] = {
        {0, Url("harbour"), true}, {1, Url("meadow"), true}, {2, "", false}, {-1, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Changed after Start and Fill, so the service has to read the index on each call.
        authentication->avatarIndex = c.index;
        EXPECT_EQ(service->AvatarUrl(), c.url);
        EXPECT_EQ(service->AvatarThumbnail() != nullptr, c.thumbnail);
    }
}

TEST_F(AvatarPoolTest, GetTemplateByKindAndAddress) {
    Start();
    const auto& p = service->Profile();
    struct Case {
        GuestType kind;
        std::string url;
        GameObject* expected;
    };
    // A web guest gets its own template whatever the address. For the other kinds a blank address,
    // even one of spaces, gives the default template, and a real one gives the template for
    // downloaded models.
    const Case cases[] = {
        {GuestType::Web, "", p.webClientAvatarTemplate.Get()},
        {GuestType::Web, Url("harbour"), p.webClientAvatarTemplate.Get()},
        {GuestType::VR, "", p.defaultAvatarTemplate.Get()},
        {GuestType::VR, "  ", p.defaultAvatarTemplate.Get()},
        {GuestType::VR, Url("harbour"), p.readyPlayerMeAvatarTemplate.Get()},
        {GuestType::Unknown, Url("harbour"), p.readyPlayerMeAvatarTemplate.Get()},
        {GuestType::Host, "", p.defaultAvatarTemplate.Get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Without this a template missing from the profile would match a null result.
        ASSERT_TRUE(c.expected);
        EXPECT_EQ(service->GetTemplate(c.kind, c.url), c.expected);
    }
}

TEST_F(AvatarPoolTest, TheRandomAvatarNeverDrawsTheLastOne) {
    struct Case {
        std::vector<std::string> names;
        std::set<std::string> drawn;
    };
    // With n entries the draw covers the first n - 1: three names give harbour or meadow, never
    // ember. A single entry is drawn all the same, and an empty list gives an empty address.
    const Case cases[] = {
        {{}, {""}},
        {{"harbour"}, {Url("harbour")}},
        {{"harbour", "meadow"}, {Url("harbour")}},
        {{"harbour", "meadow", "ember"}, {Url("harbour"), Url("meadow")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.size());
        profile = {};
        provider = nullptr;
        Avatars(c.names);
        Start();
        // A fixed seed makes the 50 draws the same in each run. That many are needed for both
        // permitted addresses of the last case to turn up.
        service->SetSeed(7);
        std::set<std::string> drawn;
        for (int i = 0; i < 50; ++i)
            drawn.insert(service->GetRandomAvatarUrl());
        EXPECT_EQ(drawn, c.drawn);
        registry->Teardown();
        registry.reset();
    }
}

} // namespace
