/*
 * Runs SetTimeShaderParameters on a null device and reads the results back by shader name, which
 * ties the slots it writes to the names in the built-in table. A second call on the same device
 * covers a negative time and a delta that needs no clamping.
 */
#include "Runtime/GfxDevice/ShaderTimeParameters.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
void ExpectTimeVector(const Vector4f& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_FLOAT_EQ(v.w, w) << what;
}
} // namespace

TEST(ShaderTimeParameters, WritesTheTimeVectorsByTheirNames)
{
    BuiltinShaderParamNames::Initialize();
    GfxDeviceNull device;
    // Cleared first, so that the dirty check below can only pass if the call set the flag.
    device.GetBuiltinParamValues().dirty = false;
    SetTimeShaderParameters(device, 10.0f, 0.0f, 1.0f);
    const BuiltinShaderValues& values = device.GetBuiltinParamValues();
    EXPECT_TRUE(values.dirty);

    // Holds values by reference, so lookups after the second call see its results. An unknown name
    // fails the test and yields a zero vector.
    const auto vec = [&values](const char* name) {
        for (int id = 0; id < kBuiltinShaderVectorCount; ++id)
            if (std::strcmp(BuiltinShaderParamNames::GetVectorName(id), name) == 0)
                return values.vectors[id];
        ADD_FAILURE() << name << " is no built-in vector";
        return Vector4f(0, 0, 0, 0);
    };
    ExpectTimeVector(vec("_Time"), 0.5f, 10.0f, 20.0f, 30.0f, "_Time");
    ExpectTimeVector(vec("_SinTime"), std::sin(1.25f), std::sin(2.5f), std::sin(5.0f), std::sin(10.0f), "_SinTime");
    ExpectTimeVector(vec("_CosTime"), std::cos(1.25f), std::cos(2.5f), std::cos(5.0f), std::cos(10.0f), "_CosTime");
    // 10 - 3 pi, 20 - 6 pi, 30 - 9 pi, 40 - 12 pi with pi = 3.1415927.
    const Vector4f piTime = vec("_PiTime");
    // The remainder magnifies float rounding of the larger multiples, hence absolute tolerances,
    // wider for z and w.
    EXPECT_NEAR(piTime.x, 0.575222f, 1e-5f);
    EXPECT_NEAR(piTime.y, 1.150444f, 1e-5f);
    EXPECT_NEAR(piTime.z, 1.725666f, 2e-5f);
    EXPECT_NEAR(piTime.w, 2.300888f, 2e-5f);
    // A delta of 0 clamps to 0.005, a delta of 1 to 0.2.
    ExpectTimeVector(vec("dorod_DeltaTime"), 0.005f, 200.0f, 0.2f, 5.0f, "dorod_DeltaTime");

    SetTimeShaderParameters(device, -1.0f, 0.05f, 0.3f);
    // The remainder keeps the sign of the dividend.
    EXPECT_FLOAT_EQ(vec("_PiTime").x, -1.0f);
    ExpectTimeVector(vec("dorod_DeltaTime"), 0.05f, 20.0f, 0.2f, 5.0f, "dorod_DeltaTime");
}
