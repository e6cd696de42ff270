// The streamed layout of the script-field values that are not copied byte
// for byte, shared by the streamed read and write kinds: the row-by-row
// order of a Matrix4x4, and the engine-backed values (AnimationCurve,
// Gradient, RectOffset, GUIStyle).
//
// Layouts (little-endian, "align" pads to the next multiple of 4):
//   AnimationCurve: u32 key count, per key time, value, inSlope, outSlope
//                   (floats), align, m_PreInfinity, m_PostInfinity,
//                   m_RotationOrder (i32).
//   Gradient:       key0..key7 (r, g, b, a floats), ctime0..7 (u16),
//                   atime0..7 (u16), m_Mode (i32), m_NumColorKeys,
//                   m_NumAlphaKeys (u8), align.
//   RectOffset:     m_Left, m_Right, m_Top, m_Bottom (i32).
//   GUIStyle:       m_Name (string), align; eight states of m_Background
//                   (reference, 12 bytes) and m_TextColor (4 floats);
//                   m_Border, m_Margin, m_Padding, m_Overflow (RectOffset);
//                   m_Font (reference); m_FontSize, m_FontStyle,
//                   m_Alignment (i32); m_WordWrap, m_RichText (u8), align;
//                   m_TextClipping, m_ImagePosition (i32); m_ContentOffset
//                   (2 floats), m_FixedWidth, m_FixedHeight (floats);
//                   m_StretchWidth, m_StretchHeight (u8), align.
#pragma once

#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/Gradient.h"

#include <cstdint>

class StreamedBinaryReader;
class StreamedBinaryWriter;

// The transfer flag of a transfer that belongs to cloning: serialization
// callbacks are skipped.
constexpr uint32_t kFieldTransferCloningFlag = 0x80;

namespace StreamedFieldLayout
{
// A Matrix4x4 is stored row by row (e00, e01, ... e33) while the managed
// struct holds it column by column (element row r, column c at r + 4c).
inline void StoreMatrixFromStream(const float stored[16], void* field)
{
    float* m = static_cast<float*>(field);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r + 4 * c] = stored[4 * r + c];
}
inline void LoadMatrixForStream(const void* field, float stored[16])
{
    const float* m = static_cast<const float*>(field);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            stored[4 * r + c] = m[r + 4 * c];
}

// How a reader checks the counts inside a value: reads the count, answers
// false (the object's read ends) when it is refused.
struct CountChecker
{
    virtual bool Check(uint64_t minimumSize, int32_t& count) = 0;

protected:
    ~CountChecker() = default;
};

// Each reads one value into value (which starts at the type's default);
// false when a count inside it was refused.
bool ReadValue(StreamedBinaryReader& reader, CountChecker& counts, AnimationCurve& value);
bool ReadValue(StreamedBinaryReader& reader, CountChecker& counts, Gradient& value);
bool ReadValue(StreamedBinaryReader& reader, CountChecker& counts, RectOffsetValue& value);
bool ReadValue(StreamedBinaryReader& reader, CountChecker& counts, GUIStyleValue& value);

void WriteValue(StreamedBinaryWriter& writer, const AnimationCurve& value);
void WriteValue(StreamedBinaryWriter& writer, const Gradient& value);
void WriteValue(StreamedBinaryWriter& writer, const RectOffsetValue& value);
void WriteValue(StreamedBinaryWriter& writer, const GUIStyleValue& value);

// The fewest bytes one value can take (the bound for counts of them).
template<class T>
constexpr uint64_t MinimumStreamedSize()
{
    if constexpr (std::is_same_v<T, AnimationCurve>)
        return 4 + 12;
    else if constexpr (std::is_same_v<T, Gradient>)
        return 8 * 16 + 8 * 2 + 8 * 2 + 4 + 2;
    else if constexpr (std::is_same_v<T, RectOffsetValue>)
        return 16;
    else
        return 4 + 8 * (12 + 16) + 4 * 16 + 12 + 3 * 4 + 2 + 2 * 4 + 4 * 4 + 2;
}
} // namespace StreamedFieldLayout
