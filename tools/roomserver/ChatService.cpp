#include "tools/roomserver/ChatService.h"

#include <algorithm>

namespace RoomServer {

namespace Wire = Room::Wire;

ChatService::ChatService(std::size_t historyLength, Send send)
    : historyLength(historyLength), send(std::move(send)) {}

void ChatService::Subscribe(std::uint64_t connection, const std::string& userName, const std::string& name) {
    auto& channel = channels[name];
    auto& subs = channel.subscribers;
    if (std::none_of(subs.begin(), subs.end(),
                     [&](const Subscriber& s) { return s.connection == connection; }))
        subs.push_back({connection, userName});
    Wire::Message answer;
    answer.op = Wire::Op::ChatSubscribed;
    answer.text = name;
    answer.args.reserve(channel.history.size());
    for (const auto& entry : channel.history)
        answer.args.emplace_back(
            Room::RoomValueArray{Room::RoomValue(entry.sender), Room::RoomValue(entry.text)});
    send(connection, answer, Wire::Encode(answer));
}

void ChatService::Unsubscribe(std::uint64_t connection, const std::string& name) {
    auto it = channels.find(name);
    if (it == channels.end())
        return;
    std::erase_if(it->second.subscribers, [&](const Subscriber& s) { return s.connection == connection; });
    // A channel keeps its history while nobody listens, as a session's chat
    // outlives a guest who drops out for a moment.
}

bool ChatService::Publish(std::uint64_t connection, const std::string& name, const std::string& text) {
    auto it = channels.find(name);
    if (it == channels.end())
        return false;
    auto& channel = it->second;
    auto sender = std::find_if(channel.subscribers.begin(), channel.subscribers.end(),
                               [&](const Subscriber& s) { return s.connection == connection; });
    if (sender == channel.subscribers.end())
        return false;
    channel.history.push_back({sender->userName, text});
    while (channel.history.size() > historyLength)
        channel.history.pop_front();
    Wire::Message m;
    m.op = Wire::Op::ChatMessage;
    m.text = name;
    m.userId = sender->userName;
    m.value = text;
    auto bytes = Wire::Encode(m);
    // A copy: a send may end a connection, which unsubscribes it.
    auto receivers = channel.subscribers;
    for (const auto& s : receivers)
        send(s.connection, m, bytes);
    return true;
}

void ChatService::Remove(std::uint64_t connection) {
    for (auto& [name, channel] : channels)
        std::erase_if(channel.subscribers, [&](const Subscriber& s) { return s.connection == connection; });
}

std::vector<std::string> ChatService::Subscribers(const std::string& name) const {
    std::vector<std::string> out;
    if (auto it = channels.find(name); it != channels.end())
        for (const auto& s : it->second.subscribers)
            out.push_back(s.userName);
    return out;
}

std::vector<Room::ChatMessage> ChatService::History(const std::string& name) const {
    auto it = channels.find(name);
    if (it == channels.end())
        return {};
    return {it->second.history.begin(), it->second.history.end()};
}

} // namespace RoomServer
