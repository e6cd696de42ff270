// The small handle-and-callback classes over counting test natives: the
// compute buffer's checks, releases and finaliser, the displays, culling
// group events and finaliser, and the layout measure callback.
#include "Managed/DorodEngine/CSSLayoutNative.h"
#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/CullingGroup.h"
#include "Managed/DorodEngine/Display.h"
#include "Managed/DorodEngine/EventsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using events_test::Raised;

// ---- what the natives were asked

struct HandleNativeLog
{
    std::vector<std::string> calls;
    // Holds each buffer's m_Ptr as the native found it, so a repeated release shows up as a 0
    // entry.
    std::vector<intptr_t> destroyedPointers;
    int32_t elementSize = 0;
    int32_t elementCount = 0;
    int32_t mouse[2] = {0, 0};
    intptr_t finalizedGroupPointer = 0;
};
// Shared by all the natives below and replaced as a whole in SetUp; a test that checks several
// steps clears single members itself.
HandleNativeLog g_HandleLog;

void HandleInitBuffer(ComputeBuffer_o* buffer, int32_t count, int32_t stride, int32_t type)
{
    g_HandleLog.calls.push_back("init " + std::to_string(count) + " " + std::to_string(stride) + " " +
                                std::to_string(type));
    // Stands for a successful allocation: the managed side learns of the buffer only through this
    // field.
    buffer->m_Ptr = 0x1000;
}
void HandleDestroyBuffer(ComputeBuffer_o* buffer)
{
    // The pointer must be noted before the next line clears it, or each entry would be 0.
    g_HandleLog.destroyedPointers.push_back(buffer->m_Ptr);
    buffer->m_Ptr = 0;
}
void HandleSetData(ComputeBuffer_o*, vo::Vo2ZozArray*, int32_t, int32_t, int32_t count, int32_t elementSize)
{
    g_HandleLog.elementCount = count;
    g_HandleLog.elementSize = elementSize;
}
int32_t HandleRelativeMouseAt(int32_t x, int32_t y, int32_t* rx, int32_t* ry)
{
    g_HandleLog.mouse[0] = x;
    g_HandleLog.mouse[1] = y;
    *rx = 3;
    *ry = 4;
    // The return value is not just a status: RelativeMouseAt hands it back as z, next to the 3 and
    // 4 written above.
    return 1;
}
// The sizes follow from the display's handle, so a result shows which display was asked: handle 9
// gives 90 by 180.
void HandleRenderingExt(intptr_t display, int32_t* w, int32_t* h)
{
    // Adds to what it was given, which the managed side zeroed.
    *w += int32_t(display) * 10;
    *h += int32_t(display) * 20;
}
void HandleGroupFinalizerFailure(CullingGroup_o* group)
{
    g_HandleLog.calls.push_back("finalizer failure");
    // Saved before the pointer is cleared. The clearing is what keeps a second Finalize on the
    // same group silent.
    g_HandleLog.finalizedGroupPointer = group->m_Ptr;
    group->m_Ptr = 0;
}

// ---- managed handlers

std::vector<int32_t> g_HandleEvents;
// The handlers are static and receive only the event, so OnStateClearing needs this to find the
// group whose slot it empties. It is set only while the culling group test needs it.
CullingGroup_o* g_HandleGroup = nullptr;
int g_HandleDisplaysUpdated = 0;
// Holds the static methods that the test delegates point at. HandleDelegate looks them up by name,
// so renaming one also means changing the strings in the tests.
VO_MANAGED_CLASS(HandleHandlers, vo::Object_o, "HandleClassesTests.dll", "Tests", vo::kClassPublic, NO_CTOR(),
    STATIC_METHOD(Public, void, OnState, (CullingGroupEvent_v sphere)),
    STATIC_METHOD(Public, void, OnStateClearing, (CullingGroupEvent_v sphere)),
    STATIC_METHOD(Public, CSSLayout::CSSSize_v, Measure, (intptr_t node, float width, CSSLayout::CSSMeasureMode_v widthMode,
                                                         float height, CSSLayout::CSSMeasureMode_v heightMode)),
    STATIC_METHOD(Public, void, DisplaysUpdated, ()));
VO_DEFINE_TYPE(HandleHandlers_o);
void HandleHandlers_o::OnState(CullingGroupEvent_v sphere)
{
    // Packs the three fields into one number, readable while both states stay below 10: index 7,
    // previous state 1 and current state 0 give 710.
    g_HandleEvents.push_back(sphere.m_Index * 100 + sphere.m_PrevState * 10 + sphere.m_ThisState);
}
void HandleHandlers_o::OnStateClearing(CullingGroupEvent_v sphere)
{
    OnState(sphere);
    // Empties the slot while SendEvents is still going through its records, so the next record
    // finds no handler.
    g_HandleGroup->set_onStateChanged(nullptr);
}
CSSLayout::CSSSize_v HandleHandlers_o::Measure(intptr_t node, float width, CSSLayout::CSSMeasureMode_v widthMode, float height,
                                               CSSLayout::CSSMeasureMode_v heightMode)
{
    CSSLayout::CSSSize_v size;
    // Each argument enters with its own weight, so swapped arguments change the result. Node 5,
    // width 10 and mode 1 give 20 + 1 + 5 = 26; height 20 and mode 2 give 60 + 2 = 62.
    size.width = width * 2 + float(widthMode.value__) + float(node);
    size.height = height * 3 + float(heightMode.value__);
    return size;
}
void HandleHandlers_o::DisplaysUpdated()
{
    ++g_HandleDisplaysUpdated;
}

// The null target suits the static handlers. Each call makes a new delegate object, and the caller
// must keep it reachable where the receiver holds it only weakly.
template <class D> D* HandleDelegate(const char* method)
{
    return static_cast<D*>(
        vo::DelegateCreate(D::vo_Class(), nullptr, vo::ClassGetMethod(HandleHandlers_o::vo_Class(), method, -1)));
}

// Overwrites 16 KB of stack below the caller, where finished calls may have left object pointers
// that a conservative scan would take for live references. It must not be inlined, so that the
// buffer lies in a frame of its own, and volatile stops the compiler from dropping writes that
// nobody reads.
__attribute__((noinline)) void HandleScrubStack()
{
    volatile char buffer[16384];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}
// The order matters: stale stack values go first, then the collection finds the garbage, then its
// finalisers run, so a test can check their effects as soon as this returns.
void HandleCollect()
{
    HandleScrubStack();
    vo::Collect();
    vo::RunPendingFinalizers();
}

class HandleClassesTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        const std::pair<const char*, void*> natives[] = {
            {"DorodEngine.ComputeBuffer::InitBuffer", reinterpret_cast<void*>(&HandleInitBuffer)},
            {"DorodEngine.ComputeBuffer::DestroyBuffer", reinterpret_cast<void*>(&HandleDestroyBuffer)},
            {"DorodEngine.ComputeBuffer::InternalSetData", reinterpret_cast<void*>(&HandleSetData)},
            {"DorodEngine.Display::RelativeMouseAtImpl", reinterpret_cast<void*>(&HandleRelativeMouseAt)},
            {"DorodEngine.Display::GetRenderingExtImpl", reinterpret_cast<void*>(&HandleRenderingExt)},
            {"DorodEngine.CullingGroup::FinalizerFailure", reinterpret_cast<void*>(&HandleGroupFinalizerFailure)},
        };
        for (const auto& native : natives)
            vo::RegisterInternalCall(native.first, native.second);
        g_HandleLog = HandleNativeLog();
        g_HandleEvents.clear();
        g_HandleDisplaysUpdated = 0;
        // Finalises what earlier tests left behind, and the next line discards the warnings this
        // produced. Without both, they would be counted in the test that expects three or four
        // warnings.
        HandleCollect();
        TakeLog();
    }
};

TEST_F(HandleClassesTest, TheBufferTypeAndTheMeasureModeNameTheirValues)
{
    // The buffer type is a set of bits (the engine's kComputeBuffer* values);
    // the measure mode one of three values.
    const struct
    {
        vo::Vo2ZozString* text;
        const char* expected;
    } cases[] = {
        {vo::EnumValueToString(ComputeBufferType::Default), "Default"},
        {vo::EnumValueToString(static_cast<ComputeBufferType>(256)), "IndirectArguments"},
        {vo::EnumValueToString(ComputeBufferType::Append | ComputeBufferType::Counter), "Append, Counter"},
        {vo::EnumValueToString(CSSLayout::CSSMeasureMode::AtMost), "AtMost"},
        {vo::EnumValueToString(static_cast<CSSLayout::CSSMeasureMode>(7)), "7"},
    };
    // A combination of bits prints as its names joined by commas, and a value without a name, such
    // as 7, prints as its number.
    for (const auto& c : cases)
        EXPECT_EQ(events_test::Utf8(c.text), c.expected);
}

TEST_F(HandleClassesTest, ComputeBufferChecksItsArgumentsBeforeTheNative)
{
    struct Case
    {
        int32_t count, stride;
        const char* raised;
    } const cases[] = {
        {4, 0, ""},
        {4, 16, ""},
        {0, 4, "System.ArgumentException: Attempting to create a zero length compute buffer\nParameter name: count"},
        {-1, 4, "System.ArgumentException: Attempting to create a zero length compute buffer\nParameter name: count"},
        {4, -1,
         "System.ArgumentException: Attempting to create a compute buffer with a negative stride\nParameter name: "
         "stride"},
    };
    for (const Case& c : cases)
    {
        g_HandleLog.calls.clear();
        ComputeBuffer_o* made = nullptr;
        EXPECT_EQ(Raised([&] { made = NewComputeBuffer(c.count, c.stride, 2); }), c.raised) << c.count << " " << c.stride;
        const bool accepted = c.raised[0] == '\0';
        // A refused request must leave the log empty, which shows that the check ran before the
        // native; an accepted one makes exactly one init call.
        EXPECT_EQ(g_HandleLog.calls.size(), accepted ? 1u : 0u);
        if (accepted)
        {
            EXPECT_EQ(g_HandleLog.calls[0], "init " + std::to_string(c.count) + " " + std::to_string(c.stride) + " 2");
            // Releasing here keeps the finaliser from warning about this buffer in a later
            // collection.
            made->Release();
        }
    }
}

TEST_F(HandleClassesTest, ComputeBufferReleasesAndTheFinaliserWarnsOnlyForUnreleasedBuffers)
{
    ComputeBuffer_o* buffer = NewComputeBuffer(8, 4, 0);
    buffer->Release();
    buffer->Dispose();
    // Both calls reach the native. Release passes 0x1000, the native sets the pointer to zero, and
    // Dispose then passes that 0.
    EXPECT_EQ(g_HandleLog.destroyedPointers, (std::vector<intptr_t>{0x1000, 0}));
    EXPECT_EQ(buffer->m_Ptr, 0);

    // One released and a few unreleased buffers become garbage.
    [] {
        // Allocated inside a lambda so that the pointers lie in a frame that has ended before the
        // collection scans the stack.
        NewComputeBuffer(1, 4, 0)->Release();
        for (int i = 0; i < 4; ++i)
            NewComputeBuffer(1, 4, 0);
    }();
    // Drops the entry made by the explicit Release above, so that anything found later must come
    // from a finaliser.
    g_HandleLog.destroyedPointers.clear();
    HandleCollect();
    int warnings = 0;
    for (const events_test::CapturedLog& entry : TakeLog())
    {
        EXPECT_EQ(entry.type, 2);
        EXPECT_EQ(entry.text, "GarbageCollector disposing of ComputeBuffer allocated but not released. Please use "
                              "ComputeBuffer.Release() or .Dispose() to manually release the buffer.");
        ++warnings;
    }
    // Conservative scanning may keep one; the released one never warns.
    EXPECT_GE(warnings, 3);
    // Four buffers were left unreleased; a fifth warning would mean that the released one had
    // warned too.
    EXPECT_LE(warnings, 4);
    EXPECT_TRUE(g_HandleLog.destroyedPointers.empty()) << "the finaliser does not destroy through the native";
}

TEST_F(HandleClassesTest, SetDataPassesTheElementSizeAndRefusesElementsWithoutABytewiseForm)
{
    ComputeBuffer_o* buffer = NewComputeBuffer(8, 4, 0);
    buffer->SetData(vo::Array<float>::New(6));
    EXPECT_EQ(g_HandleLog.elementCount, 6);
    EXPECT_EQ(g_HandleLog.elementSize, 4);
    buffer->SetData(vo::Array<Vector3_v>::New(2));
    // Three floats of four bytes each.
    EXPECT_EQ(g_HandleLog.elementSize, 12);
    // A marker that the fake would overwrite with the array length, 3, if a refused array got
    // through.
    g_HandleLog.elementCount = -1;
    for (vo::Vo2ZozArray* refused : {static_cast<vo::Vo2ZozArray*>(vo::Array<bool>::New(3)),
                                     static_cast<vo::Vo2ZozArray*>(vo::Array<vo::Vo2ZozString*>::New(3))})
        EXPECT_NE(Raised([&] { buffer->SetData(refused); }).find("Parameter name: data"), std::string::npos);
    EXPECT_EQ(Raised([&] { buffer->SetData(nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: data");
    EXPECT_EQ(g_HandleLog.elementCount, -1) << "nothing refused reached the native";
    buffer->Release();
}

TEST_F(HandleClassesTest, DisplaysStartWithTheMainOneAndAreReplacedByTheEngine)
{
    vo::Array<Display_o*>* initial = Display_o::get_displays();
    ASSERT_EQ(vo::ArrayLength(initial), 1u);
    EXPECT_EQ(initial->Data()[0]->nativeDisplay, 0);
    Display_o* main = Display_o::get_main();
    EXPECT_EQ(main, initial->Data()[0]);

    const Vector3_v relative = Display_o::RelativeMouseAt(Vector3_v{10.9f, -0.5f, 0});
    // The coordinates are cut towards zero, not rounded down: 10.9 becomes 10 and -0.5 becomes 0,
    // not -1.
    EXPECT_EQ(g_HandleLog.mouse[0], 10);
    EXPECT_EQ(g_HandleLog.mouse[1], 0);
    EXPECT_EQ(relative.x, 3.0f);
    EXPECT_EQ(relative.y, 4.0f);
    EXPECT_EQ(relative.z, 1.0f);

    Display_o::add_onDisplaysUpdated(HandleDelegate<Display_DisplaysUpdatedDelegate_o>("DisplaysUpdated"));
    auto* handles = vo::Array<intptr_t>::New(2);
    handles->Data()[0] = 7;
    handles->Data()[1] = 9;
    Display_o::RecreateDisplayList(handles);
    Display_o::FireDisplaysUpdated();
    // Exactly one after both calls: rebuilding the list does not raise the event itself, only
    // FireDisplaysUpdated does.
    EXPECT_EQ(g_HandleDisplaysUpdated, 1);
    vo::Array<Display_o*>* two = Display_o::get_displays();
    ASSERT_EQ(vo::ArrayLength(two), 2u);
    EXPECT_EQ(two->Data()[1]->nativeDisplay, 9);
    // The main display follows the first entry of the new list.
    EXPECT_EQ(Display_o::get_main(), two->Data()[0]);
    EXPECT_EQ(two->Data()[1]->get_renderingWidth(), 90);
    EXPECT_EQ(two->Data()[1]->get_renderingHeight(), 180);

    // An empty list replaces the array, then fails on the main display.
    EXPECT_EQ(Raised([&] { Display_o::RecreateDisplayList(vo::Array<intptr_t>::New(0)); }),
              "System.IndexOutOfRangeException: Index was outside the bounds of the array.");
    // The failure comes after the swap, so the list is already empty while the main display is
    // still the one from the previous list.
    EXPECT_EQ(vo::ArrayLength(Display_o::get_displays()), 0u);
    EXPECT_EQ(Display_o::get_main(), two->Data()[0]);
    // Back to one display for the tests after.
    auto* one = vo::Array<intptr_t>::New(1);
    // The single handle keeps its initial value of 0, the same as the main display had at the
    // start. The list is static and would otherwise carry over into other tests.
    Display_o::RecreateDisplayList(one);
    // This is a different delegate object from the one added, so removal depends on delegates
    // being matched by target and method, not by identity.
    Display_o::remove_onDisplaysUpdated(HandleDelegate<Display_DisplaysUpdatedDelegate_o>("DisplaysUpdated"));
}

TEST_F(HandleClassesTest, CullingGroupEventsGoToTheSlotReadBeforeEachRecord)
{
    auto* group = static_cast<CullingGroup_o*>(vo::ObjectNewChecked(CullingGroup_o::vo_Class()));
    g_HandleGroup = group;
    const CullingGroupEvent_v records[3] = {{4, 0, 1}, {7, 1, 0}, {9, 1, 1}};
    // The records are passed as a bare address with a count, so the array must outlive each
    // SendEvents call.
    const intptr_t address = reinterpret_cast<intptr_t>(records);
    group->SendEvents(address, 3);
    EXPECT_TRUE(g_HandleEvents.empty()) << "no slot";
    group->set_onStateChanged(HandleDelegate<CullingGroup_StateChanged_o>("OnState"));
    group->SendEvents(address, 0);
    EXPECT_TRUE(g_HandleEvents.empty()) << "no records";
    group->SendEvents(address, 3);
    EXPECT_EQ(g_HandleEvents, (std::vector<int32_t>{401, 710, 911}));
    g_HandleEvents.clear();
    group->set_onStateChanged(HandleDelegate<CullingGroup_StateChanged_o>("OnStateClearing"));
    // An empty slot at the start is ignored quietly, as the first call showed, but it is read
    // again for each record without that check. The first record is delivered and clears the slot,
    // and the second then raises, so only 401 is recorded.
    EXPECT_EQ(Raised([&] { group->SendEvents(address, 3); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(g_HandleEvents, (std::vector<int32_t>{401}));
    g_HandleGroup = nullptr;

    // The finaliser reports only a group that still has its pointer.
    group->m_Ptr = 0x40;
    // The first call reports 0x40 and the fake clears the pointer; the second finds zero and stays
    // silent, leaving one entry.
    group->Finalize();
    group->Finalize();
    EXPECT_EQ(g_HandleLog.calls, (std::vector<std::string>{"finalizer failure"}));
    EXPECT_EQ(g_HandleLog.finalizedGroupPointer, 0x40);
}

TEST_F(HandleClassesTest, MeasureRequestsReachOnlyALiveRegisteredMeasureFunction)
{
    using namespace CSSLayout;
    // The -1 values mark slots that have not been written; Measure cannot produce them from the
    // inputs used here.
    float result[3] = {-1, -1, -1};
    const intptr_t address = reinterpret_cast<intptr_t>(result);
    CSSMeasureMode_v exactly{1};
    CSSMeasureMode_v atMost{2};
    Native_o::CSSNodeMeasureInvoke(5, 10, exactly, 20, atMost, address);
    EXPECT_EQ(result[0], -1.0f) << "no function: nothing written";

    MeasureFunction_o* measure = HandleDelegate<MeasureFunction_o>("Measure");
    // Registration does not keep the delegate alive, because the registry holds weak references.
    // The strong handle does so until it is freed below.
    uint32_t keep = vo::GCHandleNew(measure, vo::kGCHandleKindStrong);
    Native_o::CSSNodeSetMeasureFunc(5, measure);
    EXPECT_EQ(Native_o::GetDelegate(5), measure);
    Native_o::CSSNodeMeasureInvoke(5, 10, exactly, 20, atMost, address);
    EXPECT_EQ(result[0], 26.0f);
    EXPECT_EQ(result[1], 62.0f);
    EXPECT_EQ(result[2], -1.0f) << "two floats only";
    Native_o::CSSNodeResetMeasureFunc(5);
    EXPECT_EQ(Native_o::GetDelegate(5), nullptr);
    vo::GCHandleFree(keep);

    // A weak reference to another delegate type, and one whose target died.
    auto* registry = Native_o::vo_GetStatics()->s_MeasureFunctions;
    // Written straight into the registry to get past CSSNodeSetMeasureFunc, which takes only
    // measure functions. The lookup must answer null for a live target of the wrong type.
    registry->Set(6, vo::WeakReferenceNew(HandleDelegate<Display_DisplaysUpdatedDelegate_o>("DisplaysUpdated")));
    EXPECT_EQ(Native_o::GetDelegate(6), nullptr);
    [] {
        // Nothing else refers to these eight delegates, so the collection is free to take them.
        for (intptr_t node = 10; node < 18; ++node)
            Native_o::CSSNodeSetMeasureFunc(node, HandleDelegate<MeasureFunction_o>("Measure"));
    }();
    HandleCollect();
    int dead = 0;
    for (intptr_t node = 10; node < 18; ++node)
    {
        // Set again for each node, since a surviving function leaves its own result behind.
        result[0] = -1;
        Native_o::CSSNodeMeasureInvoke(node, 1, exactly, 1, atMost, address);
        const bool gone = Native_o::GetDelegate(node) == nullptr;
        // The two views must agree: the result is untouched exactly when the lookup finds no
        // function. A survivor on node 10 would write 2 + 1 + 10 = 13.
        EXPECT_EQ(result[0] == -1.0f, gone) << node;
        dead += gone ? 1 : 0;
    }
    // Conservative scanning may keep a stray function alive.
    EXPECT_GE(dead, 6);
}
} // namespace
