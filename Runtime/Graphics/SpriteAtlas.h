// SpriteAtlas (ClassID 687078895): an atlas that packs sprites. It carries
// one tag, which sprites name among their atlas tags, and a table from a
// sprite's render-data key (its GUID and 64-bit integer) to that sprite's
// render data inside the atlas. Main thread.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DenseHashMap.h"
#include "Runtime/Utilities/GUID.h"

#include <cstdint>
#include <memory>
#include <utility>

class Sprite;
class SpriteRenderData;

typedef std::pair<GUID, int64_t> SpriteRenderDataKey;

// SpookyHash V2 over the 24 key bytes (seeds 0), the four 32-bit words of
// the result XORed.
struct SpriteRenderDataKeyHash
{
    uint32_t operator()(const SpriteRenderDataKey& key) const;
};
struct SpriteRenderDataKeyEqual
{
    bool operator()(const SpriteRenderDataKey& a, const SpriteRenderDataKey& b) const
    {
        return a.first == b.first && a.second == b.second;
    }
};

class SpriteAtlas : public NamedObject
{
    DOROD_DECLARE_OBJECT(SpriteAtlas, NamedObject)
public:
    SpriteAtlas(MemLabel label, ObjectCreationMode mode);

    const core::string& GetTag() const { return m_Tag; }
    void SetTag(const core::string& tag) { m_Tag = tag; }

    // The sprite's render data in the atlas, or null.
    const SpriteRenderData* FindSpriteRenderData(const SpriteRenderDataKey& key) const;
    const SpriteRenderData* FindSpriteRenderData(const Sprite& sprite) const;
    // Fills the table (the atlas's builder, tests); null removes the entry.
    void SetSpriteRenderData(const SpriteRenderDataKey& key, std::shared_ptr<SpriteRenderData> renderData);

private:
    core::string m_Tag;
    DenseHashMap<SpriteRenderDataKey, std::shared_ptr<SpriteRenderData>, SpriteRenderDataKeyHash,
                 SpriteRenderDataKeyEqual>
        m_RenderDataMap;
};
