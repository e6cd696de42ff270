// The canvas natives as managed code calls them, through a test class of
// wrappers in the ahead-of-time form: the vertex-stream conversions over
// managed lists (counts, array reuse and replacement, versions, the null
// and out-of-range refusals that leave every list as it was).
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;

typedef vo::Vo2ZozObject* CanvasTestList;

// What the managed CanvasRenderer declares for its stream conversions.
struct CanvasRendererStreamCalls
{
    static void SplitUIVertexStreamsInternal(CanvasTestList vertices, CanvasTestList positions, CanvasTestList colours,
                                             CanvasTestList uv0, CanvasTestList uv1, CanvasTestList uv2,
                                             CanvasTestList uv3, CanvasTestList normals, CanvasTestList tangents)
    {
        typedef void (*Native)(CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList,
                               CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList);
        VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System."
                                 "Object,System.Object,System.Object,System.Object,System.Object,System.Object,"
                                 "System.Object,System.Object)")
        (vertices, positions, colours, uv0, uv1, uv2, uv3, normals, tangents);
    }
    static void SplitIndicesStreamsInternal(CanvasTestList vertices, CanvasTestList indices)
    {
        typedef void (*Native)(CanvasTestList, CanvasTestList);
        VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::SplitIndicesStreamsInternal(System.Object,System.Object)")
        (vertices, indices);
    }
    static void CreateUIVertexStreamInternal(CanvasTestList vertices, CanvasTestList positions, CanvasTestList colours,
                                             CanvasTestList uv0, CanvasTestList uv1, CanvasTestList uv2,
                                             CanvasTestList uv3, CanvasTestList normals, CanvasTestList tangents,
                                             CanvasTestList indices)
    {
        typedef void (*Native)(CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList,
                               CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList, CanvasTestList);
        VO_INTERNAL_CALL(Native, "DorodEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System."
                                 "Object,System.Object,System.Object,System.Object,System.Object,System.Object,"
                                 "System.Object,System.Object,System.Object)")
        (vertices, positions, colours, uv0, uv1, uv2, uv3, normals, tangents, indices);
    }
};

template<class T>
vo::List<T>* NewCanvasTestList(int count)
{
    vo::List<T>* list = vo::List<T>::New();
    for (int i = 0; i < count; ++i)
        list->Add(T{});
    return list;
}

UIVertex_v MakeStreamVertex(int i)
{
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
    vo::List<Vector3_v>* positions;
    vo::List<Color32_v>* colours;
    vo::List<Vector2_v>* uv[4];
    vo::List<Vector3_v>* normals;
    vo::List<Vector4_v>* tangents;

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
    std::vector<int32_t> Versions() const
    {
        return {positions->_version, colours->_version, uv[0]->_version, uv[1]->_version,
                uv[2]->_version,   uv[3]->_version,   normals->_version, tangents->_version};
    }
    std::vector<int32_t> Counts() const
    {
        return {positions->_size, colours->_size, uv[0]->_size, uv[1]->_size,
                uv[2]->_size,     uv[3]->_size,   normals->_size, tangents->_size};
    }
    void Split(vo::List<UIVertex_v>* vertices) const
    {
        CanvasRendererStreamCalls::SplitUIVertexStreamsInternal(vertices, positions, colours, uv[0], uv[1], uv[2], uv[3],
                                                                normals, tangents);
    }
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
    static void SetUpTestSuite() { StartEngineScripting(kTextRenderingModuleAssembly, &RegisterTextRenderingModuleClasses); }
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }
};

TEST_F(CanvasBindingsTest, SplittingWritesEveryComponentInPlaceOrIntoANewArrayOfExactlyTheCount)
{
    vo::List<UIVertex_v>* vertices = vo::List<UIVertex_v>::New();
    for (int i = 0; i < 6; ++i)
        vertices->Add(MakeStreamVertex(i));
    // Lists of 10 keep their arrays; empty lists get arrays of exactly 6.
    CanvasComponentLists full(10);
    const auto* keptArray = full.positions->_items;
    std::vector<int32_t> before = full.Versions();
    full.Split(vertices);
    EXPECT_EQ(full.Counts(), std::vector<int32_t>(8, 6));
    EXPECT_EQ(full.positions->_items, keptArray);
    for (size_t c = 0; c < before.size(); ++c)
        EXPECT_EQ(full.Versions()[c], before[c] + 1) << "list " << c;
    for (int i = 0; i < 6; ++i)
    {
        const UIVertex_v v = MakeStreamVertex(i);
        EXPECT_EQ(full.positions->_items->Data()[i].z, v.position.z);
        EXPECT_EQ(full.normals->_items->Data()[i].z, v.normal.z);
        EXPECT_EQ(full.colours->_items->Data()[i].b, v.color.b);
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(full.uv[u]->_items->Data()[i].y, float(u + 1));
        EXPECT_EQ(full.uv[3]->_items->Data()[i].x, v.uv3.x);
        EXPECT_EQ(full.tangents->_items->Data()[i].w, v.tangent.w);
    }
    CanvasComponentLists empty(0);
    empty.Split(vertices);
    EXPECT_EQ(vo::ArrayLength(empty.tangents->_items), 6u);
    EXPECT_EQ(empty.tangents->_items->Data()[5].w, 5.0f);

    // An empty vertex list: every count 0, the arrays stay.
    full.Split(vo::List<UIVertex_v>::New());
    EXPECT_EQ(full.Counts(), std::vector<int32_t>(8, 0));
    EXPECT_EQ(full.positions->_items, keptArray);

    // The trivial indices: 0 ... n - 1.
    vo::List<int32_t>* indices = NewCanvasTestList<int32_t>(2);
    const int32_t indexVersion = indices->_version;
    CanvasRendererStreamCalls::SplitIndicesStreamsInternal(vertices, indices);
    ASSERT_EQ(indices->_size, 6);
    EXPECT_EQ(indices->_version, indexVersion + 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices->_items->Data()[i], i);
}

TEST_F(CanvasBindingsTest, CreatingAssemblesOneVertexPerIndex)
{
    vo::List<UIVertex_v>* source = vo::List<UIVertex_v>::New();
    for (int i = 0; i < 4; ++i)
        source->Add(MakeStreamVertex(i));
    CanvasComponentLists lists(0);
    lists.Split(source);
    vo::List<int32_t>* indices = vo::List<int32_t>::New();
    for (int32_t i : {0, 1, 2, 2, 3, 0})
        indices->Add(i);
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
        EXPECT_EQ(std::memcmp(&got, &v, sizeof(UIVertex_v)), 0) << "vertex " << i;
    }
    EXPECT_EQ(std::memcmp(&built->_items->Data()[2], &built->_items->Data()[3], sizeof(UIVertex_v)), 0);
}

TEST_F(CanvasBindingsTest, NullListsAndIndicesOutsideTheComponentListsAreRefusedBeforeAnythingIsWritten)
{
    vo::List<UIVertex_v>* vertices = NewCanvasTestList<UIVertex_v>(3);
    CanvasComponentLists lists(3);
    const std::vector<int32_t> versions = lists.Versions();
    EXPECT_EQ(Raised([&] {
                  CanvasRendererStreamCalls::SplitUIVertexStreamsInternal(vertices, lists.positions, lists.colours,
                                                                          lists.uv[0], nullptr, lists.uv[2],
                                                                          lists.uv[3], lists.normals, lists.tangents);
              }).rfind("System.ArgumentNullException", 0),
              0u);
    EXPECT_EQ(lists.Versions(), versions);
    EXPECT_EQ(Raised([&] { CanvasRendererStreamCalls::SplitIndicesStreamsInternal(nullptr, lists.positions); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
    // A list of another element type is refused too.
    EXPECT_EQ(Raised([&] { CanvasRendererStreamCalls::SplitIndicesStreamsInternal(vertices, lists.positions); })
                  .rfind("System.ArgumentException", 0),
              0u);
    EXPECT_EQ(lists.Versions(), versions);

    // One short component list bounds every index: 3 is outside the normals.
    lists.normals->_size = 3;
    lists.tangents->_size = 3;
    CanvasComponentLists longer(4);
    longer.normals = lists.normals;
    for (const std::vector<int32_t>& bad : {std::vector<int32_t>{0, 1, 3}, std::vector<int32_t>{0, -1}})
    {
        vo::List<int32_t>* indices = vo::List<int32_t>::New();
        for (int32_t i : bad)
            indices->Add(i);
        const int32_t vertexVersion = vertices->_version;
        EXPECT_EQ(Raised([&] { longer.Create(vertices, indices); }).rfind("System.ArgumentOutOfRangeException", 0), 0u)
            << bad.size();
        EXPECT_EQ(vertices->_size, 3);
        EXPECT_EQ(vertices->_version, vertexVersion);
    }
}
} // namespace
