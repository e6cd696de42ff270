/*
 * Builds, copies, searches and frees tables whose header and entries are two separate blocks.
 * Creation numbers the entries by position; cloning starts from such a table and then overwrites
 * every entry. Destruction is handed the allocator again, which must be the one that created the
 * table. The lookup scans from the front, so the first of several equal ids wins.
 */
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <new>

namespace animus
{
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    auto* constant = static_cast<ValueArrayConstant*>(allocator.Allocate(sizeof(ValueArrayConstant), 8));
    if (constant == nullptr)
        return nullptr;
    new (constant) ValueArrayConstant();
    if (count == 0)
        return constant;
    auto* values = static_cast<ValueConstant*>(allocator.Allocate(sizeof(ValueConstant) * size_t(count), 4));
    if (values == nullptr)
    {
        // The header goes back as well, so a failed second allocation leaves nothing behind.
        allocator.Deallocate(constant);
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i)
        new (&values[i]) ValueConstant{0, type, i};
    constant->m_ValueArray.count = count;
    constant->m_ValueArray.data = values;
    return constant;
}

ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                            memory::Allocator& allocator)
{
    ValueArrayConstant* constant = CreateValueArrayConstant(kLastValueType, count, allocator);
    if (constant == nullptr)
        return nullptr;
    // Entries past the source's end become a default ValueConstant, not the numbered entry that
    // creation wrote.
    for (uint32_t i = 0; i < count; ++i)
        constant->m_ValueArray[i] = i < source.m_ValueArray.count ? source.m_ValueArray[i] : ValueConstant{};
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_ValueArray.data.Get());
    allocator.Deallocate(constant);
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_ValueArray.count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}
} // namespace animus
