// The vertex channel layout of a vertex format: eight channel records of one
// byte per field. Two layouts describe the same vertex input exactly when
// their 32 bytes are equal.
#pragma once

#include <cstdint>

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;
};

struct VertexChannelsLayout
{
    enum { kChannelCount = 8 };
    ChannelInfo channels[kChannelCount];
};

static_assert(sizeof(ChannelInfo) == 4, "a channel record is four bytes");
static_assert(sizeof(VertexChannelsLayout) == 32, "a channel layout is 32 bytes");
