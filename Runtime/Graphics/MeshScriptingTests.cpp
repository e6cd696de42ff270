// The managed Mesh over the engine's mesh natives: channel properties end to
// end, reads widened through a one-channel view, the unreadable-mesh error,
// refused counts and element types, and the triangle and sub-mesh natives.
#include "Managed/DorodEngine/Mesh.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace DorodEngine;

class MeshScripting : public EngineScriptingTest
{
protected:
    // gtest runs this once for the whole suite, so the tests share one started engine and one
    // registration of the mesh natives.
    static void SetUpTestSuite()
    {
        StartEngineScripting();
        RegisterInternalCalls_Mesh();
    }
    // A fatal failure in SetUp makes gtest skip the test body, so a null manager ends the test
    // here and not in the middle of a native call.
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }

    // Sets positions and no other channel, which the tests below rely on when they check the
    // channel mask. Zero vertices is a valid request and gives an empty mesh. The name is part of
    // the error text that the unreadable-mesh test compares.
    Mesh* NewMesh(uint32_t vertices)
    {
        Mesh* mesh = Own(static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
        mesh->SetName("scripted");
        std::vector<Vector3f> p(vertices);
        for (uint32_t i = 0; i < vertices; ++i)
            p[i] = Vector3f(float(i), 1.0f, 2.0f);
        EXPECT_TRUE(mesh->SetVertices(p.data(), vertices));
        return mesh;
    }
    static Mesh_o* WrapperOf(Mesh* mesh) { return static_cast<Mesh_o*>(GetOrCreateScriptingWrapper(mesh)); }
    // Looks a native up by its full managed signature. The check is EXPECT because ASSERT cannot
    // be used in a function that returns a value, so a caller must test the pointer itself before
    // calling through it.
    template <class F> static F Native(const char* name)
    {
        F f = reinterpret_cast<F>(const_cast<void*>(ScriptingResolveInternalCall(name)));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
};

TEST_F(MeshScripting, ChannelPropertiesRoundTripAndWidenOnRead)
{
    Mesh* mesh = NewMesh(0);
    Mesh_o* self = WrapperOf(mesh);
    auto* positions = vo::Array<Vector3_v>::New(3);
    // The three components differ from one another, so a swapped or shifted read shows: element 2
    // is (2, 4, -1).
    for (int i = 0; i < 3; ++i)
        positions->Data()[i] = Vector3_v{float(i), float(i) * 2.0f, -1.0f};
    // The mesh starts empty, so this assignment alone brings the vertex count to 3. The uv and
    // colour arrays that follow are sized to that count.
    self->set_vertices(positions);
    ASSERT_EQ(mesh->GetVertexCount(), 3u);
    auto* uvs = vo::Array<Vector2_v>::New(3);
    for (int i = 0; i < 3; ++i)
        uvs->Data()[i] = Vector2_v{0.25f * float(i), 0.5f};
    self->set_uv(uvs);

    vo::Array<Vector3_v>* back = self->get_vertices();
    ASSERT_EQ(vo::ArrayLength(back), 3u);
    EXPECT_EQ(back->Data()[2].y, 4.0f);

    // uv read as Vector4 is (u, v, 0, 0); vertices as Vector4 get w = 1.
    auto* wideUV = Mesh_GetAllocArrayFromChannel<Vector4_v>(self, MeshChannel_TexCoord0, MeshChannelFormat_Float, 4);
    ASSERT_EQ(vo::ArrayLength(wideUV), 3u);
    EXPECT_EQ(wideUV->Data()[1].x, 0.25f);
    EXPECT_EQ(wideUV->Data()[1].y, 0.5f);
    EXPECT_EQ(wideUV->Data()[1].z, 0.0f);
    EXPECT_EQ(wideUV->Data()[1].w, 0.0f);
    auto* wideP = Mesh_GetAllocArrayFromChannel<Vector4_v>(self, MeshChannel_Vertex, MeshChannelFormat_Float, 4);
    EXPECT_EQ(wideP->Data()[2].x, 2.0f);
    EXPECT_EQ(wideP->Data()[2].w, 1.0f);

    // A texture-coordinate read with dimension 1 gives null.
    EXPECT_EQ(Mesh_GetAllocArrayFromChannelImpl(self, MeshChannel_TexCoord0, MeshChannelFormat_Float, 1), nullptr);
    // Colours as bytes and as floats.
    auto* colours = vo::Array<Color32_v>::New(3);
    // Byte 20 in element 2 must come back as 20 / 255, and alpha 51 as 51 / 255 = 0.2.
    for (int i = 0; i < 3; ++i)
        colours->Data()[i] = Color32_v{uint8_t(10 * i), 255, 0, 51};
    self->set_colors32(colours);
    vo::Array<Color_v>* floats = self->get_colors();
    ASSERT_EQ(vo::ArrayLength(floats), 3u);
    EXPECT_FLOAT_EQ(floats->Data()[2].r, 20.0f / 255.0f);
    EXPECT_FLOAT_EQ(floats->Data()[2].a, 0.2f);
    EXPECT_TRUE(self->HasChannel(MeshChannel_Color));
    // A channel number below zero has to answer false and must not be used as a shift or an index.
    EXPECT_FALSE(self->HasChannel(-1));
}

TEST_F(MeshScripting, UnreadableMeshesLogInsteadOfTouchingTheData)
{
    Mesh* mesh = NewMesh(2);
    mesh->SetIsReadable(false);
    LogCapture log;
    vo::Array<Vector3_v>* normals = WrapperOf(mesh)->get_normals();
    EXPECT_EQ(vo::ArrayLength(normals), 0u);
    // NewMesh sets no normals, so the empty array by itself does not show that access was refused;
    // the logged message does.
    EXPECT_EQ(log.Count(LogType_Error, "Not allowed to access normals on mesh 'scripted' (isReadable is false; "
                                       "Read/Write must be enabled in import settings)"),
              1u);
}

TEST_F(MeshScripting, CountsAndElementTypesThatDoNotFitAreRefused)
{
    Mesh* mesh = NewMesh(4);
    Mesh_o* self = WrapperOf(mesh);
    auto* three = vo::Array<Vector3_v>::New(3);
    auto* four2 = vo::Array<Vector2_v>::New(4);
    auto* four3 = vo::Array<Vector3_v>::New(4);
    LogCapture log;
    // One refused call: dim is the number of floats per vertex, and count is passed separately
    // from the array's own length.
    struct Case
    {
        int32_t channel;
        int32_t dim;
        vo::Vo2ZozArray* array;
        int32_t count;
    };
    // The mesh has 4 vertices and the first five rows pass count 4, so there the array is at fault
    // and not the count. In the last row the array fits and the count alone is wrong.
    const Case cases[] = {
        {MeshChannel_Normal, 3, three, 4},     // more than the array holds
        {MeshChannel_Normal, 3, four2, 4},     // Vector2 elements for normals
        {MeshChannel_Tangent, 4, four3, 4},    // Vector3 elements for tangents
        {MeshChannel_TexCoord0, 3, four2, 4},  // Vector2 elements for a 3D uv
        {MeshChannel_Vertex, 3, nullptr, 4},   // null positions with a count
        {MeshChannel_Vertex, 3, three, -1},    // negative count
    };
    for (const Case& c : cases)
    {
        // Cleared per row, so the check below asks for exactly one message from each refused call.
        log.Clear();
        Mesh_SetArrayForChannelImpl(self, c.channel, MeshChannelFormat_Float, c.dim, c.array, c.count);
        EXPECT_EQ(log.Count(), 1u) << c.channel;
    }
    // The mask still holds the position bit alone, so no refused row added a normal, tangent or uv
    // channel before it was turned down.
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetAvailableChannels(), 1u << kShaderChannelPosition);
    // A fitting array with a shorter count is taken as the count says.
    Mesh_SetArrayForChannelImpl(self, MeshChannel_Vertex, MeshChannelFormat_Float, 3, four3, 3);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
}

TEST_F(MeshScripting, TrianglesAndSubMeshCountNatives)
{
    // The native takes the mesh object ahead of the parameters named in the managed signature.
    // These types must match the registered functions by hand, since the cast in Native hides a
    // mismatch from the compiler.
    typedef void (*SetTriangles)(ScriptingObjectPtr, int32_t, ScriptingArrayPtr, int32_t, ScriptingBool);
    typedef ScriptingArrayPtr (*GetTriangles)(ScriptingObjectPtr, int32_t);
    typedef void (*SetCount)(ScriptingObjectPtr, int32_t);
    const auto setTriangles = Native<SetTriangles>(
        "DorodEngine.Mesh::SetTrianglesImpl(System.Int32,System.Array,System.Int32,System.Boolean)");
    const auto getTriangles = Native<GetTriangles>("DorodEngine.Mesh::GetTrianglesImpl(System.Int32)");
    const auto getIndices = Native<GetTriangles>("DorodEngine.Mesh::GetIndicesImpl(System.Int32)");
    const auto setCount = Native<SetCount>("DorodEngine.Mesh::set_subMeshCount(System.Int32)");
    ASSERT_TRUE(setTriangles && getTriangles && getIndices && setCount);

    Mesh* mesh = NewMesh(6);
    ScriptingObjectPtr self = WrapperOf(mesh);
    // The sub-meshes must exist before the loop below fills 0, 1 and 2. Each takes the first 3 of
    // the 6 values, which makes 9 indices in total.
    mesh->SetSubMeshCount(3);
    auto* tri = vo::Array<int32_t>::New(6);
    const int32_t values[6] = {0, 1, 2, 3, 4, 5};
    std::copy(values, values + 6, tri->Data());
    for (int s = 0; s < 3; ++s)
        setTriangles(self, s, tri, 3, 1);

    LogCapture log;
    // A refused call with sub-mesh -1 keeps all three sub-meshes.
    auto* bad = vo::Array<int32_t>::New(3);
    // Index 9 is not below the 6 vertices, so the call has to be refused.
    bad->Data()[0] = 9;
    setTriangles(self, -1, bad, 3, 1);
    // Sub-mesh -1 means the whole mesh, and a successful call leaves a single sub-mesh. The
    // indices must therefore be checked before the sub-meshes are collapsed, or a refused call
    // would already have lost two of them.
    EXPECT_EQ(mesh->GetSubMeshCount(), 3u);
    EXPECT_EQ(log.Count(), 1u);
    // Reading with -1 joins the sub-meshes: 3 times 3 indices.
    ScriptingArrayPtr all = getTriangles(self, -1);
    EXPECT_EQ(ScriptingArrayLength(all), 9u);

    setTriangles(self, -1, tri, 6, 1);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    ScriptingArrayPtr one = getIndices(self, 0);
    ASSERT_EQ(ScriptingArrayLength(one), 6u);
    // The address is that of element 0 with a 4-byte element size, so offset 5 from it is the last
    // index.
    EXPECT_EQ(static_cast<int32_t*>(ScriptingArrayElementAddress(one, 0, 4))[5], 5);

    log.Clear();
    setCount(self, -1);
    EXPECT_EQ(log.Count(LogType_Error, "subMeshCount can't be set to negative value"), 1u);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    // Element type checked for triangles too.
    log.Clear();
    // Six elements satisfy the count of 6, which leaves the Vector3 element type as the one reason
    // to refuse.
    setTriangles(self, 0, vo::Array<Vector3_v>::New(6), 6, 1);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(mesh->GetIndexCount(), 6u);
}
} // namespace
