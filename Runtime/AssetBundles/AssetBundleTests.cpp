// The bundle object's tables and the manager's registry, lookups, mount
// points and checks, on bundle objects made in memory.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Makes bundles in memory and records each in m_Made, so that a test may leave bundles registered
// in the engine-wide manager and still not affect the next one.
class AssetBundleObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void TearDown() override
    {
        for (AssetBundle* bundle : m_Made)
        {
            // Unregistering comes first because the manager keeps plain pointers and would
            // otherwise hold a destroyed bundle. It also runs for bundles a test never registered
            // or has already unregistered.
            GetAssetBundleManager().UnregisterAssetBundle(bundle);
            DestroySingleObject(bundle);
        }
    }

    AssetBundle* Make(const char* name)
    {
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(
            TypeOf<AssetBundle>(), TypeOf<AssetBundle>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        bundle->SetName(name);
        bundle->m_AssetBundleName.Assign(name, kMemBaseObject);
        m_Made.push_back(bundle);
        return bundle;
    }

    // Only fills the container, which accepts the same path more than once. Lookups by asset see
    // the new entry after the next BuildLookupTables.
    static void Add(AssetBundle& bundle, const char* path, InstanceID asset, int32_t index = 0, int32_t size = 0)
    {
        AssetInfo info;
        info.asset = PPtr<Object>(asset);
        info.preloadIndex = index;
        info.preloadSize = size;
        bundle.m_Container.insert(AssetBundle::AssetMap::value_type(core::string(path), info));
    }

    // Copies the keys in the index's own order with duplicates kept, so a comparison checks order
    // and count too.
    static std::vector<std::string> Keys(const AssetBundle::NameIndex& index)
    {
        std::vector<std::string> keys;
        for (const auto& entry : index)
            keys.push_back(entry.first.c_str());
        return keys;
    }

    std::vector<AssetBundle*> m_Made;
};

typedef std::vector<std::string> Names;
} // namespace

TEST_F(AssetBundleObjectTest, ConstructionDefaults)
{
    AssetBundle* bundle = Make("a");
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    EXPECT_EQ(bundle->m_PathFlags, 3);
    EXPECT_EQ(bundle->GetHideFlags(), 0x3D);
    dynamic_array<InstanceID> out(kMemTempAlloc);
    // A value already in the output shows that a bundle without a main asset neither appends to
    // the array nor clears it.
    out.push_back(99);
    EXPECT_EQ(bundle->GetMainAssetPreloadData(out), kInstanceIDNone);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(AssetBundleObjectTest, LookupTablesFollowPathFlagsAndKeepTheFirstEntryOfAnAsset)
{
    AssetBundle* bundle = Make("tables");
    // The dot belongs to a directory, so it must not be taken for the start of an extension: both
    // indexes hold "file".
    Add(*bundle, "Assets/Tex/a.b/file", 10);
    Add(*bundle, "Assets/x.png", 20, 0, 1);
    Add(*bundle, "Assets/x.png", 30);
    // Asset 20 a second time. The four entries hold three different assets (10, 20 and 30), and
    // the asset index has to keep the size 1 of x.png, not the 2 given here.
    Add(*bundle, "Assets/y.png", 20, 1, 2);

    struct Case
    {
        int32_t flags;
        Names names;
        Names fileNames;
    };
    // Bit 0 of the flags turns on the names without extension, bit 1 the file names with it; 3
    // fills both indexes and 0 neither.
    const Case cases[] = {
        {3, {"file", "x", "x", "y"}, {"file", "x.png", "x.png", "y.png"}},
        {1, {"file", "x", "x", "y"}, {}},
        {2, {}, {"file", "x.png", "x.png", "y.png"}},
        {0, {}, {}},
    };
    for (const Case& c : cases)
    {
        bundle->m_PathFlags = c.flags;
        // The same bundle is rebuilt for each case, so a rebuild must also drop what the previous
        // flags had entered: going from 3 to 1 has to empty the file name index.
        bundle->BuildLookupTables();
        EXPECT_EQ(Keys(bundle->GetNameIndex()), c.names) << c.flags;
        EXPECT_EQ(Keys(bundle->GetFileNameIndex()), c.fileNames) << c.flags;
    }
    // Same path kept twice in stored order: 20 then 30.
    auto range = bundle->m_Container.equal_range(core::string("Assets/x.png"));
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second.asset.GetInstanceID(), 20);
    // Asset 20 answers with its first entry (x.png: range {0, 1}).
    EXPECT_EQ(bundle->GetAssetIndexSize(), 3u);
    ASSERT_NE(bundle->FindAsset(20), nullptr);
    EXPECT_EQ(bundle->FindAsset(20)->preloadSize, 1);
}

// Stored ranges are outside input: the part inside the table is taken.
TEST_F(AssetBundleObjectTest, PreloadRangesAreCutToTheTable)
{
    AssetBundle* bundle = Make("ranges");
    for (InstanceID id : {100, 102, 104, 106})
        bundle->m_PreloadTable.push_back(PPtr<Object>(id));
    struct Case
    {
        int32_t index, size;
        std::vector<InstanceID> expected;
    };
    // The table has positions 0 to 3. Range {-2, 4} covers -2 to 1, of which 0 and 1 exist, giving
    // 100 and 102; {2, 10} keeps 2 and 3; {-5, 2} ends before the table. In the last two cases
    // index plus size does not fit in 32 signed bits, and the result must still be empty. The
    // lowest value is written as a subtraction because 0x80000000 is an unsigned literal.
    const Case cases[] = {
        {1, 2, {102, 104}},        {0, 4, {100, 102, 104, 106}}, {2, 10, {104, 106}},
        {-2, 4, {100, 102}},       {-5, 2, {}},                  {4, 1, {}},
        {1, -3, {}},               {0x7fffffff, 0x7fffffff, {}}, {-0x7fffffff - 1, -0x7fffffff - 1, {}},
    };
    InstanceID asset = 2;
    for (const Case& c : cases)
    {
        // The nine cases use the IDs 4 to 20, so each has its own path and entry and none meets
        // the table's IDs from 100 up.
        asset += 2;
        Add(*bundle, ("Assets/r" + std::to_string(asset)).c_str(), asset, c.index, c.size);
        bundle->BuildLookupTables();
        dynamic_array<InstanceID> out(kMemTempAlloc);
        // True means that the bundle lists the asset, even when the cut leaves nothing of its
        // range.
        EXPECT_TRUE(bundle->GetPreloadDataForAsset(asset, out));
        EXPECT_EQ(std::vector<InstanceID>(out.begin(), out.end()), c.expected) << c.index << " " << c.size;
    }
    dynamic_array<InstanceID> none(kMemTempAlloc);
    EXPECT_FALSE(bundle->GetPreloadDataForAsset(12345, none));
    // Positions 3 to 7 are asked for and only 3 exists, so just 106 is appended. The array is the
    // one from the failed lookup above, so the comparison also shows that the failure appended
    // nothing.
    bundle->m_MainAsset.preloadIndex = 3;
    bundle->m_MainAsset.preloadSize = 5;
    bundle->m_MainAsset.asset = PPtr<Object>(106);
    EXPECT_EQ(bundle->GetMainAssetPreloadData(none), 106);
    EXPECT_EQ(std::vector<InstanceID>(none.begin(), none.end()), std::vector<InstanceID>{106});
}

TEST_F(AssetBundleObjectTest, ScenePathsRegisterOnceAndLookUpByNameOrPath)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    AssetBundle* first = Make("first");
    first->m_IsStreamedSceneAssetBundle = true;
    Add(*first, "Assets/Scenes/Level.dorod", 0);
    AssetBundle* second = Make("second");
    second->m_IsStreamedSceneAssetBundle = true;
    Add(*second, "Assets/Scenes/Level.dorod", 0);

    LogCapture log;
    manager.RegisterAssetBundle(first);
    manager.RegisterAssetBundle(second);
    EXPECT_EQ(log.Count(LogType_Warning, "Scene 'Assets/Scenes/Level.dorod' from AssetBundle 'second' is already "
                                         "registered with another AssetBundle 'first'."),
              1u);
    // Neither has an archive yet: nothing answers.
    core::string path, file;
    EXPECT_FALSE(manager.FindSceneInBundles(core::string("Level"), path, file));
    // The second bundle lost the path to the first, so its removal must leave the first bundle's
    // entry alone: one path remains.
    manager.UnregisterAssetBundle(second);
    EXPECT_TRUE(manager.IsRegistered(first));
    EXPECT_EQ(manager.GetScenePathCount(), 1u);
    manager.UnregisterAssetBundle(first);
    EXPECT_EQ(manager.GetScenePathCount(), 0u);
}

TEST_F(AssetBundleObjectTest, BundlesByNameAndTheClosureThroughDependencies)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    // Made-up IDs no file holds: the closure follows the bundles' ranges
    // and keeps the IDs in ascending order.
    AssetBundle* textures = Make("textures");
    textures->m_PreloadTable.push_back(PPtr<Object>(900002));
    Add(*textures, "Assets/t.png", 900000, 0, 1);
    AssetBundle* props = Make("props");
    props->m_Dependencies.push_back(core::string("textures"));
    props->m_PreloadTable.push_back(PPtr<Object>(900000));
    props->m_PreloadTable.push_back(PPtr<Object>(900006));
    Add(*props, "Assets/p.prefab", 900004, 0, 2);
    props->BuildLookupTables();
    textures->BuildLookupTables();
    manager.RegisterAssetBundle(textures);
    manager.RegisterAssetBundle(props);
    {
        // FindBundleByName relies on the caller's lock. The block releases it before the closure
        // calls below, which take the read lock themselves.
        ReadLockScope lock(manager.GetLock());
        ASSERT_NE(manager.FindBundleByName(core::string("props")), manager.NamesEnd());
        // A mere prefix of a registered name must not match.
        EXPECT_EQ(manager.FindBundleByName(core::string("prop")), manager.NamesEnd());
    }

    dynamic_array<core::string> names(kMemTempAlloc);
    names.push_back(core::string("props"));
    std::vector<InstanceID> ids = {900004};
    // 900004 is found in props, whose range adds 900000 and 900006. Props depends on textures,
    // which lists 900000 and adds 900002. No bundle lists 900002 or 900006, so they stay without
    // leading further.
    manager.CollectPreloadClosure(nullptr, names, ids, false);
    EXPECT_EQ(ids, (std::vector<InstanceID>{900000, 900002, 900004, 900006}));
    // Without the names only the start bundle is asked.
    ids = {900004};
    manager.CollectPreloadClosure(props, dynamic_array<core::string>(kMemTempAlloc), ids, false);
    EXPECT_EQ(ids, (std::vector<InstanceID>{900000, 900002, 900004, 900006}));
    ids = {900004};
    // Being registered is not enough: with no start bundle and no names neither bundle is asked,
    // and the ID stays alone.
    manager.CollectPreloadClosure(nullptr, dynamic_array<core::string>(kMemTempAlloc), ids, false);
    EXPECT_EQ(ids, std::vector<InstanceID>{900004});
    // None of them is a script.
    ids = {900004};
    manager.CollectPreloadClosure(nullptr, names, ids, true);
    EXPECT_TRUE(ids.empty());

    // A later bundle of the same name replaces the earlier; unregistering
    // the earlier one leaves the later in place.
    AssetBundle* again = Make("props");
    manager.RegisterAssetBundle(again);
    // Removal has to go by the bundle and not by its name, since the name now belongs to the later
    // one.
    manager.UnregisterAssetBundle(props);
    // Held to the end of the test body. TearDown, whose unregistering needs the write lock, runs
    // after this scope has released it.
    ReadLockScope lock(manager.GetLock());
    ASSERT_NE(manager.FindBundleByName(core::string("props")), manager.NamesEnd());
    EXPECT_EQ(manager.FindBundleByName(core::string("props"))->bundle, again);
}

TEST(AssetBundleManagerFunctions, MountPoints)
{
    // The prefixes are case-sensitive, so "cab-lower" gets the bare root like any unknown name.
    // Only the BuildPlayer form loses its extension.
    const std::pair<const char*, const char*> cases[] = {
        {"CAB-0123", "archive:/CAB-0123/"},
        {"CustomAssetBundle-9", "archive:/CustomAssetBundle-9/"},
        {"BuildPlayer-Level.sharedAssets", "archive:/BuildPlayer-Level/"},
        {"BuildPlayer-Level", "archive:/BuildPlayer-Level/"},
        {"cab-lower", "archive:/"},
        {"other", "archive:/"},
        {"", "archive:/"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetAssetBundleMountPoint(core::string(c.first)).c_str(), c.second) << c.first;
    EXPECT_TRUE(PathBeginsWithIgnoringCase(core::string("assets/x"), core::string("Assets/")));
    // A text shorter than the prefix cannot begin with it, even when all its characters agree.
    EXPECT_FALSE(PathBeginsWithIgnoringCase(core::string("Asset"), core::string("Assets/")));
}

TEST_F(AssetBundleObjectTest, RuntimeCompatibilityMessage)
{
    AssetBundle* bundle = Make("old");
    // Starts non-empty so that the passing check is seen to clear the message.
    core::string message("stale");
    EXPECT_TRUE(CheckAssetBundleRuntimeCompatibility(*bundle, core::string("old"), message));
    EXPECT_TRUE(message.empty());
    bundle->m_RuntimeCompatibility = 0;
    EXPECT_FALSE(CheckAssetBundleRuntimeCompatibility(*bundle, core::string("old"), message));
    EXPECT_STREQ(message.c_str(), "The AssetBundle 'old' could not be loaded because it is not compatible with this "
                                  "newer version of the Dorod runtime. Rebuild the AssetBundle to fix this error.");
}
