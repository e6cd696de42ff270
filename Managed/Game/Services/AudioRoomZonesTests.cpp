// The audio room zones: the 80-byte record against Python's
// struct.pack('<3f4f3f4i2i4f', ...) of the same values, the zone entered
// last, the inside test in the zone's own axes, the zero byte without
// zones, the missing effect, and zones destroyed on the way.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/Game/Services/AudioRoomZone.h"
#include "Managed/Game/Services/AudioRoomZones.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/AudioStudio/AudioStudio.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

// Two hex digits make one byte, so "0000803f" gives 00 00 80 3f, the float 1.0 in little-endian
// order. The test i + 1 < size keeps an empty string from reading anything and drops an odd last
// digit.
std::vector<uint8_t> RoomBytes(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

class AudioRoomZonesTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        audiostudio::System::Get().Reset();
        audiostudio::Bank* bank = audiostudio::System::Get().LoadBank("Master");
        // This bus gets no channel group here and "Reverb" comes first on the other one, so the
        // search has to go past both and match by name.
        bank->AddBus("bus:/music");
        audiostudio::ChannelGroup* group = bank->AddBus("bus:/")->MakeChannelGroup();
        group->AddEffect("Reverb");
        m_Effect = group->AddEffect("Room Acoustics");
    }
    void TearDown() override
    {
        // The zone list and the cached effect are static and would carry over into the next test.
        AudioRoomZones_o::Reset();
        audiostudio::System::Get().Reset();
        GameTest::TearDown();
    }
    void Listen(Vector3_v at)
    {
        audiostudio::Attributes3D a;
        a.position = {at.x, at.y, at.z};
        audiostudio::System::Get().SetListenerAttributes(0, a);
    }
    // The zone stays inactive so that a test can set its fields first; SetActive(true) then sends
    // the first record at once, without a frame.
    AudioRoomZone_o* MakeZone(Vector3_v at, int32_t surface1 = 4)
    {
        DorodEngine::GameObject_o* go = MakeObject("Zone", nullptr, false);
        go->get_transform()->set_position(at);
        AudioRoomZone_o* zone = Add<AudioRoomZone_o>(go);
        zone->surface1 = surface1;
        return zone;
    }
    const std::vector<uint8_t>& Sent() { return m_Effect->ParameterData(1); }
    // Byte 40 is the low byte of the little-endian surface1, enough for the small values used
    // here. Any other record length, such as the single zero byte, gives -1.
    int32_t SentSurface1() { return Sent().size() == 80 ? Sent()[40] : -1; }

    // Belongs to the audio system, so a test that resets the system must fetch it again before it
    // calls Sent().
    audiostudio::Effect* m_Effect = nullptr;
};

TEST_F(AudioRoomZonesTest, TheRecordIsTheLittleEndianLayoutInTheMirroredFrame)
{
    // The listener stands at the zone's centre, so it stays inside through the later turn as well.
    Listen(Vector3_v{1.0f, 2.0f, 3.0f});
    AudioRoomZone_o* zone = MakeZone(Vector3_v{1.0f, 2.0f, 3.0f}, 1);
    zone->get_transform()->set_localScale(Vector3_v{2.0f, 1.0f, 1.0f});
    zone->size = Vector3_v{1.0f, 2.0f, 3.0f};
    zone->surface2 = 2;
    zone->surface3 = 3;
    zone->surface4 = 4;
    zone->surface5 = 5;
    zone->surface6 = 6;
    zone->scalar1 = 0.5f;
    zone->gainDb = -20.0f;
    zone->scalar3 = 0.25f;
    zone->scalar4 = 0.75f;
    zone->get_gameObject()->SetActive(true);
    // struct.pack('<3f4f3f4i2i4f', 1, 2, -3, 0, 0, 0, 1, 2, 2, 3, 1, 2, 3, 4,
    //             6, 5, 0.5, 0.1, 0.75, 0.25)
    EXPECT_EQ(Sent(), RoomBytes("0000803f00000040000040c00000000000000000000000000000803f0000004000000040000040400100"
                                "000002000000030000000400000006000000050000000000003fcdcccc3d0000403f0000803e"));
    // Activation alone has sent once; the two frames below add one send each, which makes 3.
    EXPECT_EQ(m_Effect->SetCount(1), 1);
    // Sent on every update, also unchanged.
    Frames(2);
    EXPECT_EQ(m_Effect->SetCount(1), 3);

    // A quarter turn about x comes out turned the other way.
    zone->get_transform()->set_rotation(DorodEngine::Quaternion_v::Euler(90.0f, 0.0f, 0.0f));
    Frame();
    float q[4];
    std::memcpy(q, Sent().data() + 12, sizeof(q));
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(std::fabs(q[0]), s, 1e-5f);
    // The turn is (s, 0, 0, s) with s about 0.7071, and the mirrored one (-s, 0, 0, s). A
    // quaternion and its negative are the same rotation, so the sign is checked on the product x *
    // w = -0.5, not on x alone.
    EXPECT_NEAR(q[0] * q[3], -0.5f, 1e-5f);
    EXPECT_NEAR(q[1], 0.0f, 1e-6f);
    EXPECT_NEAR(q[2], 0.0f, 1e-6f);
}

TEST_F(AudioRoomZonesTest, TheZoneEnteredLastIsSentAndTheEarlierOneAgainWhenItIsLeft)
{
    Listen(Vector3_v{});
    AudioRoomZone_o* a = MakeZone(Vector3_v{}, 7);
    AudioRoomZone_o* b = MakeZone(Vector3_v{0.2f, 0.0f, 0.0f}, 9);
    a->get_gameObject()->SetActive(true);
    b->get_gameObject()->SetActive(true);
    // Both zones report again in this frame. A zone already in the list keeps its place, so b
    // stays last.
    Frame();
    EXPECT_EQ(SentSurface1(), 9);
    b->get_gameObject()->SetActive(false);
    // No frame runs in between: deactivating b removes it and sends a's record at once.
    EXPECT_EQ(SentSurface1(), 7);
    // The listener walks out: one zero byte.
    Listen(Vector3_v{5.0f, 0.0f, 0.0f});
    // Moving the listener sends nothing by itself; the zone's next update notices that it is
    // outside.
    Frame();
    EXPECT_EQ(Sent(), std::vector<uint8_t>{0});
}

TEST_F(AudioRoomZonesTest, TheInsideTestUsesTheZonesOwnAxes)
{
    AudioRoomZone_o* zone = MakeZone(Vector3_v{});
    zone->get_transform()->set_rotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, 90.0f));
    // The limits are half the size on each local axis: size 1 holds 0.4 but not 0.6. Size (2, 0.5,
    // 1) reaches 1 along world y and 0.25 along world x, so 0.9 on y is inside and 0.4 on x is
    // outside.
    const struct
    {
        Vector3_v size, listener;
        bool inside;
    } rows[] = {
        // Local x is world y after the turn.
        {{1.0f, 1.0f, 1.0f}, {0.0f, 0.4f, 0.0f}, true},
        {{1.0f, 1.0f, 1.0f}, {0.0f, 0.6f, 0.0f}, false},
        {{2.0f, 0.5f, 1.0f}, {0.0f, 0.9f, 0.0f}, true},
        {{2.0f, 0.5f, 1.0f}, {0.4f, 0.0f, 0.0f}, false},
        {{2.0f, 0.5f, 1.0f}, {0.2f, 0.0f, 0.0f}, true},
    };
    for (const auto& row : rows)
    {
        zone->size = row.size;
        Listen(row.listener);
        EXPECT_EQ(AudioRoomZones_o::IsListenerInside(zone), row.inside) << row.listener.x << " " << row.listener.y;
    }
}

TEST_F(AudioRoomZonesTest, WithoutTheEffectAnErrorAtEachSearchAndTheZonesAreKept)
{
    audiostudio::System::Get().Reset();
    audiostudio::System::Get().LoadBank("Master")->AddBus("bus:/")->MakeChannelGroup()->AddEffect("Reverb");
    LogCapture log;
    Listen(Vector3_v{});
    AudioRoomZone_o* zone = MakeZone(Vector3_v{});
    zone->get_gameObject()->SetActive(true);
    Frame();
    // One error comes from the activation and one from the frame, since a failed search is not
    // remembered.
    EXPECT_EQ(log.Count(LogType_Error, "Room Acoustics effect not found on the mixer's buses"), 2u);
    EXPECT_EQ(AudioRoomZones_o::vo_GetStatics()->zones->Count(), 1);
}

TEST_F(AudioRoomZonesTest, AZoneDestroyedWithoutLeavingIsDroppedFromTheRecord)
{
    Listen(Vector3_v{});
    AudioRoomZone_o* kept = MakeZone(Vector3_v{}, 7);
    AudioRoomZone_o* gone = MakeZone(Vector3_v{}, 9);
    kept->get_gameObject()->SetActive(true);
    gone->get_gameObject()->SetActive(true);
    EXPECT_EQ(SentSurface1(), 9);
    // Destroyed without its leave (as a zone torn down with its scene):
    // it is left in the list, and the next record skips it.
    DorodEngine::Object_o::DestroyImmediate(gone->get_gameObject());
    // Put back by hand at the end, the destroyed zone would be the one sent if Update did not skip
    // it.
    AudioRoomZones_o::vo_GetStatics()->zones->Add(gone);
    AudioRoomZones_o::Update(kept, true);
    EXPECT_EQ(SentSurface1(), 7);
    // One entry left shows both that the destroyed zone was dropped and that the repeated entry of
    // the kept one added nothing.
    EXPECT_EQ(AudioRoomZones_o::vo_GetStatics()->zones->Count(), 1);
}
} // namespace

namespace
{
TEST_F(AudioRoomZonesTest, AnEffectWhoseBankWentIsLookedForAgain)
{
    Listen(Vector3_v{});
    AudioRoomZone_o* zone = MakeZone(Vector3_v{}, 7);
    zone->get_gameObject()->SetActive(true);
    // This must hold first, as it proves that the effect was found and cached before the reset.
    ASSERT_EQ(SentSurface1(), 7);
    // The banks unloaded and loaded again: the cached handle is gone.
    audiostudio::System::Get().Reset();
    m_Effect = audiostudio::System::Get().LoadBank("Master")->AddBus("bus:/")->MakeChannelGroup()->AddEffect(
        "Room Acoustics");
    // The zone does not enter again; its ordinary update has to find the cached handle invalid and
    // search anew. The new effect starts without data, so the 7 can only come from this send.
    Frame();
    EXPECT_EQ(SentSurface1(), 7);
}
} // namespace
