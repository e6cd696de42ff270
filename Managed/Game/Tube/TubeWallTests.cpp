// The tube's wall sections and the track of them: the default grid's sizes
// and cells, the seeded jitter, the seamless joins (and the one draw a
// vertex that keeps a copy's wall the same), the twist, counts that make no
// wall, and the track's scroll against a brute-force layout of the copies
// on an unrolled line, wrapped by the loop length.
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Tube/TubeWallSection.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

class TubeWallTest : public gametest::GameTest
{
protected:
    TubeWallSection_o* MakeSection(const char* name, int32_t seed = 7)
    {
        DorodEngine::GameObject_o* go = MakeObject(name);
        Add<DorodEngine::MeshFilter_o>(go);
        Add<DorodEngine::MeshRenderer_o>(go);
        TubeWallSection_o* section = Add<TubeWallSection_o>(go);
        section->randomSeed = seed;
        return section;
    }
    static std::vector<Vector3_v> Vertices(TubeWallSection_o* s)
    {
        std::vector<Vector3_v> out;
        for (int32_t i = 0; i < s->get_VertexCount(); ++i)
            out.push_back(s->GetVertex(i));
        return out;
    }
    static void ExpectSame(const Vector3_v& a, const Vector3_v& b, const char* what, int32_t j)
    {
        EXPECT_EQ(a.x, b.x) << what << " " << j;
        EXPECT_EQ(a.y, b.y) << what << " " << j;
    }
};

TEST_F(TubeWallTest, TheDefaultSectionIsAClosedSeededGridFacingTheAxis)
{
    TubeWallSection_o* a = MakeSection("A");
    a->Build(nullptr, nullptr, nullptr);
    DorodEngine::Mesh_o* mesh = a->mesh;
    ASSERT_EQ(a->get_VertexCount(), 3737) << "101 rings of 37";
    vo::Array<int32_t>* triangles = mesh->get_triangles();
    ASSERT_EQ(triangles->maxLength, 21600u);
    const int32_t first[] = {0, 37, 1, 1, 37, 38};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(triangles->At(k), first[k]);
    EXPECT_EQ(triangles->At(21599), 3736);

    vo::Array<Vector3_v>* normals = mesh->get_normals();
    for (int32_t i = 0; i <= 100; ++i)
    {
        const Vector3_v ring0 = a->GetVertex(i * 37);
        ExpectSame(a->GetVertex(i * 37 + 36), ring0, "closing vertex of ring", i);
        EXPECT_FLOAT_EQ(ring0.z, 30.0f * static_cast<float>(i) / 100.0f);
        for (int32_t j = 0; j < 37; ++j)
        {
            const Vector3_v p = a->GetVertex(i * 37 + j);
            const float r = std::sqrt(p.x * p.x + p.y * p.y);
            EXPECT_GE(r, 3.0f);
            EXPECT_LE(r, 6.0f);
            const Vector3_v n = normals->At(static_cast<uintptr_t>(i * 37 + j));
            EXPECT_NEAR(n.x * r, -p.x, 1e-4f);
            EXPECT_NEAR(n.y * r, -p.y, 1e-4f);
            EXPECT_EQ(n.z, 0.0f);
        }
    }
    EXPECT_EQ(a->GetVertex(3737).x, 0.0f) << "outside the mesh";

    // The same seed gives the same wall, built again in place or on another
    // section; another seed another one.
    const std::vector<Vector3_v> once = Vertices(a);
    a->Build(nullptr, nullptr, nullptr);
    EXPECT_EQ(a->mesh, mesh) << "the arrays are filled again";
    TubeWallSection_o* b = MakeSection("B");
    b->Build(nullptr, nullptr, nullptr);
    TubeWallSection_o* c = MakeSection("C", 8);
    c->Build(nullptr, nullptr, nullptr);
    int differing = 0;
    for (int32_t i = 0; i < 3737; ++i)
    {
        ExpectSame(a->GetVertex(i), once[static_cast<size_t>(i)], "rebuilt", i);
        ExpectSame(b->GetVertex(i), once[static_cast<size_t>(i)], "same seed", i);
        differing += c->GetVertex(i).x != once[static_cast<size_t>(i)].x;
    }
    EXPECT_GT(differing, 3000);
}

TEST_F(TubeWallTest, ACopyStartsExactlyOnTheRingBeforeItAndKeepsItsOwnWallAfter)
{
    TubeWallSection_o* a = MakeSection("A");
    a->Build(nullptr, nullptr, nullptr);
    TubeWallSection_o* b = MakeSection("B");
    b->Build(a->get_gameObject(), nullptr, nullptr);
    TubeWallSection_o* alone = MakeSection("Alone");
    alone->Build(nullptr, nullptr, nullptr);
    for (int32_t j = 0; j < 37; ++j)
    {
        ExpectSame(b->GetVertex(j), a->GetEndRingVertex(j), "seam", j);
        EXPECT_EQ(b->GetVertex(j).z, 0.0f);
        // The copied ring still drew its jitter, so ring 1 on is the
        // seed's own wall.
        ExpectSame(b->GetVertex(37 + j), alone->GetVertex(37 + j), "ring 1", j);
    }

    // The last ring from the next section's start ring; a coarser neighbour
    // is sampled at j x 13 / 36.
    TubeWallSection_o* coarse = MakeSection("Coarse", 3);
    coarse->sideCount = 12;
    coarse->Build(nullptr, nullptr, nullptr);
    TubeWallSection_o* d = MakeSection("D");
    d->Build(nullptr, coarse->get_gameObject(), nullptr);
    for (int32_t j = 0; j < 36; ++j)
        ExpectSame(d->GetVertex(100 * 37 + j), coarse->GetStartRingVertex(j * 13 / 36), "end ring", j);

    // Without a previous section the alternate's start ring is taken.
    TubeWallSection_o* e = MakeSection("E", 11);
    e->Build(nullptr, nullptr, a->get_gameObject());
    for (int32_t j = 0; j < 37; ++j)
        ExpectSame(e->GetVertex(j), a->GetStartRingVertex(j), "alternate", j);
}

TEST_F(TubeWallTest, EachRingStartsWhereTheTwistTurnsIt)
{
    TubeWallSection_o* a = MakeSection("A");
    a->twistPerRow = 10.0f;
    a->ringCount = 5;
    a->Build(nullptr, nullptr, nullptr);
    for (int32_t i = 0; i <= 5; ++i)
        EXPECT_NEAR(GameUtil_o::Angle360(a->GetVertex(i * 37)), std::fmod(10.0f * i, 360.0f), 1e-3f) << i;
}

TEST_F(TubeWallTest, CountsThatMakeNoWallAreLoggedAndBuildNothing)
{
    for (auto [rings, sides] : {std::pair{0, 36}, std::pair{100, 0}, std::pair{-3, 4}, std::pair{1 << 20, 1 << 20}})
    {
        TubeWallSection_o* a = MakeSection("Bad");
        a->ringCount = rings;
        a->sideCount = sides;
        LogCapture log;
        a->Build(nullptr, nullptr, nullptr);
        EXPECT_EQ(a->get_VertexCount(), 0) << rings << " x " << sides;
        EXPECT_TRUE(log.Contains(LogType_Error, "TubeWallSection")) << rings << " x " << sides;
    }
}

// Where a copy belongs: its instances lie at c + L0 + s + m T (m = 0, 1,
// ...), and it shows at the first one whose far end is still ahead,
// unless that one's track distance plus its length passes the limit.
struct TubeWallExpected
{
    bool shown;
    float z;
};

TubeWallExpected TubeWallBruteForce(float c, float first, float s, float u, float period, float limit)
{
    float z = c + first + s;
    while (z + u <= 0.0f)
        z += period;
    if (limit != -1.0f && (z - c) + u > limit)
        return {false, 0.0f};
    return {true, z};
}

TEST_F(TubeWallTest, TheTrackScrollsItsCopiesRoundTheLoop)
{
    TubeWallSection_o* first = MakeSection("First");
    first->ringCount = 4;
    TubeTrack_o* track = vo::New<TubeTrack_o>();
    track->Build(first->get_gameObject(), 3);
    ASSERT_EQ(track->copies->Count(), 3);
    EXPECT_EQ(track->get_LoopLength(), 90.0f);
    EXPECT_EQ(track->get_TotalLength(), 120.0f);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(track->copies->At(k)->get_transform()->get_localPosition().z, 30.0f * (k + 1));

    const float offsets[] = {0.0f, -10.0f, -29.5f, -30.0f, -45.0f, -100.0f, -175.0f, -250.25f, -900.0f};
    const float limits[] = {-1.0f, 60.0f, 100.0f, 145.0f, 400.0f};
    for (float a : offsets)
        for (float b : limits)
        {
            track->Scroll(a, b);
            const float firstZ = first->get_transform()->get_localPosition().z;
            EXPECT_EQ(firstZ, a > -30.0f ? a : -30.0f) << a << " " << b;
            float end = a > -30.0f ? a + 30.0f : 0.0f;
            for (int32_t k = 0; k < 3; ++k)
            {
                TubeWallSection_o* copy = track->copies->At(k);
                const TubeWallExpected want = TubeWallBruteForce(a, 30.0f, 30.0f * k, 30.0f, 90.0f, b);
                ASSERT_EQ(copy->get_gameObject()->get_activeSelf(), want.shown) << a << " " << b << " copy " << k;
                if (!want.shown)
                    continue;
                EXPECT_FLOAT_EQ(copy->get_transform()->get_localPosition().z, want.z) << a << " " << b << " copy " << k;
                end = std::max(end, want.z + 30.0f);
            }
            EXPECT_FLOAT_EQ(track->get_VisibleEnd(), end) << a << " " << b;
        }

    // One 30-unit copy behind a 30-unit first section, 45 along.
    TubeWallSection_o* other = MakeSection("Other");
    other->ringCount = 2;
    TubeTrack_o* pair = vo::New<TubeTrack_o>();
    pair->Build(other->get_gameObject(), 1);
    pair->Scroll(-45.0f, -1.0f);
    EXPECT_EQ(other->get_transform()->get_localPosition().z, -30.0f);
    EXPECT_EQ(pair->copies->At(0)->get_transform()->get_localPosition().z, -15.0f);

    // The colour reaches the first section and every copy.
    track->SetColor(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(track->GetColor().g, 0.5f);
    EXPECT_EQ(track->copies->At(2)->color.b, 0.75f);
}
} // namespace
