/*
 * Stores one layer's share of a colour mix and flags the owning mixer, which does the mixing
 * later, so several changes before the mixer's late step cost one mix. SetGlow and Clear forward
 * to SetOverlay and Reset and so mark the mixer too.
 */
#include "Managed/Game/Core/ColorLayer.h"

#include "Managed/Game/Core/ColorMixer.h"

namespace SpaceShooter
{
namespace
{
void MarkMixerDirty(ColorMixer_o* mixer)
{
    // AddLayer sets the mixer after the layer is made; a layer without one only stores its values.
    if (mixer != nullptr)
        mixer->dirty = true;
}
} // namespace

void ColorLayer_o::SetTint(DorodEngine::Color_v color)
{
    neutral = false;
    tint = color;
    MarkMixerDirty(mixer);
}

void ColorLayer_o::SetOverlay(DorodEngine::Color_v color, float amount)
{
    neutral = false;
    overlayColor = color;
    overlayAmount = amount;
    MarkMixerDirty(mixer);
}

void ColorLayer_o::Reset()
{
    neutral = true;
    tint = DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f};
    overlayColor = DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f};
    overlayAmount = 0.0f;
    MarkMixerDirty(mixer);
}

void ColorLayer_o::SetGlow(DorodEngine::Color_v color, float amount)
{
    SetOverlay(color, amount);
}

void ColorLayer_o::Clear()
{
    Reset();
}
} // namespace SpaceShooter
