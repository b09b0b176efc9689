/*
 * Keeps one chat client connected and turns the selected channel into a single text. Connect
 * replaces the client and subscribes to its events; once connected it asks for the listed
 * channels, and the first one confirmed becomes the selected one. Service, called from Update,
 * drives those events, and ShowChannel then rebuilds the text, fills the label and raises
 * messageRecieved. Outgoing lines go through OnClickSend, which separates backslash commands from
 * messages. The application id is held in a static shared by all instances.
 */
#include "live/chat/ChatGui.h"

#include <chrono>
#include <sstream>

#include <fmt/format.h>

#include "live/photon/PhotonManager.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/framework/Profile.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

namespace {

// Created on first use, so the settings can be stored before any ChatGui exists.
PhotonChatSettings& Settings() {
    static PhotonChatSettings settings;
    return settings;
}

std::function<std::int64_t()>& TickCount() {
    static std::function<std::int64_t()> tickCount;
    return tickCount;
}

std::int64_t Ticks() {
    if (TickCount())
        return TickCount()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string_view ProtocolName(Room::ConnectionProtocol protocol) {
    return protocol == Room::ConnectionProtocol::Udp ? "Udp" : "WebSocketSecure";
}

// The words of a command's argument, split at blanks and commas.
std::vector<std::string> Names(const std::string& text) {
    // Runs of separators give no empty names: "a, b" yields "a" and "b", and ", " yields nothing.
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == ',') {
            if (!current.empty())
                out.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

constexpr std::string_view HelpText =
    "\n    -- HELP --\n"
    "To subscribe to channel(s) (channelnames are case sensitive) :  \n"
    "\t<color=#E07B00>\\subscribe</color> <color=green><list of channelnames></color>\n"
    "\tor\n"
    "\t<color=#E07B00>\\s</color> <color=green><list of channelnames></color>\n"
    "\n"
    "To leave channel(s):\n"
    "\t<color=#E07B00>\\unsubscribe</color> <color=green><list of channelnames></color>\n"
    "\tor\n"
    "\t<color=#E07B00>\\u</color> <color=green><list of channelnames></color>\n"
    "\n"
    "To switch the active channel\n"
    "\t<color=#E07B00>\\join</color> <color=green><channelname></color>\n"
    "\tor\n"
    "\t<color=#E07B00>\\j</color> <color=green><channelname></color>\n"
    "\n"
    "To clear the current chat tab (private chats get closed):\n"
    "\t<color=#E07B00>\\clear</color>";

} // namespace

void PhotonChatSettings::FromJson(const Framework::ProfileReader& reader) {
    reader.Read("appIdChat", appIdChat);
}

void ChatGui::SetChatSettings(PhotonChatSettings settings) {
    Settings() = std::move(settings);
}

const PhotonChatSettings& ChatGui::ChatSettings() {
    return Settings();
}

void ChatGui::SetTickCountForTests(std::function<std::int64_t()> tickCount) {
    TickCount() = std::move(tickCount);
}

ChatGui::ChatGui() = default;
ChatGui::~ChatGui() = default;

void ChatGui::Start() {
    Engine::SceneManager::DontDestroyOnLoad(gameObject());
    // The double remainder keeps the number within 0 to 98 even for a negative tick count: 200
    // gives "user2", and -1 gives -1, then 98, so "user98".
    if (UserName.empty())
        UserName = "user" + std::to_string(((Ticks() % 99) + 99) % 99);
    chatAppSettings.appIdChat = Settings().appIdChat;
    chatAppSettings.appVersion = std::string(appVersion);
    // A missing id is reported but does not stop the component; started becomes true either way.
    if (chatAppSettings.appIdChat.empty()) {
        if (missingAppIdErrorPanel)
            missingAppIdErrorPanel->SetActive(true);
        Engine::Debug::LogError(std::string(missingAppIdMessage));
    }
    started = true;
}

void ChatGui::Update() {
    if (chatClient)
        chatClient->Service();
}

void ChatGui::OnDestroy() {
    // The handlers go before the client, so nothing the client raises while being destroyed
    // reaches this half-torn-down component.
    clientSubscriptions.clear();
    chatClient.reset();
    SingletonComponent<ChatGui>::OnDestroy();
}

std::string ChatGui::SettingsText() const {
    // The application id is the service's key: it stays out of the log.
    return fmt::format("server {0}, port {1}, protocol {2}, app version {3}",
                       Room::HostOfServer(chatAppSettings.server), chatAppSettings.port,
                       ProtocolName(chatAppSettings.protocol), chatAppSettings.appVersion);
}

void ChatGui::Connect() {
    // Without a PhotonManager the server fields keep whatever an earlier Connect left in them.
    if (auto* photon = Corvane::Photon::PhotonManager::Instance()) {
        // The chat runs on the room's server, as the room client reached it.
        const auto& room = photon->Client().Settings();
        chatAppSettings.protocol = room.protocol;
        chatAppSettings.server = room.server;
        chatAppSettings.port = room.port;
        chatAppSettings.caFile = room.caFile;
        chatAppSettings.fixedRegion = room.fixedRegion;
    }
    // Read again here because SetChatSettings may have run since Start, and this instance is kept
    // across sessions.
    chatAppSettings.appIdChat = Settings().appIdChat;
    chatAppSettings.appVersion = std::string(appVersion);
    // A client left connected would stay on its channels, and the previous
    // session's channel would keep hearing this guest.
    clientSubscriptions.clear();
    // The old client's handlers are already disconnected, so its parting events cannot touch the
    // state of the new connection.
    if (chatClient)
        chatClient->Disconnect();
    chatClient = std::make_unique<Room::ChatClient>();
    // The Connected handler captures this raw pointer. That holds because Connect and OnDestroy
    // clear the subscriptions before the client is replaced or destroyed.
    auto* client = chatClient.get();
    clientSubscriptions.push_back(client->Connected.Subscribe([this, client] {
        if (!ChannelsToJoinOnConnect.empty())
            client->Subscribe(ChannelsToJoinOnConnect);
    }));
    clientSubscriptions.push_back(client->Subscribed.Subscribe([this](const std::string& channel) {
        // With no selection the first confirmed channel wins: if "a" is confirmed before "b", "a"
        // is shown and "b" is joined without being displayed. A name already chosen by the join
        // command is shown once its own confirmation arrives.
        if (selectedChannelName.empty() || selectedChannelName == channel) {
            selectedChannelName = channel;
            ShowChannel(channel);
        }
    }));
    clientSubscriptions.push_back(
        client->MessageReceived.Subscribe([this](const std::string& channel, const Room::ChatMessage&) {
            if (channel == selectedChannelName)
                ShowChannel(channel);
        }));
    clientSubscriptions.push_back(
        client->Disconnected.Subscribe([](Room::DisconnectCause cause, const std::string& message) {
            // A disconnect requested by this side is expected and is not logged as a warning.
            if (cause != Room::DisconnectCause::DisconnectByClient)
                Engine::Debug::LogWarning(fmt::format("ChatGui | Disconnected: {0} {1}",
                                                      Room::DisconnectCauseName(cause), message));
        }));
    // A selection left from the previous session would match none of the new channels, and nothing
    // would be shown; emptying it lets the first confirmed channel take over.
    selectedChannelName.clear();
    client->Connect(chatAppSettings, UserName);
    Engine::Debug::Log("Connecting as: " + UserName);
    Engine::Debug::Log("Connecting as chatAppSettings : " + SettingsText());
}

void ChatGui::reconnectWithUserName(const std::string& name) {
    if (chatClient)
        chatClient->Disconnect();
    // Set before Connect, which passes UserName to the new client.
    UserName = name;
    Connect();
}

bool ChatGui::OnClickSend() {
    const std::string line = InputFieldChat;
    if (line.empty())
        return false;
    bool done = false;
    // Only the first character decides, so a backslash later in the line is sent as ordinary text.
    if (line.front() == '\\')
        done = RunCommand(line);
    else
        done = chatClient && chatClient->PublishMessage(selectedChannelName, line);
    if (done)
        InputFieldChat.clear();
    return done;
}

bool ChatGui::RunCommand(const std::string& line) {
    // Splits at the first blank only: "\s a b" gives the command "\s" and the argument "a b".
    // Without a blank the whole line is the command.
    const auto blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (command == "\\help") {
        currentChannelText += HelpText;
        if (CurrentChannelTextLabel)
            CurrentChannelTextLabel->SetText(currentChannelText);
        return true;
    }
    // Help works offline; the commands below need a client, and without one the typed line is
    // kept.
    if (!chatClient)
        return false;
    if ((command == "\\subscribe" || command == "\\s") && !argument.empty())
        return chatClient->Subscribe(Names(argument));
    if ((command == "\\unsubscribe" || command == "\\u") && !argument.empty())
        return chatClient->Unsubscribe(Names(argument));
    if (command == "\\clear") {
        currentChannelText.clear();
        if (CurrentChannelTextLabel)
            CurrentChannelTextLabel->SetText(currentChannelText);
        return true;
    }
    if ((command == "\\join" || command == "\\j") && !argument.empty()) {
        // The channel may not be available straight after the request. Selecting its name anyway
        // lets the Subscribed handler show it later, while a channel that is already there is
        // shown at once.
        if (!chatClient->Channel(argument))
            chatClient->Subscribe({argument});
        selectedChannelName = argument;
        if (chatClient->Channel(argument))
            ShowChannel(argument);
        return true;
    }
    // Also reached by a known command without its argument, such as a bare "\join".
    Engine::Debug::Log(fmt::format("The command '{0}' is invalid.", command));
    return false;
}

void ChatGui::ShowChannel(const std::string& name) {
    const auto* channel = chatClient ? chatClient->Channel(name) : nullptr;
    if (!channel)
        return;
    // The text is rebuilt from the channel's whole message list each time, so listeners receive
    // the full history and not just the newest line: "Ann: hi" and "Bob: yo", each ended by a
    // newline.
    std::string text;
    for (const auto& message : channel->messages)
        text += message.sender + ": " + message.text + "\n";
    currentChannelText = std::move(text);
    if (CurrentChannelTextLabel)
        CurrentChannelTextLabel->SetText(currentChannelText);
    // A copy, so a handler that changes the channel text does not alter the string the remaining
    // handlers are given.
    const std::string raised = currentChannelText;
    messageRecieved(raised);
}

} // namespace Nuvok::VirtualTour
