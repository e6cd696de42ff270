// The value types and the array form every animation blob is built from.
//
// A blob is a set of plain records linked by OffsetPtr (the distance from
// the pointer field to its target, 0 for null), so that all of its bytes can
// move together. A variable-length part is a BlobArray: a 32-bit count, then
// on the next 8-byte boundary the OffsetPtr to the first element (count 0
// goes with null). Fixed-capacity parts are plain arrays inside the record.
//
// float4 is four 32-bit lanes on 16 bytes; a float3 takes a whole float4
// slot whose fourth lane the stored forms neither read nor write (it keeps
// what the record's constructor put there). xform is {t, q, s}; its
// identity is t = 0, q = (0, 0, 0, 1), s = 1.
#pragma once

#include "Runtime/Serialize/OffsetPtr.h"

#include <cstddef>
#include <cstdint>

namespace animus
{
// The records' Transfer members are their blob layout (the blob writer and
// sizer); their stored forms are the SerializeTraits of the *Transfer.h
// headers.
struct alignas(16) float3
{
    float x = 0.0f, y = 0.0f, z = 0.0f, unused = 0.0f;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(unused, "w");
    }
};
struct alignas(16) float4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(this->w, "w");
    }
};
static_assert(sizeof(float3) == 16 && alignof(float3) == 16, "a float3 takes a four-lane vector");
static_assert(sizeof(float4) == 16 && alignof(float4) == 16, "a float4 is four lanes on 16 bytes");

// {count, pointer to the first element}; empty: 0 and null.
template <class T>
struct BlobArray
{
    uint32_t count = 0;
    OffsetPtr<T> data;

    T* begin() const { return data.Get(); }
    T* end() const { return data.Get() + count; }
    T& operator[](uint32_t index) const { return data.Get()[index]; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "size");
        transfer.TransferOffsetPtrArray(data, count, "data");
    }
};

// A fixed-capacity array's elements in the blob layout.
template <class TransferFunction, class T, size_t N>
void TransferFixedArray(TransferFunction& transfer, T (&array)[N])
{
    for (T& element : array)
        transfer.Transfer(element, "data");
}
static_assert(sizeof(BlobArray<float>) == 16 && offsetof(BlobArray<float>, data) == 8,
              "the pointer of a blob array sits on the next 8-byte boundary after its count");

struct xform
{
    float3 t;
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float3 s{1.0f, 1.0f, 1.0f, 0.0f};
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};
static_assert(sizeof(xform) == 48 && alignof(xform) == 16, "a transform is three aligned vectors");
} // namespace animus
