// The managed Material, MaterialPropertyBlock, Mesh and MeshFilter over the
// engine's natives: values a script sets read back from the material's saved
// properties, the block's sheet and its colour conversion, the mesh's index
// members with their sub-mesh check, and the filter's own mesh instance.
#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MaterialPropertyBlock.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;

// This sits at namespace scope because the colour-space query is installed as a plain function
// pointer, which cannot carry a captured value. The property-block test writes it before each
// colour it sets.
int s_MaterialTestColorSpace = kGammaColorSpace;
int MaterialTestColorSpace()
{
    return s_MaterialTestColorSpace;
}

// A block made and dropped out of line, its sheet held by one more reference
// so that the test sees the finaliser give the block's up.
__attribute__((noinline)) ShaderPropertySheet* MaterialTestDroppedBlockSheet()
{
    // Only the sheet's address leaves this function. The block pointer stays a local of a call
    // that is not inlined, so the caller's frame has no reason to hold it and the block can be
    // collected.
    MaterialPropertyBlock_o* block = NewMaterialPropertyBlock();
    auto* sheet = reinterpret_cast<ShaderPropertySheet*>(block->m_Ptr);
    // The count goes from the block's one to two. The caller inherits this extra reference and has
    // to release it.
    sheet->AddRef();
    return sheet;
}
// Overwrites 16 KB of stack below the caller's frame, where the earlier call may have left a stale
// copy of the block's address. A collector that scans the stack could take such a copy for a live
// reference. The volatile buffer keeps the stores from being dropped as dead.
__attribute__((noinline)) void MaterialTestScrubStack()
{
    volatile char buffer[16384];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}

class ManagedMaterialBindings : public EngineScriptingTest
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on to create managed
    // strings or wrappers without a manager.
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }

    // Resolves the name through the managed call, so the ID used to look into the native stores is
    // the one a script would get for the same name.
    static int32_t Id(const char* name) { return Shader_o::PropertyToID(vo::StringNew(name)); }
    Material* MakeMaterial()
    {
        Material* material = Own(Material::CreateMaterial(nullptr, 0));
        material->SetName("scripted");
        return material;
    }
    // The cast is unchecked: the caller has to name the managed class that matches the native
    // object. The tests also compare these pointers, relying on one object giving the same wrapper
    // each time.
    template <class T> static T* WrapperOf(Object* object) { return static_cast<T*>(GetOrCreateScriptingWrapper(object)); }
    Mesh* MakeMesh(int vertices)
    {
        // Vertex i lies at x = i with y alternating between 0 and 1. Four vertices give (0,0),
        // (1,1), (2,0) and (3,1), so the x range is 0 to 3 and its centre 1.5, which the index
        // test expects.
        Mesh* mesh = Own(static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
        mesh->SetName("ring");
        std::vector<Vector3f> p(size_t(vertices), Vector3f(0.0f, 0.0f, 0.0f));
        for (int i = 0; i < vertices; ++i)
            p[size_t(i)] = Vector3f(float(i), float(i % 2), 0.0f);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // helper returns a mesh.
        EXPECT_TRUE(mesh->SetVertices(p.data(), uint32_t(vertices)));
        return mesh;
    }
};

TEST_F(ManagedMaterialBindings, SettersByNameAndByIdReachTheSavedProperties)
{
    Material* material = MakeMaterial();
    auto* self = WrapperOf<Material_o>(material);
    ASSERT_EQ(self->klass, Material_o::vo_Class());
    // Held by reference, so the checks below read what the setters wrote and not a copy taken
    // before them.
    DorodPropertySheet& saved = material->GetSavedProperties();
    // The saved maps take values only for names they hold.
    for (const char* name : {"_Glossiness", "_Count"})
        saved.GetFloat(Id(name)) = -1.0f;
    // Like the -1 given to the floats, the zero colour is a starting value that differs from the
    // components checked later, so a setter that did nothing would be noticed.
    for (const char* name : {"_Color", "_Tint", "_Dir"})
        saved.GetColor(Id(name)) = ColorRGBAf(0, 0, 0, 0);
    // Called for its effect on the map; the returned entry is not needed yet.
    saved.GetTexEnv(Id("_MainTex"));

    self->SetFloat(vo::StringNew("_Glossiness"), 0.25f);
    EXPECT_EQ(saved.GetFloat(Id("_Glossiness")), 0.25f);
    // Integers go to the float store: 3 is read back as 3.0f from the same map as _Glossiness.
    self->SetInt(Id("_Count"), 3);
    EXPECT_EQ(saved.GetFloat(Id("_Count")), 3.0f);

    // The unnamed colour property stands for _Color, which the native lookup on the next line
    // confirms.
    self->set_color(Color_v{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(saved.GetColor(Id("_Color")).g, 0.5f);
    const Color_v color = self->get_color();
    EXPECT_EQ(color.b, 0.75f);
    EXPECT_EQ(color.a, 1.0f);
    // Set by ID and read by name, so both routes have to resolve to the same entry.
    self->SetColor(Id("_Tint"), Color_v{1.0f, 0.0f, 0.5f, 0.5f});
    EXPECT_EQ(self->GetColor(vo::StringNew("_Tint")).b, 0.5f);
    // Vectors share the colour store.
    self->SetVector(vo::StringNew("_Dir"), Vector4_v{1.0f, 2.0f, 3.0f, 4.0f});
    // The fourth component of the vector is found as the colour's alpha: w = 4 reads back as a =
    // 4.
    EXPECT_EQ(saved.GetColor(Id("_Dir")).a, 4.0f);

    // The offset is z and w of scale-and-offset; setting it keeps the scale.
    saved.GetTexEnv(Id("_MainTex")).m_Scale = Vector2f(2.0f, 3.0f);
    // The unnamed offset property works on _MainTex. The scale was written natively as (2, 3) just
    // before, so an offset write that replaced the whole entry would show in the two checks that
    // follow.
    self->set_mainTextureOffset(Vector2_v{0.5f, 0.25f});
    EXPECT_EQ(saved.GetTexEnv(Id("_MainTex")).m_Scale.x, 2.0f);
    EXPECT_EQ(saved.GetTexEnv(Id("_MainTex")).m_Scale.y, 3.0f);
    const Vector2_v offset = self->GetTextureOffset(vo::StringNew("_MainTex"));
    EXPECT_EQ(offset.x, 0.5f);
    EXPECT_EQ(offset.y, 0.25f);

    self->EnableKeyword(vo::StringNew("RING_GLOW"));
    EXPECT_TRUE(material->IsKeywordEnabled("RING_GLOW"));
    self->DisableKeyword(vo::StringNew("RING_GLOW"));
    EXPECT_FALSE(material->IsKeywordEnabled("RING_GLOW"));
}

// SetMatrix, SetBuffer and SetTexture by name and by ID: the matrix and the
// buffer's device handle land in the built sheet, the texture in the saved
// properties and the sheet; a null or released buffer and a null texture
// clear what was set.
TEST_F(ManagedMaterialBindings, MatrixBufferAndTextureSettersReachTheMaterial)
{
    // Declared before the restore object. Locals are destroyed in reverse order, so the device
    // pointers are set back to null while this device still exists.
    GfxDeviceNull device;
    // A full copy, taken before the capability bit is changed. The restore object refers to it, so
    // it too has to be declared first.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    GetGraphicsCaps().shaderCaps |= 0x4000;
    // Does its work in a destructor because a failed ASSERT returns from the test early. Without
    // it the engine would keep pointers to a device on a dead stack frame, and later tests would
    // see the changed capabilities.
    struct RestoreDevice
    {
        const GraphicsCaps& caps;
        ~RestoreDevice()
        {
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
            GetGraphicsCaps() = caps;
        }
    } restore{savedCaps};
    if (!IsShaderLabInitialized())
        InitializeShaderLab();

    Shader* shader = Own(static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault)));
    // The smallest shader the test needs: one sub-shader with one pass, holding a vertex and a
    // fragment program of one default sub-program each.
    SerializedSubShader sub;
    SerializedPass pass;
    pass.m_Type = kPassTypeNormal;
    // The mask has a bit for each of the two program slots filled below; the two have to agree.
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
    pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
    // The pass is copied into the sub-shader, and the sub-shader into the parsed form, so each has
    // to be complete before it is pushed.
    sub.m_Passes.push_back(pass);
    shader->GetParsedForm()->m_SubShaders.push_back(sub);
    shader->GetParsedForm()->m_Name = "Test/Setters";
    shader->SetShaderIsBaked(true);
    // The runtime form is built from the parsed form filled above. The material comes after it, so
    // that it is created over a shader that is ready.
    ASSERT_TRUE(shader->EnsureRuntimeForm());
    Material* material = Own(Material::CreateMaterial(shader, 0));
    auto* self = WrapperOf<Material_o>(material);

    auto* texture = Own(static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault)));
    auto* managedTexture = WrapperOf<Texture_o>(texture);
    // Zero is what the sheet holds once a texture is cleared. A texture whose own ID was zero
    // could not show the difference between set and cleared.
    ASSERT_NE(texture->GetTextureID().m_ID, 0u);

    // Each route has its own three property names, so the pass by ID cannot succeed on values the
    // pass by name left behind.
    struct Case
    {
        const char* matrix;
        const char* buffer;
        const char* texture;
        bool byName;
    } cases[] = {{"_Warp", "_Points", "_Mask", true}, {"_WarpID", "_PointsID", "_MaskID", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.byName ? "by name" : "by ID");
        float values[16];
        // Sixteen distinct values expose a transposed or shifted matrix, and the fraction tells
        // the passes apart: element 4 is 4.5 by name and 4.25 by ID.
        for (int i = 0; i < 16; ++i)
            values[i] = float(i) + (c.byName ? 0.5f : 0.25f);
        Matrix4x4_v matrix;
        static_assert(sizeof matrix == sizeof values, "the managed matrix is sixteen floats");
        std::memcpy(&matrix, values, sizeof values);
        ComputeBuffer_o* buffer = NewComputeBuffer(4, 4, 0);
        // Read from the native buffer before anything is bound. It must not be zero, since zero is
        // what a cleared binding reads as.
        const int32_t handle = int32_t(reinterpret_cast<ComputeBuffer*>(buffer->m_Ptr)->GetBufferHandle());
        ASSERT_NE(handle, 0);
        // Creates the saved entry for this texture name first, as a saved map takes values only
        // for names it holds.
        material->GetSavedProperties().GetTexEnv(Id(c.texture));

        // The three lambdas hide the choice between name and ID, so the same steps and checks
        // below serve both overloads.
        auto setMatrix = [&](Matrix4x4_v m) {
            c.byName ? self->SetMatrix(vo::StringNew(c.matrix), m) : self->SetMatrix(Id(c.matrix), m);
        };
        auto setBuffer = [&](ComputeBuffer_o* b) {
            c.byName ? self->SetBuffer(vo::StringNew(c.buffer), b) : self->SetBuffer(Id(c.buffer), b);
        };
        auto setTexture = [&](Texture_o* t) {
            c.byName ? self->SetTexture(vo::StringNew(c.texture), t) : self->SetTexture(Id(c.texture), t);
        };
        setMatrix(matrix);
        setBuffer(buffer);
        setTexture(managedTexture);

        ASSERT_NE(material->GetSharedMaterialData(), nullptr);
        // A reference to the material's built sheet, read again after the later setters to see
        // what they changed.
        const ShaderPropertySheet& sheet = material->GetSharedMaterialData()->properties;
        const int offset = sheet.FindMatrixOffset(Id(c.matrix));
        ASSERT_GE(offset, 0);
        // Compares the 64 bytes of the sixteen floats exactly, so element order counts as well as
        // the values.
        EXPECT_EQ(std::memcmp(sheet.GetValueBytes() + offset, values, sizeof values), 0);
        // Neither the non-zero handle nor the cleared value is expected to be -1, so a correct
        // result must have been written by the lookup.
        int32_t bound = -1;
        ASSERT_TRUE(sheet.FindBuffer(Id(c.buffer), bound));
        EXPECT_EQ(bound, handle);
        // The texture is kept in two forms: the saved properties hold its instance ID, the sheet
        // its device texture ID. Both are checked, since one could be updated without the other.
        EXPECT_EQ(material->GetSavedProperties().GetTexEnv(Id(c.texture)).m_Texture.id, texture->GetInstanceID());
        EXPECT_EQ(material->GetTextureInstanceID(Id(c.texture)), texture->GetInstanceID());
        ShaderTextureValue value{};
        ASSERT_TRUE(sheet.FindTexture(Id(c.texture), value));
        EXPECT_EQ(value.textureID.m_ID, texture->GetTextureID().m_ID);
        EXPECT_EQ(self->GetTexture(Id(c.texture)), managedTexture);

        // A released buffer has no device handle; a null buffer none either.
        buffer->Release();
        // Reset so that the zero expected below comes from the new lookup and not from an earlier
        // one.
        bound = -1;
        setBuffer(buffer);
        ASSERT_TRUE(sheet.FindBuffer(Id(c.buffer), bound));
        EXPECT_EQ(bound, 0);
        // Binds a live buffer again before the null one. Otherwise the zero left by the released
        // buffer would satisfy the check even if null did nothing.
        setBuffer(NewComputeBuffer(4, 4, 0));
        setBuffer(nullptr);
        ASSERT_TRUE(sheet.FindBuffer(Id(c.buffer), bound));
        EXPECT_EQ(bound, 0);
        setTexture(nullptr);
        EXPECT_EQ(material->GetTextureInstanceID(Id(c.texture)), kInstanceIDNone);
        // Clearing keeps the sheet's entry: the lookup still succeeds and yields texture ID zero.
        // The buffers behave the same way.
        ASSERT_TRUE(sheet.FindTexture(Id(c.texture), value));
        EXPECT_EQ(value.textureID.m_ID, 0u);
    }
}

TEST_F(ManagedMaterialBindings, BothConstructorsBindANewEngineMaterial)
{
    Material* source = MakeMaterial();
    // Written on the source before the copy is made, so that finding 0.75 in the new material
    // proves its properties were carried over.
    source->GetSavedProperties().GetFloat(Id("_Glossiness")) = 0.75f;
    Material_o* copy = NewMaterialCopy(WrapperOf<Material_o>(source));
    Object* made = GetCachedPtrFromScriptingWrapper(copy);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->Is<Material>());
    // The native material was made by the managed constructor, so the test takes it over for
    // destruction once its type is known.
    Own(made);
    EXPECT_NE(made, source);
    EXPECT_EQ(static_cast<Material*>(made)->GetSavedProperties().GetFloat(Id("_Glossiness")), 0.75f);

    // A null shader is a null receiver; a null source the same.
    EXPECT_NE(Raised([] { NewMaterial(nullptr); }), "");
    // Raised gives an empty string when nothing is thrown. These two checks ask only that
    // something is raised and leave its text open.
    EXPECT_NE(Raised([] { NewMaterialCopy(nullptr); }), "");
}

TEST_F(ManagedMaterialBindings, PropertyBlockSheetColourConversionAndTextureChecks)
{
    MaterialPropertyBlock_o* block = NewMaterialPropertyBlock();
    // The block keeps its native sheet as an integer in m_Ptr, which lets the test inspect the
    // stored values directly.
    auto* sheet = reinterpret_cast<ShaderPropertySheet*>(block->m_Ptr);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetRefCount(), 1);

    SetActiveColorSpaceQuery(&MaterialTestColorSpace);
    // With the sRGB curve, 0.5 becomes ((0.5 + 0.055) / 1.055) to the power 2.4, about 0.2140, in
    // linear space. In gamma space it stays 0.5.
    struct Case
    {
        int space;
        float expected;
    } cases[] = {{kGammaColorSpace, 0.5f}, {kLinearColorSpace, 0.2140f}};
    for (const Case& c : cases)
    {
        s_MaterialTestColorSpace = c.space;
        // Both cases write the same name, so the second has to replace the first value and convert
        // by the space in force at the moment of the call.
        block->SetColor(vo::StringNew("_RingColor"), Color_v{0.5f, 0.5f, 0.5f, 0.5f});
        const int index = sheet->FindPropertyIndex(Id("_RingColor"), kShaderPropVector);
        ASSERT_GE(index, 0);
        float value[4];
        std::memcpy(value, sheet->GetValueData(index), sizeof(value));
        // The tolerance covers the expected value being rounded to four digits. Alpha is compared
        // exactly because it passes through unchanged.
        EXPECT_NEAR(value[0], c.expected, 1e-4f) << c.space;
        EXPECT_EQ(value[3], 0.5f) << "alpha is never converted";
    }
    SetActiveColorSpaceQuery(nullptr);

    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this exception type. The rest of the message is left open.
    EXPECT_EQ(Raised([&] { block->SetTexture(vo::StringNew("_MainTex"), nullptr); }).rfind(
                  "System.ArgumentNullException", 0),
              0u);
    // The block held the one reference, so the local sheet pointer must not be used after this
    // call. Clearing m_Ptr is what keeps the second Finalize from releasing the sheet twice.
    block->Finalize();
    EXPECT_EQ(block->m_Ptr, 0);
    block->Finalize();
    // The wrapper outlives its sheet, and a setter on it then raises an exception instead of
    // following the null pointer.
    EXPECT_EQ(Raised([&] { block->SetColor(Id("_RingColor"), Color_v{}); }), "System.NullReferenceException: GetRef");
}

TEST_F(ManagedMaterialBindings, ACollectedBlockGivesUpItsSheet)
{
    ShaderPropertySheet* sheet = MaterialTestDroppedBlockSheet();
    // One reference is the block's and one was added by the helper. The test's own keeps the sheet
    // readable after the block is gone.
    ASSERT_EQ(sheet->GetRefCount(), 2);
    // A single collection may still come across a stray reference to the block, so up to four are
    // tried, stopping as soon as the count changes.
    for (int attempt = 0; attempt < 4 && sheet->GetRefCount() == 2; ++attempt)
    {
        // The order matters: the stack is cleared before the collector looks at it, and the
        // finalisers run after it has found the block dead.
        MaterialTestScrubStack();
        vo::Collect();
        vo::RunPendingFinalizers();
    }
    EXPECT_EQ(sheet->GetRefCount(), 1);
    // Gives up the reference the helper added, which by now is the last one.
    sheet->Release();
}

TEST_F(ManagedMaterialBindings, MeshIndexMembersAndTheSubMeshCheck)
{
    Mesh* mesh = MakeMesh(4);
    Mesh_o* self = WrapperOf<Mesh_o>(mesh);
    auto* array = vo::Array<int32_t>::New(6);
    // Two triangles over the four vertices, sharing the edge between vertices 1 and 2.
    const int32_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(array->Data(), quad, sizeof(quad));
    self->set_triangles(array);
    ASSERT_EQ(self->get_subMeshCount(), 1);
    EXPECT_EQ(vo::ArrayLength(self->get_triangles()), 6u);
    EXPECT_EQ(mesh->GetBounds().GetCenter().x, 1.5f);

    // The list form hands its own items and count: the same native mesh.
    auto* list = vo::List<int32_t>::New();
    // A list's backing store can be longer than its count. If the whole store were passed on, the
    // length of three checked below would not hold.
    for (int32_t i : {0, 2, 1})
        list->Add(i);
    self->SetTriangles(list, 0);
    vo::Array<int32_t>* fromList = self->GetIndices(0);
    auto* three = vo::Array<int32_t>::New(3);
    three->Data()[0] = 0;
    three->Data()[1] = 2;
    three->Data()[2] = 1;
    // Writes the same three indices to the same sub-mesh in array form. The list's result was read
    // out beforehand, so the two can be compared.
    self->SetTriangles(three, 0);
    vo::Array<int32_t>* fromArray = self->GetIndices(0);
    ASSERT_EQ(vo::ArrayLength(fromList), 3u);
    ASSERT_EQ(vo::ArrayLength(fromArray), 3u);
    EXPECT_EQ(std::memcmp(fromList->Data(), fromArray->Data(), 12), 0);

    // Null clears the indices with the bounds recalculated.
    self->set_triangles(nullptr);
    EXPECT_EQ(vo::ArrayLength(self->get_triangles()), 0u);

    {
        // Opened in its own scope, so the counts cover just the two out-of-range calls made here.
        LogCapture log;
        // The sub-mesh count is the first index past the end, and -1 further down tests the other
        // side. Reading out of range gives an empty array, not null.
        vo::Array<int32_t>* none = self->GetIndices(self->get_subMeshCount());
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(vo::ArrayLength(none), 0u);
        ASSERT_EQ(log.Count(LogType_Error, "Failed getting indices. Submesh index is out of bounds."), 1u);
        EXPECT_EQ(log.Entries()[0].instanceID, mesh->GetInstanceID()) << "the mesh is the context";
        self->SetTriangles(three, -1);
        EXPECT_EQ(log.Count(LogType_Error, "Failed getting triangles. Submesh index is out of bounds."), 1u);
    }

    // uv of a mesh without texture coordinates: empty, not null.
    vo::Array<Vector2_v>* uv = self->get_uv();
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(vo::ArrayLength(uv), 0u);
}

TEST_F(ManagedMaterialBindings, AnUnreadableMeshLogsOnceAnAttemptAndNeverRaises)
{
    Mesh* mesh = MakeMesh(3);
    const int32_t tri[3] = {0, 1, 2};
    // The indices have to go in while the mesh is still readable, as writes after the switch below
    // are refused.
    ASSERT_TRUE(mesh->SetIndices(0, tri, 3, kPrimitiveTriangles, true));
    const size_t indexCount = mesh->GetIndexCount();
    mesh->SetIsReadable(false);
    Mesh_o* self = WrapperOf<Mesh_o>(mesh);
    const std::string notReadable =
        "Not allowed to access triangles on mesh 'ring' (isReadable is false; Read/Write must be enabled in import "
        "settings)";
    LogCapture log;
    // An empty result means no call in the lambda raised. The checks inside it also show that
    // refused reads return empty arrays.
    EXPECT_EQ(Raised([&] {
                  EXPECT_EQ(vo::ArrayLength(self->get_triangles()), 0u);
                  self->set_triangles(vo::Array<int32_t>::New(3));
                  self->SetTriangles(vo::Array<int32_t>::New(3), 0);
                  EXPECT_EQ(vo::ArrayLength(self->GetIndices(0)), 0u);
                  self->RecalculateBounds();
                  self->MarkDynamic();
              }),
              "");
    // Three of the calls share this message: get_triangles, set_triangles and SetTriangles.
    // GetIndices and RecalculateBounds add one each, which makes the total of five below, so
    // MarkDynamic logs nothing.
    EXPECT_EQ(log.Count(LogType_Error, notReadable), 3u);
    EXPECT_TRUE(log.Contains(LogType_Error, "Not allowed to access indices on mesh 'ring'"));
    EXPECT_TRUE(log.Contains(LogType_Error, "RecalculateBounds() on mesh 'ring'"));
    EXPECT_EQ(log.Count(), 5u);
    mesh->SetIsReadable(true);
    EXPECT_EQ(mesh->GetIndexCount(), indexCount) << "the writes were dropped";
}

TEST_F(ManagedMaterialBindings, TheFilterMakesItsOwnMeshOnce)
{
    // The list of component names is variadic and ends at the null pointer.
    GameObject& gameObject = CreateGameObject("filtered", "Transform", "MeshFilter", nullptr);
    Own(&gameObject);
    MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    Mesh* shared = MakeMesh(3);
    auto* self = WrapperOf<MeshFilter_o>(filter);
    self->set_sharedMesh(WrapperOf<Mesh_o>(shared));
    EXPECT_EQ(self->get_sharedMesh(), WrapperOf<Mesh_o>(shared));
    // The first read makes a separate mesh for this filter and puts it in place of the shared one,
    // as the last check of the test shows.
    Mesh_o* own = self->get_mesh();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, WrapperOf<Mesh_o>(shared));
    // The new mesh was created inside the getter, so the test takes it over to have it destroyed.
    Own(GetCachedPtrFromScriptingWrapper(own));
    // A second read must return the same instance. A fresh copy on each read would lose a script's
    // earlier edits and pile up meshes.
    EXPECT_EQ(self->get_mesh(), own);
    EXPECT_EQ(self->get_sharedMesh(), own);
}
} // namespace
