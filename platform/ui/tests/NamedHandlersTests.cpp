#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/ui/NamedHandlers.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

struct Journal {
    std::vector<std::string> lines;
};

struct Greeter : ComponentT<Greeter>, NamedHandlers {
    Greeter() {
        ExposeHandler("Greet", &Greeter::Greet);
        ExposeHandler("Count", &Greeter::Count);
        ExposeHandler("Raw", &Greeter::Raw);
    }
    void Greet() { Note("greet"); }
    void Count(int n) { Note("count " + std::to_string(n)); }
    void Raw(const std::any& a) { Note(a.has_value() ? "raw value" : "raw empty"); }
    void Note(const std::string& what) {
        if (journal)
            journal->lines.push_back(tag + ":" + what);
    }
    Journal* journal = nullptr;
    std::string tag;
};

// No handlers of its own: skipped.
struct Plain : ComponentT<Plain> {};

class NamedHandlersTest : public ::testing::Test {
protected:
    Greeter* AddGreeter(GameObject* object, const std::string& tag) {
        auto* g = object->AddComponent<Greeter>();
        g->journal = &journal;
        g->tag = tag;
        return g;
    }
    Testing::FrameDriver driver;
    Journal journal;
};

} // namespace

TEST_F(NamedHandlersTest, CallsEveryComponentOfTheObjectInOrderWithTheArgument) {
    auto* object = GameObject::Create("target");
    AddGreeter(object, "a");
    object->AddComponent<Plain>();
    AddGreeter(object, "b")->SetEnabled(false); // disabled components still answer
    EXPECT_EQ(SendMessage(object, "Greet"), 2);
    EXPECT_EQ(SendMessage(object, "Count", 3), 2);
    EXPECT_EQ(SendMessage(object, "Raw"), 2);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:greet", "b:greet", "a:count 3", "b:count 3",
                                                       "a:raw empty", "b:raw empty"}));
}

TEST_F(NamedHandlersTest, MissingReceiversAndBadArgumentsAreLoggedNotThrown) {
    Testing::LogCapture logs;
    auto* object = GameObject::Create("target");
    AddGreeter(object, "a");
    EXPECT_EQ(SendMessage(object, "Nothing"), 0);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "SendMessage Nothing has no receiver!"));
    logs.Clear();
    EXPECT_EQ(SendMessage(object, "Nothing", {}, SendMessageOptions::DontRequireReceiver), 0);
    EXPECT_EQ(SendMessage(nullptr, "Greet", {}, SendMessageOptions::DontRequireReceiver), 0);
    EXPECT_TRUE(logs.Lines().empty());

    EXPECT_EQ(SendMessage(object, "Count", std::string("three")), 1);
    EXPECT_TRUE(logs.Contains("SendMessage Count: the argument does not match")) << logs.Joined();
    EXPECT_TRUE(journal.lines.empty());

    object->SetActive(false);
    EXPECT_EQ(SendMessage(object, "Greet", {}, SendMessageOptions::DontRequireReceiver), 0)
        << "an inactive object receives nothing";
}

TEST_F(NamedHandlersTest, ACopyAnswersForItself) {
    auto* original = GameObject::Create("original");
    AddGreeter(original, "original");
    auto* copy = GameObject::Instantiate(*original);
    copy->GetComponent<Greeter>()->tag = "copy";
    EXPECT_EQ(SendMessage(copy, "Greet"), 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"copy:greet"}));
}

TEST_F(NamedHandlersTest, AHandlerMayDestroyTheOthersAtOnce) {
    auto* object = GameObject::Create("target");
    auto* first = object->AddComponent<Greeter>();
    auto* second = AddGreeter(object, "second");
    first->ExposeHandler("Greet",
                         [second](NamedHandlers&, const std::any&) { GameObject::DestroyImmediate(second); });
    EXPECT_EQ(SendMessage(object, "Greet"), 2) << "the first one's own Greet and the destroying one";
    EXPECT_TRUE(journal.lines.empty());
}
