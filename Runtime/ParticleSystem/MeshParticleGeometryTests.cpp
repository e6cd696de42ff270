// Mesh particles against a double-precision reference of the particle
// transform, the colour product, and the 16-bit batches.
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/MeshParticleBatches.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Plain double triple, so the reference values carry far less rounding than the float geometry
// they are compared with.
struct D3
{
    double x, y, z;
};
D3 Add(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// 3×3 row-major in double.
struct D33
{
    double m[3][3];
    D3 operator*(D3 v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    D33 operator*(const D33& o) const
    {
        // The braces zero the matrix, which the loop needs because it accumulates into each
        // element.
        D33 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    r.m[i][j] += m[i][k] * o.m[k][j];
        return r;
    }
};
// Rotations of column vectors by an angle in radians. RotX(a) takes (0, 1, 0) to (0, cos a, sin
// a), and in a product the rightmost matrix acts first.
D33 RotX(double a) { return {{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}}; }
D33 RotY(double a) { return {{{std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)}}}; }
D33 RotZ(double a) { return {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}}; }

// A mesh of interleaved position, normal and UV0 (32 bytes), optional
// colours in a second stream.
struct TestMesh
{
    // The constructor creates the shared data and the destructor gives that one reference back.
    SharedMeshData* data = nullptr;
    // Every source handed out points into this vector, so it must stay unchanged and alive while a
    // build can read it.
    std::vector<uint16_t> indices;

    // Expects eight floats per vertex and, if colours are given, one colour per vertex. Neither is
    // checked here.
    TestMesh(const std::vector<float>& vertices, std::vector<uint16_t> triangles, const std::vector<ColorRGBA32>* colors = nullptr,
             VertexFormat colorFormat = kVertexFormatUNorm8)
        : indices(std::move(triangles))
    {
        data = NewSharedObject<SharedMeshData>(kMemVertexData);
        const size_t count = vertices.size() / 8;
        // Float colours take 16 bytes each. Any other format gets four raw bytes per vertex,
        // whatever its name says about its width.
        const size_t colorSize = colorFormat == kVertexFormatFloat ? 16 : 4;
        const size_t colorBytes = colors != nullptr ? colors->size() * colorSize : 0;
        // Sized once for both streams, because the stream pointers set below point into this
        // buffer and a later resize could move it.
        data->vertexBytes.resize_uninitialized(vertices.size() * 4 + colorBytes);
        std::memcpy(data->vertexBytes.data(), vertices.data(), vertices.size() * 4);
        BatchVertexSource& v = data->vertices;
        v.vertexCount = uint32_t(count);
        v.streams[0] = data->vertexBytes.data();
        v.strides[0] = 32;
        // The channel offsets 0, 12 and 24 follow from three position floats and three normal
        // floats. The two UV floats end at byte 32, the stride.
        v.layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        v.layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kVertexFormatFloat, 3};
        v.layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kVertexFormatFloat, 2};
        if (colors != nullptr)
        {
            // The colour stream starts right behind the interleaved block, at byte 128 for a mesh
            // of four vertices.
            uint8_t* out = data->vertexBytes.data() + vertices.size() * 4;
            for (size_t i = 0; i < colors->size(); ++i)
            {
                const ColorRGBA32 c = (*colors)[i];
                if (colorFormat == kVertexFormatFloat)
                {
                    // Bytes become fractions of 255, so 128 is stored as about 0.502.
                    const float f[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
                    std::memcpy(out + i * 16, f, 16);
                }
                else
                    std::memcpy(out + i * 4, &c, 4);
            }
            v.streams[1] = out;
            v.strides[1] = uint32_t(colorSize);
            v.layout.channels[kShaderChannelColor] = ChannelInfo{1, 0, colorFormat, 4};
        }
    }
    ~TestMesh() { data->ReleaseThreadSafe(); }
    // Adds a reference for the record that receives the source, so the data outlives this object's
    // own release. The index pointer is only borrowed: a build has to run while the TestMesh still
    // exists.
    ParticleMeshSource Source()
    {
        data->AddRefThreadSafe();
        return ParticleMeshSource{data, indices.data(), uint32_t(indices.size()), data->vertices.vertexCount};
    }
};

// A unit quad around the origin in the XY plane with its normal along -Z. Each UV is the position
// plus 0.5, and the first 24 floats alone give a triangle.
const std::vector<float> kQuad = {-0.5f, -0.5f, 0, 0, 0, -1, 0, 0, 0.5f, -0.5f, 0, 0, 0, -1, 1, 0,
                                  0.5f,  0.5f,  0, 0, 0, -1, 1, 1, -0.5f, 0.5f, 0, 0, 0, -1, 0, 1};

// Holds one geometry record with its particles and modules. A test sets meshes and sheet fields on
// the record, adds particles, then calls Build, which leaves the plan's totals in m_Totals.
class MeshParticleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateParticleSystemData(m_Modules, m_Particles);
        m_Record = ParticleGeometryJobData();
        m_Record.worldToCamera = m_Record.cameraToWorld = Matrix4x4f::identity;
        // A pure translation: a particle at (5, 6, 7) must come out centred on (6, 8, 10).
        m_Record.simulationToWorld.SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        m_Record.systemRotation = Matrix4x4f::identity;
        // The scale differs on each axis, so mixing up two axes changes the positions.
        m_Record.emitterScale = Vector3f(1, 2, 0.5f);
        m_Record.settings = ParticleRendererSettings();
        m_Record.settings.renderMode = kParticleRenderMesh;
        m_Record.settings.renderAlignment = kParticleAlignWorld;
        // A sheet of 1 × 1 tiles, X in the low bits and Y above the shift. With one frame and
        // inverse tiles of 1 the mesh's coordinates pass through unchanged.
        m_Record.sheetFlags = 1u | (1u << kParticleSheetTilesYShift);
        m_Record.sheetFrameCount = 1.0f;
        m_Record.invTilesX = m_Record.invTilesY = 1.0f;
        m_Record.particles = m_Particles;
        m_Record.modules = m_Modules;
        // One coordinate set gives 36 bytes per vertex: position at 0, normal at 12, colour at 24
        // and UV at 28.
        m_Record.meshLayout = CalculateMeshParticleVertexLayout(true, false, 1);
    }
    // The release gets only the record, so whatever a test leaves in it must still be valid here,
    // after the test's locals are gone.
    void TearDown() override { ReleaseParticleGeometryJobData(m_Record); }

    // Appends one particle at rest. The age is a percentage of the life, so 100 makes a particle
    // dead.
    void AddParticle(const Vector3f& p, float size, const Vector3f& euler, ColorRGBA32 color, float age = 10.0f)
    {
        const size_t i = m_Particles->count();
        m_Particles->SetSize(i + 1);
        for (int k = 0; k < 3; ++k)
        {
            m_Particles->position[k][i] = (&p.x)[k];
            m_Particles->velocity[k][i] = 0.0f;
            m_Particles->animatedVelocity[k][i] = 0.0f;
            // The size and rotation arrays of an axis may be absent. Only those that reach the new
            // index are written, so a test has to switch on 3D rotation before it adds particles.
            if (m_Particles->startSize[k].size() > i)
                m_Particles->startSize[k][i] = size;
            if (m_Particles->rotation[k].size() > i)
                m_Particles->rotation[k][i] = (&euler.x)[k];
        }
        m_Particles->color[i] = color;
        // The product is cut to 32 bits. Since the multiplier is odd, different indices give
        // different seeds, and the same test always gets the same ones.
        m_Particles->randomSeed[i] = uint32_t(i * 2654435761u + 99u);
        m_Particles->agePercent[i] = age;
        m_Particles->invStartLifetime[i] = 1.0f;
    }

    // Plans and builds; the returned vertices carry a sentinel past the plan.
    void Build(std::vector<uint8_t>& vertices, std::vector<uint16_t>& indices)
    {
        // The plan comes first because its totals size both buffers.
        const ParticleMeshBatchTotals totals = PlanParticleMeshBatches(m_Record, *m_Particles);
        m_Totals = totals;
        const size_t stride = m_Record.meshLayout.stride;
        // The 64 extra bytes keep the value 0xCD unless the build writes too far. Tests read the
        // first one past the planned end, and likewise the first spare index.
        vertices.assign(size_t(totals.vertexCount) * stride + 64, 0xCD);
        indices.assign(size_t(totals.indexCount) + 8, 0xCDCD);
        ParticleGeometryScratch scratch;
        scratch.count = m_Particles->count();
        // Rounds the count up to a multiple of four: 3 becomes 4, 9 becomes 12 and 256 stays.
        scratch.padded = (scratch.count + 3) & ~size_t(3);
        // At least four entries, so the pointer is usable even without particles. The scratch only
        // borrows the vector, which is a member and outlives the build.
        m_Colors.assign(std::max<size_t>(scratch.padded, 4), ColorRGBA32{0, 0, 0, 0});
        scratch.colors = m_Colors.data();
        // Frame values get storage only when the sheet module is on. Otherwise the scratch keeps
        // its default for them.
        if (m_Modules->uv.enabled)
        {
            m_Frames.assign(std::max<size_t>(scratch.padded, 4), 0.0f);
            scratch.frames = m_Frames.data();
        }
        // Must run before the build, which takes the particle colours and frames from the scratch.
        FillParticleColorsAndFrames(*m_Modules, *m_Particles, scratch);
        BuildMeshParticles(vertices.data(), indices.data(), m_Record, scratch);
    }

    ParticleSystemModules* m_Modules = nullptr;
    ParticleSystemParticles* m_Particles = nullptr;
    ParticleGeometryJobData m_Record;
    ParticleMeshBatchTotals m_Totals;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<float> m_Frames;
};

TEST_F(MeshParticleFixture, ThreeQuadsMatchTheReferenceTransform)
{
    // Two triangles share the diagonal from vertex 0 to vertex 2.
    TestMesh quad(kQuad, {0, 1, 2, 0, 2, 3});
    m_Record.meshCount = 1;
    m_Record.meshes[0] = quad.Source();
    // Comes before the particles are added, since AddParticle skips a rotation axis whose array
    // does not reach the new index.
    m_Particles->SetUses3DRotation(true);
    m_Record.settings.pivot = Vector3f(0.25f, -0.5f, 0.125f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f), place(-4.0f, 4.0f);
    std::vector<Vector3f> angles;
    for (int i = 0; i < 3; ++i)
    {
        // C++ leaves the order of these argument calls open, so compilers may hand the draws to
        // different axes. The reference reads back the stored angles and positions and therefore
        // does not depend on it.
        angles.emplace_back(angle(random), angle(random), angle(random));
        AddParticle(Vector3f(place(random), place(random), place(random)), 0.5f + float(i), angles.back(),
                    ColorRGBA32{200, 100, 50, 255});
    }
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Build(vertices, indices);
    ASSERT_EQ(m_Totals.vertexCount, 12u);
    ASSERT_EQ(m_Totals.indexCount, 18u);
    EXPECT_EQ(m_Record.meshBatchCount, 1u);
    for (int i = 0; i < 3; ++i)
    {
        // Applied to a column vector this turns about Z first, then X, then Y.
        const D33 rot = RotY(angles[i].y) * RotX(angles[i].x) * RotZ(angles[i].z);
        const double size = 0.5 + i;
        const D3 center = {m_Particles->position[0][i] + 1.0, m_Particles->position[1][i] + 2.0,
                           m_Particles->position[2][i] + 3.0};
        // The pivot (0.25, -0.5, 0.125) enters as x, minus z, y, each times the size. The size is
        // applied again below, so for the second particle, of size 1.5, x moves by 0.25 × 1.5 ×
        // 1.5 = 0.5625 before rotation.
        const D3 pivot = {0.25 * size, -(0.125 * size), -0.5 * size};
        for (int v = 0; v < 4; ++v)
        {
            const float* mv = kQuad.data() + v * 8;
            const D3 local = Add({mv[0], mv[1], mv[2]}, pivot);
            // Columns scaled by size then by the emitter scale (1, 2, 0.5).
            const D3 scaled = {local.x * size * 1.0, local.y * size * 2.0, local.z * size * 0.5};
            const D3 expected = Add(rot * scaled, center);
            // The normal is only rotated. Size and emitter scale stay out of it, so it keeps unit
            // length.
            const D3 normal = rot * D3{mv[3], mv[4], mv[5]};
            // Nine floats cover the 36-byte vertex. Slot 6 holds the four colour bytes and is
            // copied out as bytes instead of being read as a number.
            float out[9];
            std::memcpy(out, vertices.data() + size_t(i * 4 + v) * 36, 36);
            // The output is single precision, so the allowed error grows with the distance from
            // the origin and never falls below 1e-4.
            const double tolerance = 1e-4 * std::max(1.0, std::fabs(expected.x) + std::fabs(expected.y) + std::fabs(expected.z));
            EXPECT_NEAR(out[0], expected.x, tolerance) << i << " " << v;
            EXPECT_NEAR(out[1], expected.y, tolerance) << i << " " << v;
            EXPECT_NEAR(out[2], expected.z, tolerance) << i << " " << v;
            EXPECT_NEAR(out[3], normal.x, 1e-4);
            EXPECT_NEAR(out[4], normal.y, 1e-4);
            EXPECT_NEAR(out[5], normal.z, 1e-4);
            // A mesh without colours multiplies by white: (c × 256) >> 8 = c.
            ColorRGBA32 c;
            std::memcpy(&c, out + 6, 4);
            EXPECT_EQ(c.r, 200);
            EXPECT_EQ(c.b, 50);
            EXPECT_FLOAT_EQ(out[7], mv[6]);
            EXPECT_FLOAT_EQ(out[8], mv[7]);
        }
        // The mesh pattern 0, 1, 2, 0, 2, 3 shifted by four vertices per particle, since all three
        // share one batch. Particle 2 gives 8, 9, 10, 8, 10, 11.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(indices[size_t(i * 6 + k)], uint16_t(4 * i + (k == 1 ? 1 : k == 2 || k == 4 ? 2 : k == 5 ? 3 : 0)));
    }
    // Three quads fill exactly 12 vertices and 18 indices, so the next byte and the next index
    // must still hold the fill value.
    EXPECT_EQ(vertices[12 * 36], 0xCD);
    EXPECT_EQ(indices[18], 0xCDCD);
}

// A dead particle keeps its place in the plan and still writes all its vertices, each at the
// particle's centre, so its triangles have no area.
TEST_F(MeshParticleFixture, DeadParticlesCollapseOntoTheirCenter)
{
    TestMesh quad(kQuad, {0, 1, 2, 0, 2, 3});
    m_Record.meshCount = 1;
    m_Record.meshes[0] = quad.Source();
    // For a living particle of size 3 this pivot would push the vertices off the centre. Here it
    // must have no effect.
    m_Record.settings.pivot = Vector3f(1, 1, 1);
    AddParticle(Vector3f(5, 6, 7), 3.0f, Vector3f(0, 0, 1), ColorRGBA32{255, 255, 255, 255}, 100.0f);
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Build(vertices, indices);
    for (int v = 0; v < 4; ++v)
    {
        float p[3];
        std::memcpy(p, vertices.data() + size_t(v) * 36, 12);
        EXPECT_FLOAT_EQ(p[0], 6.0f);
        EXPECT_FLOAT_EQ(p[1], 8.0f);
        EXPECT_FLOAT_EQ(p[2], 10.0f);
    }
}

// A 4 × 2 sheet at 30 % of the life (frame value 0.29997, X = 2.39976): set 0
// shows frame 2, set 1 the next one with the blend and X behind it.
TEST_F(MeshParticleFixture, SheetFramesOnTwoCoordinateSets)
{
    TestMesh quad(kQuad, {0, 1, 2, 0, 2, 3});
    m_Record.meshCount = 1;
    m_Record.meshes[0] = quad.Source();
    // Replaces the fixture's layout before the build. The second UV pair, the blend and X add 16
    // bytes to the 36.
    m_Record.meshLayout = CalculateMeshParticleVertexLayout(true, false, 2);
    ASSERT_EQ(m_Record.meshLayout.stride, 52u);
    m_Modules->uv.enabled = true;
    m_Modules->uv.tilesX = 4;
    m_Modules->uv.tilesY = 2;
    // The record's sheet fields have to repeat the module's 4 × 2 tiles by hand, as the fixture
    // fills them for one tile. The mask 3 animates coordinate sets 0 and 1.
    m_Record.sheetFlags = 4u | (2u << kParticleSheetTilesYShift) | (3u << kParticleSheetUVChannelShift) |
                          kParticleSheetAnimated;
    m_Record.sheetFrameCount = 8.0f;
    m_Record.invTilesX = 0.25f;
    m_Record.invTilesY = 0.5f;
    AddParticle(Vector3f(0, 0, 0), 1.0f, Vector3f(0, 0, 0), ColorRGBA32{255, 255, 255, 255}, 30.0f);
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Build(vertices, indices);
    for (int v = 0; v < 4; ++v)
    {
        float uv[6];
        // Byte 28 follows position, normal and colour. The six floats are set 0, set 1, the blend
        // and X.
        std::memcpy(uv, vertices.data() + size_t(v) * 52 + 28, sizeof(uv));
        const float* mv = kQuad.data() + v * 8;
        // Frame 2 is the third column of the upper row: u = 1 gives (1 + 2) / 4 = 0.75, and v is
        // halved and lifted by 0.5 because frames count from the top.
        EXPECT_NEAR(uv[0], (mv[6] + 2.0f) / 4.0f, 1e-6) << v;
        EXPECT_NEAR(uv[1], mv[7] / 2.0f + 0.5f, 1e-6) << v;
        // The mesh has no second set: (0, 0) of frame 3.
        EXPECT_NEAR(uv[2], 0.75f, 1e-6);
        EXPECT_NEAR(uv[3], 0.5f, 1e-6);
        // X is 8 × 0.29997 = 2.39976. Its whole part is the frame of set 0 and its fraction is the
        // blend towards the next.
        EXPECT_NEAR(uv[4], 0.39976f, 1e-4);
        EXPECT_NEAR(uv[5], 2.39976f, 1e-4);
    }
}

// A sprite sheet of two sprites at 30 % of the life (X = 0.6): set 0 maps
// the mesh's coordinates into sprite 0's rectangle, set 1 shows the next
// sprite.
TEST_F(MeshParticleFixture, SpriteSheetsMapIntoTheSpritesRectangles)
{
    TestMesh quad(kQuad, {0, 1, 2, 0, 2, 3});
    m_Record.meshCount = 1;
    m_Record.meshes[0] = quad.Source();
    m_Record.meshLayout = CalculateMeshParticleVertexLayout(true, false, 2);
    m_Modules->uv.enabled = true;
    // Mode 1 takes the frames from the sprite list instead of the tile grid, so the inverse tiles
    // stay at 1.
    m_Modules->uv.mode = 1;
    // The first four numbers are the low and the high corner of the rectangle. Sprite 0 covers the
    // left half at full height, sprite 1 the upper right quarter.
    ParticleSheetSprite sprites[2] = {{0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                                      {0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f}};
    // The record borrows a local array, valid only until the test body ends.
    m_Record.sheetSprites = sprites;
    m_Record.sheetSpriteCount = 2;
    m_Record.sheetFlags = 1u | (1u << kParticleSheetTilesYShift) | (3u << kParticleSheetUVChannelShift) |
                          kParticleSheetAnimated;
    m_Record.sheetFrameCount = 2.0f;
    m_Record.invTilesX = 1.0f;
    m_Record.invTilesY = 1.0f;
    AddParticle(Vector3f(0, 0, 0), 1.0f, Vector3f(0, 0, 0), ColorRGBA32{255, 255, 255, 255}, 30.0f);
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Build(vertices, indices);
    // Detaches the local array, because TearDown runs after it has gone and hands the record to
    // the release.
    m_Record.sheetSprites = nullptr;
    m_Record.sheetSpriteCount = 0;
    for (int v = 0; v < 4; ++v)
    {
        float uv[4];
        std::memcpy(uv, vertices.data() + size_t(v) * 52 + 28, sizeof(uv));
        const float* mv = kQuad.data() + v * 8;
        // X = 2 × 0.29997 is below 1, so sprite 0 is current: u shrinks to half and v stays.
        EXPECT_NEAR(uv[0], 0.5f * mv[6], 1e-6) << v;
        EXPECT_NEAR(uv[1], mv[7], 1e-6) << v;
        // The mesh has no second set, so its (0, 0) lands on the low corner of sprite 1.
        EXPECT_NEAR(uv[2], 0.5f, 1e-6) << v;
        EXPECT_NEAR(uv[3], 0.5f, 1e-6) << v;
    }
}

// Every particle byte against every mesh byte: floor(p × (m + 1) / 256).
TEST_F(MeshParticleFixture, ColourProductOverAllBytePairs)
{
    std::vector<float> points;
    std::vector<ColorRGBA32> colors;
    // One vertex per byte value, with green running the other way, so that a mix-up of channels
    // shows.
    for (int m = 0; m < 256; ++m)
    {
        points.insert(points.end(), {0, 0, 0, 0, 0, 1, 0, 0});
        colors.push_back(ColorRGBA32{uint8_t(m), uint8_t(255 - m), uint8_t(m), 255});
    }
    TestMesh mesh(points, {0, 1, 2}, &colors);
    m_Record.meshCount = 1;
    m_Record.meshes[0] = mesh.Source();
    // Particle p has the byte p in red, green and alpha. Blue is 0 and has to stay 0 for every
    // mesh colour.
    for (int p = 0; p < 256; ++p)
        AddParticle(Vector3f(0, 0, 0), 1.0f, Vector3f(0, 0, 0), ColorRGBA32{uint8_t(p), uint8_t(p), 0, uint8_t(p)});
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Build(vertices, indices);
    ASSERT_EQ(m_Totals.vertexCount, 65536u);
    // 65536 vertices do not fit one batch: the 256th particle starts the second.
    EXPECT_EQ(m_Record.meshBatchCount, 2u);
    // Mismatches are counted and checked once, which keeps a broken product from printing
    // thousands of failures.
    int wrong = 0;
    for (int p = 0; p < 256; ++p)
        for (int m = 0; m < 256; ++m)
        {
            ColorRGBA32 c;
            // Vertices run on across batches without a gap, so particle p and mesh vertex m are
            // found at p × 256 + m in either batch.
            std::memcpy(&c, vertices.data() + size_t(p * 256 + m) * 36 + 24, 4);
            // For p = 200 and m = 128 this is floor(200 × 129 / 256) = 100. A mesh byte of 255
            // returns p itself, and 0 always gives 0.
            const auto expected = [](int a, int b) { return int(std::floor(double(a) * double(b + 1) / 256.0)); };
            wrong += c.r != expected(p, m) || c.g != expected(p, 255 - m) || c.b != 0 || c.a != expected(p, 255);
        }
    EXPECT_EQ(wrong, 0);
    // The first 255 particles use 65280 vertices and 765 indices, so index 765 is the first of the
    // second batch.
    EXPECT_EQ(indices[255 * 3], 0u) << "the second batch counts from its own first vertex";
}

// The mesh's colours in each stored form it can come in (bytes as an
// uncompressed mesh keeps them, bytes as a compressed one unpacks them, four
// floats) tint the particle alike; a colour channel of another form leaves
// the particle's own colour.
TEST_F(MeshParticleFixture, MeshColoursTintInEveryStoredForm)
{
    // With a particle byte of 200, 128 gives floor(200 × 129 / 256) = 100, 64 gives floor(200 × 65
    // / 256) = 50 and 255 leaves 200.
    const std::vector<ColorRGBA32> colors(4, ColorRGBA32{128, 64, 255, 255});
    const struct
    {
        VertexFormat format;
        ColorRGBA32 expected;
    } cases[] = {
        {kVertexFormatUNorm8, {100, 50, 200, 255}},
        {kVertexFormatColor, {100, 50, 200, 255}},
        {kVertexFormatFloat, {100, 50, 200, 255}},
        {kVertexFormatUNorm16, {200, 200, 200, 255}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.format));
        // Each format starts from a fresh record. The framework has already run SetUp for the
        // first round and runs TearDown after the last, so releasing first keeps the calls paired.
        TearDown();
        SetUp();
        // Dies at the end of each round, before the record is released. The reference taken by
        // Source keeps the vertex data alive until then.
        TestMesh mesh(kQuad, {0, 1, 2, 0, 2, 3}, &colors, c.format);
        m_Record.meshCount = 1;
        m_Record.meshes[0] = mesh.Source();
        AddParticle(Vector3f(0, 0, 0), 1.0f, Vector3f(0, 0, 0), ColorRGBA32{200, 200, 200, 255});
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        Build(vertices, indices);
        ASSERT_EQ(m_Totals.vertexCount, 4u);
        ColorRGBA32 got;
        // The first vertex is enough, as all four mesh colours are equal.
        std::memcpy(&got, vertices.data() + 24, 4);
        // Compared as integers, so a failure prints all four channels as numbers and not as
        // characters.
        EXPECT_EQ(std::vector<int>({got.r, got.g, got.b, got.a}),
                  std::vector<int>({c.expected.r, c.expected.g, c.expected.b, c.expected.a}));
    }
}

TEST_F(MeshParticleFixture, ALargeMeshFillsEightBatchesAndSkipsTheNinthParticle)
{
    // One vertex below the 65535 at which a batch closes, so each particle fits a batch but two
    // never share one.
    std::vector<float> points(size_t(65534) * 8, 0.0f);
    for (size_t v = 0; v < 65534; ++v)
        points[v * 8] = float(v) * 1e-4f;
    TestMesh mesh(points, {0, 1, 65533});
    m_Record.meshCount = 1;
    m_Record.meshes[0] = mesh.Source();
    // Nine particles need nine batches. The limit is eight, so the last one is dropped.
    for (int p = 0; p < 9; ++p)
        AddParticle(Vector3f(0, float(p), 0), 1.0f, Vector3f(0, 0, 0), ColorRGBA32{255, 255, 255, 255});
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Build(vertices, indices);
    EXPECT_EQ(m_Record.meshBatchCount, 8u);
    // The vertex count covers only what gets built, while the estimate below still counts the
    // dropped particle.
    EXPECT_EQ(m_Totals.vertexCount, 8u * 65534u);
    EXPECT_EQ(m_Totals.droppedParticles, 1u);
    EXPECT_EQ(m_Totals.estimatedVertices, 9u * 65534u);
    EXPECT_EQ(m_Record.meshBatches[7].firstParticle, 7u);
    // A batch's first vertex is its place in the whole buffer, not within the batch.
    EXPECT_EQ(m_Record.meshBatches[7].firstVertex, 7u * 65534u);
    for (int p = 0; p < 8; ++p)
    {
        // Indices start again at 0 in every batch. The mesh's last vertex therefore keeps its
        // index 65533, which still fits 16 bits.
        EXPECT_EQ(indices[size_t(p) * 3 + 2], 65533u);
        float y;
        std::memcpy(&y, vertices.data() + (size_t(p) * 65534) * 36 + 4, 4);
        // The first mesh vertex is at the origin, so y is the particle's own y plus the
        // translation of 2.
        EXPECT_FLOAT_EQ(y, float(p) + 2.0f);
    }
    EXPECT_EQ(vertices[size_t(8) * 65534 * 36], 0xCD);
    EXPECT_EQ(indices[24], 0xCDCD);
}

// Two meshes: the plan and the geometry choose alike, and the choice follows
// the seed with both meshes used.
TEST_F(MeshParticleFixture, TwoMeshesAgreeBetweenPlanAndGeometry)
{
    TestMesh quad(kQuad, {0, 1, 2, 0, 2, 3});
    // Takes the first three vertices of the quad. With 3 against 4 vertices and 3 against 6
    // indices, a differing choice shows in the totals.
    TestMesh triangle(std::vector<float>(kQuad.begin(), kQuad.begin() + 24), {0, 1, 2});
    m_Record.meshCount = 2;
    m_Record.meshes[0] = quad.Source();
    m_Record.meshes[1] = triangle.Source();
    int chosen[2] = {0, 0};
    uint32_t vertices = 0;
    for (int p = 0; p < 50; ++p)
    {
        AddParticle(Vector3f(0, 0, 0), 1.0f, Vector3f(0, 0, 0), ColorRGBA32{255, 255, 255, 255});
        // Uses the seed AddParticle stored, the same one the plan and the build get to see.
        const int m = ChooseMeshParticleMesh(m_Particles->randomSeed[size_t(p)], 2);
        ASSERT_TRUE(m == 0 || m == 1);
        chosen[m]++;
        vertices += m == 0 ? 4 : 3;
    }
    EXPECT_GT(chosen[0], 5);
    EXPECT_GT(chosen[1], 5);
    std::vector<uint8_t> out;
    std::vector<uint16_t> indices;
    Build(out, indices);
    EXPECT_EQ(m_Totals.vertexCount, vertices);
    EXPECT_EQ(out[size_t(vertices) * 36], 0xCD);
    // The last planned vertex must have been written. Its red byte is 255 for a white particle on
    // a mesh without colours, which cannot be mistaken for the fill value.
    EXPECT_NE(out[size_t(vertices - 1) * 36 + 24], 0xCD);
    EXPECT_EQ(indices[m_Totals.indexCount], 0xCDCD);
}
// The batch table of one mesh over count particles.
struct BatchCase
{
    uint32_t meshVertices;
    size_t particles;
    // False when the batches run out before every particle has a place.
    bool complete;
    // One entry per batch: the index one past its last particle.
    std::vector<int32_t> endParticles;
    // Running totals up to the end of each batch, not the batch's own count.
    std::vector<int32_t> endVertices;
};

TEST(MeshParticleBatchTable, BatchesEndBeforeTheParticleThatReaches65535VerticesAndStopAtEight)
{
    // The first case closes at 2730 × 24 = 65520 vertices. The last one has 500 vertices per mesh
    // and holds 131 particles, or 65500 vertices, in a batch, as 132 would reach 66000.
    std::vector<BatchCase> cases = {
        // Particle 2730 would reach 65544 vertices.
        {24, 5000, true, {2730, 5000}, {65520, 120000}},
        {100, 100, true, {100}, {10000}},
        // A mesh of 65535 vertices closes an empty batch 0 at the first particle.
        {65535, 3, true, {0, 1, 2, 3}, {0, 65535, 131070, 196605}},
        {500, 10000, false, {}, {}},
    };
    // Completes the last case, which must stay at the end of the list. Eight batches hold 8 × 131
    // = 1048 of its 10000 particles, so it is incomplete.
    for (int b = 1; b <= 8; ++b)
    {
        cases.back().endParticles.push_back(131 * b);
        cases.back().endVertices.push_back(65500 * b);
    }
    // Long enough for the largest case. With a single mesh the seeds do not affect the expected
    // numbers.
    std::vector<uint32_t> seeds(10000);
    for (size_t i = 0; i < seeds.size(); ++i)
        seeds[i] = uint32_t(i * 2654435761u);
    for (const BatchCase& c : cases)
    {
        MeshParticleBatchTable table;
        table.meshCount = 1;
        table.meshes[0].vertexCount = c.meshVertices;
        table.meshes[0].indexCount = 6;
        EXPECT_EQ(ComputeMeshParticleBatchEnds(table, seeds.data(), c.particles), c.complete) << c.meshVertices;
        // Stops the test on a wrong count, since the loop below reads one table entry for each
        // expected batch.
        ASSERT_EQ(table.batchCount, c.endParticles.size()) << c.meshVertices;
        for (size_t b = 0; b < c.endParticles.size(); ++b)
        {
            EXPECT_EQ(table.batchEndParticle[b], c.endParticles[b]) << c.meshVertices << " batch " << b;
            EXPECT_EQ(table.batchEndVertex[b], c.endVertices[b]) << c.meshVertices << " batch " << b;
            // Every particle brings six indices, so the index end is the particle end times six.
            EXPECT_EQ(table.batchEndIndex[b], c.endParticles[b] * 6) << c.meshVertices << " batch " << b;
        }
    }
}

TEST(MeshParticleBatchTable, TheMeshChoiceIsTheFirstXorshiftOutputOfTheSeed)
{
    // The generator as the modules seed and draw it.
    const auto firstOutput = [](uint32_t seed) {
        // Each of the four state words is derived from the one before it, with unsigned
        // wrap-around.
        uint32_t x = seed, y = x * 1812433253u + 1u, z = y * 1812433253u + 1u, w = z * 1812433253u + 1u;
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        // Keeps the low 23 bits and multiplies by the reciprocal of 0x7FFFFF, which gives values
        // from 0 to 1 with both ends included.
        return float(w & 0x7FFFFFu) * 1.1920930376e-7f;
    };
    int counts[3] = {0, 0, 0};
    for (uint32_t i = 0; i < 1000000; ++i)
    {
        const uint32_t seed = i * 2246822519u + 374761393u;
        // The constant is subtracted before seeding and may wrap below zero. Without the same
        // offset the two streams would not match.
        const float expected = firstOutput(seed - 1135456673u);
        // Exact equality: a difference in the last bit could move a value across a mesh boundary.
        ASSERT_EQ(MeshParticleChoiceValue(seed), expected) << seed;
        const int m = ChooseMeshParticleMesh(seed, 3);
        ASSERT_TRUE(m >= 0 && m < 3);
        // Mesh m owns the stretch from m / 3 to (m + 1) / 3. Both ends are allowed here; which
        // side a boundary falls on is pinned by the table at the end.
        ASSERT_LE(float(m) * (1.0f / 3.0f), expected);
        ASSERT_LE(expected, float(m + 1) * (1.0f / 3.0f));
        ++counts[m];
    }
    // Each mesh should get about 333333 of the million seeds, give or take less than one percent.
    for (int count : counts)
        EXPECT_NEAR(count, 1000000 / 3, 3000);
    // The batch walk makes the same choices, for every mesh count.
    std::vector<uint32_t> seeds(20000);
    for (size_t i = 0; i < seeds.size(); ++i)
        seeds[i] = uint32_t(i) * 2246822519u + 374761393u;
    const int32_t vertexCounts[4] = {5, 7, 11, 13};
    for (uint16_t meshes = 1; meshes <= 4; ++meshes)
    {
        MeshParticleBatchTable table;
        table.meshCount = meshes;
        int64_t vertices = 0, indices = 0;
        // Every mesh has twice as many indices as vertices, and the vertex counts differ, so a
        // wrong choice changes the sums.
        for (int m = 0; m < meshes; ++m)
            table.meshes[m] = MeshParticleTableMesh{vertexCounts[m] * 2, nullptr, nullptr, uint32_t(vertexCounts[m])};
        for (uint32_t seed : seeds)
        {
            const int m = ChooseMeshParticleMesh(seed, meshes);
            vertices += m >= 0 ? vertexCounts[m] : 0;
            indices += m >= 0 ? vertexCounts[m] * 2 : 0;
        }
        // Even with 13 vertices for every seed the total would be 260000, well inside eight
        // batches, so the walk must report that everything fits.
        ASSERT_TRUE(ComputeMeshParticleBatchEnds(table, seeds.data(), seeds.size()));
        // Batch ends are running totals, so the last one covers all seeds.
        EXPECT_EQ(table.batchEndVertex[table.batchCount - 1], vertices) << meshes;
        EXPECT_EQ(table.batchEndIndex[table.batchCount - 1], indices) << meshes;
    }
    // The largest value is exactly 1; a value on a boundary takes the first match.
    EXPECT_EQ(float(0x7FFFFF) * 1.1920930376e-7f, 1.0f);
    // A boundary belongs to the lower mesh: 0.5 of two gives 0, and the next float above it gives
    // 1. The value 1 stays in the last mesh, and without meshes the answer is -1.
    const struct
    {
        float t;
        uint32_t meshes;
        int chosen;
    } choices[] = {{0.5f, 2, 0}, {0.50000006f, 2, 1}, {1.0f, 2, 1}, {0.0f, 4, 0}, {0.25f, 4, 0},
                   {1.0f, 3, 2}, {1.0f, 4, 3},        {0.7f, 1, 0}, {0.7f, 0, -1}};
    for (const auto& c : choices)
        EXPECT_EQ(ChooseMeshParticleMeshAt(c.t, c.meshes), c.chosen) << c.t << " of " << c.meshes;
}
} // namespace
