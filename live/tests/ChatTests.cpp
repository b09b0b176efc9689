// The session's chat against the room server's chat service on 127.0.0.1:
// the guest's chat (built as the session scene builds it, on the UI kit)
// and the guide as a chat peer, on the manual clock.
#include <algorithm>

#include "app/core/InstanceLocator.h"
#include "app/ui/UIKit.h"
#include "live/chat/CanvasGuestChat.h"
#include "live/chat/ChatGui.h"
#include "live/chat/ChatNotifier.h"
#include "live/chat/ChatScene.h"
#include "live/chat/NuvokPhotonChat.h"
#include "live/tests/LiveFixture.h"
#include "live/ui/CanvasAvatarSetup.h"
#include "live/ui/ProfileScene.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/input/InputSystem.h"
#include "testing/ChatPeer.h"

using Corvane::Core::DateTime;
using Corvane::Core::DateTimeKind;
using Nuvok::VirtualTour::CanvasGuestChat;
using Nuvok::VirtualTour::ChatGui;
using Nuvok::VirtualTour::ChatNotifier;
using Nuvok::VirtualTour::NuvokPhotonChat;

namespace {

// A test that calls Enter gets both sides on the channel session-42: the guest through the scene's
// components and the guide through guideChat. The component pointers are null until BuildChatScene
// has run and belong to the scene's objects.
class ChatTest : public LiveTesting::LiveFixture {
protected:
    void RegisterMoreServices(Framework::ServiceRegistry& r) override {
        r.RegisterService<Framework::Input::InputSystem>();
        r.RegisterService<Framework::CameraSystem>();
    }

    void SetUp() override {
        LiveFixture::SetUp();
        // The same id that GuideChat uses, so guest and guide meet in one chat application. It
        // must be set before the chat connects.
        ChatGui::SetChatSettings({"local-chat-app"});
        // The chat's window is built on this kit, so it has to be installed before BuildChat;
        // TearDown resets the locator again.
        Corvane::UI::UIKit::Install();
    }

    void TearDown() override {
        // The guide goes first and LiveFixture::TearDown comes last, because the server both chats
        // talk to belongs to the base fixture.
        guideChat.reset();
        if (auto* gui = ChatGui::Instance())
            Engine::GameObject::DestroyImmediate(gui->gameObject());
        // A Ref turns empty once its object is destroyed, so this skips the ChatGui object
        // destroyed just above and whatever a test destroyed itself.
        for (auto& object : chatObjects)
            if (object)
                Engine::GameObject::DestroyImmediate(object.Get());
        // The settings and the tick source are static and would reach the next test.
        ChatGui::SetChatSettings({});
        ChatGui::SetTickCountForTests(nullptr);
        Corvane::Sessions::InstanceLocator<Corvane::UI::IUIKit>::Reset();
        LiveFixture::TearDown();
    }

    // The session scene: the room client, then the chat as the scene builder makes it.
    void BuildChatScene() {
        // A test that enters a second session still has its room client, and then only the chat is
        // built anew.
        if (!manager)
            BuildScene();
        auto& scene = *Engine::CurrentWorld().ActiveScene();
        // BuildChat doesn't report what it made, so the roots are listed before and after it. The
        // difference goes to chatObjects, from which TearDown destroys it.
        std::vector<Engine::GameObject*> before;
        for (const auto& root : scene.rootObjects())
            before.push_back(root.get());
        Engine::SceneBuildContext ctx(scene, nullptr);
        Nuvok::VirtualTour::BuildChat(ctx);
        for (const auto& root : scene.rootObjects())
            if (std::find(before.begin(), before.end(), root.get()) == before.end())
                chatObjects.push_back(root.get());
        chat = NuvokPhotonChat::Instance();
        // front() needs at least one match, so this has to come after BuildChat.
        window = Engine::CurrentWorld().FindObjectsOfType<CanvasGuestChat>(true).front();
        notifier = Engine::CurrentWorld().FindObjectsOfType<ChatNotifier>(true).front();
        // A fixed clock makes the send time in each message exact: "Fri, 25 Dec 2026 18:40:38
        // GMT".
        chat->utcNow = [] { return DateTime(2026, 12, 25, 18, 40, 38, DateTimeKind::Utc); };
    }

    // The guide connects over secure WebSocket while the guest's chat uses UDP, so messages cross
    // between the two transports on the server. Another call replaces the earlier peer.
    Testing::ChatPeer& GuideChat() {
        Room::AppSettings s;
        s.protocol = Room::ConnectionProtocol::WebSocketSecure;
        s.appIdChat = "local-chat-app";
        s.server = "127.0.0.1";
        s.port = server->WssPort();
        s.caFile = caFile;
        guideChat = std::make_unique<Testing::ChatPeer>("guide", s);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this method
        // returns a reference.
        EXPECT_TRUE(guideChat->Join("session-42"));
        return *guideChat;
    }

    // The guest in the room with the guide and on the session's channel.
    void Enter() {
        BuildChatScene();
        JoinWithGuide();
        GuideChat();
        // Two waits, because the server can list Ada before her own client has heard of the
        // subscription, and GuideSays uses the client's channel without a null check. The
        // comparison includes the order of the names.
        ASSERT_TRUE(PumpChat([&] { return Subscribers() == std::vector<std::string>{"guide", "Ada"}; }));
        ASSERT_TRUE(
            PumpChat([&] { return ChatGui::Instance()->ChatClient()->Channel("session-42") != nullptr; }));
    }

    std::vector<std::string> Subscribers() { return server->ChatSubscribers("session-42"); }

    // Frames until pred holds, waiting between frames for the guest's chat traffic.
    bool PumpChat(const std::function<bool()>& pred, int maxFrames = 400) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred())
                return true;
            auto* gui = ChatGui::Instance();
            // The frames run on the manual clock and take hardly any real time. This wait of up to
            // 20 ms lets the sockets deliver; over 400 frames it adds up to about 8 s at most.
            if (gui && gui->ChatClient())
                gui->ChatClient()->WaitForIncoming(std::chrono::milliseconds(20));
            // No component drives the guide's client, so it is serviced here; without this its
            // received list would stay empty.
            if (guideChat)
                guideChat->Client().Service();
            driver.Step();
        }
        // The last frame ran after the last check, so its result is looked at once more.
        return pred();
    }

    // Returns once the message has reached the guest's client. The count is taken before
    // publishing: with one message in the channel it waits for exactly two. The channel must
    // exist, so Enter comes first.
    bool GuideSays(const std::string& text) {
        auto count = ChatGui::Instance()->ChatClient()->Channel("session-42")->messages.size();
        if (!guideChat->Client().PublishMessage("session-42", text))
            return false;
        return PumpChat([&] {
            return ChatGui::Instance()->ChatClient()->Channel("session-42")->messages.size() == count + 1;
        });
    }

    // True if a logged line begins with the text; rfind with position 0 tries no later place.
    bool Said(const std::string& start) {
        for (const auto& line : logs.Lines())
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    std::unique_ptr<Testing::ChatPeer> guideChat;
    // The roots BuildChat added and any window a test builds itself.
    std::vector<Engine::Ref<Engine::GameObject>> chatObjects;
    NuvokPhotonChat* chat = nullptr;
    CanvasGuestChat* window = nullptr;
    ChatNotifier* notifier = nullptr;
};

} // namespace

TEST_F(ChatTest, TheGuestsTextReachesTheGuideWithItsSendTime) {
    Enter();
    EXPECT_TRUE(chat->IsConnected());
    EXPECT_TRUE(logs.Contains("Connecting as: Ada"));
    EXPECT_TRUE(logs.Contains("Connecting as chatAppSettings : server 127.0.0.1, port " +
                              std::to_string(server->UdpPort()) + ", protocol Udp, app version 2.23"))
        << "the room's server and protocol, without the application id";
    EXPECT_FALSE(logs.Contains("local-chat-app"));

    struct Case {
        const char* what;
        std::string typed;
        std::string sent;
    };
    // The stamp follows the separator "#$#". A text that already holds the separator gets no
    // second one, and a blank text gets no stamp.
    const Case cases[] = {
        {"a text gets the send time", "Hello", "Hello#$#Fri, 25 Dec 2026 18:40:38 GMT"},
        {"a text with the separator goes as typed", "see #$# here", "see #$# here"},
        {"a blank text goes as typed", "   ", "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list grows over the cases, so each case waits for one message more than it found.
        auto before = guideChat->received.size();
        ASSERT_TRUE(chat->sendMessage(c.typed));
        ASSERT_TRUE(PumpChat([&] { return guideChat->received.size() == before + 1; }));
        EXPECT_EQ(guideChat->received.back().second, (Room::ChatMessage{"Ada", c.sent}));
    }
    // The channel keeps all three messages with the stamp still in the text. The last line has
    // four spaces: one after the colon and the three that were typed.
    EXPECT_EQ(ChatGui::Instance()->CurrentChannelText(),
              "Ada: Hello#$#Fri, 25 Dec 2026 18:40:38 GMT\nAda: see #$# here\nAda:    \n");
}

TEST_F(ChatTest, TheNotificationShowsWhileTheWindowIsClosedAndTheIconStaysLitUntilItOpens) {
    Enter();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(notifier->IsLit()) << "the empty channel is no message";

    ASSERT_TRUE(GuideSays("Welcome"));
    EXPECT_TRUE(window->IsNotificationShown());
    // The guide publishes straight through its client, so its text carries no send time.
    EXPECT_EQ(window->notificationText->text(), "guide: Welcome\n");
    EXPECT_TRUE(notifier->IsLit());
    driver.Step();
    EXPECT_TRUE(Said("Screen | chat notification: \"guide: Welcome\\n\""));

    StepSeconds(3);
    ASSERT_TRUE(GuideSays("Look left"));
    // Taken after GuideSays, which uses up frames of its own, so the end of the notification is
    // reckoned from the real arrival.
    const double second = driver.runtime().Time();
    EXPECT_EQ(window->notificationText->text(), "guide: Welcome\nguide: Look left\n");
    // The second message has its own 5 s: the first one's end passes unnoticed.
    StepSeconds(4.5);
    // About 7.5 s after the first message and 4.5 s after the second: the first one's 5 s are
    // over, the second one's are not.
    EXPECT_TRUE(window->IsNotificationShown());
    // Steps only what is left, about 0.55 s, to land 0.05 s after the second message's end.
    StepSeconds(second + 5.05 - driver.runtime().Time());
    EXPECT_FALSE(window->IsNotificationShown());
    EXPECT_TRUE(notifier->IsLit()) << "the icon waits for the window";

    window->Open();
    EXPECT_TRUE(window->IsOpen());
    EXPECT_FALSE(notifier->IsLit());
    driver.Step();
    EXPECT_TRUE(Said("Screen | chat window: "));
    ASSERT_TRUE(GuideSays("Any questions?"));
    EXPECT_FALSE(window->IsNotificationShown()) << "an open window shows the message itself";
    EXPECT_FALSE(notifier->IsLit());
    // The window's text also holds the two messages that came while it was closed.
    EXPECT_EQ(window->outputText->text(), "guide: Welcome\nguide: Look left\nguide: Any questions?\n");

    int closed = 0;
    auto c = window->Closed.Subscribe([&] { ++closed; });
    // Calls the close button's own handler, so the whole path from the click to the Closed event
    // is covered.
    window->window->CloseClicked()();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Error).empty()) << logs.Joined();
}

TEST_F(ChatTest, TypedKeysAndEmojiFillTheInputAndATextTooLongStaysInIt) {
    Enter();
    window->Open();
    auto* keys = window->keyboard.Get();
    ASSERT_NE(keys, nullptr);
    // "Hi!" less one character by backspace is "Hi", and emoji 3 is appended as the tag
    // "<sprite=3>".
    for (const char* key : {"H", "i", "!"})
        keys->KeyPressedEvent()(key);
    keys->BackspacePressedEvent()();
    window->addEmojiText(3);
    EXPECT_EQ(window->InputText(), "Hi<sprite=3>");
    EXPECT_EQ(window->inputText->text(), "Hi<sprite=3>");

    window->sendMessage();
    ASSERT_TRUE(PumpChat([&] { return guideChat->received.size() == 1; }));
    EXPECT_EQ(guideChat->received[0].second.text, "Hi<sprite=3>#$#Fri, 25 Dec 2026 18:40:38 GMT");
    EXPECT_EQ(window->InputText(), "");

    // The typed text alone just fits the 4096 bytes. The stamp adds 3 for the separator and 29 for
    // the date, which makes the 4128 in the log line below.
    const std::string tooLong(Room::Wire::MaxChatMessageBytes, 'x');
    // One key event may carry a whole text, which saves 4096 single ones.
    keys->KeyPressedEvent()(tooLong);
    window->sendMessage();
    EXPECT_EQ(window->InputText(), tooLong) << "nothing typed is lost";
    EXPECT_TRUE(logs.Contains("Chat client: a message of 4128 bytes was not sent to \"session-42\": the chat "
                              "service takes at most 4096."));
    // The message is refused before it is sent, so the connection isn't lost over it.
    EXPECT_EQ(ChatGui::Instance()->ChatClient()->State(), Room::ChatState::Connected);

    window->Close();
    keys->KeyPressedEvent()("y");
    // Closing keeps the unsent text, and the late key must not be added to it.
    EXPECT_EQ(window->InputText(), tooLong) << "a closed window takes no keys";
}

TEST_F(ChatTest, ARoomReconnectOrANewNameLeavesNoOldClientOnTheChannel) {
    Enter();
    ASSERT_TRUE(server->DropClient("device-guest"));
    ASSERT_TRUE(PumpUntil([&] { return !manager->IsConnected(); }));
    // One more frame in which the chat can notice that the room is gone.
    driver.Step();
    EXPECT_FALSE(chat->IsConnected());
    connecting = Ignore(manager->ReconnectAsync());
    ASSERT_TRUE(PumpUntil([&] { return manager->IsConnected() && chat->IsConnected(); }));
    // The chat reports connected before it can be used: the client must be able to chat and then
    // be on the channel again.
    ASSERT_TRUE(PumpChat([&] { return ChatGui::Instance()->ChatClient()->CanChat(); }));
    ASSERT_TRUE(
        PumpChat([&] { return ChatGui::Instance()->ChatClient()->Channel("session-42") != nullptr; }));
    // A client left over from before the drop would appear here as a third subscriber.
    EXPECT_EQ(Subscribers(), (std::vector<std::string>{"guide", "Ada"})) << "the old client left";

    chat->reconnectWithUserName("Grace");
    ASSERT_TRUE(PumpChat([&] { return Subscribers() == std::vector<std::string>{"guide", "Grace"}; }));
    // sendMessage needs the new client on the channel, which can come later than the server's list
    // of subscribers.
    ASSERT_TRUE(
        PumpChat([&] { return ChatGui::Instance()->ChatClient()->Channel("session-42") != nullptr; }));
    ASSERT_TRUE(chat->sendMessage("Hi"));
    ASSERT_TRUE(PumpChat([&] { return !guideChat->received.empty(); }));
    EXPECT_EQ(guideChat->received.back().second.sender, "Grace");
}

TEST_F(ChatTest, WithoutAChatApplicationIdTheErrorShowsAndAnEmptyNameGetsANumber) {
    // Takes back the id from SetUp. This test builds ChatGui by hand and needs no room.
    ChatGui::SetChatSettings({});
    // 99 goes into 1234 twelve times, which is 1188, and the remainder 46 becomes the number in
    // the name.
    ChatGui::SetTickCountForTests([] { return std::int64_t{1234}; });
    auto* object = Engine::GameObject::Create("ChatGui");
    auto* panel = Engine::GameObject::Create("ErrorPanel", object);
    // Starts hidden, so the check below proves that ChatGui showed it.
    panel->SetActive(false);
    auto* gui = object->AddComponent<ChatGui>();
    // Must be set before the first frame, in which ChatGui starts and looks for the id.
    gui->missingAppIdErrorPanel = panel;
    driver.Step();
    EXPECT_TRUE(gui->started);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Error,
                 "You need to set the chat app ID in the PhotonServerSettings file in order to continue."));
    EXPECT_EQ(gui->UserName, "user46"); // 1234 modulo 99
}

TEST_F(ChatTest, TheProfilesDoneRenamesTheChatOnlyForANewTrimmedNameAndAnnouncesItToTheRoom) {
    Corvane::UI::CanvasAvatarSetup::ResetForTests();
    Enter();
    auto& guide = *peers.front();
    auto& scene = *Engine::CurrentWorld().ActiveScene();
    Engine::SceneBuildContext ctx(scene, nullptr);
    auto* profile = Corvane::UI::BuildProfileWindow(ctx);
    ASSERT_NE(profile, nullptr);
    // The profile window isn't built by BuildChat, so it is handed to TearDown here.
    chatObjects.push_back(profile->gameObject());
    auto* keys = profile->keyboard.Get();
    ASSERT_NE(keys, nullptr);
    // Counts the chat's connection attempts since the test began; the one made in Enter is the
    // first. The colon keeps the "Connecting as chatAppSettings" lines out.
    auto connects = [&] {
        const auto lines = logs.Lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("Connecting as: ", 0) == 0; });
    };
    auto announced = [&](const std::string& name) {
        return PumpUntil([&] {
            guide.Pump();
            // The name is the sixth of seven arguments; the size is checked before the index is
            // used.
            return std::any_of(guide.rpcs.begin(), guide.rpcs.end(), [&](const Room::RpcCall& call) {
                return call.method == "onAvatar" && call.args.size() == 7 &&
                       call.args[5] == Room::RoomValue(name);
            });
        });
    };
    ASSERT_EQ(connects(), 1);

    // Only blanks differ: the chat keeps its name, the room hears the name as typed.
    profile->show();
    // The field opens with the current name, so one blank makes it "Ada ".
    keys->KeyPressedEvent()(" ");
    profile->clickDone();
    EXPECT_EQ(authentication->username, "Ada ");
    EXPECT_TRUE(announced("Ada "));
    // The condition never holds, so this just runs 20 frames in which an unwanted reconnect would
    // show up.
    PumpChat([] { return false; }, 20);
    EXPECT_EQ(connects(), 1) << "no reconnect for the same trimmed name";
    EXPECT_EQ(Subscribers(), (std::vector<std::string>{"guide", "Ada"}));

    profile->show();
    // "Ada " has four characters, the typed blank included.
    for (int i = 0; i < 4; ++i)
        keys->BackspacePressedEvent()();
    for (const char* key : {" ", "Grace", " "})
        keys->KeyPressedEvent()(key);
    profile->clickDone();
    // The profile keeps the blanks and the room hears them; the chat alone trims the name.
    EXPECT_EQ(authentication->username, " Grace ");
    EXPECT_TRUE(announced(" Grace "));
    ASSERT_TRUE(PumpChat([&] { return Subscribers() == std::vector<std::string>{"guide", "Grace"}; }));
    EXPECT_EQ(connects(), 2) << "one reconnect, under the trimmed name";
    EXPECT_TRUE(logs.Contains("Connecting as: Grace"));
    EXPECT_FALSE(profile->IsOpen());
    Corvane::UI::CanvasAvatarSetup::ResetForTests();
}

TEST_F(ChatTest, ASessionEnteredAgainLeavesTheOldSessionsChannel) {
    Enter();
    auto* firstGui = ChatGui::Instance();
    // The guest leaves; the session scene goes, the chat client component stays.
    manager->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return !manager->IsConnectedToServer(); }));
    // Stands in for the scene's end: all chat objects go except ChatGui's, which has to live on
    // into the next session.
    for (auto& object : chatObjects)
        if (object && object.Get() != firstGui->gameObject())
            Engine::GameObject::DestroyImmediate(object.Get());
    // ChatGui is no longer listed here, but TearDown still reaches it through Instance().
    chatObjects.clear();
    driver.Step();

    // The next session: its guide opens its room, the guest enters it.
    sessions->session = MakeSession("session-43", udpPort());
    auto& nextGuide = Guide("guide-43");
    ASSERT_TRUE(nextGuide.Join("session-43", Room::RoomOptions{30, true, 5000, 5000, {}}));
    BuildChatScene();
    EXPECT_EQ(ChatGui::Instance(), firstGui) << "one chat client component across sessions";
    connecting = Ignore(manager->ConnectAsync());
    ASSERT_TRUE(PumpUntil([&] { return manager->IsConnected() && chat->IsConnected(); }));
    // Ada is alone here, because the second guide joins the room but not its chat.
    ASSERT_TRUE(
        PumpChat([&] { return server->ChatSubscribers("session-43") == std::vector<std::string>{"Ada"}; }));
    // Subscribers() still asks for session-42, where guideChat has stayed; Ada must be gone from
    // it.
    ASSERT_TRUE(PumpChat([&] { return Subscribers() == std::vector<std::string>{"guide"}; }))
        << "the old client left the old session's channel";
}
