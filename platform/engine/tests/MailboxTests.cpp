/*
 * Checks a queue that many threads push into and one thread drains. The tests cover order within
 * each producer, pushes made from inside a drain, and closing and reopening. Move-only items show
 * that delivery works without copying.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/tasks/Mailbox.h"

using Engine::Mailbox;

TEST(Mailbox, ProducersOnManyThreadsKeepTheirOrderAndNothingIsLost) {
    Mailbox<std::pair<int, int>> box;
    constexpr int producers = 4;
    constexpr int perProducer = 2000;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&box, p] {
            for (int i = 0; i < perProducer; ++i)
                box.Push({p, i});
        });

    // Drain while the producers run, as a frame loop would.
    std::vector<int> next(producers, 0);
    int received = 0;
    auto check = [&](std::pair<int, int>&& item) {
        // Order is checked for each producer separately, since pushes from different threads may
        // interleave freely.
        EXPECT_EQ(item.second, next[item.first]) << "producer " << item.first;
        next[item.first] = item.second + 1;
        ++received;
    };
    // Stopping at half, 4000 of 8000 items, leaves the rest to the drain after the joins, when no
    // more pushes can come.
    while (received < producers * perProducer / 2)
        box.Drain(check);
    for (auto& t : threads)
        t.join();
    box.Drain(check);
    EXPECT_EQ(received, producers * perProducer);
    EXPECT_EQ(box.Size(), 0u);
}

TEST(Mailbox, ItemsPushedDuringADrainWaitForTheNextOne) {
    Mailbox<std::string> box;
    box.Push("a");
    box.Push("b");
    std::vector<std::string> seen;
    auto n = box.Drain([&](std::string&& s) {
        seen.push_back(s);
        if (s == "a")
            box.Push("c");
    });
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(box.TakeAll(), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(box.TakeAll().empty());
}

TEST(Mailbox, ClosedDropsWaitingAndLaterItems) {
    Mailbox<std::unique_ptr<int>> box;
    EXPECT_TRUE(box.Push(std::make_unique<int>(1)));
    box.Close();
    EXPECT_TRUE(box.IsClosed());
    EXPECT_FALSE(box.Push(std::make_unique<int>(2)));
    EXPECT_EQ(box.Drain([](std::unique_ptr<int>&&) { FAIL() << "nothing may be delivered"; }), 0u);
    // Reopening accepts new items but does not bring back 1 or 2: just 3 comes out.
    box.Reopen();
    EXPECT_TRUE(box.Push(std::make_unique<int>(3)));
    auto items = box.TakeAll();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(*items[0], 3);
}
