// The command lists of a script whose serialized fields hold an event: the
// event's stored listeners travel with the script, its run-time state does
// not, and its deserialization callback runs after its fields are read.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodEvent.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kAssembly = "EventFieldTests.dll";

#define EVENTOWNER_FIELDS(FIELD, STATIC)                            \
    FIELD(int32_t, health, vo::kFieldPublic)                        \
    FIELD(DorodEngine::DorodEvent_o*, onDestroyed, vo::kFieldPublic)
struct EventOwner_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(EVENTOWNER_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(EventOwner_o, vo::NoStatics, kAssembly, "", "EventOwner", DorodEngine::MonoBehaviour_o,
                vo::kClassPublic, EVENTOWNER_FIELDS, VO_NO_METHODS, nullptr)

vo::ImageInfo* RegisterEventFieldTestClasses()
{
    vo::RegisterClass(EventOwner_o::vo_Class());
    return vo::ImageGet(kAssembly);
}

void Nothing(const FieldTransferCommand&, FieldTransferState&)
{
}

void BuildPlainTable(FieldCallbackTable& table)
{
    ScriptFieldRowCallbacks callbacks[kScriptFieldRowCount + 1];
    for (ScriptFieldRowCallbacks& c : callbacks)
        c = ScriptFieldRowCallbacks{&Nothing, &Nothing, &Nothing};
    AddScriptFieldRows(table, callbacks);
    table.callMethod = &Nothing;
    table.arrayOrList = &Nothing;
    table.classRow.single = &Nothing;
    table.classRow.array = &Nothing;
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.single = &Nothing;
    table.objectRow.array = &Nothing;
    table.objectRow.holdsObjectReferences = 1;
}

class DorodEventFieldCommandsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetScriptingExceptionsFatal(false);
        s_Manager = StartMonoManagerForTests(kAssembly, &RegisterEventFieldTestClasses);
        ASSERT_NE(nullptr, s_Manager);
        RegisterFieldCallbackTableWithBuilder(kStreamedReadTransferKind.kind, &BuildPlainTable);
    }
    static void TearDownTestSuite()
    {
        CleanupFieldTransferRegistry();
        StopMonoManagerForTests(s_Manager);
        ReleaseAllScriptCaches();
    }
    static MonoManager* s_Manager;
};
MonoManager* DorodEventFieldCommandsTest::s_Manager = nullptr;

TEST_F(DorodEventFieldCommandsTest, TheStoredListenersAreSerializedAndTheRunTimeStateIsNot)
{
    FieldTransferCommandList list;
    BuildFieldTransferCommandsForClass(EventOwner_o::vo_Class(), kStreamedReadTransferKind, list);
    std::vector<std::string> names;
    for (const FieldTransferCommand& c : list.commands)
    {
        std::string name = c.field == nullptr ? (c.beforeSerialize ? "<before>" : "<after>") : c.fieldName;
        if (c.childCount > 0)
            name += "+" + std::to_string(c.childCount);
        names.push_back(name);
    }
    // The event's own list of calls, its dirty flag and its argument array
    // stay out; its stored calls (each with its argument cache) and its type
    // name go in, each receiver framed by its callbacks.
    const std::vector<std::string> expected = {
        "health", "onDestroyed+18", "<before>", "m_PersistentCalls+14", "m_Calls+13", "m_Target", "m_MethodName",
        "m_Mode", "m_Arguments+8", "<before>", "m_ObjectArgument", "m_ObjectArgumentAssemblyTypeName",
        "m_IntArgument", "m_FloatArgument", "m_StringArgument", "m_BoolArgument", "<after>", "m_CallState",
        "m_TypeName", "<after>"};
    EXPECT_EQ(names, expected);
    // The last callback is the event's own: it drops the built calls.
    ASSERT_FALSE(list.commands.empty());
    const FieldTransferCommand& last = list.commands.back();
    ASSERT_NE(last.method, nullptr);
    EXPECT_STREQ(last.method->name, "OnAfterDeserialize");
    EXPECT_EQ(last.method->klass, DorodEngine::DorodEventBase_o::vo_Class());
}
} // namespace
