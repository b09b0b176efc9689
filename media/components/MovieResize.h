#pragma once
// Fits a UI rectangle to the aspect of the player's video while a video
// output exists, and gives it its own size back when the output goes.
// Main thread.
#include <vector>

#include "media/components/MovieUIComponent.h"
#include "platform/engine/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace Nuvok::VirtualTour {

enum class TResizePolicy { ModifyWidth = 0, ModifyHeight = 1, Shrink = 2, None = 3 };

class MovieResize : public MovieUIComponent<Engine::UI::RectTransform> {
public:
    std::string_view TypeName() const override { return "MovieResize"; }

    TResizePolicy resizePolicy = TResizePolicy::ModifyHeight;
    // Scales the video's width and height before the aspect is taken.
    Engine::Vector2 dimMultiplier{1.0f, 1.0f};

    // The size a rectangle of original size gets for a videoWidth x videoHeight video.
    static Engine::Vector2 AdjustedSize(TResizePolicy policy, Engine::Vector2 original, int videoWidth,
                                        int videoHeight, Engine::Vector2 dimMultiplier);

    bool sizeAdjusted() const { return m_sizeAdjusted; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnVideoOut(bool value);
    void AdjustSize();

    Engine::Vector2 m_originalSize;
    bool m_sizeAdjusted = false;
    std::vector<Engine::Connection> connections;
};

} // namespace Nuvok::VirtualTour
