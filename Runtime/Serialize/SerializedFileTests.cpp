/*
 * Checks how serialized files are opened, decoded and read, using hand-assembled byte tables and
 * files built by the test writer. A description is turned into bytes by WriteSerializedFile and
 * opened through MemoryFile; ReadAllObjects then produces the objects, reads their stored bytes
 * into them and streams them out again for comparison with the payloads that went in. The golden
 * tables pin the writer itself, because most later tests patch a description and depend on the
 * bytes it yields. Fault tests plant an error in a description that opens and expect a result code
 * and a logged message. Payloads come from real GameObject instances, so the fixture starts the
 * engine classes before the first test runs.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

using namespace serializedfiletesting;
using Bytes = std::vector<uint8_t>;

namespace
{
// The sixteen bytes run from 0x01 to 0x10 without a repeat, so a hash or GUID with a byte out of
// place or a word left unswapped cannot compare equal. The first word is stored as 04 03 02 01 in
// a little-endian file and as 01 02 03 04 in a big-endian one.
const uint32_t kHash[4] = {0x01020304, 0x05060708, 0x090a0b0c, 0x0d0e0f10};

// A serialized file opened over bytes in memory.
struct MemoryFile
{
    // Members are constructed in declaration order, so bytes has to stay declared before source,
    // which is built over it. The array is still empty at that point; the data is copied in below,
    // before the open makes its first read.
    explicit MemoryFile(const Bytes& data, uint32_t flags = 0, uint64_t start = 0, int64_t size = -1)
        : bytes(kMemSerialization), source(bytes)
    {
        bytes.assign(data.data(), data.data() + data.size());
        // Created with new because the destructor of SerializedFile is private: its lifetime ends
        // through Release, not through delete or the end of a scope.
        file = new SerializedFile(kMemSerialization);
        result = file->OpenForReading(source, nullptr, flags, start, size);
    }
    // Drops the one reference the file was born with, which destroys it. A destructor body runs
    // before the members are destroyed, so source and bytes are still alive at that moment, as the
    // open over a caller's source demands.
    ~MemoryFile() { file->Release(); }
    dynamic_array<uint8_t> bytes;
    MemoryCacheReader source;
    SerializedFile* file;
    // A SerializedFileOpenResult, 0 when the file opened. After a refusal the file pointer is
    // still valid and still owned, but tests look at nothing but this value then.
    int result;
};

// Produces, reads and frees every producible object of an opened file; the
// object's streamed bytes when asked.
void ReadAllObjects(SerializedFile& file, std::vector<Bytes>* rewritten = nullptr)
{
    // Only path IDs whose class has a factory come back here, in table order, so the entries of
    // rewritten line up with the object table as long as every object is producible.
    std::vector<int64_t> ids;
    file.GetProducibleObjectIDs(ids);
    for (int64_t pathID : ids)
    {
        const TypeRecord* type = file.GetObjectType(pathID);
        // Masking the path ID to 16 bits keeps the sum within an instance ID: path ID 5 gives
        // 1000010, and -3 masks to 65533 and gives 1131066. Path IDs 65536 apart would get the
        // same instance ID, which does no harm because each object is freed before the next is
        // produced. The other tests use IDs below 1000000.
        Object* object = Object::Produce(type, type, 1000000 + 2 * static_cast<InstanceID>(pathID & 0xffff),
                                         kMemSerialization, kCreateObjectFromNonMainThread);
        // A failed production leaves no entry in rewritten, which is why callers assert its size
        // before they index it.
        if (object == nullptr)
            continue;
        file.ReadObject(pathID, kSerializedFileLoadingMode, true, *object, nullptr);
        // The object's state is streamed out again instead of comparing stored bytes, so a match
        // proves that the values reached the object's fields.
        if (rewritten != nullptr)
            rewritten->push_back(StreamedPayload(*object));
        DeleteObjectMemory(object);
    }
}

// Builds the expected bytes by streaming a real object, so the tests need no second copy of the
// layout. A name of one letter gives 19 bytes: component count 4, layer 4, name length 4, one
// letter, 3 bytes of padding, tag 2, active flag 1.
Bytes GameObjectPayload(const char* name, uint32_t layer = 0)
{
    GameObject* object = static_cast<GameObject*>(
        Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 999998, kMemSerialization,
                        kCreateObjectFromNonMainThread));
    object->SetName(name);
    if (layer != 0)
        object->SetLayer(layer);
    Bytes bytes = StreamedPayload(*object);
    DeleteObjectMemory(object);
    return bytes;
}

// The hash is a made-up value, not one computed from the class. Files carrying it open all the
// same, and with a stored tree the layouts still compare as equal. The tree is left empty for
// callers to fill in.
TypeEntry GameObjectType()
{
    TypeEntry type;
    type.classID = 1;
    std::copy(kHash, kHash + 4, type.typeHash);
    return type;
}

// ---- Golden files, assembled by hand from the format tables -------------

// Version 8: metadata at the end, preceded by its endianness byte; no type
// entries (files before 13 always carry trees), one external.
const Bytes kGolden8 = {
    0x00, 0x00, 0x00, 0x38, // metadataSize 56 (endianness byte + 55)
    0x00, 0x00, 0x00, 0x4c, // fileSize 76
    0x00, 0x00, 0x00, 0x08, // version 8
    0x00, 0x00, 0x00, 0x00, // dataOffset (not used below 9)
    0x00, 0x00, 0x00, 0x00, // endianness byte (not used below 9), reserved
    0x00,                   // 20: endianness: little
    '2', '0', '1', '7', '.', '2', '.', '3', 'z', '3', 0x00, // version string
    0x09, 0x00, 0x00, 0x00, // target platform 9
    0x00, 0x00, 0x00, 0x00, // type count 0
    0x00, 0x00, 0x00, 0x00, // 4 skipped bytes (7 to 13)
    0x00, 0x00, 0x00, 0x00, // object count 0
    0x01, 0x00, 0x00, 0x00, // external count 1
    0x00,                   //   skipped string ""
    0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x0c, 0x0b, 0x0a, 0x09, 0x10, 0x0f, 0x0e, 0x0d, // GUID
    0x02, 0x00, 0x00, 0x00, //   type 2
    'a', 0x00,              //   path "a"
    0x00,                   // trailing string ""
};

// Version 9: metadata after the header, data at 80.
const Bytes kGolden9 = {
    0x00, 0x00, 0x00, 0x39, // metadataSize 57
    0x00, 0x00, 0x00, 0x50, // fileSize 80
    0x00, 0x00, 0x00, 0x09, // version 9
    0x00, 0x00, 0x00, 0x50, // dataOffset 80
    0x00, 0x00, 0x00, 0x00, // little-endian, reserved
    '2', '0', '1', '7', '.', '2', '.', '3', 'z', '3', 0x00,
    0x09, 0x00, 0x00, 0x00, // platform
    0x00, 0x00, 0x00, 0x00, // type count 0
    0x00, 0x00, 0x00, 0x00, // skipped
    0x00, 0x00, 0x00, 0x00, // object count 0
    0x01, 0x00, 0x00, 0x00, // external count 1
    0x00,                   //   skipped string
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // GUID 1,2,3,4
    0x03, 0x00, 0x00, 0x00, //   type 3
    'l', 'i', 'b', 0x00,    //   path "lib"
    0x00,                   // trailing string
    0x00, 0x00, 0x00,       // padding to dataOffset 80
};

// The payload of a game object named "A" (no components, layer 0, tag 0,
// inactive): component count, layer, name (count, bytes, padding), tag,
// active flag.
#define GAME_OBJECT_A 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'A', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
// Differs from the payload of A in the name byte alone, so reading one object's bytes for the
// other shows up as a wrong name. Both are 19 bytes long, which is what sets the byteSize fields
// and the padding in the tables.
#define GAME_OBJECT_B 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'B', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
// kHash with each of its four words written low byte first; the words themselves keep their order.
// HASH_BE is the same hash with the high byte first.
#define HASH_LE 0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x0c, 0x0b, 0x0a, 0x09, 0x10, 0x0f, 0x0e, 0x0d
#define HASH_BE 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10
// Eleven bytes with the terminator, so in the tables that use it the target platform begins at
// offset 11 of the metadata.
#define VERSION_STRING '2', '0', '1', '7', '.', '2', '.', '3', 'z', '3', 0x00

// Version 14 without trees: one game object, path ID 1.
const Bytes kGolden14 = {
    0x00, 0x00, 0x00, 0x4d, 0x00, 0x00, 0x00, 0x83, 0x00, 0x00, 0x00, 0x0e, 0x00, 0x00, 0x00, 0x70, 0x00, 0x00, 0x00, 0x00,
    VERSION_STRING,                                  // 0
    0x09, 0x00, 0x00, 0x00,                          // 11 platform
    0x00,                                            // 15 enableTypeTree 0
    0x01, 0x00, 0x00, 0x00,                          // 16 type count 1
    0x01, 0x00, 0x00, 0x00, HASH_LE,                 // 20 class 1, type hash
    0x01, 0x00, 0x00, 0x00,                          // 40 object count 1
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 44 path ID 1 (aligned already)
    0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00,  //    byteStart 0, byteSize 19
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0xff, 0xff,  //    type ID 1 (stored class), class 1, script index -1
    0x00, 0x00, 0x00, 0x00,                          // 68 script type count 0
    0x00, 0x00, 0x00, 0x00,                          // 72 external count 0
    0x00,                                            // 76 trailing string; block ends at 77
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // pad 97 -> 112
    GAME_OBJECT_A,                                   // 112 .. 131
};

// Version 15 without trees: two objects (path IDs 1 and 5); the second entry
// is aligned with 3 bytes and its data with 5.
const Bytes kGolden15 = {
    0x00, 0x00, 0x00, 0x6a, 0x00, 0x00, 0x00, 0xab, 0x00, 0x00, 0x00, 0x0f, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
    VERSION_STRING, 0x09, 0x00, 0x00, 0x00, 0x00,    // string, platform, enableTypeTree
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, HASH_LE, // one type: class 1
    0x02, 0x00, 0x00, 0x00,                          // 40 object count 2
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 44 path ID 1
    0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00,  //    start 0, size 19
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0xff, 0xff,  //    type ID 1, class 1, script -1
    0x00,                                            // 68 stripped 0
    0x00, 0x00, 0x00,                                // 69 align to 72
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 72 path ID 5
    0x18, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00,  //    start 24, size 19
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0xff, 0xff, 0x00,
    0x00, 0x00, 0x00, 0x00,                          // 97 script types 0
    0x00, 0x00, 0x00, 0x00,                          // 101 externals 0
    0x00,                                            // 105 trailing; block ends at 106
    0x00, 0x00,                                      // pad 126 -> 128
    GAME_OBJECT_A, 0x00, 0x00, 0x00, 0x00, 0x00,     // 128 .. 147, pad to 152
    GAME_OBJECT_B,                                   // 152 .. 171
};

// Version 16 without trees: one object, one script type naming external 1.
const Bytes kGolden16 = {
    0x00, 0x00, 0x00, 0x74, 0x00, 0x00, 0x00, 0xa3, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x90, 0x00, 0x00, 0x00, 0x00,
    VERSION_STRING, 0x09, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,                          // 16 type count
    0x01, 0x00, 0x00, 0x00, 0x00, HASH_LE,           // 20 class 1, stripped 0, type hash
    0x01, 0x00, 0x00, 0x00,                          // 41 object count 1
    0x00, 0x00, 0x00,                                // 45 align to 48
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 48 path ID 1
    0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00,  //    start 0, size 19
    0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0x00,        //    type index 0, script -1, stripped 0
    0x01, 0x00, 0x00, 0x00,                          // 71 script type count 1
    0x01, 0x00, 0x00, 0x00, 0x00,                    // 75 file 1, align to 80
    0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 80 path ID 7
    0x01, 0x00, 0x00, 0x00,                          // 88 external count 1
    0x00, HASH_LE, 0x00, 0x00, 0x00, 0x00, 'x', 0x00, // 92 skipped "", GUID, type 0, path "x"
    0x00,                                            // 115 trailing; block ends at 116
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // pad 136 -> 144
    GAME_OBJECT_A,                                   // 144 .. 163
};

// Version 17, big-endian: one object whose 4 bytes no streamed reader can
// take (no trees).
const Bytes kGolden17BigEndian = {
    0x00, 0x00, 0x00, 0x4d, 0x00, 0x00, 0x00, 0x74, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x70, 0x01, 0x00, 0x00, 0x00,
    VERSION_STRING, 0x00, 0x00, 0x00, 0x09, 0x00,    // string, platform 9 (big-endian), enableTypeTree 0
    0x00, 0x00, 0x00, 0x01,                          // 16 type count 1
    0x00, 0x00, 0x00, 0x01, 0x00, 0xff, 0xff, HASH_BE, // 20 class 1, stripped 0, script -1, hash
    0x00, 0x00, 0x00, 0x01,                          // 43 object count 1
    0x00,                                            // 47 align to 48
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,  // 48 path ID 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,  //    start 0, size 4
    0x00, 0x00, 0x00, 0x00,                          //    type index 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 68 script types 0, externals 0
    0x00,                                            // 76 trailing; block ends at 77
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // pad 97 -> 112
    0xde, 0xad, 0xbe, 0xef,
};

// Fields not set here come from the defaults of the description. The byte comparison with kGolden8
// holds only if these give the version string 2017.2.3z3, target platform 9 and little-endian
// order.
SerializedFileDescription Golden8Description()
{
    SerializedFileDescription d;
    d.version = 8;
    ExternalEntry e;
    std::copy(kHash, kHash + 4, e.guid);
    e.type = 2;
    e.pathName = "a";
    d.externals.push_back(e);
    return d;
}

// Small GUID words show the order of the words, where kHash shows the order of the bytes inside
// them: each becomes its value followed by three zero bytes.
SerializedFileDescription Golden9Description()
{
    SerializedFileDescription d;
    d.version = 9;
    ExternalEntry e;
    e.guid[0] = 1, e.guid[1] = 2, e.guid[2] = 3, e.guid[3] = 4;
    e.type = 3;
    e.pathName = "lib";
    d.externals.push_back(e);
    return d;
}

// The meaning of typeID depends on the version of the file. Below 16 it is the class ID stored in
// a type entry, so a game object passes 1; from 16 on it is an index into the type entries, so the
// first entry is 0. classID is the object's own class, which the tables for versions 14 and 15
// store beside it.
ObjectEntry GameObjectEntry(int64_t pathID, uint32_t typeID, const char* name)
{
    ObjectEntry o;
    o.pathID = pathID;
    o.typeID = typeID;
    o.classID = 1;
    o.payload = GameObjectPayload(name);
    return o;
}

SerializedFileDescription Golden14Description()
{
    SerializedFileDescription d;
    d.version = 14;
    d.types.push_back(GameObjectType());
    d.objects.push_back(GameObjectEntry(1, 1, "A"));
    return d;
}

// Adds a second object so that alignment between entries and between payloads is exercised. The
// first entry ends at metadata offset 69 and the next starts at 72; the first payload ends at 19
// and the next starts at 24.
SerializedFileDescription Golden15Description()
{
    SerializedFileDescription d = Golden14Description();
    d.version = 15;
    d.objects.push_back(GameObjectEntry(5, 1, "B"));
    return d;
}

// The script type {1, 7} means path ID 7 in external file 1. External indices count from 1, with 0
// standing for the file itself, so the single external pushed below is the one it names.
SerializedFileDescription Golden16Description()
{
    SerializedFileDescription d;
    d.version = 16;
    d.types.push_back(GameObjectType());
    d.objects.push_back(GameObjectEntry(1, 0, "A"));
    d.scriptTypes.push_back({1, 7});
    ExternalEntry e;
    std::copy(kHash, kHash + 4, e.guid);
    e.pathName = "x";
    d.externals.push_back(e);
    return d;
}

// Four arbitrary bytes take the place of a game object's 19. The table entry is well formed, so
// the file opens, and trouble can arise only when the object is read. classID is left alone
// because the version 17 entry stores just a type index.
SerializedFileDescription Golden17Description()
{
    SerializedFileDescription d;
    d.version = 17;
    d.bigEndian = true;
    d.types.push_back(GameObjectType());
    ObjectEntry o;
    o.pathID = 2;
    o.typeID = 0;
    o.payload = {0xde, 0xad, 0xbe, 0xef};
    d.objects.push_back(o);
    return d;
}

// Pairs a byte table with the description that must reproduce it. The description is held as a
// function because building some of them produces game objects, and this table is set up before
// the fixture has started the engine classes.
struct Golden
{
    // Shown in failure traces, and also the last part of the corpus file name, as in golden-17be,
    // so two entries must not share a name.
    const char* name;
    const Bytes* bytes;
    SerializedFileDescription (*description)();
};

const Golden kGoldens[] = {
    {"8", &kGolden8, &Golden8Description},    {"9", &kGolden9, &Golden9Description},
    {"14", &kGolden14, &Golden14Description}, {"15", &kGolden15, &Golden15Description},
    {"16", &kGolden16, &Golden16Description}, {"17be", &kGolden17BigEndian, &Golden17Description},
};

class SerializedFileTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. Without it the GameObject type record and its
    // factory, which nearly every test here uses, would not be set up.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
};
} // namespace

TEST_F(SerializedFileTest, TheWriterReproducesEveryGoldenFileByteForByte)
{
    for (const Golden& golden : kGoldens)
    {
        SCOPED_TRACE(golden.name);
        // The longest table is version 15 with 171 bytes. The truncation test opens every proper
        // prefix of each table, so its running time grows with these lengths.
        EXPECT_LT(golden.bytes->size(), 300u);
        // Equality over the whole file covers sizes, offsets and padding as well as values. A
        // writer that agreed with the reader on a wrong layout would pass the round trips but not
        // this comparison with bytes laid out by hand.
        EXPECT_EQ(WriteSerializedFile(golden.description()), *golden.bytes);
    }
}

// Returns the tree of the class as it is laid out now, encoded in the form of the given version
// and byte order. Because nothing in it is altered, a file that carries it makes the reader's
// comparison come out equal.
Bytes GameObjectTree(uint32_t version, bool big)
{
    Object* object = Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 999992, kMemSerialization,
                                     kCreateObjectFromNonMainThread);
    Bytes tree = StoredTypeTree(*object, version, big);
    DeleteObjectMemory(object);
    return tree;
}

// With DOROD_WRITE_GOLDEN_CORPUS set to a folder, writes the golden files
// there (the seed corpus of the serialized-file fuzz target).
TEST_F(SerializedFileTest, GoldenCorpus)
{
    const char* folder = std::getenv("DOROD_WRITE_GOLDEN_CORPUS");
    // Without the variable the test passes and writes nothing, so ordinary runs leave no files
    // behind.
    if (folder == nullptr)
        return;
    for (const Golden& golden : kGoldens)
        EXPECT_TRUE(WriteBytesToFile(std::string(folder) + "/golden-" + golden.name, *golden.bytes));
    // None of the golden files holds a type tree, so two files with one are added, at a low and a
    // high version whose trees and object entries are stored differently.
    for (uint32_t version : {9u, 17u})
    {
        SerializedFileDescription d = Golden15Description();
        d.version = version;
        d.enableTypeTree = true;
        // The tree has to be made for the version being written; one encoded for another version
        // could not be decoded on open.
        d.types[0].tree = GameObjectTree(version, false);
        // Version 9 finds the type by class ID 1, version 17 by index 0. The description started
        // as version 15, whose IDs would point past the single type entry at version 17.
        for (ObjectEntry& o : d.objects)
            o.typeID = version >= 16 ? 0 : 1;
        EXPECT_TRUE(WriteBytesToFile(std::string(folder) + "/tree-" + std::to_string(version), WriteSerializedFile(d)));
    }
}

TEST_F(SerializedFileTest, GoldenFilesParse)
{
    // Spans all the blocks below, so the count at the end proves that none of the files logged
    // anything while it was opened or read.
    LogCapture log;
    {
        MemoryFile f(kGolden8);
        ASSERT_EQ(f.result, 0);
        EXPECT_EQ(f.file->GetVersion(), 8u);
        EXPECT_EQ(f.file->GetVersionString(), "2017.2.3z3");
        ASSERT_EQ(f.file->GetExternalCount(), 1u);
        EXPECT_EQ(f.file->GetExternal(0).pathName, "a");
        EXPECT_EQ(f.file->GetExternal(0).type, 2);
        EXPECT_EQ(f.file->GetExternal(0).guid, GUID(kHash[0], kHash[1], kHash[2], kHash[3]));
        // Version 8 has no byte for this setting, since files before 13 always carry trees. It
        // therefore reads as true even though this file has no type entries at all.
        EXPECT_TRUE(f.file->GetEnableTypeTree());
    }
    {
        MemoryFile f(kGolden9);
        ASSERT_EQ(f.result, 0);
        EXPECT_EQ(f.file->GetTargetPlatform(), 9);
        EXPECT_EQ(f.file->GetExternal(0).guid, GUID(1, 2, 3, 4));
        EXPECT_EQ(f.file->GetExternal(0).pathName, "lib");
        // The object table is empty, and the highest path ID is then 0, not an error.
        EXPECT_EQ(f.file->GetHighestPathID(), 0);
    }
    {
        MemoryFile f(kGolden15);
        ASSERT_EQ(f.result, 0);
        ASSERT_EQ(f.file->GetObjects().size(), 2u);
        EXPECT_EQ(f.file->GetObjects()[1].pathID, 5);
        // The table stores 24, relative to the data; adding the dataOffset of 128 on open gives
        // 152, the position from the start of the serialized file.
        EXPECT_EQ(f.file->GetObjects()[1].byteStart, 128u + 24u);
        EXPECT_EQ(f.file->GetObjects()[1].byteSize, 19u);
        EXPECT_EQ(f.file->GetObjectType(5), TypeOf<GameObject>());
        EXPECT_EQ(f.file->GetTypes()[0].typeHash[2], kHash[2]);
        // 3 lies between the stored IDs 1 and 5, so a search that settled for a neighbouring entry
        // would wrongly find it.
        EXPECT_FALSE(f.file->HasObject(3));
        EXPECT_EQ(f.file->GetHighestPathID(), 5);
        std::vector<Bytes> rewritten;
        ReadAllObjects(*f.file, &rewritten);
        ASSERT_EQ(rewritten.size(), 2u);
        EXPECT_EQ(rewritten[0], GameObjectPayload("A"));
        EXPECT_EQ(rewritten[1], GameObjectPayload("B"));
    }
    {
        MemoryFile f(kGolden16);
        ASSERT_EQ(f.result, 0);
        ASSERT_EQ(f.file->GetScriptTypes().size(), 1u);
        EXPECT_EQ(f.file->GetScriptTypes()[0].fileID, 1);
        EXPECT_EQ(f.file->GetScriptTypes()[0].pathID, 7);
        const TypeRecord* type;
        LocalFileObjectIdentifier script;
        MemLabel label;
        ASSERT_TRUE(f.file->GetProduceInfo(1, type, script, label));
        // The file lists a script type, but this object's script index is -1. The call still
        // succeeds, and a file ID of -1 is how it says that the object has no script.
        EXPECT_EQ(script.fileID, -1);
        EXPECT_EQ(type, TypeOf<GameObject>());
    }
    {
        MemoryFile f(kGolden17BigEndian);
        ASSERT_EQ(f.result, 0);
        EXPECT_TRUE(f.file->IsBigEndian());
        EXPECT_EQ(f.file->GetObjects()[0].pathID, 2);
        EXPECT_EQ(f.file->GetObjects()[0].byteSize, 4u);
        // Equal to the same constant as in the little-endian files, which shows that the words
        // were swapped while the metadata was decoded.
        EXPECT_EQ(f.file->GetTypes()[0].typeHash[0], kHash[0]);
        // In version 17 the script index sits in the type entry; version 16 keeps it in each
        // object entry.
        EXPECT_EQ(f.file->GetTypes()[0].scriptTypeIndex, -1);
    }
    EXPECT_EQ(log.Count(), 0u);
}

// The big-endian object has no tree, and there is no swapping streamed
// reader: reading it is reported, not passed off as a success.
TEST_F(SerializedFileTest, BigEndianObjectWithoutTreeIsReportedAndKeepsItsState)
{
    LogCapture log;
    MemoryFile f(kGolden17BigEndian);
    ASSERT_EQ(f.result, 0);
    std::vector<Bytes> rewritten;
    ReadAllObjects(*f.file, &rewritten);
    // The object is still produced and counted, because its class has a factory. ReadObject then
    // reports the problem and returns without filling it.
    ASSERT_EQ(rewritten.size(), 1u);
    // A fresh game object streams the same bytes as one with an empty name, so equality here means
    // that none of the four stored bytes reached it.
    EXPECT_EQ(rewritten[0], GameObjectPayload(""));
    EXPECT_TRUE(log.Contains(LogType_Error, "in the big-endian file 'MemoryStream' has no stored type tree"));
}

// Every version that can be written without trees, in both byte orders,
// opens and gives back what was written.
TEST_F(SerializedFileTest, WrittenFilesRoundTripInEveryVersionWithoutTrees)
{
    // 13 is the first version with a flag for leaving the trees out; older files always carry
    // them, so they are covered by the test with trees.
    for (uint32_t version = 13; version <= 17; ++version)
    {
        for (bool big : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (big ? " big" : " little"));
            LogCapture log;
            SerializedFileDescription d;
            d.version = version;
            d.bigEndian = big;
            d.types.push_back(GameObjectType());
            const uint32_t typeID = version >= 16 ? 0 : 1;
            for (int i = 0; i < 5; ++i)
            {
                // The path IDs are -3, -1, 1, 100000000003 and 100000000005: ascending, as the
                // table requires, with negative ones and some beyond 32 bits. The empty name is a
                // placeholder, since the next statement replaces the payload.
                ObjectEntry o = GameObjectEntry(-3 + 2 * i + (i > 2 ? 100000000000ll : 0), typeID, "");
                o.payload = GameObjectPayload(("object " + std::to_string(i)).c_str(), i + 1);
                if (version >= 16)
                    o.scriptTypeIndex = -1;
                d.objects.push_back(o);
            }
            // File 0 is the file itself, and it has no object 99. The open succeeds anyway: a
            // script type is checked against the list of externals, not against the objects.
            d.scriptTypes.push_back({0, 99});
            ExternalEntry e;
            e.pathName = "library/other";
            e.guid[3] = 77;
            d.externals.push_back(e);
            MemoryFile f(WriteSerializedFile(d));
            ASSERT_EQ(f.result, 0);
            ASSERT_EQ(f.file->GetObjects().size(), 5u);
            for (size_t i = 0; i < 5; ++i)
            {
                // Version 13 stores 32-bit path IDs, so 100000000003 comes back as its low 32
                // bits, 1215752195. That is still positive and above the IDs before it, so the
                // shortened table remains in strictly ascending order and the file opens.
                const int64_t expected = version >= 14 ? d.objects[i].pathID : static_cast<int32_t>(d.objects[i].pathID);
                EXPECT_EQ(f.file->GetObjects()[i].pathID, expected);
            }
            EXPECT_EQ(f.file->GetScriptTypes()[0].pathID, 99);
            EXPECT_EQ(f.file->GetExternal(0).guid.data[3], 77u);
            // Object bytes are compared for little-endian files alone. A big-endian object without
            // a stored tree cannot be read, and trying would log an error for each one.
            if (!big)
            {
                std::vector<Bytes> rewritten;
                ReadAllObjects(*f.file, &rewritten);
                ASSERT_EQ(rewritten.size(), 5u);
                for (size_t i = 0; i < 5; ++i)
                    EXPECT_EQ(rewritten[i], d.objects[i].payload);
                EXPECT_EQ(log.Count(), 0u);
            }
        }
    }
}

// Files with stored trees in every version that has objects and the tree
// forms: a tree equal to the class's layout reads through the streamed
// reader, and the comparison's answer stays in the type record.
// The big-endian form of a component-less game object's streamed bytes:
// component count, layer and name length swapped, the tag swapped.
Bytes SwapGameObjectPayload(const Bytes& little)
{
    Bytes big = little;
    // The three 32-bit fields before the name sit at fixed places only because the component count
    // is zero; entries for components would push the layer and the name further back.
    for (size_t at : {size_t(0), size_t(4), size_t(8)})
        std::reverse(big.begin() + at, big.begin() + at + 4);
    // The tag is found from the end because the name before it varies in length. The last three
    // bytes are the 2-byte tag and the active flag, so in the 19 bytes for a one-letter name the
    // tag is at 16 and 17.
    const size_t tag = big.size() - 3;
    std::swap(big[tag], big[tag + 1]);
    return big;
}

// Opens and reads files with a stored copy of the current layout, in both byte orders.
// Little-endian objects can then use the streamed reader, while big-endian ones have to be read
// through the tree, and both must end in the same state.
TEST_F(SerializedFileTest, WrittenFilesWithTreesRoundTripInEveryVersion)
{
    for (uint32_t version = 5; version <= 17; ++version)
    {
        for (bool big : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (big ? " big" : " little"));
            LogCapture log;
            SerializedFileDescription d;
            d.version = version;
            d.bigEndian = big;
            d.enableTypeTree = true;
            TypeEntry type = GameObjectType();
            type.tree = GameObjectTree(version, big);
            // An empty result would mean that the tree could not be written in this version's
            // form, and the failure would then surface much later as a refused file.
            ASSERT_FALSE(type.tree.empty());
            d.types.push_back(type);
            std::vector<Bytes> little;
            for (int i = 0; i < 4; ++i)
            {
                ObjectEntry o = GameObjectEntry(1 + 3 * i, version >= 16 ? 0 : 1, "");
                little.push_back(GameObjectPayload(("tree object " + std::to_string(i)).c_str(), 3 * i));
                // The stored bytes must follow the order of the file, while the little-endian copy
                // is kept as the expected result: objects are streamed out again in the machine's
                // own order whichever way they were stored.
                o.payload = big ? SwapGameObjectPayload(little.back()) : little.back();
                d.objects.push_back(o);
            }
            // The version 5 file is written without an external; from 6 on one is added, so that
            // the table after the objects is decoded too.
            if (version >= 6)
            {
                ExternalEntry e;
                e.pathName = "sharedassets0.assets";
                d.externals.push_back(e);
            }
            MemoryFile f(WriteSerializedFile(d));
            ASSERT_EQ(f.result, 0);
            ASSERT_NE(f.file->GetTypes()[0].tree, nullptr);
            // Opening decodes the tree but does not compare it. The comparison waits for the first
            // object of the type, so the state goes from -1 here to 0 after the reads below.
            EXPECT_EQ(f.file->GetTypes()[0].treeState, -1);
            std::vector<Bytes> rewritten;
            ReadAllObjects(*f.file, &rewritten);
            ASSERT_EQ(rewritten.size(), 4u);
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(rewritten[i], little[i]);
            EXPECT_EQ(f.file->GetTypes()[0].treeState, 0);
            // The streamed message is evaluated only when the check fails. The count is then above
            // zero, so taking the first entry is in range.
            EXPECT_EQ(log.Count(), 0u) << log.Entries()[0].message;
        }
    }
}

// A stored tree that differs from the class's layout drives the tolerant
// reader; reading fewer bytes than stored is not a mismatch, more is.
TEST_F(SerializedFileTest, DifferingTreeReadsThroughTheTolerantReader)
{
    // A tree is generated from a live object, so one is produced for this purpose and freed once
    // its layout has been taken.
    Object* probe = Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 999990, kMemSerialization,
                                    kCreateObjectFromNonMainThread);
    TypeTree tree;
    GenerateObjectTypeTree(*probe, tree, 0);
    DeleteObjectMemory(probe);
    // The comparison takes in node versions, so this one change makes the whole tree count as
    // different. The field names and types stay the same, so the tolerant reader can still match
    // every field and the values below must come through complete.
    tree.GetNode(tree.Root()).m_Version = 42; // same fields, another version
    dynamic_array<uint8_t> stored(kMemSerialization);
    // Encoded for version 17 in little-endian order, which has to agree with the version set on
    // the description below; the writer puts these bytes in the file as they are.
    ASSERT_TRUE(tree.WriteStored(stored, 17, false));

    SerializedFileDescription d = Golden16Description();
    d.version = 17;
    d.enableTypeTree = true;
    d.types[0].tree.assign(stored.begin(), stored.end());
    d.objects[0].payload = GameObjectPayload("tolerant", 5);
    // Three bytes follow the last field that the tree describes. The tolerant reader stops before
    // them without a message, whereas LayoutMismatchIsReported shows the same surplus being an
    // error for the streamed reader.
    d.objects[0].payload.insert(d.objects[0].payload.end(), {9, 9, 9});
    MemoryFile f(WriteSerializedFile(d));
    ASSERT_EQ(f.result, 0);
    LogCapture log;
    GameObject* object = static_cast<GameObject*>(Object::Produce(
        TypeOf<GameObject>(), TypeOf<GameObject>(), 999988, kMemSerialization, kCreateObjectFromNonMainThread));
    bool tolerant = false;
    // The return value is the tree owned by the file's type record, not a copy, so it is valid no
    // longer than the file.
    EXPECT_EQ(f.file->ReadObject(1, 1, false, *object, &tolerant), f.file->GetTypes()[0].tree);
    EXPECT_TRUE(tolerant);
    EXPECT_EQ(f.file->GetTypes()[0].treeState, 1);
    EXPECT_STREQ(object->GetName(), "tolerant");
    EXPECT_EQ(object->GetLayer(), 5u);
    EXPECT_EQ(log.Count(), 0u);
    DeleteObjectMemory(object);
}

// A source of a given length whose bytes are all zero.
class ZeroSource : public CacheReaderBase
{
public:
    // Claims a length without holding any data, which lets the size limit be tested without
    // allocating 4 GiB.
    explicit ZeroSource(uint64_t length) : m_Length(length) {}
    // Ignores the position, since every byte of the source is the same.
    void DirectRead(void* destination, uint64_t, size_t count) override { std::memset(destination, 0, count); }
    void LockBlock(size_t, uint8_t** start, uint8_t** end) override { *start = *end = nullptr; }
    void UnlockBlock(size_t) override {}
    uint64_t GetBlockSize() const override { return 4096; }
    core::string GetPathName() const override { return core::string("huge"); }
    uint64_t GetFileLength() const override { return m_Length; }

private:
    uint64_t m_Length;
};

TEST_F(SerializedFileTest, FilesOf4GiBOrMoreAreTooLarge)
{
    LogCapture log;
    // 2 to the power 32, the first length that the 32-bit fileSize field cannot express.
    ZeroSource huge(4294967296ull);
    SerializedFile* file = new SerializedFile();
    EXPECT_EQ(file->OpenForReading(huge, nullptr, 0), 2);
    // A refused file still holds its first reference and has to be released like one that opened.
    file->Release();
    EXPECT_TRUE(log.Contains(LogType_Error,
                             "Serialized file size of 4.00 GB (4294967296 bytes) exceeds maximum. File name: huge.  "
                             "Serialized files over 4.00 GB (4294967295 bytes) cannot be loaded by the player."));
    // One byte less is not refused for its size (these zeros are refused
    // for their header).
    ZeroSource largest(4294967295ull);
    file = new SerializedFile();
    // Getting -1 and not 2 shows that the size test let this length pass and that a later check
    // refused the file, so the limit of 4294967295 is inclusive.
    EXPECT_EQ(file->OpenForReading(largest, nullptr, 0), -1);
    file->Release();
}

// A big-endian object with a stored tree equal to the class's layout is read,
// byte-swapped, through its tree.
TEST_F(SerializedFileTest, BigEndianObjectWithATreeReadsSwapped)
{
    // Starts from the golden file whose object cannot be read and gives it a tree and a full
    // payload. The tree is what makes the difference, because the reader that follows a tree can
    // swap bytes and the streamed one cannot.
    SerializedFileDescription d = Golden17Description();
    d.enableTypeTree = true;
    d.types[0].tree = GameObjectTree(17, true);
    // Component count, layer 5, name "A" with padding, tag 0x0102, active.
    d.objects[0].payload = {0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 'A', 0, 0, 0, 0x01, 0x02, 1};
    MemoryFile f(WriteSerializedFile(d));
    ASSERT_EQ(f.result, 0);
    LogCapture log;
    GameObject* object = static_cast<GameObject*>(Object::Produce(
        TypeOf<GameObject>(), TypeOf<GameObject>(), 999986, kMemSerialization, kCreateObjectFromNonMainThread));
    bool tolerant = false;
    f.file->ReadObject(2, 1, true, *object, &tolerant);
    // True although the stored tree equals the current layout: with a big-endian file the byte
    // order alone is enough to send the read through the tree.
    EXPECT_TRUE(tolerant);
    EXPECT_STREQ(object->GetName(), "A");
    EXPECT_EQ(object->GetLayer(), 5u);
    // The two bytes of the tag differ, so a read without swapping would give 0x0201. In the same
    // way the layer above would come out as 0x05000000 instead of 5.
    EXPECT_EQ(object->GetTag(), 0x0102);
    EXPECT_EQ(log.Count(), 0u);
    DeleteObjectMemory(object);
}

// A file embedded at an offset inside a larger one (a multiple of 16, as
// archives place them: the streamed reader aligns by absolute position).
TEST_F(SerializedFileTest, OpensAtAStartOffsetWithinTheAvailableBytes)
{
    Bytes outer = kGolden15;
    // 48 is three times 16, so the position of every field modulo 16 is the same as in the file on
    // its own. With another offset the streamed reader, which aligns by absolute position, would
    // skip a different number of padding bytes.
    outer.insert(outer.begin(), 48, 0xee);
    outer.resize(outer.size() + 11, 0xee);
    // The size passed is exactly that of the embedded file, so the 11 bytes after it are outside
    // what may be read.
    MemoryFile f(outer, 0, 48, static_cast<int64_t>(kGolden15.size()));
    ASSERT_EQ(f.result, 0);
    std::vector<Bytes> rewritten;
    ReadAllObjects(*f.file, &rewritten);
    ASSERT_EQ(rewritten.size(), 2u);
    EXPECT_EQ(rewritten[1], GameObjectPayload("B"));

    LogCapture log;
    // The header names 171 bytes and only 170 are offered. The missing byte does exist in the
    // outer buffer, so the refusal comes from the given size and not from reaching the end of the
    // data.
    MemoryFile shortened(outer, 0, 48, static_cast<int64_t>(kGolden15.size()) - 1);
    EXPECT_EQ(shortened.result, -1);
}

// One way to spoil the base description. plant is a plain function pointer, so the lambdas in the
// table cannot capture anything and must work from the description alone.
struct Fault
{
    const char* name;
    void (*plant)(SerializedFileDescription&);
    // -1 for an invalid file; a version that is too new gives 1, so callers can tell the two
    // apart.
    int result;
    // Text that must appear among the logged errors. Null means that the refusal must log nothing
    // at all.
    const char* message;
};

// Holds two objects, a script type and an external, so that every fault has something to spoil:
// order and duplicates need two entries, and the script faults need a script that names a file.
// Moving from version 15 to 16 turns the type IDs from class ID 1 into index 0.
SerializedFileDescription FaultBase()
{
    SerializedFileDescription d = Golden15Description();
    d.version = 16;
    d.objects[0].typeID = 0;
    d.objects[1].typeID = 0;
    ExternalEntry e;
    e.pathName = "x";
    d.externals.push_back(e);
    d.scriptTypes.push_back({1, 3});
    return d;
}

// Fields under faults replace a value as it is written while the rest of the file stays as it was,
// as with a type count of -1 before one real entry. The other cases change the description itself,
// giving a file that is laid out consistently but breaks a rule. The expected message matters as
// much as the result, because nearly all cases return -1 and the text alone tells which check
// refused the file.
const Fault kFaults[] = {
    {"truncated header", [](SerializedFileDescription& d) { d.faults.truncateTo = 19; }, -1,
     "the file is shorter than its header"},
    {"truncated data", [](SerializedFileDescription& d) { d.faults.truncateTo = 150; }, -1,
     "the header's sizes do not fit the file"},
    {"huge metadata size", [](SerializedFileDescription& d) { d.faults.metadataSize = 0x7ffffff0; }, -1,
     "the header's sizes do not fit the file"},
    {"metadata size all ones", [](SerializedFileDescription& d) { d.faults.metadataSize = 0xffffffff; }, -1,
     "the header is inconsistent"},
    {"file size zero", [](SerializedFileDescription& d) { d.faults.fileSize = 0; }, -1,
     "the header's sizes do not fit the file"},
    {"data offset past the file", [](SerializedFileDescription& d) { d.faults.dataOffset = 0x10000; }, -1,
     "the header's sizes do not fit the file"},
    {"version 1", [](SerializedFileDescription& d) { d.faults.headerVersion = 1; }, -1, "the header is inconsistent"},
    {"version 18", [](SerializedFileDescription& d) { d.faults.headerVersion = 18; }, 1, nullptr},
    {"endianness 2", [](SerializedFileDescription& d) { d.faults.endiannessByte = 2; }, -1,
     "the endianness byte is neither 0 nor 1"},
    {"platform", [](SerializedFileDescription& d) { d.targetPlatform = 13; }, -1,
     "The file can not be loaded because it was created for another build target that is not compatible with this "
     "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's "
     "Build target is: 13\n"},
    {"negative type count", [](SerializedFileDescription& d) { d.faults.typeCount = -1; }, -1,
     "the type count is negative or larger than the metadata"},
    {"huge type count", [](SerializedFileDescription& d) { d.faults.typeCount = 0x7fffffff; }, -1,
     "the type count is negative or larger than the metadata"},
    {"negative object count", [](SerializedFileDescription& d) { d.faults.objectCount = -2; }, -1,
     "the object count is negative or larger than the metadata"},
    {"huge object count", [](SerializedFileDescription& d) { d.faults.objectCount = 100000000; }, -1,
     "the object count is negative or larger than the metadata"},
    {"huge script count", [](SerializedFileDescription& d) { d.faults.scriptTypeCount = 0x40000000; }, -1,
     "the script type count is negative or larger than the metadata"},
    {"negative external count", [](SerializedFileDescription& d) { d.faults.externalCount = INT32_MIN; }, -1,
     "the external count is negative or larger than the metadata"},
    {"object past the file", [](SerializedFileDescription& d) { d.faults.byteStart.push_back({1, 0xfffffff0}); }, -1,
     "an object's bytes lie outside the file"},
    {"object size past the file", [](SerializedFileDescription& d) { d.faults.byteSize.push_back({0, 1000}); }, -1,
     "an object's bytes lie outside the file"},
    {"type index past the types", [](SerializedFileDescription& d) { d.objects[1].typeID = 1; }, -1,
     "an object's type index lies past the type entries"},
    {"type ID naming no type entry (version 15)", [](SerializedFileDescription& d) {
         // At version 15 types are looked up by class ID, so both objects need new IDs. The single
         // type entry has class 1: the first object finds it, and 4 matches nothing.
         d.version = 15;
         d.objects[0].typeID = 1; // the game-object entry
         d.objects[1].typeID = 4;
     }, -1, "an object's type ID names no type entry"},
    {"script index past the scripts", [](SerializedFileDescription& d) { d.objects[0].scriptTypeIndex = 5; }, -1,
     "a script type index lies past the script types"},
    {"script in an unlisted file", [](SerializedFileDescription& d) { d.scriptTypes[0].fileID = 2; }, -1,
     "a script names an external file that the file does not list"},
    {"unsorted path IDs", [](SerializedFileDescription& d) { std::swap(d.objects[0].pathID, d.objects[1].pathID); }, -1,
     "the object table is not in strictly ascending path-ID order"},
    {"duplicate path IDs", [](SerializedFileDescription& d) { d.objects[1].pathID = d.objects[0].pathID; }, -1,
     "the object table is not in strictly ascending path-ID order"},
    {"stripped mismatch", [](SerializedFileDescription& d) { d.objects[1].stripped = 1; d.types[0].stripped = 0; }, -1,
     "Invalid serialized file. File: \"MemoryStream\""},
    {"extra metadata byte", [](SerializedFileDescription& d) { d.faults.extraMetadataBytes = 1; }, -1,
     "the metadata block is not consumed exactly"},
    {"version string", [](SerializedFileDescription& d) { d.versionString = "5.6.1f1"; }, -1,
     "Invalid serialized file version. File: \"MemoryStream\". Expected version: 2017.2.3z3. Actual version: 5.6.1f1."},
    {"version string after a line feed", [](SerializedFileDescription& d) { d.versionString = "x\n3"; }, -1,
     "Invalid serialized file version. File: \"MemoryStream\". Expected version: 2017.2.3z3. Actual version: x\n3."},
    {"unreadable tree", [](SerializedFileDescription& d) {
         // Both the flag and the bytes are set, so the open has a tree to decode. Eight bytes of
         // 0xff do not form one.
         d.enableTypeTree = true;
         d.types[0].tree = Bytes(8, 0xff);
     }, -1, "a stored type tree cannot be read"},
};

TEST_F(SerializedFileTest, EveryPlantedFaultIsRefusedWithItsMessage)
{
    {
        // The unspoiled base has to open without a message. Otherwise a case below could be
        // refused for a reason that has nothing to do with its fault.
        LogCapture log;
        MemoryFile f(WriteSerializedFile(FaultBase()));
        ASSERT_EQ(f.result, 0);
        EXPECT_EQ(log.Count(), 0u);
    }
    for (const Fault& fault : kFaults)
    {
        SCOPED_TRACE(fault.name);
        SerializedFileDescription d = FaultBase();
        fault.plant(d);
        LogCapture log;
        MemoryFile f(WriteSerializedFile(d));
        EXPECT_EQ(f.result, fault.result);
        // The version 18 case is the one without a message: it is reported through its result
        // alone, and the other branch checks that the log stays empty.
        if (fault.message != nullptr)
            EXPECT_TRUE(log.Contains(LogType_Error, fault.message)) << (log.Count() ? log.Entries()[0].message : "");
        else
            EXPECT_EQ(log.Count(), 0u);
    }
}

// These files have no type trees, so the version string decides whether their objects can be read.
// The rule gives way when there are no objects to read or when the file is opened as built-in
// resources.
TEST_F(SerializedFileTest, VersionStringRules)
{
    struct Case
    {
        const char* text;
        uint32_t flags;
        bool objects;
        bool opens;
    };
    // The exact expected string opens. Once there is a line feed, the part after it decides: 2 is
    // accepted after any text, while 2x is refused even after the right version. Together with the
    // fault case that ends in 3, this shows that the whole remainder has to match, not just its
    // first character.
    const Case cases[] = {
        {"2017.2.3z3", 0, true, true},      {"anything\n2", 0, true, true},
        {"2017.2.3z3\n2x", 0, true, false}, {"2017.2.3z4", 0, true, false},
        {"old", kSerializedFileBuiltinResourcesFlag, true, true}, {"old", 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SerializedFileDescription d = Golden16Description();
        d.versionString = c.text;
        // Clearing the objects leaves the type entry in place, so it is the lack of objects that
        // lets the file with the version string old open.
        if (!c.objects)
            d.objects.clear();
        LogCapture log;
        MemoryFile f(WriteSerializedFile(d), c.flags);
        EXPECT_EQ(f.result == 0, c.opens);
    }
}

// Below version 16 an object names its type by the stored class ID and
// carries its own class: a mismatch gets a record of the object's class that
// is never compared; an obsolete class is replaced through a new record.
TEST_F(SerializedFileTest, ClassFixUpsOfOldVersionsAndObsoleteClasses)
{
    // The first object names the entry of its own class and keeps it. The second names the class-4
    // entry but stores class 1, so the open appends a third record for it and the two stored
    // entries become three.
    SerializedFileDescription d = Golden15Description();
    d.types.push_back(GameObjectType());
    d.types[1].classID = 4;
    d.objects[1].typeID = 4; // names the class-4 entry but is a game object
    MemoryFile f(WriteSerializedFile(d));
    ASSERT_EQ(f.result, 0);
    ASSERT_EQ(f.file->GetTypes().size(), 3u);
    // Looked up through the object's own type index, so the test does not depend on where in the
    // vector the new record was put.
    const SerializedFileTypeRecord& added = f.file->GetTypes()[f.file->GetObjects()[1].typeIndex];
    EXPECT_EQ(added.type, TypeOf<GameObject>());
    // The new record is for a class other than the one the named entry describes, so a tree from
    // that entry must not be held against the current layout of GameObject.
    EXPECT_EQ(added.compare, 0);
    EXPECT_EQ(f.file->GetObjects()[0].typeIndex, 0u);

    // A negative stored class other than -1 (version 16 keeps it) leaves
    // the object classless through a new record.
    SerializedFileDescription obsolete = Golden16Description();
    obsolete.types[0].classID = -5;
    MemoryFile g(WriteSerializedFile(obsolete));
    // An object without a class does not make the file invalid. It stays in the table and has no
    // type, so nothing can be produced for it.
    ASSERT_EQ(g.result, 0);
    EXPECT_EQ(g.file->GetObjectType(1), nullptr);
}

// A MonoBehaviour naming script 12000 of the built-in resources becomes 218.
TEST_F(SerializedFileTest, BuiltinScriptBehaviourBecomesClass218)
{
    // Class 114 becomes 218 through a chain of references, each set up here: the object points at
    // script type 0, that names path ID 12000 in external 1, and the path of external 1 is that of
    // the built-in resources.
    SerializedFileDescription d = Golden16Description();
    d.types[0].classID = 114;
    d.objects[0].scriptTypeIndex = 0;
    d.scriptTypes[0] = {1, 12000};
    d.externals[0].pathName = "library/dorod default resources";
    MemoryFile f(WriteSerializedFile(d));
    ASSERT_EQ(f.result, 0);
    const SerializedFileTypeRecord& record = f.file->GetTypes()[f.file->GetObjects()[0].typeIndex];
    EXPECT_EQ(record.type, ClassIDToType(218));
}

// A streamed read that does not consume the object's bytes exactly names
// the class, and the object's file and path ID.
TEST_F(SerializedFileTest, LayoutMismatchIsReported)
{
    SerializedFileDescription d = Golden16Description();
    // The file has no trees, so the streamed reader is used. It consumes the 19 bytes of the game
    // object and the stored size is now 22, which are the two numbers in the message below.
    d.objects[0].payload.insert(d.objects[0].payload.end(), {1, 2, 3});
    MemoryFile f(WriteSerializedFile(d));
    ASSERT_EQ(f.result, 0);
    LogCapture log;
    ReadAllObjects(*f.file);
    EXPECT_TRUE(log.Contains(LogType_Error,
                             "Mismatched serialization in the builtin class 'GameObject'. (Read 19 bytes but expected 22 bytes)"));
    EXPECT_TRUE(log.Contains(LogType_Error, "path ID 1 of class 1 in 'MemoryStream'"));
}

TEST_F(SerializedFileTest, BuiltinResourceObjectsGetHideFlags63)
{
    MemoryFile f(kGolden16, kSerializedFileBuiltinResourcesFlag);
    ASSERT_EQ(f.result, 0);
    Object* object = Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 999996, kMemSerialization,
                                     kCreateObjectFromNonMainThread);
    // The persistent argument is what makes IsPersistent true below, while the hide flags come
    // from the flag given when the file was opened.
    f.file->ReadObject(1, 1, true, *object, nullptr);
    EXPECT_EQ(object->GetHideFlags(), 63);
    EXPECT_TRUE(object->IsPersistent());
    DeleteObjectMemory(object);
}

// Every prefix of every golden file and a thousand seeded byte flips of each
// go through open and read-all: an error or a result, never a crash or a
// read outside the data (run under ASan).
TEST_F(SerializedFileTest, TruncationsAndByteFlipsOfTheGoldenFilesAreHandled)
{
    LogCapture log;
    // With a fixed seed this generator yields the same sequence on every platform, so a failing
    // case comes back on the next run.
    std::mt19937 random(20);
    for (const Golden& golden : kGoldens)
    {
        SCOPED_TRACE(golden.name);
        // Starts with an empty file and stops one byte short of the whole. Each prefix must be
        // refused, since even the longest is smaller than the size its header names.
        for (size_t length = 0; length < golden.bytes->size(); ++length)
        {
            MemoryFile f(Bytes(golden.bytes->begin(), golden.bytes->begin() + length));
            EXPECT_NE(f.result, 0) << length;
        }
        for (int flip = 0; flip < 1000; ++flip)
        {
            Bytes bytes = *golden.bytes;
            const int flips = 1 + static_cast<int>(random() % 3);
            // The mask lies between 1 and 255, so one change always alters its byte; two changes
            // that hit the same byte may still cancel out.
            for (int k = 0; k < flips; ++k)
                bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
            MemoryFile f(bytes);
            // The result is not asserted, because a change inside a payload, a hash or a GUID can
            // leave a file that opens properly. Such a file is read in full, so that damaged
            // object bytes pass through the readers as well.
            if (f.result == 0)
                ReadAllObjects(*f.file);
        }
    }
}

namespace
{
// Appends one node of the old recursive tree form: two terminated strings, then six 32-bit words
// with the low byte first. The children follow their parent directly, so the caller has to append
// exactly as many nodes as it announced in children.
void PutOldNode(Bytes& out, const char* type, const char* name, int32_t size, uint32_t meta, uint32_t children)
{
    auto put = [&out](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    out.insert(out.end(), type, type + std::strlen(type) + 1);
    out.insert(out.end(), name, name + std::strlen(name) + 1);
    put(static_cast<uint32_t>(size));
    put(0);    // index
    put(0);    // array flag
    put(1);    // version
    put(meta);
    put(children);
}

// An old behaviour's stored tree in the form of version and byte order:
// m_GameObject (8 bytes), m_Enabled (1 byte, aligned), then m_Script (8
// bytes) unless withScript is cleared.
Bytes OldBehaviourTree(uint32_t version, bool bigEndian, bool withScript)
{
    Bytes recursive;
    // The root has no fixed size, hence -1. Its child count must drop to 2 when m_Script is left
    // out, or the decoder would look for a third node past the end.
    PutOldNode(recursive, "MonoBehaviour", "Base", -1, 0, withScript ? 3 : 2);
    PutOldNode(recursive, "PPtr<GameObject>", "m_GameObject", 8, 0, 0);
    // 0x4000 marks the field as aligned afterwards. The single byte at offset 8 is then followed
    // by three of padding, which puts m_Script at offset 12, where OldBehaviourPayload writes it.
    PutOldNode(recursive, "UInt8", "m_Enabled", 1, 0x4000, 0);
    if (withScript)
        PutOldNode(recursive, "PPtr<MonoScript>", "m_Script", 8, 0, 0);
    TypeTree tree;
    const uint8_t* cursor = recursive.data();
    // Decoded as version 9 in little-endian order, the form written above, then stored again in
    // the form that was asked for. One hand-written encoding thus serves other versions and both
    // byte orders.
    EXPECT_TRUE(tree.ReadStored(cursor, recursive.data() + recursive.size(), 9, false));
    dynamic_array<uint8_t> stored(kMemTypeTree);
    EXPECT_TRUE(tree.WriteStored(stored, version, bigEndian));
    return Bytes(stored.begin(), stored.end());
}

// Twelve bytes for the first two fields with padding, then the script's file ID and path ID, 20 in
// total. The first twelve are the same in both byte orders, because the tests open these files
// without ever reading the objects; the script reference alone has to follow the order of the
// file.
Bytes OldBehaviourPayload(int32_t scriptFile, int32_t scriptPathID, bool bigEndian)
{
    Bytes payload = {0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0};
    for (int32_t value : {scriptFile, scriptPathID})
    {
        // For the value 7 the big-endian shifts are 24, 16, 8 and 0, giving 0 0 0 7; the
        // little-endian ones run the other way and give 7 0 0 0.
        for (int i = 0; i < 4; ++i)
            payload.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * (bigEndian ? 3 - i : i))));
    }
    return payload;
}

// enableTypeTree is not set, since versions below 13 store trees without a flag for it. The script
// type list is left empty as well, so the entries found after the open must come from the objects'
// bytes.
SerializedFileDescription OldBehaviours(uint32_t version, bool bigEndian, bool withScript)
{
    SerializedFileDescription d;
    d.version = version;
    d.bigEndian = bigEndian;
    TypeEntry type;
    type.classID = 114;
    type.tree = OldBehaviourTree(version, bigEndian, withScript);
    d.types.push_back(type);
    // The first two objects share a reference and the third differs, so a correct open yields two
    // script types for three objects.
    const int32_t scripts[3][2] = {{0, 7}, {0, 7}, {0, -9}};
    for (int64_t p = 1; p <= 3; ++p)
    {
        ObjectEntry o;
        o.pathID = p;
        o.typeID = 114;
        o.classID = 114;
        o.payload = OldBehaviourPayload(scripts[p - 1][0], scripts[p - 1][1], bigEndian);
        d.objects.push_back(o);
    }
    return d;
}
} // namespace

// Up to version 10 a behaviour's script reference lies in its bytes, found
// through its stored tree: equal references share one script type entry,
// and a tree without m_Script or a reference past the object's bytes fails
// the open.
TEST_F(SerializedFileTest, OldBehavioursTakeTheirScriptFromTheirBytes)
{
    for (uint32_t version : {9u, 10u})
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big" : " little"));
            MemoryFile f(WriteSerializedFile(OldBehaviours(version, bigEndian, true)));
            ASSERT_EQ(f.result, 0);
            ASSERT_EQ(f.file->GetScriptTypes().size(), 2u);
            EXPECT_EQ(f.file->GetScriptTypes()[0].fileID, 0);
            EXPECT_EQ(f.file->GetScriptTypes()[0].pathID, 7);
            // The stored path ID is a signed 32-bit value and has to be widened with its sign.
            // Widened as unsigned it would come out as 4294967287.
            EXPECT_EQ(f.file->GetScriptTypes()[1].pathID, -9);
            const int64_t expected[3] = {7, 7, -9};
            for (int64_t p = 1; p <= 3; ++p)
            {
                const TypeRecord* type = nullptr;
                LocalFileObjectIdentifier script;
                MemLabel label = kMemSerialization;
                // Objects 1 and 2 must both lead to the shared entry, so this checks the index
                // given to each object as well as the list built from them.
                ASSERT_TRUE(f.file->GetProduceInfo(p, type, script, label));
                EXPECT_EQ(type, ClassIDToType(114));
                EXPECT_EQ(script.fileID, 0);
                EXPECT_EQ(script.pathID, expected[p - 1]);
            }

            LogCapture log;
            MemoryFile noScript(WriteSerializedFile(OldBehaviours(version, bigEndian, false)));
            EXPECT_EQ(noScript.result, -1);
            SerializedFileDescription shortObject = OldBehaviours(version, bigEndian, true);
            // The reference fills bytes 12 to 20 of the object, so at 16 its file ID is still
            // whole and its path ID is cut off. The object's size in the table shrinks with the
            // payload, so its range is valid, and the script extraction itself has to notice. One
            // such object makes the whole open fail.
            shortObject.objects[1].payload.resize(16);
            MemoryFile cut(WriteSerializedFile(shortObject));
            EXPECT_EQ(cut.result, -1);
            EXPECT_TRUE(log.Contains(LogType_Error, "Script extraction failure"));
        }
    }
}

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedResource.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"

namespace
{
// A game object that notes the resource images its streamed read was given.
class ImageNotingGameObject : public GameObject
{
public:
    ImageNotingGameObject(MemLabel label, ObjectCreationMode mode) : GameObject(label, mode) {}
    using GameObject::VirtualRedirectTransfer;
    // Takes the place of the streamed read alone. The using declaration above keeps the base's
    // overloads for other transfer types visible, which this override would otherwise hide.
    void VirtualRedirectTransfer(StreamedBinaryReader& transfer) override
    {
        // The slots are noted before the base reads any field, while the reader is still in the
        // state in which ReadObject handed it over.
        for (int slot = 0; slot < 3; ++slot)
            seen[slot] = transfer.GetCachedReader().GetResourceImage(slot);
        GameObject::VirtualRedirectTransfer(transfer);
    }
    // Static because the object is made through a factory and the test holds it only as an Object.
    // The values are those of the most recent streamed read.
    static ResourceImage* seen[3];
};
ResourceImage* ImageNotingGameObject::seen[3] = {nullptr, nullptr, nullptr};

// A minimal type with just what the streaming helpers call, GetType and Transfer. It holds both
// kinds of field that carry a resource path, so one pass covers the two.
struct ResourcePaths
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(info);
        TRANSFER(resource);
    }
    StreamingInfo info;
    StreamedResource resource;
    static TypeRecord s_Record;
};
TypeRecord ResourcePaths::s_Record;
} // namespace

// The streamed reader of an object gets the file's resource images.
TEST_F(SerializedFileTest, StreamedReadsSeeTheResourceImages)
{
    const std::string folder = testing::TempDir();
    // The process ID keeps test processes that share a temporary folder from writing or removing
    // each other's file.
    const std::string imagePath = folder + "images_" + std::to_string(getpid()) + ".resG";
    ASSERT_TRUE(WriteBytesToFile(imagePath, {1, 2, 3, 4}));
    ResourceImage* images[3] = {new ResourceImage(imagePath.c_str()), nullptr, nullptr};
    // Removed as soon as the image object exists, so nothing is left in the folder even if an
    // assertion below ends the test early. From here on the image is compared by address alone.
    std::remove(imagePath.c_str());
    // The opened file takes over the images and frees them, so this pointer serves for comparison
    // and must not be deleted here.
    ResourceImage* const kept = images[0];

    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(kGolden16.data(), kGolden16.data() + kGolden16.size());
    MemoryCacheReader source(bytes);
    SerializedFile* file = new SerializedFile(kMemSerialization);
    ASSERT_EQ(file->OpenForReading(source, images, 0), 0);

    // The type record is shared by the whole process. Replacing its factory makes Produce create
    // the noting subclass while the object still counts as a GameObject.
    TypeRecord& record = const_cast<TypeRecord&>(*TypeOf<GameObject>());
    const ObjectFactory saved = record.factory;
    record.factory = &ObjectFactoryHelper<ImageNotingGameObject>::Create;
    Object* object = Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 999990, kMemSerialization,
                                     kCreateObjectFromNonMainThread);
    // Restored straight after the one production and before the assertion that may return from the
    // test; otherwise later tests would get the subclass too.
    record.factory = saved;
    ASSERT_NE(object, nullptr);
    file->ReadObject(1, kSerializedFileLoadingMode, true, *object, nullptr);
    EXPECT_EQ(ImageNotingGameObject::seen[0], kept);
    EXPECT_EQ(ImageNotingGameObject::seen[1], nullptr);
    EXPECT_EQ(ImageNotingGameObject::seen[2], nullptr);
    DeleteObjectMemory(object);
    file->Release();
}

// Resource paths read from a file may name only the data folder (relative
// paths), archives and memory files; others are emptied with a message.
// Reads that are not from a file keep every path.
TEST_F(SerializedFileTest, ResourcePathsFromAFileStayInsideTheDataFolder)
{
    // The last case steps into a folder before climbing out, so looking at the start of a path is
    // not enough to refuse it. The empty path is kept and must not cause a message.
    const struct
    {
        const char* path;
        bool kept;
    } cases[] = {
        {"", true},
        {"sharedassets0.assets.resS", true},
        {"archive:/CAB-1/CAB-1.resS", true},
        {"mem:/clip.resS", true},
        {"/etc/passwd", false},
        {"../../secret.resS", false},
        {"data/../../secret.resS", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        ResourcePaths written;
        written.info.path = c.path;
        written.resource.m_Source = c.path;
        const std::vector<uint8_t> data = WriteStreamed(written);
        // The same bytes are read twice, first as a plain read and then as one from a serialized
        // file, so any difference in the outcome comes from the flag.
        for (uint32_t flags : {0u, uint32_t(kReadWriteFromSerializedFile)})
        {
            // A new capture for each pass, so a message from one read cannot count for the next.
            LogCapture log;
            ResourcePaths read;
            ReadStreamed(read, data, flags);
            // Without the flag every path is kept, including the absolute one and those that climb
            // out of the folder.
            const bool kept = c.kept || flags == 0;
            EXPECT_STREQ(read.info.path.c_str(), kept ? c.path : "");
            EXPECT_STREQ(read.resource.m_Source.c_str(), kept ? c.path : "");
            // Compared with the negated outcome, so this checks both ways: an emptied path must be
            // reported by name, and a kept path must not be.
            EXPECT_EQ(log.Contains(LogType_Error, ("The resource file '" + std::string(c.path) +
                                                   "' lies outside the data folder and is not opened.")
                                                      .c_str()),
                      !kept);
        }
    }
}

#undef GAME_OBJECT_A
#undef GAME_OBJECT_B
#undef HASH_LE
#undef HASH_BE
#undef VERSION_STRING
