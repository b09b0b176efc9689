#pragma once
// The room server's chat service: channels by name, each with its
// subscribers in subscription order and a bounded history. A new subscriber
// gets the history first; a published message goes to every subscriber
// (the sender too) in one order for all, with the sender named as the
// service knows the connection, never as the message says.
//
// Threads: the server's I/O thread only; it owns the service.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/room/ChatClient.h"
#include "platform/room/Protocol.h"

namespace RoomServer {

class ChatService {
public:
    // send: one message to one connection, with its bytes encoded once per fan-out.
    using Send = std::function<void(std::uint64_t connection, const Room::Wire::Message& message,
                                    const std::string& bytes)>;
    ChatService(std::size_t historyLength, Send send);

    void Subscribe(std::uint64_t connection, const std::string& userName, const std::string& channel);
    void Unsubscribe(std::uint64_t connection, const std::string& channel);
    // False when the sender has not subscribed to the channel (nothing sent).
    bool Publish(std::uint64_t connection, const std::string& channel, const std::string& text);
    // The connection ended: it leaves every channel.
    void Remove(std::uint64_t connection);

    // User names of a channel's subscribers, in subscription order.
    std::vector<std::string> Subscribers(const std::string& channel) const;
    std::vector<Room::ChatMessage> History(const std::string& channel) const;

private:
    struct Subscriber {
        std::uint64_t connection = 0;
        std::string userName;
    };
    struct Channel {
        std::vector<Subscriber> subscribers;
        std::deque<Room::ChatMessage> history;
    };

    std::size_t historyLength;
    Send send;
    std::map<std::string, Channel> channels;
};

} // namespace RoomServer
