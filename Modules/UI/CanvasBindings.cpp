#include "Modules/UI/CanvasBindings.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// ---- vertex streams ---------------------------------------------------------

// The managed UIVertex, byte for byte.
struct CanvasStreamVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 colour;
    Vector2f uv0, uv1, uv2, uv3;
    Vector4f tangent;
};
static_assert(sizeof(CanvasStreamVertex) == 76, "UIVertex is 76 bytes in managed and native memory");

// One managed List argument: the list, its element class and size.
struct CanvasStreamList
{
    ScriptingObjectPtr list;
    ScriptingClassPtr elementClass;
    size_t elementSize;
    const char* parameter;
};

vo::List<uint8_t>* CanvasListOf(ScriptingObjectPtr list)
{
    return reinterpret_cast<vo::List<uint8_t>*>(list);
}

ScriptingArrayPtr CanvasListItems(ScriptingObjectPtr list)
{
    return reinterpret_cast<ScriptingArrayPtr>(CanvasListOf(list)->_items);
}

// The list's elements as they stand (null when it has no items array).
const void* CanvasListData(const CanvasStreamList& stream)
{
    ScriptingArrayPtr items = CanvasListItems(stream.list);
    return items != nullptr ? ScriptingArrayElementAddress(items, 0, stream.elementSize) : nullptr;
}

// Every list given, and each a List of its element type; otherwise the
// exception is raised and false returned.
bool CheckCanvasStreamLists(const CanvasStreamList* lists, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (lists[i].list == nullptr)
        {
            RaiseArgumentNullException(lists[i].parameter);
            return false;
        }
    for (size_t i = 0; i < count; ++i)
        if (lists[i].elementClass == nullptr ||
            ScriptingObjectGetClass(lists[i].list) != vo::ListClassGet(lists[i].elementClass))
        {
            RaiseArgumentException("%s has to be a List of %s", lists[i].parameter,
                                   lists[i].elementClass != nullptr ? vo::ClassGetFullName(lists[i].elementClass)
                                                                    : "its element type");
            return false;
        }
    return true;
}

// Makes room for n elements: the items array is replaced by one of exactly n
// when shorter. Null when that allocation failed (the list is unchanged).
uint8_t* PrepareCanvasStreamList(const CanvasStreamList& stream, size_t n)
{
    vo::List<uint8_t>* typed = CanvasListOf(stream.list);
    ScriptingArrayPtr items = CanvasListItems(stream.list);
    if (items == nullptr || ScriptingArrayLength(items) < n)
    {
        items = ScriptingArrayNew(stream.elementClass, stream.elementSize, n);
        if (items == nullptr)
            return nullptr;
        typed->_items = reinterpret_cast<vo::Array<uint8_t>*>(items);
    }
    return static_cast<uint8_t*>(ScriptingArrayElementAddress(items, 0, stream.elementSize));
}

void FinishCanvasStreamList(const CanvasStreamList& stream, size_t n)
{
    vo::List<uint8_t>* typed = CanvasListOf(stream.list);
    typed->_size = int32_t(n);
    ++typed->_version;
}

// The component lists in the calls' argument order after the vertex list:
// positions, colours, uv0 ... uv3, normals, tangents.
enum CanvasStreamComponent
{
    kStreamPositions,
    kStreamColours,
    kStreamUV0,
    kStreamUV1,
    kStreamUV2,
    kStreamUV3,
    kStreamNormals,
    kStreamTangents,
    kStreamComponentCount
};

struct CanvasStreamArguments
{
    CanvasStreamList lists[kStreamComponentCount + 2]; // vertices, the components, indices
};

CanvasStreamArguments MakeCanvasStreamArguments(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                                                ScriptingObjectPtr colours, ScriptingObjectPtr uv0,
                                                ScriptingObjectPtr uv1, ScriptingObjectPtr uv2,
                                                ScriptingObjectPtr uv3, ScriptingObjectPtr normals,
                                                ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr uiVertex = GetTextRenderingScriptingClasses().uiVertex;
    ScriptingClassPtr int32 = GetCorlibScriptingClasses().int32;
    CanvasStreamArguments a{};
    a.lists[0] = {vertices, uiVertex, sizeof(CanvasStreamVertex), "vertices"};
    a.lists[1 + kStreamPositions] = {positions, core.vector3, sizeof(Vector3f), "positions"};
    a.lists[1 + kStreamColours] = {colours, core.color32, sizeof(ColorRGBA32), "colors"};
    a.lists[1 + kStreamUV0] = {uv0, core.vector2, sizeof(Vector2f), "uv0S"};
    a.lists[1 + kStreamUV1] = {uv1, core.vector2, sizeof(Vector2f), "uv1S"};
    a.lists[1 + kStreamUV2] = {uv2, core.vector2, sizeof(Vector2f), "uv2S"};
    a.lists[1 + kStreamUV3] = {uv3, core.vector2, sizeof(Vector2f), "uv3S"};
    a.lists[1 + kStreamNormals] = {normals, core.vector3, sizeof(Vector3f), "normals"};
    a.lists[1 + kStreamTangents] = {tangents, core.vector4, sizeof(Vector4f), "tangents"};
    a.lists[1 + kStreamComponentCount] = {indices, int32, sizeof(int32_t), "indices"};
    return a;
}

// Where each component sits in a vertex, in the order the split writes them
// (positions, normals, colours, uv0 ... uv3, tangents).
struct CanvasStreamField
{
    CanvasStreamComponent component;
    size_t offset;
};
const CanvasStreamField kCanvasStreamFields[kStreamComponentCount] = {
    {kStreamPositions, offsetof(CanvasStreamVertex, position)}, {kStreamNormals, offsetof(CanvasStreamVertex, normal)},
    {kStreamColours, offsetof(CanvasStreamVertex, colour)},     {kStreamUV0, offsetof(CanvasStreamVertex, uv0)},
    {kStreamUV1, offsetof(CanvasStreamVertex, uv1)},            {kStreamUV2, offsetof(CanvasStreamVertex, uv2)},
    {kStreamUV3, offsetof(CanvasStreamVertex, uv3)},            {kStreamTangents, offsetof(CanvasStreamVertex, tangent)},
};

void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                                                        ScriptingObjectPtr colours, ScriptingObjectPtr uv0,
                                                        ScriptingObjectPtr uv1, ScriptingObjectPtr uv2,
                                                        ScriptingObjectPtr uv3, ScriptingObjectPtr normals,
                                                        ScriptingObjectPtr tangents)
{
    const CanvasStreamArguments a =
        MakeCanvasStreamArguments(vertices, positions, colours, uv0, uv1, uv2, uv3, normals, tangents, nullptr);
    if (!CheckCanvasStreamLists(a.lists, kStreamComponentCount + 1))
        return;
    const size_t n = size_t(CanvasListOf(vertices)->_size);
    if (n > 0 && CanvasListData(a.lists[0]) == nullptr)
        return;
    // All room is made before anything is written.
    uint8_t* out[kStreamComponentCount];
    for (int c = 0; c < kStreamComponentCount; ++c)
        if ((out[c] = PrepareCanvasStreamList(a.lists[1 + c], n)) == nullptr && n > 0)
            return;
    const auto* source = static_cast<const uint8_t*>(CanvasListData(a.lists[0]));
    for (const CanvasStreamField& field : kCanvasStreamFields)
    {
        const CanvasStreamList& list = a.lists[1 + field.component];
        uint8_t* target = out[field.component];
        for (size_t i = 0; i < n; ++i)
            std::memcpy(target + i * list.elementSize, source + i * sizeof(CanvasStreamVertex) + field.offset,
                        list.elementSize);
        FinishCanvasStreamList(list, n);
    }
}

void CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr indices)
{
    const CanvasStreamArguments a = MakeCanvasStreamArguments(vertices, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, indices);
    const CanvasStreamList pair[2] = {a.lists[0], a.lists[1 + kStreamComponentCount]};
    if (!CheckCanvasStreamLists(pair, 2))
        return;
    const size_t n = size_t(CanvasListOf(vertices)->_size);
    uint8_t* out = PrepareCanvasStreamList(pair[1], n);
    if (out == nullptr && n > 0)
        return;
    std::vector<int32_t> sequence(n);
    for (size_t i = 0; i < n; ++i)
        sequence[i] = int32_t(i);
    if (n > 0)
        std::memcpy(out, sequence.data(), n * sizeof(int32_t));
    FinishCanvasStreamList(pair[1], n);
}

void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                                                        ScriptingObjectPtr colours, ScriptingObjectPtr uv0,
                                                        ScriptingObjectPtr uv1, ScriptingObjectPtr uv2,
                                                        ScriptingObjectPtr uv3, ScriptingObjectPtr normals,
                                                        ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    const CanvasStreamArguments a =
        MakeCanvasStreamArguments(vertices, positions, colours, uv0, uv1, uv2, uv3, normals, tangents, indices);
    if (!CheckCanvasStreamLists(a.lists, kStreamComponentCount + 2))
        return;
    const CanvasStreamList& indexList = a.lists[1 + kStreamComponentCount];
    const size_t n = size_t(CanvasListOf(indices)->_size);
    // Every index must name an element of every component list.
    uint32_t limit = UINT32_MAX;
    for (int c = 0; c < kStreamComponentCount; ++c)
    {
        const int32_t size = CanvasListOf(a.lists[1 + c].list)->_size;
        limit = std::min(limit, uint32_t(size > 0 ? size : 0));
    }
    const auto* index = static_cast<const int32_t*>(CanvasListData(indexList));
    if (n > 0 && index == nullptr)
        return;
    for (size_t i = 0; i < n; ++i)
        if (index[i] < 0 || uint32_t(index[i]) >= limit)
        {
            RaiseSystemException("ArgumentOutOfRangeException",
                                 "Index %d at position %zu is outside the component lists (their least count is %u)",
                                 index[i], i, limit);
            return;
        }
    uint8_t* out = PrepareCanvasStreamList(a.lists[0], n);
    if (out == nullptr && n > 0)
        return;
    index = static_cast<const int32_t*>(CanvasListData(indexList));
    const void* components[kStreamComponentCount];
    for (int c = 0; c < kStreamComponentCount; ++c)
        components[c] = CanvasListData(a.lists[1 + c]);
    for (size_t i = 0; i < n; ++i)
    {
        uint8_t* vertex = out + i * sizeof(CanvasStreamVertex);
        for (const CanvasStreamField& field : kCanvasStreamFields)
        {
            const size_t size = a.lists[1 + field.component].elementSize;
            std::memcpy(vertex + field.offset,
                        static_cast<const uint8_t*>(components[field.component]) + size_t(index[i]) * size, size);
        }
    }
    FinishCanvasStreamList(a.lists[0], n);
}

#define DOROD_UI_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_CanvasEntries[] = {
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SplitUIVertexStreamsInternal",
                   CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SplitIndicesStreamsInternal",
                   CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::CreateUIVertexStreamInternal",
                   CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal),
};
#undef DOROD_UI_ENTRY
} // namespace

void RegisterInternalCalls_UI()
{
    ScriptingAddInternalCalls(s_CanvasEntries, sizeof(s_CanvasEntries) / sizeof(s_CanvasEntries[0]));
}
