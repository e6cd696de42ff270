#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/GUIStateObjects.h"
#include "Managed/DorodEngine/Hash128.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/RenderPipelineManager.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace
{
using namespace DorodEngine;

std::vector<std::string> g_Events;

// A pipeline that records what it renders, and can be disposed.
#define TESTPIPELINE_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, m_Id, vo::kFieldPublic)  \
    FIELD(bool, m_Disposed, vo::kFieldPublic)
struct TestPipeline_o : vo::Vo2ZozObject
{
    VO_FIELDS(TESTPIPELINE_FIELDS)
    VO_CLASS();
};
bool TestPipeline_get_disposed(TestPipeline_o* self) { return self->m_Disposed; }
void TestPipeline_Render(TestPipeline_o* self, ScriptableRenderContext_v context, vo::Array<vo::Vo2ZozObject*>* cameras)
{
    g_Events.push_back("render " + std::to_string(self->m_Id) + " ptr " +
                       std::to_string(reinterpret_cast<uintptr_t>(context.m_Ptr)) + " cameras " +
                       std::to_string(cameras != nullptr ? cameras->maxLength : 0));
}
void TestPipeline_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IRenderPipeline_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
constexpr uint16_t kImplementation = vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodFinal;
#define TESTPIPELINE_METHODS(METHOD)                                                       \
    METHOD(get_disposed, TestPipeline_get_disposed, kImplementation | vo::kMethodSpecialName) \
    METHOD(Render, TestPipeline_Render, kImplementation)
VO_DEFINE_CLASS(TestPipeline_o, vo::NoStatics, "RenderPipelineTests.dll", "Tests", "TestPipeline", vo::ObjectParent,
                vo::kClassPublic, TESTPIPELINE_FIELDS, TESTPIPELINE_METHODS, &TestPipeline_Hook)

// An asset that numbers the pipelines it creates (none when m_Empty).
#define TESTASSET_FIELDS(FIELD, STATIC)       \
    FIELD(int32_t, m_Name, vo::kFieldPublic)   \
    FIELD(int32_t, m_Created, vo::kFieldPublic) \
    FIELD(bool, m_Empty, vo::kFieldPublic)
struct TestAsset_o : vo::Vo2ZozObject
{
    VO_FIELDS(TESTASSET_FIELDS)
    VO_CLASS();
};
void TestAsset_DestroyCreatedInstances(TestAsset_o* self) { g_Events.push_back("destroy " + std::to_string(self->m_Name)); }
vo::Vo2ZozObject* TestAsset_CreatePipeline(TestAsset_o* self)
{
    g_Events.push_back("create " + std::to_string(self->m_Name));
    if (self->m_Empty)
        return nullptr;
    auto* p = static_cast<TestPipeline_o*>(vo::ObjectNew(TestPipeline_o::vo_Class()));
    p->m_Id = self->m_Name * 10 + ++self->m_Created;
    return p;
}
void TestAsset_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IRenderPipelineAsset_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
#define TESTASSET_METHODS(METHOD)                                                   \
    METHOD(DestroyCreatedInstances, TestAsset_DestroyCreatedInstances, kImplementation) \
    METHOD(CreatePipeline, TestAsset_CreatePipeline, kImplementation)
VO_DEFINE_CLASS(TestAsset_o, vo::NoStatics, "RenderPipelineTests.dll", "Tests", "TestAsset", vo::ObjectParent,
                vo::kClassPublic, TESTASSET_FIELDS, TESTASSET_METHODS, &TestAsset_Hook)

// Control states: one counts its constructions, one has no parameterless
// constructor.
int g_Constructed;
struct TextState_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void TextState__ctor(TextState_o*) { ++g_Constructed; }
#define TEXTSTATE_METHODS(METHOD) METHOD(.ctor, TextState__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(TextState_o, vo::NoStatics, "RenderPipelineTests.dll", "Tests", "TextState", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, TEXTSTATE_METHODS, nullptr)
struct SliderState_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
VO_DEFINE_CLASS(SliderState_o, vo::NoStatics, "RenderPipelineTests.dll", "Tests", "SliderState", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)
struct NeedsArgument_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void NeedsArgument__ctor(NeedsArgument_o*, int32_t) {}
#define NEEDSARGUMENT_METHODS(METHOD) METHOD(.ctor, NeedsArgument__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(NeedsArgument_o, vo::NoStatics, "RenderPipelineTests.dll", "Tests", "NeedsArgument", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, NEEDSARGUMENT_METHODS, nullptr)

class SmallTypesTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        RenderPipelineManager_CleanupRenderPipeline();
        g_Events.clear();
    }
    static TestAsset_o* NewAsset(int32_t name)
    {
        auto* a = static_cast<TestAsset_o*>(vo::ObjectNew(TestAsset_o::vo_Class()));
        a->m_Name = name;
        return a;
    }
};

TEST_F(SmallTypesTest, ThePipelineIsMadeOncePerAssetAndRemadeWhenDisposed)
{
    TestAsset_o* first = NewAsset(1);
    TestAsset_o* second = NewAsset(2);
    auto* cameras = vo::Array<vo::Vo2ZozObject*>::New(2);
    void* loop = reinterpret_cast<void*>(uintptr_t{0x40});
    RenderPipelineManager_DoRenderLoop_Internal(first, cameras, loop);
    RenderPipelineManager_DoRenderLoop_Internal(first, cameras, loop);
    static_cast<TestPipeline_o*>(RenderPipelineManager_get_currentPipeline())->m_Disposed = true;
    RenderPipelineManager_DoRenderLoop_Internal(first, cameras, loop);
    RenderPipelineManager_DoRenderLoop_Internal(second, nullptr, loop);
    second->m_Empty = true;
    static_cast<TestPipeline_o*>(RenderPipelineManager_get_currentPipeline())->m_Disposed = true;
    // An asset that makes no pipeline renders nothing.
    RenderPipelineManager_DoRenderLoop_Internal(second, cameras, loop);
    EXPECT_EQ(RenderPipelineManager_get_currentPipeline(), nullptr);
    RenderPipelineManager_DoRenderLoop_Internal(nullptr, cameras, loop);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"create 1", "render 11 ptr 64 cameras 2", "render 11 ptr 64 cameras 2",
                                                  "create 1", "render 12 ptr 64 cameras 2", "destroy 1", "create 2",
                                                  "render 21 ptr 64 cameras 0", "create 2", "destroy 2"}));
}

TEST_F(SmallTypesTest, Hash128ComparesAndHashesItsFourWords)
{
    Hash128_v a;
    Hash128__ctor(&a, 1, 2, 3, 4);
    EXPECT_EQ(Hash128_GetHashCode(&a), 4); // 1 ^ 2 ^ 3 ^ 4
    Hash128_v b = a;
    EXPECT_TRUE(Hash128_op_Equality(a, b));
    b.m_u32_3 = 5;
    EXPECT_FALSE(Hash128_op_Equality(a, b));
    EXPECT_TRUE(Hash128_Equals(&a, vo::Box(Hash128_v::vo_Class(), &a)));
    EXPECT_FALSE(Hash128_Equals(&a, vo::Box(Hash128_v::vo_Class(), &b)));
    int32_t words[4] = {1, 2, 3, 4};
    EXPECT_FALSE(Hash128_Equals(&a, vo::Box(vo::corlib::Int32(), words)));
    EXPECT_FALSE(Hash128_Equals(&a, nullptr));

    Keyframe_v key;
    std::memset(&key, 0xff, sizeof(key));
    Keyframe__ctor(&key, 1.5f, -2.0f);
    EXPECT_EQ(Keyframe_get_time(&key), 1.5f);
    EXPECT_EQ(Keyframe_get_value(&key), -2.0f);
    EXPECT_EQ(key.m_InTangent, 0.0f);
    EXPECT_EQ(key.m_OutTangent, 0.0f);
}

TEST_F(SmallTypesTest, GUIStateIsKeptPerControlAndReplacedForAnotherType)
{
    vo::Vo2ZozReflectionType* text = vo::ClassGetSystemType(TextState_o::vo_Class());
    vo::Vo2ZozReflectionType* slider = vo::ClassGetSystemType(SliderState_o::vo_Class());
    g_Constructed = 0;
    vo::Vo2ZozObject* first = GUIStateObjects_GetStateObject(text, 7);
    EXPECT_EQ(first->klass, TextState_o::vo_Class());
    EXPECT_EQ(GUIStateObjects_GetStateObject(text, 7), first);
    EXPECT_EQ(g_Constructed, 1);
    vo::Vo2ZozObject* other = GUIStateObjects_GetStateObject(slider, 7);
    EXPECT_EQ(other->klass, SliderState_o::vo_Class());
    vo::Vo2ZozObject* again = GUIStateObjects_GetStateObject(text, 7);
    EXPECT_NE(again, first);
    EXPECT_EQ(g_Constructed, 2);
    EXPECT_NE(GUIStateObjects_GetStateObject(text, 8), again);
    EXPECT_EQ(events_test::Raised([] {
                  GUIStateObjects_GetStateObject(vo::ClassGetSystemType(NeedsArgument_o::vo_Class()), 9);
              }),
              "System.MissingMethodException: No parameterless constructor defined for this object.");
    EXPECT_EQ(events_test::Raised([] { GUIStateObjects_GetStateObject(nullptr, 9); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: type");
}
} // namespace

#undef TESTPIPELINE_FIELDS
#undef TESTPIPELINE_METHODS
#undef TESTASSET_FIELDS
#undef TESTASSET_METHODS
#undef TEXTSTATE_METHODS
#undef NEEDSARGUMENT_METHODS
