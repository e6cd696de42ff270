/*
 * Tests three small areas of the managed layer: the render pipeline manager, the value types
 * Hash128 and Keyframe, and the per-control GUI state store. The pipeline test drives
 * DoRenderLoop_Internal with a fake asset and a fake pipeline that append a line to g_Events at
 * each call, then compares the whole log, so both the calls and their order are checked. The GUI
 * state test works through object identity and a construction counter. Both the log and the
 * counter are globals, so they are reset before use.
 */
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/GUIStateObjects.h"
#include "Managed/DorodEngine/Hash128.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/RenderPipelineManager.h"

namespace
{
using namespace DorodEngine;

// Shared by TestAsset and TestPipeline, so that creations, renders and destructions land in one
// sequence.
std::vector<std::string> g_Events;

// A pipeline that records what it renders, and can be disposed.
VO_MANAGED_CLASS(TestPipeline, vo::Object_o, "RenderPipelineTests.dll", "Tests", vo::kClassPublic,
    INTERFACES(IRenderPipeline_o),
    FIELD(Public, int32_t, m_Id),
    FIELD(Public, bool, m_Disposed),
    METHOD(Public | Virtual | NewSlot | Final | SpecialName, bool, get_disposed, ()),
    METHOD(Public | Virtual | NewSlot | Final, void, Render,
           (ScriptableRenderContext_v context, vo::Array<vo::Vo2ZozObject*>* cameras)));
VO_DEFINE_TYPE(TestPipeline_o);
bool TestPipeline_o::get_disposed() { return m_Disposed; }
void TestPipeline_o::Render(ScriptableRenderContext_v context, vo::Array<vo::Vo2ZozObject*>* cameras)
{
    // The context pointer is logged in decimal, so 0x40 reads as "ptr 64", and a null camera array
    // is logged as 0 cameras.
    g_Events.push_back("render " + std::to_string(m_Id) + " ptr " +
                       std::to_string(reinterpret_cast<uintptr_t>(context.m_Ptr)) + " cameras " +
                       std::to_string(cameras != nullptr ? cameras->maxLength : 0));
}

// An asset that numbers the pipelines it creates (none when m_Empty).
VO_MANAGED_CLASS(TestAsset, vo::Object_o, "RenderPipelineTests.dll", "Tests", vo::kClassPublic,
    INTERFACES(IRenderPipelineAsset_o),
    FIELD(Public, int32_t, m_Name),
    FIELD(Public, int32_t, m_Created),
    FIELD(Public, bool, m_Empty),
    METHOD(Public | Virtual | NewSlot | Final, void, DestroyCreatedInstances, ()),
    METHOD(Public | Virtual | NewSlot | Final, vo::Vo2ZozObject*, CreatePipeline, ()));
VO_DEFINE_TYPE(TestAsset_o);
void TestAsset_o::DestroyCreatedInstances() { g_Events.push_back("destroy " + std::to_string(m_Name)); }
vo::Vo2ZozObject* TestAsset_o::CreatePipeline()
{
    // Logged before the m_Empty check, so an attempt that yields no pipeline still shows up in the
    // log.
    g_Events.push_back("create " + std::to_string(m_Name));
    if (m_Empty)
        return nullptr;
    auto* p = static_cast<TestPipeline_o*>(vo::ObjectNew(TestPipeline_o::vo_Class()));
    // The identifier shows both the asset and the creation count: asset 1 gives 11 for its first
    // pipeline and 12 for its second.
    p->m_Id = m_Name * 10 + ++m_Created;
    return p;
}

// Control states: one counts its constructions, one has no parameterless
// constructor.
int g_Constructed;
VO_MANAGED_CLASS(TextState, vo::Object_o, "RenderPipelineTests.dll", "Tests", vo::kClassPublic, CTOR(Public, ()));
VO_DEFINE_TYPE(TextState_o);
void TextState_o::Constructor() { ++g_Constructed; }
// Declares no constructor of its own, yet GetStateObject is expected to create it; contrast
// NeedsArgument, whose sole declared constructor takes an argument.
VO_MANAGED_CLASS(SliderState, vo::Object_o, "RenderPipelineTests.dll", "Tests", vo::kClassPublic);
VO_DEFINE_TYPE(SliderState_o);
VO_MANAGED_CLASS(NeedsArgument, vo::Object_o, "RenderPipelineTests.dll", "Tests", vo::kClassPublic,
    CTOR(Public, (int32_t)));
VO_DEFINE_TYPE(NeedsArgument_o);
void NeedsArgument_o::Constructor(int32_t) {}

class SmallTypesTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        // The manager's current pipeline outlives a single test, so it is dropped first; clearing
        // the log afterwards also removes whatever that cleanup recorded.
        RenderPipelineManager_o::CleanupRenderPipeline();
        g_Events.clear();
    }
    static TestAsset_o* NewAsset(int32_t name)
    {
        // Only the name is set here; the expected identifiers 11 and 21 rely on m_Created starting
        // at zero in a new object.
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
    RenderPipelineManager_o::DoRenderLoop_Internal(first, cameras, loop);
    RenderPipelineManager_o::DoRenderLoop_Internal(first, cameras, loop);
    // Setting the field makes get_disposed answer true, so the next loop with the same asset must
    // create pipeline 12 instead of reusing 11.
    static_cast<TestPipeline_o*>(RenderPipelineManager_o::currentPipeline())->m_Disposed = true;
    RenderPipelineManager_o::DoRenderLoop_Internal(first, cameras, loop);
    // Switching assets must destroy the first asset's instances before the second creates its own,
    // hence "destroy 1" ahead of "create 2".
    RenderPipelineManager_o::DoRenderLoop_Internal(second, nullptr, loop);
    second->m_Empty = true;
    // Without this, pipeline 21 would still be usable and the now empty asset would not be asked
    // for another.
    static_cast<TestPipeline_o*>(RenderPipelineManager_o::currentPipeline())->m_Disposed = true;
    // An asset that makes no pipeline renders nothing.
    RenderPipelineManager_o::DoRenderLoop_Internal(second, cameras, loop);
    EXPECT_EQ(RenderPipelineManager_o::currentPipeline(), nullptr);
    // A null asset also counts as a change: the second asset's instances are destroyed and nothing
    // is created or rendered.
    RenderPipelineManager_o::DoRenderLoop_Internal(nullptr, cameras, loop);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"create 1", "render 11 ptr 64 cameras 2", "render 11 ptr 64 cameras 2",
                                                  "create 1", "render 12 ptr 64 cameras 2", "destroy 1", "create 2",
                                                  "render 21 ptr 64 cameras 0", "create 2", "destroy 2"}));
}

TEST_F(SmallTypesTest, Hash128ComparesAndHashesItsFourWords)
{
    Hash128_v a;
    a.Constructor(1, 2, 3, 4);
    EXPECT_EQ(a.GetHashCode(), 4); // 1 ^ 2 ^ 3 ^ 4
    Hash128_v b = a;
    EXPECT_TRUE(Hash128_v::op_Equality(a, b));
    b.m_u32_3 = 5;
    EXPECT_FALSE(Hash128_v::op_Equality(a, b));
    EXPECT_TRUE(a.Equals(vo::Box(Hash128_v::vo_Class(), &a)));
    EXPECT_FALSE(a.Equals(vo::Box(Hash128_v::vo_Class(), &b)));
    // The boxed Int32 holds 1, the same as the first word of a, but its class differs, so Equals
    // must refuse it.
    int32_t words[4] = {1, 2, 3, 4};
    EXPECT_FALSE(a.Equals(vo::Box(vo::corlib::Int32(), words)));
    EXPECT_FALSE(a.Equals(nullptr));

    Keyframe_v key;
    // Filling the key with 0xff bytes makes every float a NaN beforehand, so the zero tangents
    // checked below can only come from the constructor.
    std::memset(&key, 0xff, sizeof(key));
    key.Constructor(1.5f, -2.0f);
    EXPECT_EQ(key.get_time(), 1.5f);
    EXPECT_EQ(key.get_value(), -2.0f);
    EXPECT_EQ(key.m_InTangent, 0.0f);
    EXPECT_EQ(key.m_OutTangent, 0.0f);
}

TEST_F(SmallTypesTest, GUIStateIsKeptPerControlAndReplacedForAnotherType)
{
    vo::Vo2ZozReflectionType* text = vo::ClassGetSystemType(TextState_o::vo_Class());
    vo::Vo2ZozReflectionType* slider = vo::ClassGetSystemType(SliderState_o::vo_Class());
    g_Constructed = 0;
    vo::Vo2ZozObject* first = GUIStateObjects_o::GetStateObject(text, 7);
    EXPECT_EQ(first->klass, TextState_o::vo_Class());
    EXPECT_EQ(GUIStateObjects_o::GetStateObject(text, 7), first);
    EXPECT_EQ(g_Constructed, 1);
    // The same control asked for another type gets a new object in place of the old one, so going
    // back to text afterwards constructs a second TextState rather than returning first.
    vo::Vo2ZozObject* other = GUIStateObjects_o::GetStateObject(slider, 7);
    EXPECT_EQ(other->klass, SliderState_o::vo_Class());
    vo::Vo2ZozObject* again = GUIStateObjects_o::GetStateObject(text, 7);
    EXPECT_NE(again, first);
    EXPECT_EQ(g_Constructed, 2);
    EXPECT_NE(GUIStateObjects_o::GetStateObject(text, 8), again);
    // Raised gives the exception as text, type and message together, so the wording is checked
    // too.
    EXPECT_EQ(events_test::Raised([] {
                  GUIStateObjects_o::GetStateObject(vo::ClassGetSystemType(NeedsArgument_o::vo_Class()), 9);
              }),
              "System.MissingMethodException: No parameterless constructor defined for this object.");
    EXPECT_EQ(events_test::Raised([] { GUIStateObjects_o::GetStateObject(nullptr, 9); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: type");
}
} // namespace
