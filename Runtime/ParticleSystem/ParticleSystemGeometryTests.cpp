// The billboard geometry against a double-precision reference written from
// the corner rules, the cases of the render modes, and the shared quad index
// list.
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <bit>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Double-precision vector for the expected values. Keeping it apart from the engine's float
// Vector3f means the reference doesn't share the rounding of the routines under test.
struct V3
{
    double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double DotD(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 CrossD(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Unit vector of a, or the fallback when the squared length is 1e-30 or less. The callers choose
// the fallback to state what a degenerate direction should give: a default axis, or zero where the
// quad loses its width or a normal its direction.
V3 NormD(V3 a, V3 fallback)
{
    const double l = std::sqrt(DotD(a, a));
    return l * l > 1e-30 ? a * (1.0 / l) : fallback;
}
// Column c of the upper three rows; Get takes the row first. Columns 0 to 2 are the images of the
// axes and column 3 is the translation, so Col(cameraToWorld, 3) is the camera's position.
V3 Col(const Matrix4x4f& m, int c) { return {m.Get(0, c), m.Get(1, c), m.Get(2, c)}; }
V3 MulPoint(const Matrix4x4f& m, V3 p) { return Col(m, 0) * p.x + Col(m, 1) * p.y + Col(m, 2) * p.z + Col(m, 3); }
// Leaves out the translation column, so it suits velocities and axes; positions go through
// MulPoint.
V3 MulVector(const Matrix4x4f& m, V3 p) { return Col(m, 0) * p.x + Col(m, 1) * p.y + Col(m, 2) * p.z; }

// One system's record over its own storage and module set.
class BillboardFixture : public ::testing::Test
{
protected:
    // Each test starts from a tilted camera away from the origin, a simulation space equal to
    // world space and no size limits. Tests that want round numbers replace the camera with the
    // identity first.
    void SetUp() override
    {
        CreateParticleSystemData(m_Modules, m_Particles);
        m_Record = ParticleGeometryJobData();
        Matrix4x4f worldToCamera;
        worldToCamera.SetTRS(Vector3f(0.5f, -1.0f, -8.0f), Quaternionf(0.1f, 0.2f, -0.05f, 0.9734f),
                             Vector3f(1, 1, 1));
        SetCamera(worldToCamera);
        m_Record.simulationToWorld = Matrix4x4f::identity;
        // With simulationToWorld at identity, the product worldToCamera × simulationToWorld is
        // worldToCamera itself. It is assigned again here because SetCamera ran before
        // simulationToWorld was set.
        m_Record.simulationToCamera = m_Record.worldToCamera;
        m_Record.systemRotation = Matrix4x4f::identity;
        // No size limit: half = size / 2.
        m_Record.sizeLimits[3] = -1.0f;
        m_Record.emitterScale = Vector3f(1, 1, 1);
        m_Record.settings = ParticleRendererSettings();
        m_Record.particles = m_Particles;
        m_Record.modules = m_Modules;
        // A grid of one by one tile: the column count sits in the low bits and the row count from
        // kParticleSheetTilesYShift up, packed the same way as in SetSheet.
        m_Record.sheetFlags = 1u | (1u << kParticleSheetTilesYShift);
    }
    void TearDown() override { ReleaseParticleSystemData(m_Modules, m_Particles); }

    // Writes the grid to both the module and the record, which must agree. For 4 × 2 tiles the
    // record gets a frame count of 8 and tile sizes of 0.25 and 0.5.
    void SetSheet(int tilesX, int tilesY)
    {
        m_Modules->uv.enabled = true;
        m_Modules->uv.tilesX = tilesX;
        m_Modules->uv.tilesY = tilesY;
        m_Record.sheetFlags = uint32_t(tilesX) | (uint32_t(tilesY) << kParticleSheetTilesYShift);
        m_Record.sheetFrameCount = float(tilesX * tilesY);
        m_Record.invTilesX = 1.0f / float(tilesX);
        m_Record.invTilesY = 1.0f / float(tilesY);
    }

    // Replaces the camera and all that is derived from it. simulationToCamera is built from the
    // current simulationToWorld, so a test that changed the latter would have to call this again.
    // The depth axis comes last because it is computed from the record itself.
    void SetCamera(const Matrix4x4f& worldToCamera)
    {
        m_Record.worldToCamera = worldToCamera;
        InvertMatrix4x4_General3D(worldToCamera, m_Record.cameraToWorld);
        m_Record.simulationToCamera = worldToCamera * m_Record.simulationToWorld;
        SetParticleViewDepthAxis(m_Record);
    }

    // Appends one live particle with the same start size on each stored axis and a rotation about
    // z alone, in radians. The age is a percentage of the lifetime: 0 is newborn and 100 is dead,
    // so the default of 10 is alive.
    void AddParticle(const Vector3f& p, const Vector3f& v, float size, float rotation, float age = 10.0f)
    {
        const size_t i = m_Particles->count();
        m_Particles->SetSize(i + 1);
        for (int k = 0; k < 3; ++k)
        {
            // Indexes from the address of x, which relies on Vector3f keeping x, y and z next to
            // each other.
            m_Particles->position[k][i] = (&p.x)[k];
            m_Particles->velocity[k][i] = (&v.x)[k];
            m_Particles->animatedVelocity[k][i] = 0.0f;
            // The per-axis size and rotation arrays may be shorter than the particle count when
            // the system doesn't use that axis, so each write is guarded by the array's own
            // length.
            if (m_Particles->startSize[k].size() > i)
                m_Particles->startSize[k][i] = size;
            if (m_Particles->rotation[k].size() > i)
                m_Particles->rotation[k][i] = k == 2 ? rotation : 0.0f;
        }
        m_Particles->color[i] = ColorRGBA32{255, 128, 64, 255};
        // Differs for each particle, yet depends on the index alone, so random choices made from
        // the seed repeat from run to run.
        m_Particles->randomSeed[i] = uint32_t(i * 7919u + 17u);
        m_Particles->agePercent[i] = age;
        m_Particles->invStartLifetime[i] = 1.0f;
    }

    // Runs the job's set-up and the billboard routine; 36-byte vertices.
    std::vector<float> Build()
    {
        // The count is rounded up to a multiple of four: 5 becomes 8, 23 becomes 24 and 0 stays 0.
        // The colour, frame and vertex storage must cover the padded count, because the spare
        // quads are written too.
        ParticleGeometryScratch scratch;
        scratch.count = m_Particles->count();
        scratch.padded = (scratch.count + 3) & ~size_t(3);
        // At least four elements, so the pointer handed over refers to real storage even with no
        // particles.
        m_Colors.assign(std::max<size_t>(scratch.padded, 4), ColorRGBA32{0, 0, 0, 0});
        scratch.colors = m_Colors.data();
        // Frames are supplied when the sheet module can choose between several: a grid of more
        // than one tile, or mode 1. Otherwise scratch.frames keeps its default. The -1 fill lies
        // outside the range of valid frames, so an unwritten entry shows.
        if (m_Modules->uv.enabled && (m_Modules->uv.tilesX > 1 || m_Modules->uv.tilesY > 1 || m_Modules->uv.mode == 1))
        {
            m_Frames.assign(std::max<size_t>(scratch.padded, 4), -1.0f);
            scratch.frames = m_Frames.data();
        }
        // The set-up writes into the record, so it gets a copy. m_Record stays the plain input for
        // the next Build, and m_Setup keeps the result for tests that look at the derived flags.
        ParticleGeometryJobData record = m_Record;
        SetupParticleGeometryJob(record, scratch);
        m_Setup = record;
        // Nine floats per vertex: position 0 to 2, normal 3 to 5, colour in the bits of 6, texture
        // coordinates 7 and 8. The fill value marks floats that were never written.
        std::vector<float> out(scratch.padded * 4 * 9, -12345.0f);
        BuildBillboardQuads(reinterpret_cast<uint8_t*>(out.data()), record, scratch);
        return out;
    }

    // Position of one corner in the output of Build. It steps by nine floats per vertex, so it
    // doesn't fit the 28-byte vertices of the sprite test.
    static V3 Corner(const std::vector<float>& v, size_t particle, int corner)
    {
        const float* p = v.data() + (particle * 4 + size_t(corner)) * 9;
        return {p[0], p[1], p[2]};
    }
    // Copies the two floats after position, normal and colour, again for the 36-byte vertex alone.
    static void UV(const std::vector<float>& v, size_t particle, int corner, float uv[2])
    {
        std::memcpy(uv, v.data() + (particle * 4 + size_t(corner)) * 9 + 7, 8);
    }

    // The reference corners of billboard mode 0 (2D or 3D rotation), by
    // alignment, in double precision.
    std::vector<V3> ReferenceBillboard(size_t i, int alignment, bool rotation3D, V3 pivot = {0, 0, 0}) const
    {
        // Works from the stored particle and the record, not from what the test passed in. It
        // takes size / 2 as the half size and knows nothing of size limits, so it holds only while
        // these are off, as SetUp leaves them.
        const ParticleSystemParticles& ps = *m_Particles;
        const V3 p{ps.position[0][i], ps.position[1][i], ps.position[2][i]};
        const V3 c = MulPoint(m_Record.simulationToWorld, p);
        const double h = 0.5 * ps.startSize[0][i];
        const V3 s{m_Record.emitterScale.x, m_Record.emitterScale.y, m_Record.emitterScale.z};
        V3 X, Y, Z;
        // These two alignments need a frame of their own for each particle, from its position or
        // its velocity; the others share one matrix for the whole system.
        if (alignment == kParticleAlignFacing || alignment == kParticleAlignVelocity)
        {
            V3 f;
            V3 x;
            if (alignment == kParticleAlignFacing)
            {
                // Forward runs from the camera to the particle's centre, and right is the camera's
                // up axis crossed with it. If the particle sits on the camera, or lies along its
                // up axis, the fallbacks supply world z or world x.
                f = NormD(c - Col(m_Record.cameraToWorld, 3), {0, 0, 1});
                x = NormD(CrossD(Col(m_Record.cameraToWorld, 1), f), {1, 0, 0});
            }
            else
            {
                f = NormD(MulVector(m_Record.simulationToWorld, {ps.velocity[0][i], ps.velocity[1][i], ps.velocity[2][i]}),
                          {0, 0, 1});
                // The horizontal perpendicular of the velocity in the x-y plane: f = (1, 0, 0)
                // gives (0, 1, 0). A velocity along z has no such perpendicular and takes world x.
                x = NormD({-f.y, f.x, 0}, {1, 0, 0});
            }
            // Here the emitter scale stretches the particle's own axes, x, y and z in their order.
            // The matrix alignments below scale world components instead.
            X = x * s.x;
            Y = CrossD(f, x) * s.y;
            Z = f * s.z;
        }
        else
        {
            // The axes are the columns of the camera's matrix for view alignment, those of the
            // system's rotation for local alignment, and the world axes for what remains.
            Matrix4x4f m = alignment == kParticleAlignView ? m_Record.cameraToWorld
                           : alignment == kParticleAlignLocal ? m_Record.systemRotation
                                                              : Matrix4x4f::identity;
            V3 cols[3];
            for (int k = 0; k < 3; ++k)
            {
                const V3 col = Col(m, k);
                // The scale applies to the rows, with y and z exchanged: for a scale of (1, 2,
                // 0.5) the world y component is multiplied by 0.5 and the z component by 2. An
                // even scale would not show the exchange.
                cols[k] = {col.x * s.x, col.y * s.z, col.z * s.y};
            }
            X = cols[0];
            Y = cols[1];
            Z = cols[2];
        }
        // The pivot in the particle's size, before the rotation.
        const double size = ps.startSize[0][i];
        // A pivot of 0.5 on a particle of size 2 moves the quad by 1. The shift is added to the
        // corners before they turn, so a rotated quad swings about the particle's position and not
        // about its own middle.
        const V3 o{pivot.x * size, pivot.y * size, pivot.z * size};
        // The corner order that the texture coordinates and the index list rely on: top left, top
        // right, bottom right, bottom left.
        const V3 local[4] = {
            {o.x - h, o.y + h, o.z}, {o.x + h, o.y + h, o.z}, {o.x + h, o.y - h, o.z}, {o.x - h, o.y - h, o.z}};
        std::vector<V3> out;
        for (V3 q : local)
        {
            // The angle is negated, so a positive rotation turns the quad clockwise in its right
            // and up axes. For 90 degrees the corner (-h, +h) goes to (+h, +h).
            const double rz = -double(ps.rotation[2][i]);
            V3 a{q.x * std::cos(rz) - q.y * std::sin(rz), q.x * std::sin(rz) + q.y * std::cos(rz), q.z};
            if (rotation3D)
            {
                // Rotations don't commute, so the order is part of the rule: z first, then x, then
                // y, each with its angle negated.
                const double rx = -double(ps.rotation[0][i]), ry = -double(ps.rotation[1][i]);
                V3 b{a.x, a.y * std::cos(rx) - a.z * std::sin(rx), a.y * std::sin(rx) + a.z * std::cos(rx)};
                a = {b.x * std::cos(ry) + b.z * std::sin(ry), b.y, -b.x * std::sin(ry) + b.z * std::cos(ry)};
            }
            // Takes the turned offset out of the quad's frame and puts it at the particle's world
            // position. The axes already hold the emitter scale, which therefore acts after the
            // rotation and can shear the quad.
            out.push_back(c + X * a.x + Y * a.y + Z * a.z);
        }
        return out;
    }

    // Both are created in SetUp and released in TearDown; the record holds the same pointers and
    // doesn't outlive them in use.
    ParticleSystemModules* m_Modules = nullptr;
    ParticleSystemParticles* m_Particles = nullptr;
    ParticleGeometryJobData m_Record;
    // The record as the last Build left it after the set-up, so it means nothing before the first
    // call.
    ParticleGeometryJobData m_Setup;
    // Members and not locals of Build, because the scratch points into them during the run and
    // some tests read the colours and frames afterwards.
    std::vector<ColorRGBA32> m_Colors;
    std::vector<float> m_Frames;
};

// The tolerance grows with the length of the expected vector but not below its face value: 1e-4
// allows 5e-4 on a vector of length 5 and 1e-4 on one of length 0.1. This leaves room for float
// rounding far from the origin.
void ExpectNear(V3 a, V3 b, double tolerance, const std::string& what)
{
    const double scale = std::max(1.0, std::sqrt(DotD(b, b)));
    EXPECT_NEAR(a.x, b.x, tolerance * scale) << what;
    EXPECT_NEAR(a.y, b.y, tolerance * scale) << what;
    EXPECT_NEAR(a.z, b.z, tolerance * scale) << what;
}

TEST_F(BillboardFixture, RandomParticlesMatchTheReferenceForEveryAlignmentRotationKindAndBuild)
{
    // A fixed seed keeps failures repeatable with one build. The compiler may choose the order in
    // which the arguments below are drawn, so particles can differ between compilers; the
    // reference reads them back from the storage and doesn't mind.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    // 23 is not a multiple of four, so the last group of four is partly filled.
    for (int i = 0; i < 23; ++i)
        AddParticle(Vector3f(u(random), u(random), u(random)), Vector3f(u(random), u(random), u(random)),
                    0.2f + std::fabs(u(random)), u(random));
    // Three different factors, so that an exchanged or forgotten scale axis changes the result.
    m_Record.emitterScale = Vector3f(1.0f, 2.0f, 0.5f);
    m_Record.systemRotation.SetTRS(Vector3f(0, 0, 0), Quaternionf(0.3f, 0.0f, 0.1f, 0.9487f), Vector3f(1, 1, 1));
    // Normals bent part of the way: bend × the corner's direction from the
    // centre + the camera's forward axis × sin(0.6 × 90°), bend =
    // cos(0.6 × 90°) × 0.70710678.
    m_Record.settings.normalDirection = 0.6f;
    // 0.6 of a quarter turn is 54 degrees, which gives a bend of about 0.5878 × 0.7071 = 0.4156
    // and a forward part of length 0.809.
    const double angle = 0.6 * 1.5707963267948966;
    const double bend = std::cos(angle) * 0.7071067811865476;
    const V3 forward = Col(m_Record.cameraToWorld, 2) * std::sin(angle);
    const double kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (bool rotation3D : {false, true})
    {
        // The x and y angles are written after the switch, since AddParticle allows for those
        // arrays being absent before it.
        m_Particles->SetUses3DRotation(rotation3D);
        if (rotation3D)
            for (size_t i = 0; i < m_Particles->count(); ++i)
            {
                m_Particles->rotation[0][i] = 0.1f * float(i);
                m_Particles->rotation[1][i] = -0.07f * float(i);
            }
        // The squared length of the second pivot is 0.09 + 0.04 + 0.01 = 0.14, far above the
        // threshold for the pivot build, so both builds run for every alignment and rotation kind.
        for (const V3 pivot : {V3{0, 0, 0}, V3{0.3, -0.2, 0.1}})
        for (int alignment = 0; alignment <= 4; ++alignment)
        {
            m_Record.settings.renderAlignment = alignment;
            m_Record.settings.pivot = Vector3f(float(pivot.x), float(pivot.y), float(pivot.z));
            // Confirms that the loop really covers the two builds; without it a wrong choice could
            // go unnoticed, as both could still give matching corners.
            ASSERT_EQ(UsesParticlePivotBuild(m_Record), pivot.x != 0.0);
            const std::vector<float> out = Build();
            for (size_t i = 0; i < m_Particles->count(); ++i)
            {
                const std::vector<V3> expected = ReferenceBillboard(i, alignment, rotation3D, pivot);
                // The stored position serves as the world centre because simulationToWorld is the
                // identity in this test.
                const V3 c{m_Particles->position[0][i], m_Particles->position[1][i], m_Particles->position[2][i]};
                for (int k = 0; k < 4; ++k)
                {
                    const std::string what = "alignment " + std::to_string(alignment) + " 3D " +
                                             std::to_string(rotation3D) + " pivot " + std::to_string(pivot.x) +
                                             " particle " + std::to_string(i) + " corner " + std::to_string(k);
                    ExpectNear(Corner(out, i, k), expected[size_t(k)], 1e-4, what);
                    const float* v = out.data() + (i * 4 + size_t(k)) * 9;
                    // The direction starts at the particle's position, so with a pivot the four
                    // normals are not symmetric. The sum is compared as it is, without normalising
                    // it again. A corner on the centre adds nothing.
                    const V3 normal = NormD(expected[size_t(k)] - c, {0, 0, 0}) * bend + forward;
                    ExpectNear({v[3], v[4], v[5]}, normal, 1e-4, what + " normal");
                    // Compared exactly, since the unflipped one-tile sheet should give plain 0 and
                    // 1 with no rounding.
                    EXPECT_EQ(v[7], kUV[k][0]) << what;
                    EXPECT_EQ(v[8], kUV[k][1]) << what;
                }
            }
        }
    }
}

// Horizontal, vertical and stretched billboards of random particles under a
// turned camera and an uneven emitter scale, against their corner rules in
// double precision: R' is the camera's rotation with its rows scaled by the
// scale's x, z and y; flat quads put their corners at ±R'(A hx cos φ + B hy
// sin φ) and ±R'(B hy cos φ − A hx sin φ) with φ = θ + 45°; stretched quads
// run from the head c to the tail T = camera-to-world × (h − v s).
TEST_F(BillboardFixture, RandomFlatAndStretchedBillboardsMatchTheReference)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int i = 0; i < 13; ++i)
        AddParticle(Vector3f(u(random), u(random), u(random)), Vector3f(u(random), u(random), u(random)),
                    0.2f + std::fabs(u(random)), u(random));
    // The x factor of 1.5 also enters the length of the stretched quads, so it differs from 1 on
    // purpose of the check.
    m_Record.emitterScale = Vector3f(1.5f, 2.0f, 0.5f);
    m_Record.settings.velocityScale = 0.3f;
    m_Record.settings.lengthScale = 1.5f;
    const V3 s{1.5, 2.0, 0.5};
    V3 R[3];
    for (int k = 0; k < 3; ++k)
    {
        const V3 col = Col(m_Record.cameraToWorld, k);
        // Same row scaling as the reference for the matrix alignments: y takes the scale's z and z
        // takes its y.
        R[k] = {col.x * s.x, col.y * s.z, col.z * s.y};
    }
    auto applyR = [&](V3 o) { return R[0] * o.x + R[1] * o.y + R[2] * o.z; };
    const Matrix4x4f& view = m_Record.worldToCamera;
    for (uint16_t mode : {kParticleRenderStretched, kParticleRenderHorizontal, kParticleRenderVertical})
    {
        m_Record.settings.renderMode = mode;
        const std::vector<float> out = Build();
        // The flat quads' axes in camera space. Horizontal quads span world -x and world z; applyR
        // takes them back to world space, adding the emitter scale on the way.
        V3 A = MulVector(view, {-1, 0, 0}), B = MulVector(view, {0, 0, 1});
        if (mode == kParticleRenderVertical)
        {
            // The right axis is horizontal and perpendicular to the third column of the view
            // matrix. An unturned camera gives (1, 0, 0).
            A = MulVector(view, NormD({view.Get(2, 2), 0, -view.Get(0, 2)}, {1, 0, 0}));
            B = MulVector(view, {0, 1, 0});
        }
        for (size_t i = 0; i < m_Particles->count(); ++i)
        {
            const ParticleSystemParticles& ps = *m_Particles;
            const V3 c{ps.position[0][i], ps.position[1][i], ps.position[2][i]};
            const double h = 0.5 * ps.startSize[0][i];
            V3 expected[4];
            if (mode == kParticleRenderStretched)
            {
                // The stretching is worked out in camera space, where the camera is the origin.
                const V3 head = MulPoint(m_Record.simulationToCamera, c);
                const V3 v = MulVector(m_Record.simulationToCamera, {ps.velocity[0][i], ps.velocity[1][i], ps.velocity[2][i]});
                // Multiplied by the speed this is 0.3 × speed + 1.5 × 1.5 × size, so the second
                // part doesn't depend on the speed. With speed 2 and size 1 the factor is 0.3 +
                // 2.25 / 2 = 1.425 and the quad is 2.85 long.
                const double stretch = 0.3 + 1.5 * s.x * ps.startSize[0][i] / std::sqrt(DotD(v, v));
                const V3 tail = head - v * stretch;
                // This is the normal of the plane through the camera, the head and the tail. Its
                // x-y part is perpendicular to the quad as seen on the screen, so it gives the
                // direction of the width. A particle moving straight along the line of sight has a
                // zero normal and no width.
                const V3 cross = CrossD(tail, head);
                const V3 w = NormD({cross.x, cross.y, 0}, {0, 0, 0}) * h;
                // The tail returns to world space through the unscaled matrix, while the width
                // goes through the scaled one; the emitter scale reaches the length through the
                // stretch factor alone.
                const V3 T = MulPoint(m_Record.cameraToWorld, tail);
                const V3 side = applyR(w);
                expected[0] = c + side;
                expected[1] = T + side;
                expected[2] = T - side;
                expected[3] = c - side;
            }
            else
            {
                // The corners lie on the two diagonals at half the size from the centre, hence the
                // extra 45 degrees, and hence a side of size × 0.7071 when the scale is 1.
                const double phi = double(ps.rotation[2][i]) + 0.7853981633974483;
                const V3 o1 = applyR(A * (h * std::cos(phi)) + B * (h * std::sin(phi)));
                const V3 o2 = applyR(B * (h * std::cos(phi)) - A * (h * std::sin(phi)));
                // Opposite corners are mirror images about the centre, so two offsets are enough
                // for the four of them.
                expected[0] = c + o1;
                expected[1] = c + o2;
                expected[2] = c - o1;
                expected[3] = c - o2;
            }
            for (int k = 0; k < 4; ++k)
                ExpectNear(Corner(out, i, k), expected[k], 1e-4,
                           "mode " + std::to_string(mode) + " particle " + std::to_string(i) + " corner " +
                               std::to_string(k));
        }
    }
}

TEST_F(BillboardFixture, CasesOfTheRenderModes)
{
    const float h = 0.5f;
    // A 90-degree turn takes corner 0 from (-h, +h) to (+h, +h) in camera
    // right and up (world alignment, identity camera).
    SetCamera(Matrix4x4f::identity);
    m_Record.settings.renderAlignment = kParticleAlignWorld;
    // Size 1 gives the half size h, and the angle is a quarter turn.
    AddParticle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1.0f, 1.5707964f);
    std::vector<float> out = Build();
    ExpectNear(Corner(out, 0, 0), {h, h, 0}, 1e-5, "rotated corner 0");

    // A dead particle collapses onto its centre.
    m_Particles->agePercent[0] = 100.0f;
    // Moved off the origin, so that corners collapsing to zero and not to the particle's centre
    // would fail.
    m_Particles->position[0][0] = 2.0f;
    out = Build();
    for (int k = 0; k < 4; ++k)
        ExpectNear(Corner(out, 0, k), {2, 0, 0}, 1e-6, "dead corner");
    // The same particle serves the checks below, so its age, position and rotation go back to a
    // live, unturned state at the origin.
    m_Particles->agePercent[0] = 10.0f;
    m_Particles->position[0][0] = 0.0f;
    m_Particles->rotation[2][0] = 0.0f;

    // Horizontal billboards of size 1 lie in the x-z plane with a side of
    // 0.7071.
    Matrix4x4f camera;
    // Tilted about two axes, so a quad that followed the camera would leave the x-z plane.
    camera.SetTRS(Vector3f(0, 0, -5), Quaternionf(0.2f, 0.3f, 0.0f, 0.9327f), Vector3f(1, 1, 1));
    SetCamera(camera);
    m_Record.settings.renderMode = kParticleRenderHorizontal;
    out = Build();
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(Corner(out, 0, k).y, 0.0, 1e-5) << k;
    // Corners 0 and 1 are perpendicular offsets of length 0.5, so their distance is 0.5 × 1.4142 =
    // 0.7071.
    const V3 side = Corner(out, 0, 1) - Corner(out, 0, 0);
    EXPECT_NEAR(std::sqrt(DotD(side, side)), 0.70710677, 1e-4);
    // Vertical billboards stand upright: two corners above, two below.
    m_Record.settings.renderMode = kParticleRenderVertical;
    out = Build();
    // Corners 0 and 2 are opposite and cancel in height. Each should be about 0.354 from the
    // centre, so the gap of 0.707 clears the 0.1 that rules out a flat quad.
    EXPECT_NEAR(Corner(out, 0, 0).y + Corner(out, 0, 2).y, 0.0, 1e-5);
    EXPECT_GT(std::fabs(Corner(out, 0, 0).y - Corner(out, 0, 2).y), 0.1);
    m_Record.settings.renderMode = kParticleRenderBillboard;
}

TEST_F(BillboardFixture, SizeLimitsEnlargeAndCapKeepingTheAspect)
{
    SetCamera(Matrix4x4f::identity);
    m_Record.settings.renderAlignment = kParticleAlignWorld;
    AddParticle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1.0f, 0.0f);
    const struct
    {
        // Limits on the full size, against a particle of size 1. A negative maximum means no cap;
        // a minimum of 3 enlarges the half to 1.5; a maximum of 0.4 cuts it to 0.2. The last pair,
        // a negative minimum with a maximum present, expects a quad of no size.
        float orthoMin, orthoMax, expectedHalf;
    } cases[] = {{0.0f, -1.0f, 0.5f}, {3.0f, -1.0f, 1.5f}, {0.0f, 0.4f, 0.2f}, {-1.0f, 5.0f, 0.0f}};
    for (const auto& c : cases)
    {
        m_Record.sizeLimits[2] = c.orthoMin;
        m_Record.sizeLimits[3] = c.orthoMax;
        const std::vector<float> out = Build();
        // Corner 1 is (+half, +half), so equal x and y show both the size and the kept aspect.
        EXPECT_NEAR(Corner(out, 0, 1).x, c.expectedHalf, 1e-6) << c.orthoMin << " " << c.orthoMax;
        EXPECT_NEAR(Corner(out, 0, 1).y, c.expectedHalf, 1e-6) << c.orthoMin << " " << c.orthoMax;
    }
}

TEST_F(BillboardFixture, PivotAndSheetAndFlips)
{
    SetCamera(Matrix4x4f::identity);
    m_Record.settings.renderAlignment = kParticleAlignWorld;
    AddParticle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 2.0f, 0.0f);
    // The pivot build from a squared length above 1e-5 only.
    m_Record.settings.pivot = Vector3f(0.002f, 0.002f, 0.002f);
    EXPECT_TRUE(UsesParticlePivotBuild(m_Record));
    m_Record.settings.pivot = Vector3f(0.001f, 0.001f, 0.001f);
    EXPECT_FALSE(UsesParticlePivotBuild(m_Record));
    // Size 2 makes half the width 1, and the pivot moves the quad right by 0.5 × 2 = 1, so corner
    // 0 goes from (-1, 1) to (0, 1).
    m_Record.settings.pivot = Vector3f(0.5f, 0.0f, 0.0f);
    std::vector<float> out = Build();
    ExpectNear(Corner(out, 0, 0), {0.0, 1.0, 0.0}, 1e-6, "pivot moves the quad by pivot × size");
    m_Record.settings.pivot = Vector3f(0, 0, 0);

    // Flip U = 1 mirrors every quad's coordinates left to right.
    m_Modules->uv.enabled = true;
    m_Modules->uv.uvChannelMask = 1;
    m_Modules->uv.flipU = 1.0f;
    m_Modules->uv.flipV = 0.0f;
    out = Build();
    // The flip goes through the random-flip path of the sheet flags; with a flip value of 1 it
    // applies to every particle, so the result can be checked exactly.
    EXPECT_NE(m_Setup.sheetFlags & kParticleSheetRandomFlip, 0u);
    // The usual coordinates with u replaced by 1 - u and v left alone.
    const float expected[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    for (int k = 0; k < 4; ++k)
    {
        float uv[2];
        UV(out, 0, k, uv);
        EXPECT_FLOAT_EQ(uv[0], expected[k][0]) << k;
        EXPECT_FLOAT_EQ(uv[1], expected[k][1]) << k;
    }
}

// Sprite sheets: two sprites, the second half as wide and a quarter as tall
// as the first, its pivot on its left edge. A particle of size 2 at (1, 2, 3)
// seen by the identity camera shows its frame's sprite at the sprite's size
// and pivot, with the sprite's rectangle on the first set and the next
// sprite's (the first after the last) on the second. A frame value that
// rounds up to 1 stays on the last sprite.
TEST_F(BillboardFixture, SpriteSheetsTakeTheSpritesRectangleSizeAndPivot)
{
    SetCamera(Matrix4x4f::identity);
    m_Modules->uv.enabled = true;
    m_Modules->uv.mode = 1;
    // A curve of constant zero leaves the start frame as the sole source of the frame.
    m_Modules->uv.frameOverTime.Reset(kMMCScalar, 0.0f);
    // Each entry holds the rectangle's low and high corner, then the quad's offset in its own
    // size, then the width and height factors. The second sprite on a particle of size 2 is 1 wide
    // and 0.5 high, and the offset of 0.5 puts its left edge on the particle: x from 1 to 2, y
    // from 1.75 to 2.25.
    ParticleSheetSprite sprites[2] = {{0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                                      {0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.5f, 0.25f}};
    // The record points at the local array, which lives to the end of the test.
    m_Record.sheetSprites = sprites;
    m_Record.sheetSpriteCount = 2;
    m_Record.sheetFrameCount = 2.0f;
    // Position, then a record of UV0 and UV1: 28-byte vertices.
    m_Record.settings.useCustomVertexStreams = true;
    const uint8_t streams[] = {kParticleStreamPosition, kParticleStreamUV0, kParticleStreamUV1, kParticleStreamListEnd};
    std::memcpy(m_Record.settings.activeStreams, streams, sizeof(streams));
    const ParticleVertexLayout layout = CalculateParticleVertexLayout(m_Record.settings.activeStreams);
    // The checks below step by seven floats: three for the position and two for each set of
    // coordinates. A different layout would make them read the wrong values, so the test stops
    // here.
    ASSERT_EQ(layout.stride, 28u);
    AddParticle(Vector3f(1, 2, 3), Vector3f(0, 0, 0), 2.0f, 0.0f);
    const struct
    {
        // The fraction of the start frame times two sprites picks the sprite: 0.2 gives 0.4 and
        // sprite 0, 0.6 gives 1.2 and sprite 1. A fraction of exactly 1 would give 2, one past the
        // end, and must stay on sprite 1.
        float startFrame;
        V3 corners[4];
        float uv0[4][2];
        float uv1[4][2];
    } cases[] = {
        {0.2f,
         {{0, 3, 3}, {2, 3, 3}, {2, 1, 3}, {0, 1, 3}},
         {{0, 1}, {0.5f, 1}, {0.5f, 0}, {0, 0}},
         {{0.5f, 1}, {1, 1}, {1, 0.5f}, {0.5f, 0.5f}}},
        {0.6f,
         {{1, 2.25, 3}, {2, 2.25, 3}, {2, 1.75, 3}, {1, 1.75, 3}},
         {{0.5f, 1}, {1, 1}, {1, 0.5f}, {0.5f, 0.5f}},
         {{0, 1}, {0.5f, 1}, {0.5f, 0}, {0, 0}}},
        // -1e-9 - floor(-1e-9) is 1.0f.
        {-1e-9f,
         {{1, 2.25, 3}, {2, 2.25, 3}, {2, 1.75, 3}, {1, 1.75, 3}},
         {{0.5f, 1}, {1, 1}, {1, 0.5f}, {0.5f, 0.5f}},
         {{0, 1}, {0.5f, 1}, {0.5f, 0}, {0, 0}}},
    };
    for (const auto& c : cases)
    {
        m_Modules->uv.startFrame.Reset(kMMCScalar, c.startFrame);
        // Prepared by hand because Build sizes its output for nine floats per vertex.
        ParticleGeometryScratch scratch;
        scratch.count = 1;
        scratch.padded = 4;
        std::vector<ColorRGBA32> colors(4);
        std::vector<float> frames(4, -1.0f);
        scratch.colors = colors.data();
        scratch.frames = frames.data();
        ParticleGeometryJobData record = m_Record;
        SetupParticleGeometryJob(record, scratch);
        // Expected for every case, including the first sprite, whose own offset is zero.
        EXPECT_TRUE(UsesParticlePivotBuild(record));
        std::vector<float> out(4 * 4 * 7, -12345.0f);
        BuildBillboardQuads(reinterpret_cast<uint8_t*>(out.data()), record, scratch);
        for (int k = 0; k < 4; ++k)
        {
            const float* v = out.data() + size_t(k) * 7;
            const std::string what = "frame " + std::to_string(c.startFrame) + " corner " + std::to_string(k);
            ExpectNear({v[0], v[1], v[2]}, c.corners[k], 1e-6, what.c_str());
            EXPECT_FLOAT_EQ(v[3], c.uv0[k][0]) << what;
            EXPECT_FLOAT_EQ(v[4], c.uv0[k][1]) << what;
            EXPECT_FLOAT_EQ(v[5], c.uv1[k][0]) << what;
            EXPECT_FLOAT_EQ(v[6], c.uv1[k][1]) << what;
        }
    }
}

// Sort modes: by depth (the farthest first) and by remaining lifetime (the
// longest first in mode 2, the shortest in mode 3); each quad is its
// particle's, the padding repeats the last one drawn.
TEST_F(BillboardFixture, SortModesOrderTheQuads)
{
    SetCamera(Matrix4x4f::identity);
    m_Record.settings.renderAlignment = kParticleAlignWorld;
    // The depths are -1, -5 and -3 and the ages 10, 50 and 90, so that sorting by depth and
    // sorting by lifetime give different orders.
    AddParticle(Vector3f(0, 0, -1), Vector3f(0, 0, 0), 1.0f, 0.0f, 10.0f);
    AddParticle(Vector3f(1, 0, -5), Vector3f(0, 0, 0), 1.0f, 0.0f, 50.0f);
    AddParticle(Vector3f(2, 0, -3), Vector3f(0, 0, 0), 1.0f, 0.0f, 90.0f);
    const struct
    {
        uint16_t mode;
        // The fourth entry is the padding quad, which repeats the last of the three sorted
        // particles and not the last one stored: particle 0 in modes 1 and 3, particle 2 in mode
        // 2.
        int order[4];
    } cases[] = {{1, {1, 2, 0, 0}}, {2, {0, 1, 2, 2}}, {3, {2, 1, 0, 0}}};
    for (const auto& c : cases)
    {
        m_Record.settings.sortMode = c.mode;
        ParticleGeometryScratch scratch;
        scratch.count = 3;
        scratch.padded = 4;
        std::vector<ColorRGBA32> colors(4);
        // Room for the padded count, as the sort fills the spare pairs too.
        std::vector<ParticleSortPair> pairs(4);
        scratch.colors = colors.data();
        scratch.sortPairs = pairs.data();
        ParticleGeometryJobData record = m_Record;
        SetupParticleGeometryJob(record, scratch);
        std::vector<float> out(4 * 4 * 9, -12345.0f);
        BuildBillboardQuads(reinterpret_cast<uint8_t*>(out.data()), record, scratch);
        for (size_t q = 0; q < 4; ++q)
        {
            V3 center{0, 0, 0};
            // Without a pivot the mean of the four corners is the particle's position, which
            // identifies the particle behind the quad.
            for (int k = 0; k < 4; ++k)
                center = center + Corner(out, q, k) * 0.25;
            const Vector3f p(m_Particles->position[0][c.order[q]], m_Particles->position[1][c.order[q]],
                             m_Particles->position[2][c.order[q]]);
            ExpectNear(center, {p.x, p.y, p.z}, 1e-6, "mode " + std::to_string(c.mode) + " quad " + std::to_string(q));
        }
    }
}

// The keys of each mode and the written order: the camera's matrix moves
// world z by -10, so a particle at z has view depth z - 10; remaining
// lifetimes 1, 3 and 2 s.
TEST_F(BillboardFixture, SortKeysAndTheWrittenOrder)
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    worldToCamera.SetPosition(Vector3f(0, 0, -10));
    SetCamera(worldToCamera);
    // Depths -10, -2, -5, then one behind the camera (+3).
    for (float z : {0.0f, 8.0f, 5.0f, 13.0f})
        AddParticle(Vector3f(1, 2, z), Vector3f(0, 0, 0), 1.0f, 0.0f);
    // Eight pairs, since the five particles at the end of the test are padded to eight.
    std::vector<ParticleSortPair> pairs(8);
    m_Record.settings.sortMode = 1;
    SortParticles(m_Record, *m_Particles, pairs.data(), 4);
    // The particle behind the camera goes last, after the nearest one in front.
    const uint32_t expectedDepth[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pairs[i].index, expectedDepth[i]) << i;
    // Keys are the bits of a float compared as unsigned numbers. Among negative floats a larger
    // magnitude has a larger pattern, so the depth -10 beats -5 and -2, and descending keys put
    // the farthest first.
    EXPECT_EQ(pairs[0].key, std::bit_cast<uint32_t>(-10.0f));
    EXPECT_EQ(pairs[3].key, std::bit_cast<uint32_t>(-1e-6f)) << "behind the camera: the smallest magnitude";

    // Remaining lifetimes (100 - age) / inverse lifetime: 1, 3, 2 s as
    // 100, 300, 200; a dead particle kept for its trail is negative.
    const float ages[4] = {99.0f, 97.0f, 98.0f, 100.5f};
    for (int i = 0; i < 4; ++i)
    {
        m_Particles->agePercent[i] = ages[i];
        m_Particles->invStartLifetime[i] = 0.01f;
    }
    // Three particles are sorted in spite of four being stored, which keeps the dead one out; the
    // fourth pair is padding and repeats particle 0.
    m_Record.settings.sortMode = 2;
    SortParticles(m_Record, *m_Particles, pairs.data(), 3);
    EXPECT_EQ((std::vector<uint32_t>{pairs[0].index, pairs[1].index, pairs[2].index, pairs[3].index}),
              (std::vector<uint32_t>{1, 2, 0, 0}));
    m_Record.settings.sortMode = 3;
    SortParticles(m_Record, *m_Particles, pairs.data(), 3);
    EXPECT_EQ((std::vector<uint32_t>{pairs[0].index, pairs[1].index, pairs[2].index}), (std::vector<uint32_t>{0, 2, 1}));
    SortParticles(m_Record, *m_Particles, pairs.data(), 4);
    // The key is -0.5 / 0.01, about -50. Its sign bit makes the unsigned pattern larger than that
    // of any positive lifetime, so particle 3 comes last in ascending and first in descending
    // order.
    EXPECT_EQ(pairs[3].index, 3u) << "a negative key's pattern is the largest: last when youngest are in front";
    EXPECT_EQ(pairs[3].key, std::bit_cast<uint32_t>((100.0f - 100.5f) / 0.01f));
    m_Record.settings.sortMode = 2;
    SortParticles(m_Record, *m_Particles, pairs.data(), 4);
    EXPECT_EQ(pairs[0].index, 3u) << "and first when the oldest are";

    // Five pairs fill up to eight with the last one.
    AddParticle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1.0f, 0.0f, 50.0f);
    // AddParticle stores 1 here; with 0.01 the key is 50 / 0.01 = 5000, on the scale of the
    // others.
    m_Particles->invStartLifetime[4] = 0.01f;
    m_Record.settings.sortMode = 3;
    SortParticles(m_Record, *m_Particles, pairs.data(), 5);
    // The ascending order is 0, 2, 1, 4, 3, because the dead particle's negative key is still the
    // largest pattern. The spare pairs therefore repeat particle 3, not the one added last.
    for (int i = 5; i < 8; ++i)
    {
        EXPECT_EQ(pairs[i].index, pairs[4].index) << i;
        EXPECT_EQ(pairs[i].key, pairs[4].key) << i;
    }
}

// The job's constants: the normal bend by render mode and direction, and
// the vertical billboards' right axis under a camera looking straight down.
TEST_F(BillboardFixture, GeometryConstantsBendNormalsAndDropADegenerateRightAxis)
{
    AddParticle(Vector3f(0, 0, -5), Vector3f(0, 0, 0), 1.0f, 0.0f);
    const struct
    {
        // The bend is the cosine of direction × 90 degrees and the forward length is its sine.
        // Billboards multiply the cosine by 0.7071; stretched quads don't, so direction 0 expects
        // a full 1 there.
        uint16_t mode;
        float direction;
        float cosine;
        float forwardLength;
    } cases[] = {{kParticleRenderBillboard, 1.0f, 0.0f, 1.0f},
                 {kParticleRenderBillboard, 0.0f, 0.70710677f, 0.0f},
                 {kParticleRenderStretched, 0.0f, 1.0f, 0.0f},
                 {kParticleRenderHorizontal, 1.0f, 0.0f, 1.0f}};
    SetCamera(Matrix4x4f::identity);
    for (const auto& c : cases)
    {
        // A fresh copy for each case, so nothing derived for one render mode carries over to the
        // next.
        ParticleGeometryJobData record = m_Record;
        record.settings.renderMode = c.mode;
        record.settings.normalDirection = c.direction;
        ParticleGeometryScratch scratch;
        scratch.count = 1;
        scratch.padded = 4;
        std::vector<ColorRGBA32> colors(4);
        scratch.colors = colors.data();
        SetupParticleGeometryJob(record, scratch);
        EXPECT_NEAR(record.bendCosine, c.cosine, 1e-6f) << c.mode << " " << c.direction;
        EXPECT_NEAR(Magnitude(record.bendForward), c.forwardLength, 1e-6f) << c.mode << " " << c.direction;
    }
    // Looking straight down: the third column of world-to-camera has no
    // horizontal part.
    Matrix4x4f down = Matrix4x4f::identity;
    // The third column becomes (0, 1, 0). The right axis is made from its x and z entries, both
    // zero here, so there is nothing to normalise.
    down.Get(1, 1) = 0.0f;
    down.Get(1, 2) = 1.0f;
    down.Get(2, 1) = -1.0f;
    down.Get(2, 2) = 0.0f;
    SetCamera(down);
    ParticleGeometryJobData record = m_Record;
    record.settings.renderMode = kParticleRenderVertical;
    ParticleGeometryScratch scratch;
    scratch.count = 1;
    scratch.padded = 4;
    std::vector<ColorRGBA32> colors(4);
    scratch.colors = colors.data();
    SetupParticleGeometryJob(record, scratch);
    // Exact zeros: the axis is dropped and no default takes its place, and the forward part of the
    // normals goes with it.
    EXPECT_EQ(record.axisA, Vector3f(0, 0, 0));
    EXPECT_EQ(record.bendForward, Vector3f(0, 0, 0)) << "no facing axis without a right axis";
}

namespace
{
// Inputs of the sort: random, presorted, reversed, all equal, few distinct
// keys, organ pipe and sawtooth.
std::vector<ParticleSortPair> SortInput(int kind, size_t n, uint32_t seed)
{
    // Seeded by the caller, so a failing input can be produced again from its kind, size and seed.
    std::mt19937 rng(seed);
    std::vector<ParticleSortPair> pairs(n);
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t key = 0;
        switch (kind)
        {
        case 0: key = rng(); break;
        case 1: key = uint32_t(i) * 3u; break;
        case 2: key = uint32_t(n - i) * 3u; break;
        case 3: key = 0xBF800000u; break;
        // Three distinct keys give long runs of equal ones, which strain the partitioning
        // differently from a single repeated key.
        case 4: key = rng() % 3u; break;
        // Rises to the middle and falls again: for ten pairs 0, 1, 2, 3, 4, 5, 4, 3, 2, 1.
        case 5: key = uint32_t(i < n / 2 ? i : n - i); break;
        default: key = uint32_t(i % 97); break;
        }
        // The index records the starting place, which lets the check see whether each pair
        // survived the sort.
        pairs[i] = ParticleSortPair{uint32_t(i), key};
    }
    return pairs;
}

// Takes the pairs by value because they are sorted in place. Only the key sequence is compared
// with std::sort; pairs with equal keys may come out in either order, so their indices are not
// compared.
void ExpectSortedLikeStdSort(std::vector<ParticleSortPair> pairs, bool descending, ptrdiff_t budget,
                             const std::string& what)
{
    std::vector<uint32_t> expected(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        expected[i] = pairs[i].key;
    if (descending)
        std::sort(expected.begin(), expected.end(), [](uint32_t a, uint32_t b) { return a > b; });
    else
        std::sort(expected.begin(), expected.end());
    std::vector<int> seen(pairs.size(), 0);
    ParticleSortPair* first = pairs.data();
    if (descending)
        SortParticlePairsDescending(first, first + pairs.size(), budget);
    else
        SortParticlePairsAscending(first, first + pairs.size(), budget);
    // Mismatches are counted and reported once, so a broken sort of 100000 pairs doesn't print as
    // many failures.
    size_t wrong = 0;
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        wrong += pairs[i].key != expected[i] ? 1 : 0;
        // A damaged index could lie outside the range; the guard keeps the check itself from
        // writing past the array, and the count below then falls short.
        if (pairs[i].index < seen.size())
            ++seen[pairs[i].index];
    }
    EXPECT_EQ(wrong, 0u) << what;
    // Each index seen exactly once means that no pair was lost or doubled, which correct keys
    // alone would not prove.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), ptrdiff_t(pairs.size())) << what << ": every pair once";
}
} // namespace

TEST(ParticleSortPairs, KeySequencesMatchStdSortOnEveryInputKind)
{
    for (bool descending : {true, false})
    {
        const std::string direction = descending ? "descending " : "ascending ";
        // Every length from 0 to 100 covers the empty range, a single pair and the short ranges
        // where a sort may change its method.
        for (size_t n = 0; n <= 100; ++n)
            for (int kind = 0; kind < 7; ++kind)
                ExpectSortedLikeStdSort(SortInput(kind, n, uint32_t(n)), descending, ptrdiff_t(n),
                                        direction + std::to_string(n) + " pairs kind " + std::to_string(kind));
        for (size_t n : {size_t(10000), size_t(100000)})
            for (int kind = 0; kind < 7; ++kind)
            {
                const std::string what = direction + std::to_string(n) + " pairs kind " + std::to_string(kind);
                // A budget of n leaves room for the ordinary partitioning path; the call after it
                // gives none.
                ExpectSortedLikeStdSort(SortInput(kind, n, 7), descending, ptrdiff_t(n), what);
                // No budget: the heap sort orders the whole range.
                ExpectSortedLikeStdSort(SortInput(kind, n, 9), descending, 0, what + " by heap");
            }
    }
}

// The sheet module picks each particle's frame from its age: a 4 × 2 grid
// with the default frame curve (0 to 0.9999 over life); frame f sits at
// column f mod 4, row f / 4 counted from the top.
TEST_F(BillboardFixture, SheetFramesFollowTheParticleAge)
{
    SetCamera(Matrix4x4f::identity);
    m_Record.settings.renderAlignment = kParticleAlignWorld;
    SetSheet(4, 2);
    // Applies the sheet to the first set of coordinates, the one that these vertices carry.
    m_Modules->uv.uvChannelMask = 1;
    const struct
    {
        int animationType;
        int rowIndex;
        float cycles;
        float age;
        // Frame = whole part of the sheet fraction × 8: at 30 % of the life 2.4 gives frame 2,
        // with two cycles 0.6 × 8 = 4.8 gives 4, and at 60 % the 1.2 wraps to 0.2 and gives 1. In
        // the second row 0.65 × 8 = 5.2 gives 5.
        int frame;
    } cases[] = {
        {0, 0, 1.0f, 0.0f, 0},   {0, 0, 1.0f, 30.0f, 2},  {0, 0, 1.0f, 99.0f, 7},
        // Two cycles: 0.6 of the sheet at 30 % of the life.
        {0, 0, 2.0f, 30.0f, 4},  {0, 0, 2.0f, 60.0f, 1},
        // One row (the second), half of the sheet: 0.5 + 0.5 × 0.3.
        {1, 1, 1.0f, 30.0f, 5},  {1, 0, 1.0f, 80.0f, 3},
    };
    for (const auto& c : cases)
    {
        // Empties the storage, so the particle added for each case is always number 0.
        m_Particles->SetSize(0);
        AddParticle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 2.0f, 0.0f, c.age);
        m_Modules->uv.animationType = c.animationType;
        m_Modules->uv.rowIndex = c.rowIndex;
        m_Modules->uv.randomRow = false;
        m_Modules->uv.cycles = c.cycles;
        const std::vector<float> out = Build();
        EXPECT_NE(m_Setup.sheetFlags & kParticleSheetAnimated, 0u);
        // v grows upwards while rows count from the top, so the first row starts at v = 0.5. Frame
        // 5 is column 1 of the second row: u from 0.25 to 0.5 and v from 0 to 0.5.
        const float u0 = float(c.frame % 4) * 0.25f, v0 = 0.5f - float(c.frame / 4) * 0.5f;
        const float expected[4][2] = {{u0, v0 + 0.5f}, {u0 + 0.25f, v0 + 0.5f}, {u0 + 0.25f, v0}, {u0, v0}};
        for (int k = 0; k < 4; ++k)
        {
            float uv[2];
            UV(out, 0, k, uv);
            EXPECT_NEAR(uv[0], expected[k][0], 1e-6) << "age " << c.age << " corner " << k;
            EXPECT_NEAR(uv[1], expected[k][1], 1e-6) << "age " << c.age << " corner " << k;
        }
    }
}

// Random rows stay inside the grid and spread over both rows; the padding
// repeats the last particle.
TEST_F(BillboardFixture, RandomRowsStayInTheSheet)
{
    SetSheet(4, 2);
    m_Modules->uv.animationType = 1;
    m_Modules->uv.randomRow = true;
    // 63 particles leave exactly one spare entry, number 63, for the padding check at the end.
    for (int i = 0; i < 63; ++i)
        AddParticle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1.0f, 0.0f, float(i));
    Build();
    int rows[2] = {0, 0};
    for (size_t i = 0; i < 63; ++i)
    {
        // Frames are fractions of the whole sheet. A value of 1 would point past the last tile, so
        // the upper bound is strict; with two rows the value 0.5 separates them.
        ASSERT_GE(m_Frames[i], 0.0f);
        ASSERT_LT(m_Frames[i], 1.0f);
        rows[m_Frames[i] < 0.5f ? 0 : 1]++;
    }
    // A loose bound: about half of the 63 are expected in each row, and the test asks only that
    // the choice isn't stuck on one.
    EXPECT_GT(rows[0], 10);
    EXPECT_GT(rows[1], 10);
    EXPECT_EQ(m_Frames[63], m_Frames[62]);
}

// Colour by speed over a black-to-white gradient and the range 1..3: speeds
// 0, 2 and 5 give t = 0, 0.5 and 1, multiplied into the particle colour.
TEST_F(BillboardFixture, ColourBySpeedScalesTheDrawColours)
{
    m_Modules->colorBySpeed.enabled = true;
    m_Modules->colorBySpeed.range = Vector2f(1.0f, 3.0f);
    m_Modules->colorBySpeed.gradient.SetMinMaxState(kMMGGradient);
    // Speed 2 lies halfway through the range, (2 - 1) / (3 - 1) = 0.5. Speeds 0 and 5 would give
    // -0.5 and 2 and are clamped to the ends of the gradient.
    GradientColorKey keys[2] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    m_Modules->colorBySpeed.gradient.GetMaxGradient().SetColorKeys(keys, 2);
    const float speeds[3] = {0.0f, 2.0f, 5.0f};
    for (float speed : speeds)
        AddParticle(Vector3f(0, 0, 0), Vector3f(0, speed * 0.6f, speed * 0.8f), 1.0f, 0.0f);
    Build();
    // 255 × (g + 1) >> 8 with g = 0, about 128 and 255.
    EXPECT_EQ(m_Colors[0].r, 0);
    // A tolerance of 1 allows for rounding in the gradient and in the product; the ends of the
    // gradient are compared exactly.
    EXPECT_NEAR(m_Colors[1].r, 128, 1);
    EXPECT_EQ(m_Colors[2].r, 255);
    EXPECT_NEAR(m_Colors[1].g, 64, 1);
    EXPECT_EQ(m_Colors[2].a, 255);
}

TEST_F(BillboardFixture, FiveParticlesWriteEightQuadsAndColoursComeFromTheStorage)
{
    for (int i = 0; i < 5; ++i)
        AddParticle(Vector3f(float(i), 0, 0), Vector3f(0, 0, 0), 1.0f, 0.0f);
    // Five particles are padded to eight, so the output holds 8 × 4 × 9 floats.
    const std::vector<float> out = Build();
    // Every one of the 8 quads is written; the spare ones repeat the last.
    for (float value : out)
        EXPECT_NE(value, -12345.0f);
    uint32_t color;
    // The seventh float of a vertex holds the four colour bytes, not a number, so the bits are
    // copied and compared as bytes.
    std::memcpy(&color, out.data() + 6, 4);
    const ColorRGBA32 expected{255, 128, 64, 255};
    EXPECT_EQ(std::memcmp(&color, &expected, 4), 0);
}

TEST(ParticleQuadIndices, CountsBelowAQuadWriteNothingAndEachQuadSharesItsDiagonal)
{
    const struct
    {
        uint32_t count;
        std::vector<uint16_t> expected;
    } cases[] = {{5, {}}, {6, {0, 1, 2, 0, 2, 3}}, {12, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}}};
    for (const auto& c : cases)
    {
        // One element more than asked for, all set to 0xFFFF, so that a write past the count shows
        // up along with writes for an incomplete quad.
        std::vector<uint16_t> indices(c.count + 1, 0xFFFF);
        // Six indices per quad over four vertices: both triangles use the diagonal from 0 to 2,
        // and the next quad's numbers are 4 higher.
        FillParticleQuadIndices(indices.data(), c.count);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(indices[i], c.expected[i]) << c.count << " at " << i;
        for (size_t i = c.expected.size(); i < indices.size(); ++i)
            EXPECT_EQ(indices[i], 0xFFFF) << c.count << " at " << i;
    }
}
} // namespace

// ---- Trails ------------------------------------------------------------------------------

namespace
{
// Three trails with known points: one straight and evenly spaced, one without history and one
// whose points all coincide. The writer is given the world as camera space, with the trails moved
// 10 along z.
class ParticleTrailGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateParticleSystemData(m_Modules, m_Particles);
        ParticleSystemParticles& ps = *m_Particles;
        ps.SetSize(3);
        ps.SetUsesTrailHistory();
        const float positions[3][3] = {{0, 0, 0}, {9, 9, 0}, {5, 5, 0}};
        for (size_t i = 0; i < 3; ++i)
        {
            for (int k = 0; k < 3; ++k)
                ps.position[k][i] = positions[i][k];
            ps.startSize[0][i] = 0.5f;
            ps.agePercent[i] = 50.0f;
            ps.invStartLifetime[i] = 1.0f;
            ps.randomSeed[i] = uint32_t(17 + i);
        }
        ParticleTrailHistory& t = ps.trailHistory;
        // The entries below are addressed by particle × ring size, so another size would put the
        // points into the wrong trail.
        ASSERT_EQ(t.ringSize, 4u);
        // Particle 0: newest (2, 0, 0), then 4 and 6 along x; particle 1 has
        // no history; particle 2 three points where the particle is.
        ParticleTrailHistoryEntry* ring0 = t.entries.data();
        ring0[2] = {2, 0, 0, 0};
        ring0[1] = {4, 0, 0, 0};
        ring0[0] = {6, 0, 0, 0};
        // The head is the slot of the newest point, and older points lie at falling slots: 2, 1,
        // 0. Together with the particle itself, three history points make four trail points at x =
        // 0, 2, 4 and 6.
        t.head[0] = 2;
        t.count[0] = 3;
        ParticleTrailHistoryEntry* ring2 = t.entries.data() + 2 * t.ringSize;
        for (int k = 0; k < 4; ++k)
            ring2[k] = {5, 5, 0, 0};
        t.head[2] = 3;
        t.count[2] = 3;
        m_Modules->trail.enabled = true;
        // No rotation, so x and y in the vertices equal those of the particles and z reads 10.
        m_Job.trailToCamera.SetTranslate(Vector3f(0, 0, 10));
        m_Job.cameraToWorld = Matrix4x4f::identity;
        m_Job.currentLocalToWorld = Matrix4x4f::identity;
        m_Job.emitterScale = Vector3f(2, 2, 2);
        m_Job.particles = m_Particles;
        m_Job.modules = m_Modules;
    }
    void TearDown() override { ReleaseParticleSystemData(m_Modules, m_Particles); }

    // The written vertices (24-byte layout) of the trails.
    std::vector<uint8_t> Build(const ColorRGBA32* colors = nullptr)
    {
        // The buffer is sized by the count function and has one vertex more, filled with 0xCD.
        // This checks the count against the writer from both sides: the returned end must match
        // it, and the byte after it must be untouched.
        const uint64_t count = CountParticleTrailVertices(*m_Particles);
        std::vector<uint8_t> out(size_t(count) * 24 + 24, 0xCD);
        uint8_t* end = BuildParticleTrails(out.data(), m_Job, colors);
        EXPECT_EQ(size_t(end - out.data()), size_t(count) * 24);
        EXPECT_EQ(out[size_t(count) * 24], 0xCD) << "nothing past the counted vertices";
        return out;
    }
    // Reads one float of a 24-byte vertex by its byte offset: position at 0, 4 and 8, colour at
    // 12, u at 16 and v at 20.
    static float At(const std::vector<uint8_t>& v, size_t vertex, size_t offset)
    {
        float x;
        std::memcpy(&x, v.data() + vertex * 24 + offset, 4);
        return x;
    }

    ParticleSystemModules* m_Modules = nullptr;
    ParticleSystemParticles* m_Particles = nullptr;
    ParticleTrailJobData m_Job;
};

TEST_F(ParticleTrailGeometryTest, ThreeHistoryPointsWriteTenVerticesWithUByTextureMode)
{
    // Each trail has four points with two vertices each, plus one doubled vertex at either end: 4
    // × 2 + 2 = 10. Two of the three particles have history.
    EXPECT_EQ(CountParticleTrailVertices(*m_Particles), 20u) << "ten per trail, none without history";
    // The vertex of each of the four points that carries its u.
    const size_t pointVertex[4] = {0, 3, 5, 7};
    struct Case
    {
        int mode;
        float u[4];
        // Particle 0's points are evenly spaced, so modes 0 and 2 agree on it. Mode 1 gives the
        // distance, 2 per step, which is zero throughout for coinciding points; mode 3 counts the
        // points. Mode 0 would divide by a zero length there and must fall back to the point's
        // number.
        float coincidingU[4];
    } cases[] = {
        {0, {0, 1.0f / 3, 2.0f / 3, 1}, {0, 1.0f / 3, 2.0f / 3, 1}},
        {1, {0, 2, 4, 6}, {0, 0, 0, 0}},
        {2, {0, 1.0f / 3, 2.0f / 3, 1}, {0, 1.0f / 3, 2.0f / 3, 1}},
        {3, {0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_Modules->trail.textureMode = c.mode;
        const std::vector<uint8_t> v = Build();
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_NEAR(At(v, pointVertex[j], 16), c.u[j], 1e-5f) << j;
            // The coinciding trail: finite, by point where it has no length.
            EXPECT_NEAR(At(v, 10 + pointVertex[j], 16), c.coincidingU[j], 1e-5f) << j;
        }
    }
}

TEST_F(ParticleTrailGeometryTest, EndsAreDoubledAndTheWidthFollowsSizeAndEmitterScale)
{
    const std::vector<uint8_t> v = Build();
    // Points lie on the x axis (10 in front of the camera); a width scale of
    // 2 × 0.5 puts each side 0.5 off the axis.
    const float v0[4] = {At(v, 0, 4), At(v, 1, 4), At(v, 2, 4), At(v, 9, 4)};
    EXPECT_NEAR(std::fabs(v0[0]), 0.5f, 1e-5f);
    EXPECT_EQ(v0[0], v0[1]) << "the first vertex is written twice";
    EXPECT_NEAR(v0[2], -v0[0], 1e-5f);
    // The whole vertex is compared, colour and coordinates included, not just its position.
    EXPECT_EQ(std::memcmp(v.data() + 8 * 24, v.data() + 9 * 24, 24), 0) << "the last vertex is written twice";
    EXPECT_NEAR(At(v, 0, 8), 10.0f, 1e-5f);
    // The v coordinates: 1, 1, 0 at the start, 1 then 0 inside, 1, 0, 0 at the end.
    const float expectedV[10] = {1, 1, 0, 1, 0, 1, 0, 1, 0, 0};
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ(At(v, k, 20), expectedV[k]) << k;
}

TEST_F(ParticleTrailGeometryTest, ColoursAreTheParticlesOnlyWhenInherited)
{
    TrailModule& trail = m_Modules->trail;
    // Both gradients are constant colours, so every vertex of the trail has the same tint and one
    // sample is enough.
    trail.colorOverLifetime.Reset(kMMGColor);
    trail.colorOverLifetime.maxColor = ColorRGBAf(1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
    trail.colorOverTrail.Reset(kMMGColor);
    trail.colorOverTrail.maxColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 128.0f / 255.0f);
    // Only particle 0 is sampled below. The same array is passed in both cases, so the first one
    // shows that the colours are ignored when they aren't inherited.
    const ColorRGBA32 particle[3] = {{100, 200, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    struct Case
    {
        bool inherit;
        ColorRGBA32 expected;
    } cases[] = {
        // 255 × (g + 1) >> 8 per product: white × (255, 128, 0, 255) × (255, 255, 255, 128).
        {false, {255, 128, 0, 128}},
        // (100, 200, 255, 255) × (255, 128, 0, 255) = (100, 100, 0, 255), then × alpha 128.
        {true, {100, 100, 0, 128}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.inherit);
        trail.inheritParticleColor = c.inherit;
        const std::vector<uint8_t> v = Build(particle);
        ColorRGBA32 color;
        // Vertex 3 is the first vertex of the second point, away from the doubled start. The green
        // value in the inherited case is 200 × 129 >> 8 = 100, and the alpha is 255 × 129 >> 8 =
        // 128.
        std::memcpy(&color, v.data() + 3 * 24 + 12, 4);
        EXPECT_EQ(color.r, c.expected.r);
        EXPECT_EQ(color.g, c.expected.g);
        EXPECT_EQ(color.b, c.expected.b);
        EXPECT_EQ(color.a, c.expected.a);
    }
}
} // namespace
