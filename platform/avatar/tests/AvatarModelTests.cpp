/*
 * Builds glb avatars in memory, reads them with ParseGlb, turns them into object trees with
 * Instantiate and checks what comes out, including two animation components running on such a
 * tree. The parsing tests work on bytes alone, while the loader tests serve the same kind of bytes
 * over HTTP and pump frames until the load's task completes. Refused input is checked by its
 * reason, in the parse result for ParseGlb and in the error log for the loader.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/avatar/AvatarModel.h"
#include "platform/avatar/AvatarObjectLoader.h"
#include "platform/avatar/EyeAnimationHandler.h"
#include "platform/avatar/VoiceHandler.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaHttpServer.h"
#include "tools/common/avatars/DemoAvatars.h"

namespace {

// The span only views the string's storage and owns nothing. Passing a temporary string works
// because it lives until the end of the full expression, which covers the ParseGlb call.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Depth first, a parent before its children, so with duplicate names the first in that order wins.
// The root itself can match; null means that no object in the tree has the name.
Engine::GameObject* FindDeep(Engine::GameObject* root, const std::string& name) {
    if (root->name() == name)
        return root;
    for (const auto& child : root->children())
        if (auto* found = FindDeep(child.get(), name))
            return found;
    return nullptr;
}

// The pointer leads into model.nodes, so it is good only while the model lives and its node list
// is unchanged.
const Avatar::AvatarModelNode* NodeNamed(const Avatar::AvatarModelData& model, const std::string& name) {
    for (const auto& node : model.nodes)
        if (node.name == name)
            return &node;
    return nullptr;
}

TEST(AvatarModel, TheLocalHostsModelsReadWithTheirNamesJointsAndMeshes) {
    for (const auto& avatar : Tools::DemoAvatars()) {
        SCOPED_TRACE(avatar.name);
        const std::string glb = Tools::MakeAvatarGlb(avatar.options);
        auto parsed = Avatar::ParseGlb(Bytes(glb));
        // An assertion, since the next line dereferences the model. A failure here leaves the
        // whole test, so the avatars after this one are not looked at.
        ASSERT_TRUE(parsed.model) << parsed.error;
        const auto& model = *parsed.model;
        for (const char* joint : {"Armature", "Hips", "Head", "LeftEye", "Jaw", "LeftHand", "RightHand"})
            EXPECT_TRUE(NodeNamed(model, joint)) << joint;
        const auto* hands = NodeNamed(model, avatar.options.handsNode);
        ASSERT_TRUE(hands);
        ASSERT_TRUE(hands->mesh);
        EXPECT_EQ(hands->mesh->vertices().size(), 16u);
        // 72 indices make 24 triangles; with the 16 vertices above, that fits two boxes of 8
        // corners and 12 triangles each.
        EXPECT_EQ(hands->mesh->triangles().size(), 2u * 36u);
        // With 16 vertices the last usable index is 15.
        for (int index : hands->mesh->triangles())
            EXPECT_LT(index, 16);
        EXPECT_EQ(model.roots.size(), 4u);
    }
}

TEST(AvatarModel, InstantiateBuildsTheHierarchyInTheEnginesLeftHandedSpace) {
    Testing::FrameDriver driver;
    auto parsed = Avatar::ParseGlb(Bytes(Tools::MakeAvatarGlb()));
    ASSERT_TRUE(parsed.model) << parsed.error;
    auto* root = Avatar::Instantiate(*parsed.model, "Avatar_test");
    EXPECT_EQ(root->name(), "Avatar_test");
    auto* head = FindDeep(root, "Head");
    auto* left = FindDeep(root, "LeftHand");
    auto* right = FindDeep(root, "RightHand");
    ASSERT_TRUE(head && left && right);
    EXPECT_EQ(head->parent()->name(), "Neck");
    EXPECT_NEAR(head->transform()->position().y, 1.65f, 1e-4f);
    // The avatar faces +Z: in a left-handed space its left hand is at -X.
    EXPECT_LT(left->transform()->position().x, -0.5f);
    EXPECT_GT(right->transform()->position().x, 0.5f);
    auto* body = FindDeep(root, "Wolf3D_Body");
    ASSERT_TRUE(body);
    auto* filter = body->GetComponent<Engine::MeshFilter>();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->sharedMesh()->vertices().size(), 24u);
    // A second import shares the parsed meshes.
    auto* again = Avatar::Instantiate(*parsed.model, "Avatar_again");
    // Compares the mesh handles and not their contents: an import that copied equal vertices into
    // a new mesh would fail here.
    EXPECT_EQ(FindDeep(again, "Wolf3D_Body")->GetComponent<Engine::MeshFilter>()->sharedMesh(),
              filter->sharedMesh());
}

TEST(AvatarModel, FilesThatAreNoSaneAvatarAreRefusedWithTheirReason) {
    const std::string good = Tools::MakeAvatarGlb();
    Tools::AvatarModelOptions crowded;
    // The refusal below counts 59 nodes, so the model has 19 without the extra ones. 59 is over
    // the tight limit of 50 but within the default one, as the last check of this test shows.
    crowded.extraNodes = 40;
    std::string badLength = good;
    // Bytes 8 to 11 of a glb header hold the total length, lowest byte first. With the two low
    // bytes at 0xff the header claims at least 65535 bytes, more than the file has.
    badLength[8] = '\xff';
    badLength[9] = '\xff';
    std::string truncated = good.substr(0, good.size() / 2);
    // The halved file gets its real size written into the header, so the length check passes and
    // the reading of the contents has to fail instead. A size of 0x1234 would be stored as 34 12
    // 00 00.
    truncated[8] = static_cast<char>(truncated.size() & 0xff);
    truncated[9] = static_cast<char>((truncated.size() >> 8) & 0xff);
    truncated[10] = 0;
    truncated[11] = 0;
    Avatar::AvatarModelLimits tight;
    tight.maxNodes = 50;
    Avatar::AvatarModelLimits small;
    small.maxBytes = 1000;

    struct Case {
        const char* name;
        std::string bytes;
        Avatar::AvatarModelLimits limits;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}, "the file is not a binary glTF (glb) file"},
        {"text glTF", R"({"asset":{"version":"2.0"}})", {}, "the file is not a binary glTF (glb) file"},
        {"random bytes", std::string(64, '\x5a'), {}, "the file is not a binary glTF (glb) file"},
        {"length beyond the file", badLength, {}, "the file is not a binary glTF (glb) file"},
        {"cut in half", truncated, {}, "the glb file could not be read"},
        {"larger than the cap", good, small, "the file is larger than 1000 bytes"},
        {"too many nodes", Tools::MakeAvatarGlb(crowded), tight, "the model has 59 nodes, more than 50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = Avatar::ParseGlb(Bytes(c.bytes), c.limits);
        EXPECT_FALSE(parsed.model);
        // Compares only as many characters as the expected reason has, so the parser may add
        // details after it.
        EXPECT_EQ(parsed.error.substr(0, c.reason.size()), c.reason);
    }
    // Within the bounds the same files read.
    EXPECT_TRUE(Avatar::ParseGlb(Bytes(Tools::MakeAvatarGlb(crowded))).model);
}

// The loader against a real HTTP server on loopback.
class AvatarLoaderTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the HTTP client goes before the frame driver and
    // the server.
    Testing::MediaHttpServer server;
    Testing::FrameDriver driver;
    Net::HttpClient http;
    Testing::LogCapture logs;

    // Pumps frames until the task is complete, with 10.0 as the limit. The loader is a local that
    // stays in scope until the result has been taken, and it borrows the fixture's client. A
    // refused load gives a null model.
    std::shared_ptr<const Avatar::AvatarModelData> Load(const std::string& url,
                                                        Avatar::AvatarModelLimits limits = {}) {
        Avatar::AvatarObjectLoader loader(limits, &http);
        auto task = loader.LoadAsync(url);
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        return task.Result();
    }
};

TEST_F(AvatarLoaderTest, AServedModelIsDownloadedAndParsed) {
    server.Answer("/avatars/harbour.glb", 200, Tools::MakeAvatarGlb(Tools::DemoAvatars()[0].options),
                  "model/gltf-binary");
    auto model = Load(server.Url("/avatars/harbour.glb?v=2"));
    ASSERT_TRUE(model);
    EXPECT_TRUE(NodeNamed(*model, "Wolf3D.Avatar_Renderer_Hands"));
    // The answer is registered without a query and the request carries one, so this count also
    // shows that the server matches on the path alone. One request means the model was not fetched
    // twice.
    EXPECT_EQ(server.Requests("/avatars/harbour.glb"), 1u);
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Error).empty());
}

TEST_F(AvatarLoaderTest, EveryRefusalIsOneErrorNamingTheAddressWithoutItsQuery) {
    server.Answer("/avatars/corrupt.glb", 200, std::string(300, '\x01'));
    server.Answer("/avatars/big.glb", 200, Tools::MakeAvatarGlb());
    Tools::AvatarModelOptions crowded;
    // 2000 extra nodes on top of the model's own 19 give the 2019 in the expected reason, above
    // the default limit of 1024.
    crowded.extraNodes = 2000;
    server.Answer("/avatars/crowded.glb", 200, Tools::MakeAvatarGlb(crowded));
    Avatar::AvatarModelLimits small;
    small.maxBytes = 2000;
    struct Case {
        std::string path;
        Avatar::AvatarModelLimits limits;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"/avatars/corrupt.glb", {}, "the file is not a binary glTF (glb) file"},
        {"/avatars/big.glb", small, "the file is larger than 2000 bytes"},
        {"/avatars/crowded.glb", {}, "the model has 2019 nodes, more than 1024"},
        {"/avatars/missing.glb", {}, "the server answered 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so that comparing with a list of one line proves this load logged
        // exactly one error.
        logs.Clear();
        // The query goes only into the request. The expected line is built from the address
        // without it, so a query in the log would break the comparison.
        EXPECT_FALSE(Load(server.Url(c.path) + "?token=secret", c.limits));
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Error),
                  std::vector<std::string>{"AvatarObjectLoader | The avatar model " + server.Url(c.path) +
                                           " could not be loaded: " + c.reason + "."});
    }
    logs.Clear();
    // Refused for its scheme, so the test server takes no part in this case.
    EXPECT_FALSE(Load("file:///etc/passwd"));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "AvatarObjectLoader | The avatar model file:///etc/passwd could "
                         "not be loaded: only http and https addresses are fetched."));
}

TEST(AvatarAnimation, EyesGlanceOnTheClockAndRestWhenTheComponentGoes) {
    Testing::FrameDriver driver(0.1);
    auto parsed = Avatar::ParseGlb(Bytes(Tools::MakeAvatarGlb()));
    ASSERT_TRUE(parsed.model);
    auto* model = Avatar::Instantiate(*parsed.model, "Avatar");
    auto* eye = FindDeep(model, "LeftEye")->transform();
    auto* eyes = model->AddComponent<Avatar::EyeAnimationHandler>();
    // The glance depends on the frames run so far: after 10 steps the yaw is still 0, after 16 it
    // is 6.
    driver.Step(10);
    EXPECT_FLOAT_EQ(eyes->CurrentYaw(), 0.0f);
    driver.Step(6);
    EXPECT_FLOAT_EQ(eyes->CurrentYaw(), 6.0f);
    EXPECT_FALSE(Engine::Quaternion::Approximately(eye->localRotation(), Engine::Quaternion::identity));
    // Destroyed at once and not at the end of a frame, so the rest pose can be checked without
    // another step. The eyes pointer must not be used after this.
    Engine::GameObject::DestroyImmediate(eyes);
    EXPECT_TRUE(Engine::Quaternion::Approximately(eye->localRotation(), Engine::Quaternion::identity));
    EXPECT_FALSE(model->GetComponent<Avatar::EyeAnimationHandler>());

    auto* voice = model->AddComponent<Avatar::VoiceHandler>();
    // 2.0 is clamped to 1, so the jaw opens by the whole default maxJawAngle: 1 times 12 gives the
    // 12 degrees checked below. The step between lets the component's Update run.
    voice->SetAmplitude(2.0f);
    driver.Step();
    EXPECT_FLOAT_EQ(voice->Amplitude(), 1.0f);
    EXPECT_NEAR(FindDeep(model, "Jaw")->transform()->localEulerAngles().x, 12.0f, 1e-3f);
}

} // namespace
