// The JSON parser against RapidJSON: every valid text of the tests and the
// sample's skeletons parse into the same tree (members in text order, a
// repeated member once, in its first place, with its last value; numbers
// compared after narrowing to single precision).
#include "Managed/SkeletalAnimation/Core/Json.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// Difference walks both trees in step, recursing through arrays and objects, and ExpectSameTree
// hands it the two results for one text. Because RapidJSON is strict, only valid JSON belongs
// here; the parser's leniency needs other tests.
class JsonOracleTest : public SkeletonTest
{
protected:
    // The path of the first difference, "" when the trees agree.
    static std::string Difference(vo::Vo2ZozObject* ours, const rapidjson::Value& theirs, const std::string& at)
    {
        // Both null tests come before the class is read. Once past them, ours is a real object, so
        // reading its klass needs no further check.
        if (theirs.IsNull())
            return ours == nullptr ? "" : at + ": expected null";
        if (ours == nullptr)
            return at + ": null";
        vo::ClassInfo* k = ours->klass;
        if (theirs.IsBool())
        {
            if (k != vo::corlib::Boolean() || (*static_cast<uint8_t*>(vo::Unbox(ours)) != 0) != theirs.GetBool())
                return at + ": not the boolean";
            return "";
        }
        if (theirs.IsNumber())
        {
            // The parser boxes each number as a single, whole numbers included, so an integer
            // class would be a difference here.
            if (k != vo::corlib::Single())
                return at + ": not a number";
            // Both sides are narrowed before the comparison. For example, 16777217 has no
            // single-precision form, so each side becomes 16777216 and they agree.
            const float expected = static_cast<float>(theirs.GetDouble());
            const float got = *static_cast<float*>(vo::Unbox(ours));
            // Compared by value: RapidJSON reads -0 as the integer 0.
            return expected == got
                       ? ""
                       : at + ": " + std::to_string(got) + " where " + std::to_string(expected);
        }
        if (theirs.IsString())
        {
            if (k != vo::corlib::String())
                return at + ": not a text";
            const std::string expected(theirs.GetString(), theirs.GetStringLength());
            return votesting::Utf8(reinterpret_cast<vo::Vo2ZozString*>(ours)) == expected ? "" : at + ": another text";
        }
        if (theirs.IsArray())
        {
            // A new empty list is made only to get at its class pointer, which an element list
            // from the parser must share.
            if (k != JsonArray::New()->klass)
                return at + ": not a list";
            JsonArray* list = reinterpret_cast<JsonArray*>(ours);
            if (list->Count() != static_cast<int32_t>(theirs.Size()))
                return at + ": " + std::to_string(list->Count()) + " elements";
            // The path grows with each level, so a mismatch in the second element of member b is
            // reported at $.b[1]. The first difference found ends the walk.
            for (rapidjson::SizeType i = 0; i < theirs.Size(); ++i)
                if (std::string d = Difference(list->At(static_cast<int32_t>(i)), theirs[i], at + "[" + std::to_string(i) + "]");
                    !d.empty())
                    return d;
            return "";
        }
        if (k != JsonObject::New()->klass)
            return at + ": not an object";
        // RapidJSON keeps every member: the expected one of each name is the
        // last, in the first one's place.
        std::vector<std::pair<std::string, const rapidjson::Value*>> members;
        // For {"a": 1, "b": 2, "a": 3} the vector first holds a and b. The second a then redirects
        // the first entry to 3, leaving a:3, b:2, which is the order the dictionary must show.
        for (auto m = theirs.MemberBegin(); m != theirs.MemberEnd(); ++m)
        {
            const std::string name(m->name.GetString(), m->name.GetStringLength());
            auto found = std::find_if(members.begin(), members.end(), [&](const auto& e) { return e.first == name; });
            if (found != members.end())
                found->second = &m->value;
            else
                members.emplace_back(name, &m->value);
        }
        auto it = reinterpret_cast<JsonObject*>(ours)->Begin();
        size_t i = 0;
        while (it.MoveNext())
        {
            // This test must come before members[i] is read: it stops the index when our object
            // has more members than the expected list.
            if (i == members.size())
                return at + ": more members";
            if (votesting::Utf8(it.Key()) != members[i].first)
                return at + ": member " + std::to_string(i) + " is " + votesting::Utf8(it.Key());
            if (std::string d = Difference(it.Value(), *members[i].second, at + "." + members[i].first); !d.empty())
                return d;
            ++i;
        }
        // The loop ends when our members run out, so a smaller i means that expected members are
        // left over.
        return i == members.size() ? "" : at + ": fewer members";
    }

    // It returns void because ASSERT_FALSE needs that. A failed assertion leaves only this helper,
    // so the calling test still goes on to its other texts.
    void ExpectSameTree(const std::string& text, const std::string& what)
    {
        rapidjson::Document document;
        // Full precision makes RapidJSON round decimals correctly. Its default conversion may be
        // off in the last digits of the double, which could tip the narrowed value to a
        // neighbouring float.
        document.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
        ASSERT_FALSE(document.HasParseError()) << what;
        vo::Vo2ZozObject* ours = Json_o::Deserialize(vo::New<vo::StringReader_o>(vo::StringNew(text.c_str())));
        EXPECT_EQ(Difference(ours, document, "$"), "") << what;
    }

    // A file that can't be opened reads as an empty text. RapidJSON reports that as a parse error,
    // so a missing file fails the test instead of passing unnoticed.
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(JsonOracleTest, ValidTextsParseAsRapidJsonParsesThem)
{
    for (const char* text : {
             R"({"a": 1, "b": [true, false, null], "c": "x"})",
             R"({"a": 1, "b": 2, "a": 3})",
             "[1, 2, 3]",
             "16777217",
             "[-1.5e2, 0.1, 2E-3, -0, 1e-7, 3.4028235e38, 123456789012]",
             R"(["\/\u0041\"\\\b\f\n\r\t", "\u00e9\ud83d\ude00", "caf\u00e9 ok"])",
             "[[], {}, [[{}]], {\"\": \"\"}]",
             " \t\r\n{ \"spaced\" :\n[ 1 ,\t2 ] }\n",
         })
        ExpectSameTree(text, text);
    ExpectSameTree(FileText(std::string(DOROD_SKELETON_TESTDATA) + "/reader.json"), "reader.json");
    for (const char* name : {"ship.json", "enemy.json"})
        ExpectSameTree(FileText(std::string(DOROD_SKELETON_SAMPLES) + "/" + name), name);
}
} // namespace
} // namespace SkeletalAnimation::Testing
