/*
 * Checks the JSON text that cloud service events write and the reference counting of their
 * records. The JSON tests build events, turn them into text with ToJson and compare that with
 * literals or with what Python's json module makes of it. The Python route writes one event per
 * line to a temporary folder, runs a script over it through a pipe and collects one line of nested
 * pairs per event, so an independent parser judges both syntax and member order. The record test
 * follows one record from Create to its last Release.
 */
#include "Modules/DorodConnect/CloudServiceEvent.h"

#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace DorodEngine::CloudWebService;

namespace
{
// An event with members of its own after the base's, as the standard
// events have.
class TextEvent : public CloudServiceEvent
{
public:
    TextEvent(const char* name, const char* value) : CloudServiceEvent(name, 0), m_Value(value) {}
    // The base's members must go first: the expected texts have ts before text and count.
    void WriteFields(JSONObjectWriter& writer) override
    {
        CloudServiceEvent::WriteFields(writer);
        writer.Transfer(m_Value, "text");
        writer.Transfer(m_Count, "count");
    }

private:
    core::string m_Value;
    // The negative value puts a minus sign into each expected text.
    int32_t m_Count = -7;
};

std::string ToJson(CloudServiceEvent& event, uint32_t version, const char* prefix)
{
    // A ToJson that appended instead of replacing would leave these words in front of the result
    // and fail each comparison.
    core::string out("left over");
    CloudServiceEvent::ToJson(event, out, version, prefix);
    return std::string(out.c_str(), out.size());
}

// Reads each line with Python's json, keeping member order, and prints it
// back as nested [key, value] pairs, one line each.
std::vector<std::string> ReadBackWithPython(const std::vector<std::string>& lines)
{
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char folder[] = "/tmp/cloud-event-json-XXXXXX";
    // The empty result cannot equal the expected lines, so a missing folder fails the test instead
    // of passing it.
    if (mkdtemp(folder) == nullptr)
        return {};
    const std::string input = std::string(folder) + "/events";
    const std::string script = std::string(folder) + "/read.py";
    {
        // The inner scope closes, and so flushes, both files before Python opens them.
        std::ofstream out(input, std::ios::binary);
        for (const std::string& line : lines)
            out << line << '\n';
        std::ofstream code(script);
        // The hook turns an object into a list of tuples, and pairs() tells it from an array by
        // the tuple in first place: {"a":1} becomes [["a", 1]]. The last piece of the split is
        // dropped because the input ends with a line break.
        code << "import json, sys\n"
                "def pairs(v):\n"
                "    if isinstance(v, list) and v and isinstance(v[0], tuple):\n"
                "        return [[k, pairs(x)] for k, x in v]\n"
                "    if isinstance(v, list):\n"
                "        return [pairs(x) for x in v]\n"
                "    return v\n"
                "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]:\n"
                "    print(json.dumps(pairs(json.loads(line, object_pairs_hook=list)), ensure_ascii=True))\n";
    }
    // Python's error output joins the pipe, so a traceback shows up in the failed comparison.
    const std::string command = "/usr/bin/python3 '" + script + "' '" + input + "' 2>&1";
    std::vector<std::string> result;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            result.push_back(line);
    }
    // rmdir removes only an empty folder, so both files go first.
    std::remove(input.c_str());
    std::remove(script.c_str());
    rmdir(folder);
    return result;
}
} // namespace

TEST(CloudServiceEvent, EveryKindReadsBackInOrderThroughPythonsJson)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    TextEvent custom("x", "plain");
    custom.SetTimestamp(1514764800123);
    CloudServiceEvent bare("appStop", 0);
    // The space after \x1f ends the hex escape; a hex digit there would be read as part of it.
    TextEvent hostile("appStart", "a \"quoted\" back\\slash\nnew line\r\t\x01\x1f end");
    hostile.SetTimestamp(-5);
    DataErrorEvent error;
    error.params.path = "/data/ArchivedEvents";
    error.params.folder = "151476480000001.0badf00d";
    error.params.files[0].name = "e";
    error.params.files[0].result = 1;
    error.params.files[1].name = "s";
    error.params.files[1].locked = 1;

    // The version selects the layout: 2 with a prefix gives custom.x.v2 and a msg object, 1
    // without one gives x.v1, and 0 leaves the members beside type with no msg.
    const std::vector<std::string> lines = {
        ToJson(custom, 2, "custom"), ToJson(custom, 1, nullptr), ToJson(bare, 0, nullptr),
        ToJson(hostile, 0, nullptr), ToJson(error, 0, nullptr),
    };
    // ReadBackWithPython splits its input at line breaks, so an event that held a raw one would be
    // read as two.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;

    const std::vector<std::string> expected = {
        R"([["type", "custom.x.v2"], ["msg", [["ts", 1514764800123], ["text", "plain"], ["count", -7]]]])",
        R"([["type", "x.v1"], ["msg", [["ts", 1514764800123], ["text", "plain"], ["count", -7]]]])",
        R"([["type", "appStop"], ["ts", 0]])",
        R"([["type", "appStart"], ["ts", -5], ["text", "a \"quoted\" back\\slash\nnew line\r\t\u0001\u001f end"], ["count", -7]])",
        R"([["type", "error"], ["ts", 0], ["name", "delete_failed"], ["custom_params", [["path", "/data/ArchivedEvents"], )"
        R"(["folder", "151476480000001.0badf00d"], ["files", [[["name", "e"], ["result", 1], ["locked", 0]], )"
        R"([["name", "s"], ["result", 0], ["locked", 1]]]]]]])",
    };
    EXPECT_EQ(ReadBackWithPython(lines), expected);
}

TEST(CloudServiceEvent, CompactTextsWorkedByHand)
{
    CloudServiceEvent bare("appStop", 0);
    EXPECT_EQ(ToJson(bare, 0, nullptr), R"({"type":"appStop","ts":0})");
    DataErrorEvent error;
    EXPECT_EQ(error.GetName(), "error");
    EXPECT_EQ(error.GetFlags(), 1);
    // Both file entries are written even when nothing was filled in.
    EXPECT_EQ(ToJson(error, 0, nullptr),
              R"({"type":"error","ts":0,"name":"delete_failed","custom_params":{"path":"","folder":"","files":[)"
              R"({"name":"","result":0,"locked":0},{"name":"","result":0,"locked":0}]}})");
    // A control byte is escaped; the line break never reaches the text.
    TextEvent line("a", "1\n2\x02");
    EXPECT_EQ(ToJson(line, 3, nullptr), R"({"type":"a.v3","msg":{"ts":0,"text":"1\n2\u0002","count":-7}})");
}

TEST(CloudServiceEventRecord, IsAlignedAndFreedByTheLastReference)
{
    CloudServiceEventRecord* record = CloudServiceEventRecord::Create();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 16, 0u);
    EXPECT_EQ(record->GetRefCount(), 1);
    EXPECT_EQ(record->flags, 0u);
    EXPECT_EQ(record->owner, nullptr);
    EXPECT_EQ(record->groupKind, 0);
    EXPECT_TRUE(record->text.empty());
    // The text owns heap memory, so freeing the record without running its destructor would show
    // as a leak.
    record->text = "a text longer than any small-string buffer keeps inline";
    record->Retain();
    EXPECT_EQ(record->GetRefCount(), 2);
    record->Release();
    EXPECT_EQ(record->GetRefCount(), 1);
    record->Release(); // the leak checks of the sanitizer builds see the text and the record freed
}
