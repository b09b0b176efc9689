#pragma once
// A label that shows the text of a string-table key in the selected locale:
// set when it is enabled (from the table already loaded) and again whenever
// the table loads for another locale, so a fixed caption (a button's "Quit")
// follows a language switch as texts that code sets do. Until a table has
// loaded, and for a key the table lacks, the label keeps the text it was
// built with. Main thread only; owned by its object.
#include <string>
#include <string_view>

#include "app/localization/LocalizationSettings.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Text.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Localization {

class LocalizedLabel : public Engine::ComponentT<LocalizedLabel> {
public:
    LocalizedLabel() = default;
    // A copy has the key and the label, not the subscription.
    LocalizedLabel(const LocalizedLabel& other)
        : ComponentT(other), stringTable(other.stringTable), key(other.key), text(other.text) {}

    std::string_view TypeName() const override { return "LocalizedLabel"; }

    LocalizedStringTable stringTable{"UIText_ja"};
    std::string key;
    // The label; found on the same object when not set.
    Engine::Ref<Engine::UI::Text> text;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

    // Makes the label (or, for a button, its caption) show the key's text.
    static LocalizedLabel* Add(Engine::UI::Text* label, std::string key);
    static LocalizedLabel* AddToCaption(Engine::GameObject* button, std::string key);

private:
    void Apply(const StringTable* table);

    Engine::Connection tableChanged;
};

} // namespace Corvane::Localization
