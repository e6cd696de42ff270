/*
 * Keeps an atlas's table from render-data keys to shared render data; lookups hand out plain
 * pointers while the table holds a share of each entry. Two reserved keys mark empty and deleted
 * slots, so neither may be used for an entry. A static registration object also ties the atlas
 * manager's creation and destruction to the run time's start-up and clean-up.
 */
#include "Runtime/Graphics/SpriteAtlas.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteAtlasManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <cstring>

DOROD_IMPLEMENT_OBJECT(SpriteAtlas)

uint32_t SpriteRenderDataKeyHash::operator()(const SpriteRenderDataKey& key) const
{
    // The fields are copied into a flat array so that no padding inside the pair can reach the
    // hash: equal keys must hash equally or a lookup would miss.
    uint8_t bytes[24];
    std::memcpy(bytes, key.first.data, 16);
    std::memcpy(bytes + 16, &key.second, 8);
    uint64_t h1 = 0, h2 = 0;
    SpookyHash::Hash128(bytes, sizeof(bytes), &h1, &h2);
    return uint32_t(h1) ^ uint32_t(h1 >> 32) ^ uint32_t(h2) ^ uint32_t(h2 >> 32);
}

namespace
{
// The table's markers: keys no sprite's render data carries.
const SpriteRenderDataKey kAtlasEmptyKey(GUID(0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu), -1);
const SpriteRenderDataKey kAtlasDeletedKey(GUID(0xfffffffeu, 0xffffffffu, 0xffffffffu, 0xffffffffu), -1);

// The atlas manager lives from the run-time start-up to its clean-up; it is
// registered here so that every program with the atlas class has it.
RegisterRuntimeInitializeAndCleanup s_SpriteAtlasManagerRegistration(&CreateSpriteAtlasManager,
                                                                     &DestroySpriteAtlasManager, 0);
} // namespace

SpriteAtlas::SpriteAtlas(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_RenderDataMap(kAtlasEmptyKey, kAtlasDeletedKey)
{
}

const SpriteRenderData* SpriteAtlas::FindSpriteRenderData(const SpriteRenderDataKey& key) const
{
    // The returned pointer is borrowed. It lasts only while the table or another owner holds the
    // entry, so don't keep it across a SetSpriteRenderData for the same key.
    const std::shared_ptr<SpriteRenderData>* found = m_RenderDataMap.Find(key);
    return found != nullptr ? found->get() : nullptr;
}

const SpriteRenderData* SpriteAtlas::FindSpriteRenderData(const Sprite& sprite) const
{
    return FindSpriteRenderData(sprite.GetRenderDataKey());
}

void SpriteAtlas::SetSpriteRenderData(const SpriteRenderDataKey& key, std::shared_ptr<SpriteRenderData> renderData)
{
    if (renderData == nullptr)
    {
        m_RenderDataMap.Erase(key);
        return;
    }
    if (std::shared_ptr<SpriteRenderData>* slot = m_RenderDataMap.FindOrInsert(key))
        *slot = std::move(renderData);
}

void RegisterClass_SpriteAtlas()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<SpriteAtlas>(687078895, "SpriteAtlas", "");
    RegisterEngineClass(desc);
}
