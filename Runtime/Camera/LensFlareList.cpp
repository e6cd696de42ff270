/*
 * Keeps light flare entries in an array whose indices serve as handles. Adding takes a free entry
 * or appends one, updating writes only entries in use, and removing frees one without moving the
 * others. One list is shared, made when first asked for, and a separately set query decides
 * whether a flare asset resolves.
 */
#include "Runtime/Camera/LensFlareList.h"

namespace
{
LensFlareList* s_LensFlareList = nullptr;
LensFlareAssetQuery* s_LensFlareAssetQuery = nullptr;

bool LensFlareIndexValid(const dynamic_array<LensFlare>& flares, int index)
{
    return index >= 0 && size_t(index) < flares.size();
}
} // namespace

int LensFlareList::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
        if (!m_Flares[i].used)
        {
            // The reset happens here and not on removal, so a reused entry loses its old colour,
            // masks and fade speed.
            m_Flares[i] = LensFlare();
            m_Flares[i].used = true;
            return int(i);
        }
    LensFlare flare;
    flare.used = true;
    m_Flares.push_back(flare);
    return int(m_Flares.size() - 1);
}

void LensFlareList::UpdateFlare(int index, InstanceID flare, Transform* transform, bool directional,
                                const ColorRGBAf& color, uint32_t layerMask, uint32_t ignoreLayers, float brightness,
                                float fadeSpeed)
{
    if (!LensFlareIndexValid(m_Flares, index) || !m_Flares[size_t(index)].used)
        return;
    LensFlare& entry = m_Flares[size_t(index)];
    entry.flare = flare;
    entry.transform = transform;
    entry.directional = directional;
    entry.color = color;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
}

void LensFlareList::RemoveFlare(int index)
{
    if (!LensFlareIndexValid(m_Flares, index))
        return;
    LensFlare& entry = m_Flares[size_t(index)];
    entry.used = false;
    entry.transform = nullptr;
    entry.flare = kInstanceIDNone;
}

int LensFlareList::GetUsedCount() const
{
    int count = 0;
    for (const LensFlare& flare : m_Flares)
        count += flare.used ? 1 : 0;
    return count;
}

LensFlareList& GetLensFlareList()
{
    if (s_LensFlareList == nullptr)
        s_LensFlareList = new LensFlareList();
    return *s_LensFlareList;
}

LensFlareList* GetLensFlareListIfCreated()
{
    return s_LensFlareList;
}

// References obtained from GetLensFlareList end here; a second call does nothing, as deleting null
// is allowed.
void DestroyLensFlareList()
{
    delete s_LensFlareList;
    s_LensFlareList = nullptr;
}

void SetLensFlareAssetQuery(LensFlareAssetQuery* query)
{
    s_LensFlareAssetQuery = query;
}

bool LensFlareAssetResolves(InstanceID flare)
{
    // The tests run left to right, so kInstanceIDNone never reaches the query and a null query is
    // never called.
    return flare != kInstanceIDNone && s_LensFlareAssetQuery != nullptr && s_LensFlareAssetQuery(flare);
}
