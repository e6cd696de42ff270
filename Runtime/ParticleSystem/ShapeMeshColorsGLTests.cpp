// A mesh renderer shape tints its particles by the colours of the renderer's
// materials, one per sub-mesh: "_Color" when the material's shader has it,
// else "_TintColor", else the sub-mesh keeps the colour it had; white for a
// sub-mesh without a material. The shaders are real ones, read from
// descriptions and built for Mesa's OpenGL ES, so the materials hold exactly
// the properties their shaders declare.
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The test reads tints from material properties and draws nothing, so this program only has to
// build; it declares no colour uniform and writes plain white.
const char* const kShapeColorGlsl = R"(#version 300 es
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
void main()
{
    highp vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * in_POSITION0.xxxx;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[1] * in_POSITION0.yyyy + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[2] * in_POSITION0.zzzz + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[3] * in_POSITION0.wwww + world;
    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[0] * world.xxxx + hlslcc_mtx4x4dorod_MatrixVP[1] * world.yyyy +
                  hlslcc_mtx4x4dorod_MatrixVP[2] * world.zzzz + hlslcc_mtx4x4dorod_MatrixVP[3] * world.wwww;
}
#endif
#ifdef FRAGMENT
precision mediump float;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(1.0);
}
#endif
)";

// The tint of a white particle's channel c by b, worked out in real numbers.
int ShapeColorScaled(int c, int b)
{
    // A start of 200 tinted by 128 gives 100.39, so 100 is expected.
    return static_cast<int>(std::lround(c * b / 255.0));
}

// Owns the device, a temporary folder, and every file and object a test makes. Helpers record what
// they create in m_Files and m_Objects, and TearDown undoes it from those lists, so a test can
// stop early at a failed assertion.
class ShapeMeshColorsGLTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        // Made before any shader, since MakeShader expects its shaders to be supported on a live
        // device.
        m_GLES = std::make_unique<HeadlessGLESTestDevice>();
        ASSERT_NE(m_GLES->Get(), nullptr);
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a literal.
        char folder[] = "/tmp/dorod-shape-colors-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        // Set only once the folder exists; an empty name tells TearDown that there is none to
        // remove.
        m_Folder = folder;
        // Each description from MakeShader names this file as its variant, so it is written first.
        WriteFile("Colored.glsl", kShapeColorGlsl);
    }
    void TearDown() override
    {
        // Newest first, because later objects use earlier ones: the renderer uses materials, and
        // those use shaders.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectHighLevel(*it);
        // rmdir removes only an empty folder, so the files go before it.
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        if (!m_Folder.empty())
            rmdir(m_Folder.c_str());
        // The device goes last, so that the objects above are destroyed while it still exists.
        m_GLES.reset();
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = m_Folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        // A failed assertion leaves this helper only, not the test that called it.
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        m_Files.push_back(path);
    }

    // A built shader of one pass with the given property lines.
    Shader* MakeShader(const std::string& name, const std::string& properties)
    {
        // The property text must end in a newline of its own, or SubShader would join its last
        // line.
        WriteFile(name + ".shader", "Shader Test/" + name + "\n" + properties + "SubShader\nPass\nVariant Colored.glsl\n");
        Shader* shader = Make<Shader>();
        EXPECT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(m_Folder + "/" + name + ".shader", *shader));
        EXPECT_TRUE(shader->IsSupported());
        return shader;
    }
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        return material;
    }

    // Creates an object of exactly type T, which is what makes the static_cast valid, and records
    // it for TearDown.
    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    // Emits n white-ish particles from the shape's held mesh and answers,
    // per sub-mesh (sub-mesh s lies at x in 3s..3s + 1), the colour its
    // particles got; every particle of a sub-mesh must get the same one.
    std::vector<ColorRGBA32> EmitAndReadColors(ShapeModule& shape, MeshUserListNode<Object>& user, size_t subMeshes)
    {
        // A sub-mesh that no particle reaches keeps alpha 0. All the tints checked below have a
        // non-zero alpha, so such a sub-mesh fails its check instead of passing unnoticed.
        std::vector<ColorRGBA32> seen(subMeshes, ColorRGBA32(0, 0, 0, 0));
        std::vector<bool> hit(subMeshes, false);
        // The mesh is held from here until ReleaseMeshData; EmitOnHeldMesh has to run in between.
        shape.PrepareMeshSource(user);
        ParticleSystemParticles ps;
        size_t requested = 64, oldCount = 0;
        const size_t at = AddParticles(ps, 1000, requested, oldCount);
        for (size_t i = at; i < at + requested; ++i)
        {
            ps.position[0][i] = ps.position[1][i] = ps.position[2][i] = 0.0f;
            // The start colour must be in place before emission, because the tint multiplies the
            // colour already there.
            ps.color[i] = m_Start;
        }
        CompactAfterAdd(ps, at, oldCount, requested);
        EXPECT_TRUE(shape.EmitOnHeldMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), false));
        shape.ReleaseMeshData();
        for (size_t i = 0; i < ps.count(); ++i)
        {
            // A particle at x = 6.4 gives 2, the triangle that spans 6 to 7. The gaps of two units
            // keep rounding at an edge from moving a particle to a neighbour.
            const size_t s = static_cast<size_t>(std::floor(ps.position[0][i] / 3.0f));
            if (s >= subMeshes)
            {
                ADD_FAILURE() << "particle at x " << ps.position[0][i];
                continue;
            }
            const ColorRGBA32 c = ps.color[i];
            // Comparing with the previous particle of the same sub-mesh is enough to prove them
            // all equal.
            if (hit[s] && (c.r != seen[s].r || c.g != seen[s].g || c.b != seen[s].b || c.a != seen[s].a))
                ADD_FAILURE() << "sub-mesh " << s << " tints unevenly";
            seen[s] = c;
            hit[s] = true;
        }
        return seen;
    }

    // Takes the tint as bytes from 0 to 255 and compares each channel with the start colour
    // multiplied by it.
    void ExpectTint(const ColorRGBA32& got, int r, int g, int b, int a, const char* what)
    {
        EXPECT_EQ(got.r, ShapeColorScaled(m_Start.r, r)) << what;
        EXPECT_EQ(got.g, ShapeColorScaled(m_Start.g, g)) << what;
        EXPECT_EQ(got.b, ShapeColorScaled(m_Start.b, b)) << what;
        EXPECT_EQ(got.a, ShapeColorScaled(m_Start.a, a)) << what;
    }

    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    std::string m_Folder;
    std::vector<std::string> m_Files;
    std::vector<Object*> m_Objects;
    // Unequal channels reveal swapped ones, and values below 255 tell multiplying from replacing:
    // a tint of 128 must turn 200 into 100, not 128.
    const ColorRGBA32 m_Start{200, 100, 50, 255};
};

// Emits three times from one renderer: with the first set of materials, after two of them have
// changed, and with a single sub-mesh chosen.
TEST_F(ShapeMeshColorsGLTest, SubMeshesTakeColorThenTintColorFromTheRenderersMaterials)
{
    // The green _TintColor is a decoy: if it won over _Color, the first sub-mesh would come out as
    // 0, 100, 0.
    Shader* both = MakeShader("Both", "Property _TintColor Color 0 1 0 1\nProperty _Color Color 1 1 1 1\n");
    Shader* tint = MakeShader("TintOnly", "Property _TintColor Color 1 1 1 1\n");
    Shader* plain = MakeShader("Plain", "Property _Glow Float 1\n");
    const int32_t color = ShaderLab_Property("_Color").index, tintColor = ShaderLab_Property("_TintColor").index;

    // Four sub-meshes of one equal triangle each, without vertex colours;
    // three materials, the fourth sub-mesh has none.
    constexpr size_t kSubMeshes = 4;
    Mesh* mesh = Make<Mesh>();
    std::vector<Vector3f> corners;
    for (size_t s = 0; s < kSubMeshes; ++s)
    {
        const float x = 3.0f * static_cast<float>(s);
        corners.insert(corners.end(), {Vector3f(x, 0, 0), Vector3f(x + 1, 0, 0), Vector3f(x, 1, 0)});
    }
    ASSERT_TRUE(mesh->SetVertices(corners.data(), static_cast<uint32_t>(corners.size())));
    mesh->SetSubMeshCount(kSubMeshes);
    for (size_t s = 0; s < kSubMeshes; ++s)
    {
        // Every triangle has its own three vertices; sub-mesh 2 uses 6, 7 and 8.
        const uint16_t base = static_cast<uint16_t>(3 * s);
        const uint16_t triangle[3] = {base, uint16_t(base + 1), uint16_t(base + 2)};
        ASSERT_TRUE(mesh->SetIndices(s, triangle, 3, kPrimitiveTriangles));
    }
    Material* first = MakeMaterial(both);
    // As bytes these are 128, 64, 255 and 255, so the start colour should become 100, 25, 50 and
    // 255.
    first->SetColor(color, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    Material* second = MakeMaterial(tint);
    second->SetColor(tintColor, ColorRGBAf(2.0f, -1.0f, 0.5f, 0.5f)); // clamped to 0..1
    Material* third = MakeMaterial(both);
    third->SetColor(color, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));

    GameObject& rock = CreateGameObject("rock", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    m_Objects.push_back(&rock);
    rock.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
    MeshRenderer& renderer = *rock.QueryComponent<MeshRenderer>();
    // One fewer than the sub-meshes, which leaves the fourth without a material.
    renderer.SetMaterialCount(3);
    renderer.SetMaterial(first->GetInstanceID(), 0);
    renderer.SetMaterial(second->GetInstanceID(), 1);
    renderer.SetMaterial(third->GetInstanceID(), 2);

    GameObject& holder = CreateGameObject("dust", "Transform", "ParticleSystem", nullptr);
    m_Objects.push_back(&holder);
    ParticleSystem& system = *holder.QueryComponent<ParticleSystem>();
    ShapeModule& shape = system.GetModules().shape;
    shape.enabled = true;
    shape.type = kShapeMeshRenderer;
    shape.placementMode = 2;
    shape.m_MeshRenderer = renderer.GetInstanceID();
    shape.ResetSeed(7);
    MeshUserListNode<Object> user(&system);

    std::vector<ColorRGBA32> tints = EmitAndReadColors(shape, user, kSubMeshes);
    ASSERT_EQ(shape.subMeshColors.size(), kSubMeshes);
    ExpectTint(tints[0], 128, 64, 255, 255, "_Color before _TintColor");
    // The bytes show the clamping: 2 becomes 255 and −1 becomes 0, so the particles get 200, 0, 25
    // and 128.
    ExpectTint(tints[1], 255, 0, 128, 128, "_TintColor alone");
    ExpectTint(tints[2], 0, 0, 255, 255, "the third material's _Color");
    ExpectTint(tints[3], 255, 255, 255, 255, "no material");

    // Each update reads the materials again; a material that has lost both
    // colours leaves its sub-mesh as it was.
    first->SetColor(color, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    third->SetShader(plain);
    // Without this the blue expected below would prove nothing, as a _Color still present would
    // give the same result.
    ASSERT_FALSE(third->HasProperty(color));
    tints = EmitAndReadColors(shape, user, kSubMeshes);
    ExpectTint(tints[0], 255, 0, 0, 255, "a changed _Color");
    // Blue is the colour of the previous round; white here would mean that the slot had been
    // reset.
    ExpectTint(tints[2], 0, 0, 255, 255, "a material without either colour");

    // One sub-mesh used: its colour is the only slot, from its own material.
    shape.m_UseMeshMaterialIndex = true;
    shape.m_MeshMaterialIndex = 1;
    // Follows the change of selection and comes before the next emission.
    shape.RefreshMeshCache(user);
    tints = EmitAndReadColors(shape, user, kSubMeshes);
    ASSERT_EQ(shape.subMeshColors.size(), 1u);
    // Colours are read back by position, so the chosen sub-mesh is still entry 1 here although its
    // colour is now slot 0. The other entries stay empty and are not checked.
    ExpectTint(tints[1], 255, 0, 128, 128, "the chosen sub-mesh's _TintColor");
}
} // namespace
