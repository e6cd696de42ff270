// The sprite atlas manager over engine objects and the managed event: the
// dense hash table's growth and shrink by hand-worked counts, atlas look-up
// by tag (several matches warn and take the lowest ID), waiting sprites bound
// in the order they asked, the announcement of requested tags in byte order
// to a managed listener (one that throws, none at all), dead atlases dropped
// at the next step, and the marker tags.
#include "Runtime/Graphics/SpriteAtlasManager.h"

#include "Managed/DorodEngine/SpriteAtlasManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteAtlas.h"
#include "Runtime/Graphics/SpriteAtlasHooks.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The identity hash lets a test pick colliding keys by hand: multiples of 32 all have zero in
// their low five bits, so in a table of 32 buckets they compete for the same place.
struct AtlasTestIntHash
{
    uint32_t operator()(int v) const { return uint32_t(v); }
};
struct AtlasTestIntEqual
{
    bool operator()(int a, int b) const { return a == b; }
};

TEST(DenseHashMapTest, GrowthShrinkAndMarkers)
{
    // The two constructor arguments are keys reserved as bucket markers, which is why inserting
    // either one must give null instead of a value slot.
    DenseHashMap<int, int, AtlasTestIntHash, AtlasTestIntEqual> map(-1, -2);
    EXPECT_EQ(map.bucket_count(), 32u);
    // 32 x 0.2 = 6.4, cut to 6; the enlarge limit is half the buckets, 16.
    EXPECT_EQ(map.shrink_threshold(), 6u);
    EXPECT_EQ(map.enlarge_threshold(), 16u);
    EXPECT_EQ(map.FindOrInsert(-1), nullptr); // markers are never keys
    EXPECT_EQ(map.FindOrInsert(-2), nullptr);
    // 16 fit in 32 buckets; the 17th would pass half: 64.
    for (int i = 0; i < 16; ++i)
        *map.FindOrInsert(i * 32) = i; // one probe chain
    EXPECT_EQ(map.bucket_count(), 32u);
    *map.FindOrInsert(1000) = 1;
    EXPECT_EQ(map.bucket_count(), 64u);
    // Growth has to re-place the entries for the new bucket count, so each colliding key is looked
    // up again, and the last one is checked for its value too.
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(map.Find(i * 32), nullptr) << i;
    EXPECT_EQ(*map.Find(15 * 32), 15);
    // Erasing leaves deleted buckets that later inserts reuse.
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(map.Erase(i * 32));
    // A second erase of the same key reports false and must not count another deleted bucket, so
    // the count below stays 15.
    EXPECT_FALSE(map.Erase(0));
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.deleted_count(), 15u);
    EXPECT_EQ(map.Find(0), nullptr);
    // The next insert first shrinks: 2 live < 64 x 0.2, halved to 32.
    *map.FindOrInsert(7) = 7;
    // Rebuilding into 32 buckets carries over only live entries: 480 and 1000 survive, 7 is added,
    // and the 15 deleted markers are gone.
    EXPECT_EQ(map.bucket_count(), 32u);
    EXPECT_EQ(map.deleted_count(), 0u);
    EXPECT_EQ(map.size(), 3u);
    std::vector<int> keys;
    map.ForEach([&](int key, int&) { keys.push_back(key); });
    EXPECT_EQ(keys.size(), 3u);
}

// The listener is a static managed method with no object to hold state, so what it received and
// how it should react live in globals that SetUp resets for each test.
std::vector<std::string> g_AtlasRequests;
// An empty function means the listener records the tag and does nothing else.
std::function<void(const std::string&, DorodEngine::DorodAction1_o*)> g_AtlasAnswer;

struct AtlasListeners_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void AtlasListeners_OnAtlasRequested(vo::Vo2ZozString* tag, DorodEngine::DorodAction1_o* callback)
{
    const std::string text = votesting::Utf8(tag);
    // Recorded before the answer runs, so a tag whose answer throws still appears in the list.
    g_AtlasRequests.push_back(text);
    if (g_AtlasAnswer)
        g_AtlasAnswer(text, callback);
}
// SetUp finds the method by the name given here, so the two spellings must change together.
#define ATLAS_LISTENERS_METHODS(METHOD) \
    METHOD(OnAtlasRequested, AtlasListeners_OnAtlasRequested, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(AtlasListeners_o, vo::NoStatics, "SpriteAtlasManagerTests.dll", "Tests", "AtlasListeners",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, ATLAS_LISTENERS_METHODS, nullptr)

class SpriteAtlasManagerTest : public EngineScriptingTest
{
protected:
    // Puts a fresh manager in the global slot for each test. The constructor's hooks and per-frame
    // step reach whatever manager is global, so the new one must be installed before a sprite asks
    // for an atlas.
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        m_Previous = SetSpriteAtlasManager(nullptr);
        m_Manager = new SpriteAtlasManager();
        SetSpriteAtlasManager(m_Manager);
        g_AtlasRequests.clear();
        g_AtlasAnswer = nullptr;
        m_Listener = static_cast<DorodEngine::DorodAction2_o*>(vo::DelegateCreate(
            DorodEngine::DorodAction2_o::vo_Class(), nullptr,
            vo::ClassGetMethod(AtlasListeners_o::vo_Class(), "OnAtlasRequested", -1)));
    }
    // Undoes SetUp in an order that keeps the global from pointing at freed memory: the previous
    // manager goes back first, then the test's own is deleted. The listener is removed even in
    // tests that never added it.
    void TearDown() override
    {
        DorodEngine::SpriteAtlasManager_o::remove_atlasRequested(m_Listener);
        // Answers may capture a finished test's locals by reference, so none may stay behind.
        g_AtlasAnswer = nullptr;
        SetSpriteAtlasManager(m_Previous);
        delete m_Manager;
        SetSpriteAtlasHooks(nullptr);
        EngineScriptingTest::TearDown();
    }

    // The atlas is made with no requested instance ID, so tests can't assume which of several
    // atlases has the lowest. It is handed to the fixture through Own and stays unknown to the
    // manager until a test calls Register.
    SpriteAtlas* NewAtlas(const char* tag)
    {
        auto* atlas = static_cast<SpriteAtlas*>(Object::Produce(TypeOf<SpriteAtlas>(), TypeOf<SpriteAtlas>(),
                                                                 kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        Own(atlas);
        atlas->SetTag(core::string(tag));
        return atlas;
    }
    // Keeps the tags in the order given, which matters where a test checks the order in which tags
    // were requested.
    Sprite* NewSprite(const char* name, std::initializer_list<const char*> tags)
    {
        auto* sprite = static_cast<Sprite*>(
            Object::Produce(TypeOf<Sprite>(), TypeOf<Sprite>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        Own(sprite);
        sprite->Reset();
        sprite->SetName(name);
        dynamic_array<core::string> list;
        for (const char* t : tags)
            list.push_back(core::string(t));
        sprite->SetAtlasTags(list);
        return sprite;
    }

    SpriteAtlasManager* m_Manager = nullptr;
    SpriteAtlasManager* m_Previous = nullptr;
    // Kept so that teardown removes the same delegate a test added.
    DorodEngine::DorodAction2_o* m_Listener = nullptr;
};

TEST_F(SpriteAtlasManagerTest, LookUpByTagWithSeveralMatches)
{
    Sprite* untagged = NewSprite("plain", {});
    // With no tags there is nothing to ask for, so a failed look-up must leave no request pending.
    EXPECT_EQ(m_Manager->FindAtlasForSprite(untagged->GetInstanceID()), nullptr);
    EXPECT_FALSE(m_Manager->HasPendingRequests());

    SpriteAtlas* a = NewAtlas("ui");
    SpriteAtlas* b = NewAtlas("ships");
    SpriteAtlas* c = NewAtlas("ui");
    m_Manager->Register(a->GetInstanceID());
    m_Manager->Register(a->GetInstanceID()); // twice: one entry
    m_Manager->Register(b->GetInstanceID());
    m_Manager->Register(c->GetInstanceID());
    m_Manager->Register(kInstanceIDNone);
    ASSERT_NE(m_Manager->GetAtlases(core::string("ui")), nullptr);
    // Only a and c count here: the repeated registration of a adds nothing, b is filed under
    // "ships", and the none ID is ignored.
    EXPECT_EQ(m_Manager->GetAtlases(core::string("ui"))->size(), 2u);

    // The capture has to exist before the look-up, since the warning is logged during it.
    LogCapture log;
    Sprite* both = NewSprite("hero", {"ships", "ui"});
    // The sprite's two tags match all three atlases, and the winner is chosen by ID over the whole
    // set, not by which tag comes first on the sprite.
    const InstanceID lowest = std::min({a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()});
    SpriteAtlas* found = m_Manager->FindAtlasForSprite(both->GetInstanceID());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetInstanceID(), lowest);
    // The tags of the candidates in ascending ID order, each with a comma.
    std::vector<std::pair<InstanceID, const char*>> order = {
        {a->GetInstanceID(), "ui"}, {b->GetInstanceID(), "ships"}, {c->GetInstanceID(), "ui"}};
    // Pairs compare by ID first, and the IDs differ, so the tag pointers never decide. With a < b
    // < c the text becomes "ui,ships,ui,".
    std::sort(order.begin(), order.end());
    std::string list;
    for (const auto& entry : order)
        list += std::string(entry.second) + ",";
    EXPECT_EQ(log.Count(LogType_Warning, "Sprite hero matches more than one atlases (" + list +
                                             "). Default to first atlas."),
              1u);
    // Marker tags count as no tag.
    SpriteAtlas* marker = NewAtlas("~");
    m_Manager->Register(marker->GetInstanceID());
    EXPECT_EQ(m_Manager->GetAtlases(core::string("~")), nullptr);
    Sprite* odd = NewSprite("odd", {"", "~"});
    EXPECT_EQ(m_Manager->FindAtlasForSprite(odd->GetInstanceID()), nullptr);
    EXPECT_FALSE(m_Manager->HasPendingRequests());
}

TEST_F(SpriteAtlasManagerTest, WaitingSpritesAreBoundInOrderOnceAScriptRegisters)
{
    DorodEngine::SpriteAtlasManager_o::add_atlasRequested(m_Listener);
    Sprite* first = NewSprite("first", {"b"});
    Sprite* second = NewSprite("second", {"a", "b"});
    Sprite* third = NewSprite("third", {"b"});
    // Sprites ask through their atlas binding.
    for (Sprite* s : {first, second, third})
        s->ApplyAtlasRenderData(true);
    // Each tag is listed once, at its first request: the first sprite adds "b", the second adds
    // only "a", the third adds nothing.
    EXPECT_EQ(m_Manager->GetRequestedTags(), (std::vector<core::string>{core::string("b"), core::string("a")}));
    ASSERT_NE(m_Manager->GetWaitingSprites(core::string("b")), nullptr);
    EXPECT_EQ(m_Manager->GetWaitingSprites(core::string("b"))->size(), 3u);

    // The step announces "a" before "b", once each; the listener registers
    // an atlas for "b" through the callback it is given.
    SpriteAtlas* atlas = NewAtlas("b");
    // Answers only "b", leaving "a" open for the last part of the test.
    g_AtlasAnswer = [&](const std::string& tag, DorodEngine::DorodAction1_o* callback) {
        if (tag != "b")
            return;
        // The callback takes one argument, so the slot array is a single local holding the atlas's
        // wrapper.
        void* slot = GetOrCreateScriptingWrapper(atlas);
        callback->InvokeWithSlots(&slot);
    };
    // Runs the step through the player loop's callback instead of calling Update, which also
    // checks that the constructor installed it and that it reaches the global manager.
    GetPlayerLoopCallbacks().spriteAtlasUpdate();
    EXPECT_EQ(g_AtlasRequests, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(m_Manager->GetRequestedTags().empty());
    EXPECT_FALSE(m_Manager->HasPendingRequests());
    // Registering "b" consumes its waiting list; the second sprite is bound through it although
    // its "a" was never answered.
    EXPECT_EQ(m_Manager->GetWaitingSprites(core::string("b")), nullptr);
    for (Sprite* s : {first, second, third})
        EXPECT_EQ(s->GetSpriteAtlas(), atlas->GetInstanceID()) << s->GetName();
    // "a" was announced but never answered: later sprites only wait.
    Sprite* late = NewSprite("late", {"a"});
    EXPECT_EQ(m_Manager->FindAtlasForSprite(late->GetInstanceID()), nullptr);
    EXPECT_FALSE(m_Manager->HasPendingRequests());
    // The two are the second sprite, still listed under "a" after being bound through "b", and the
    // late one.
    EXPECT_EQ(m_Manager->GetWaitingSprites(core::string("a"))->size(), 2u);
}

TEST_F(SpriteAtlasManagerTest, ThrowingAndMissingListenersStopTheAnnouncement)
{
    Sprite* s1 = NewSprite("s1", {"b"});
    Sprite* s2 = NewSprite("s2", {"a"});
    // Asked in the order b, a, while the announcement sorts them, so "a" is the tag that meets the
    // failure below.
    m_Manager->FindAtlasForSprite(s1->GetInstanceID());
    m_Manager->FindAtlasForSprite(s2->GetInstanceID());
    // No listener: the warning names the first tag; both tags stay.
    LogCapture log;
    m_Manager->Update();
    EXPECT_EQ(log.Count(LogType_Warning, "SpriteAtlasManager.atlasRequested wasn't listened to while a requested."), 1u);
    EXPECT_EQ(m_Manager->GetRequestedTags().size(), 2u);
    // The pending flag is cleared even though the tags stay, which keeps an unanswered request
    // from warning again at each step.
    EXPECT_FALSE(m_Manager->HasPendingRequests());
    m_Manager->Update(); // nothing new: nothing announced
    EXPECT_EQ(log.Count(LogType_Warning, "SpriteAtlasManager.atlasRequested wasn't listened to while a requested."), 1u);

    // A listener that throws on the first tag: one exception logged, the
    // second tag not announced; a new request announces all three again.
    DorodEngine::SpriteAtlasManager_o::add_atlasRequested(m_Listener);
    g_AtlasAnswer = [](const std::string& tag, DorodEngine::DorodAction1_o*) {
        if (tag == "a")
            vo::RaiseExecutionEngineException("no atlas here");
    };
    // A new tag is needed to set the pending flag again; the step then takes the two kept tags
    // along with "c".
    Sprite* s3 = NewSprite("s3", {"c"});
    m_Manager->FindAtlasForSprite(s3->GetInstanceID());
    m_Manager->Update();
    EXPECT_EQ(g_AtlasRequests, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.Contains(LogType_Exception,
                             "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback."));
    // The exception leaves the whole list in place, including "a", which the listener did receive.
    EXPECT_EQ(m_Manager->GetRequestedTags().size(), 3u);
    g_AtlasAnswer = nullptr;
    g_AtlasRequests.clear();
    Sprite* s4 = NewSprite("s4", {"d"});
    m_Manager->FindAtlasForSprite(s4->GetInstanceID());
    m_Manager->Update();
    // The three kept tags and "d" go out in one sorted pass, and only such a completed pass
    // empties the list.
    EXPECT_EQ(g_AtlasRequests, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(m_Manager->GetRequestedTags().empty());
}

TEST_F(SpriteAtlasManagerTest, DeadAtlasesAreDroppedAtTheNextStep)
{
    SpriteAtlas* atlas = NewAtlas("fx");
    m_Manager->Register(atlas->GetInstanceID());
    Sprite* sprite = NewSprite("spark", {"fx"});
    // Proves the atlas was found while alive, so the later null can only come from its
    // destruction.
    ASSERT_EQ(m_Manager->FindAtlasForSprite(sprite->GetInstanceID()), atlas);
    // The pointer must not be used after this; the rest of the test works with the sprite and the
    // tag.
    DestroyObjectHighLevel(atlas);
    // Ignored by the look-up, which then queues a request...
    EXPECT_EQ(m_Manager->FindAtlasForSprite(sprite->GetInstanceID()), nullptr);
    EXPECT_TRUE(m_Manager->HasPendingRequests());
    // The look-up skips the dead atlas but leaves its table entry, because removal is put off
    // until Update.
    ASSERT_NE(m_Manager->GetAtlases(core::string("fx")), nullptr);
    // ...and removed with its tag's entry at the next step.
    LogCapture log;
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetAtlases(core::string("fx")), nullptr);
}

TEST_F(SpriteAtlasManagerTest, TheAtlasRenderDataReachesTheSprite)
{
    SpriteAtlas* atlas = NewAtlas("tiles");
    Sprite* sprite = NewSprite("tile", {"tiles"});
    // The key pairs a GUID with a number, and both must match: the same GUID with 78 finds nothing
    // below.
    const SpriteRenderDataKey key(GUID(1, 2, 3, 4), 77);
    sprite->SetRenderDataKey(key);
    auto data = std::make_shared<SpriteRenderData>();
    data->textureRect = Rectf(8, 16, 32, 32);
    atlas->SetSpriteRenderData(key, data);
    // Given a sprite, the atlas searches by that sprite's render data key. This needs no
    // registration, so it is checked before the manager is involved.
    EXPECT_EQ(atlas->FindSpriteRenderData(*sprite), data.get());
    EXPECT_EQ(atlas->FindSpriteRenderData(SpriteRenderDataKey(GUID(1, 2, 3, 4), 78)), nullptr);
    m_Manager->Register(atlas->GetInstanceID());
    // Covers the whole path: the sprite asks the manager, gets the atlas by its tag, and takes
    // over the rectangle stored under its key.
    sprite->ApplyAtlasRenderData(true);
    EXPECT_EQ(sprite->GetSpriteAtlas(), atlas->GetInstanceID());
    EXPECT_EQ(sprite->GetRenderData().textureRect, Rectf(8, 16, 32, 32));
}
} // namespace
