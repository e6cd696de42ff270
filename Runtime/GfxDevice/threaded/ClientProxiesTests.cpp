#include "Runtime/GfxDevice/threaded/ClientProxies.h"

#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

typedef ThreadedStreamBuffer TSB;

TEST(ClientProxiesTest, EqualDescriptionsGiveOneRecordAndOneCommand)
{
    TSB stream(TSB::kModeGrowable, 0, kMemDefault);
    CmdWriter writer(stream);
    ClientStateCaches caches;
    GfxBlendState a;
    GfxBlendState b;
    b.srcBlend = 5;
    const DeviceBlendState* first = caches.CreateBlendState(a, &writer, nullptr);
    const DeviceBlendState* again = caches.CreateBlendState(a, &writer, nullptr);
    const DeviceBlendState* other = caches.CreateBlendState(b, &writer, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(caches.GetBlendCount(), 2u);
    // The record reads as the description it was made from.
    EXPECT_EQ(std::memcmp(&first->sourceState, &a, sizeof(a)), 0);
    // Two commands of 16 bytes: id, gap, the record.
    ASSERT_EQ(stream.GetWrittenSize(), 32u);
    uint32_t ids[2];
    const void* records[2];
    std::memcpy(&ids[0], stream.GetBuffer(), 4);
    std::memcpy(&records[0], stream.GetBuffer() + 8, 8);
    std::memcpy(&ids[1], stream.GetBuffer() + 16, 4);
    std::memcpy(&records[1], stream.GetBuffer() + 24, 8);
    EXPECT_EQ(ids[0], uint32_t(kGfxCmd_CreateBlendState));
    EXPECT_EQ(ids[1], uint32_t(kGfxCmd_CreateBlendState));
    EXPECT_EQ(records[0], first);
    EXPECT_EQ(records[1], other);
}

TEST(ClientProxiesTest, BufferWriteAreaCoversTheBufferAndEmptyEndWritesNothing)
{
    GfxBufferDesc desc;
    desc.size = 100;
    ThreadedBuffer buffer(desc);
    TSB stream(TSB::kModeGrowable, 0, kMemDefault);
    CmdWriter writer(stream);

    void* area = buffer.BeginWrite(0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(area) % 32, 0u);
    std::memset(area, 0xAB, 100); // the whole buffer is writable
    EXPECT_FALSE(buffer.EndWrite(0, writer));
    EXPECT_FALSE(buffer.HasPendingWrite());
    EXPECT_EQ(stream.GetWrittenSize(), 0u);

    area = buffer.BeginWrite(40, 8);
    ASSERT_NE(area, nullptr);
    std::memcpy(area, "abcdefgh", 8);
    EXPECT_TRUE(buffer.EndWrite(8, writer));
    writer.Publish();
    CmdReader reader(stream);
    ASSERT_EQ(reader.ReadId(), uint32_t(kGfxCmd_EndBufferWrite));
    GfxCmdEndBufferWrite cmd;
    ASSERT_TRUE(reader.Read(cmd));
    EXPECT_EQ(cmd.buffer, &buffer);
    EXPECT_EQ(cmd.offset, 40u);
    EXPECT_EQ(cmd.size, 8u);
    EXPECT_EQ(std::memcmp(cmd.bytes, "abcdefgh", 8), 0);
}

TEST(ClientProxiesTest, EndBufferWriteClampsToTheArea)
{
    LogCapture log;
    GfxBufferDesc desc;
    desc.size = 64;
    ThreadedBuffer buffer(desc);
    TSB stream(TSB::kModeGrowable, 0, kMemDefault);
    CmdWriter writer(stream);
    void* area = buffer.BeginWrite(48, 16);
    ASSERT_NE(area, nullptr);
    std::memset(area, 1, 16);
    EXPECT_TRUE(buffer.EndWrite(1000, writer));
    EXPECT_TRUE(log.Contains(LogType_Error, "only the area is sent"));
    // id, gap, buffer, offset, count 16, then the 16 bytes.
    EXPECT_EQ(stream.GetWrittenSize(), 32u + 16u);

    // A range outside the buffer gets no area.
    EXPECT_EQ(buffer.BeginWrite(60, 8), nullptr);
}

TEST(ClientProxiesTest, SurfaceProxyStartsAsCreated)
{
    ClientRenderSurface surface;
    InitClientRenderSurface(surface, true);
    EXPECT_EQ(surface.samples, 1);
    EXPECT_EQ(surface.word, 2u);
    EXPECT_TRUE(surface.colorSurface);
    EXPECT_EQ(surface.real, nullptr);
    EXPECT_EQ(surface.width, 0);
}
