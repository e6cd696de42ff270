/*
 * Checks how the bounds of shadow-receiving objects are gathered per light, on hand-built lights
 * and light blocks with no scene or device set up by the tests. The fixture makes each light and
 * keeps it alive until teardown. One test feeds lights straight to AppendShadowReceiver; the other
 * goes through AddShadowReceiverLights with blocks laid out in raw memory. Both depend on call
 * order, since it decides the order of the records and which light becomes the main one.
 */
#include "Runtime/Camera/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A block with its main light and additional lights, laid out as the lights
// buffer holds it.
struct TestBlock
{
    // Each additional light takes a pointer and a float, 12 bytes on a 64-bit build. The division
    // by 8 rounds down, so the two extra words cover the remainder. 64-bit words also keep the
    // block and its pointers aligned.
    TestBlock(const CulledLight* main, std::vector<const CulledLight*> add)
        : storage((sizeof(ObjectLightsBlock) + add.size() * (sizeof(void*) + sizeof(float))) / 8 + 2)
    {
        ObjectLightsBlock& b = Get();
        std::memset(&b, 0, sizeof(b));
        b.mainLight = main;
        b.mainLightFactor = 1.0f;
        b.pixelLightCount = int32_t(add.size());
        // The light pointers start directly behind the header. The room left for the floats stays
        // zero from the vector's initialisation.
        const CulledLight** lights = reinterpret_cast<const CulledLight**>(&b + 1);
        for (size_t i = 0; i < add.size(); ++i)
            lights[i] = add[i];
    }
    ObjectLightsBlock& Get() { return *reinterpret_cast<ObjectLightsBlock*>(storage.data()); }
    std::vector<uint64_t> storage;
};

class ShadowReceiverTest : public ::testing::Test
{
protected:
    // The two shadow switches are separate: shadowed is the light's own setting, cullingShadowFlag
    // the result of light culling. A test can therefore turn off either one alone.
    CulledLight& Add(int type, const Vector3f& position, float range, bool shadowed, bool cullingShadowFlag)
    {
        SharedLightData* data = NewSharedObject<SharedLightData>(kMemDefault);
        data->m_Type = type;
        data->m_Range = range;
        data->m_Shadows.m_Type = shadowed ? 1 : 0;
        data->SetTransform(position, Quaternionf::identity);
        m_Data.push_back(data);
        // Allocated one by one, so the returned reference and the pointers held in blocks and
        // records survive growth of the vector.
        m_Lights.push_back(std::make_unique<CulledLight>());
        m_Lights.back()->light = data;
        m_Lights.back()->castsShadows = cullingShadowFlag ? 1 : 0;
        return *m_Lights.back();
    }
    void TearDown() override
    {
        for (SharedLightData* data : m_Data)
            data->ReleaseThreadSafe();
    }

    // The camera at the origin looking down -z: the near plane faces -z.
    Plane m_Near = Plane(Vector3f(0, 0, -1), 0.0f);
    std::vector<SharedLightData*> m_Data;
    std::vector<std::unique_ptr<CulledLight>> m_Lights;
};

// Shadow distance 50: a point light 60 in front of the near plane with
// range 5 (55 beyond the plane's reach) gets no record, one at 54 (49) does;
// a directional light always does, and a second receiver grows its record.
TEST_F(ShadowReceiverTest, RecordsGrowAndLightsBeyondTheShadowDistanceGetNone)
{
    CulledLight& far = Add(kLightPoint, Vector3f(0, 0, -60), 5.0f, true, true);
    CulledLight& near = Add(kLightPoint, Vector3f(0, 0, -54), 5.0f, true, true);
    CulledLight& sun = Add(kLightDirectional, Vector3f(0, 0, -1000), 1.0f, true, true);
    dynamic_array<ShadowedLightData> records(kMemTempAlloc);
    const AABB a(Vector3f(0, 0, -10), Vector3f(1, 1, 1));
    const AABB b(Vector3f(4, 0, -10), Vector3f(1, 2, 1));
    for (CulledLight* light : {&far, &near, &sun})
        AppendShadowReceiver(a, *light, m_Near, records, 50.0f);
    // Box b spans x 3 to 5 and y -2 to 2, so joined with a it gives near x -1 to 5 and y -2 to 2.
    // The sun's record must keep a's bounds.
    AppendShadowReceiver(b, near, m_Near, records, 50.0f);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].light, &near);
    EXPECT_EQ(records[1].light, &sun);
    EXPECT_EQ(records[0].receiverBounds.m_Min, Vector3f(-1, -2, -11));
    EXPECT_EQ(records[0].receiverBounds.m_Max, Vector3f(5, 2, -9));
    EXPECT_EQ(records[1].receiverBounds.m_Max, Vector3f(1, 1, -9));
    EXPECT_EQ(records[0].shadowJob, nullptr);
    EXPECT_EQ(records[0].reused, nullptr);
}

TEST_F(ShadowReceiverTest, MainShadowLightFirstOthersOnlyWithLocalShadowsAndTheCullingFlag)
{
    CulledLight& sun = Add(kLightDirectional, Vector3f(0, 0, 0), 1.0f, true, true);
    CulledLight& moon = Add(kLightDirectional, Vector3f(0, 0, 0), 1.0f, true, true);
    CulledLight& unshadowed = Add(kLightPoint, Vector3f(0, 0, -5), 5.0f, false, true);
    CulledLight& unflagged = Add(kLightPoint, Vector3f(0, 0, -5), 5.0f, true, false);
    CulledLight& lamp = Add(kLightPoint, Vector3f(0, 0, -5), 5.0f, true, true);
    const AABB a(Vector3f(0, 0, -10), Vector3f(1, 1, 1));
    const AABB b(Vector3f(0, 3, -10), Vector3f(1, 1, 1));

    for (bool local : {false, true})
    {
        ForwardShadowReceivers receivers;
        // The three point lights share position and range, so distance cannot explain why only the
        // lamp is recorded. The sun is listed again as an additional light and must not gain a
        // second record.
        TestBlock first(&sun, {&unshadowed, &unflagged, &lamp, &sun});
        TestBlock second(&moon, {});
        TestBlock third(&sun, {});
        AddShadowReceiverLights(receivers, first.Get(), a, m_Near, 50.0f, local);
        AddShadowReceiverLights(receivers, second.Get(), a, m_Near, 50.0f, local);
        AddShadowReceiverLights(receivers, third.Get(), b, m_Near, 50.0f, local);
        EXPECT_EQ(receivers.main.light, &sun);
        // The third block adds b, whose y runs from 2 to 4, to the sun's bounds although the moon
        // came in between.
        EXPECT_EQ(receivers.main.receiverBounds.m_Max, Vector3f(1, 4, -9));
        if (!local)
        {
            EXPECT_EQ(receivers.others.size(), 0u);
            continue;
        }
        // The lamp from the first block, then the later main light.
        ASSERT_EQ(receivers.others.size(), 2u);
        EXPECT_EQ(receivers.others[0].light, &lamp);
        EXPECT_EQ(receivers.others[1].light, &moon);
    }
}
} // namespace
