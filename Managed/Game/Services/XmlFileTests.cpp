// The XML file store over the class library's XML serializer, with libxml2
// and xmllint as the oracles of what it writes.
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/FileText.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/XmlFile.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace SpaceShooter
{
// The tests expect the member's name in the document, not its number: Sleepy is written as the
// text "Sleepy", and an unknown name such as "Happy" makes a load fail.
VO_MANAGED_ENUM(XmlTestMood, int32_t, kGameAssembly, "SpaceShooter", vo::kClassPublic, VALUE(Calm, 0), VALUE(Angry, 2),
                VALUE(Sleepy));
// Serves both as a single nested object and as a list element. Its label lets the tests tell an
// empty string from a null one.
VO_MANAGED_CLASS(XmlTestInner, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, value),
    FIELD(Public, vo::Vo2ZozString*, label));
// Every member kind the serializer takes; the constructor's values are not
// those the tests write.
VO_MANAGED_CLASS(XmlTestRecord, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, bool, flag),
    FIELD(Public, int8_t, tiny),
    FIELD(Public, uint8_t, octet),
    FIELD(Public, int16_t, small),
    FIELD(Public, int32_t, count, 7),
    FIELD(Public, uint32_t, mask),
    FIELD(Public, int64_t, big),
    FIELD(Public, uint64_t, huge),
    FIELD(Public, float, ratio),
    FIELD(Public, double, precise),
    FIELD(Public, vo::Vo2ZozString*, name, VO_LITERAL("default")),
    FIELD(Public, vo::Vo2ZozString*, missing),
    FIELD(Public, XmlTestMood, mood),
    FIELD(Public, XmlTestInner_o*, inner),
    FIELD(Public, vo::Array<int32_t>*, numbers),
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, words),
    FIELD(Public, vo::List<float>*, samples),
    FIELD(Public, vo::List<XmlTestInner_o*>*, inners),
    FIELD(Private, int32_t, hidden, 5),
    STATIC_FIELD(Public, int32_t, shared));
// A member of a kind the serializer does not take.
VO_MANAGED_CLASS(XmlTestOdd, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozObject*, anything));
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::XmlTestMood_v);
VO_DEFINE_TYPE(SpaceShooter::XmlTestInner_o);
VO_DEFINE_TYPE(SpaceShooter::XmlTestRecord_o);
VO_DEFINE_TYPE(SpaceShooter::XmlTestOdd_o);

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;
using Store = XmlFile<XmlTestRecord_o>;

// Reads the file without the store's own code, so a mistake there cannot hide itself. Binary mode
// keeps the bytes as they are; a file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A null label stays null instead of becoming "", because the two are written differently: null
// leaves the element out, while "" gives an empty element.
XmlTestInner_o* Inner(int32_t value, const char* label)
{
    XmlTestInner_o* inner = vo::New<XmlTestInner_o>();
    inner->value = value;
    inner->label = label != nullptr ? vo::StringNew(label) : nullptr;
    return inner;
}

// Fills the public instance members except missing, which stays null to show that a null member is
// left out. Many numbers sit at the limit of their type, where a wrong width or sign would show.
XmlTestRecord_o* FullRecord()
{
    XmlTestRecord_o* record = vo::New<XmlTestRecord_o>();
    record->flag = true;
    record->tiny = -128;
    record->octet = 255;
    record->small = -32768;
    record->count = -42;
    record->mask = 4294967295u;
    record->big = INT64_MIN;
    record->huge = UINT64_MAX;
    record->ratio = 0.1f;
    // A third has no finite binary or decimal form, so it only survives if enough digits are
    // written for the text to read back as the same double.
    record->precise = -1.0 / 3.0;
    // Holds markup characters, a CR LF pair and characters of two, three and four UTF-8 bytes; the
    // last needs a surrogate pair in UTF-16. An XML parser turns a literal CR LF into LF, so the
    // CR comes back only if it is written as a character reference.
    record->name = vo::StringNew("a < b & \"c\" > d\r\nline two \xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80");
    record->mood = XmlTestMood::Sleepy;
    record->inner = Inner(9, "");
    record->numbers = vo::Array<int32_t>::New(3);
    record->numbers->At(0) = 1;
    record->numbers->At(1) = -2;
    record->numbers->At(2) = 2147483647;
    record->words = vo::Array<vo::Vo2ZozString*>::New(2);
    record->words->At(0) = VO_LITERAL("one");
    // The outer spaces are part of the value, so the reader must not trim strings, although it
    // does accept spaces around a number.
    record->words->At(1) = VO_LITERAL("  two  ");
    record->samples = vo::List<float>::New();
    record->samples->Add(1.5f);
    // Negative zero compares equal to zero, so the test checks its sign bit after loading.
    record->samples->Add(-0.0f);
    // The largest finite float: its shortest text must neither overflow nor lose digits when read
    // back.
    record->samples->Add(3.4028235e38f);
    record->inners = vo::List<XmlTestInner_o*>::New();
    record->inners->Add(Inner(1, "first"));
    record->inners->Add(Inner(2, nullptr));
    return record;
}

// libxml2's reading of the file: the text of each child of the root, and of
// each grandchild under "child/grandchild[i]".
std::map<std::string, std::string> ReadWithLibxml2(const std::string& path)
{
    std::map<std::string, std::string> values;
    // XML_PARSE_NONET forbids network access while parsing. On a parse error the map stays empty,
    // so the comparison with the expected values fails.
    xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
    if (doc == nullptr)
        return values;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // An element name cannot contain "<", so this key cannot clash with a child's.
    values["<root>"] = reinterpret_cast<const char*>(root->name);
    for (xmlNodePtr child = root->children; child != nullptr; child = child->next)
    {
        // The indentation between elements appears as text nodes, which are passed over here and
        // among the grandchildren.
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(child->name);
        bool hasElements = false;
        // The index counts all element grandchildren together, not per name: value and label under
        // inner become "inner/value[0]" and "inner/label[1]".
        int index = 0;
        for (xmlNodePtr grand = child->children; grand != nullptr; grand = grand->next)
        {
            if (grand->type != XML_ELEMENT_NODE)
                continue;
            hasElements = true;
            // xmlNodeGetContent returns an allocated copy, which must be released with xmlFree
            // once the map holds its own string.
            xmlChar* text = xmlNodeGetContent(grand);
            values[name + "/" + reinterpret_cast<const char*>(grand->name) + "[" + std::to_string(index++) + "]"] =
                reinterpret_cast<const char*>(text);
            xmlFree(text);
        }
        // Only a child without elements is entered under its bare name; one with elements is
        // represented by its grandchildren alone.
        if (!hasElements)
        {
            xmlChar* text = xmlNodeGetContent(child);
            values[name] = reinterpret_cast<const char*>(text);
            xmlFree(text);
        }
    }
    xmlFreeDoc(doc);
    return values;
}

class XmlFileTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/xmlfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        // The tests look for the "saved" and "loaded" lines, which are logged through GameLog, so
        // the switch is on here.
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    void TearDown() override
    {
        // The game log reached the HUD through the director's singleton,
        // which made a director.
        if (Singleton<GameDirector_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        Singleton<GameDirector_o>::ResetForTests();
        // Clears the static instance so that the next test does not start with this config.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        std::filesystem::remove_all(folder);
        GameTest::TearDown();
    }
    vo::Vo2ZozString* PathOf(const char* name) const { return vo::StringNew((folder + "/" + name).c_str()); }

    std::string folder;
};

TEST_F(XmlFileTest, RoundTripsEveryMemberKindThroughAFileThatLibxml2Reads)
{
    XmlTestRecord_o* record = FullRecord();
    vo::Vo2ZozString* path = PathOf("record.xml");
    // Has to be alive before the save, since it is searched for the success lines of both the save
    // and the later load.
    LogCapture log;
    ASSERT_TRUE(Store::Save(path, record));
    EXPECT_TRUE(log.Contains(LogType_Log, "XmlFile: saved " + Utf8(path)));

    const std::string bytes = ReadBytes(Utf8(path));
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // The serialized text itself starts with U+FEFF.
    vo::Vo2ZozString* text = Store::Serialize(record);
    ASSERT_GT(text->length, 0);
    EXPECT_EQ(text->chars[0], u'\xFEFF');
    // xmllint exits with 0 for a well-formed document, and --noout keeps it from printing the
    // tree. The quotes protect the path in the shell.
    EXPECT_EQ(std::system(("xmllint --noout '" + Utf8(path) + "'").c_str()), 0);

    // The values as libxml2 reads them back, worked out by hand.
    const std::map<std::string, std::string> values = ReadWithLibxml2(Utf8(path));
    const std::map<std::string, std::string> expected = {
        {"<root>", "XmlTestRecord"},
        {"flag", "true"},
        {"tiny", "-128"},
        {"octet", "255"},
        {"small", "-32768"},
        {"count", "-42"},
        {"mask", "4294967295"},
        {"big", "-9223372036854775808"},
        {"huge", "18446744073709551615"},
        {"ratio", "0.1"},
        {"precise", "-0.3333333333333333"},
        {"name", "a < b & \"c\" > d\r\nline two \xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80"},
        {"mood", "Sleepy"},
        {"inner/value[0]", "9"},
        {"inner/label[1]", ""},
        {"numbers/int[0]", "1"},
        {"numbers/int[1]", "-2"},
        {"numbers/int[2]", "2147483647"},
        {"words/string[0]", "one"},
        {"words/string[1]", "  two  "},
        {"samples/float[0]", "1.5"},
        {"samples/float[1]", "-0"},
        {"samples/float[2]", "3.4028235e+38"},
        // An element's content with the indentation between its children.
        {"inners/XmlTestInner[0]", "\n      1\n      first\n    "},
        {"inners/XmlTestInner[1]", "\n      2\n    "},
    };
    // Comparing whole maps also catches elements that should not be there: missing is null and
    // hidden is private, so neither may have a key.
    EXPECT_EQ(values, expected);

    XmlTestRecord_o* read = nullptr;
    ASSERT_TRUE(Store::Load(path, &read));
    EXPECT_TRUE(log.Contains(LogType_Log, "XmlFile: loaded " + Utf8(path)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->flag, true);
    EXPECT_EQ(read->tiny, -128);
    EXPECT_EQ(read->octet, 255);
    EXPECT_EQ(read->small, -32768);
    EXPECT_EQ(read->count, -42);
    EXPECT_EQ(read->mask, 4294967295u);
    EXPECT_EQ(read->big, INT64_MIN);
    EXPECT_EQ(read->huge, UINT64_MAX);
    EXPECT_EQ(read->ratio, 0.1f);
    EXPECT_EQ(read->precise, -1.0 / 3.0);
    EXPECT_EQ(Utf8(read->name), Utf8(record->name));
    // No element was written for this member, so it keeps the null it had when the object was
    // made.
    EXPECT_EQ(read->missing, nullptr);
    EXPECT_EQ(read->mood, XmlTestMood::Sleepy);
    ASSERT_NE(read->inner, nullptr);
    EXPECT_EQ(read->inner->value, 9);
    // An empty element has to come back as an empty string; the null label of the second list
    // entry further down has to stay null.
    EXPECT_EQ(Utf8(read->inner->label), "");
    ASSERT_NE(read->numbers, nullptr);
    ASSERT_EQ(read->numbers->maxLength, 3u);
    // The negative entry and the largest int32 show that order, sign and range survive in the
    // array.
    EXPECT_EQ(read->numbers->At(1), -2);
    EXPECT_EQ(read->numbers->At(2), 2147483647);
    ASSERT_NE(read->words, nullptr);
    EXPECT_EQ(Utf8(read->words->At(1)), "  two  ");
    ASSERT_NE(read->samples, nullptr);
    ASSERT_EQ(read->samples->Count(), 3);
    EXPECT_EQ(read->samples->At(0), 1.5f);
    // EXPECT_EQ with -0.0f would also accept plain zero.
    EXPECT_TRUE(std::signbit(read->samples->At(1)));
    EXPECT_EQ(read->samples->At(2), 3.4028235e38f);
    ASSERT_NE(read->inners, nullptr);
    ASSERT_EQ(read->inners->Count(), 2);
    EXPECT_EQ(Utf8(read->inners->At(0)->label), "first");
    // The second entry was written without a label element, so its label must be null and must not
    // take over "first" from the entry before it.
    EXPECT_EQ(read->inners->At(1)->label, nullptr);
    // Private and static fields are not part of the document.
    EXPECT_EQ(bytes.find("hidden"), std::string::npos);
    EXPECT_EQ(bytes.find("shared"), std::string::npos);
}

TEST_F(XmlFileTest, SavingOverALongerFileLeavesNoTailAndAFailedWriteKeepsTheOldFile)
{
    vo::Vo2ZozString* path = PathOf("record.xml");
    {
        // The old content is far longer than the new document, so writing over it in place without
        // truncation would leave x characters at the end. The enclosing block closes the stream,
        // and so flushes it, before the save begins.
        std::ofstream old(Utf8(path), std::ios::binary);
        old << std::string(100000, 'x');
    }
    XmlTestRecord_o* record = vo::New<XmlTestRecord_o>();
    ASSERT_TRUE(Store::Save(path, record));
    const std::string saved = ReadBytes(Utf8(path));
    // The serialized text carries its own U+FEFF, so its UTF-8 form should equal the file byte for
    // byte, mark included.
    EXPECT_EQ(saved, Utf8(Store::Serialize(record)));
    EXPECT_EQ(saved.find("xxx"), std::string::npos);

    // Changes the document, so a save that reached the file in spite of the failure would show in
    // the comparison with the old bytes.
    record->count = 99;
    // Arms a failure for the next replacement only, so it has to stand directly before the save it
    // is meant for.
    FailNextFileReplacementForTests();
    LogCapture log;
    EXPECT_FALSE(Store::Save(path, record));
    EXPECT_TRUE(log.Contains(LogType_Error, "XmlFile: saving " + Utf8(path) + " failed"));
    EXPECT_EQ(ReadBytes(Utf8(path)), saved);
    // A failed replacement must also clean up its temporary file, which sits beside the target
    // with ".tmp" added.
    EXPECT_FALSE(std::filesystem::exists(Utf8(path) + ".tmp"));
}

// Each of these loads as false, logged, with the out value left alone.
TEST_F(XmlFileTest, MissingMalformedAndForeignFilesAnswerFalse)
{
    // The documents fail at different stages: broken syntax, a foreign root, values that do not
    // fit their member, and forms the reader refuses. For example, 99999999999 exceeds the int32
    // maximum of 2147483647, -1 is below the range of octet, and &#0; names a character XML does
    // not allow.
    const char* const documents[] = {
        "",
        "<XmlTestRecord><count>1</count>",
        "<XmlTestRecord><count>1</cont></XmlTestRecord>",
        "<Other><count>1</count></Other>",
        "<XmlTestRecord><count>many</count></XmlTestRecord>",
        "<XmlTestRecord><count>99999999999</count></XmlTestRecord>",
        "<XmlTestRecord><octet>-1</octet></XmlTestRecord>",
        "<XmlTestRecord><flag>yes</flag></XmlTestRecord>",
        "<XmlTestRecord><mood>Happy</mood></XmlTestRecord>",
        "<XmlTestRecord><name>&bogus;</name></XmlTestRecord>",
        "<XmlTestRecord><name>&#0;</name></XmlTestRecord>",
        "<!DOCTYPE r [<!ENTITY a \"aaaa\">]><XmlTestRecord />",
        "<XmlTestRecord></XmlTestRecord><XmlTestRecord />",
        "<XmlTestRecord attr=novalue />",
    };
    // A real object instead of null, so that a failed load which resets the out value to null is
    // noticed too.
    XmlTestRecord_o* const untouched = vo::New<XmlTestRecord_o>();
    for (const char* document : documents)
    {
        SCOPED_TRACE(document);
        vo::Vo2ZozString* path = PathOf("bad.xml");
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // and closed before Load opens it. Opening it also truncates what the previous document
        // left.
        std::ofstream(Utf8(path), std::ios::binary) << document;
        XmlTestRecord_o* read = untouched;
        LogCapture log;
        EXPECT_FALSE(Store::Load(path, &read));
        EXPECT_EQ(read, untouched);
        EXPECT_TRUE(log.Contains(LogType_Error, "XmlFile: loading"));
    }
    XmlTestRecord_o* read = untouched;
    // Here the failure comes from reading the file, before there is any text to parse.
    EXPECT_FALSE(Store::Load(PathOf("none.xml"), &read));
    EXPECT_EQ(read, untouched);

    // Nesting beyond the limit is refused before any deep recursion.
    std::string deep = "<XmlTestRecord>";
    // The elements are left open, giving 100000 levels of nesting; a reader that recursed once per
    // level without a limit could exhaust the stack.
    for (int i = 0; i < 100000; ++i)
        deep += "<inner>";
    vo::Vo2ZozString* path = PathOf("deep.xml");
    std::ofstream(Utf8(path), std::ios::binary) << deep;
    EXPECT_FALSE(Store::Load(path, &read));
}

// What the standard reader takes beyond what the writer writes: comments,
// CDATA, character references, unknown elements and attributes, single
// quotes, a byte-order mark read as U+FEFF before the declaration.
TEST_F(XmlFileTest, ReadsTheDocumentFormsTheWriterDoesNotUse)
{
    // Uses Deserialize directly, so the mark reaches the XML reader; Load would strip it from the
    // bytes first.
    vo::Vo2ZozString* text = vo::StringNew(
        "\xEF\xBB\xBF<?xml version='1.0'?><!-- c --><XmlTestRecord a='1'><unknown><x/></unknown>"
        "<name><![CDATA[<raw>]]>&#x41;&#66;&apos;</name><count> 12 </count><words><string>w</string>"
        "<string xsi:nil=\"true\" /></words></XmlTestRecord>");
    EXPECT_EQ(text->chars[0], u'\xFEFF');
    XmlTestRecord_o* read = Store::Deserialize(text);
    ASSERT_NE(read, nullptr);
    // The pieces join into one value: the CDATA section gives "<raw>" with its brackets untouched,
    // &#x41; is A, &#66; is B and &apos; is the quote.
    EXPECT_EQ(Utf8(read->name), "<raw>AB'");
    // The document has " 12 ", so the spaces around a number are ignored.
    EXPECT_EQ(read->count, 12);
    ASSERT_NE(read->words, nullptr);
    // The nil entry still takes a place in the array: two elements give length 2, with null at
    // index 1.
    ASSERT_EQ(read->words->maxLength, 2u);
    EXPECT_EQ(read->words->At(1), nullptr);
    // The object was made by its constructor.
    EXPECT_EQ(read->hidden, 5);
}

TEST_F(XmlFileTest, AMemberOfAnotherKindIsNotSupported)
{
    XmlTestOdd_o* odd = vo::New<XmlTestOdd_o>();
    // rfind with position 0 can match only at the start, so a result of 0 means that the raised
    // text begins with this exception name.
    EXPECT_EQ(votesting::Raised([&] { XmlFile<XmlTestOdd_o>::Serialize(odd); }).rfind("System.NotSupportedException", 0),
              0u);
    LogCapture log;
    EXPECT_FALSE(XmlFile<XmlTestOdd_o>::Save(PathOf("odd.xml"), odd));
    EXPECT_TRUE(log.Contains(LogType_Error, "NotSupportedException"));
    // Serialization raises before any bytes are handed to the file replacement, so no file is
    // created.
    EXPECT_FALSE(std::filesystem::exists(folder + "/odd.xml"));
    // The element is empty and does not mention the unsupported member, yet the load must fail:
    // the class itself is refused, whatever the document holds.
    std::ofstream(folder + "/odd.xml") << "<XmlTestOdd />";
    XmlTestOdd_o* read = nullptr;
    EXPECT_FALSE(XmlFile<XmlTestOdd_o>::Load(PathOf("odd.xml"), &read));
}
} // namespace
