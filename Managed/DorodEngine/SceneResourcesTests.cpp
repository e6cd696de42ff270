// What the scene-loading forms, Resources and PropertyName hand to their
// natives: each native is replaced here by a recorder, so that every default
// the managed side adds can be read back.
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/PropertyName.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using events_test::Utf8;

using namespace DorodEngine;


// Text left by the last recorder that ran. All recorders share it, so it must be compared before
// the next call overwrites it.
std::string g_Call;

// Joins the four arguments with spaces: an additive LoadScene of "Level2" leaves "Level2 -1 1 1".
// A null name shows up as "<null>".
vo::Vo2ZozObject* RecordLoadScene(vo::Vo2ZozString* name, int32_t index, int32_t additive, int32_t nextFrame)
{
    g_Call = Utf8(name) + " " + std::to_string(index) + " " + std::to_string(additive) + " " +
             std::to_string(nextFrame);
    // Null is enough, since the wrappers only cast and return the result and the tests look at the
    // recorded text alone.
    return nullptr;
}

// The recorders take exactly the wrappers' native types.
vo::Vo2ZozObject* RecordLoad(vo::Vo2ZozString* path, vo::Vo2ZozObject* typeObject)
{
    // The parameter has to stay the general object type to match the wrapper's typedef, so the
    // cast back is made here to reach the class name.
    auto* type = static_cast<vo::Vo2ZozReflectionType*>(typeObject);
    g_Call = Utf8(path) + " as " + (type != nullptr ? vo::ClassGetFullName(type->type->klass) : "<null>");
    return nullptr;
}

// Writes a made-up id through the result pointer, 11 times the name's length: "_Tint" has 5
// characters and gives 55. A test can thus tell that the id came from the native.
void RecordPropertyName(vo::Vo2ZozString* name, void* result)
{
    g_Call = Utf8(name);
    *static_cast<int32_t*>(result) = static_cast<int32_t>(Utf8(name).size()) * 11;
}

// Puts the recorders in place before each test, so no call made by the tests depends on a real
// engine.
class SceneAndResourceCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        RegisterCoreModuleClasses();
        // Registered without a parameter list, although the wrapper asks for the full signature;
        // the recorder answers for that name.
        vo::RegisterInternalCall("DorodEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                                 reinterpret_cast<void*>(&RecordLoadScene));
        vo::RegisterInternalCall("DorodEngine.Resources::Load", reinterpret_cast<void*>(&RecordLoad));
        vo::RegisterInternalCall("DorodEngine.PropertyNameUtils::PropertyNameFromString_Injected",
                                 reinterpret_cast<void*>(&RecordPropertyName));
    }
};

TEST_F(SceneAndResourceCalls, SceneLoadsPassTheirDefaults)
{
    vo::Vo2ZozString* level = vo::StringNew("Level2");
    // One row of the table: the label shown on failure, the call to make and the text the recorder
    // should leave. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case
    {
        const char* form;
        void (*call)(vo::Vo2ZozString*);
        const char* sent;
    };
    // The rows with modes 2 and -1 pin down that anything but 1 is sent as not additive. The last
    // digit separates LoadScene, 1, from LoadSceneAsync, 0.
    const Case cases[] = {
        {"LoadScene(name)", [](vo::Vo2ZozString* n) { SceneManager_o::LoadScene(n, LoadSceneMode_Single); },
         "Level2 -1 0 1"},
        {"LoadScene(name, Additive)", [](vo::Vo2ZozString* n) { SceneManager_o::LoadScene(n, 1); }, "Level2 -1 1 1"},
        {"LoadScene(name, 2)", [](vo::Vo2ZozString* n) { SceneManager_o::LoadScene(n, 2); }, "Level2 -1 0 1"},
        {"LoadSceneAsync(name)", [](vo::Vo2ZozString* n) { SceneManager_o::LoadSceneAsync(n, LoadSceneMode_Single); },
         "Level2 -1 0 0"},
        {"LoadSceneAsync(name, Additive)", [](vo::Vo2ZozString* n) { SceneManager_o::LoadSceneAsync(n, 1); },
         "Level2 -1 1 0"},
        {"LoadSceneAsync(3)", [](vo::Vo2ZozString*) { SceneManager_o::LoadSceneAsync(3, LoadSceneMode_Single); },
         "<null> 3 0 0"},
        {"LoadSceneAsync(3, Additive)", [](vo::Vo2ZozString*) { SceneManager_o::LoadSceneAsync(3, 1); },
         "<null> 3 1 0"},
        {"LoadSceneAsync(3, -1)", [](vo::Vo2ZozString*) { SceneManager_o::LoadSceneAsync(3, -1); }, "<null> 3 0 0"},
    };
    for (const Case& c : cases)
    {
        // Without this, a call that never reached the native could pass on the text of the row
        // before, as the two expected texts are sometimes equal.
        g_Call.clear();
        c.call(level);
        EXPECT_EQ(c.sent, g_Call) << c.form;
    }
}

TEST_F(SceneAndResourceCalls, ResourcesLoadAsksForAnyObjectByDefault)
{
    Resources_o::Load(vo::StringNew("Prefabs/Ship"));
    EXPECT_EQ("Prefabs/Ship as DorodEngine.Object", g_Call);
    // Scene serves only as a type different from the default, to show that an explicit type is
    // passed on unchanged.
    Resources_o::Load(vo::StringNew("Texts/Intro"), vo::ClassGetSystemType(Scene_v::vo_Class()));
    EXPECT_EQ("Texts/Intro as DorodEngine.SceneManagement.Scene", g_Call);
}

TEST_F(SceneAndResourceCalls, PropertyNamesHoldTheEnginesId)
{
    PropertyName_v name = PropertyName_v::op_Implicit(vo::StringNew("_Tint"));
    EXPECT_EQ("_Tint", g_Call);
    // The same 55 must come back from the field, the hash code and the direct utility call, so
    // none of them may alter the native's id.
    EXPECT_EQ(55, name.id);
    EXPECT_EQ(55, name.GetHashCode());
    EXPECT_EQ(55, PropertyNameUtils_o::PropertyNameFromString(vo::StringNew("_Tint")).id);
}
} // namespace
