// The lens flares of lights: one entry per light whose flare asset resolves,
// kept beside the halos. Nothing draws flares yet; the list only keeps each
// light's flare, transform, colour and masks current so that a flare layer
// can read them. Entries are reused: removing one marks it free and the next
// add takes the lowest free index. Main thread only.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstdint>

class Transform;

struct LensFlare
{
    // The flare asset.
    InstanceID flare = kInstanceIDNone;
    Transform* transform = nullptr;
    // Directional flares sit at infinity along the light's direction.
    bool directional = false;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    // 1 shifted left by the light's layer.
    uint32_t layerMask = 1;
    // Layers whose geometry does not hide the flare.
    uint32_t ignoreLayers = 0;
    float brightness = 1.0f;
    float fadeSpeed = 3.0f;
    bool used = false;
};

class LensFlareList
{
public:
    // The index of the lowest free entry, marked used, else of a new one.
    int AddFlare();
    // Sets the fields of the used entry at index; an index out of range or
    // of a free entry changes nothing.
    void UpdateFlare(int index, InstanceID flare, Transform* transform, bool directional, const ColorRGBAf& color,
                     uint32_t layerMask, uint32_t ignoreLayers, float brightness, float fadeSpeed);
    // Marks the entry at index free (its transform forgotten); an index out
    // of range changes nothing.
    void RemoveFlare(int index);

    // Every entry, free ones included (used false).
    const dynamic_array<LensFlare>& GetFlares() const { return m_Flares; }
    int GetUsedCount() const;

private:
    dynamic_array<LensFlare> m_Flares;
};

// The list, made on first use.
LensFlareList& GetLensFlareList();
// The list when made, else null: for removals, which need no list.
LensFlareList* GetLensFlareListIfCreated();
// Frees the list (the render manager's shutdown); the next use makes a new
// one.
void DestroyLensFlareList();

// Whether flare names a loaded flare asset. Filled by the flare asset's
// class; unfilled, no flare resolves.
typedef bool LensFlareAssetQuery(InstanceID flare);
void SetLensFlareAssetQuery(LensFlareAssetQuery* query);
bool LensFlareAssetResolves(InstanceID flare);
