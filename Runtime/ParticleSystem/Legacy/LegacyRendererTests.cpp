// The legacy renderer: the frame table and the frame a particle shows, the
// quads of all six modes against a double-precision model written here from
// the formulas, sorted billboards back to front, the size limit, the bounds
// with their padding and the stretched tails, the render node's snapshot, and
// the stored forms (the field order of version 2, the tile count of
// version 1).
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Starts the engine's classes once for the suite; the objects a test puts in m_Objects are
// destroyed after it, newest first.
class LegacyRendererTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void TearDown() override
    {
        for (auto go = m_Objects.rbegin(); go != m_Objects.rend(); ++go)
            DestroyObjectHighLevel(*go);
    }
    GameObject& MakeObject()
    {
        GameObject& go = CreateGameObject("Motes", "Transform", "EllipsoidParticleEmitter", "ParticleRenderer", nullptr);
        m_Objects.push_back(&go);
        return go;
    }
    ParticleRenderer& MakeRenderer() { return *MakeObject().QueryComponent<ParticleRenderer>(); }
    std::vector<GameObject*> m_Objects;
};

// ---- the model, in double precision

struct LegacyD3
{
    double x = 0, y = 0, z = 0;
};
LegacyD3 operator+(LegacyD3 a, LegacyD3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
LegacyD3 operator-(LegacyD3 a, LegacyD3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
LegacyD3 operator*(LegacyD3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double LegacyDotD(LegacyD3 a, LegacyD3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
LegacyD3 LegacyCrossD(LegacyD3 a, LegacyD3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
LegacyD3 LegacyToD(const Vector3f& v) { return {v.x, v.y, v.z}; }

// An affine matrix: rows of rotation r and translation t.
struct LegacyAffine
{
    double r[3][3];
    double t[3];
    LegacyD3 Point(LegacyD3 p) const
    {
        return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + t[0], r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + t[1],
                r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + t[2]};
    }
    LegacyD3 Vector(LegacyD3 p) const
    {
        return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z, r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z,
                r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z};
    }
    LegacyD3 Column(int c) const { return {r[0][c], r[1][c], r[2][c]}; }
};
LegacyAffine LegacyFromMatrix(const Matrix4x4f& m)
{
    LegacyAffine a;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            a.r[i][j] = m.Get(i, j);
        a.t[i] = m.Get(i, 3);
    }
    return a;
}
// The inverse of a rotation and translation.
LegacyAffine LegacyInverseRigid(const LegacyAffine& a)
{
    // Transposes the rotation and turns the negated translation back through it, since p = R x + t
    // gives x = transpose(R) (p - t). This holds only while the rows of R are orthonormal; a
    // scaled matrix would give a wrong inverse.
    LegacyAffine b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            b.r[i][j] = a.r[j][i];
    const LegacyD3 t = b.Vector({a.t[0], a.t[1], a.t[2]});
    b.t[0] = -t.x, b.t[1] = -t.y, b.t[2] = -t.z;
    return b;
}
LegacyAffine LegacyCompose(const LegacyAffine& a, const LegacyAffine& b)
{
    LegacyAffine c;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            c.r[i][j] = a.r[i][0] * b.r[0][j] + a.r[i][1] * b.r[1][j] + a.r[i][2] * b.r[2][j];
        c.t[i] = a.r[i][0] * b.t[0] + a.r[i][1] * b.t[1] + a.r[i][2] * b.t[2] + a.t[i];
    }
    return c;
}

// The four corners of particle p as the formulas give them.
void LegacyModelQuad(const LegacyRenderNodeData& d, const LegacyParticle& p, LegacyD3 out[4])
{
    LegacyAffine W = LegacyFromMatrix(Matrix4x4f::identity);
    if (!d.useWorldSpace)
        W = LegacyFromMatrix(d.localToWorld);
    const LegacyAffine V = LegacyFromMatrix(d.worldToCamera);
    const LegacyAffine C = LegacyInverseRigid(V);
    // C maps the view to the world, so its first two columns are the camera's right and up axes in
    // world space.
    const LegacyD3 Rc = C.Column(0), Uc = C.Column(1);
    // The longest side a quad may have at view depth z. Depth is negative ahead of the camera, so
    // a negative factor gives a limit that grows with distance: 0 + -0.08 x -10 = 0.8.
    auto limit = [&](double z) { return double(d.sizeLimitConstant) + double(d.sizeLimitFactor) * z; };
    // h is half the side. Seen along R and U the order is upper left, upper right, lower right,
    // lower left, and the texture coordinate checks further down rely on it.
    auto corners = [&](LegacyD3 P, LegacyD3 R, LegacyD3 U, double h) {
        out[0] = P - R * h + U * h;
        out[1] = P + R * h + U * h;
        out[2] = P + R * h - U * h;
        out[3] = P - R * h - U * h;
    };
    const double s = p.size, th = p.rotation;
    // A mode outside 0 to 5 falls back to the plain billboard; the formula test passes 9 for this.
    const int mode = d.renderMode >= 0 && d.renderMode <= 5 ? d.renderMode : 0;
    if (mode == 0 || mode == 2)
    {
        const LegacyD3 P = W.Point(LegacyToD(p.position));
        const double h = 0.5 * std::min(limit(V.Point(P).z), s);
        // A positive rotation turns the quad clockwise on screen: at a quarter turn the first axis
        // becomes -Uc, so right points down.
        corners(P, Rc * std::cos(th) - Uc * std::sin(th), Rc * std::sin(th) + Uc * std::cos(th), h);
        return;
    }
    if (mode == 4 || mode == 5)
    {
        LegacyD3 R0, U0;
        // Mode 4 lies in the x-z plane of the particles' space. Its axes come from W and not from
        // the camera, so it keeps its direction as the view turns.
        if (mode == 4)
            R0 = W.Column(0), U0 = W.Column(2);
        else
        {
            U0 = W.Column(1);
            const Quaternionf& q = d.cameraRotation;
            const LegacyD3 forward = LegacyToD(RotateVectorByQuat(q, Vector3f(0, 0, 1)));
            const LegacyD3 F = W.Vector(forward);
            // Square to both the up axis and the forward direction. When those are nearly parallel
            // the cross product has no usable length, and a zero R0 folds the quad into a line
            // instead of dividing by almost zero.
            const LegacyD3 r = LegacyCrossD(U0, F);
            const double length = std::sqrt(LegacyDotD(r, r));
            R0 = length > 0.00001 ? r * (1.0 / length) : LegacyD3{};
        }
        const LegacyD3 P = W.Point(LegacyToD(p.position));
        // The limit is taken farther away than the centre by 0.7071 x size, half the quad's
        // diagonal. With a factor of -0.08, size 1 at depth -10 is held to 0.08 x 10.707 = 0.857
        // rather than 0.8.
        const double h = 0.5 * std::min(limit(V.Point(P).z - 0.70710677 * s), s);
        corners(P, R0 * std::cos(th) - U0 * std::sin(th), R0 * std::sin(th) + U0 * std::cos(th), h);
        return;
    }
    // The stretched modes, 1 and 3, are worked out in view space, where widening a quad on screen
    // changes only x and y.
    const LegacyAffine L = LegacyCompose(V, W);
    const LegacyD3 rel = LegacyToD(p.velocity) - LegacyToD(d.cameraVelocity) * d.cameraVelocityScale;
    const double relSq = LegacyDotD(rel, rel);
    // rel x k is |rel| x velocityScale + size x lengthScale long. Speed 2, size 1, velocityScale
    // 0.5 and lengthScale 2 give k = 0.5 + 1 x 2 / 2 = 1.5, a stretch of 3. Under the threshold
    // there is no direction to stretch along, and k = 0 avoids a division by zero.
    const double k = relSq > 0.00001 ? d.velocityScale + s * d.lengthScale / std::sqrt(relSq) : 0.0;
    const LegacyD3 a = L.Point(LegacyToD(p.position));
    LegacyD3 b, o;
    if (mode == 1)
    {
        b = L.Point(LegacyToD(p.position) + rel * k);
        double ex = b.x - a.x, ey = b.y - a.y;
        // Moving almost straight along the view leaves no direction on screen, so the x axis
        // stands in and the offset becomes (0, h, 0).
        if (ex * ex + ey * ey < 0.00001)
            ex = 1, ey = 0;
        const double el = std::sqrt(ex * ex + ey * ey);
        const double h = 0.5 * std::min(limit(b.z), s);
        o = {-ey / el * h, ex / el * h, 0};
    }
    else
    {
        b = L.Point(LegacyToD(p.position) - rel * k);
        // As in mode 1, the size limit uses the depth of the stretched end b, not that of the
        // particle.
        const double h = 0.5 * std::min(limit(b.z), s);
        // Keeps each coordinate at least 0.01 away from zero without changing its sign, so the ray
        // to the particle never vanishes: 0.002 becomes 0.01 and -0.002 becomes -0.01.
        auto away = [](double v) { return v < 0 ? std::min(v, -0.01) : std::max(v, 0.01); };
        const LegacyD3 q{away(a.x), away(a.y), away(a.z)};
        // The ray from the eye and the stretch span a plane, and their cross product is square to
        // it, so offsetting along it turns the flat of the quad to the eye. A stretch of no length
        // gives a zero vector and a quad without width.
        const LegacyD3 c = LegacyCrossD(q, a - b);
        const double length = std::sqrt(c.x * c.x + c.y * c.y);
        o = length * length > 1e-10 ? LegacyD3{c.x / length * h, c.y / length * h, 0} : LegacyD3{};
    }
    // Back to world space. Corners 0 and 3 sit at the particle, 1 and 2 at the stretched end, so
    // the texture's u runs along the stretch.
    out[0] = C.Point({a.x + o.x, a.y + o.y, a.z});
    out[1] = C.Point({b.x + o.x, b.y + o.y, b.z});
    out[2] = C.Point({b.x - o.x, b.y - o.y, b.z});
    out[3] = C.Point({a.x - o.x, a.y - o.y, a.z});
}

double LegacyDepthOf(const LegacyRenderNodeData& d, const LegacyParticle& p)
{
    // Takes the position as world space, without localToWorld, so it fits only data made with
    // worldSpace true.
    return LegacyFromMatrix(d.worldToCamera).Point(LegacyToD(p.position)).z;
}

LegacyParticle MakeLegacyParticle(const Vector3f& position, const Vector3f& velocity, float size, float rotation)
{
    LegacyParticle p{};
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.rotation = rotation;
    p.energy = 1.0f;
    p.startEnergy = 2.0f;
    p.color = ColorRGBA32(10, 20, 30, 40);
    return p;
}

// A camera at (1, 2, 12) turned a little about y and x, looking down its -z.
LegacyRenderNodeData MakeLegacyNodeData(std::vector<LegacyParticle>& particles, int mode, bool worldSpace)
{
    LegacyRenderNodeData d;
    const Quaternionf cameraRotation =
        AxisAngleToQuaternion(Normalize(Vector3f(0.2f, 1.0f, 0.1f)), 0.3f);
    Matrix4x4f cameraToWorld;
    cameraToWorld.SetTR(Vector3f(1, 2, 12), cameraRotation);
    InvertMatrix4x4_General3D(cameraToWorld, d.worldToCamera);
    d.cameraRotation = cameraRotation;
    d.localToWorld.SetTR(Vector3f(0.5f, -1.0f, 0.25f), AxisAngleToQuaternion(Normalize(Vector3f(1, 0.5f, 2)), 0.7f));
    d.cameraVelocity = Vector3f(0.3f, -0.2f, 0.1f);
    d.cameraVelocityScale = 0.5f;
    d.velocityScale = 0.25f;
    d.lengthScale = 1.5f;
    d.sizeLimitFactor = -0.08f;
    d.renderMode = mode;
    d.useWorldSpace = worldSpace;
    d.particleCount = int32_t(particles.size());
    // Borrowed, not copied: the vector must outlive the returned data and must not reallocate
    // while that data is in use.
    d.particles = particles.data();
    return d;
}

std::vector<LegacyParticle> RandomLegacyParticles(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<LegacyParticle> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(MakeLegacyParticle(Vector3f(u(rng) * 3, u(rng) * 3, u(rng) * 3),
                                         Vector3f(u(rng) * 2, u(rng) * 2, u(rng) * 2), 0.2f + u(rng) * 0.15f,
                                         u(rng) * 3.0f));
    // Huge: the size limit decides; at rest, and along the view line.
    out.push_back(MakeLegacyParticle(Vector3f(0.1f, 0.2f, -0.3f), Vector3f(1, 0, 0), 1000.0f, 0.5f));
    // Even at rest it gets a tail in the stretched modes: half the camera's velocity of (0.3,
    // -0.2, 0.1) is taken off, which leaves a relative velocity of (-0.15, 0.1, -0.05).
    out.push_back(MakeLegacyParticle(Vector3f(0.4f, 0.1f, 0.2f), Vector3f(0, 0, 0), 0.3f, 0.0f));
    return out;
}

TEST_F(LegacyRendererTest, QuadsOfEveryModeFollowTheFormulas)
{
    // Mode 2 is left to the next test because it changes the order of the quads, while this one
    // expects quad i to belong to particle i. Mode 9 checks the fallback.
    for (int mode : {0, 1, 3, 4, 5, 9})
        for (bool worldSpace : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " world " << worldSpace);
            std::vector<LegacyParticle> particles = RandomLegacyParticles(40, unsigned(mode * 2 + worldSpace));
            const LegacyRenderNodeData d = MakeLegacyNodeData(particles, mode, worldSpace);
            std::vector<LegacyParticleVertex> vertices(4 * particles.size());
            ParticleRenderer::GenerateQuads(d, vertices.data());
            const LegacyAffine C = LegacyInverseRigid(LegacyFromMatrix(d.worldToCamera));
            for (size_t i = 0; i < particles.size(); ++i)
            {
                LegacyD3 expected[4];
                LegacyModelQuad(d, particles[i], expected);
                for (int k = 0; k < 4; ++k)
                {
                    const LegacyParticleVertex& v = vertices[4 * i + k];
                    // A NaN or infinity in one coordinate carries into the sum, so a single check
                    // covers all three.
                    ASSERT_TRUE(std::isfinite(v.position.x + v.position.y + v.position.z)) << i;
                    const double error = std::sqrt(LegacyDotD(LegacyToD(v.position) - expected[k], LegacyToD(v.position) - expected[k]));
                    // The tolerance grows with the distance from the origin, as float spacing
                    // does: a corner 9 away may be off by 2e-5 x 10 = 2e-4.
                    ASSERT_LT(error, 2e-5 * (1.0 + std::sqrt(LegacyDotD(expected[k], expected[k])))) << i << " " << k;
                    // The camera looks down its -z, so the third column of camera to world points
                    // from the scene back towards the viewer.
                    const LegacyD3 back = C.Column(2);
                    EXPECT_NEAR(v.normal.x, back.x, 1e-6) << "the camera's back axis";
                    EXPECT_NEAR(v.normal.z, back.z, 1e-6);
                    EXPECT_EQ(v.color, particles[i].color);
                }
                // No frames: the whole texture.
                EXPECT_EQ(vertices[4 * i].uv[1], 1.0f);
                EXPECT_EQ(vertices[4 * i + 2].uv[0], 1.0f);
                EXPECT_EQ(vertices[4 * i + 3].uv[0], 0.0f);
            }
        }
}

TEST_F(LegacyRendererTest, SortedBillboardsAreDrawnBackToFrontAndSizesAreLimited)
{
    for (size_t n : {size_t(30), size_t(600)}) // keys on the stack, then allocated
    {
        std::vector<LegacyParticle> particles = RandomLegacyParticles(n, 7);
        const LegacyRenderNodeData d = MakeLegacyNodeData(particles, kLegacySortedBillboard, true);
        std::vector<LegacyParticleVertex> vertices(4 * particles.size());
        ParticleRenderer::GenerateQuads(d, vertices.data());
        // Every particle once, as mode 0 draws it, ascending in view depth.
        std::vector<LegacyParticle> sorted = particles;
        // View depth is negative ahead, so ascending order puts the farthest first: -12 comes
        // before -8.
        std::sort(sorted.begin(), sorted.end(), [&](const LegacyParticle& a, const LegacyParticle& b) {
            return LegacyDepthOf(d, a) < LegacyDepthOf(d, b);
        });
        for (size_t i = 0; i < sorted.size(); ++i)
        {
            LegacyD3 expected[4];
            LegacyRenderNodeData plain = d;
            plain.renderMode = kLegacyBillboard;
            LegacyModelQuad(plain, sorted[i], expected);
            const LegacyD3 got = LegacyToD(vertices[4 * i].position);
            ASSERT_LT(std::sqrt(LegacyDotD(got - expected[0], got - expected[0])), 1e-4) << i;
        }
    }

    // A perspective limit of k1 = -0.08 at depth -10: a quad 0.8 wide,
    // however large the particle.
    std::vector<LegacyParticle> one = {MakeLegacyParticle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 50.0f, 0.0f)};
    LegacyRenderNodeData d = MakeLegacyNodeData(one, kLegacyBillboard, true);
    // Replaces the turned camera by a plain shift, so the particle at the origin lies at depth -10
    // and the quad's sides run along x and y, where a subtraction measures them.
    d.worldToCamera.SetTranslate(Vector3f(0, 0, -10));
    LegacyParticleVertex q[4];
    ParticleRenderer::GenerateQuads(d, q);
    EXPECT_NEAR(q[1].position.x - q[0].position.x, 0.8f, 1e-5f);
    EXPECT_NEAR(q[0].position.y - q[3].position.y, 0.8f, 1e-5f);
}

TEST_F(LegacyRendererTest, FramesOfTheSheet)
{
    ParticleRenderer& renderer = MakeRenderer();
    struct Case
    {
        int32_t x, y;
        int32_t frames;
    };
    // A single tile needs no table, so 1 x 1 gives 0 frames, and so does 0 x -3 once raised to 1 x
    // 1. 256 x 256 is exactly the largest sheet allowed. 65536 x 65536 is 2 to the power 32, which
    // wraps to 0 in 32 bits and would slip past a check made there.
    const Case cases[] = {{1, 1, 0}, {4, 2, 8}, {0, -3, 0}, {256, 256, 65536}, {30000, 30000, 0}, {65536, 65536, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        renderer.m_UVAnimation.xTile = c.x;
        renderer.m_UVAnimation.yTile = c.y;
        LogCapture log;
        renderer.BuildUVFrames();
        EXPECT_EQ(renderer.GetFrameCount(), c.frames);
        EXPECT_EQ(renderer.GetFrames() != nullptr, c.frames > 0);
        // The raised tile counts must be written back to the renderer, not just used while
        // building the table.
        EXPECT_GE(renderer.m_UVAnimation.xTile, 1);
        EXPECT_GE(renderer.m_UVAnimation.yTile, 1);
        EXPECT_EQ(log.Contains(LogType_Error, "more than 65536 frames"), int64_t(c.x) * c.y > 65536)
            << "a sheet too large is refused aloud";
    }

    renderer.m_UVAnimation.xTile = 4;
    renderer.m_UVAnimation.yTile = 2;
    renderer.BuildUVFrames();
    // Frames run along the rows from the top, while v counts from the bottom. Frame 5 of 4 x 2 is
    // column 5 % 4 = 1 and row 5 / 4 = 1, so x = 1 / 4 and y = 1 - 2 / 2 = 0.
    const LegacyUVFrame& f5 = renderer.GetFrames()[5];
    EXPECT_EQ(f5.x, 0.25f);
    EXPECT_EQ(f5.y, 0.0f);
    EXPECT_EQ(f5.width, 0.25f);
    EXPECT_EQ(f5.height, 0.5f);

    // The frame a particle shows: 30 % into its life frame 2; half a cycle
    // never shows past frame 3; a particle of no start energy frame 0.
    struct Life
    {
        float cycles, energy, startEnergy;
        uint32_t frame;
    };
    // The frame is the used share of life times tiles times cycles, truncated and wrapped into the
    // sheet. Two cycles of 8 tiles make 16 frames, so a quarter of the energy left gives 0.75 x 16
    // = 12, shown as 12 - 8 = 4. Negative energy, no start energy and 1e30 cycles must still land
    // on a frame inside the table.
    const Life lives[] = {{1.0f, 0.7f, 1.0f, 2}, {1.0f, 1.0f, 1.0f, 0}, {1.0f, 0.0001f, 1.0f, 7},
                          {0.5f, 0.0001f, 1.0f, 3}, {2.0f, 0.25f, 1.0f, 4}, {1.0f, -1.0f, 1.0f, 0},
                          {1.0f, 0.0f, 0.0f, 0},    {1e30f, 0.5f, 1.0f, 0}};
    for (const Life& l : lives)
    {
        SCOPED_TRACE(testing::Message() << l.cycles << " " << l.energy);
        renderer.m_UVAnimation.cycles = l.cycles;
        std::vector<LegacyParticle> p = {MakeLegacyParticle(Vector3f(0, 0, -5), Vector3f(0, 0, 0), 1.0f, 0.0f)};
        p[0].energy = l.energy;
        p[0].startEnergy = l.startEnergy;
        LegacyRenderNodeData d = MakeLegacyNodeData(p, kLegacyBillboard, true);
        // The table depends on the tiles alone and is not rebuilt for each life; the new cycles
        // have to show through GetTotalFrames.
        d.totalFrames = renderer.GetTotalFrames();
        d.frameCount = renderer.GetFrameCount();
        d.frames = renderer.GetFrames();
        LegacyParticleVertex q[4];
        ParticleRenderer::GenerateQuads(d, q);
        const LegacyUVFrame& f = renderer.GetFrames()[l.frame];
        // Corner 3 is the frame's lower left and corner 1 its upper right, so these four values
        // fix the whole rectangle.
        EXPECT_EQ(q[3].uv[0], f.x);
        EXPECT_EQ(q[3].uv[1], f.y);
        EXPECT_EQ(q[1].uv[0], f.x + f.width);
        EXPECT_EQ(q[1].uv[1], f.y + f.height);
    }
}

TEST_F(LegacyRendererTest, BoundsArePaddedAndStretchedTailsIncluded)
{
    GameObject& go = MakeObject();
    go.QueryTransform()->SetPosition(Vector3f(10, 0, 0));
    auto& emitter = *go.QueryComponent<EllipsoidParticleEmitter>();
    auto& renderer = *go.QueryComponent<ParticleRenderer>();
    emitter.m_Emit = false;
    renderer.UpdateTransformAndBounds(0, nullptr);
    // The renderer must give a box of zero size at the origin here, not the inverted infinities
    // that an empty LegacyParticleInfo holds.
    EXPECT_EQ(renderer.GetCachedWorldAABB().GetExtent(), Vector3f(0, 0, 0)) << "no particles: the empty box";
    EXPECT_EQ(renderer.GetCachedWorldAABB().GetCenter(), Vector3f(0, 0, 0));

    LegacyParticleInfo& info = emitter.GetInfo();
    emitter.GetParticles() = {MakeLegacyParticle(Vector3f(1, 1, 1), Vector3f(2, 0, 0), 1.0f, 0.0f),
                              MakeLegacyParticle(Vector3f(3, 2, 1), Vector3f(0, 0, 0), 1.0f, 0.0f)};
    // The particles were put in by hand, without an emitter frame, so the box and the largest size
    // are filled in by hand as well.
    info.ResetBounds();
    info.GrowBounds(Vector3f(1, 1, 1));
    info.GrowBounds(Vector3f(3, 2, 1));
    info.maxEmitterParticleSize = 2.0f;
    // The padding follows maxEmitterParticleSize, not the particles' own size of 1: half the
    // diagonal of a quad of size 2 is 2 x 0.7071 = 1.414.
    const float pad = 2.0f * 0.70710677f;
    struct Case
    {
        int32_t mode;
        bool world;
        float minX;
    };
    // Mode 3: the moving particle's tail at 1 - 2 x (0.5 + 2 x 1 / 2) = -2.
    const Case cases[] = {{0, true, 1.0f}, {3, true, -2.0f}, {3, false, -2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        renderer.m_StretchParticles = c.mode;
        renderer.m_VelocityScale = 0.5f;
        renderer.m_LengthScale = 2.0f;
        info.useWorldSpace = c.world;
        renderer.UpdateTransformAndBounds(0, nullptr);
        const AABB& particleBox = c.world ? renderer.GetCachedWorldAABB() : renderer.GetCachedLocalAABB();
        const AABB& other = c.world ? renderer.GetCachedLocalAABB() : renderer.GetCachedWorldAABB();
        // Mode 0 gives 1 - 1.414 = -0.414 and mode 3 gives -2 - 1.414 = -3.414. The other side
        // stays at 3 + 1.414 = 4.414, since the tail reaches only towards -x.
        EXPECT_NEAR(particleBox.GetMin().x, c.minX - pad, 1e-5f);
        EXPECT_NEAR(particleBox.GetMax().x, 3.0f + pad, 1e-5f);
        EXPECT_NEAR(particleBox.GetMax().z, 1.0f + pad, 1e-5f);
        // The same box in the other space: moved by the emitter's position.
        const float shift = c.world ? -10.0f : 10.0f;
        EXPECT_NEAR(other.GetCenter().x, particleBox.GetCenter().x + shift, 1e-4f);
        EXPECT_NEAR(other.GetExtent().x, particleBox.GetExtent().x, 1e-5f);
    }
}

TEST_F(LegacyRendererTest, TheCamerasNodeCarriesASnapshotAndTheSizeLimit)
{
    GameObject& go = MakeObject();
    auto& emitter = *go.QueryComponent<EllipsoidParticleEmitter>();
    auto& renderer = *go.QueryComponent<ParticleRenderer>();
    renderer.m_MaxParticleSize = 0.25f;
    renderer.m_UVAnimation.xTile = 2;
    renderer.m_UVAnimation.yTile = 2;
    renderer.m_UVAnimation.cycles = 1.5f;
    renderer.BuildUVFrames();
    GameObject& eye = CreateGameObject("eye", "Transform", "Camera", nullptr);
    m_Objects.push_back(&eye);
    Camera& camera = *eye.QueryComponent<Camera>();
    camera.SetFar(50.0f);
    // A target gives the view its size.
    auto* target = static_cast<RenderTexture*>(Object::Produce(TypeOf<RenderTexture>(), TypeOf<RenderTexture>(),
                                                               kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(64);
    target->SetHeight(32);
    camera.SetTargetTexture(target->GetInstanceID());
    RenderManager* manager = GetRenderManagerPtr();
    ASSERT_NE(manager, nullptr);

    RenderNodeQueue queue(kMemTempAlloc);
    // The request needs a node to write to, so one slot is made by hand; the array must not be
    // resized while the request holds its address.
    queue.GetNodes().resize_initialized(1);
    RenderNodePageBuffer pages(queue.GetPages());
    RenderNodeRequest request{&renderer, 0.0f, 0, &pages, queue.GetNodes().data()};
    // The largest uint32_t is the answer for no node; a successful fill below returns 0.
    EXPECT_EQ(renderer.FillRenderNode(request), uint32_t(-1)) << "no particles: no node";
    emitter.GetParticles() = {MakeLegacyParticle(Vector3f(1, 2, 3), Vector3f(0, 0, 0), 1.0f, 0.0f)};
    manager->SetCurrentCamera(nullptr, nullptr);
    EXPECT_EQ(renderer.FillRenderNode(request), uint32_t(-1)) << "no camera: no node";

    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic);
        camera.SetOrthographic(orthographic);
        manager->SetCurrentCamera(&camera, nullptr);
        ASSERT_EQ(renderer.FillRenderNode(request), 0u);
        // The camera is unset right after the fill, so drawing the quads below can rest only on
        // what the node stored.
        manager->SetCurrentCamera(nullptr, nullptr);
        const RenderNode& node = queue.GetNodes()[0];
        EXPECT_EQ(node.drawCallback, &ParticleRenderer::DrawNode);
        EXPECT_EQ(node.cleanup, &ParticleRenderer::ReleaseNodeData);
        const auto& data = *static_cast<const LegacyRenderNodeData*>(node.rendererData);
        const float width = camera.GetFarPlaneWidth() * 0.25f;
        EXPECT_GT(width, 0.0f);
        // In perspective the limit lies wholly in the factor: at the far plane, depth -50, it is
        // -width / 50 x -50 = width. An orthographic view is equally wide at every depth, so there
        // the limit is a constant.
        EXPECT_FLOAT_EQ(data.sizeLimitConstant, orthographic ? width : 0.0f);
        EXPECT_FLOAT_EQ(data.sizeLimitFactor, orthographic ? 0.0f : -width / 50.0f);
        // A particle of any size 20 ahead covers a quarter of the view's
        // width there, or of the whole view's width when orthographic.
        std::vector<LegacyParticle> huge = {MakeLegacyParticle(Vector3f(0, 0, 20), Vector3f(0, 0, 0), 1000.0f, 0.0f)};
        // The pointer is swapped in a copy, because data must keep its own particles for
        // ReleaseNodeData further down.
        LegacyRenderNodeData sized = data;
        sized.particles = huge.data();
        sized.frameCount = 0;
        LegacyParticleVertex q[4];
        ParticleRenderer::GenerateQuads(sized, q);
        EXPECT_NEAR(Magnitude(q[1].position - q[0].position), orthographic ? width : width * 20.0f / 50.0f, 1e-3f);
        EXPECT_EQ(data.totalFrames, 6) << "truncate(4 x 1.5)";
        ASSERT_EQ(data.frameCount, 4);
        EXPECT_NE(data.frames, renderer.GetFrames()) << "a copy of the table";
        EXPECT_EQ(data.frames[3].x, 0.5f);
        ASSERT_EQ(data.particleCount, 1);
        // Later emitter frames leave the queued quads alone.
        emitter.GetParticles()[0].position.x = 9.0f;
        EXPECT_EQ(data.particles[0].position.x, 1.0f);
        // Put back so that the second round's snapshot starts from 1 again.
        emitter.GetParticles()[0].position.x = 1.0f;
        ParticleRenderer::ReleaseNodeData(queue, 0);
        EXPECT_EQ(data.particles, nullptr);
        ReleaseRenderNodeReferences(queue.GetNodes()[0]);
        queue.GetNodes()[0] = RenderNode();
    }
    // The queue's own clean-up frees a snapshot left in it.
    camera.SetOrthographic(false);
    manager->SetCurrentCamera(&camera, nullptr);
    ASSERT_EQ(renderer.FillRenderNode(request), 0u);
    manager->SetCurrentCamera(nullptr, nullptr);
    // The camera lets go of the target before it is destroyed. The target is not in m_Objects, so
    // TearDown would not destroy it.
    camera.SetTargetTexture(kInstanceIDNone);
    DestroySingleObject(target);
}

// A renderer as version 1 stored it: the tile count alone.
struct OldLegacyRendererData
{
    int32_t animatedTextureCount = 4;
    static TypeRecord s_Record;
    const TypeRecord* GetType() const { return &s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // The name must stay exactly as version 1 stored it, since the tolerant read finds the
        // value by it.
        transfer.Transfer(animatedTextureCount, "m_AnimatedTextureCount");
    }
};
TypeRecord OldLegacyRendererData::s_Record;

TEST_F(LegacyRendererTest, StoredFormsOfBothVersions)
{
    ParticleRenderer& renderer = MakeRenderer();
    // The eight values differ in their bit patterns, so two fields written in the wrong order show
    // up.
    renderer.m_CameraVelocityScale = 1.5f;
    renderer.m_StretchParticles = 3;
    renderer.m_LengthScale = 4.0f;
    renderer.m_VelocityScale = 0.5f;
    renderer.m_MaxParticleSize = 0.75f;
    renderer.m_UVAnimation.xTile = 4;
    renderer.m_UVAnimation.yTile = 2;
    renderer.m_UVAnimation.cycles = 3.0f;
    const std::vector<uint8_t> bytes = WriteObjectStreamed(renderer);
    // Eight little-endian 4-byte values after the renderer part.
    ASSERT_GE(bytes.size(), 32u);
    // Counted from the end, so the size of the renderer part in front does not matter.
    const uint8_t* tail = bytes.data() + bytes.size() - 32;
    float f[8];
    int32_t n[8];
    std::memcpy(f, tail, 32);
    std::memcpy(n, tail, 32);
    EXPECT_EQ(f[0], 1.5f);
    EXPECT_EQ(n[1], 3);
    EXPECT_EQ(f[2], 4.0f);
    EXPECT_EQ(f[3], 0.5f);
    EXPECT_EQ(f[4], 0.75f);
    EXPECT_EQ(n[5], 4);
    EXPECT_EQ(n[6], 2);
    EXPECT_EQ(f[7], 3.0f);
    ParticleRenderer& copy = MakeRenderer();
    ReadObjectStreamed(copy, bytes);
    EXPECT_EQ(copy.m_UVAnimation.yTile, 2);
    EXPECT_EQ(copy.m_MaxParticleSize, 0.75f);

    // Version 1: "m_AnimatedTextureCount" into "x Tile"; "y Tile" and
    // "cycles" keep their values.
    OldLegacyRendererData old;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(old);
    ParticleRenderer& older = MakeRenderer();
    // Set by hand, so finding 3 after the read shows that the old data left the field alone.
    older.m_UVAnimation.yTile = 3;
    // The type tree describes the old layout, so fields are matched by name and not by their place
    // in the bytes.
    ReadObjectTolerantly(older, tree, WriteStreamed(old));
    EXPECT_EQ(older.m_UVAnimation.xTile, 4);
    EXPECT_EQ(older.m_UVAnimation.yTile, 3);
    EXPECT_EQ(older.m_UVAnimation.cycles, 1.0f);

    // The checks after loading.
    older.m_MaxParticleSize = NAN;
    older.m_UVAnimation.xTile = -2;
    older.m_UVAnimation.cycles = -1.0f;
    older.CheckConsistency();
    EXPECT_EQ(older.m_MaxParticleSize, 0.0f);
    EXPECT_EQ(older.m_UVAnimation.xTile, 1);
    EXPECT_EQ(older.m_UVAnimation.cycles, 0.0f);
}
} // namespace
