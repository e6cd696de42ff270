/*
 * Writes small structs in the streamed layout, compares them with bytes spelled out by hand, and
 * reads them back from good, short and corrupt streams. Each struct's Transfer template lists its
 * fields once, so writer, reader and remapper visit them in the same order. LogCapture counts
 * corruption messages while the field values show what a failed read leaves behind. The last tests
 * follow references through a persistent manager, installed before any file-relative transfer, and
 * through a remapper that replaces IDs.
 */
#include "Runtime/Serialize/StreamedBinaryReader.h"

#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
struct BoolInt
{
    static const char* GetTypeString() { return "BoolInt"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag", aligned ? kAlignBytesFlag : kNoTransferFlags);
        TRANSFER(value);
    }
    // Steers Transfer but is not stored: the reading side must set it to the same value, or value
    // is read from the wrong offset.
    bool aligned = false;
    bool flag = false;
    int32_t value = 0;
};

struct Inner
{
    static const char* GetTypeString() { return "Inner"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        TRANSFER(b);
    }
    int32_t a = 0;
    uint8_t b = 0;
    bool operator==(const Inner& o) const { return a == o.a && b == o.b; }
};

// Every kind of field at once, for the round trip.
struct Everything
{
    static const char* GetTypeString() { return "Everything"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(flag);
        TRANSFER(name);
        TRANSFER(bytes);
        // An array field does not pad itself the way a string field does. With 600 bytes stored
        // the position is already 636 and nothing is added; 601 would add three zeros.
        transfer.Align();
        TRANSFER(inner);
        TRANSFER(inners);
        TRANSFER(names);
        TRANSFER(big);
        TRANSFER(real);
        TRANSFER(small);
    }
    bool flag = false;
    core::string name;
    dynamic_array<uint8_t> bytes;
    Inner inner;
    dynamic_array<Inner> inners;
    dynamic_array<core::string> names;
    uint64_t big = 0;
    double real = 0;
    int16_t small = 0;
};

// One field of type T, then optionally an alignment request.
template<class T>
struct One
{
    static const char* GetTypeString() { return "One"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(field);
        if (alignAfter)
            transfer.Align();
    }
    T field{};
    bool alignAfter = false;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}
} // namespace

// The expected bytes are worked out by hand from the layout: little-endian
// values without padding, a signed count before string bytes and padding to
// 4 after them, an unsigned count before array elements.
TEST(StreamedBinaryWriter, WritesTheStreamedLayout)
{
    BoolInt unaligned;
    unaligned.flag = true;
    unaligned.value = 0x04030201;
    EXPECT_EQ(WriteStreamed(unaligned), Bytes({1, 1, 2, 3, 4}));

    BoolInt aligned = unaligned;
    aligned.aligned = true;
    EXPECT_EQ(WriteStreamed(aligned), Bytes({1, 0, 0, 0, 1, 2, 3, 4}));

    One<core::string> empty;
    EXPECT_EQ(WriteStreamed(empty), Bytes({0, 0, 0, 0}));

    One<core::string> hello;
    hello.field = "hello";
    EXPECT_EQ(WriteStreamed(hello), Bytes({5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));

    One<dynamic_array<uint8_t>> three;
    three.field.push_back(7);
    three.field.push_back(8);
    three.field.push_back(9);
    three.alignAfter = true;
    EXPECT_EQ(WriteStreamed(three), Bytes({3, 0, 0, 0, 7, 8, 9, 0}));

    // The second element starts at offset 9, directly after the first one's b, so its a is stored
    // unaligned.
    One<dynamic_array<Inner>> nested;
    nested.field.push_back(Inner{0x11223344, 5});
    nested.field.push_back(Inner{-1, 6});
    EXPECT_EQ(WriteStreamed(nested),
              Bytes({2, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 5, 0xFF, 0xFF, 0xFF, 0xFF, 6}));
}

TEST(StreamedBinaryWriter, CrossesBlockBoundariesAndRoundTrips)
{
    Everything source;
    source.flag = true;
    source.name = "a name that is not short";
    // The cast keeps the low byte (i = 37 gives 259, stored as 3). Neighbours differ, so a copy
    // shifted by one byte fails the comparison.
    for (int i = 0; i < 600; ++i)
        source.bytes.push_back(static_cast<uint8_t>(i * 7));
    source.inner = Inner{42, 9};
    for (int i = 0; i < 100; ++i)
        source.inners.push_back(Inner{i * 1000, static_cast<uint8_t>(i)});
    source.names.push_back(core::string(""));
    source.names.push_back(core::string("xyz"));
    source.big = 0x0102030405060708ull;
    source.real = -2.5;
    source.small = -300;

    std::vector<uint8_t> bytes = WriteStreamed(source);
    // flag 1; name 4 + 24 at 1, padded from 29 to 32; bytes 4 + 600 (636 is
    // aligned); inner 5; inners 4 + 500; names 4, "" 4 padded from 1153 to
    // 1156, "xyz" 4 + 3 + 1; big 8; real 8; small 2.
    EXPECT_EQ(bytes.size(), 1u + 28 + 3 + 4 + 600 + 5 + 4 + 500 + 4 + 4 + 3 + 4 + 3 + 1 + 8 + 8 + 2);

    LogCapture log;
    Everything copy;
    // Consuming exactly what was written shows that both sides agree on the padding too, which no
    // field value would reveal.
    EXPECT_EQ(ReadStreamed(copy, bytes), bytes.size());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(copy.flag);
    EXPECT_TRUE(copy.name == source.name);
    ASSERT_EQ(copy.bytes.size(), 600u);
    EXPECT_EQ(0, std::memcmp(copy.bytes.data(), source.bytes.data(), 600));
    EXPECT_EQ(copy.inner, source.inner);
    ASSERT_EQ(copy.inners.size(), 100u);
    EXPECT_EQ(copy.inners[99], source.inners[99]);
    ASSERT_EQ(copy.names.size(), 2u);
    EXPECT_TRUE(copy.names[1] == "xyz");
    EXPECT_EQ(copy.big, source.big);
    EXPECT_EQ(copy.real, source.real);
    EXPECT_EQ(copy.small, source.small);
}

namespace
{
// Nine stored bytes: flag at 0, value at 1 to 4, extra at 5 to 8. A 5-byte range therefore ends
// exactly between value and extra.
struct Twice
{
    static const char* GetTypeString() { return "Twice"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        first.Transfer(transfer);
        TRANSFER(extra);
    }
    BoolInt first;
    // Starts nonzero, so a 0 after the failed read proves that the reader wrote it.
    int32_t extra = 55;
};
} // namespace

TEST(StreamedBinaryReader, ReadPastTheEndLogsOncePerBoundAndYieldsZeros)
{
    struct Case
    {
        size_t streamBytes;
        uint64_t rangeBytes;
        size_t messages;
    };
    // A stream that ends with the object violates both bounds; a longer
    // stream only the object's end.
    for (Case c : {Case{5, 5, 2}, Case{16, 5, 1}})
    {
        // In the 16-byte case the bytes behind the object are 0x7F too: an extra of 0x7F7F7F7F
        // would mean the reader had run on into what follows the object.
        std::vector<uint8_t> data(c.streamBytes, 0x7F);
        data[0] = 1;
        Twice twice;
        LogCapture log;
        ReadStreamed(twice, data, 0, c.rangeBytes);
        EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), c.messages) << c.streamBytes;
        EXPECT_TRUE(twice.first.flag);
        EXPECT_EQ(twice.first.value, 0x7F7F7F7F);
        EXPECT_EQ(twice.extra, 0);
    }
}

TEST(StreamedBinaryReader, CorruptCountsDoNotAllocate)
{
    LogCapture log;
    One<dynamic_array<int32_t>> array;
    // One element makes the capacity 1; finding it unchanged afterwards shows that the rejected
    // count never led to a larger allocation.
    array.field.push_back(1);
    // The count is 0x7FFFFFFF, but the 4 bytes left hold one int32_t: CheckCount compares
    // 2147483647 with 4 / 4 = 1.
    ReadStreamed(array, Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}));
    EXPECT_TRUE(array.field.empty());
    EXPECT_EQ(array.field.capacity(), 1u);

    One<core::string> text;
    ReadStreamed(text, Bytes({0x00, 0xCA, 0x9A, 0x3B, 'a', 'b'}));
    EXPECT_TRUE(text.field.empty());

    One<core::string> negative;
    negative.field = "kept?";
    // As a string's signed count these bytes are -1; the earlier text must still be cleared.
    ReadStreamed(negative, Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(negative.field.empty());
    // Each stream ends with the object: both bounds are violated each time.
    EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 6u);
}

TEST(StreamedBinaryReader, BoolBytesOtherThanOneReadAsTrue)
{
    BoolInt object;
    ReadStreamed(object, Bytes({2, 0, 0, 0, 0}));
    EXPECT_TRUE(object.flag);
}

namespace
{
struct ReferencedThing
{
    static TypeRecord s_TypeRecord;
};
[[maybe_unused]] TypeRecord ReferencedThing::s_TypeRecord;

// Two references that differ in the flag passed for owner, so the remapper test can tell a field's
// own flags from pushed ones. Each is stored in 12 bytes.
struct Holder
{
    static const char* GetTypeString() { return "Holder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(owner, "owner", kStrongPPtrMask);
        TRANSFER(other);
    }
    PPtr<ReferencedThing> owner;
    PPtr<ReferencedThing> other;
};

// Maps ID 42 to {1, 99} and back; everything else to 0.
class FakePersistentManager : public PersistentManager
{
public:
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreaded(InstanceID) override { return nullptr; }
    Object* FindInLoadingQueue(InstanceID) override { return nullptr; }
    bool IsInstanceIDAvailableInFile(InstanceID) override { return false; }
    void DetachObjectFromFile(InstanceID, PersistentManagerDetachMode) override {}
    void MarkObjectUnloaded(InstanceID) override {}
    void InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier) override
    {
        identifier = id == 42 ? LocalSerializedObjectIdentifier{1, 99} : LocalSerializedObjectIdentifier{};
    }
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, InstanceID& id) override
    {
        id = identifier.localSerializedFileIndex == 1 && identifier.localIdentifierInFile == 99 ? 42 : 0;
    }
};

// Notes the calls in visiting order and returns an ID shifted by 1000, so a replaced reference
// cannot pass for an untouched one.
struct RecordingFunctor : GenerateIDFunctor
{
    InstanceID GenerateInstanceID(InstanceID id, uint32_t metaFlags) override
    {
        seen.push_back({id, metaFlags});
        return id + 1000;
    }
    std::vector<std::pair<InstanceID, uint32_t>> seen;
};
} // namespace

TEST(TransferPPtr, StoresIDsOrFileRelativeIdentifiers)
{
    Holder holder;
    holder.owner.SetInstanceID(-12);
    // In memory: the ID, then 8 zero bytes; a null reference is 12 zeros.
    EXPECT_EQ(WriteStreamed(holder), Bytes({0xF4, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Holder back;
    // Preset so that the stored null has to overwrite it; skipping null references would leave 7.
    back.other.SetInstanceID(7);
    ReadStreamed(back, WriteStreamed(holder));
    EXPECT_EQ(back.owner.GetInstanceID(), -12);
    EXPECT_EQ(back.other.GetInstanceID(), 0);

    FakePersistentManager manager;
    // The manager is a local, so it must be uninstalled before the test returns. The checks in
    // between are EXPECT because a failing ASSERT would return early and leave a dangling pointer
    // installed.
    SetPersistentManager(&manager);
    holder.owner.SetInstanceID(42);
    // The reference becomes file index 1 in 4 bytes and identifier 99 in 8: the flag changes what
    // the 12 bytes mean, not how many there are.
    std::vector<uint8_t> file = WriteStreamed(holder, kReadWriteFromSerializedFile);
    EXPECT_EQ(file, Bytes({1, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Holder fromFile;
    ReadStreamed(fromFile, file, kReadWriteFromSerializedFile);
    EXPECT_EQ(fromFile.owner.GetInstanceID(), 42);
    SetPersistentManager(nullptr);
    Holder withoutManager;
    withoutManager.owner.SetInstanceID(5);
    ReadStreamed(withoutManager, file, kReadWriteFromSerializedFile);
    EXPECT_EQ(withoutManager.owner.GetInstanceID(), 0);
}

TEST(PPtrRemapper, ShowsEveryReferenceWithItsMetaFlags)
{
    Holder holder;
    holder.owner.SetInstanceID(4);
    holder.other.SetInstanceID(6);
    RecordingFunctor functor;
    PPtrRemapper remapper(functor, 0);
    // Pushed flags combine with each field's own: owner arrives as 0x41, the pushed 0x1 with 0x40
    // from kStrongPPtrMask, and other as 0x1 alone.
    remapper.PushMetaFlag(0x1);
    holder.Transfer(remapper);
    remapper.PopMetaFlag();
    EXPECT_EQ(remapper.GetMetaFlags(), 0u);
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0], std::make_pair(4, 0x41u));
    EXPECT_EQ(functor.seen[1], std::make_pair(6, 0x1u));
    EXPECT_EQ(holder.owner.GetInstanceID(), 1004);

    // With false as third argument the functor still sees both references, taking seen from 2 to
    // 4, but owner stays 1004 instead of becoming 2004.
    PPtrRemapper lookOnly(functor, 0, false);
    holder.Transfer(lookOnly);
    EXPECT_EQ(holder.owner.GetInstanceID(), 1004);
    EXPECT_EQ(functor.seen.size(), 4u);
}
