#pragma once
// The chat client component: connects the room service's chat as UserName,
// subscribes to the channels to join on connect, sends what is put into its
// input field to the selected channel and shows that channel's messages as
// one text, raised with messageRecieved whenever it changes. It is kept
// across scene loads, so every session scene finds the one instance
// (Instance) and reconnects it for its own session.
//
// Main thread only: the chat client is pumped in Update, so its callbacks
// arrive there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "platform/engine/base/Event.h"
#include "platform/room/AppSettings.h"
#include "platform/room/ChatClient.h"

namespace Framework {
class ProfileReader;
}
namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Text;
}

namespace Nuvok::VirtualTour {

// The chat's own setting beside the room client's: its application id.
struct PhotonChatSettings {
    static constexpr std::string_view ProfileName = "PhotonChatSettings";
    std::string appIdChat;
    void FromJson(const Framework::ProfileReader& reader);
};

class ChatGui final : public SingletonComponent<ChatGui> {
public:
    static constexpr std::string_view appVersion = "2.23";
    static constexpr std::string_view missingAppIdMessage =
        "You need to set the chat app ID in the PhotonServerSettings file in order to continue.";

    ChatGui();
    ~ChatGui() override;
    std::string_view TypeName() const override { return "ChatGui"; }

    std::vector<std::string> ChannelsToJoinOnConnect;
    std::string UserName;
    // The outgoing text.
    std::string InputFieldChat;
    std::string selectedChannelName;
    // Shown when there is no chat application id.
    Engine::Ref<Engine::GameObject> missingAppIdErrorPanel;
    // Where the selected channel's text is shown, when set.
    Engine::Ref<Engine::UI::Text> CurrentChannelTextLabel;
    bool started = false;

    // The selected channel's messages, one line each ("sender: text").
    const std::string& CurrentChannelText() const { return currentChannelText; }
    Room::ChatClient* ChatClient() const { return chatClient.get(); }
    const Room::AppSettings& ChatAppSettings() const { return chatAppSettings; }

    // Disconnects a previous client first, so it leaves its channels.
    void Connect();
    void reconnectWithUserName(const std::string& name);
    // Sends the input field to the selected channel (or runs a backslash
    // command) and clears it; false, with the text kept, when nothing was sent.
    bool OnClickSend();

    Engine::Event<const std::string&> messageRecieved;

    // Applies to every ChatGui started afterwards (the settings file).
    static void SetChatSettings(PhotonChatSettings settings);
    static const PhotonChatSettings& ChatSettings();
    // The tick count the default user name is made from (tests pin it).
    static void SetTickCountForTests(std::function<std::int64_t()> tickCount);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool RunCommand(const std::string& line);
    void ShowChannel(const std::string& name);
    std::string SettingsText() const;

    std::unique_ptr<Room::ChatClient> chatClient;
    Room::AppSettings chatAppSettings;
    std::string currentChannelText;
    std::vector<Engine::Connection> clientSubscriptions;
};

} // namespace Nuvok::VirtualTour
