// Where the numbers of a row's value lie in its managed memory, while a
// kind walks the row's nodes (ScriptFieldValueTypes.h) depth first. The
// numbers of every blittable row follow one another in node order, except
// the Matrix4x4, whose nodes name it row by row ("e00", "e01" ...) while the
// struct stores it column by column (element row R, column C at float index
// R + 4C). Used by the type-tree, tolerant and byte-swapped kinds.
#pragma once

#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"

#include <cstdint>

class ScriptFieldLeafOffsets
{
public:
    explicit ScriptFieldLeafOffsets(ScriptFieldRow row) : m_Row(row) {}

    // The offset of the next leaf of byteSize bytes, from the value's start.
    uint32_t Next(int32_t byteSize)
    {
        uint32_t offset;
        if (m_Row == kScriptFieldRowMatrix4x4)
        {
            const uint32_t r = m_Leaf / 4;
            const uint32_t c = m_Leaf % 4;
            offset = (r + 4 * c) * 4;
        }
        else
            offset = m_Sequential;
        m_Sequential += byteSize > 0 ? static_cast<uint32_t>(byteSize) : 0;
        ++m_Leaf;
        return offset;
    }

private:
    ScriptFieldRow m_Row;
    uint32_t m_Sequential = 0;
    uint32_t m_Leaf = 0;
};
