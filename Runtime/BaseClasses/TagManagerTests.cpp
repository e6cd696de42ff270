/*
 * Checks the tag, layer and sorting-layer tables of TagManager by name and number lookups, by
 * comparing streamed bytes with bytes built by hand, and by reading stored data back in the
 * current and the first layout. TagBytes and StoredFixture supply the hand-made data, so a mistake
 * made alike in writing and reading still shows. ReadStreamed takes the current layout directly,
 * while ReadSafe goes by a type tree that describes the data. The fixture starts the engine
 * classes, makes managers through Make and destroys them after each test.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// The streamed layout written out by hand: u32 counts, strings as a signed
// 32-bit length, the bytes and zero padding to 4.
struct TagBytes
{
    std::vector<uint8_t> data;

    TagBytes& U32(uint32_t value)
    {
        // Shifting puts the low byte first whatever the host's byte order: 20 gives 20, 0, 0, 0.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    TagBytes& Str(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        // Padding counts from the start of the buffer, which works because each append here ends
        // on a multiple of 4. "Enemy" takes 4 + 5 bytes and 3 zeros, 12 in all; an empty string is
        // its zero length alone.
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    TagBytes& Strings(const std::vector<std::string>& texts)
    {
        U32(static_cast<uint32_t>(texts.size()));
        for (const std::string& text : texts)
            Str(text);
        return *this;
    }
    TagBytes& Sorting(const std::vector<std::pair<std::string, uint32_t>>& entries)
    {
        U32(static_cast<uint32_t>(entries.size()));
        for (const auto& entry : entries)
            Str(entry.first).U32(entry.second);
        return *this;
    }
};

std::vector<std::string> DefaultLayerNames()
{
    // Slots without a built-in name (3, 6, 7 and the user slots from 8) stay empty but still
    // count: the manager writes its layer list with all 32 places.
    std::vector<std::string> names(32);
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

// The manager as a game stores it: three user tags (the second unnamed), a
// short layer list naming a built-in slot and two user layers, and three
// sorting layers around the default.
TagBytes StoredFixture()
{
    TagBytes bytes;
    // A user tag's number is 20000 plus its place, so "Enemy" is 20000, the unnamed tag 20001 and
    // "Boss" 20002.
    bytes.Strings({"Enemy", "", "Boss"});
    // The place is the layer index: "Stored3" stands at 3, "Ground" at 8 and "Air" at 9. The list
    // ends after ten entries, so reading must cope with fewer than 32.
    bytes.Strings({"", "", "", "Stored3", "", "", "", "", "Ground", "Air"});
    // A layer's value is its place minus the default's place. With the default second,
    // "Background" has value -1 and "Foreground" 1.
    bytes.Sorting({{"Background", 7}, {"Default", 0}, {"Foreground", 9}});
    return bytes;
}

// Reads object from data laid out as tree describes, which may differ from the object's own
// current layout. The byte array and the source are declared before the reader, so they are
// destroyed after it.
template<class T>
void ReadSafe(T& object, const TypeTree& tree, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(object);
    reader.End();
}

// The first stored layout: one string field per layer, and no sorting layers.
struct TagManagerVersion1
{
    const TypeRecord* GetType() const { return &s_Record; }
    // The type-tree generator and the writer both run through this function, so a layer whose
    // present flag is false is missing from the description and from the bytes alike. Every flag
    // must be set before a transfer, as the array has no initial value.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(tags);
        for (int i = 0; i < 32; ++i)
        {
            if (present[i])
                transfer.Transfer(layers[i], fieldNames[i].c_str());
        }
    }
    dynamic_array<core::string> tags;
    core::string layers[32];
    bool present[32];
    // Held as members so that the c_str pointers handed to the transfer stay valid while the
    // object lives unchanged.
    std::string fieldNames[32];
    static TypeRecord s_Record;
};
TypeRecord TagManagerVersion1::s_Record;

class TagManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    // Produces a registered manager through the object factory and notes it for TearDown. A test
    // may call this several times, as the round-trip tests do for a source and a copy.
    TagManager* Make()
    {
        Object* object = Object::Produce(TypeOf<TagManager>(), TypeOf<TagManager>(), 0, kMemBaseObject,
                                         kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        m_Created.push_back(object);
        return static_cast<TagManager*>(object);
    }

    void TearDown() override
    {
        for (Object* object : m_Created)
            DestroySingleObject(object);
    }

    // Raw pointers that TearDown destroys; a test that destroyed one itself would have it
    // destroyed twice.
    std::vector<Object*> m_Created;
};
} // namespace

TEST_F(TagManagerTest, DefaultsRegisterTheBuiltinVocabularyAndUnknownNamesFindNothing)
{
    // Opened before the manager is made, so that a message logged while the defaults are
    // registered would be counted.
    LogCapture log;
    TagManager* manager = Make();
    EXPECT_EQ(log.Count(), 0u);

    // Names compare with case, so "player" is not "Player". A failed lookup answers -1, because 0
    // is a real tag, "Untagged".
    const std::pair<const char*, int32_t> tags[] = {
        {"Untagged", 0}, {"Respawn", 1},        {"Finish", 2}, {"EditorOnly", 3}, {"MainCamera", 5},
        {"Player", 6},   {"GameController", 7}, {"", -1},      {"Enemy", -1},     {"player", -1},
    };
    for (const auto& tag : tags)
        EXPECT_EQ(manager->StringToTag(core::string(tag.first)), tag.second) << tag.first;

    // The empty name finds nothing, although unused slots such as 3 read back as an empty name.
    const std::pair<const char*, int32_t> layers[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}, {"", -1}, {"Nope", -1},
    };
    for (const auto& layer : layers)
        EXPECT_EQ(manager->StringToLayer(core::string(layer.first)), layer.second) << layer.first;
    std::vector<std::string> expected = DefaultLayerNames();
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(std::string(manager->LayerToString(i).c_str()), expected[static_cast<size_t>(i)]) << i;

    ASSERT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_TRUE(manager->GetSortingLayers()[0].name == "Default");
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromName(core::string("Default")), 0u);
    // With one entry, value 1 lies past the end of the list, and the answer falls back to the
    // default's ID 0.
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(1), 0u);
    EXPECT_FALSE(manager->IsSortingLayerUniqueIDValid(1));
}

// Name-to-number and number-to-name are separate directions: a clash in one is logged and keeps
// the earlier entry, while the other direction is still added.
TEST_F(TagManagerTest, DuplicateRegistrationsKeepTheFirstEntryAndSayWhich)
{
    TagManager* manager = Make();
    InstanceID id = manager->GetInstanceID();
    LogCapture log;

    // Name taken: only the number is added.
    manager->RegisterDefaultTag(20000, core::string("Player"));
    // Number taken: only the name is added.
    manager->RegisterDefaultTag(5, core::string("Other"));
    // Layer 8 is free, so this call adds both directions quietly. The next one finds the number
    // taken, the one after it the name.
    manager->RegisterDefaultLayer(8, core::string("Enemy"));
    manager->RegisterDefaultLayer(8, core::string("Hero"));
    manager->RegisterDefaultLayer(9, core::string("Enemy"));
    // A repeated empty name is quiet.
    manager->RegisterDefaultLayer(10, core::string(""));
    manager->RegisterDefaultLayer(11, core::string(""));

    std::vector<CapturedLogEntry> entries = log.Entries();
    // The wording tells the clashes apart: "for name" means that the number was taken, the form
    // without it that the name was. The order is that of the calls above.
    const char* messages[] = {
        "Default GameObject Tag: Player already registered",
        "Default GameObject Tag for name: Other already registered",
        "Default GameObject BitMask for name: Hero already registered",
        "Default GameObject BitMask: Enemy already registered",
    };
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].message, messages[i]);
        EXPECT_EQ(entries[i].type, LogType_Log);
        EXPECT_EQ(entries[i].instanceID, id);
    }

    EXPECT_EQ(manager->StringToTag(core::string("Player")), 6);
    EXPECT_EQ(manager->StringToTag(core::string("Other")), 5);
    EXPECT_TRUE(manager->LayerToString(8) == "Enemy");
    EXPECT_EQ(manager->StringToLayer(core::string("Hero")), 8);
    // The two directions need not agree after a clash: layers 8 and 9 both read "Enemy", yet the
    // name answers 8, and "Hero" answers 8 although that layer reads "Enemy".
    EXPECT_EQ(manager->StringToLayer(core::string("Enemy")), 8);
    EXPECT_TRUE(manager->LayerToString(9) == "Enemy");
}

TEST_F(TagManagerTest, LayerIndicesOutsideTheRangeAreRefused)
{
    TagManager* manager = Make();
    LogCapture log;
    // Valid indices are 0 to 31, so 32 is the first one refused. Each of the five calls must log
    // one error and answer an empty name.
    for (int index : {32, 33, -1, INT_MAX, INT_MIN})
        EXPECT_TRUE(manager->LayerToString(index).empty()) << index;
    EXPECT_EQ(log.Count(LogType_Error, "Layer index out of bounds"), 5u);

    log.Clear();
    manager->RegisterDefaultLayer(32, core::string("Beyond"));
    EXPECT_EQ(log.Count(LogType_Error, "Layer index out of bounds"), 1u);
    // The refusal covers the name direction too; otherwise the name would lead to an index that
    // LayerToString rejects.
    EXPECT_EQ(manager->StringToLayer(core::string("Beyond")), -1);
}

TEST_F(TagManagerTest, DefaultsAreWrittenInTheStreamedLayout)
{
    TagManager* manager = Make();
    std::vector<uint8_t> written = WriteStreamed(*manager, kReadWriteFromSerializedFile);

    TagBytes expected;
    // Built-in tags are not written, so a fresh manager has an empty tag list, whereas the layer
    // list includes the built-in names.
    expected.Strings({}).Strings(DefaultLayerNames()).Sorting({{"Default", 0}});
    EXPECT_EQ(written, expected.data);
    // The sorting layers, byte for byte: count 1, "Default" padded to 8, ID 0.
    const std::vector<uint8_t> tail = {1, 0, 0, 0, 7, 0, 0, 0, 'D', 'e', 'f', 'a', 'u', 'l', 't', 0, 0, 0, 0, 0};
    // Must hold before the tail is cut out, since stepping back past the start of the vector is
    // undefined.
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(written.end() - static_cast<ptrdiff_t>(tail.size()), written.end()), tail);
}

TEST_F(TagManagerTest, ReadingRebuildsTagsLayersAndSortingLayersFromTheDefaults)
{
    TagManager* manager = Make();
    // A tag registered before the load does not survive it.
    manager->RegisterDefaultTag(20005, core::string("Stale"));
    TagBytes fixture = StoredFixture();
    LogCapture log;
    // The count of bytes read must match the whole fixture; a string length or padding read
    // differently would leave the two apart.
    EXPECT_EQ(ReadStreamed(*manager, fixture.data), fixture.data.size());
    EXPECT_EQ(log.Count(LogType_Error, ""), 0u);

    EXPECT_EQ(manager->StringToTag(core::string("Enemy")), 20000);
    EXPECT_EQ(manager->StringToTag(core::string("Boss")), 20002);
    EXPECT_EQ(manager->StringToTag(core::string("Stale")), -1);
    EXPECT_EQ(manager->StringToTag(core::string("MainCamera")), 5);

    // Only user layers 8 and 9 come from the data; the stored name of
    // layer 3 is ignored.
    EXPECT_EQ(manager->StringToLayer(core::string("Ground")), 8);
    EXPECT_EQ(manager->StringToLayer(core::string("Air")), 9);
    EXPECT_EQ(manager->StringToLayer(core::string("Stored3")), -1);
    EXPECT_TRUE(manager->LayerToString(3).empty());
    EXPECT_TRUE(manager->LayerToString(0) == "Default");
    EXPECT_TRUE(manager->LayerToString(10).empty());

    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 1);
    ASSERT_EQ(manager->GetSortingLayers().size(), 3u);
    EXPECT_TRUE(manager->GetSortingLayers()[2].name == "Foreground");
    // The flag is not among the stored fields of an entry, which are the name and the ID, so a
    // layer that was read has it off.
    EXPECT_FALSE(manager->GetSortingLayers()[2].locked);
}

TEST_F(TagManagerTest, SortingLayerArithmeticAroundTheDefaultEntry)
{
    TagManager* manager = Make();
    TagBytes fixture = StoredFixture();
    ReadStreamed(*manager, fixture.data);

    // The default stands at place 1, so ID 7 at place 0 gives 0 - 1 = -1 and ID 9 at place 2 gives
    // 1. Unknown IDs answer 0, the default's value.
    const std::pair<uint32_t, int> valueFromID[] = {{7, -1}, {0, 0}, {9, 1}, {42, 0}, {1, 0}};
    for (const auto& row : valueFromID)
        EXPECT_EQ(manager->GetSortingLayerValueFromUniqueID(row.first), row.second) << row.first;

    // The reverse adds the default's place: -1 leads to place 0 and 1 to place 2. Values 2 and -2
    // lead to places 3 and -1, outside the list, and answer ID 0. The extreme values must do the
    // same, although adding 1 to INT_MAX does not fit an int.
    const std::pair<int, uint32_t> idFromValue[] = {{-1, 7}, {0, 0}, {1, 9}, {2, 0}, {-2, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
    for (const auto& row : idFromValue)
        EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(row.first), row.second) << row.first;

    // An unknown name answers 0, just as "Default" does, so the result alone cannot tell a caller
    // whether the name exists.
    const std::pair<const char*, uint32_t> idFromName[] = {
        {"Background", 7}, {"Foreground", 9}, {"Default", 0}, {"", 0}, {"background", 0}, {"Missing", 0},
    };
    for (const auto& row : idFromName)
        EXPECT_EQ(manager->GetSortingLayerUniqueIDFromName(core::string(row.first)), row.second) << row.first;

    // Unlike the lookups above, this one separates the real default from an unknown ID.
    const std::pair<uint32_t, bool> valid[] = {{0, true}, {7, true}, {9, true}, {1, false}, {8, false}};
    for (const auto& row : valid)
        EXPECT_EQ(manager->IsSortingLayerUniqueIDValid(row.first), row.second) << row.first;
}

// A list without ID 0 gets the default at place 0 and the stored entries move up by one. Values
// then equal places: ID 3 has value 1 and ID 4 value 2.
TEST_F(TagManagerTest, StoredSortingLayersWithoutTheDefaultGetItInFront)
{
    TagManager* manager = Make();
    TagBytes bytes;
    bytes.Strings({}).Strings({}).Sorting({{"Back", 3}, {"Front", 4}});
    ReadStreamed(*manager, bytes.data);

    ASSERT_EQ(manager->GetSortingLayers().size(), 3u);
    EXPECT_TRUE(manager->GetSortingLayers()[0].name == "Default");
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(manager->GetSortingLayerValueFromUniqueID(3), 1);
    EXPECT_EQ(manager->GetSortingLayerValueFromUniqueID(4), 2);
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(2), 4u);
}

TEST_F(TagManagerTest, UnnamedTagsKeepTheirPlaceWhenWrittenToAFile)
{
    TagManager* manager = Make();
    ReadStreamed(*manager, StoredFixture().data);
    std::vector<uint8_t> written = WriteStreamed(*manager, kReadWriteFromSerializedFile);

    // Slot 3 stays empty here: the fixture's "Stored3" was dropped on reading, so it must not come
    // back on writing.
    std::vector<std::string> layers = DefaultLayerNames();
    layers[8] = "Ground";
    layers[9] = "Air";
    TagBytes expected;
    expected.Strings({"Enemy", "", "Boss"}).Strings(layers).Sorting({{"Background", 7}, {"Default", 0}, {"Foreground", 9}});
    EXPECT_EQ(written, expected.data);

    // A second manager shows that the written bytes alone carry the state: "Boss" is still 20002
    // only if the empty place before it was kept.
    TagManager* reloaded = Make();
    ReadStreamed(*reloaded, written, kReadWriteFromSerializedFile);
    EXPECT_EQ(reloaded->StringToTag(core::string("Boss")), 20002);
    EXPECT_EQ(reloaded->StringToLayer(core::string("Air")), 9);
    EXPECT_EQ(reloaded->GetSortingLayerValueFromUniqueID(7), -1);
}

// The list is built from the numbers, not from the order of registration: 20002 goes in before
// 20000 but is written third, and the free 20001 becomes an empty string. The tag at 30001 is
// neither written nor does it lengthen the list.
TEST_F(TagManagerTest, UnregisteredNumbersBetweenUserTagsAreWrittenAsEmptyPlacesUpTo30000)
{
    TagManager* manager = Make();
    manager->RegisterDefaultTag(20002, core::string("Third"));
    manager->RegisterDefaultTag(20000, core::string("First"));
    manager->RegisterDefaultTag(30001, core::string("NotWritten"));
    std::vector<uint8_t> written = WriteStreamed(*manager);

    // Only the start of the output is compared, as the layers follow. The leading count of 3 is
    // part of it, so a longer tag list would fail.
    TagBytes expected;
    expected.Strings({"First", "", "Third"});
    ASSERT_GE(written.size(), expected.data.size());
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + static_cast<ptrdiff_t>(expected.data.size())),
              expected.data);
}

TEST_F(TagManagerTest, TypeTreeListsTheThreeFieldsAtVersion2)
{
    TagManager* manager = Make();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The call goes through the base class, so the virtual dispatch has to reach the manager's own
    // fields.
    Object* asObject = manager;
    asObject->VirtualRedirectTransfer(generator);

    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type(), "TagManager");
    EXPECT_EQ(root.GetNode().m_Version, 2);
    std::vector<std::string> fields;
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    EXPECT_EQ(fields, (std::vector<std::string>{"tags:vector", "layers:vector", "m_SortingLayers:vector"}));

    // From the field the walk goes down to its array node and takes that node's last child, which
    // describes one element.
    TypeTreeIterator element = root.FirstChild().FirstChild().LastChild();
    EXPECT_STREQ(element.Type(), "string");
    TypeTreeIterator entry = root.LastChild().FirstChild().LastChild();
    EXPECT_STREQ(entry.Type(), "SortingLayerEntry");
    std::vector<std::string> entryFields;
    for (TypeTreeIterator child = entry.FirstChild(); !child.IsNull(); child = child.NextSibling())
        entryFields.push_back(std::string(child.Name()) + ":" + child.Type());
    EXPECT_EQ(entryFields, (std::vector<std::string>{"name:string", "uniqueID:unsigned int"}));
}

TEST_F(TagManagerTest, TolerantReadingOfTheCurrentLayout)
{
    TagManager* source = Make();
    ReadStreamed(*source, StoredFixture().data);
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The tree describes the same layout that the data is written in, so the tolerant reader has
    // nothing to convert and must stay quiet.
    generator.TransferRoot(*source);

    TagManager* copy = Make();
    LogCapture log;
    ReadSafe(*copy, tree, WriteStreamed(*source));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(copy->StringToTag(core::string("Boss")), 20002);
    EXPECT_EQ(copy->StringToLayer(core::string("Ground")), 8);
    EXPECT_EQ(copy->GetDefaultSortingLayerIndex(), 1);
    EXPECT_EQ(copy->GetSortingLayerUniqueIDFromValue(1), 9u);
}

// In the first layout each layer is a field of its own, found by name. Fields for layers 0 to 7
// are stored but must be ignored, and a missing field must leave its layer unnamed.
TEST_F(TagManagerTest, TolerantReadingOfTheFirstLayoutUsesOnlyThePresentUserLayerFields)
{
    TagManagerVersion1::s_Record.className = "TagManager";
    TagManagerVersion1 stored;
    stored.tags.push_back(core::string("Old"));
    for (int i = 0; i < 32; ++i)
    {
        stored.fieldNames[i] = (i < 8 ? "Builtin Layer " : "User Layer ") + std::to_string(i);
        // Field 9 is left out, so the tree and the data hold 31 layer fields.
        stored.present[i] = i != 9;
    }
    stored.layers[3] = "Hacked";
    stored.layers[0] = "Renamed";
    stored.layers[8] = "Ground";
    stored.layers[31] = "Last";
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    std::vector<uint8_t> data = WriteStreamed(stored);

    TagManager* manager = Make();
    ReadSafe(*manager, tree, data);
    EXPECT_EQ(manager->StringToTag(core::string("Old")), 20000);
    EXPECT_EQ(manager->StringToLayer(core::string("Ground")), 8);
    EXPECT_EQ(manager->StringToLayer(core::string("Last")), 31);
    EXPECT_TRUE(manager->LayerToString(9).empty());
    // The built-in layers keep their names.
    EXPECT_TRUE(manager->LayerToString(0) == "Default");
    EXPECT_TRUE(manager->LayerToString(3).empty());
    EXPECT_EQ(manager->StringToLayer(core::string("Hacked")), -1);
    // No sorting layers were stored: the default one stands alone.
    ASSERT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
}

TEST_F(TagManagerTest, CorruptCountsLeaveTheDefaults)
{
    TagBytes huge;
    // A tag count of 2,147,483,647 with no data behind it.
    huge.U32(0x7FFFFFFF);
    // The fixture cut inside the last sorting layer's name.
    std::vector<uint8_t> full = StoredFixture().data;
    // The ten bytes cut off are the ID (4), the padding (2) and four letters of "Foreground", so
    // the data ends after "Foregr".
    std::vector<uint8_t> truncated(full.begin(), full.begin() + static_cast<ptrdiff_t>(full.size() - 10));
    for (const std::vector<uint8_t>& data : {huge.data, truncated})
    {
        TagManager* manager = Make();
        LogCapture log;
        ReadStreamed(*manager, data);
        EXPECT_GE(log.Count(), 1u);
        // These checks ask for usable tables, not for exact contents: the built-in tags still
        // resolve, and the default index points at an entry with ID 0.
        EXPECT_EQ(manager->StringToTag(core::string("MainCamera")), 5);
        EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(0));
        ASSERT_FALSE(manager->GetSortingLayers().empty());
        // A negative index turns into a huge unsigned number, so the one comparison below catches
        // both ends before the list is indexed.
        size_t index = static_cast<size_t>(manager->GetDefaultSortingLayerIndex());
        ASSERT_LT(index, manager->GetSortingLayers().size());
        EXPECT_EQ(manager->GetSortingLayers()[index].uniqueID, 0u);
    }
}

TEST_F(TagManagerTest, GetTagManagerAnswersTheTableEntry)
{
    FillManagerClassTable();
    // The table is shared by the whole process. The earlier entry is put back at the end, so the
    // table does not keep pointing at a manager that TearDown destroys.
    GameManager* saved = GetManagerFromContext(kTagManager);
    TagManager* manager = Make();
    ASSERT_TRUE(SetGameManager(kTagManager, manager));
    EXPECT_EQ(GetTagManager(), manager);
    ASSERT_TRUE(SetGameManager(kTagManager, nullptr));
    EXPECT_EQ(GetTagManager(), nullptr);
    SetGameManager(kTagManager, saved);
}
