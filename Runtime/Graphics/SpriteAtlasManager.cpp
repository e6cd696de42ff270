/*
 * Matches sprites to atlases by tag. A sprite's lookup arrives through the installed hooks; when
 * no loaded atlas fits, the sprite joins a waiting list for each usable tag, and newly awaited
 * tags are queued. The player-loop step announces queued tags to scripts, and registering an atlas
 * binds the sprites waiting for its tag. The tables hold instance IDs, not pointers, so they are
 * resolved again at each use.
 */
#include "Runtime/Graphics/SpriteAtlasManager.h"

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteAtlas.h"
#include "Runtime/Graphics/SpriteAtlasHooks.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/PendingSubsystemBindings.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/XXHash.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Null before creation and after destruction. The callbacks stay installed when the manager is
// deleted, so those that use this pointer test it first.
SpriteAtlasManager* g_SpriteAtlasManager = nullptr;

const core::string kSpriteAtlasEmptyTag;
const core::string kSpriteAtlasDeletedTag("~");

// Both tables use these two strings as slot markers, so neither may become a key. An atlas or
// sprite tag of "~" therefore counts as no tag.
bool IsNoTag(const core::string& tag)
{
    return tag == kSpriteAtlasEmptyTag || tag == kSpriteAtlasDeletedTag;
}

template<class T>
T* ResolveAs(InstanceID id)
{
    Object* object = ResolveInstanceID(id);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// std::unique drops only neighbouring duplicates, hence the sort: {7, 3, 7} becomes {3, 7}. The
// ascending order also decides which atlas FindAtlasForSprite picks.
void SortUnique(std::vector<InstanceID>& ids)
{
    std::stable_sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

InstanceID HookFindAtlasForSprite(Sprite& sprite)
{
    if (g_SpriteAtlasManager == nullptr)
        return kInstanceIDNone;
    SpriteAtlas* atlas = g_SpriteAtlasManager->FindAtlasForSprite(sprite.GetInstanceID());
    return atlas != nullptr ? atlas->GetInstanceID() : kInstanceIDNone;
}

bool HookIsAtlasLoaded(InstanceID atlas)
{
    Object* object = FindObjectInRegistry(atlas);
    return object != nullptr && object->Is<SpriteAtlas>();
}

const SpriteRenderData* HookFindSpriteRenderData(InstanceID atlas, const std::pair<GUID, int64_t>& key)
{
    SpriteAtlas* found = ResolveAs<SpriteAtlas>(atlas);
    return found != nullptr ? found->FindSpriteRenderData(key) : nullptr;
}

void ManagedRegister(InstanceID atlas)
{
    if (g_SpriteAtlasManager != nullptr)
        g_SpriteAtlasManager->Register(atlas);
}

void SpriteAtlasManagerStep()
{
    if (g_SpriteAtlasManager != nullptr)
        g_SpriteAtlasManager->Update();
}

} // namespace

void CreateSpriteAtlasManager(void*)
{
    if (g_SpriteAtlasManager == nullptr)
        g_SpriteAtlasManager = new SpriteAtlasManager();
}

void DestroySpriteAtlasManager(void*)
{
    delete g_SpriteAtlasManager;
    g_SpriteAtlasManager = nullptr;
}

uint32_t SpriteAtlasTagHash::operator()(const core::string& tag) const
{
    return ComputeXXHash32(tag.data(), tag.size(), 0x8f37154bu);
}

SpriteAtlasManager* GetSpriteAtlasManager()
{
    return g_SpriteAtlasManager;
}

// Deletes nothing: the caller gets the previous manager back, and DestroySpriteAtlasManager
// deletes whichever one is installed at that time.
SpriteAtlasManager* SetSpriteAtlasManager(SpriteAtlasManager* manager)
{
    SpriteAtlasManager* previous = g_SpriteAtlasManager;
    g_SpriteAtlasManager = manager;
    return previous;
}

SpriteAtlasManager::SpriteAtlasManager()
    : m_AtlasesByTag(kSpriteAtlasEmptyTag, kSpriteAtlasDeletedTag),
      m_SpritesWaitingByTag(kSpriteAtlasEmptyTag, kSpriteAtlasDeletedTag)
{
    SpriteAtlasHooks hooks;
    hooks.findAtlasForSprite = &HookFindAtlasForSprite;
    hooks.isAtlasLoaded = &HookIsAtlasLoaded;
    hooks.findSpriteRenderData = &HookFindSpriteRenderData;
    SetSpriteAtlasHooks(&hooks);
    SetSpriteAtlasRegisterHandler(&ManagedRegister);
    GetPlayerLoopCallbacks().spriteAtlasUpdate = &SpriteAtlasManagerStep;
}

SpriteAtlasManager::~SpriteAtlasManager() = default;

void SpriteAtlasManager::Register(InstanceID atlasID)
{
    SpriteAtlas* atlas = ResolveAs<SpriteAtlas>(atlasID);
    if (atlas == nullptr)
        return;
    const core::string tag = atlas->GetTag();
    if (IsNoTag(tag))
        return;
    // The atlas enters the table before any waiting sprite is bound, so a lookup for this tag made
    // during the binding already finds it. Registering an atlas twice leaves one entry.
    std::vector<InstanceID>* list = m_AtlasesByTag.FindOrInsert(tag);
    list->push_back(atlasID);
    SortUnique(*list);

    dynamic_array<InstanceID>* waiting = m_SpritesWaitingByTag.Find(tag);
    if (waiting == nullptr)
        return;
    // Taken out first: binding tells the sprites' users, whose code may ask
    // for atlases again.
    dynamic_array<InstanceID> sprites(std::move(*waiting));
    // A sprite with several tags stays in the lists of its other tags, so a later atlas for one of
    // those calls SetSpriteAtlas on it again.
    m_SpritesWaitingByTag.Erase(tag);
    for (InstanceID id : sprites)
        if (Sprite* sprite = ResolveAs<Sprite>(id))
            sprite->SetSpriteAtlas(atlasID);
}

SpriteAtlas* SpriteAtlasManager::FindAtlasForSprite(InstanceID spriteID)
{
    Sprite* sprite = ResolveAs<Sprite>(spriteID);
    if (sprite == nullptr)
        return nullptr;
    std::vector<InstanceID> candidates;
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        const std::vector<InstanceID>* list = IsNoTag(tag) ? nullptr : m_AtlasesByTag.Find(tag);
        if (list == nullptr)
            continue;
        for (InstanceID id : *list)
        {
            // Dead IDs are only flagged here, because erasing them would disturb the list being
            // walked; Update removes them.
            if (ResolveAs<SpriteAtlas>(id) != nullptr)
                candidates.push_back(id);
            else
                m_NeedsCleanup = true;
        }
    }
    // A sprite that names a tag twice collects the same atlas twice; merging keeps that from
    // raising the warning below. The lowest ID wins: candidates {12, 5} give 5.
    SortUnique(candidates);
    if (candidates.empty())
    {
        RequestAtlasForSprite(spriteID);
        return nullptr;
    }
    SpriteAtlas* first = ResolveAs<SpriteAtlas>(candidates[0]);
    if (candidates.size() > 1)
    {
        core::string list;
        for (InstanceID id : candidates)
        {
            list += ResolveAs<SpriteAtlas>(id)->GetTag();
            list += ",";
        }
        LogString(FormatIndexedArguments("Sprite {0} matches more than one atlases ({1}). Default to first atlas.",
                                         sprite->GetName(), list.c_str())
                      .c_str(),
                  "", 0, kLogModeWarning);
    }
    return first;
}

void SpriteAtlasManager::RequestAtlasForSprite(InstanceID spriteID)
{
    Sprite* sprite = ResolveAs<Sprite>(spriteID);
    if (sprite == nullptr)
        return;
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        if (IsNoTag(tag))
            continue;
        // A tag is queued when its waiting list is created, so later sprites only join the list.
        // Register erases the list, after which a new miss queues the tag again.
        if (dynamic_array<InstanceID>* waiting = m_SpritesWaitingByTag.Find(tag))
        {
            waiting->push_back(spriteID);
            continue;
        }
        dynamic_array<InstanceID>* list = m_SpritesWaitingByTag.FindOrInsert(tag);
        list->push_back(spriteID);
        if (std::find(m_RequestedTags.begin(), m_RequestedTags.end(), tag) == m_RequestedTags.end())
            m_RequestedTags.push_back(tag);
        m_HasPendingRequests = true;
    }
}

void SpriteAtlasManager::Update()
{
    // Comes before the early return so that dead atlases are dropped even when no tag is pending.
    // A tag whose list ends up empty leaves the table.
    if (m_NeedsCleanup)
    {
        m_AtlasesByTag.EraseIf([](const core::string&, std::vector<InstanceID>& list) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](InstanceID id) { return ResolveAs<SpriteAtlas>(id) == nullptr; }),
                       list.end());
            return list.empty();
        });
        m_NeedsCleanup = false;
    }
    if (!m_HasPendingRequests)
        return;

    // Taken out first: the listeners' scripts may request further tags
    // (which then wait for the next step).
    std::vector<core::string> tags;
    tags.swap(m_RequestedTags);
    m_HasPendingRequests = false;
    // Byte order, the shorter string first on a tie: "ab" and "abc" agree in 2 bytes, and 2 < 3
    // puts "ab" ahead. Equal tags become neighbours, as std::unique needs.
    std::sort(tags.begin(), tags.end(), [](const core::string& a, const core::string& b) {
        const size_t n = std::min(a.size(), b.size());
        const int c = std::memcmp(a.data(), b.data(), n);
        return c != 0 ? c < 0 : a.size() < b.size();
    });
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());

    bool stopped = false;
    for (const core::string& tag : tags)
    {
        ScriptingMethodCall call(GetCoreScriptingClasses().spriteAtlasManagerRequestAtlas);
        call.Arguments().AddString(tag.c_str());
        call.SetLogExceptions(false);
        ScriptingExceptionPtr exception = nullptr;
        const bool heard = call.InvokeBoolean(&exception);
        if (exception != nullptr)
        {
            LogScriptingException(exception, 0,
                                  "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.",
                                  true);
            stopped = true;
            break;
        }
        // The first unheard tag ends the round: with a, b and c queued and no listener, only a is
        // warned about, yet all three are kept.
        if (!heard)
        {
            LogString(FormatIndexedArguments("SpriteAtlasManager.atlasRequested wasn't listened to while {0} requested.",
                                             tag.c_str())
                          .c_str(),
                      "", 0, kLogModeWarning);
            stopped = true;
            break;
        }
    }
    if (!stopped)
        return;
    // After a stop every tag stays for the next announcement, before those
    // requested meanwhile.
    for (const core::string& added : m_RequestedTags)
        if (std::find(tags.begin(), tags.end(), added) == tags.end())
            tags.push_back(added);
    // The pending flag isn't raised here, so the kept tags go out in a step after some request has
    // raised it; until then the warning isn't repeated.
    m_RequestedTags.swap(tags);
}
