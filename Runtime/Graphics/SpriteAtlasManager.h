// The sprite atlas manager: finds, at run time, the registered atlas whose
// tag one of a sprite's atlas tags names. A sprite that finds none waits for
// its tags; at its next per-frame step the manager asks the game's scripts
// for atlases with those tags (the managed "RequestAtlas", which raises the
// event SpriteAtlasManager.atlasRequested), and when a script registers one
// every sprite that waited for its tag is bound to it, in the order they
// asked. The tags "" and "~" count as no tag. One manager in the process,
// created at run-time initialisation. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DenseHashMap.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <vector>

class SpriteAtlas;

// xxHash32 of the tag's bytes with seed 0x8f37154b.
struct SpriteAtlasTagHash
{
    uint32_t operator()(const core::string& tag) const;
};
struct SpriteAtlasTagEqual
{
    bool operator()(const core::string& a, const core::string& b) const { return a == b; }
};

class SpriteAtlasManager
{
public:
    // Installs the sprites' atlas entry points, the managed registration's
    // handler and the per-frame step, all reaching the global manager.
    SpriteAtlasManager();
    virtual ~SpriteAtlasManager();
    SpriteAtlasManager(const SpriteAtlasManager&) = delete;
    SpriteAtlasManager& operator=(const SpriteAtlasManager&) = delete;

    // Adds a live atlas under its tag and binds the sprites waiting for it.
    void Register(InstanceID atlas);
    // The registered atlas for the sprite (the lowest instance ID when
    // several match, with a warning); null queues the sprite's tags.
    SpriteAtlas* FindAtlasForSprite(InstanceID sprite);
    void RequestAtlasForSprite(InstanceID sprite);
    // Drops dead atlases when one was met, then announces requested tags.
    void Update();

    const std::vector<core::string>& GetRequestedTags() const { return m_RequestedTags; }
    bool HasPendingRequests() const { return m_HasPendingRequests; }
    // The registered atlases of a tag (null: none), ascending.
    const std::vector<InstanceID>* GetAtlases(const core::string& tag) const { return m_AtlasesByTag.Find(tag); }
    // The sprites waiting for a tag (null: none), in the order they asked.
    const dynamic_array<InstanceID>* GetWaitingSprites(const core::string& tag) const
    {
        return m_SpritesWaitingByTag.Find(tag);
    }

private:
    typedef DenseHashMap<core::string, std::vector<InstanceID>, SpriteAtlasTagHash, SpriteAtlasTagEqual> AtlasTable;
    typedef DenseHashMap<core::string, dynamic_array<InstanceID>, SpriteAtlasTagHash, SpriteAtlasTagEqual> WaitTable;

    AtlasTable m_AtlasesByTag;
    WaitTable m_SpritesWaitingByTag;
    std::vector<core::string> m_RequestedTags;
    bool m_HasPendingRequests = false;
    bool m_NeedsCleanup = false;
};

// The process's manager (null before run-time initialisation and after
// clean-up).
SpriteAtlasManager* GetSpriteAtlasManager();
// The run-time initialisation and clean-up of the global manager (order 0;
// registered beside the atlas class, which every player links).
void CreateSpriteAtlasManager(void*);
void DestroySpriteAtlasManager(void*);
// Replaces the global manager (tests); returns the previous one.
SpriteAtlasManager* SetSpriteAtlasManager(SpriteAtlasManager* manager);
