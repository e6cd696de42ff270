// The type-tree, tolerant and byte-swapped kinds over every engine row, with
// the core module's own value types and engine-backed classes (a stand-in
// for PropertyName, which the core module does not define yet, and the
// tests' own immediate-mode GUI style). The streamed write kind gives the bytes; the
// generated tree must describe them exactly: read back tolerantly through
// that tree, and byte-swapped after a swap driven by that tree, the instance
// writes the same bytes again.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Gradient.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MathBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Mono/Serialization/Testing/CollectTestGarbage.h"
#include "Runtime/Mono/Serialization/Testing/CoreModuleStandIns.h"
#include "Runtime/Mono/Serialization/Testing/GUIStyleStandIn.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/Gradient.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
constexpr const char* kTests = "FieldNamedFormTests.dll";

// The core module's value types and engine-backed classes. The value types
// are filled and compared as runs of 32-bit words (rows are found by class,
// and only the size matters to them).
using DorodEngine::Bounds_v;
using DorodEngine::Color32_v;
using DorodEngine::Matrix4x4_v;
using DorodEngine::Vector3_v;
using DorodEngine::LayerMask_v;
using Curve_o = DorodEngine::AnimationCurve_o;
using Gradient_o = DorodEngine::Gradient_o;
using Offset_o = DorodEngine::RectOffset_o;
AnimationCurve& ValueOf(Curve_o* curve)
{
    return *reinterpret_cast<AnimationCurve*>(curve->m_Ptr);
}
Gradient& ValueOf(Gradient_o* gradient)
{
    return *reinterpret_cast<Gradient*>(gradient->m_Ptr);
}
RectOffsetValue& ValueOf(Offset_o* offset)
{
    return *reinterpret_cast<RectOffsetValue*>(offset->nativeRectOffset);
}

// The one the core module does not define yet.
#define NF_W1(FIELD, STATIC) FIELD(uint32_t, w0, vo::kFieldPublic)
CORE_MODULE_STAND_IN(PropertyName_v, "PropertyName", NF_W1)

template<class V>
uint32_t Word(const V& value, size_t index = 0)
{
    uint32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&value) + 4 * index, 4);
    return word;
}
template<class V>
void SetWord(V& value, uint32_t word)
{
    static_assert(sizeof(V) == 4, "one word");
    std::memcpy(&value, &word, 4);
}

// The immediate-mode GUI's style, its class defined at the end of the file.
using guistylestandin::g_StyleAfterDeserialize;
using guistylestandin::GUIStyle_o;
using guistylestandin::ValueOf;

// [Serializable] class Item { public string name; public Color32 tint; }
#define NF_ITEM_FIELDS(FIELD, STATIC)                \
    FIELD(vo::Vo2ZozString*, name, vo::kFieldPublic) \
    FIELD(Color32_v, tint, vo::kFieldPublic)
struct Item_o : vo::Vo2ZozObject
{
    VO_FIELDS(NF_ITEM_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Item_o, vo::NoStatics, kTests, "Tests", "Item", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, NF_ITEM_FIELDS, VO_NO_METHODS, nullptr)

#define NF_ROWS_FIELDS(FIELD, STATIC)                                     \
    FIELD(bool, flag, vo::kFieldPublic)                                   \
    FIELD(Vector3_v, position, vo::kFieldPublic)                          \
    FIELD(Bounds_v, bounds, vo::kFieldPublic)                             \
    FIELD(Matrix4x4_v, matrix, vo::kFieldPublic)                          \
    FIELD(Color32_v, tint, vo::kFieldPublic)                              \
    FIELD(LayerMask_v, mask, vo::kFieldPublic)                            \
    FIELD(PropertyName_v, property, vo::kFieldPublic)                     \
    FIELD(int16_t, small, vo::kFieldPublic)                               \
    FIELD(Curve_o*, curve, vo::kFieldPublic)                              \
    FIELD(Gradient_o*, gradient, vo::kFieldPublic)                        \
    FIELD(Offset_o*, offset, vo::kFieldPublic)                            \
    FIELD(vo::Vo2ZozString*, text, vo::kFieldPublic)                      \
    FIELD(vo::Array<Matrix4x4_v>*, matrices, vo::kFieldPublic)            \
    FIELD(vo::Array<Color32_v>*, tints, vo::kFieldPublic)                 \
    FIELD(vo::Array<PropertyName_v>*, properties, vo::kFieldPublic)       \
    FIELD(vo::Array<bool>*, flags, vo::kFieldPublic)                      \
    FIELD(vo::List<uint16_t>*, codes, vo::kFieldPublic)                   \
    FIELD(vo::Array<Curve_o*>*, curves, vo::kFieldPublic)                 \
    FIELD(vo::Array<Gradient_o*>*, gradients, vo::kFieldPublic)           \
    FIELD(vo::Array<Offset_o*>*, offsets, vo::kFieldPublic)               \
    FIELD(vo::Array<vo::Vo2ZozString*>*, names, vo::kFieldPublic)         \
    FIELD(vo::Array<Item_o*>*, items, vo::kFieldPublic)                   \
    FIELD(DorodEngine::MonoBehaviour_o*, target, vo::kFieldPublic)        \
    FIELD(GUIStyle_o*, style, vo::kFieldPublic)                              \
    FIELD(vo::Array<GUIStyle_o*>*, styles, vo::kFieldPublic)                 \
    FIELD(int32_t, last, vo::kFieldPublic)
struct Rows_o : DorodEngine::MonoBehaviour_o
{
    VO_FIELDS(NF_ROWS_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Rows_o, vo::NoStatics, kTests, "Tests", "Rows", DorodEngine::MonoBehaviour_o, vo::kClassPublic,
                NF_ROWS_FIELDS, VO_NO_METHODS, nullptr)

vo::ImageInfo* RegisterTestClasses()
{
    vo::ClassInfo* classes[] = {Item_o::vo_Class(), GUIStyle_o::vo_Class(), Rows_o::vo_Class()};
    for (vo::ClassInfo* k : classes)
        vo::RegisterClass(k);
    return vo::ImageGet(kTests);
}

template<class T>
T* New()
{
    T* object = static_cast<T*>(vo::ObjectNew(T::vo_Class()));
    ScriptingObjectRunDefaultConstructor(object);
    return object;
}
template<class V>
void FillWords(V& value, uint32_t base)
{
    uint32_t* words = reinterpret_cast<uint32_t*>(&value);
    for (size_t i = 0; i < sizeof(V) / 4; ++i)
        words[i] = base + static_cast<uint32_t>(i) * 0x01010101u;
}

Rows_o* MakeRows()
{
    Rows_o* rows = New<Rows_o>();
    rows->flag = true;
    FillWords(rows->position, 0x3F800000u);
    FillWords(rows->bounds, 0x40000000u);
    FillWords(rows->matrix, 0x41000000u);
    SetWord(rows->tint, 0x04030201u);
    SetWord(rows->mask, 0x80000001u);
    rows->property.w0 = 77;
    rows->small = -3;
    rows->curve = New<Curve_o>();
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f), Keyframe(2.0f, -1.0f)};
    ValueOf(rows->curve).Assign(keys, keys + 2);
    ValueOf(rows->curve).SetPostInfinityInternal(8);
    rows->gradient = New<Gradient_o>();
    ValueOf(rows->gradient).SetMode(1);
    rows->offset = New<Offset_o>();
    ValueOf(rows->offset) = RectOffsetValue{1, -2, 3, -4};
    rows->text = vo::StringNew("rows");
    rows->matrices = vo::Array<Matrix4x4_v>::New(2);
    FillWords(rows->matrices->Data()[0], 0x10u);
    FillWords(rows->matrices->Data()[1], 0x20u);
    rows->tints = vo::Array<Color32_v>::New(3);
    for (uint32_t i = 0; i < 3; ++i)
        SetWord(rows->tints->Data()[i], 0x0A0B0C00u + i);
    rows->properties = vo::Array<PropertyName_v>::New(2);
    rows->properties->Data()[0].w0 = 5;
    rows->properties->Data()[1].w0 = 6;
    rows->flags = vo::Array<bool>::New(3);
    rows->flags->Data()[1] = true;
    rows->codes = vo::List<uint16_t>::New();
    rows->codes->Add(0x1234);
    rows->codes->Add(0xFFFE);
    rows->curves = vo::Array<Curve_o*>::New(1);
    SetManagedArrayElementObject(rows->curves, 0, rows->curve);
    rows->gradients = vo::Array<Gradient_o*>::New(1);
    SetManagedArrayElementObject(rows->gradients, 0, rows->gradient);
    rows->offsets = vo::Array<Offset_o*>::New(2);
    SetManagedArrayElementObject(rows->offsets, 1, rows->offset);
    rows->names = vo::Array<vo::Vo2ZozString*>::New(2);
    SetManagedArrayElementObject(rows->names, 0, vo::StringNew("first"));
    SetManagedArrayElementObject(rows->names, 1, vo::StringNew(""));
    rows->items = vo::Array<Item_o*>::New(2);
    for (size_t i = 0; i < 2; ++i)
    {
        Item_o* item = New<Item_o>();
        item->name = vo::StringNew(i == 0 ? "item a" : "item bb");
        SetWord(item->tint, 0x11223344u + static_cast<uint32_t>(i));
        SetManagedArrayElementObject(rows->items, i, item);
    }
    rows->style = New<GUIStyle_o>();
    GUIStyleValue& style = ValueOf(rows->style);
    style.name = core::string("button");
    style.hover.textColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f);
    style.padding = RectOffsetValue{4, 3, 2, 1};
    style.fontSize = 12;
    style.wordWrap = 1;
    style.richText = 0;
    style.contentOffset = Vector2f(1.5f, -2.0f);
    style.stretchHeight = 1;
    rows->styles = vo::Array<GUIStyle_o*>::New(2);
    SetManagedArrayElementObject(rows->styles, 0, rows->style);
    rows->last = 0x7EADBEEF;
    return rows;
}

class ScriptFieldNamedFormTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetScriptingExceptionsFatal(false);
        // Opening the tests' image registers the PropertyName stand-in in the
        // core module's image (while it has none) before the manager builds
        // its class tables.
        s_Manager = StartMonoManagerForTests(kTests, &RegisterTestClasses, [] {
            // The constructors and finalisers of the core module's curves,
            // gradients and offsets make and free their engine values natively.
            RegisterInternalCalls_MathBindings();
            // As the immediate-mode GUI module does before the tables are built.
            SetGUIStyleScriptingClass(GUIStyle_o::vo_Class());
        });
        ASSERT_NE(nullptr, s_Manager);
    }
    static void TearDownTestSuite()
    {
        StopMonoManagerForTests(s_Manager);
        SetGUIStyleScriptingClass(nullptr);
        // The objects made here that are garbage now free their engine values.
        testgarbage::CollectTestGarbage();
        guistylestandin::FreeGUIStyles();
    }

    // Each test's garbage frees its engine values right after it, while no
    // later call has left the collector stale addresses to its objects.
    void TearDown() override { testgarbage::CollectTestGarbage(); }

    static dynamic_array<uint8_t> Write(Rows_o* rows)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        TransferScriptFields(writer, rows, Rows_o::vo_Class(), nullptr);
        writer.GetCachedWriter().CompleteWriting();
        return bytes;
    }
    static TypeTree Tree()
    {
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(Rows_o::vo_Class(), kTypeTreeTransferKind, list);
        RunFieldTransferCommandList(list, &generator, nullptr, Rows_o::vo_Class());
        generator.EndTransfer();
        return tree;
    }
    static MonoManager* s_Manager;
};
MonoManager* ScriptFieldNamedFormTest::s_Manager = nullptr;

// Copies the value of node at in[position] to out with every number
// byte-reversed, walking the tree: counts of array nodes, leaves by their
// sizes, alignment after marked nodes. The Color32 word keeps its order.
size_t SwapByTree(const TypeTreeIterator& node, const dynamic_array<uint8_t>& in, size_t position,
                  dynamic_array<uint8_t>& out)
{
    auto align = [&]() {
        while (position % 4 != 0)
        {
            out.push_back(position < in.size() ? in[position] : 0);
            ++position;
        }
    };
    const TypeTreeNode& record = node.GetNode();
    if (record.m_TypeFlags != 0)
    {
        int32_t count = 0;
        std::memcpy(&count, in.data() + position, 4);
        for (int i = 3; i >= 0; --i)
            out.push_back(in[position + static_cast<size_t>(i)]);
        position += 4;
        const TypeTreeIterator element = node.FirstChild().NextSibling();
        for (int32_t i = 0; i < count; ++i)
            position = SwapByTree(element, in, position, out);
    }
    else if (node.FirstChild().IsNull())
    {
        const size_t size = static_cast<size_t>(record.m_ByteSize);
        const bool keep = std::strcmp(node.Name(), "rgba") == 0;
        for (size_t i = 0; i < size; ++i)
            out.push_back(in[position + (keep ? i : size - 1 - i)]);
        position += size;
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            position = SwapByTree(child, in, position, out);
    }
    if ((record.m_MetaFlag & kAlignBytesFlag) != 0)
        align();
    return position;
}

Rows_o* ReadTolerantly(const TypeTree& tree, dynamic_array<uint8_t>& bytes)
{
    Rows_o* copy = New<Rows_o>();
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree, source, 0, bytes.size());
    EXPECT_NE(reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true), 0);
    TransferScriptFields(reader, copy, Rows_o::vo_Class(), nullptr);
    reader.EndTransfer();
    reader.End();
    return copy;
}

Rows_o* ReadSwapped(dynamic_array<uint8_t>& bytes, uint64_t* consumed = nullptr)
{
    Rows_o* copy = New<Rows_o>();
    FieldTransferCommandList list;
    BuildFieldTransferCommandsForClass(Rows_o::vo_Class(), kByteSwappedReadTransferKind, list);
    MemoryCacheReader source(bytes);
    StreamedBinaryReader reader(0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    RunFieldTransferCommandList(list, &reader, copy, Rows_o::vo_Class());
    if (consumed != nullptr)
        *consumed = reader.GetCachedReader().GetAbsolutePosition();
    reader.GetCachedReader().End();
    return copy;
}

// The fields' classes are those the rows name (else they would be described
// and read as plain structs, and the trees below would miss the engine rows).
TEST_F(ScriptFieldNamedFormTest, EveryEngineTypeOfTheFieldsHasItsRow)
{
    const std::pair<vo::ClassInfo*, ScriptFieldRow> cases[] = {
        {Vector3_v::vo_Class(), kScriptFieldRowVector3},
        {Bounds_v::vo_Class(), kScriptFieldRowBounds},
        {Matrix4x4_v::vo_Class(), kScriptFieldRowMatrix4x4},
        {Color32_v::vo_Class(), kScriptFieldRowColor32},
        {LayerMask_v::vo_Class(), kScriptFieldRowLayerMask},
        {PropertyName_v::vo_Class(), kScriptFieldRowPropertyName},
        {Curve_o::vo_Class(), kScriptFieldRowAnimationCurve},
        {Gradient_o::vo_Class(), kScriptFieldRowGradient},
        {Offset_o::vo_Class(), kScriptFieldRowRectOffset},
        {GUIStyle_o::vo_Class(), kScriptFieldRowGUIStyle},
    };
    for (const auto& [klass, row] : cases)
    {
        SCOPED_TRACE(klass->name);
        EXPECT_EQ(static_cast<int>(row), static_cast<int>(FindScriptFieldRowOfClass(klass)));
    }
}

TEST_F(ScriptFieldNamedFormTest, TheTreeDescribesTheWrittenBytesForTheTolerantReader)
{
    Rows_o* original = MakeRows();
    dynamic_array<uint8_t> written = Write(original);
    const TypeTree tree = Tree();
    LogCapture log;
    g_StyleAfterDeserialize = 0;
    Rows_o* copy = ReadTolerantly(tree, written);
    EXPECT_EQ(log.Count(), 0u);
    // The style field and the two styles of the array were told.
    EXPECT_EQ(g_StyleAfterDeserialize, 3);

    // Every field came back: the copy writes the same bytes.
    dynamic_array<uint8_t> again = Write(copy);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(written.begin(), written.end()));
    // A few by value: the matrix keeps its storage order, the Color32 its
    // bytes, the curve its keys.
    EXPECT_EQ(Word(copy->matrix, 1), Word(original->matrix, 1));
    EXPECT_EQ(Word(copy->tint), 0x04030201u);
    ASSERT_NE(copy->curve, nullptr);
    EXPECT_EQ(ValueOf(copy->curve).GetKeyCount(), 2);
    EXPECT_EQ(ValueOf(copy->curve).GetPostInfinityInternal(), 8);
    ASSERT_NE(copy->gradient, nullptr);
    EXPECT_EQ(ValueOf(copy->gradient).GetMode(), 1);
    ASSERT_NE(copy->offsets, nullptr);
    EXPECT_EQ(ValueOf(copy->offsets->Data()[1]).bottom, -4);
    ASSERT_NE(copy->style, nullptr);
    EXPECT_EQ(std::string(ValueOf(copy->style).name.c_str()), "button");
    EXPECT_FLOAT_EQ(ValueOf(copy->style).contentOffset.y, -2.0f);
}

TEST_F(ScriptFieldNamedFormTest, BigEndianBytesReadBackByteSwapped)
{
    Rows_o* original = MakeRows();
    dynamic_array<uint8_t> written = Write(original);
    const TypeTree tree = Tree();
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    const size_t end = SwapByTree(tree.Root(), written, 0, swapped);
    ASSERT_EQ(end, written.size());
    ASSERT_EQ(swapped.size(), written.size());

    LogCapture log;
    uint64_t consumed = 0;
    g_StyleAfterDeserialize = 0;
    Rows_o* copy = ReadSwapped(swapped, &consumed);
    EXPECT_EQ(g_StyleAfterDeserialize, 3);
    EXPECT_EQ(consumed, swapped.size());
    EXPECT_EQ(log.Count(), 0u);

    dynamic_array<uint8_t> again = Write(copy);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(written.begin(), written.end()));
    // The Color32 word stays r, g, b, a in both byte orders.
    EXPECT_EQ(Word(copy->tint), 0x04030201u);
    EXPECT_EQ(copy->last, 0x7EADBEEF);
}

TEST_F(ScriptFieldNamedFormTest, CutBigEndianBytesEndInAnErrorWithoutTouchingWhatFollows)
{
    Rows_o* original = MakeRows();
    dynamic_array<uint8_t> written = Write(original);
    const TypeTree tree = Tree();
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    SwapByTree(tree.Root(), written, 0, swapped);
    FieldTransferCommandList list;
    BuildFieldTransferCommandsForClass(Rows_o::vo_Class(), kByteSwappedReadTransferKind, list);
    for (size_t size = 0; size < swapped.size(); size += 3)
    {
        SCOPED_TRACE(size);
        dynamic_array<uint8_t> cut(kMemTempAlloc);
        cut.assign(swapped.begin(), swapped.begin() + size);
        Rows_o* copy = New<Rows_o>();
        copy->last = 5;
        MemoryCacheReader source(cut);
        StreamedBinaryReader reader(0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, cut.size());
        LogCapture log;
        RunFieldTransferCommandList(list, &reader, copy, Rows_o::vo_Class());
        reader.GetCachedReader().End();
        EXPECT_GT(log.Count(), 0u);
        EXPECT_EQ(copy->last, 5);
    }
}
// A style count that the bytes left just let through (one byte a style for
// the tolerant reader, four for the byte-swapped one): styles are far larger
// in memory than that, so the count is refused as corruption rather than
// allocated, and the array comes back empty.
TEST_F(ScriptFieldNamedFormTest, StyleCountsAsLargeAsTheBytesLeftAreRefused)
{
    Rows_o* original = MakeRows();
    original->styles = vo::Array<GUIStyle_o*>::New(0);
    dynamic_array<uint8_t> written = Write(original);
    const TypeTree tree = Tree();
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    SwapByTree(tree.Root(), written, 0, swapped);
    const uint32_t count = 1u << 16;
    // More memory than 32 bytes for each stored byte left.
    static_assert(sizeof(GUIStyleValue) > 128);
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "byte-swapped" : "tolerant");
        const dynamic_array<uint8_t>& stored = bigEndian ? swapped : written;
        // The styles' count is the word before the last field; the bytes
        // after it are zeros.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(stored.begin(), stored.end() - 4);
        uint8_t* word = bytes.data() + bytes.size() - 4;
        for (int i = 0; i < 4; ++i)
            word[bigEndian ? 3 - i : i] = static_cast<uint8_t>(count >> (8 * i));
        bytes.resize_initialized(bytes.size() + count * 4, 0);

        LogCapture log;
        Rows_o* copy = bigEndian ? ReadSwapped(bytes) : ReadTolerantly(tree, bytes);
        EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]"));
        if (copy->styles != nullptr)
        {
            EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(copy->styles)), 0u);
        }
    }
}

TEST_F(ScriptFieldNamedFormTest, BothReadersHoldTheirObjectsUnderACollectionAtEveryAllocation)
{
    Rows_o* original = MakeRows();
    dynamic_array<uint8_t> written = Write(original);
    const TypeTree tree = Tree();
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    SwapByTree(tree.Root(), written, 0, swapped);
    vo::SetGCStressMode(true);
    Rows_o* tolerant = ReadTolerantly(tree, written);
    Rows_o* byteSwapped = ReadSwapped(swapped);
    vo::SetGCStressMode(false);
    vo::Collect();
    dynamic_array<uint8_t> fromTolerant = Write(tolerant);
    dynamic_array<uint8_t> fromSwapped = Write(byteSwapped);
    const std::vector<uint8_t> expected(written.begin(), written.end());
    EXPECT_EQ(std::vector<uint8_t>(fromTolerant.begin(), fromTolerant.end()), expected);
    EXPECT_EQ(std::vector<uint8_t>(fromSwapped.begin(), fromSwapped.end()), expected);
}
} // namespace

GUI_STYLE_STAND_IN_CLASS(kTests)
