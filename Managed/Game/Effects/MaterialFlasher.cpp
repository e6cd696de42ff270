/*
 * Cycles one material through a fixed colour table, timed by polling Update. The constructor
 * resolves the two shader property ids once, and later writes reuse them. SetActive, SetJitter and
 * Update share the colour index, which survives switching off, so the next activation resumes at
 * the colour last reached.
 */
#include "Managed/Game/Effects/MaterialFlasher.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
namespace
{
constexpr int32_t kFlasherColourCount = 6;
constexpr float kFlasherAmount = 0.5f;

const DorodEngine::Color_v kFlasherColours[kFlasherColourCount] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.92156863f, 0.015686275f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},
    {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f},                {1.0f, 1.0f, 1.0f, 1.0f},
};
} // namespace

void MaterialFlasher_o::Constructor(DorodEngine::Material_o* target)
{
    material = target;
    const vo_Statics* st = vo_GetStatics();
    colourId = DorodEngine::Shader_o::PropertyToID(st->colourName);
    amountId = DorodEngine::Shader_o::PropertyToID(st->amountName);
}

bool MaterialFlasher_o::HasMaterial()
{
    return DorodEngine::Object_o::op_Implicit(material);
}

DorodEngine::Color_v MaterialFlasher_o::ColourAt(int32_t index)
{
    // The remainder keeps the sign of the index in C++, so negatives are moved back into the
    // table: -1 gives -1, then 5, while 7 gives 1.
    int32_t i = index % kFlasherColourCount;
    return kFlasherColours[i < 0 ? i + kFlasherColourCount : i];
}

void MaterialFlasher_o::WriteColour()
{
    if (HasMaterial())
        material->SetColor(colourId, ColourAt(colourIndex));
}

void MaterialFlasher_o::SetActive(bool on)
{
    active = on;
    if (on)
    {
        if (HasMaterial())
            material->SetFloat(amountId, kFlasherAmount);
        WriteColour();
        // Restarts the wait, so the present colour gets its full interval.
        lastSwitch = DorodEngine::Time_o::get_time();
        return;
    }
    if (HasMaterial())
    {
        material->SetColor(colourId, DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f});
        material->SetFloat(amountId, 0.0f);
    }
}

void MaterialFlasher_o::SetJitter(float j)
{
    // Drawn once per call and kept for every later switch until the next call; 0 or less clears it
    // and leaves the colour index as it is.
    jitter = j > 0.0f ? DorodEngine::Random_o::Range(0.0f, j) : 0.0f;
    if (j > 0.0f)
        colourIndex = DorodEngine::Random_o::Range(0, 5);
}

void MaterialFlasher_o::Update()
{
    if (!active)
        return;
    float now = DorodEngine::Time_o::get_time();
    // With interval 0.03 and a jitter of 0.02 the switch comes after 0.05 s. A long frame still
    // moves on by one colour, as lastSwitch becomes the present time.
    if (now - lastSwitch < interval + jitter)
        return;
    colourIndex = (colourIndex + 1) % kFlasherColourCount;
    WriteColour();
    lastSwitch = now;
}

bool MaterialFlasher_o::get_IsActive()
{
    return active;
}

int32_t MaterialFlasher_o::get_ColourIndex()
{
    return colourIndex;
}
} // namespace SpaceShooter
