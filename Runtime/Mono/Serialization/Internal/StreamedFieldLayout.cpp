/*
 * Moves the engine-backed script values between their engine types and the binary stream, one
 * member at a time in the stored order. ReadValue and WriteValue come in pairs per type and must
 * make the same steps in the same order, since the stream carries no member names and a step
 * changed on one side shifts whatever follows. A GUIStyle is built from the smaller pieces:
 * references, colors and four nested RectOffsets. Counts are passed through the caller's
 * CountChecker before memory is sized by them, and a refused count ends the read with false.
 */
#include "Runtime/Mono/Serialization/Internal/StreamedFieldLayout.h"

#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TransferPPtr.h"

#include <cstring>
#include <type_traits>

namespace StreamedFieldLayout
{
namespace
{
// The members of a Gradient in their declared order: the stored form is a
// Gradient's own state, slots beyond the key counts included, so that a
// value read and written again keeps every byte.
struct GradientState
{
    ColorRGBAf keys[Gradient::kMaxKeys];
    uint16_t colorTimes[Gradient::kMaxKeys];
    uint16_t alphaTimes[Gradient::kMaxKeys];
    // In memory the two counts come before mode, while the stream holds mode first, so the struct
    // cannot be read as one block. With 8 slots the counts sit at bytes 160 and 161 and mode at
    // 164, after two bytes of padding.
    uint8_t numColorKeys;
    uint8_t numAlphaKeys;
    int32_t mode;
};
static_assert(sizeof(GradientState) == sizeof(Gradient), "GradientState mirrors Gradient");
static_assert(std::is_trivially_copyable_v<Gradient> && std::is_standard_layout_v<Gradient>,
              "Gradient is a plain value");

// Raw transfer of one value: the number of bytes moved follows from T, so the declared type of
// each member passed in is part of the stored format.
template<class T>
void Read(StreamedBinaryReader& reader, T& value)
{
    reader.GetCachedReader().Read(value);
}
template<class T>
void Write(StreamedBinaryWriter& writer, const T& value)
{
    writer.GetCachedWriter().Write(value);
}

void ReadColor(StreamedBinaryReader& reader, ColorRGBAf& color)
{
    Read(reader, color.r);
    Read(reader, color.g);
    Read(reader, color.b);
    Read(reader, color.a);
}
void WriteColor(StreamedBinaryWriter& writer, const ColorRGBAf& color)
{
    Write(writer, color.r);
    Write(writer, color.g);
    Write(writer, color.b);
    Write(writer, color.a);
}
void ReadReference(StreamedBinaryReader& reader, int32_t& id)
{
    // Starts as no object, so an ID that the transfer does not set comes out as none.
    InstanceID value = kInstanceIDNone;
    TransferInstanceIDAsPPtr(value, reader);
    id = value;
}
void WriteReference(StreamedBinaryWriter& writer, int32_t id)
{
    InstanceID value = id;
    TransferInstanceIDAsPPtr(value, writer);
}
} // namespace

bool ReadValue(StreamedBinaryReader& reader, CountChecker& counts, AnimationCurve& value)
{
    int32_t count = 0;
    // Each key takes four floats, 16 bytes, so a count of 3 asks for at least 48 more bytes.
    // Checking first keeps a damaged count from sizing the array below; on refusal the curve has
    // not been touched.
    if (!counts.Check(16, count))
        return false;
    dynamic_array<Keyframe> keys(kMemTempAlloc);
    keys.resize_uninitialized(static_cast<size_t>(count));
    for (Keyframe& key : keys)
    {
        Read(reader, key.time);
        Read(reader, key.value);
        Read(reader, key.inSlope);
        Read(reader, key.outSlope);
    }
    // Keys are whole multiples of 4 bytes, so this adds nothing when the curve started aligned; it
    // must still match the Align in WriteValue.
    reader.Align();
    int32_t preInfinity = 0, postInfinity = 0, rotationOrder = 0;
    Read(reader, preInfinity);
    Read(reader, postInfinity);
    Read(reader, rotationOrder);
    value.Assign(keys.data(), keys.data() + keys.size());
    value.SetPreInfinityInternal(preInfinity);
    value.SetPostInfinityInternal(postInfinity);
    value.SetRotationOrder(rotationOrder);
    // Comes after the last change to the curve, so that nothing cached for the former keys
    // outlives them.
    value.InvalidateCache();
    return true;
}

void WriteValue(StreamedBinaryWriter& writer, const AnimationCurve& value)
{
    const uint32_t count = static_cast<uint32_t>(value.GetKeyCount());
    Write(writer, count);
    for (const Keyframe& key : value.GetKeys())
    {
        Write(writer, key.time);
        Write(writer, key.value);
        Write(writer, key.inSlope);
        Write(writer, key.outSlope);
    }
    writer.Align();
    Write(writer, static_cast<int32_t>(value.GetPreInfinityInternal()));
    Write(writer, static_cast<int32_t>(value.GetPostInfinityInternal()));
    Write(writer, static_cast<int32_t>(value.GetRotationOrder()));
}

// Reads all slots into a GradientState and copies that over the Gradient in one go. The stored
// members take 128 + 16 + 16 + 4 + 2 = 166 bytes, which the final Align brings to 168 from an
// aligned start. No count sizes any memory here, so the checker is unused and the result is true.
bool ReadValue(StreamedBinaryReader& reader, CountChecker&, Gradient& value)
{
    GradientState state;
    for (ColorRGBAf& key : state.keys)
        ReadColor(reader, key);
    for (uint16_t& time : state.colorTimes)
        Read(reader, time);
    for (uint16_t& time : state.alphaTimes)
        Read(reader, time);
    Read(reader, state.mode);
    Read(reader, state.numColorKeys);
    Read(reader, state.numAlphaKeys);
    reader.Align();
    std::memcpy(static_cast<void*>(&value), &state, sizeof(state));
    // Counts beyond the slots (damaged data) are cut to them here.
    value.ValidateColorKeys();
    value.ValidateAlphaKeys();
    return true;
}

void WriteValue(StreamedBinaryWriter& writer, const Gradient& value)
{
    // Loops run to kMaxKeys and not to the key counts, because the reader expects every slot.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        WriteColor(writer, value.GetKey(i));
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        Write(writer, value.GetColorTime(i));
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        Write(writer, value.GetAlphaTime(i));
    Write(writer, static_cast<int32_t>(value.GetMode()));
    Write(writer, static_cast<uint8_t>(value.GetNumColorKeys()));
    Write(writer, static_cast<uint8_t>(value.GetNumAlphaKeys()));
    writer.Align();
}

// Four integers with no count to refuse, so this returns true and the GUIStyle reader can ignore
// its result.
bool ReadValue(StreamedBinaryReader& reader, CountChecker&, RectOffsetValue& value)
{
    Read(reader, value.left);
    Read(reader, value.right);
    Read(reader, value.top);
    Read(reader, value.bottom);
    return true;
}

void WriteValue(StreamedBinaryWriter& writer, const RectOffsetValue& value)
{
    Write(writer, value.left);
    Write(writer, value.right);
    Write(writer, value.top);
    Write(writer, value.bottom);
}

bool ReadValue(StreamedBinaryReader& reader, CountChecker& counts, GUIStyleValue& value)
{
    int32_t length = 0;
    // One byte per character is the minimum. A refused length leaves the style as the caller
    // passed it.
    if (!counts.Check(1, length))
        return false;
    value.name.resize(static_cast<size_t>(length));
    if (length != 0)
        reader.GetCachedReader().Read(&value.name[0], static_cast<size_t>(length));
    // The length and the characters are padded together: a name of 5 characters takes 4 + 5 = 9
    // bytes and 3 of padding.
    reader.Align();
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        GUIStyleStateValue& state = value.States()[i];
        ReadReference(reader, state.background);
        ReadColor(reader, state.textColor);
    }
    ReadValue(reader, counts, value.border);
    ReadValue(reader, counts, value.margin);
    ReadValue(reader, counts, value.padding);
    ReadValue(reader, counts, value.overflow);
    ReadReference(reader, value.font);
    Read(reader, value.fontSize);
    Read(reader, value.fontStyle);
    Read(reader, value.alignment);
    Read(reader, value.wordWrap);
    Read(reader, value.richText);
    // The two one-byte flags before this are padded to 4, so that textClipping starts aligned; the
    // stretch flags at the end are treated alike.
    reader.Align();
    Read(reader, value.textClipping);
    Read(reader, value.imagePosition);
    Read(reader, value.contentOffset.x);
    Read(reader, value.contentOffset.y);
    Read(reader, value.fixedWidth);
    Read(reader, value.fixedHeight);
    Read(reader, value.stretchWidth);
    Read(reader, value.stretchHeight);
    reader.Align();
    return true;
}

// Mirrors the GUIStyle reader step for step, its three Align calls included. An empty name writes
// just its length of 0.
void WriteValue(StreamedBinaryWriter& writer, const GUIStyleValue& value)
{
    const int32_t length = static_cast<int32_t>(value.name.size());
    Write(writer, length);
    if (length != 0)
        writer.GetCachedWriter().Write(value.name.data(), value.name.size());
    writer.Align();
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        const GUIStyleStateValue& state = value.States()[i];
        WriteReference(writer, state.background);
        WriteColor(writer, state.textColor);
    }
    WriteValue(writer, value.border);
    WriteValue(writer, value.margin);
    WriteValue(writer, value.padding);
    WriteValue(writer, value.overflow);
    WriteReference(writer, value.font);
    Write(writer, value.fontSize);
    Write(writer, value.fontStyle);
    Write(writer, value.alignment);
    Write(writer, value.wordWrap);
    Write(writer, value.richText);
    writer.Align();
    Write(writer, value.textClipping);
    Write(writer, value.imagePosition);
    Write(writer, value.contentOffset.x);
    Write(writer, value.contentOffset.y);
    Write(writer, value.fixedWidth);
    Write(writer, value.fixedHeight);
    Write(writer, value.stretchWidth);
    Write(writer, value.stretchHeight);
    writer.Align();
}
} // namespace StreamedFieldLayout
