// What every transfer kind shares: the flags it was constructed with and the
// flag words that Transfer functions attach to fields.
//
// The kinds (StreamedBinaryWriter, StreamedBinaryReader, PPtrRemapper,
// TypeTreeGenerator, SafeBinaryReader) are not related by inheritance at the
// call sites: a Transfer function is a template over the kind, and the few
// places that must behave differently test the kind at compile time through
// the constants below (IsReading, IsWriting, ...).
#pragma once

#include <cstdint>

// The word given to a transfer when it is constructed.
enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    // References are file-relative ({file index, path ID}), mapped through
    // the persistent manager.
    kReadWriteFromSerializedFile = 0x1,
    // JSON kinds: object references are read and written as {"m_FileID":
    // instance ID, "m_PathID": 0}. Without it a reference is neither written
    // nor read, so that text from elsewhere cannot point a field at an
    // object of the process.
    kJSONObjectReferences = 0x4,
    // Generator only: nodes carrying kIgnoreInMetaFiles get no index.
    kDontCountIgnoredNodes = 0x20,
    kLoadAndUnloadAssetsDuringBuild = 0x100,
    // The stored data has the opposite byte order (tolerant reader).
    kSwapEndianess = 0x200,
    kGenerateTypeTreeForComparison = 0x2000,
    // Only the object's own data: owner links (a component's game object, a
    // game object's component list, a transform's father and children) are
    // left out. Used when one object's data is copied onto another.
    kIgnoreOwnerReferences = 0x4000,
    kThreadedSerialization = 0x800000,
    kDontCreateTextureStorage = 0x1000000,
    kSkipSelectedFields = 0x2000000,
};

// The word a Transfer function attaches to a field. Stored in every type-tree
// node and compared with the tree.
enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    kHideInEditorMask = 0x1,
    kNotEditableMask = 0x10,
    // An owning reference: reference collection follows it.
    kStrongPPtrMask = 0x40,
    kEditorDisplaysCheckBoxMask = 0x100,
    kIgnoreInMetaFiles = 0x1000,
    // Pad the stream to a multiple of 4 after this field.
    kAlignBytesFlag = 0x4000,
    // Some descendant carries kAlignBytesFlag (set by the generator only).
    kAnyChildUsesAlignBytesFlag = 0x8000,
    kTransformQuaternionOrVectorMask = 0x200000,
    kDisableRigidbody2DConstraintsMask = 0x400000,
    kDontAnimate = 0x800000,
};

inline TransferMetaFlags operator|(TransferMetaFlags a, TransferMetaFlags b)
{
    return static_cast<TransferMetaFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

namespace animus
{
namespace memory
{
class Allocator;
}
} // namespace animus

// The flags holder every kind embeds. Not a virtual interface.
class TransferBase
{
public:
    explicit TransferBase(uint32_t flags) : m_Flags(flags) {}

    uint32_t GetFlags() const { return m_Flags; }
    bool IsSerializingForFile() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    bool IgnoresOwnerReferences() const { return (m_Flags & kIgnoreOwnerReferences) != 0; }

    // The allocator an asset builds its constant block with while the block
    // is transferred (its own blob allocator); null otherwise.
    void SetAllocator(animus::memory::Allocator* allocator) { m_Allocator = allocator; }
    animus::memory::Allocator* GetAllocator() const { return m_Allocator; }

protected:
    uint32_t m_Flags;
    animus::memory::Allocator* m_Allocator = nullptr;
};
