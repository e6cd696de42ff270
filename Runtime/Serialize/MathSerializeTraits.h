// How the transfer kinds see the math values that engine classes and script
// fields store: vectors, colours, rectangles and boxes are structures of
// their components in the order below with nothing between them; curves and
// gradients carry a "serializedVersion" and convert older layouts when read.
// One definition for the whole engine, so every class that stores one of
// these sees the same layout.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Gradient.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <type_traits>

// "Quaternionf": "x", "y", "z", "w".
template<>
struct SerializeTraits<Quaternionf>
{
    static const char* GetTypeString() { return "Quaternionf"; }

    template<class TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

// "Vector3f": "x", "y", "z".
template<>
struct SerializeTraits<Vector3f>
{
    static const char* GetTypeString() { return "Vector3f"; }

    template<class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

// "Vector2f": "x", "y".
template<>
struct SerializeTraits<Vector2f>
{
    static const char* GetTypeString() { return "Vector2f"; }

    template<class TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

// "ColorRGBA": "r", "g", "b", "a".
template<>
struct SerializeTraits<ColorRGBAf>
{
    static const char* GetTypeString() { return "ColorRGBA"; }

    template<class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

// "Rectf": "x", "y", "width", "height". JSON text starts with
// "serializedVersion" 2; every version reads the same.
template<>
struct SerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }

    template<class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        if constexpr (kIsJSONTransfer<TransferFunction>)
            transfer.SetVersion(2);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

// "Vector4f": "x", "y", "z", "w".
template<>
struct SerializeTraits<Vector4f>
{
    static const char* GetTypeString() { return "Vector4f"; }

    template<class TransferFunction>
    static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

// "ColorRGBA" of four bytes. JSON names them "r", "g", "b", "a"; the binary
// kinds store them as one "rgba" unsigned int whose little-endian bytes are
// r, g, b, a.
template<>
struct SerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }

    template<class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        if constexpr (kIsJSONTransfer<TransferFunction>)
        {
            transfer.Transfer(data.r, "r");
            transfer.Transfer(data.g, "g");
            transfer.Transfer(data.b, "b");
            transfer.Transfer(data.a, "a");
        }
        else
        {
            uint32_t rgba = static_cast<uint32_t>(data.r) | (static_cast<uint32_t>(data.g) << 8) |
                            (static_cast<uint32_t>(data.b) << 16) | (static_cast<uint32_t>(data.a) << 24);
            transfer.Transfer(rgba, "rgba");
            if constexpr (TransferFunction::IsReading())
                data.Set(static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba >> 16),
                         static_cast<uint8_t>(rgba >> 24));
        }
    }
};

// "AABB": "m_Center", "m_Extent".
template<>
struct SerializeTraits<AABB>
{
    static const char* GetTypeString() { return "AABB"; }

    template<class TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

// "Matrix4x4f": sixteen floats named e<row><column>, row by row. The storage
// is column-major, so e<R><C> is element C * 4 + R.
template<>
struct SerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }

    template<class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};

// "int2_storage": "x", "y".
template<>
struct SerializeTraits<int2_storage>
{
    static const char* GetTypeString() { return "int2_storage"; }

    template<class TransferFunction>
    static void Transfer(int2_storage& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

// "int3_storage": "x", "y", "z".
template<>
struct SerializeTraits<int3_storage>
{
    static const char* GetTypeString() { return "int3_storage"; }

    template<class TransferFunction>
    static void Transfer(int3_storage& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

// "RectInt": "x", "y", "width", "height".
template<>
struct SerializeTraits<RectInt>
{
    static const char* GetTypeString() { return "RectInt"; }

    template<class TransferFunction>
    static void Transfer(RectInt& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

// "BoundsInt": "m_Position", "m_Size".
template<>
struct SerializeTraits<BoundsInt>
{
    static const char* GetTypeString() { return "BoundsInt"; }

    template<class TransferFunction>
    static void Transfer(BoundsInt& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Position, "m_Position");
        transfer.Transfer(data.m_Size, "m_Size");
    }
};

// "Keyframe": "serializedVersion" 2, "time", "value", "inSlope",
// "outSlope"; every version reads the same. Vector and quaternion values
// carry kTransformQuaternionOrVectorMask.
template<class T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static const char* GetTypeString() { return "Keyframe"; }

    template<class TransferFunction>
    static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        constexpr TransferMetaFlags kValueFlags =
            std::is_same_v<T, float> ? kNoTransferFlags : kTransformQuaternionOrVectorMask;
        transfer.SetVersion(2);
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value", kValueFlags);
        transfer.Transfer(data.inSlope, "inSlope", kValueFlags);
        transfer.Transfer(data.outSlope, "outSlope", kValueFlags);
    }
};

// "AnimationCurve": "serializedVersion" 2, "m_Curve" (the keys as they are
// stored, not re-sorted), then the stored wrap numbers and the rotation
// order. Reading resets the evaluation caches. The same form for float,
// Vector3f and quaternion keys.
template<class T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    static const char* GetTypeString() { return "AnimationCurve"; }

    template<class TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.m_Curve, "m_Curve");
        transfer.Transfer(data.m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(data.m_PostInfinity, "m_PostInfinity");
        transfer.Transfer(data.m_RotationOrder, "m_RotationOrder");
        if constexpr (TransferFunction::IsReading())
            data.InvalidateCache();
    }
};

// "Gradient": "serializedVersion" 2, the eight key slots "key0".."key7" as
// float colours, their colour times "ctime0".."ctime7" and alpha times
// "atime0".."atime7" (16-bit), "m_Mode", and the two key counts. Data older
// than version 2 stored the keys as bytes ("r".."a" from 0 to 255). After
// reading, key counts below 2 are raised to 2 and counts above 8, which only
// corrupt data holds, are logged and cut to 8, so that evaluation stays
// inside the slots.
template<>
struct SerializeTraits<Gradient>
{
    static const char* GetTypeString() { return "Gradient"; }

    template<class TransferFunction>
    static void Transfer(Gradient& data, TransferFunction& transfer)
    {
        static const char* const kKeyNames[Gradient::kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                                  "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[Gradient::kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                                        "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[Gradient::kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                                        "atime4", "atime5", "atime6", "atime7"};
        transfer.SetVersion(2);
        bool byteKeys = false;
        if constexpr (TransferFunction::IsReading())
            byteKeys = GetTransferredVersion(transfer, 2) < 2;
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
        {
            if (!byteKeys)
            {
                transfer.Transfer(data.m_Keys[i], kKeyNames[i]);
                continue;
            }
            if constexpr (TransferFunction::IsReading())
            {
                ColorRGBAf& key = data.m_Keys[i];
                ColorRGBA32 bytes(ToKeyByte(key.r), ToKeyByte(key.g), ToKeyByte(key.b), ToKeyByte(key.a));
                transfer.Transfer(bytes, kKeyNames[i]);
                key = ColorRGBAf(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
            }
        }
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_ColorTimes[i], kColorTimeNames[i]);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_AlphaTimes[i], kAlphaTimeNames[i]);
        transfer.Transfer(data.m_Mode, "m_Mode");
        transfer.Transfer(data.m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(data.m_NumAlphaKeys, "m_NumAlphaKeys");
        if constexpr (TransferFunction::IsReading())
        {
            data.ValidateColorKeys();
            data.ValidateAlphaKeys();
        }
    }

private:
    // A float key component as the byte it was read from (a byte component
    // that the data leaves out keeps the key's value).
    static uint8_t ToKeyByte(float x)
    {
        float clamped = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
        return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
    }
};
