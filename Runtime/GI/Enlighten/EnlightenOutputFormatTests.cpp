// The realtime-GI output format following the device's RGB9e5 support, and
// when the solver settings are sent again.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
// The caps are global, so the flag is saved first and put back at the end. The checks are
// expectations and not asserts, so a failing one does not skip that restoring.
TEST(EnlightenOutputFormat, FollowsTheDevicesRGB9E5Support)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasRGB9e5Textures;
    caps.hasRGB9e5Textures = false;
    // The getters report the format from the last update, so each change of the flag is followed
    // by this call.
    UpdateGIOutputFormatFromGraphicsCaps();
    EXPECT_EQ(GetGIIrradianceOutputFormat(), kTexFormatRGBA32);
    EXPECT_FALSE(IsGIOutputRGB9e5());
    EXPECT_EQ(GetGIIrradianceOutputFormatCode(), 6);
    caps.hasRGB9e5Textures = true;
    UpdateGIOutputFormatFromGraphicsCaps();
    EXPECT_EQ(GetGIIrradianceOutputFormat(), kTexFormatRGB9e5Float);
    EXPECT_TRUE(IsGIOutputRGB9e5());
    EXPECT_EQ(GetGIIrradianceOutputFormatCode(), 5);
    caps.hasRGB9e5Textures = saved;
    // The format is global as well; it is set outright here and not derived from the restored
    // flag.
    SetGIIrradianceOutputFormat(kTexFormatRGB9e5Float);
}

// One record goes through all the steps, and each expectation depends on what the step before left
// in it, so the order matters. A true result means that the record has to be sent.
TEST(EnlightenOutputFormat, WorkerPropertiesAreSentWhenForcedOrChangedOnly)
{
    Enlighten::UpdateManagerWorkerProperties record;
    // The default differs from the 1 used without settings, so the first unforced call already
    // finds a change.
    EXPECT_EQ(record.m_BounceScale, 0.9f);
    // Without lightmap settings every scale is 1; the first send fills in
    // the kit's settings.
    ASSERT_TRUE(UpdateWorkerPropertiesRecord(record, nullptr, false));
    EXPECT_EQ(record.m_Setting1, 2);
    EXPECT_EQ(record.m_IndirectOutputScale, 1.0f);
    EXPECT_EQ(record.m_BounceScale, 1.0f);
    EXPECT_EQ(record.m_TemporalCoherenceThreshold, 1.0f);
    EXPECT_EQ(record.m_Setting5, 0.2f);
    EXPECT_EQ(record.m_Setting6, 1.0f);
    EXPECT_EQ(record.m_Setting7, 0);
    EXPECT_EQ(record.m_Flags, 0x3C) << "bit 6 was clear already";
    EXPECT_FALSE(UpdateWorkerPropertiesRecord(record, nullptr, false)) << "an unchanged frame sends nothing";
    // The same input that was just refused is sent when forced.
    EXPECT_TRUE(UpdateWorkerPropertiesRecord(record, nullptr, true));

    GISettings settings;
    settings.m_BounceScale = 2.0f;
    EXPECT_TRUE(UpdateWorkerPropertiesRecord(record, &settings, false));
    EXPECT_EQ(record.m_BounceScale, 2.0f);
    EXPECT_FALSE(UpdateWorkerPropertiesRecord(record, &settings, false)) << "sent once";
    // Two values change together and a single call takes over both.
    settings.m_IndirectOutputScale = 3.0f;
    settings.m_TemporalCoherenceThreshold = 0.5f;
    EXPECT_TRUE(UpdateWorkerPropertiesRecord(record, &settings, false));
    EXPECT_EQ(record.m_IndirectOutputScale, 3.0f);
    EXPECT_EQ(record.m_TemporalCoherenceThreshold, 0.5f);

    // The settings still match the record here, so bit 6 (0x40) alone causes the send: 0x7F
    // without 0x40 is 0x3F.
    record.m_Flags = 0x7F;
    EXPECT_TRUE(UpdateWorkerPropertiesRecord(record, &settings, false)) << "bit 6 set";
    EXPECT_EQ(record.m_Flags, 0x3F) << "only bit 6 cleared";
}
} // namespace
