// How the transfer kinds see the small math values that engine classes
// store: each is a structure of "float" fields stored as their bytes in the
// order below with nothing between them. One definition for the whole
// engine, so every class that stores one of these sees the same layout.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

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

// "Rectf": "x", "y", "width", "height".
template<>
struct SerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }

    template<class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};
