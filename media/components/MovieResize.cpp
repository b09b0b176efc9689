/*
 * Resizes a rectangle to the video's aspect when the video output appears and restores it when the
 * output goes. Each adjustment starts from the size stored on enable, so repeated ones do not add
 * up.
 */
#include "media/components/MovieResize.h"

namespace Nuvok::VirtualTour {

Engine::Vector2 MovieResize::AdjustedSize(TResizePolicy policy, Engine::Vector2 original, int videoWidth,
                                          int videoHeight, Engine::Vector2 dimMultiplier) {
    const float w = static_cast<float>(videoWidth) * dimMultiplier.x;
    // Negated comparisons also reject NaN, which a plain "<= 0" test would let through to the
    // division.
    const float h = static_cast<float>(videoHeight) * dimMultiplier.y;
    // No size known yet (or none that gives an aspect): the rectangle stays.
    if (videoWidth == -1 || videoHeight == -1 || !(w > 0.0f) || !(h > 0.0f))
        return original;
    const float aspect = w / h;
    const float width = original.x;
    const float height = original.y;
    switch (policy) {
    case TResizePolicy::ModifyWidth:
        return {aspect * height, height};
    case TResizePolicy::ModifyHeight:
        return {width, width / aspect};
    case TResizePolicy::Shrink:
        // Keeps the result inside the original. For 1920x1080 video, 400x400 becomes 400x225, as
        // 225 is below 400; 400x100 becomes about 178x100.
        if (width / aspect < height)
            return {width, width / aspect};
        return {aspect * height, height};
    case TResizePolicy::None:
        break;
    }
    return original;
}

void MovieResize::OnEnable() {
    if (auto* rect = Target())
        m_originalSize = rect->sizeDelta();
    auto* player = vlcPlayer.Get();
    if (player)
        connections.push_back(player->onVideoOut.Subscribe([this](bool value) { OnVideoOut(value); }));
    OnVideoOut(player && player->videoOut());
}

void MovieResize::OnDisable() {
    // Restores the size before the component goes idle; otherwise the next OnEnable would store
    // the adjusted size as the original.
    OnVideoOut(false);
    connections.clear();
}

void MovieResize::OnVideoOut(bool value) {
    if (value) {
        // A repeated true changes nothing, so a new video size is only picked up after the output
        // has gone and returned.
        if (!m_sizeAdjusted)
            AdjustSize();
        m_sizeAdjusted = true;
    } else if (m_sizeAdjusted) {
        if (auto* rect = Target())
            rect->SetSizeDelta(m_originalSize);
        m_sizeAdjusted = false;
    }
}

void MovieResize::AdjustSize() {
    auto* rect = Target();
    auto* player = vlcPlayer.Get();
    if (!rect || !player)
        return;
    const auto [width, height] = player->videoSize();
    rect->SetSizeDelta(AdjustedSize(resizePolicy, m_originalSize, width, height, dimMultiplier));
}

} // namespace Nuvok::VirtualTour
