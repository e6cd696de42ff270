// A 32-bit set of flags, one per layer: the engine side of LayerMask.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

struct BitField
{
    static constexpr uint32_t kBitFieldBitsMetaFlags = 0x400001u;

    uint32_t m_Bits;

    static const char* GetTypeString() { return "BitField"; }

    // "serializedVersion" 2, then "m_Bits". Data written before version 2
    // held 16 layers, and its bit 5 stood for every layer from 16 on: such
    // data read from a kind that knows the stored version gets bits 16 to 31
    // set with it.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // Stored like the managed LayerMask's bits: hidden, meta flags
        // 0x400001.
        transfer.Transfer(m_Bits, "m_Bits", kBitFieldBitsMetaFlags);
        if constexpr (TransferFunction::IsReading())
        {
            if (GetTransferredVersion(transfer, 2) == 1 && (m_Bits & 0x20u) != 0)
                m_Bits |= 0xffff0000u;
        }
    }
};
static_assert(sizeof(BitField) == 4, "BitField is one u32, like the managed LayerMask");
