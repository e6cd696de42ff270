/*
 * Pins down the path helpers with tables of inputs and expected results, and ends with one round
 * trip through the clipboard. Most tests loop over a local array of rows, turn the returned
 * core::string into a std::string with Std and stream the input into the failure message, so that
 * a failing row names itself. Cases that do not fit a row, such as in-place conversion, external
 * strings and null pointers, are single statements after the loops.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include "Runtime/Utilities/Clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies by pointer and size instead of stopping at a terminator, so a stray zero byte inside a
// result makes the comparison fail.
std::string Std(const core::string& text)
{
    return std::string(text.c_str(), text.size());
}

struct TwoArgumentCase
{
    const char* a;
    const char* b;
    const char* expected;
};

struct OneArgumentCase
{
    const char* path;
    const char* expected;
};
}

TEST(PathNameUtility, AppendPathNameKeepsOneSeparatorAtTheSeam)
{
    // One separator is merged at the seam and no more: "a//" and "/b" give "a//b", because one of
    // the three slashes goes. An empty side adds no separator, so "" and "b" stay relative and
    // "a/" and "" keep the slash.
    const TwoArgumentCase cases[] = {
        {"a", "b", "a/b"},         {"a/", "b", "a/b"},    {"a", "/b", "a/b"},     {"a/", "/b", "a/b"},
        {"", "b", "b"},            {"", "/b", "/b"},      {"a", "", "a"},         {"a/", "", "a/"},
        {"", "", ""},              {"/", "/", "/"},       {"a//", "/b", "a//b"},  {"a", "//b", "a//b"},
        {"/data", "x.txt", "/data/x.txt"},
    };
    for (const TwoArgumentCase& c : cases)
    {
        core::string joined = AppendPathName(c.a, c.b);
        // One side is a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(c.expected, Std(joined)) << "'" << c.a << "' + '" << c.b << "'";
        EXPECT_EQ(kMemString, joined.get_memory_label());
    }
}

TEST(PathNameUtility, Extensions)
{
    // An empty extension adds no dot, but an empty path still gets one: "" and "txt" give ".txt".
    const TwoArgumentCase appended[] = {{"file", "txt", "file.txt"}, {"file", "", "file"}, {"", "txt", ".txt"}};
    for (const TwoArgumentCase& c : appended)
        EXPECT_EQ(c.expected, Std(AppendPathNameExtension(c.a, c.b))) << c.a << " " << c.b;

    // The dot must lie in the last component.
    const OneArgumentCase extensions[] = {
        {"a/b.txt", "txt"}, {"a.dir/file", ""}, {"file.tar.gz", "gz"}, {"file.", ""},
        {"noext", ""},      {".hidden", "hidden"}, {"", ""},           {"a.b/c.d", "d"},
    };
    for (const OneArgumentCase& c : extensions)
        EXPECT_EQ(c.expected, Std(GetPathNameExtension(c.path))) << c.path;

    // "file." loses its bare dot although its extension reads as empty, so an empty extension does
    // not mean that deletion leaves the path alone.
    const OneArgumentCase deleted[] = {
        {"a/b.txt", "a/b"}, {"a.dir/file", "a.dir/file"}, {"file.tar.gz", "file.tar"},
        {"noext", "noext"}, {"file.", "file"},            {"", ""},
    };
    for (const OneArgumentCase& c : deleted)
        EXPECT_EQ(c.expected, Std(DeletePathNameExtension(c.path))) << c.path;
}

TEST(PathNameUtility, DeleteLastPathNameComponent)
{
    // Doubled and trailing separators go together with the component, so "/a/b/c//" gives "/a/b".
    // A component directly below the root leaves "/", while the root itself gives "", so a loop
    // that climbs from parent to parent ends at the empty string.
    const OneArgumentCase cases[] = {
        {"/a/b/c", "/a/b"}, {"/a/b/c//", "/a/b"}, {"a/b", "a"}, {"a//b", "a"}, {"/a", "/"}, {"/a/", "/"},
        {"//a", "/"},       {"/", ""},            {"///", ""},  {"a", ""},     {"a/", ""},  {"", ""},
    };
    for (const OneArgumentCase& c : cases)
        EXPECT_EQ(c.expected, Std(DeleteLastPathNameComponent(c.path))) << c.path;

    // Other separator sets; the root answer stays "/".
    EXPECT_EQ("a\\b", Std(DeleteLastPathNameComponent("a\\b\\c\\", "\\/")));
    // Each character of the set separates, and the part that is kept comes back with its own
    // separators unconverted.
    EXPECT_EQ("a/b", Std(DeleteLastPathNameComponent("a/b\\c", "\\/")));
    EXPECT_EQ("/", Std(DeleteLastPathNameComponent("\\a", "\\")));
    EXPECT_EQ("a", Std(DeleteLastPathNameComponent("a/b", nullptr)));
}

TEST(PathNameUtility, ComponentsAndLeadingSlash)
{
    // Only the slash separates here, so "a\b" is a single component. A trailing slash is not
    // skipped as it is in DeleteLastPathNameComponent: the last component of "a/" is empty.
    const OneArgumentCase last[] = {{"/a/b", "b"}, {"a", "a"}, {"a/", ""}, {"", ""}, {"a\\b", "a\\b"}};
    for (const OneArgumentCase& c : last)
        EXPECT_EQ(c.expected, Std(GetLastPathNameComponent(c.path))) << c.path;

    // The first component ends at the first slash. A leading slash therefore closes an empty
    // component, and "/a/b" loses nothing but that slash.
    const OneArgumentCase first[] = {{"a/b/c", "b/c"}, {"/a/b", "a/b"}, {"a", ""}, {"a/", ""}, {"", ""}};
    for (const OneArgumentCase& c : first)
        EXPECT_EQ(c.expected, Std(DeleteFirstPathNameComponent(c.path))) << c.path;

    // The slash is dropped only when something other than a slash follows it; "/" and "//a" stay
    // whole.
    const OneArgumentCase leading[] = {{"/a", "a"}, {"/", "/"}, {"//a", "//a"}, {"a/b", "a/b"}, {"", ""}};
    for (const OneArgumentCase& c : leading)
        EXPECT_EQ(c.expected, Std(DeleteLeadingSlash(c.path))) << c.path;
}

TEST(PathNameUtility, BackslashesAndRoots)
{
    // A writable array, since the conversion works in place. Backslashes are replaced one for one,
    // so the doubled one becomes two slashes.
    char buffer[] = "C:\\data\\\\x/y";
    ConvertBackslashesToSlashes(buffer);
    EXPECT_STREQ("C:/data//x/y", buffer);
    ConvertBackslashesToSlashes(static_cast<char*>(nullptr));

    core::string text("\\a\\b");
    ConvertBackslashesToSlashes(text);
    EXPECT_EQ("/a/b", Std(text));
    // External text without a backslash stays external (nothing is copied).
    core::string external;
    external.assign_external("/plain/path");
    ConvertBackslashesToSlashes(external);
    EXPECT_TRUE(external.is_external());

    // "/old" has four characters, so "/sub/file" remains and is put behind "/new".
    EXPECT_EQ("/new/sub/file", Std(ReplacePathRoot("/old/sub/file", "/old", "/new")));
    EXPECT_EQ("/new/sub/file", Std(ReplacePathRoot("\\old\\sub\\file", "\\old", "\\new")));
    // The root is not compared, only its length is cut.
    EXPECT_EQ("/new/sub", Std(ReplacePathRoot("/xyz/sub", "/old", "/new")));
    // A root longer than the path leaves nothing of the path.
    EXPECT_EQ("/new", Std(ReplacePathRoot("/a", "/longer/root", "/new")));
}

TEST(PathNameUtility, SkipPathPrefix)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        bool atStart;
        const char* expected;
    };
    // A match returns the text behind the prefix and behind the separators that follow it; without
    // a match the whole path comes back. With atStart false the prefix is also found further in,
    // as in "/x/data/file".
    const Case cases[] = {
        {"/data/sub/file", "/data", true, "sub/file"},
        {"/data//sub", "/data", true, "sub"},
        {"/other/file", "/data", true, "/other/file"},
        {"/x/data/file", "/data", true, "/x/data/file"},
        {"/x/data/file", "/data", false, "file"},
        {"/x/file", "/data", false, "/x/file"},
        {"/abs/file", "", true, "/abs/file"},
    };
    for (const Case& c : cases)
    {
        const char* rest = SkipPathPrefix(c.path, c.prefix, strlen(c.prefix), c.atStart);
        EXPECT_STREQ(c.expected, rest) << c.path << " " << c.prefix;
    }
    // The prefix length counts, not its terminator.
    EXPECT_STREQ("b", SkipPathPrefix("/a/b", "/a/zzz", 2, true));
    // A null path gives an empty string and not null.
    EXPECT_STREQ("", SkipPathPrefix(nullptr, "/a", 2, true));
}

TEST(PathNameUtility, SplitPathComponents)
{
    auto split = [](const char* text, size_t length, char separator) {
        std::vector<std::string> result;
        for (const core::string& piece : SplitPathComponents(text, length, separator))
            result.push_back(Std(piece));
        return result;
    };
    // Leading, doubled and trailing separators produce no empty pieces.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), split("//a/b//c/", 9, '/'));
    // The length bounds the text: three characters cover "a/b", and "/c" is not read.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), split("a/b/c", 3, '/'));
    EXPECT_EQ((std::vector<std::string>{"x.y", "z"}), split("x.y\\z", 5, '\\'));
    EXPECT_TRUE(split("///", 3, '/').empty());
    EXPECT_TRUE(split(nullptr, 4, '/').empty());
}

TEST(Clipboard, KeepsACopyOfTheText)
{
    // Saved here and put back at the end, because the test overwrites the clipboard.
    core::string before = GetClipboardText();
    core::string text("a clipboard text longer than the inline buffer");
    SetClipboardText(text);
    // Changes the source after the hand-over; a clipboard that merely referred to this buffer
    // would show "changed" in the next check.
    text.assign("changed", 7);
    EXPECT_EQ("a clipboard text longer than the inline buffer", Std(GetClipboardText()));
    SetClipboardText(before);
}
