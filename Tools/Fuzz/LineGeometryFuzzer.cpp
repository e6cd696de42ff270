// Fuzzes widening polylines into strips: the input gives the points, the
// settings (loop, lighting layout, alignment, texture mode, corner and cap
// vertex counts of any sign, width multiplier, width keys, gradient keys)
// and the matrix into the widening space, singular ones included. Whatever
// they are, the build writes exactly the vertices the count names (guard
// bands before and after them stay untouched), and from finite input, kept in
// a range where no sum overflows, every written float is a number.
//
// Layout: flags, corners, caps, multiplier, width-key count, gradient-key
// count, a quaternion (4 bytes) and a scale (3 bytes); the width keys (time,
// value: 2 bytes each), the gradient keys (time, r, g, b, a: 5 bytes each);
// then the points, three 16-bit coordinates each.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Camera/LineGeometry.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const size_t kHeaderBytes = 13;
const size_t kPointLimit = 600;
const size_t kGuardBytes = 64;
const uint8_t kGuard = 0xCD;

float SignedByte(uint8_t byte, float scale)
{
    return float(int8_t(byte)) * scale;
}

// The float fields of one vertex of the layout: position and uv, with the
// normal and the tangent in the lit layout (the colour bytes are not).
bool VertexHasOnlyNumbers(const uint8_t* vertex, bool lit)
{
    static const size_t kPlain[] = {0, 4, 8, 16, 20};
    static const size_t kLit[] = {0, 4, 8, 12, 16, 20, 28, 32, 36, 40, 44, 48};
    const size_t* offsets = lit ? kLit : kPlain;
    const size_t count = lit ? sizeof(kLit) / sizeof(kLit[0]) : sizeof(kPlain) / sizeof(kPlain[0]);
    for (size_t i = 0; i < count; ++i)
    {
        float value;
        std::memcpy(&value, vertex + offsets[i], sizeof(value));
        if (std::isnan(value))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size < kHeaderBytes)
        return 0;
    const uint8_t flags = data[0];
    const bool loop = (flags & 1) != 0;
    LineParameters parameters(kMemDefault);
    parameters.Reset();
    parameters.generateLightingData = (flags >> 1) & 1;
    parameters.alignment = (flags >> 2) & 1;
    parameters.textureMode = (flags >> 3) & 3;
    parameters.numCornerVertices = int8_t(data[1]);
    parameters.numCapVertices = int8_t(data[2]);
    parameters.widthMultiplier = float(data[3]) / 16.0f;
    const size_t widthKeys = data[4] % 5;
    const size_t gradientKeys = 1 + data[5] % Gradient::kMaxKeys;
    Quaternionf rotation(SignedByte(data[6], 1.0f), SignedByte(data[7], 1.0f), SignedByte(data[8], 1.0f),
                         SignedByte(data[9], 1.0f));
    const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                   rotation.w * rotation.w);
    rotation = length > 0.0f ? Quaternionf(rotation.x / length, rotation.y / length, rotation.z / length,
                                           rotation.w / length)
                             : Quaternionf(0, 0, 0, 1);
    // A zero scale on an axis makes the matrix singular.
    const Vector3f scale(SignedByte(data[10], 1.0f / 32.0f), SignedByte(data[11], 1.0f / 32.0f),
                         SignedByte(data[12], 1.0f / 32.0f));
    data += kHeaderBytes;
    size -= kHeaderBytes;

    if (size < widthKeys * 2 + gradientKeys * 5)
        return 0;
    if (widthKeys > 0)
    {
        Keyframe keys[4];
        for (size_t i = 0; i < widthKeys; ++i)
            keys[i] = Keyframe(float(data[i * 2]) / 255.0f, SignedByte(data[i * 2 + 1], 1.0f / 16.0f));
        parameters.widthCurve.Assign(keys, keys + widthKeys);
    }
    data += widthKeys * 2;
    GradientColorKey colors[Gradient::kMaxKeys];
    GradientAlphaKey alphas[Gradient::kMaxKeys];
    for (size_t i = 0; i < gradientKeys; ++i)
    {
        const uint8_t* key = data + i * 5;
        const float time = float(key[0]) / 255.0f;
        colors[i] = {ColorRGBAf(key[1] / 255.0f, key[2] / 255.0f, key[3] / 255.0f, 1.0f), time};
        alphas[i] = {key[4] / 255.0f, time};
    }
    parameters.colorGradient.SetColorKeys(colors, unsigned(gradientKeys));
    parameters.colorGradient.SetAlphaKeys(alphas, unsigned(gradientKeys));
    data += gradientKeys * 5;
    size -= widthKeys * 2 + gradientKeys * 5;

    // Coordinates within ±512 in steps of 1/64: equal, collinear and
    // hairpin points all come up, and nothing the build sums overflows.
    std::vector<Vector3f> points;
    for (size_t offset = 0; offset + 6 <= size && points.size() < kPointLimit; offset += 6)
    {
        float c[3];
        for (int k = 0; k < 3; ++k)
        {
            int16_t value;
            std::memcpy(&value, data + offset + size_t(k) * 2, sizeof(value));
            c[k] = float(value) / 64.0f;
        }
        points.push_back(Vector3f(c[0], c[1], c[2]));
    }
    const uint64_t count =
        CalculateLineVertexCount(points.size(), loop, parameters.numCornerVertices, parameters.numCapVertices);
    if (count == 0)
        return 0;

    Matrix4x4f toAlignment;
    toAlignment.SetTRS(Vector3f(1, -2, 3), rotation, scale);
    Matrix4x4f fromAlignment;
    InvertLineMatrix3x3(toAlignment, fromAlignment);
    for (int i = 0; i < 16; ++i)
        DOROD_FUZZ_CHECK(!std::isnan(fromAlignment[i]));

    const bool lit = parameters.generateLightingData != 0;
    const size_t stride = lit ? kLineVertexStrideLighting : kLineVertexStridePlain;
    const size_t bytes = size_t(count) * stride;
    std::vector<uint8_t> buffer(kGuardBytes + bytes + kGuardBytes, kGuard);
    uint8_t* vertices = buffer.data() + kGuardBytes;
    const bool built = BuildLineStrip(vertices, parameters, toAlignment, fromAlignment, points.data(),
                                         int32_t(points.size()) + (loop ? 1 : 0), loop);
    DOROD_FUZZ_CHECK(built);
    for (size_t i = 0; i < kGuardBytes; ++i)
        DOROD_FUZZ_CHECK(buffer[i] == kGuard && vertices[bytes + i] == kGuard);
    for (size_t v = 0; v < size_t(count); ++v)
        DOROD_FUZZ_CHECK(VertexHasOnlyNumbers(vertices + v * stride, lit));
    return 0;
}
