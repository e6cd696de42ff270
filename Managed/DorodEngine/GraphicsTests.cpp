// The managed Graphics, GL, Gizmos and LineRenderer against recording
// stand-ins of their natives: the 88-byte draw-mesh record as the native
// receives it, the defaults the overloads fill in, the argument checks made
// before any native, and the instance count read once.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Gizmos.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/LineRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using namespace DorodEngine;

// Drives the managed drawing calls while fake natives, registered under the engine's internal-call
// names, note what crosses the boundary. The fakes share one global, s_Graphics, which SetUp
// replaces with a fresh value before each test body. Most fakes append a short text ending in a
// semicolon to its calls string, so one string comparison checks which natives ran, in what order
// and with which key arguments. The string grows until a test clears it, while the byte record,
// object pointers and floats hold only what the latest call wrote.
struct GraphicsRecorded
{
    int maxCountReads = 0;
    // Kept as raw bytes, not as a typed struct, so that a test can compare the whole layout, gaps
    // between fields included.
    unsigned char record[88] = {};
    // In the native's argument order: properties, material, mesh, camera.
    vo::Vo2ZozObject* objects[4] = {};
    std::string calls;
    // Slots 0 and 1 take the blit scale, 2 and 3 the blit offset, 4 the clear depth and 5 the
    // second colour component.
    float floats[6] = {};
} s_Graphics;

int32_t GraphicsFakeMaxCount()
{
    ++s_Graphics.maxCountReads;
    return 1023;
}
void GraphicsFakeDrawMeshMatrix(const void* record, vo::Vo2ZozObject* properties, vo::Vo2ZozObject* material,
                                vo::Vo2ZozObject* mesh, vo::Vo2ZozObject* camera)
{
    std::memcpy(s_Graphics.record, record, 88);
    s_Graphics.objects[0] = properties;
    s_Graphics.objects[1] = material;
    s_Graphics.objects[2] = mesh;
    s_Graphics.objects[3] = camera;
    s_Graphics.calls += "DrawMeshMatrix;";
}
void GraphicsFakeDrawMeshNow(vo::Vo2ZozObject*, int32_t index, const float* matrix)
{
    // The first matrix element is m00, cut to an integer: a matrix scaled by 3 with index -1 gives
    // "DrawMeshNow -1 3;".
    s_Graphics.calls += "DrawMeshNow " + std::to_string(index) + " " + std::to_string(int(matrix[0])) + ";";
}
void GraphicsFakeBlitMaterial(vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t pass, int32_t setRT,
                              const float* scale, const float* offset)
{
    s_Graphics.calls += "BlitMaterial " + std::to_string(pass) + " " + std::to_string(setRT) + ";";
    s_Graphics.floats[0] = scale[0];
    s_Graphics.floats[1] = scale[1];
    s_Graphics.floats[2] = offset[0];
    s_Graphics.floats[3] = offset[1];
}
void GraphicsFakeSetNullRT()
{
    s_Graphics.calls += "SetNullRT;";
}
void GraphicsFakeSetRandomWrite(int32_t index, vo::Vo2ZozObject*, int32_t preserve)
{
    s_Graphics.calls += "SetRandomWrite " + std::to_string(index) + " " + std::to_string(preserve) + ";";
}
void GraphicsFakeClear(int32_t depth, int32_t color, const float* rgba, float z)
{
    s_Graphics.calls += "Clear " + std::to_string(depth) + " " + std::to_string(color) + ";";
    s_Graphics.floats[4] = z;
    // Index 1 is green. The test gives it 0.25 while the other components are 0 or 1, so a shifted
    // colour would show.
    s_Graphics.floats[5] = rgba[1];
}
void GraphicsFakeBegin(int32_t mode)
{
    s_Graphics.calls += "Begin " + std::to_string(mode) + ";";
}
// Takes no arguments and records only that a call arrived. Six Gizmos entries share it, so a test
// can count the calls but not tell them apart.
void GraphicsFakeGizmo()
{
    s_Graphics.calls += "gizmo;";
}
void GraphicsFakeLineWidth(vo::Vo2ZozObject*, float width)
{
    // std::to_string writes six decimals, so 0.5 appears as "0.500000". The start and end widths
    // share this function; only their order in the string separates them.
    s_Graphics.calls += "width " + std::to_string(width) + ";";
}
void GraphicsFakeLineCount(vo::Vo2ZozObject*, int32_t count)
{
    s_Graphics.calls += "count " + std::to_string(count) + ";";
}
void GraphicsFakeLinePosition(vo::Vo2ZozObject*, int32_t index, const float* position)
{
    // Records z, the last component, which shows that the full vector arrived.
    s_Graphics.calls += "position " + std::to_string(index) + " " + std::to_string(int(position[2])) + ";";
}

class ManagedGraphics : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        events_test::ManagedTest::SetUp();
        // The casts to void* drop the signatures, so the compiler cannot check a fake against its
        // call. A change to a native's parameters must be repeated by hand in the matching
        // function above.
        const struct
        {
            const char* name;
            void* fn;
        } fakes[] = {
            {"DorodEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount", reinterpret_cast<void*>(&GraphicsFakeMaxCount)},
            {"DorodEngine.Graphics::Internal_DrawMeshMatrix", reinterpret_cast<void*>(&GraphicsFakeDrawMeshMatrix)},
            {"DorodEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", reinterpret_cast<void*>(&GraphicsFakeDrawMeshNow)},
            {"DorodEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial", reinterpret_cast<void*>(&GraphicsFakeBlitMaterial)},
            {"DorodEngine.Graphics::Internal_SetNullRT", reinterpret_cast<void*>(&GraphicsFakeSetNullRT)},
            {"DorodEngine.Graphics::Internal_SetRandomWriteTargetBuffer", reinterpret_cast<void*>(&GraphicsFakeSetRandomWrite)},
            {"DorodEngine.GL::INTERNAL_CALL_Internal_Clear", reinterpret_cast<void*>(&GraphicsFakeClear)},
            {"DorodEngine.GL::BeginInternal", reinterpret_cast<void*>(&GraphicsFakeBegin)},
            {"DorodEngine.Gizmos::INTERNAL_CALL_DrawLine", reinterpret_cast<void*>(&GraphicsFakeGizmo)},
            {"DorodEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", reinterpret_cast<void*>(&GraphicsFakeGizmo)},
            {"DorodEngine.Gizmos::INTERNAL_CALL_DrawWireCube", reinterpret_cast<void*>(&GraphicsFakeGizmo)},
            {"DorodEngine.Gizmos::INTERNAL_CALL_DrawIcon", reinterpret_cast<void*>(&GraphicsFakeGizmo)},
            {"DorodEngine.Gizmos::INTERNAL_set_color", reinterpret_cast<void*>(&GraphicsFakeGizmo)},
            {"DorodEngine.Gizmos::INTERNAL_set_matrix", reinterpret_cast<void*>(&GraphicsFakeGizmo)},
            {"DorodEngine.LineRenderer::set_startWidth", reinterpret_cast<void*>(&GraphicsFakeLineWidth)},
            {"DorodEngine.LineRenderer::set_endWidth", reinterpret_cast<void*>(&GraphicsFakeLineWidth)},
            {"DorodEngine.LineRenderer::set_positionCount", reinterpret_cast<void*>(&GraphicsFakeLineCount)},
            {"DorodEngine.LineRenderer::INTERNAL_CALL_SetPosition", reinterpret_cast<void*>(&GraphicsFakeLinePosition)},
        };
        for (const auto& fake : fakes)
            vo::RegisterInternalCall(fake.name, fake.fn);
        // Clears whatever an earlier test recorded, including the count of instance-limit reads.
        s_Graphics = GraphicsRecorded{};
    }
    // A live wrapper: a non-null native pointer is all the managed side tests.
    template <class T> static T* Alive()
    {
        auto* object = static_cast<T*>(vo::ObjectNewChecked(T::vo_Class()));
        // The address is only a non-null marker; none of the fakes dereferences it.
        object->m_CachedPtr = reinterpret_cast<void*>(uintptr_t(0x1000));
        return object;
    }
    // Scales x, y and z by s and leaves m33 at 1, so m00 carries a number that the fakes can
    // record and the tests recognise.
    static Matrix4x4_v Scaled(float s)
    {
        Matrix4x4_v m{};
        m.m00 = s;
        m.m11 = s;
        m.m22 = s;
        m.m33 = 1.0f;
        return m;
    }
};

TEST_F(ManagedGraphics, DrawMeshHandsTheRecordLaidOutByHand)
{
    Mesh_o* mesh = Alive<Mesh_o>();
    Material_o* material = Alive<Material_o>();
    Camera_o* camera = Alive<Camera_o>();
    // A first call leaves other values in every field.
    Graphics_o::DrawMesh(mesh, Scaled(5.0f), material, 31, camera, 7, nullptr, false, false, false);

    // The short overload must fill in shadows cast, shadows received and light probes used. The
    // long one passes false, true, true, so the two expected records differ only in the four bytes
    // at offset 72.
    struct Case
    {
        bool castShadowsForm;
        int32_t castShadows;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases)
    {
        if (c.castShadowsForm)
            Graphics_o::DrawMesh(mesh, Scaled(2.0f), material, 9, camera, 2, nullptr, false, true, true);
        else
            Graphics_o::DrawMesh(mesh, Scaled(2.0f), material, 9, camera, 2, nullptr);
        // Starting from zero also fixes the bytes not written below, 80 to 83 and 85 to 87: the
        // record must hold zeros there, or the comparison of all 88 bytes fails.
        unsigned char expected[88] = {};
        const int32_t layer = 9, submesh = 2, receive = 1;
        std::memcpy(expected + 0, &layer, 4);
        std::memcpy(expected + 4, &submesh, 4);
        const float two = 2.0f, one = 1.0f;
        // Column-major: m00 at 8, m11 at 8 + 5 * 4, m22 at 8 + 10 * 4, m33 at 8 + 15 * 4.
        std::memcpy(expected + 8, &two, 4);
        std::memcpy(expected + 28, &two, 4);
        std::memcpy(expected + 48, &two, 4);
        std::memcpy(expected + 68, &one, 4);
        std::memcpy(expected + 72, &c.castShadows, 4);
        std::memcpy(expected + 76, &receive, 4);
        // The light-probe flag takes one byte, unlike the two shadow fields, which take four bytes
        // each.
        expected[84] = 1;
        EXPECT_EQ(std::memcmp(s_Graphics.record, expected, 88), 0) << c.castShadowsForm;
        EXPECT_EQ(s_Graphics.objects[0], nullptr);
        EXPECT_EQ(s_Graphics.objects[1], material);
        EXPECT_EQ(s_Graphics.objects[2], mesh);
        EXPECT_EQ(s_Graphics.objects[3], camera);
    }
}

TEST_F(ManagedGraphics, TheInstanceCountIsReadOnceByTheClassInitialiser)
{
    EXPECT_EQ(Graphics_o::vo_GetStatics()->kMaxDrawMeshInstanceCount, 1023);
    EXPECT_EQ(Graphics_o::vo_GetStatics()->kMaxDrawMeshInstanceCount, 1023);
    // At most one, not exactly one: SetUp resets the counter, but the class static outlives a
    // test. If an earlier test already initialised the class, the count here stays 0.
    EXPECT_LE(s_Graphics.maxCountReads, 1);
}

TEST_F(ManagedGraphics, DefaultsAndArgumentChecksBeforeTheNatives)
{
    // DrawMeshNow: every sub-mesh; a null or destroyed mesh never reaches the native.
    Graphics_o::DrawMeshNow(Alive<Mesh_o>(), Scaled(3.0f));
    EXPECT_EQ(s_Graphics.calls, "DrawMeshNow -1 3;");
    Mesh_o* destroyed = Alive<Mesh_o>();
    destroyed->m_CachedPtr = nullptr;
    // The pair covers a plain null and a wrapper whose native pointer is gone. Searching backwards
    // from position 0 can match only at the start, so a result of 0 means that the exception text
    // begins with this type name.
    for (Mesh_o* mesh : {static_cast<Mesh_o*>(nullptr), destroyed})
        EXPECT_EQ(events_test::Raised([&] { Graphics_o::DrawMeshNow(mesh, Scaled(1.0f), 0); }).rfind(
                      "System.ArgumentNullException", 0),
                  0u);

    // Blit with a material: every pass, the target bound, scale (1, 1), offset (0, 0).
    s_Graphics.calls.clear();
    // A null source and a null target are both accepted here; the call still reaches the native.
    Graphics_o::Blit(nullptr, nullptr, Alive<Material_o>());
    EXPECT_EQ(s_Graphics.calls, "BlitMaterial -1 1;");
    EXPECT_EQ(s_Graphics.floats[0], 1.0f);
    EXPECT_EQ(s_Graphics.floats[1], 1.0f);
    EXPECT_EQ(s_Graphics.floats[2], 0.0f);
    EXPECT_EQ(s_Graphics.floats[3], 0.0f);

    // A destroyed render texture makes the back buffer the target.
    s_Graphics.calls.clear();
    RenderTexture_o* gone = Alive<RenderTexture_o>();
    gone->m_CachedPtr = nullptr;
    Graphics_o::SetRenderTarget(gone);
    // A plain null must take the same path as the destroyed texture, hence two identical entries.
    Graphics_o::SetRenderTarget(nullptr);
    EXPECT_EQ(s_Graphics.calls, "SetNullRT;SetNullRT;");

    // Random-write targets: null and released buffers raise naming uav.
    s_Graphics.calls.clear();
    // The new object's m_Ptr is still zero, which the check treats as a released buffer.
    auto* buffer = static_cast<ComputeBuffer_o*>(vo::ObjectNewChecked(ComputeBuffer_o::vo_Class()));
    EXPECT_EQ(events_test::Raised([] { Graphics_o::SetRandomWriteTarget(1, nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: uav");
    EXPECT_EQ(events_test::Raised([&] { Graphics_o::SetRandomWriteTarget(1, buffer); }),
              "System.ObjectDisposedException: Cannot access a disposed object.\nObject name: 'uav'.");
    // Any non-zero pointer makes the buffer count as live; the fake never reads it.
    buffer->m_Ptr = 0x10;
    Graphics_o::SetRandomWriteTarget(1, buffer);
    Graphics_o::SetRandomWriteTarget(2, buffer, true);
    // The two-argument form sends 0 for preserve, so the counter is reset; the explicit true
    // arrives as 1.
    EXPECT_EQ(s_Graphics.calls, "SetRandomWrite 1 0;SetRandomWrite 2 1;");

    // GL: Clear's three-argument form passes depth 1.0; Begin forwards the mode.
    s_Graphics.calls.clear();
    GL_o::Clear(true, false, Color_v{0.0f, 0.25f, 0.0f, 1.0f});
    GL_o::Begin(7);
    // The two flags arrive as integers in the order depth, colour.
    EXPECT_EQ(s_Graphics.calls, "Clear 1 0;Begin 7;");
    EXPECT_EQ(s_Graphics.floats[4], 1.0f);
    EXPECT_EQ(s_Graphics.floats[5], 0.25f);
}

TEST_F(ManagedGraphics, GizmosAndLineRendererReachTheirNatives)
{
    // Three different components, so that the 3 recorded by SetPosition can only be z.
    const Vector3_v p{1.0f, 2.0f, 3.0f};
    Gizmos_o::DrawLine(p, p);
    Gizmos_o::DrawWireSphere(p, 1.0f);
    Gizmos_o::DrawWireCube(p, p);
    Gizmos_o::DrawIcon(p, vo::StringNew("icon"));
    Gizmos_o::set_color(Color_v{});
    Gizmos_o::set_matrix(Scaled(1.0f));
    EXPECT_EQ(s_Graphics.calls, "gizmo;gizmo;gizmo;gizmo;gizmo;gizmo;");

    s_Graphics.calls.clear();
    LineRenderer_o* line = Alive<LineRenderer_o>();
    // One managed call becomes two native ones, start width first and then end width.
    line->SetWidth(0.5f, 0.25f);
    // Ends in the native set_positionCount, despite the different managed name.
    line->SetVertexCount(2);
    line->SetPosition(1, p);
    EXPECT_EQ(s_Graphics.calls, "width 0.500000;width 0.250000;count 2;position 1 3;");
}
} // namespace
