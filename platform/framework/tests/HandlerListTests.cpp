#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/HandlerList.h"

using Framework::HandlerList;

namespace {
struct Handler {
    std::string name;
};
struct Service {
    HandlerList<Handler> handlers;
};
} // namespace

TEST(HandlerList, AHandlerMayDestroyTheListsOwnerDuringDispatch) {
    Handler a{"a"}, b{"b"};
    auto service = std::make_unique<Service>();
    service->handlers.Register(&a);
    service->handlers.Register(&b);
    std::vector<std::string> called;
    service->handlers.ForEach([&](Handler& h) {
        called.push_back(h.name);
        service.reset(); // the service goes while its handlers are called
    });
    EXPECT_EQ(called, (std::vector<std::string>{"a"})) << "dispatch stops with its list";

    service = std::make_unique<Service>();
    service->handlers.Register(&a);
    service->handlers.Register(&b);
    Handler* taken = service->handlers.FirstAccepting([&](Handler&) {
        service.reset();
        return false;
    });
    EXPECT_EQ(taken, nullptr);
}

TEST(HandlerList, RegisteringDuringDispatchWaitsForTheNextOne) {
    Handler a{"a"}, b{"b"}, c{"c"};
    HandlerList<Handler> list;
    list.Register(&a);
    list.Register(&b);
    std::vector<std::string> called;
    list.ForEach([&](Handler& h) {
        called.push_back(h.name);
        if (h.name == "a") {
            list.Register(&c);
            list.Unregister(&a); // itself, while it runs
        }
    });
    EXPECT_EQ(called, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.Items(), (std::vector<Handler*>{&b, &c}));
    EXPECT_FALSE(list.Contains(&a));
}
