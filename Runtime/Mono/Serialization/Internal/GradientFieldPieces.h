// A Gradient's stored members in the order its nodes name them (key0..7,
// ctime0..7, atime0..7, m_Mode, m_NumColorKeys, m_NumAlphaKeys), so that the
// kinds that walk a row's nodes can read a Gradient like any composite row;
// and the moves between it and the engine Gradient.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Gradient.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

struct GradientFieldParts
{
    ColorRGBAf keys[Gradient::kMaxKeys];
    uint16_t colorTimes[Gradient::kMaxKeys];
    uint16_t alphaTimes[Gradient::kMaxKeys];
    int32_t mode;
    uint8_t numColorKeys;
    uint8_t numAlphaKeys;
};
static_assert(offsetof(GradientFieldParts, mode) == 16 * Gradient::kMaxKeys + 4 * Gradient::kMaxKeys,
              "the parts follow one another without padding");
static_assert(offsetof(GradientFieldParts, numAlphaKeys) == offsetof(GradientFieldParts, mode) + 5,
              "the parts follow one another without padding");

// The engine Gradient's own members, in its declaration order.
struct GradientFieldStorage
{
    ColorRGBAf keys[Gradient::kMaxKeys];
    uint16_t colorTimes[Gradient::kMaxKeys];
    uint16_t alphaTimes[Gradient::kMaxKeys];
    uint8_t numColorKeys;
    uint8_t numAlphaKeys;
    int32_t mode;
};
static_assert(sizeof(GradientFieldStorage) == sizeof(Gradient), "the storage mirrors Gradient");
static_assert(std::is_trivially_copyable_v<Gradient> && std::is_standard_layout_v<Gradient>, "Gradient is plain");

inline GradientFieldParts GradientToFieldParts(const Gradient& gradient)
{
    GradientFieldParts parts;
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        parts.keys[i] = gradient.GetKey(i);
        parts.colorTimes[i] = gradient.GetColorTime(i);
        parts.alphaTimes[i] = gradient.GetAlphaTime(i);
    }
    parts.mode = gradient.GetMode();
    parts.numColorKeys = static_cast<uint8_t>(gradient.GetNumColorKeys());
    parts.numAlphaKeys = static_cast<uint8_t>(gradient.GetNumAlphaKeys());
    return parts;
}

// The gradient of the parts; key counts beyond the slots (damaged data) are
// cut by the gradient's own validation.
inline Gradient GradientFromFieldParts(const GradientFieldParts& parts)
{
    GradientFieldStorage storage;
    std::memcpy(storage.keys, parts.keys, sizeof(storage.keys));
    std::memcpy(storage.colorTimes, parts.colorTimes, sizeof(storage.colorTimes));
    std::memcpy(storage.alphaTimes, parts.alphaTimes, sizeof(storage.alphaTimes));
    storage.numColorKeys = parts.numColorKeys;
    storage.numAlphaKeys = parts.numAlphaKeys;
    storage.mode = parts.mode;
    Gradient gradient;
    std::memcpy(static_cast<void*>(&gradient), &storage, sizeof(storage));
    gradient.ValidateColorKeys();
    gradient.ValidateAlphaKeys();
    return gradient;
}
