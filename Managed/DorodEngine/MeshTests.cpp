// The mesh channels' generic layer against recording stand-ins of the
// engine's channel natives: channel, format, dimension and count as handed
// over, the list's own items array, the readable check, and the invalid uv
// index.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Mesh.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace DorodEngine;

struct Recorded
{
    int32_t canAccess = 1;
    int32_t hasChannel = 1;
    std::string calls;
    vo::Vo2ZozArray* handed = nullptr;
    vo::Vo2ZozArray* stored = nullptr;
} s_Mesh;

int32_t FakeCanAccess(vo::Vo2ZozObject*)
{
    return s_Mesh.canAccess;
}
int32_t FakeHasChannel(vo::Vo2ZozObject*, int32_t)
{
    return s_Mesh.hasChannel;
}
void FakePrintError(vo::Vo2ZozObject*, int32_t channel)
{
    s_Mesh.calls += "cannot access " + std::to_string(channel) + ";";
}
void FakeSetArray(vo::Vo2ZozObject*, int32_t channel, int32_t format, int32_t dim, vo::Vo2ZozArray* values, int32_t count)
{
    s_Mesh.calls += "set " + std::to_string(channel) + " " + std::to_string(format) + " " + std::to_string(dim) + " " +
                    std::to_string(count) + ";";
    s_Mesh.handed = values;
}
vo::Vo2ZozArray* FakeGetArray(vo::Vo2ZozObject*, int32_t channel, int32_t format, int32_t dim)
{
    s_Mesh.calls += "get " + std::to_string(channel) + " " + std::to_string(format) + " " + std::to_string(dim) + ";";
    return s_Mesh.stored;
}
vo::Vo2ZozArray* FakeExtract(vo::Vo2ZozObject* list)
{
    return list != nullptr ? static_cast<vo::List<Vector2_v>*>(list)->_items : nullptr;
}

// The log natives are the shared capture's (a wrapper keeps the first
// function it resolves, so every test of the program registers the same).
class ManagedMesh : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        events_test::ManagedTest::SetUp();
        vo::RegisterInternalCall("DorodEngine.Mesh::get_canAccess", reinterpret_cast<void*>(&FakeCanAccess));
        vo::RegisterInternalCall("DorodEngine.Mesh::HasChannel", reinterpret_cast<void*>(&FakeHasChannel));
        vo::RegisterInternalCall("DorodEngine.Mesh::PrintErrorCantAccessChannel", reinterpret_cast<void*>(&FakePrintError));
        vo::RegisterInternalCall("DorodEngine.Mesh::SetArrayForChannelImpl", reinterpret_cast<void*>(&FakeSetArray));
        vo::RegisterInternalCall("DorodEngine.Mesh::GetAllocArrayFromChannelImpl", reinterpret_cast<void*>(&FakeGetArray));
        vo::RegisterInternalCall("DorodEngine.Mesh::ExtractArrayFromList", reinterpret_cast<void*>(&FakeExtract));
        s_Mesh = Recorded{};
        m_Mesh = static_cast<Mesh_o*>(vo::ObjectNewChecked(Mesh_o::vo_Class()));
    }
    Mesh_o* m_Mesh = nullptr;
};

TEST_F(ManagedMesh, SettersHandTheirChannelFormatDimensionAndCount)
{
    auto* positions = vo::Array<Vector3_v>::New(5);
    m_Mesh->set_vertices(positions);
    EXPECT_EQ(positions, s_Mesh.handed);
    m_Mesh->set_normals(nullptr);
    m_Mesh->set_tangents(vo::Array<Vector4_v>::New(2));
    m_Mesh->set_colors(vo::Array<Color_v>::New(1));
    m_Mesh->set_colors32(vo::Array<Color32_v>::New(3));
    m_Mesh->set_uv(vo::Array<Vector2_v>::New(4));
    EXPECT_EQ("set 0 0 3 5;set 1 0 3 0;set 7 0 4 2;set 2 0 4 1;set 2 2 1 3;set 3 0 2 4;", s_Mesh.calls);

    // A list hands its own items array with its count, not its capacity.
    auto* uvs = vo::List<Vector2_v>::New();
    for (int i = 0; i < 5; ++i)
        uvs->Add(Vector2_v{static_cast<float>(i), 0.0f});
    s_Mesh.calls.clear();
    m_Mesh->SetUVs(3, uvs);
    EXPECT_EQ("set 6 0 2 5;", s_Mesh.calls);
    EXPECT_EQ(uvs->_items, s_Mesh.handed);
    EXPECT_EQ(8u, vo::ArrayLength(s_Mesh.handed));

    // Index -1 or 4: one error, nothing set.
    for (int32_t bad : {-1, 4})
    {
        s_Mesh.calls.clear();
        TakeLog();
        m_Mesh->SetUVs(bad, uvs);
        EXPECT_EQ("", s_Mesh.calls) << bad;
        std::vector<events_test::CapturedLog> log = TakeLog();
        ASSERT_EQ(1u, log.size()) << bad;
        EXPECT_EQ(0, log[0].type) << "an error";
    }

    // A mesh that is not readable: the error, no data.
    s_Mesh.canAccess = 0;
    s_Mesh.calls.clear();
    m_Mesh->set_vertices(positions);
    EXPECT_EQ("cannot access 0;", s_Mesh.calls);
}

TEST_F(ManagedMesh, GettersAnswerATypedArrayNeverNull)
{
    s_Mesh.stored = vo::ArrayNew(Vector3_v::vo_Class(), 2);
    vo::Array<Vector3_v>* positions = m_Mesh->get_vertices();
    EXPECT_EQ(s_Mesh.stored, positions);
    EXPECT_EQ("get 0 0 3;", s_Mesh.calls);

    s_Mesh.calls.clear();
    s_Mesh.hasChannel = 0;
    vo::Array<Vector2_v>* uv2 = m_Mesh->GetUVs(1);
    ASSERT_NE(nullptr, uv2);
    EXPECT_EQ(0u, vo::ArrayLength(uv2));
    EXPECT_EQ(vo::ArrayClassGet(Vector2_v::vo_Class(), 1), uv2->klass);
    EXPECT_EQ("", s_Mesh.calls) << "a missing channel is not fetched";

    s_Mesh.canAccess = 0;
    vo::Array<Color32_v>* colours = m_Mesh->get_colors32();
    ASSERT_NE(nullptr, colours);
    EXPECT_EQ(0u, vo::ArrayLength(colours));
    EXPECT_EQ("cannot access 2;", s_Mesh.calls);

    // The engine's array is strict-cast to the element type asked for.
    s_Mesh.canAccess = 1;
    s_Mesh.hasChannel = 1;
    s_Mesh.stored = vo::ArrayNew(Vector2_v::vo_Class(), 1);
    EXPECT_THROW(m_Mesh->get_vertices(), vo::ManagedException);
    EXPECT_THROW(Mesh_DefaultDimensionForChannel(8), vo::ManagedException);
    EXPECT_THROW(m_Mesh->GetUVs(4), vo::ManagedException);
}
} // namespace
