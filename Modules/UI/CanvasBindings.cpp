/*
 * Connects the managed canvas classes to the engine: a table at the end pairs each managed method
 * name with a native function, and RegisterInternalCalls_UI hands it to the scripting runtime. The
 * vertex stream calls work straight on the storage of managed Lists; they check the lists, make
 * room, copy elements by stride and only then set the new size. Most other calls resolve their
 * receiver, forward to the engine object and return a plain default when there is none. Object
 * arguments other than the receiver are resolved without raising, so an unusable one reaches the
 * engine as null.
 */
#include "Modules/UI/CanvasBindings.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/RectTransformUtility.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/RectTransform.h"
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
    // The fields lie without gaps: position at 0, normal at 12, colour at 24, uv0 to uv3 at 28,
    // 36, 44 and 52, tangent at 60. Reordering or resizing one shifts the bytes that managed code
    // reads.
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 colour;
    Vector2f uv0, uv1, uv2, uv3;
    Vector4f tangent;
};
// Vertices are copied with this size as the stride, so a single byte more would shift each vertex
// after the first.
static_assert(sizeof(CanvasStreamVertex) == 76, "UIVertex is 76 bytes in managed and native memory");

// One managed List argument: the list, its element class and size.
struct CanvasStreamList
{
    ScriptingObjectPtr list;
    // May be null when the class is not available; CheckCanvasStreamLists then refuses the list.
    ScriptingClassPtr elementClass;
    // Bytes per element in the items array, used both to allocate it and to step through it.
    size_t elementSize;
    // The argument's name as it appears in exceptions.
    const char* parameter;
};

vo::List<uint8_t>* CanvasListOf(ScriptingObjectPtr list)
{
    return reinterpret_cast<vo::List<uint8_t>*>(list);
}

// The array can be longer than the list, so its length is the capacity and _size the number of
// valid elements.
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
    // Nulls are looked for in all lists first, because the second loop reads the class of each
    // object. A null list is therefore reported even if an earlier one has the wrong type.
    for (size_t i = 0; i < count; ++i)
        if (lists[i].list == nullptr)
        {
            RaiseArgumentNullException(lists[i].parameter);
            return false;
        }
    // The class has to be exactly the List of the element class; a class derived from it is
    // refused, as the comparison is by identity.
    for (size_t i = 0; i < count; ++i)
        if (lists[i].elementClass == nullptr ||
            ScriptingObjectGetClass(lists[i].list) != vo::ListClassGet(lists[i].elementClass))
        {
            // Without an element class there is no name to print, so the message falls back to a
            // general wording.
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
    // The old elements are not carried over to a new array, so callers have to write all n. With
    // room for 8, a request for 5 keeps the array and one for 9 replaces it by an array of 9.
    // _size stays as it was until FinishCanvasStreamList.
    vo::List<uint8_t>* typed = CanvasListOf(stream.list);
    ScriptingArrayPtr items = CanvasListItems(stream.list);
    // A list without an array gets one even for n = 0.
    if (items == nullptr || ScriptingArrayLength(items) < n)
    {
        items = ScriptingArrayNew(stream.elementClass, stream.elementSize, n);
        if (items == nullptr)
            return nullptr;
        typed->_items = reinterpret_cast<vo::Array<uint8_t>*>(items);
    }
    return static_cast<uint8_t*>(ScriptingArrayElementAddress(items, 0, stream.elementSize));
}

// The last step for a list, once its elements are written. Raising _version makes a managed
// enumerator that is still running over the list notice the change. With n = 0 the list ends up
// empty, while its array stays.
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
    // Must stay last: it is the number of components and sizes the arrays indexed by them.
    kStreamComponentCount
};

// Slot 0 holds the vertices, slot 1 + c component c and slot 9 the indices, ten in all. The
// components stand together so that a call can check a leading part of the array.
struct CanvasStreamArguments
{
    CanvasStreamList lists[kStreamComponentCount + 2]; // vertices, the components, indices
};

// Fills all ten slots whatever the call needs. A caller passes null for lists it does not have,
// and must then leave those slots out of its check, which would raise for them.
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
    // The 1 + skips the vertex slot; forgetting it pairs a component with its neighbour's list.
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
    // Leads to the matching slot in CanvasStreamArguments and the matching output pointer. The
    // table's order is not that of the enum, so the position in the table cannot be used for this.
    CanvasStreamComponent component;
    // Bytes from the start of a vertex.
    size_t offset;
};
const CanvasStreamField kCanvasStreamFields[kStreamComponentCount] = {
    {kStreamPositions, offsetof(CanvasStreamVertex, position)},
    {kStreamNormals, offsetof(CanvasStreamVertex, normal)},
    {kStreamColours, offsetof(CanvasStreamVertex, colour)},
    {kStreamUV0, offsetof(CanvasStreamVertex, uv0)},
    {kStreamUV1, offsetof(CanvasStreamVertex, uv1)},
    {kStreamUV2, offsetof(CanvasStreamVertex, uv2)},
    {kStreamUV3, offsetof(CanvasStreamVertex, uv3)},
    {kStreamTangents, offsetof(CanvasStreamVertex, tangent)},
};

// Element copies of a size known at compile time (the component sizes are
// 4, 8, 12 and 16 bytes), so each one is a few moves, not a library call.
template <size_t Size>
void CopyCanvasStreamElementsOf(uint8_t* target, size_t targetStride, const uint8_t* source, size_t sourceStride,
                                const int32_t* index, size_t n)
{
    // One loop serves both directions. Splitting normals, element 2 is read at 12 + 2 * 76 = 164
    // and written at 2 * 12 = 24; building vertices swaps the strides and picks the source by
    // index. memcpy works on plain bytes, so the addresses need no particular alignment.
    for (size_t i = 0; i < n; ++i)
        std::memcpy(target + i * targetStride, source + (index != nullptr ? size_t(index[i]) : i) * sourceStride, Size);
}

// n elements of size bytes from source (element i, or element index[i]
// with an index list) to target, each at its stride.
void CopyCanvasStreamElements(size_t size, uint8_t* target, size_t targetStride, const uint8_t* source,
                              size_t sourceStride, const int32_t* index, size_t n)
{
    // The size is known only at run time, so it selects the copy loop once, outside the loop over
    // the elements. The index list is not checked here; callers do that first.
    switch (size)
    {
    case 4: return CopyCanvasStreamElementsOf<4>(target, targetStride, source, sourceStride, index, n);
    case 8: return CopyCanvasStreamElementsOf<8>(target, targetStride, source, sourceStride, index, n);
    case 12: return CopyCanvasStreamElementsOf<12>(target, targetStride, source, sourceStride, index, n);
    case 16: return CopyCanvasStreamElementsOf<16>(target, targetStride, source, sourceStride, index, n);
    // Same copy for a size without a loop of its own, so a new component type works before it gets
    // one.
    default:
        for (size_t i = 0; i < n; ++i)
            std::memcpy(target + i * targetStride,
                        source + (index != nullptr ? size_t(index[i]) : i) * sourceStride, size);
    }
}

// Spreads the vertices over the eight component lists, each of which ends up with as many elements
// as there are vertices.
void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                                                        ScriptingObjectPtr colours, ScriptingObjectPtr uv0,
                                                        ScriptingObjectPtr uv1, ScriptingObjectPtr uv2,
                                                        ScriptingObjectPtr uv3, ScriptingObjectPtr normals,
                                                        ScriptingObjectPtr tangents)
{
    const CanvasStreamArguments a =
        MakeCanvasStreamArguments(vertices, positions, colours, uv0, uv1, uv2, uv3, normals, tangents, nullptr);
    // Vertices and components only: the index slot is null in this call and would be refused.
    if (!CheckCanvasStreamLists(a.lists, kStreamComponentCount + 1))
        return;
    // Taken from the list and not from its array, which may hold spare elements at the end.
    const size_t n = size_t(CanvasListOf(vertices)->_size);
    // A list that claims elements but has no array ends the call before the component lists are
    // touched.
    if (n > 0 && CanvasListData(a.lists[0]) == nullptr)
        return;
    // All room is made before anything is written.
    uint8_t* out[kStreamComponentCount];
    // A null is accepted when n is 0, since nothing will be written through the pointer.
    for (int c = 0; c < kStreamComponentCount; ++c)
        if ((out[c] = PrepareCanvasStreamList(a.lists[1 + c], n)) == nullptr && n > 0)
            return;
    const auto* source = static_cast<const uint8_t*>(CanvasListData(a.lists[0]));
    // If a caller passes one list for two components of the same type, the one later in the table
    // wins: a list given as both positions and normals ends up with the normals.
    for (const CanvasStreamField& field : kCanvasStreamFields)
    {
        const CanvasStreamList& list = a.lists[1 + field.component];
        // An empty stream has no data to offset into.
        if (n > 0)
            CopyCanvasStreamElements(list.elementSize, out[field.component], list.elementSize, source + field.offset,
                                     sizeof(CanvasStreamVertex), nullptr, n);
        FinishCanvasStreamList(list, n);
    }
}

// Writes the sequence 0 to n - 1, one index per vertex, so four vertices give 0, 1, 2, 3. That
// suits the split streams, where no vertex is shared. Only the number of vertices is read, not
// their contents.
void CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr indices)
{
    const CanvasStreamArguments a = MakeCanvasStreamArguments(vertices, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, indices);
    // The two used slots are copied side by side because the check takes a contiguous run, and the
    // component slots between them are null.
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
    // Skipped for an empty list, where out and the vector's data may both be null.
    if (n > 0)
        std::memcpy(out, sequence.data(), n * sizeof(int32_t));
    FinishCanvasStreamList(pair[1], n);
}

// The reverse of the split: vertex i is put together from element indices[i] of each component.
// The indices 0, 1, 2, 2, 3, 0 over four elements give six vertices, with elements 0 and 2 written
// twice.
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
    // The number of indices, not of component elements, decides how many vertices come out.
    const size_t n = size_t(CanvasListOf(indices)->_size);
    // Every index must name an element of every component list.
    uint32_t limit = UINT32_MAX;
    for (int c = 0; c < kStreamComponentCount; ++c)
    {
        // The shortest list sets the limit. With seven lists of 4 and one of 3 the largest valid
        // index is 2, and one empty list makes any index invalid. A size below zero counts as
        // zero.
        const int32_t size = CanvasListOf(a.lists[1 + c].list)->_size;
        limit = std::min(limit, uint32_t(size > 0 ? size : 0));
    }
    const auto* index = static_cast<const int32_t*>(CanvasListData(indexList));
    // Without an array there are no indices to read, and the vertex list stays as it is.
    if (n > 0 && index == nullptr)
        return;
    // The whole index list is checked before room is made, so a bad index leaves the vertex list
    // unchanged.
    for (size_t i = 0; i < n; ++i)
        if (index[i] < 0 || uint32_t(index[i]) >= limit)
        {
            // Names the first bad index, its position and the limit; later ones are not looked at.
            RaiseSystemException("ArgumentOutOfRangeException",
                                 "Index %d at position %zu is outside the component lists (their least count is %u)",
                                 index[i], i, limit);
            return;
        }
    uint8_t* out = PrepareCanvasStreamList(a.lists[0], n);
    if (out == nullptr && n > 0)
        return;
    // The data pointers for the copy are taken after PrepareCanvasStreamList, the one step here
    // that can allocate a managed array.
    index = static_cast<const int32_t*>(CanvasListData(indexList));
    const void* components[kStreamComponentCount];
    // Can be null for a list without an array, which matters only for n = 0: an empty component
    // list has already made the check above refuse a non-empty index list.
    for (int c = 0; c < kStreamComponentCount; ++c)
        components[c] = CanvasListData(a.lists[1 + c]);
    for (const CanvasStreamField& field : kCanvasStreamFields)
    {
        // The component size is also the source stride, as a component list is tightly packed; the
        // target stride is a whole vertex.
        const size_t size = a.lists[1 + field.component].elementSize;
        if (n > 0)
            CopyCanvasStreamElements(size, out + field.offset, sizeof(CanvasStreamVertex),
                                     static_cast<const uint8_t*>(components[field.component]), size, index, n);
    }
    // Reached for n = 0 as well, which empties the vertex list.
    FinishCanvasStreamList(a.lists[0], n);
}

// ---- canvas groups, canvas renderers, canvases --------------------------------

using UI::Canvas;
using UI::CanvasGroup;
using UI::CanvasRenderer;

// The engine object behind a managed argument other than the receiver; null
// for null, destroyed or another class.
template<class T>
T* CanvasArgument(ScriptingObjectPtr wrapper)
{
    // Nothing is raised here. A material of the wrong class, for example, arrives at SetMaterial
    // as null, the same as when the script passed null.
    return wrapper != nullptr ? ObjectCast<T>(GetCachedPtrFromScriptingWrapper(wrapper)) : nullptr;
}

// Keeps a missing engine object a managed null and does not ask for a wrapper.
ScriptingObjectPtr CanvasWrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// The receiver pattern used from here on: ScriptingReceiverOrThrow deals with a missing object,
// and a null from it means there is nothing to call, so a plain value is returned for the managed
// side.
float CanvasGroup_Get_Custom_PropAlpha(ScriptingObjectPtr self)
{
    CanvasGroup* group = ScriptingReceiverOrThrow<CanvasGroup>(self);
    return group != nullptr ? group->GetAlpha() : 0.0f;
}

// Forwards the value as given; no range is applied here.
void CanvasGroup_Set_Custom_PropAlpha(ScriptingObjectPtr self, float value)
{
    if (CanvasGroup* group = ScriptingReceiverOrThrow<CanvasGroup>(self))
        group->SetAlpha(value);
}

// Defines one getter per use. CALL includes its parentheses and follows object->, and the null
// test in front short-circuits, so a missing receiver gives false.
#define DOROD_UI_BOOL_GETTER(CLASS, NAME, CALL)                                                                    \
    ScriptingBool NAME(ScriptingObjectPtr self)                                                                    \
    {                                                                                                              \
        CLASS* object = ScriptingReceiverOrThrow<CLASS>(self);                                                     \
        return BoolToScriptingBool(object != nullptr && object->CALL);                                             \
    }
DOROD_UI_BOOL_GETTER(CanvasGroup, CanvasGroup_Get_Custom_PropInteractable, GetInteractable())
DOROD_UI_BOOL_GETTER(CanvasGroup, CanvasGroup_Get_Custom_PropBlocksRaycasts, GetBlocksRaycasts())
DOROD_UI_BOOL_GETTER(CanvasGroup, CanvasGroup_Get_Custom_PropIgnoreParentGroups, GetIgnoreParentGroups())
DOROD_UI_BOOL_GETTER(CanvasRenderer, CanvasRenderer_Get_Custom_PropCull, GetCull())
DOROD_UI_BOOL_GETTER(CanvasRenderer, CanvasRenderer_Get_Custom_PropHasMoved, HasMoved())
DOROD_UI_BOOL_GETTER(Canvas, Canvas_Get_Custom_PropIsRootCanvas, IsRootCanvas())
DOROD_UI_BOOL_GETTER(Canvas, Canvas_Get_Custom_PropPixelPerfect, GetPixelPerfect())
DOROD_UI_BOOL_GETTER(Canvas, Canvas_Get_Custom_PropOverrideSorting, GetOverrideSorting())
#undef DOROD_UI_BOOL_GETTER

void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBAf* colour)
{
    // The receiver is resolved before the pointer is tested, so a bad receiver is reported even
    // when the colour is null.
    CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self);
    if (renderer != nullptr && colour != nullptr)
        renderer->SetColor(*colour);
}

// The colour comes back through the pointer. Without a receiver it is left unwritten, so the
// caller sees whatever it held before.
void CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObjectPtr self, ColorRGBAf* colour)
{
    CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self);
    if (renderer != nullptr && colour != nullptr)
        *colour = renderer->GetColor();
}

// The rectangle arrives by pointer, and a null one leaves the clipping as it was.
void CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping(ScriptingObjectPtr self, const Rectf* rect)
{
    CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self);
    if (renderer != nullptr && rect != nullptr)
        renderer->EnableRectClipping(*rect);
}

// A call of its own, because a null rectangle in EnableRectClipping does not switch clipping off.
void CanvasRenderer_CUSTOM_DisableRectClipping(ScriptingObjectPtr self)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->DisableRectClipping();
}

// Managed booleans are converted at this border so that the engine only sees a C++ bool.
void CanvasRenderer_Set_Custom_PropHasPopInstruction(ScriptingObjectPtr self, ScriptingBool value)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetHasPopInstruction(ScriptingBoolToBool(value));
}

// 0 without a receiver, which makes a managed loop over the materials do nothing.
int32_t CanvasRenderer_Get_Custom_PropMaterialCount(ScriptingObjectPtr self)
{
    CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self);
    return renderer != nullptr ? renderer->GetMaterialCount() : 0;
}

// The count goes on unchecked; a negative one is left to the renderer.
void CanvasRenderer_Set_Custom_PropMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetMaterialCount(count);
}

// The index is forwarded as it is, and a null material is passed on and not skipped, so a script
// can hand null to a slot.
void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetMaterial(CanvasArgument<Material>(material), index);
}

void CanvasRenderer_Set_Custom_PropPopMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetPopMaterialCount(count);
}

// Works like SetMaterial, but on the separate list sized by set_popMaterialCount.
void CanvasRenderer_CUSTOM_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetPopMaterial(CanvasArgument<Material>(material), index);
}

// Takes any Texture, since the cast is to the base class.
void CanvasRenderer_CUSTOM_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetTexture(CanvasArgument<Texture>(texture));
}

// Kept apart from SetTexture: setting one does not pass anything to the other.
void CanvasRenderer_CUSTOM_SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetAlphaTexture(CanvasArgument<Texture>(texture));
}

// A null or destroyed mesh still reaches the renderer, as null.
void CanvasRenderer_CUSTOM_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetMesh(CanvasArgument<Mesh>(mesh));
}

void CanvasRenderer_CUSTOM_Clear(ScriptingObjectPtr self)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->Clear();
}

void CanvasRenderer_Set_Custom_PropCull(ScriptingObjectPtr self, ScriptingBool value)
{
    if (CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self))
        renderer->SetCull(ScriptingBoolToBool(value));
}

// Falls back to -1, where the other integer getters here fall back to 0.
int32_t CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptingObjectPtr self)
{
    CanvasRenderer* renderer = ScriptingReceiverOrThrow<CanvasRenderer>(self);
    return renderer != nullptr ? renderer->GetAbsoluteDepth() : -1;
}

// There is no receiver, so nothing is raised at this level. A missing point gives false; a missing
// rectangle or camera is passed on as null.
ScriptingBool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect,
                                                                                     const Vector2f* point,
                                                                                     ScriptingObjectPtr camera)
{
    return BoolToScriptingBool(point != nullptr &&
                               UI::RectangleContainsScreenPoint(CanvasArgument<UI::RectTransform>(rect), *point,
                                                                CanvasArgument<Camera>(camera)));
}

// The element is accepted as a plain Transform, where PixelAdjustRect below asks for a
// RectTransform. A null point or result pointer leaves the result unwritten.
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element,
                                                                ScriptingObjectPtr canvas, Vector2f* out)
{
    if (point != nullptr && out != nullptr)
        *out = UI::PixelAdjustPoint(*point, CanvasArgument<Transform>(element), CanvasArgument<Canvas>(canvas));
}

// Only the result pointer is tested; the rectangle and the canvas may go on as null.
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas,
                                                               Rectf* out)
{
    if (out != nullptr)
        *out = UI::PixelAdjustRect(CanvasArgument<UI::RectTransform>(rect), CanvasArgument<Canvas>(canvas));
}

// The engine's enumeration crosses the border as its integer value, so its numbers have to match
// those of the managed enumeration.
int32_t Canvas_Get_Custom_PropRenderMode(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    return canvas != nullptr ? int32_t(canvas->GetRenderMode()) : 0;
}

ScriptingObjectPtr Canvas_Get_Custom_PropWorldCamera(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    if (canvas == nullptr)
        return nullptr;
    // The canvas gives an instance ID, not a pointer, so the camera is looked up on each call and
    // may turn out to be gone.
    Object* camera = ResolveInstanceID(canvas->GetCamera());
    // The type is tested because an ID alone does not say what it names; an object that is no
    // camera is returned as null and not wrapped as one.
    return CanvasWrapperOf(camera != nullptr && camera->Is<Camera>() ? camera : nullptr);
}

// The rectangle is returned through the pointer, as a struct of four floats is not passed back by
// value here.
void Canvas_CUSTOM_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* out)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    if (canvas != nullptr && out != nullptr)
        *out = canvas->GetPixelRect();
}

float Canvas_Get_Custom_PropScaleFactor(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    return canvas != nullptr ? canvas->GetScaleFactor() : 0.0f;
}

// Zero and negative factors are passed on as they come.
void Canvas_Set_Custom_PropScaleFactor(ScriptingObjectPtr self, float value)
{
    if (Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self))
        canvas->SetScaleFactor(value);
}

float Canvas_Get_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    return canvas != nullptr ? canvas->GetReferencePixelsPerUnit() : 0.0f;
}

void Canvas_Set_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    if (Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self))
        canvas->SetReferencePixelsPerUnit(value);
}

// The order is asked of the canvas manager, as it depends on the canvas's place among the others
// and not on the canvas alone.
int32_t Canvas_Get_Custom_PropRenderOrder(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    return canvas != nullptr ? int32_t(UI::GetCanvasManager().GetRenderOrder(canvas)) : 0;
}

void Canvas_Set_Custom_PropOverrideSorting(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self))
        canvas->SetOverrideSorting(ScriptingBoolToBool(value));
}

// Widened from the canvas's own type to the 32-bit integer that the managed property uses.
int32_t Canvas_Get_Custom_PropSortingOrder(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    return canvas != nullptr ? int32_t(canvas->GetSortingOrder()) : 0;
}

// Passed on as 16 bits, so values from -32768 to 32767 arrive unchanged and others wrap: 70000
// arrives as 4464.
void Canvas_Set_Custom_PropSortingOrder(ScriptingObjectPtr self, int32_t value)
{
    if (Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self))
        canvas->SetSortingOrder(int16_t(value));
}

int32_t Canvas_Get_Custom_PropTargetDisplay(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    return canvas != nullptr ? int32_t(canvas->GetTargetDisplay()) : 0;
}

int32_t Canvas_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    return canvas != nullptr ? canvas->GetSortingLayerID() : 0;
}

// Takes the full 32 bits, unlike the sorting order.
void Canvas_Set_Custom_PropSortingLayerID(ScriptingObjectPtr self, int32_t value)
{
    if (Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self))
        canvas->SetSortingLayerID(value);
}

// Null when there is no receiver or the canvas reports no root; otherwise the wrapper of the root.
ScriptingObjectPtr Canvas_Get_Custom_PropRootCanvas(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingReceiverOrThrow<Canvas>(self);
    return canvas != nullptr ? CanvasWrapperOf(canvas->GetRootCanvas()) : nullptr;
}

// Static on the managed side, so there is no receiver to resolve. The material comes back as a
// wrapper, or null if there is none.
ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasMaterial()
{
    return CanvasWrapperOf(UI::GetDefaultCanvasMaterial());
}

ScriptingObjectPtr Canvas_CUSTOM_GetETC1SupportedCanvasMaterial()
{
    return CanvasWrapperOf(UI::GetETC1SupportedCanvasMaterial());
}

// The profiler markers of the managed UI: registered so that its calls
// resolve, and nothing is recorded.
void UISystemProfilerApi_CUSTOM_BeginSample(int32_t)
{
}

void UISystemProfilerApi_CUSTOM_EndSample(int32_t)
{
}

void UISystemProfilerApi_CUSTOM_AddMarker(ScriptingStringPtr, ScriptingObjectPtr)
{
}

// The cast drops the function's type, so the compiler cannot compare it with the managed
// declaration. Parameters and return type have to be kept in step by hand.
#define DOROD_UI_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// A function above can be called from managed code only through its row here. The text has to
// match the managed namespace, class and method exactly, accessor prefixes such as get_ and set_
// included. A renamed managed method needs its row changed too.
const ScriptingInternalCallEntry s_CanvasEntries[] = {
    DOROD_UI_ENTRY("DorodEngine.CanvasGroup::get_alpha", CanvasGroup_Get_Custom_PropAlpha),
    DOROD_UI_ENTRY("DorodEngine.CanvasGroup::set_alpha", CanvasGroup_Set_Custom_PropAlpha),
    DOROD_UI_ENTRY("DorodEngine.CanvasGroup::get_interactable", CanvasGroup_Get_Custom_PropInteractable),
    DOROD_UI_ENTRY("DorodEngine.CanvasGroup::get_blocksRaycasts", CanvasGroup_Get_Custom_PropBlocksRaycasts),
    DOROD_UI_ENTRY("DorodEngine.CanvasGroup::get_ignoreParentGroups", CanvasGroup_Get_Custom_PropIgnoreParentGroups),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::INTERNAL_CALL_SetColor", CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::INTERNAL_CALL_GetColor", CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping",
                   CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::DisableRectClipping", CanvasRenderer_CUSTOM_DisableRectClipping),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::set_hasPopInstruction",
                   CanvasRenderer_Set_Custom_PropHasPopInstruction),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::get_materialCount", CanvasRenderer_Get_Custom_PropMaterialCount),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::set_materialCount", CanvasRenderer_Set_Custom_PropMaterialCount),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SetMaterial", CanvasRenderer_CUSTOM_SetMaterial),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::set_popMaterialCount",
                   CanvasRenderer_Set_Custom_PropPopMaterialCount),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SetPopMaterial", CanvasRenderer_CUSTOM_SetPopMaterial),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SetTexture", CanvasRenderer_CUSTOM_SetTexture),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SetAlphaTexture", CanvasRenderer_CUSTOM_SetAlphaTexture),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SetMesh", CanvasRenderer_CUSTOM_SetMesh),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::Clear", CanvasRenderer_CUSTOM_Clear),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SplitUIVertexStreamsInternal",
                   CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::SplitIndicesStreamsInternal",
                   CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::CreateUIVertexStreamInternal",
                   CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::get_cull", CanvasRenderer_Get_Custom_PropCull),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::set_cull", CanvasRenderer_Set_Custom_PropCull),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::get_absoluteDepth", CanvasRenderer_Get_Custom_PropAbsoluteDepth),
    DOROD_UI_ENTRY("DorodEngine.CanvasRenderer::get_hasMoved", CanvasRenderer_Get_Custom_PropHasMoved),
    DOROD_UI_ENTRY("DorodEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                   RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint),
    DOROD_UI_ENTRY("DorodEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
                   RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint),
    DOROD_UI_ENTRY("DorodEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
                   RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_renderMode", Canvas_Get_Custom_PropRenderMode),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_isRootCanvas", Canvas_Get_Custom_PropIsRootCanvas),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_worldCamera", Canvas_Get_Custom_PropWorldCamera),
    DOROD_UI_ENTRY("DorodEngine.Canvas::INTERNAL_get_pixelRect", Canvas_CUSTOM_INTERNAL_get_pixelRect),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_scaleFactor", Canvas_Get_Custom_PropScaleFactor),
    DOROD_UI_ENTRY("DorodEngine.Canvas::set_scaleFactor", Canvas_Set_Custom_PropScaleFactor),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_referencePixelsPerUnit", Canvas_Get_Custom_PropReferencePixelsPerUnit),
    DOROD_UI_ENTRY("DorodEngine.Canvas::set_referencePixelsPerUnit", Canvas_Set_Custom_PropReferencePixelsPerUnit),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_pixelPerfect", Canvas_Get_Custom_PropPixelPerfect),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_renderOrder", Canvas_Get_Custom_PropRenderOrder),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_overrideSorting", Canvas_Get_Custom_PropOverrideSorting),
    DOROD_UI_ENTRY("DorodEngine.Canvas::set_overrideSorting", Canvas_Set_Custom_PropOverrideSorting),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_sortingOrder", Canvas_Get_Custom_PropSortingOrder),
    DOROD_UI_ENTRY("DorodEngine.Canvas::set_sortingOrder", Canvas_Set_Custom_PropSortingOrder),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_targetDisplay", Canvas_Get_Custom_PropTargetDisplay),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_sortingLayerID", Canvas_Get_Custom_PropSortingLayerID),
    DOROD_UI_ENTRY("DorodEngine.Canvas::set_sortingLayerID", Canvas_Set_Custom_PropSortingLayerID),
    DOROD_UI_ENTRY("DorodEngine.Canvas::get_rootCanvas", Canvas_Get_Custom_PropRootCanvas),
    DOROD_UI_ENTRY("DorodEngine.Canvas::GetDefaultCanvasMaterial", Canvas_CUSTOM_GetDefaultCanvasMaterial),
    DOROD_UI_ENTRY("DorodEngine.Canvas::GetETC1SupportedCanvasMaterial", Canvas_CUSTOM_GetETC1SupportedCanvasMaterial),
    DOROD_UI_ENTRY("DorodEngine.UISystemProfilerApi::BeginSample", UISystemProfilerApi_CUSTOM_BeginSample),
    DOROD_UI_ENTRY("DorodEngine.UISystemProfilerApi::EndSample", UISystemProfilerApi_CUSTOM_EndSample),
    DOROD_UI_ENTRY("DorodEngine.UISystemProfilerApi::AddMarker", UISystemProfilerApi_CUSTOM_AddMarker),
};
#undef DOROD_UI_ENTRY
} // namespace

// The only name in these bindings visible outside. It has to run before managed code makes the
// first of these calls. The count is computed from the array, so a new row needs no change here.
void RegisterInternalCalls_UI()
{
    ScriptingAddInternalCalls(s_CanvasEntries, sizeof(s_CanvasEntries) / sizeof(s_CanvasEntries[0]));
}
