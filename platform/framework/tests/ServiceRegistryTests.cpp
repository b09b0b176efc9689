#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/HandlerList.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/Services.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Framework;
using Engine::LogLevel;

namespace {

using Journal = std::vector<std::string>;

// Writes every hook it receives into a shared journal.
template <typename Base> class Recording : public Base {
public:
    Recording(std::string name, Journal& journal) : Base(std::move(name)), journal(journal) {}
    void Initialize() override { Note("Initialize"); }
    void Enable() override { Note("Enable"); }
    void Update() override { Note("Update"); }
    void Disable() override { Note("Disable"); }
    void Destroy() override { Note("Destroy"); }

protected:
    void Note(const std::string& hook) { journal.push_back(this->Name() + "." + hook); }
    Journal& journal;
};

class ISceneLike {
public:
    virtual ~ISceneLike() = default;
    virtual int Index() const = 0;
};
class ISessionLike {
public:
    virtual ~ISessionLike() = default;
};
class IConnectivityLike {
public:
    virtual ~IConnectivityLike() = default;
    virtual std::string Label() const = 0;
};
class INeverRegistered {
public:
    virtual ~INeverRegistered() = default;
};

class SceneLike : public Recording<BaseService>, public ISceneLike {
public:
    using Recording::Recording;
    int Index() const override { return 3; }
};

// Holds on to the scene service from Initialize and still talks to it in its
// Destroy, after the scene service's own Destroy: only safe if the registry
// frees nothing before every Destroy has run.
class SessionLike : public Recording<BaseService>, public ISessionLike {
public:
    using Recording::Recording;
    void Initialize() override {
        Recording::Initialize();
        scenes = Registry()->GetService<ISceneLike>();
        connectivity = Registry()->GetDataProviders<IConnectivityLike>(this);
    }
    void Destroy() override {
        Recording::Destroy();
        if (scenes)
            journal.push_back("SessionLike saw scene " + std::to_string(scenes->Index()));
    }
    ISceneLike* scenes = nullptr;
    std::vector<IConnectivityLike*> connectivity;
};

class ConnectivityLike : public Recording<BaseDataProvider>, public IConnectivityLike {
public:
    ConnectivityLike(std::string name, Journal& journal, std::string label)
        : Recording(std::move(name), journal), label(std::move(label)) {}
    std::string Label() const override { return label; }
    std::string label;
};

class Throwing : public Recording<BaseService> {
public:
    using Recording::Recording;
    void Initialize() override {
        Recording::Initialize();
        throw std::runtime_error("no profile");
    }
};

// Notes the component phase of each frame, to place the services' Update in it.
struct FrameProbe : Engine::ComponentT<FrameProbe> {
    Journal* journal = nullptr;
    std::string_view TypeName() const override { return "FrameProbe"; }
    void Update() override { journal->push_back("component.Update"); }
};

} // namespace

TEST(ServiceRegistry, LifecycleRunsInRegistrationOrderAndTearsDownInReverse) {
    Journal journal;
    Testing::FrameDriver driver;
    auto registry = std::make_unique<ServiceRegistry>();
    auto* scenes = registry->RegisterService<SceneLike>("SceneLike", journal);
    auto* fade = registry->RegisterDataProvider<ConnectivityLike>(scenes, "Fade", journal, "fade");
    auto* session = registry->RegisterService<SessionLike>("SessionLike", journal);
    ASSERT_TRUE(scenes && fade && session);
    EXPECT_EQ(fade->ParentService(), scenes);
    EXPECT_TRUE(journal.empty()) << "registering runs no hook";

    registry->Start();
    EXPECT_EQ(journal, (Journal{"SceneLike.Initialize", "Fade.Initialize", "SessionLike.Initialize",
                                "SceneLike.Enable", "Fade.Enable", "SessionLike.Enable"}));
    EXPECT_EQ(session->scenes, scenes);
    EXPECT_TRUE(session->IsEnabled());

    journal.clear();
    Engine::GameObject::Create("probe")->AddComponent<FrameProbe>()->journal = &journal;
    driver.Step(2);
    EXPECT_EQ(journal,
              (Journal{"SceneLike.Update", "Fade.Update", "SessionLike.Update", "component.Update",
                       "SceneLike.Update", "Fade.Update", "SessionLike.Update", "component.Update"}));

    journal.clear();
    registry.reset();
    EXPECT_EQ(journal,
              (Journal{"SessionLike.Disable", "Fade.Disable", "SceneLike.Disable", "SessionLike.Destroy",
                       "SessionLike saw scene 3", "Fade.Destroy", "SceneLike.Destroy"}));
    journal.clear();
    driver.Step();
    EXPECT_EQ(journal, (Journal{"component.Update"})) << "no service updates after teardown";
}

TEST(ServiceRegistry, LateRegistrationCatchesUpAndAFailingHookStopsNobody) {
    Journal journal;
    Testing::FrameDriver driver;
    Testing::LogCapture logs;
    ServiceRegistry registry;
    registry.RegisterService<Throwing>("Throwing", journal);
    registry.RegisterService<SceneLike>("SceneLike", journal);
    registry.Start();
    EXPECT_TRUE(logs.Has(LogLevel::Exception, "Throwing.Initialize failed: no profile")) << logs.Joined();
    EXPECT_EQ(journal, (Journal{"Throwing.Initialize", "SceneLike.Initialize", "Throwing.Enable",
                                "SceneLike.Enable"}));

    journal.clear();
    auto* late = registry.RegisterService<SessionLike>("SessionLike", journal);
    EXPECT_EQ(journal, (Journal{"SessionLike.Initialize", "SessionLike.Enable"}));
    EXPECT_TRUE(late->IsEnabled());
}

TEST(ServiceRegistry, LooksUpServicesAndProvidersByInterface) {
    Journal journal;
    Testing::FrameDriver driver;
    ServiceRegistry registry;
    auto* scenes = registry.RegisterService<SceneLike>("SceneLike", journal);
    auto* session = registry.RegisterService<SessionLike>("SessionLike", journal);
    auto* first = registry.RegisterDataProvider<ConnectivityLike>(session, "Connectivity", journal, "first");
    auto* other = registry.RegisterDataProvider<ConnectivityLike>(scenes, "Connectivity", journal, "other");
    auto* second =
        registry.RegisterDataProvider<ConnectivityLike>(session, "Connectivity", journal, "second");
    registry.Start();

    EXPECT_EQ(registry.GetService<ISceneLike>(), scenes);
    EXPECT_EQ(registry.GetService<ISessionLike>(), session);
    EXPECT_EQ(registry.GetService<BaseService>(), scenes) << "the first match wins";
    EXPECT_EQ(registry.GetServiceByName("SessionLike"), session);
    EXPECT_EQ(registry.TryGetService<IConnectivityLike>(), nullptr) << "providers are not services";
    EXPECT_EQ(registry.GetDataProvider<IConnectivityLike>(), first);

    auto labels = [](const std::vector<IConnectivityLike*>& found) {
        std::vector<std::string> out;
        for (auto* c : found)
            out.push_back(c->Label());
        return out;
    };
    EXPECT_EQ(labels(registry.GetDataProviders<IConnectivityLike>()),
              (std::vector<std::string>{"first", "other", "second"}));
    EXPECT_EQ(labels(registry.GetDataProviders<IConnectivityLike>(session)),
              (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(labels(session->connectivity), (std::vector<std::string>{"first", "second"}))
        << "a service sees its providers while it initialises";
    EXPECT_EQ(first->ParentService(), session);
    EXPECT_EQ(other->ParentService(), scenes);
    EXPECT_EQ(second->ParentService(), session);

    Testing::LogCapture logs;
    INeverRegistered* missing = nullptr;
    EXPECT_FALSE(registry.TryGetService(missing));
    EXPECT_TRUE(logs.Lines().empty()) << "a try logs nothing";
    EXPECT_EQ(registry.GetService<INeverRegistered>(), nullptr);
    EXPECT_EQ(registry.GetDataProvider<INeverRegistered>(), nullptr);
    EXPECT_EQ(logs.Lines(LogLevel::Error),
              (std::vector<std::string>{"Unable to find the INeverRegistered service.",
                                        "Unable to find the INeverRegistered data provider."}));
}

TEST(ServiceRegistry, RefusesWhatItCannotOwn) {
    Journal journal;
    Testing::FrameDriver driver;
    ServiceRegistry registry;
    auto* scenes = registry.RegisterService<SceneLike>("SceneLike", journal);
    SceneLike outside("Outside", journal);
    struct Case {
        const char* what;
        std::function<bool()> refused;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"same type again", [&] { return !registry.RegisterService<SceneLike>("SceneLike2", journal); },
         "Failed to register the SceneLike2 service: it is already registered."},
        {"same name again", [&] { return !registry.RegisterService<SessionLike>("SceneLike", journal); },
         "Failed to register the SceneLike service: it is already registered."},
        {"nothing", [&] { return !registry.RegisterService(nullptr); },
         "Failed to register a service: none was given."},
        {"a provider as a service",
         [&] { return !registry.RegisterService(std::make_unique<ConnectivityLike>("Probe", journal, "x")); },
         "Failed to register the Probe service: it is a data provider and belongs under a service."},
        {"a provider without a registered parent",
         [&] { return !registry.RegisterDataProvider<ConnectivityLike>(&outside, "Orphan", journal, "x"); },
         "Failed to register the Orphan data provider: its parent service is not registered."},
        {"a provider under no parent",
         [&] { return !registry.RegisterDataProvider<ConnectivityLike>(nullptr, "Orphan", journal, "x"); },
         "Failed to register the Orphan data provider: its parent service is not registered."},
    };
    for (const auto& c : cases) {
        Testing::LogCapture logs;
        EXPECT_TRUE(c.refused()) << c.what;
        EXPECT_EQ(logs.Lines(LogLevel::Error), (std::vector<std::string>{c.line})) << c.what;
    }
    EXPECT_EQ(registry.Services(), (std::vector<BaseService*>{scenes}));
    EXPECT_TRUE(registry.DataProviders().empty());

    registry.Teardown();
    Testing::LogCapture logs;
    EXPECT_EQ(registry.RegisterService<SessionLike>("SessionLike", journal), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error,
                         "Failed to register the SessionLike service: the registry has been torn down."));
    EXPECT_EQ(registry.GetService<ISceneLike>(), nullptr) << "nothing is found after teardown";
}

// Lookups answer whether or not the application plays: the services test
// IsApplicationPlaying() themselves before they look anything up.
TEST(ServiceRegistry, InstanceAndPlayingFlag) {
    Journal journal;
    EXPECT_EQ(ServiceRegistry::Instance(), nullptr);
    EXPECT_EQ(Services::TryGet<ISceneLike>(), nullptr);
    {
        Testing::FrameDriver driver;
        EXPECT_TRUE(ServiceRegistry::IsApplicationPlaying()) << "a running loop plays the application";
        ServiceRegistry registry;
        EXPECT_EQ(ServiceRegistry::Instance(), &registry);
        {
            Testing::LogCapture logs;
            ServiceRegistry second;
            EXPECT_EQ(ServiceRegistry::Instance(), &registry);
            EXPECT_TRUE(
                logs.Has(LogLevel::Error,
                         "Another ServiceRegistry is already running; the new one is not its Instance."));
        }
        EXPECT_EQ(ServiceRegistry::Instance(), &registry) << "the second one's end leaves the first in place";
        auto* scenes = registry.RegisterService<SceneLike>("SceneLike", journal);
        registry.Start();

        Engine::Application::SetPlaying(false);
        EXPECT_FALSE(ServiceRegistry::IsApplicationPlaying());
        EXPECT_EQ(Services::Get<ISceneLike>(), scenes);
        Engine::Application::SetPlaying(true);
        EXPECT_EQ(Services::Get<ISceneLike>(), scenes);
    }
    EXPECT_EQ(ServiceRegistry::Instance(), nullptr);
    Testing::LogCapture logs;
    EXPECT_EQ(Services::Get<ISceneLike>(), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Unable to find the ISceneLike service."));
}

TEST(HandlerList, KeepsOneEntryPerHandlerInOrder) {
    struct Handler {
        std::string name;
        bool accepts = false;
    };
    Handler a{"a"}, b{"b", true}, c{"c", true};
    HandlerList<Handler> list;
    EXPECT_TRUE(list.Register(&a));
    EXPECT_TRUE(list.Register(&b));
    EXPECT_FALSE(list.Register(&a)) << "registering twice has no effect";
    EXPECT_FALSE(list.Register(nullptr));
    EXPECT_TRUE(list.Register(&c));
    EXPECT_FALSE(list.Unregister(nullptr));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.FirstAccepting([](Handler& h) { return h.accepts; }), &b);

    // A handler that unregisters a later one during dispatch: the later one is skipped.
    std::vector<std::string> called;
    list.ForEach([&](Handler& h) {
        called.push_back(h.name);
        if (h.name == "a")
            list.Unregister(&b);
    });
    EXPECT_EQ(called, (std::vector<std::string>{"a", "c"}));
}
