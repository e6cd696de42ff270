/*
 * Tests the built-in resource manager on a separate manager and a new persistent manager per test,
 * so that reserved IDs, loaded objects and remembered failures do not carry over. A test starts
 * with an empty table, fills it with InitializeResources and looks objects up by name and class.
 * No resource file is present, so a lookup succeeds once the test has itself produced an object
 * under the reserved ID. LogCapture counts the messages, which is how remembered failures become
 * visible: a repeated lookup still gives null but adds no message.
 */
#include "Runtime/Misc/BuiltinResourceManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class BuiltinResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        // Saved before CreatePersistentManager, so that TearDown can give the process its former
        // manager back.
        m_Previous = GetPersistentManagerPtr();
        CreatePersistentManager();
    }
    void TearDown() override
    {
        // Unloading goes first, while the persistent manager that reserved the IDs still exists.
        // It also destroys objects the tests produced under those IDs.
        m_Resources.UnloadAllResources();
        CleanupPersistentManager();
        SetPersistentManager(m_Previous);
    }
    // Gives the exact text expected in the log: "Soft.psd" becomes "The resource Soft.psd could
    // not be loaded from the resource file!".
    static std::string NotLoaded(const char* name)
    {
        return std::string("The resource ") + name + " could not be loaded from the resource file!";
    }

    PersistentManager* m_Previous = nullptr;
    BuiltinResourceManager m_Resources;
};

TEST_F(BuiltinResourceManagerTest, TheProcessHasOneManager)
{
    ASSERT_NE(GetBuiltinResourceManagerPtr(), nullptr);
    EXPECT_EQ(&GetBuiltinResourceManager(), GetBuiltinResourceManagerPtr());
}

TEST_F(BuiltinResourceManagerTest, NothingBeforeTheTableIsBuilt)
{
    LogCapture log;
    EXPECT_FALSE(m_Resources.IsAccessAllowed());
    // An ordinary name is refused without a message while access is not allowed. The count is
    // taken before the next lookup, which does log.
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Arial.ttf"), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    // The one exception goes through the lookup, and the table is empty.
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Soft.psd"), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("Soft.psd")), 1u);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(BuiltinResourceManagerTest, EveryChangeOfTheTableGivesANewVersion)
{
    // Lookups that found nothing are remembered against the version, so no
    // change may keep it, and no other manager may share it.
    BuiltinResourceManager other;
    // Five versions end up in the list, so the loops compare 10 pairs, including those between the
    // two managers.
    std::vector<uint32_t> seen = {other.GetTableVersion(), m_Resources.GetTableVersion()};
    m_Resources.InitializeResources();
    seen.push_back(m_Resources.GetTableVersion());
    m_Resources.RegisterResource(1, "Extra.asset", TypeOf<Texture2D>());
    seen.push_back(m_Resources.GetTableVersion());
    // Emptying the table must not bring back the version of the first empty table, or failures
    // remembered then would count as current again.
    m_Resources.UnloadAllResources();
    seen.push_back(m_Resources.GetTableVersion());
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << i << " " << j;
}

TEST_F(BuiltinResourceManagerTest, TableIsSortedByNameThenClass)
{
    m_Resources.InitializeResources();
    EXPECT_TRUE(m_Resources.IsAccessAllowed());
    EXPECT_EQ(m_Resources.GetResourcePath(), "Library/dorod default resources");
    const dynamic_array<BuiltinResourceEntry>& entries = m_Resources.GetEntries();
    // The count is fixed here, so adding or removing a built-in entry means changing this number
    // too.
    ASSERT_EQ(entries.size(), 74u);
    // Comparing neighbours is enough, since the order is transitive. strcmp compares bytes, so
    // names that differ in case are different names.
    for (size_t i = 1; i < entries.size(); ++i)
    {
        const int byName = std::strcmp(entries[i - 1].name, entries[i].name);
        ASSERT_LE(byName, 0) << entries[i].name;
        if (byName == 0)
        {
            // Among equal names an entry without a type can only come first, and class IDs must
            // rise strictly, which rules out two entries with the same name and class. The
            // assertion also guards the dereference below.
            ASSERT_NE(entries[i].type, nullptr);
            EXPECT_TRUE(entries[i - 1].type == nullptr || entries[i - 1].type->classID < entries[i].type->classID)
                << entries[i].name;
        }
    }
    // "Arial.ttf" names three objects with three IDs; IDs are reserved, not
    // loaded.
    const InstanceID font = m_Resources.GetResourceInstanceID(FindTypeByName("Font"), "Arial.ttf");
    const InstanceID texture = m_Resources.GetResourceInstanceID(TypeOf<Texture2D>(), "Arial.ttf");
    const InstanceID material = m_Resources.GetResourceInstanceID(FindTypeByName("Material"), "Arial.ttf");
    EXPECT_NE(font, kInstanceIDNone);
    EXPECT_NE(texture, kInstanceIDNone);
    EXPECT_NE(material, kInstanceIDNone);
    EXPECT_NE(font, texture);
    EXPECT_NE(texture, material);
    EXPECT_EQ(FindObjectInRegistry(texture), nullptr);
    // None of these match: a class with no entry under the name, a name in other case, and a base
    // class of the real types. A miss gives kInstanceIDNone.
    EXPECT_EQ(m_Resources.GetResourceInstanceID(TypeOf<Mesh>(), "Arial.ttf"), kInstanceIDNone);
    EXPECT_EQ(m_Resources.GetResourceInstanceID(TypeOf<Texture2D>(), "arial.ttf"), kInstanceIDNone);
    EXPECT_EQ(m_Resources.GetResourceInstanceID(TypeOf<Object>(), "Arial.ttf"), kInstanceIDNone);
    // The same (file, identifier) keeps its ID.
    EXPECT_EQ(GetPersistentManagerPtr()->GetInstanceIDFromPath("Library/dorod default resources", 10103), texture);
}

TEST_F(BuiltinResourceManagerTest, GetResourceByNameAndExactClass)
{
    m_Resources.InitializeResources();
    // The object is produced under the ID the table reserved, because that is where a lookup will
    // find it.
    const InstanceID textureID = m_Resources.GetResourceInstanceID(TypeOf<Texture2D>(), "Arial.ttf");
    // Stands in for the object the file would give.
    Object* texture = Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), textureID, kMemBaseObject,
                                      kCreateObjectDefault);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(FindObjectInRegistry(textureID), texture);

    LogCapture log;
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Arial.ttf"), texture);
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Arial.ttf"), texture);
    EXPECT_EQ(log.Count(), 0u);
    // Mesh and Object both fail on the same name, so two messages with that name are expected
    // below. Object is a base of Texture2D, yet the class must match exactly.
    EXPECT_EQ(m_Resources.GetResource<Mesh>("Arial.ttf"), nullptr);
    EXPECT_EQ(m_Resources.GetResource(TypeOf<Object>(), "Arial.ttf"), nullptr);
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Missing.png"), nullptr);
    // An entry whose object the file cannot give (no file here).
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Soft.psd"), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("Arial.ttf")), 2u);
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("Missing.png")), 1u);
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("Soft.psd")), 1u);

    // Unloading destroys the loaded object and empties the table.
    m_Resources.UnloadAllResources();
    EXPECT_EQ(FindObjectInRegistry(textureID), nullptr);
    EXPECT_TRUE(m_Resources.GetEntries().empty());
    // Cleared so that the count below covers just the lookup after unloading. That lookup does
    // log, unlike the one made before InitializeResources was ever called.
    log.Clear();
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Arial.ttf"), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("Arial.ttf")), 1u);
}

// The error shader and other fallbacks are asked for every frame: a failed
// pair is reported once, until the file system moves on (a mount, a scene
// load), and other pairs are reported on their own.
TEST_F(BuiltinResourceManagerTest, AFailedLookupIsReportedOnceUntilTheFileSystemOrTheTableChanges)
{
    m_Resources.InitializeResources();
    LogCapture log;
    // Three rounds of two lookups make six failures but two messages, one for each pair of name
    // and class.
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(m_Resources.GetResource<Shader>("Internal-ErrorShader.shader"), nullptr);
        EXPECT_EQ(m_Resources.GetResource<Mesh>("Internal-ErrorShader.shader"), nullptr);
    }
    // The file is missing here too, which the persistent manager says once.
    const std::string noFile = "The serialized file 'Library/dorod default resources' does not exist.";
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("Internal-ErrorShader.shader")), 2u);
    EXPECT_EQ(log.Count(LogType_Error, noFile), 1u);
    EXPECT_EQ(log.Count(), 3u);

    NoteFilesMayHaveChanged();
    EXPECT_EQ(m_Resources.GetResource<Shader>("Internal-ErrorShader.shader"), nullptr);
    // The first call after the change logs again and this one is silent: 2 + 1 makes 3 lookup
    // messages, and with 2 about the file the total is 5.
    EXPECT_EQ(m_Resources.GetResource<Shader>("Internal-ErrorShader.shader"), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, NotLoaded("Internal-ErrorShader.shader")), 3u);
    EXPECT_EQ(log.Count(LogType_Error, noFile), 2u);
    EXPECT_EQ(log.Count(), 5u);

    // An object that exists by the next change is found then.
    const InstanceID textureID = m_Resources.GetResourceInstanceID(TypeOf<Texture2D>(), "Soft.psd");
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Soft.psd"), nullptr);
    Object* texture = Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), textureID, kMemBaseObject,
                                      kCreateObjectDefault);
    ASSERT_NE(texture, nullptr);
    // The object now exists, but the failure remembered from the lookup before it was produced
    // still answers null. Code that creates a missing object this way has to report a change
    // before it can be found.
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Soft.psd"), nullptr);
    NoteFilesMayHaveChanged();
    EXPECT_EQ(m_Resources.GetResource<Texture2D>("Soft.psd"), texture);
}
} // namespace
