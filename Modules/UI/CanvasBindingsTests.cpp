// The canvas natives as managed code calls them, through a test class of
// wrappers in the ahead-of-time form: the vertex-stream conversions over
// managed lists (counts, array reuse and replacement, versions, the null
// and out-of-range refusals that leave every list as it was); every canvas
// native under its name, the receiver check, the canvas getters' sorting
// walk and sixteen-bit order, and the rect-transform utilities against
// hand-worked points; the default UI materials taken from a render
// pipeline asset when it has them; and the managed will-render call, whose
// exception is logged without stopping the canvas updates.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/CanvasTestObjects.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;

// An untyped managed object, because the natives declare their lists as System.Object. The
// compiler therefore accepts a list of any element type, which lets a test pass a Vector3 list
// where an int32 list belongs and see the native refuse it.
typedef vo::Vo2ZozObject* CanvasTestList;

// What the managed CanvasRenderer declares for its stream conversions.
struct CanvasRendererStreamCalls
{
    // Reads the vertices and writes the eight component lists. The parameters are in the native's
    // own order, with normals before tangents after the four uv channels. Six of them share the
    // type System.Object with different real element types, so a swapped pair would compile and
    // show only at run time.
    static void SplitUIVertexStreamsInternal(CanvasTestList vertices, CanvasTestList positions, CanvasTestList colours,
                                             CanvasTestList uv0, CanvasTestList uv1, CanvasTestList uv2,
                                             CanvasTestList uv3, CanvasTestList normals, CanvasTestList tangents)
    {
        typedef void (*Native)(CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList,
                               CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList);
        // The signature text lists nine System.Object parameters, one for each pointer in Native.
        // The two must change together, as the text picks the native and the typedef decides how
        // it is called.
        VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System."
                                 "Object,System.Object,System.Object,System.Object,System.Object,System.Object,"
                                 "System.Object,System.Object)")
        (vertices, positions, colours, uv0, uv1, uv2, uv3, normals, tangents);
    }
    // Takes the vertices for their count alone: the values written are 0, 1, 2 and so on, whatever
    // the vertices hold.
    static void SplitIndicesStreamsInternal(CanvasTestList vertices, CanvasTestList indices)
    {
        typedef void (*Native)(CanvasTestList, CanvasTestList);
        VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::SplitIndicesStreamsInternal(System.Object,System.Object)")
        (vertices, indices);
    }
    // The opposite direction: vertices is the list written, although it comes first as in the
    // split call, and the component lists and the indices are read.
    static void CreateUIVertexStreamInternal(CanvasTestList vertices, CanvasTestList positions, CanvasTestList colours,
                                             CanvasTestList uv0, CanvasTestList uv1, CanvasTestList uv2,
                                             CanvasTestList uv3, CanvasTestList normals, CanvasTestList tangents,
                                             CanvasTestList indices)
    {
        typedef void (*Native)(CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList,
                               CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList);
        // Ten System.Object parameters here, one more than the split call, for the index list at
        // the end.
        VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System."
                                 "Object,System.Object,System.Object,System.Object,System.Object,System.Object,"
                                 "System.Object,System.Object,System.Object)")
        (vertices, positions, colours, uv0, uv1, uv2, uv3, normals, tangents, indices);
    }
};

// Builds a managed list of count zeroed elements. Adding them one by one leaves the list's version
// and spare capacity to the list itself, so the tests compare versions with a value read
// beforehand and not with a literal.
template<class T>
vo::List<T>* NewCanvasTestList(int count)
{
    vo::List<T>* list = vo::List<T>::New();
    for (int i = 0; i < count; ++i)
        list->Add(T{});
    return list;
}

// Makes a vertex whose components all depend on i or name their own channel, so a mixed-up stream
// or index shows in the values. For i = 2 the position is (2, 2.5, -2), the normal (0, 0, -3), the
// colour (2, 4, 6, 255), uv0 (2, 1), uv3 (2, 4) and the tangent (1, 0, 0, 2).
UIVertex_v MakeStreamVertex(int i)
{
    // Value-initialised, so a member not set below is zero and whole records can be compared byte
    // by byte.
    UIVertex_v v{};
    const float f = float(i);
    v.position = Vector3_v{f, f + 0.5f, -f};
    v.normal = Vector3_v{0, 0, -1 - f};
    v.color = Color32_v{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 255};
    v.uv0 = Vector2_v{f, 1};
    v.uv1 = Vector2_v{f, 2};
    v.uv2 = Vector2_v{f, 3};
    v.uv3 = Vector2_v{f, 4};
    v.tangent = Vector4_v{1, 0, 0, f};
    return v;
}

// The eight component lists of a stream call.
struct CanvasComponentLists
{
    // Plain pointers to managed lists. Copying one pointer into another set shares the list, which
    // the out-of-range test uses to put a single short list among longer ones.
    vo::List<Vector3_v>* positions;
    vo::List<Color32_v>* colours;
    vo::List<Vector2_v>* uv[4];
    vo::List<Vector3_v>* normals;
    vo::List<Vector4_v>* tangents;

    // Gives each list its own count of zeroed elements. Zero gives empty lists, the case in which
    // a split has to supply new arrays.
    explicit CanvasComponentLists(int count)
        : positions(NewCanvasTestList<Vector3_v>(count)), colours(NewCanvasTestList<Color32_v>(count)),
          uv{NewCanvasTestList<Vector2_v>(count), NewCanvasTestList<Vector2_v>(count),
             NewCanvasTestList<Vector2_v>(count), NewCanvasTestList<Vector2_v>(count)},
          normals(NewCanvasTestList<Vector3_v>(count)), tangents(NewCanvasTestList<Vector4_v>(count))
    {
    }
    std::vector<vo::Vo2ZozObject*> All() const
    {
        return {positions, colours, uv[0], uv[1], uv[2], uv[3], normals, tangents};
    }
    // The versions in the order of the stream call: 0 positions, 1 colours, 2 to 5 the uv
    // channels, 6 normals, 7 tangents. The "list c" in a failure message is an index into this
    // order.
    std::vector<int32_t> Versions() const
    {
        return {positions->_version, colours->_version, uv[0]->_version, uv[1]->_version,
                uv[2]->_version,   uv[3]->_version,   normals->_version, tangents->_version};
    }
    // The element counts in the same order as Versions. They are the lists' sizes, not the lengths
    // of the arrays behind them, which may be longer.
    std::vector<int32_t> Counts() const
    {
        return {positions->_size, colours->_size, uv[0]->_size, uv[1]->_size,
                uv[2]->_size,     uv[3]->_size,   normals->_size, tangents->_size};
    }
    // Const although it changes the lists' contents, since only the pointers belong to this
    // struct.
    void Split(vo::List<UIVertex_v>* vertices) const
    {
        CanvasRendererStreamCalls::SplitUIVertexStreamsInternal(vertices, positions, colours, uv[0], uv[1], uv[2],
                                                                uv[3], normals, tangents);
    }
    // Rebuilds vertices from these lists, one for each entry of indices, replacing what the vertex
    // list held.
    void Create(vo::List<UIVertex_v>* vertices, vo::List<int32_t>* indices) const
    {
        CanvasRendererStreamCalls::CreateUIVertexStreamInternal(vertices, positions, colours, uv[0], uv[1], uv[2],
                                                                uv[3], normals, tangents, indices);
    }
};

// The UIVertex class comes with the text module's assembly.
class CanvasBindingsTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kTextRenderingModuleAssembly, &RegisterTextRenderingModuleClasses);
    }
    // A fatal failure here makes gtest skip the test body, so no test touches managed lists when
    // the scripting start-up has failed.
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }
};

TEST_F(CanvasBindingsTest, SplittingWritesEveryComponentInPlaceOrIntoANewArrayOfExactlyTheCount)
{
    vo::List<UIVertex_v>* vertices = vo::List<UIVertex_v>::New();
    for (int i = 0; i < 6; ++i)
        vertices->Add(MakeStreamVertex(i));
    // Lists of 10 keep their arrays; empty lists get arrays of exactly 6.
    CanvasComponentLists full(10);
    // Kept to tell reuse from replacement: the same pointer after the split means that the list
    // wrote into the array it already had.
    const auto* keptArray = full.positions->_items;
    std::vector<int32_t> before = full.Versions();
    full.Split(vertices);
    // Each count falls from 10 to 6: a split sets the size to the vertex count and leaves no old
    // elements behind the new ones.
    EXPECT_EQ(full.Counts(), std::vector<int32_t>(8, 6));
    EXPECT_EQ(full.positions->_items, keptArray);
    // The version goes up by exactly one for each list and call, not once for each element
    // written. A managed enumerator over the list uses this number to notice the change.
    for (size_t c = 0; c < before.size(); ++c)
        EXPECT_EQ(full.Versions()[c], before[c] + 1) << "list " << c;
    for (int i = 0; i < 6; ++i)
    {
        const UIVertex_v v = MakeStreamVertex(i);
        EXPECT_EQ(full.positions->_items->Data()[i].z, v.position.z);
        EXPECT_EQ(full.normals->_items->Data()[i].z, v.normal.z);
        EXPECT_EQ(full.colours->_items->Data()[i].b, v.color.b);
        // MakeStreamVertex gives channel u the y value u + 1, so this tells the four uv lists
        // apart even though their x values are equal.
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(full.uv[u]->_items->Data()[i].y, float(u + 1));
        EXPECT_EQ(full.uv[3]->_items->Data()[i].x, v.uv3.x);
        EXPECT_EQ(full.tangents->_items->Data()[i].w, v.tangent.w);
    }
    CanvasComponentLists empty(0);
    empty.Split(vertices);
    // The array's own length is checked here, not the list's size: a length above 6 would mean
    // that the list had grown with spare room.
    EXPECT_EQ(vo::ArrayLength(empty.tangents->_items), 6u);
    // The last vertex is number 5 and its tangent's w is its number, so the new array is filled to
    // its end.
    EXPECT_EQ(empty.tangents->_items->Data()[5].w, 5.0f);

    // An empty vertex list: every count 0, the arrays stay.
    full.Split(vo::List<UIVertex_v>::New());
    // Sizes drop to 0 without the arrays being given up, so a list that is emptied and filled
    // again need not allocate.
    EXPECT_EQ(full.Counts(), std::vector<int32_t>(8, 0));
    EXPECT_EQ(full.positions->_items, keptArray);

    // The trivial indices: 0 ... n - 1.
    vo::List<int32_t>* indices = NewCanvasTestList<int32_t>(2);
    // The list holds two zeros at this point, too few for six indices, so the call below has to
    // make it longer as well as overwrite what is there.
    const int32_t indexVersion = indices->_version;
    CanvasRendererStreamCalls::SplitIndicesStreamsInternal(vertices, indices);
    // Fatal, because the loop below reads six elements straight from the array, without the list's
    // own bounds check.
    ASSERT_EQ(indices->_size, 6);
    EXPECT_EQ(indices->_version, indexVersion + 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices->_items->Data()[i], i);
}

TEST_F(CanvasBindingsTest, CreatingAssemblesOneVertexPerIndex)
{
    // Four distinct vertices are split into streams and put together again through six indices, so
    // the expected result can be made from MakeStreamVertex alone.
    vo::List<UIVertex_v>* source = vo::List<UIVertex_v>::New();
    for (int i = 0; i < 4; ++i)
        source->Add(MakeStreamVertex(i));
    // Empty at first; the split gives each list four elements, which makes 0 to 3 the valid
    // indices.
    CanvasComponentLists lists(0);
    lists.Split(source);
    vo::List<int32_t>* indices = vo::List<int32_t>::New();
    // Two triangles that share vertices 0 and 2. With repeated indices, the number of vertices
    // built follows the index list and not the component lists.
    for (int32_t i : {0, 1, 2, 2, 3, 0})
        indices->Add(i);
    // Starts with one zeroed vertex, which must be overwritten: appending would give 7 vertices
    // and not 6.
    vo::List<UIVertex_v>* built = NewCanvasTestList<UIVertex_v>(1);
    const int32_t version = built->_version;
    lists.Create(built, indices);
    ASSERT_EQ(built->_size, 6);
    EXPECT_EQ(built->_version, version + 1);
    const int expected[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
    {
        const UIVertex_v v = MakeStreamVertex(expected[i]);
        const UIVertex_v& got = built->_items->Data()[i];
        // Compares the whole record, so a component that was left out or written to the wrong
        // place fails even if no single field is named here.
        EXPECT_EQ(std::memcmp(&got, &v, sizeof(UIVertex_v)), 0) << "vertex " << i;
    }
    // Entries 2 and 3 of the index list are both 2, so the vertex is written out twice and not
    // shared.
    EXPECT_EQ(std::memcmp(&built->_items->Data()[2], &built->_items->Data()[3], sizeof(UIVertex_v)), 0);
}

TEST_F(CanvasBindingsTest, NullListsAndIndicesOutsideTheComponentListsAreRefusedBeforeAnythingIsWritten)
{
    vo::List<UIVertex_v>* vertices = NewCanvasTestList<UIVertex_v>(3);
    CanvasComponentLists lists(3);
    // A refused call must leave each version as it is here. A native that checked each list just
    // before filling it would already have changed some of them.
    const std::vector<int32_t> versions = lists.Versions();
    // The null is uv1, the fourth of the eight lists, with good lists on both sides. rfind with
    // position 0 looks only at the start of the text, so it tests for the exception's type and
    // ignores the message.
    EXPECT_EQ(Raised([&] {
                  CanvasRendererStreamCalls::SplitUIVertexStreamsInternal(vertices, lists.positions, lists.colours,
                                                                          lists.uv[0], nullptr, lists.uv[2],
                                                                          lists.uv[3], lists.normals, lists.tangents);
              }).rfind("System.ArgumentNullException", 0),
              0u);
    EXPECT_EQ(lists.Versions(), versions);
    // Here the vertex list itself is null. The other argument has the wrong element type as well,
    // but the null is what gets reported.
    EXPECT_EQ(Raised([&] { CanvasRendererStreamCalls::SplitIndicesStreamsInternal(nullptr, lists.positions); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
    // A list of another element type is refused too.
    EXPECT_EQ(Raised([&] { CanvasRendererStreamCalls::SplitIndicesStreamsInternal(vertices, lists.positions); })
                  .rfind("System.ArgumentException", 0),
              0u);
    // Covers both refusals above: the positions were the target list each time, and their version
    // has not moved.
    EXPECT_EQ(lists.Versions(), versions);

    // One short component list bounds every index: 3 is outside the normals.
    lists.normals->_size = 3;
    lists.tangents->_size = 3;
    // Seven lists of four elements, with the normals replaced by the list of three. Index 3 is
    // valid for the others, so the call is refused only if each list's length counts.
    CanvasComponentLists longer(4);
    longer.normals = lists.normals;
    // Both cases begin with valid indices, so a native that checked while writing would have
    // stored a vertex or two before it met the bad one. The second case covers a negative index.
    for (const std::vector<int32_t>& bad : {std::vector<int32_t>{0, 1, 3}, std::vector<int32_t>{0, -1}})
    {
        vo::List<int32_t>* indices = vo::List<int32_t>::New();
        for (int32_t i : bad)
            indices->Add(i);
        const int32_t vertexVersion = vertices->_version;
        EXPECT_EQ(Raised([&] { longer.Create(vertices, indices); }).rfind("System.ArgumentOutOfRangeException", 0), 0u)
            << bad.size();
        // The vertex list keeps its three elements and its version, which shows that the indices
        // are checked before the list is resized.
        EXPECT_EQ(vertices->_size, 3);
        EXPECT_EQ(vertices->_version, vertexVersion);
    }
}

// ---- the canvas natives -------------------------------------------------------

const char* const kCanvasNativeNames[] = {
    "DorodEngine.CanvasGroup::get_alpha",
    "DorodEngine.CanvasGroup::set_alpha",
    "DorodEngine.CanvasGroup::get_interactable",
    "DorodEngine.CanvasGroup::get_blocksRaycasts",
    "DorodEngine.CanvasGroup::get_ignoreParentGroups",
    "DorodEngine.CanvasRenderer::INTERNAL_CALL_SetColor",
    "DorodEngine.CanvasRenderer::INTERNAL_CALL_GetColor",
    "DorodEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping",
    "DorodEngine.CanvasRenderer::DisableRectClipping",
    "DorodEngine.CanvasRenderer::set_hasPopInstruction",
    "DorodEngine.CanvasRenderer::get_materialCount",
    "DorodEngine.CanvasRenderer::set_materialCount",
    "DorodEngine.CanvasRenderer::SetMaterial",
    "DorodEngine.CanvasRenderer::set_popMaterialCount",
    "DorodEngine.CanvasRenderer::SetPopMaterial",
    "DorodEngine.CanvasRenderer::SetTexture",
    "DorodEngine.CanvasRenderer::SetAlphaTexture",
    "DorodEngine.CanvasRenderer::SetMesh",
    "DorodEngine.CanvasRenderer::Clear",
    "DorodEngine.CanvasRenderer::SplitUIVertexStreamsInternal",
    "DorodEngine.CanvasRenderer::SplitIndicesStreamsInternal",
    "DorodEngine.CanvasRenderer::CreateUIVertexStreamInternal",
    "DorodEngine.CanvasRenderer::get_cull",
    "DorodEngine.CanvasRenderer::set_cull",
    "DorodEngine.CanvasRenderer::get_absoluteDepth",
    "DorodEngine.CanvasRenderer::get_hasMoved",
    "DorodEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
    "DorodEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
    "DorodEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
    "DorodEngine.Canvas::get_renderMode",
    "DorodEngine.Canvas::get_isRootCanvas",
    "DorodEngine.Canvas::get_worldCamera",
    "DorodEngine.Canvas::INTERNAL_get_pixelRect",
    "DorodEngine.Canvas::get_scaleFactor",
    "DorodEngine.Canvas::set_scaleFactor",
    "DorodEngine.Canvas::get_referencePixelsPerUnit",
    "DorodEngine.Canvas::set_referencePixelsPerUnit",
    "DorodEngine.Canvas::get_pixelPerfect",
    "DorodEngine.Canvas::get_renderOrder",
    "DorodEngine.Canvas::get_overrideSorting",
    "DorodEngine.Canvas::set_overrideSorting",
    "DorodEngine.Canvas::get_sortingOrder",
    "DorodEngine.Canvas::set_sortingOrder",
    "DorodEngine.Canvas::get_targetDisplay",
    "DorodEngine.Canvas::get_sortingLayerID",
    "DorodEngine.Canvas::set_sortingLayerID",
    "DorodEngine.Canvas::get_rootCanvas",
    "DorodEngine.Canvas::GetDefaultCanvasMaterial",
    "DorodEngine.Canvas::GetETC1SupportedCanvasMaterial",
    "DorodEngine.UISystemProfilerApi::BeginSample",
    "DorodEngine.UISystemProfilerApi::EndSample",
    "DorodEngine.UISystemProfilerApi::AddMarker",
};

// A managed wrapper object or null. The natives take the receiver as their first argument, so a
// null receiver can be passed like any other value.
typedef vo::Vo2ZozObject* CanvasTestObject;

// The managed declarations of the canvas classes that the tests call.
struct CanvasNativeCalls
{
    // Finds a native by its bare name, without a parameter list, and casts it to F. Nothing checks
    // F against the native, so each wrapper below must spell out the exact argument and return
    // types. The names used here also appear in kCanvasNativeNames, which the first natives test
    // resolves one by one.
    template<class F>
    static F Resolve(const char* name)
    {
        return reinterpret_cast<F>(const_cast<void*>(ScriptingResolveInternalCall(name)));
    }
    static ScriptingBool get_cull(CanvasTestObject self)
    {
        return Resolve<ScriptingBool (*)(CanvasTestObject)>("DorodEngine.CanvasRenderer::get_cull")(self);
    }
    // The natives named INTERNAL_CALL_ take structs by address, so the colour goes in as a pointer
    // that is needed only during the call.
    static void SetColor(CanvasTestObject self, const ColorRGBAf& colour)
    {
        Resolve<void (*)(CanvasTestObject, const ColorRGBAf*)>("DorodEngine.CanvasRenderer::INTERNAL_CALL_SetColor")(
            self, &colour);
    }
    static ColorRGBAf GetColor(CanvasTestObject self)
    {
        // The native writes the result through the pointer. When it raises for a bad receiver, the
        // exception leaves this function and the zeroed colour is never returned.
        ColorRGBAf colour(0, 0, 0, 0);
        Resolve<void (*)(CanvasTestObject, ColorRGBAf*)>("DorodEngine.CanvasRenderer::INTERNAL_CALL_GetColor")(self,
                                                                                                               &colour);
        return colour;
    }
    static float get_alpha(CanvasTestObject self)
    {
        return Resolve<float (*)(CanvasTestObject)>("DorodEngine.CanvasGroup::get_alpha")(self);
    }
    static void set_alpha(CanvasTestObject self, float value)
    {
        Resolve<void (*)(CanvasTestObject, float)>("DorodEngine.CanvasGroup::set_alpha")(self, value);
    }
    static int32_t get_sortingOrder(CanvasTestObject self)
    {
        return Resolve<int32_t (*)(CanvasTestObject)>("DorodEngine.Canvas::get_sortingOrder")(self);
    }
    static void set_sortingOrder(CanvasTestObject self, int32_t value)
    {
        Resolve<void (*)(CanvasTestObject, int32_t)>("DorodEngine.Canvas::set_sortingOrder")(self, value);
    }
    static ScriptingBool get_isRootCanvas(CanvasTestObject self)
    {
        return Resolve<ScriptingBool (*)(CanvasTestObject)>("DorodEngine.Canvas::get_isRootCanvas")(self);
    }
    static CanvasTestObject get_rootCanvas(CanvasTestObject self)
    {
        return Resolve<CanvasTestObject (*)(CanvasTestObject)>("DorodEngine.Canvas::get_rootCanvas")(self);
    }
    // Only the point goes by address. The rectangle and the camera are managed objects and either
    // may be null, in which case they count as none.
    static ScriptingBool RectangleContainsScreenPoint(CanvasTestObject rect, Vector2f point, CanvasTestObject camera)
    {
        return Resolve<ScriptingBool (*)(CanvasTestObject, const Vector2f*, CanvasTestObject)>(
            "DorodEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint")(rect, &point, camera);
    }
    static Vector2f PixelAdjustPoint(Vector2f point, CanvasTestObject element, CanvasTestObject canvas)
    {
        // Filled with -1 so that a native that wrote nothing would show: even in the unchanged
        // cases the expected result is the input point.
        Vector2f out(-1, -1);
        Resolve<void (*)(const Vector2f*, CanvasTestObject, CanvasTestObject, Vector2f*)>(
            "DorodEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint")(&point, element, canvas, &out);
        return out;
    }
    static Rectf PixelAdjustRect(CanvasTestObject rect, CanvasTestObject canvas)
    {
        // The -1 values matter for the call without a rect transform, whose expected answer is all
        // zeros: the zeros must have been written by the native.
        Rectf out(-1, -1, -1, -1);
        Resolve<void (*)(CanvasTestObject, CanvasTestObject, Rectf*)>(
            "DorodEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect")(rect, canvas, &out);
        return out;
    }
    // Calls the three profiler natives in the order managed code would, with a null marker name.
    // Tests check only that nothing is raised.
    static void Profile(CanvasTestObject marker)
    {
        Resolve<void (*)(int32_t)>("DorodEngine.UISystemProfilerApi::BeginSample")(1);
        Resolve<void (*)(ScriptingStringPtr, CanvasTestObject)>("DorodEngine.UISystemProfilerApi::AddMarker")(nullptr,
                                                                                                              marker);
        Resolve<void (*)(int32_t)>("DorodEngine.UISystemProfilerApi::EndSample")(1);
    }
};

// Canvases on a 2048 x 1536 screen.
class CanvasNativesTest : public CanvasBindingsTest
{
protected:
    void SetUp() override
    {
        // A failed assertion in the base SetUp does not return from this one, so the screen
        // manager is still made and TearDown has a valid one to remove.
        CanvasBindingsTest::SetUp();
        m_Screen = new ScreenManagerIPhone(2048, 1536);
        SetScreenManager(m_Screen);
    }
    void TearDown() override
    {
        // The objects go first, while the screen manager and scripting are still in place. The
        // global screen pointer is then cleared before the delete, so it never refers to freed
        // memory.
        m_Objects.DestroyAll();
        CanvasBindingsTest::TearDown();
        SetScreenManager(nullptr);
        delete m_Screen;
    }
    GameObject* NewUIObject(GameObject* parent, const char* name) { return m_Objects.New(parent, name); }
    // Makes a canvas in the given render mode on a new object. A null parent makes it a root; to
    // nest a canvas, pass the outer canvas's game object.
    UI::Canvas* NewCanvas(GameObject* parent, const char* name, int mode)
    {
        UI::Canvas* canvas = AddComponent<UI::Canvas>(*NewUIObject(parent, name));
        canvas->SetRenderMode(mode);
        return canvas;
    }
    // Returns the existing wrapper when the object has one, so two calls for the same object can
    // be compared by pointer, as the rootCanvas check does.
    static CanvasTestObject Wrap(Object* object) { return GetOrCreateScriptingWrapper(object); }
    // The cast is unchecked: the component must sit on an object whose transform is a
    // RectTransform.
    static UI::RectTransform* RectOf(Dorod::Component* component)
    {
        return static_cast<UI::RectTransform*>(component->GetGameObjectPtr()->QueryTransform());
    }

    ScreenManager* m_Screen = nullptr;
    CanvasTestObjects m_Objects;
};

TEST_F(CanvasNativesTest, EveryNativeIsRegisteredAndReceiversAreChecked)
{
    // Uses EXPECT and not ASSERT, so one run reports all the names that are missing.
    for (const char* name : kCanvasNativeNames)
        EXPECT_NE(ScriptingResolveInternalCall(name), nullptr) << name;

    UI::Canvas* canvas = NewCanvas(nullptr, "root", UI::kScreenSpaceOverlay);
    UI::CanvasRenderer* renderer = AddComponent<UI::CanvasRenderer>(*NewUIObject(canvas->GetGameObjectPtr(), "e"));
    CanvasTestObject wrapper = Wrap(renderer);
    ASSERT_NE(wrapper, nullptr);
    // The four channels have different values, so a swapped channel would show. The colour is
    // written through managed code and read natively, then read back through managed code.
    CanvasNativeCalls::SetColor(wrapper, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(renderer->GetColor().b, 0.75f);
    EXPECT_EQ(CanvasNativeCalls::GetColor(wrapper).g, 0.5f);
    UI::CanvasGroup* group = AddComponent<UI::CanvasGroup>(*canvas->GetGameObjectPtr());
    CanvasNativeCalls::set_alpha(Wrap(group), 1.5f);
    // 1.5 comes back as 1: the alpha is limited to the top of its range when it is set.
    EXPECT_EQ(CanvasNativeCalls::get_alpha(Wrap(group)), 1.0f);

    // A null receiver, and one whose object is gone.
    EXPECT_EQ(Raised([&] { CanvasNativeCalls::get_cull(nullptr); }), "System.NullReferenceException: ");
    // The wrapper was fetched while the renderer was alive and outlives it. It is a non-null
    // managed object with nothing native behind it, so a plain null test on the receiver would not
    // catch it.
    DestroyObjectHighLevel(renderer);
    EXPECT_EQ(Raised([&] { CanvasNativeCalls::get_cull(wrapper); }), "System.NullReferenceException: ");
    EXPECT_EQ(Raised([&] { CanvasNativeCalls::GetColor(wrapper); }), "System.NullReferenceException: ");

    // The profiler's markers do nothing, whatever they are given.
    EXPECT_EQ(Raised([&] { CanvasNativeCalls::Profile(Wrap(canvas)); }), "");
    EXPECT_EQ(Raised([&] { CanvasNativeCalls::Profile(nullptr); }), "");
}

TEST_F(CanvasNativesTest, SortingOrderComesFromTheSortingRootAndIsCutToSixteenBits)
{
    UI::Canvas* root = NewCanvas(nullptr, "root", UI::kScreenSpaceOverlay);
    // Three canvases in a chain, so the walk from the innermost one has to pass the middle one to
    // reach the root.
    UI::Canvas* nested = NewCanvas(root->GetGameObjectPtr(), "nested", UI::kScreenSpaceOverlay);
    UI::Canvas* inner = NewCanvas(nested->GetGameObjectPtr(), "inner", UI::kScreenSpaceOverlay);
    root->SetSortingOrder(7);
    // Neither nested canvas overrides sorting: both answer the root's order.
    EXPECT_EQ(CanvasNativeCalls::get_sortingOrder(Wrap(inner)), 7);
    EXPECT_FALSE(CanvasNativeCalls::get_isRootCanvas(Wrap(inner)));
    // Compares wrapper pointers: the native has to return the root's existing wrapper, not a
    // second one for the same canvas.
    EXPECT_EQ(CanvasNativeCalls::get_rootCanvas(Wrap(inner)), Wrap(root));
    // Now the walk from inner stops at nested, the nearest canvas that overrides sorting, and
    // answers -3 instead of the root's 7. The negative value also shows that the stored order is
    // signed.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(-3);
    EXPECT_EQ(CanvasNativeCalls::get_sortingOrder(Wrap(inner)), -3);
    // 70000 keeps its low sixteen bits: 70000 - 65536.
    CanvasNativeCalls::set_sortingOrder(Wrap(root), 70000);
    // 4464 is below 32768, so the sixteen-bit value reads the same signed or unsigned.
    EXPECT_EQ(CanvasNativeCalls::get_sortingOrder(Wrap(root)), 4464);
}

TEST_F(CanvasNativesTest, ScreenPointsInsideRectanglesOnTheirEdgesAndAlongCameraRays)
{
    // A world-space element of 100 x 60 around the origin: x -50 ... 50,
    // y -30 ... 30.
    UI::Canvas* world = NewCanvas(nullptr, "world", UI::kWorldSpace);
    // The canvas renderer is added only to have a component to reach the transform through; the
    // containment test needs just the rectangle.
    UI::RectTransform* rect = RectOf(AddComponent<UI::CanvasRenderer>(*NewUIObject(world->GetGameObjectPtr(), "e")));
    rect->SetSizeDelta(Vector2f(100, 60));
    // Edges count as inside: (50, 0) and (0, -30) lie on a side and (-50, 30) is a corner. One
    // unit further out, at 51, 31 or -51, the point is outside. With no camera, the point is
    // compared with the rectangle as it stands, without a ray.
    const struct
    {
        Vector2f point;
        bool inside;
    } cases[] = {{{0, 0}, true},    {{50, 0}, true},    {{-50, 30}, true}, {{0, -30}, true},
                 {{51, 0}, false},  {{0, 31}, false},   {{-51, -31}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(bool(CanvasNativeCalls::RectangleContainsScreenPoint(Wrap(rect), c.point, nullptr)), c.inside)
            << c.point.x << ", " << c.point.y;
    // A missing rectangle gives false and raises nothing: the method is static, so the rectangle
    // is an ordinary argument and not a receiver.
    EXPECT_FALSE(CanvasNativeCalls::RectangleContainsScreenPoint(nullptr, Vector2f(0, 0), nullptr));

    // A perspective camera at z -10 looking along +z at a 2 x 2 element:
    // the screen's centre hits it, its corner (about 5.8 units off at that
    // distance) misses both triangles.
    rect->SetSizeDelta(Vector2f(2, 2));
    // The distance of about 5.8 is half the view's height at 10 units, 10 x tan 30 degrees, which
    // goes with a vertical field of view of 60 degrees. The element reaches only 1 unit from the
    // centre.
    GameObject* cameraObject = NewUIObject(nullptr, "camera");
    Camera* camera = AddComponent<Camera>(*cameraObject);
    cameraObject->QueryTransform()->SetPosition(Vector3f(0, 0, -10));
    // (1024, 768) is half of 2048 x 1536, so the ray runs straight along the view axis to the
    // origin. The next point, (10, 10), is almost in a corner of the screen.
    EXPECT_TRUE(CanvasNativeCalls::RectangleContainsScreenPoint(Wrap(rect), Vector2f(1024, 768), Wrap(camera)));
    EXPECT_FALSE(CanvasNativeCalls::RectangleContainsScreenPoint(Wrap(rect), Vector2f(10, 10), Wrap(camera)));
}

TEST_F(CanvasNativesTest, PixelAdjustmentSnapsToTheScaledPixelGridOfPixelPerfectScreenCanvases)
{
    // Scale factor 2 on 2048 x 1536: the root's rectangle starts at -512,
    // so 10.3 lands on the nearest half unit, 10.5.
    UI::Canvas* overlay = NewCanvas(nullptr, "overlay", UI::kScreenSpaceOverlay);
    // At scale 2 one canvas unit covers two pixels, so the grid step is half a unit and the root
    // measures 1024 x 768 units.
    overlay->SetScaleFactor(2.0f);
    overlay->SetPixelPerfect(true);
    // Must follow the scale factor: it brings the root's rectangle to that scale, and the snapping
    // below measures from the rectangle's corner at (-512, -384).
    overlay->UpdateCanvasRectTransform(false);
    // The element sits at the root's origin in the root's units.
    GameObject* elementObject = NewUIObject(overlay->GetGameObjectPtr(), "e");
    auto* rect = static_cast<UI::RectTransform*>(elementObject->QueryTransform());
    // With a scale of 1, lengths in the element equal lengths in the root, which the worked
    // numbers here and below rely on.
    rect->SetLocalScale(Vector3f(1, 1, 1));
    rect->SetAnchoredPosition(Vector2f(0, 0));
    Transform* element = rect;
    // In x, (10.3 + 512) x 2 = 1044.6 pixels, which rounds to 1045 and gives 522.5 - 512 = 10.5.
    // In y, (-4.1 + 384) x 2 = 759.8 rounds to 760 and gives 380 - 384 = -4.
    const Vector2f snapped = CanvasNativeCalls::PixelAdjustPoint(Vector2f(10.3f, -4.1f), Wrap(element), Wrap(overlay));
    EXPECT_NEAR(snapped.x, 10.5f, 1e-4f);
    EXPECT_NEAR(snapped.y, -4.0f, 1e-4f);
    // No element, or a canvas that is not pixel perfect: unchanged.
    EXPECT_EQ(CanvasNativeCalls::PixelAdjustPoint(Vector2f(10.3f, 0), nullptr, Wrap(overlay)), Vector2f(10.3f, 0));
    overlay->SetPixelPerfect(false);
    // Compared exactly and without a tolerance: the point has to be handed back as it came, not
    // taken to pixels and back.
    EXPECT_EQ(CanvasNativeCalls::PixelAdjustPoint(Vector2f(10.3f, 0), Wrap(element), Wrap(overlay)),
              Vector2f(10.3f, 0));

    // A rectangle of 10.3 x 10.3 around its pivot, placed at (0.2, 0): in
    // the root its edges run x -4.95 ... 5.35 and y -5.15 ... 5.15, snapped
    // to -5 ... 5.5 and -5 ... 5, which is x -5.2 ... 5.3 in its own space.
    overlay->SetPixelPerfect(true);
    rect->SetSizeDelta(Vector2f(10.3f, 10.3f));
    // The shift of 0.2 makes the left and right edges round differently, so a native that snapped
    // only the position or only the size would fail.
    rect->SetAnchoredPosition(Vector2f(0.2f, 0.0f));
    // Each edge is snapped by itself. The left one goes from 0.2 - 5.15 = -4.95 to -5, the right
    // one from 5.35 to 5.5, so the width grows from 10.3 to 10.5. In y, -5.15 and 5.15 go to -5
    // and 5, and the height shrinks to 10. Taking the 0.2 off again gives x = -5.2.
    const Rectf adjusted = CanvasNativeCalls::PixelAdjustRect(Wrap(rect), Wrap(overlay));
    EXPECT_NEAR(adjusted.x, -5.2f, 1e-4f);
    EXPECT_NEAR(adjusted.width, 10.5f, 1e-4f);
    EXPECT_NEAR(adjusted.y, -5.0f, 1e-4f);
    EXPECT_NEAR(adjusted.height, 10.0f, 1e-4f);

    // World space: the rectangle as it is; no rect transform: zeros.
    UI::Canvas* world = NewCanvas(nullptr, "world", UI::kWorldSpace);
    world->SetPixelPerfect(true);
    // The element still belongs to the overlay canvas, but the canvas passed in decides. That one
    // is pixel perfect too, so it is the world-space mode that turns the snapping off.
    const Rectf plain = CanvasNativeCalls::PixelAdjustRect(Wrap(rect), Wrap(world));
    EXPECT_EQ(plain.x, rect->GetRect().x);
    EXPECT_EQ(plain.width, rect->GetRect().width);
    // The canvas would allow snapping, so the zeros come from the missing rectangle alone.
    const Rectf none = CanvasNativeCalls::PixelAdjustRect(nullptr, Wrap(overlay));
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.width, 0.0f);
    EXPECT_EQ(none.height, 0.0f);
}

// A render pipeline asset with UI materials of its own; null until a test
// gives them.
Material* g_PipelineUIMaterial = nullptr;
// Both pointers are read by the asset's managed methods at each call, so a test can change the
// answer without touching the asset. TearDown clears them, so no later test sees an old material.
Material* g_PipelineETC1Material = nullptr;

// The managed asset class, derived from MonoBehaviour so that the engine can attach it to a game
// object as a script. It adds no fields, since its answers come from the two globals.
struct CanvasPipelineAsset_o : MonoBehaviour_o
{
    VO_CLASS();
};
// The body of the managed method. The receiver is not used; while the global is null the method
// answers null, which stands for a pipeline without a material of its own.
vo::Vo2ZozObject* CanvasPipelineAsset_GetDefaultUIMaterial(CanvasPipelineAsset_o*)
{
    return GetOrCreateScriptingWrapper(g_PipelineUIMaterial);
}
vo::Vo2ZozObject* CanvasPipelineAsset_GetDefaultUIETC1SupportedMaterial(CanvasPipelineAsset_o*)
{
    return GetOrCreateScriptingWrapper(g_PipelineETC1Material);
}
// The method table that VO_DEFINE_CLASS expands, one METHOD entry for each method: the managed
// name, the function that runs and the access flags.
#define CANVASPIPELINEASSET_METHODS(METHOD)                                                                  \
    METHOD(GetDefaultUIMaterial, CanvasPipelineAsset_GetDefaultUIMaterial, vo::kMethodPublic)              \
    METHOD(GetDefaultUIETC1SupportedMaterial, CanvasPipelineAsset_GetDefaultUIETC1SupportedMaterial,         \
           vo::kMethodPublic)
// The assembly name here has to match the one given to StartEngineScripting below, because the
// class is registered as part of that assembly.
VO_DEFINE_CLASS(CanvasPipelineAsset_o, vo::NoStatics, "CanvasPipelineTests.dll", "CanvasPipelineTests", "UIAsset",
                MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS, CANVASPIPELINEASSET_METHODS, nullptr)

class CanvasPipelineMaterialsTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting("CanvasPipelineTests.dll", &RegisterAssembly); }
    // The start-up callback: registers the one class and returns the image it belongs to as the
    // test's assembly.
    static ScriptingAssemblyPtr RegisterAssembly()
    {
        vo::RegisterClass(CanvasPipelineAsset_o::vo_Class());
        return CanvasPipelineAsset_o::vo_Class()->image;
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        m_Settings = Own(static_cast<GraphicsSettings*>(Object::Produce(
            TypeOf<GraphicsSettings>(), TypeOf<GraphicsSettings>(), kInstanceIDNone, kMemBaseObject,
            kCreateObjectDefault)));
        // The pipeline asset is set on this object, so it has to be installed as the graphics
        // settings manager before a test asks for a material.
        SetGameManager(kGraphicsSettingsManager, m_Settings);
    }
    void TearDown() override
    {
        // The material pointers and both managers are cleared before the base class tears down, so
        // none of them still refers to an object once that has finished.
        g_PipelineUIMaterial = g_PipelineETC1Material = nullptr;
        SetGameManager(kScriptMapper, nullptr);
        SetGameManager(kGraphicsSettingsManager, nullptr);
        EngineScriptingTest::TearDown();
    }
    Material* NewMaterial() { return Own(Material::CreateMaterial(nullptr, 0)); }

    GraphicsSettings* m_Settings = nullptr;
};

// The pipeline's materials win while it gives them; without them (or
// without the asset) the canvas' own shared materials come back.
TEST_F(CanvasPipelineMaterialsTest, ThePipelinesUIMaterialsComeFirst)
{
    ScriptMapper* mapper = Own(static_cast<ScriptMapper*>(
        Object::Produce(TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(), 0, kMemBaseObject, kCreateObjectDefault)));
    // The two shaders are registered by name before the first request for a shared material, since
    // those materials need a shader to be made from.
    for (const char* name : {"UI/Default", "UI/DefaultETC1"})
        mapper->AddShader(PPtr<Shader>(Own(static_cast<Shader*>(Object::Produce(
                              TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault)))),
                          name);
    ASSERT_TRUE(SetGameManager(kScriptMapper, mapper));
    // The first requests are made with no pipeline asset set, so these are the canvas' own
    // materials. The pointers are kept as the reference for all later comparisons.
    Material* ownDefault = UI::GetDefaultCanvasMaterial();
    Material* ownETC1 = UI::GetETC1SupportedCanvasMaterial();
    ASSERT_NE(ownDefault, nullptr);
    ASSERT_NE(ownETC1, nullptr);
    EXPECT_STREQ(ownDefault->GetName(), "Default UI Material");
    EXPECT_STREQ(ownETC1->GetName(), "ETC1 Supported UI Material");

    GameObject& go = *Own(&CreateGameObject("pipeline", "Transform", nullptr));
    core::string error;
    // The native type is the plain MonoBehaviour and the managed class says which script it runs.
    // On failure the result is null and error holds the reason for the message below.
    MonoBehaviour* asset = static_cast<MonoBehaviour*>(
        AddComponentByType(go, TypeOf<MonoBehaviour>(), CanvasPipelineAsset_o::vo_Class(), &error));
    ASSERT_NE(asset, nullptr) << error.c_str();
    // The asset needs a live managed instance, since its material methods run on that instance.
    ASSERT_NE(GetLiveScriptInstance(*asset), nullptr);
    m_Settings->SetCustomRenderPipeline(PPtr<MonoBehaviour>(asset));

    // An asset that answers null leaves the canvas' own.
    EXPECT_EQ(UI::GetDefaultCanvasMaterial(), ownDefault);
    // Both globals are still null here, so the asset is asked and gives nothing. This is a
    // different path from having no asset at all, which the end of the test covers.
    EXPECT_EQ(UI::GetETC1SupportedCanvasMaterial(), ownETC1);
    g_PipelineUIMaterial = NewMaterial();
    g_PipelineETC1Material = NewMaterial();
    // The same calls now answer with the pipeline's materials although the shared ones exist
    // already, so the asset is consulted again at each request.
    EXPECT_EQ(UI::GetDefaultCanvasMaterial(), g_PipelineUIMaterial);
    EXPECT_EQ(UI::GetETC1SupportedCanvasMaterial(), g_PipelineETC1Material);

    // The asset gone: the shared ones again, not made anew.
    m_Settings->SetCustomRenderPipeline(PPtr<MonoBehaviour>());
    // Pointer equality shows that the shared materials were kept while the pipeline's were in use.
    EXPECT_EQ(UI::GetDefaultCanvasMaterial(), ownDefault);
    EXPECT_EQ(UI::GetETC1SupportedCanvasMaterial(), ownETC1);
    // The shared materials were made by the canvas code and not by the fixture, so they are handed
    // over for clean-up only now, after their last use.
    Own(ownDefault);
    Own(ownETC1);
}

// A handler of the managed canvas's will-render event, which the frame
// cycle's call reaches through "SendWillRenderCanvases": it counts its calls
// and throws while asked to.
int g_WillRenderCalls = 0;
// SetUp resets both globals, so each test counts from zero and starts with a handler that does not
// throw.
bool g_WillRenderThrows = false;

// The handler is a static method without arguments or result, which lets the delegate be made with
// no target object.
VO_MANAGED_CLASS(WillRenderCounter, vo::Object_o, "CanvasBindingsTests.dll", "Tests", vo::kClassPublic,
    STATIC_METHOD(Public, void, OnWillRender, ()));
VO_DEFINE_TYPE(WillRenderCounter_o);
void WillRenderCounter_o::OnWillRender()
{
    // Counts before it can throw, so a call that ends in an exception is counted too. The test
    // relies on this for its 1 and 2.
    ++g_WillRenderCalls;
    if (g_WillRenderThrows)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "a layout failed"));
}

class CanvasWillRenderScriptsTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(DorodEngine::kUIModuleAssembly, &DorodEngine::RegisterUIModuleClasses); }
    // Makes the delegate on first use and keeps it, so SetUp and TearDown add and remove the same
    // one. It needs the managed classes, so it may be called only after the scripting start-up.
    static DorodEngine::Canvas_WillRenderCanvases_o* Counter()
    {
        static DorodEngine::Canvas_WillRenderCanvases_o* s_Counter =
            static_cast<DorodEngine::Canvas_WillRenderCanvases_o*>(vo::DelegateCreate(
                DorodEngine::Canvas_WillRenderCanvases_o::vo_Class(), nullptr,
                vo::ClassGetMethod(WillRenderCounter_o::vo_Class(), "OnWillRender", 0)));
        return s_Counter;
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        // The canvases build their batches in jobs, so the job system, a device and a screen have
        // to be in place before a canvas is updated.
        InitializeJobSystem(1);
        SetGfxDevice(&m_Device);
        SetScreenManager(&m_Screen);
        // The frame cycle's own call: the managed method found by name.
        UI::CanvasManager::SetWillRenderCall(nullptr);
        g_WillRenderCalls = 0;
        g_WillRenderThrows = false;
        // Subscribed after the counters are reset. The event outlives the test, so TearDown has to
        // take the handler off again.
        DorodEngine::Canvas_o::add_willRenderCanvases(Counter());
    }
    void TearDown() override
    {
        // The handler goes first, then the objects while the device, screen and job system still
        // exist. The globals are cleared before the members they point to are destroyed.
        DorodEngine::Canvas_o::remove_willRenderCanvases(Counter());
        m_Objects.DestroyAll();
        EngineScriptingTest::TearDown();
        SetScreenManager(nullptr);
        SetGfxDevice(nullptr);
        DestroyJobSystem();
    }

    // The global device pointer refers to this member, so it is valid only between SetUp and
    // TearDown.
    GfxDeviceNull m_Device;
    ScreenManagerIPhone m_Screen{800, 600};
    CanvasTestObjects m_Objects;
};

// A throwing will-render call is logged as the exception it is, and the
// canvases are updated after it all the same, in this frame and the next.
TEST_F(CanvasWillRenderScriptsTest, AnExceptionInTheManagedCallIsLoggedAndTheCanvasesAreStillUpdated)
{
    Mesh* quad = Own(static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), 0, kMemBaseObject, kCreateObjectDefault)));
    quad->Reset();
    quad->AwakeAfterLoad(4);
    // Four vertices for two triangles, 0-1-2 and 0-2-3, which share the diagonal from 0 to 2.
    quad->ResizeVertices(4, 1, 0);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    quad->SetIndices(0, indices, 6, kPrimitiveTriangles);
    quad->SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0)));
    Material* material = Own(Material::CreateMaterial(nullptr, 0));

    GameObject* root = m_Objects.New(nullptr, "canvas");
    UI::Canvas* canvas = AddComponent<UI::Canvas>(*root);
    ASSERT_NE(canvas, nullptr);
    canvas->SetRenderMode(UI::kScreenSpaceOverlay);
    UI::CanvasRenderer* renderer = AddComponent<UI::CanvasRenderer>(*m_Objects.New(root, "element"));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMesh(quad);
    // The count comes first: it makes the slot 0 that the next call fills.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material, 0);
    // Fixes the state before the frame: the renderer is waiting for a sync and no index buffer
    // exists. Only then do the later checks show that the update did the work.
    ASSERT_TRUE(UI::GetCanvasManager().IsDirty(canvas, renderer));
    ASSERT_EQ(canvas->GetBatchData().indexBuffer, nullptr);

    g_WillRenderThrows = true;
    {
        // One capture for each frame, so the count below covers this frame's messages alone.
        LogCapture log;
        UI::GetCanvasManager().WillRenderCanvases();
        EXPECT_EQ(g_WillRenderCalls, 1);
        // Exactly one log entry, with the exception's type and message, and it is logged as an
        // exception and not as a plain error.
        EXPECT_EQ(log.Count(LogType_Exception, "InvalidOperationException: a layout failed"), 1u) << log.Count();
        EXPECT_TRUE(log.Contains(LogType_Exception, "a layout failed")) << log.Count();
    }
    // The renderer is no longer dirty, so the sync that comes after the managed call ran in spite
    // of the throw.
    EXPECT_FALSE(UI::GetCanvasManager().IsDirty(canvas, renderer));
    // The batch data may be read only after this wait, because jobs fill it in.
    canvas->WaitForBatches();
    EXPECT_NE(canvas->GetBatchData().indexBuffer, nullptr);
    // One element with one material gives one sub-batch.
    EXPECT_EQ(canvas->GetBatchData().subBatchesInUse, 1u);

    // The next frame calls it again; a change made after the throw is synced.
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    // Changing the colour marks the renderer dirty again, so the second frame has something to
    // sync.
    ASSERT_TRUE(UI::GetCanvasManager().IsDirty(canvas, renderer));
    {
        LogCapture log;
        UI::GetCanvasManager().WillRenderCanvases();
        // A handler that threw stays subscribed: the second frame reaches it again and the count
        // goes from 1 to 2.
        EXPECT_EQ(g_WillRenderCalls, 2);
        EXPECT_TRUE(log.Contains(LogType_Exception, "a layout failed"));
    }
    EXPECT_FALSE(UI::GetCanvasManager().IsDirty(canvas, renderer));
    // Waits for the second frame's jobs, so none is still using the canvas when TearDown destroys
    // the objects.
    canvas->WaitForBatches();
}
} // namespace
