// Rich-text markup: the records of each kind of tag with their flags, spans
// and values, the balance check that turns bad markup into plain text, the
// colour parser's names and hex forms, and the format stack.
#include "Modules/TextRendering/RichText.h"

#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TextRendering;

namespace
{

// Feeds markup strings through ParseRichText and checks what comes back. One helper widens a
// string to UTF-16 units and returns the parsed changes; another strips them to start, length and
// flags, so whole tag lists can be compared with literal tables. Colours, sizes and quad
// attributes are checked on the full changes, because the stripped records leave them out. The
// last test replays parsed changes through ApplyFormatChange in string order, since a closing
// change undoes the latest opening one.
struct RichTextRecord
{
    int32_t start, length, flags;
    bool operator==(const RichTextRecord& o) const
    {
        return start == o.start && length == o.length && flags == o.flags;
    }
};

// Lets gtest print a record when a comparison fails. The stream keeps its base, so without
// std::dec the next record's start and length would print in hexadecimal.
std::ostream& operator<<(std::ostream& out, const RichTextRecord& r)
{
    return out << "{" << r.start << ", " << r.length << ", 0x" << std::hex << r.flags << std::dec << "}";
}

dynamic_array<TextFormatChange> RichTextParse(const std::string& text)
{
    // Each char becomes one unit, so for these ASCII strings a position in the literal is also the
    // startIndex the parser reports.
    std::vector<uint16_t> units(text.begin(), text.end());
    dynamic_array<TextFormatChange> changes;
    ParseRichText(units.data(), int32_t(units.size()), changes);
    return changes;
}

std::vector<RichTextRecord> RichTextRecords(const dynamic_array<TextFormatChange>& changes)
{
    std::vector<RichTextRecord> records;
    for (const TextFormatChange& c : changes)
        records.push_back({c.startIndex, c.length, c.flags});
    return records;
}

TEST(RichText, EachKindOfMarkupGivesItsRecords)
{
    // Flags combine the kFormat bits: 0x8001 is closing with bold, 0x38 is image, material and
    // size (0x20 + 0x10 + 0x8). In "a<b>c</b>d" the opening tag starts at 1 and spans 3 units, the
    // closing one starts at 5 and spans 4. A quad closes itself, so a record of length 0 follows
    // with the same bits plus 0x8000.
    const struct
    {
        const char* text;
        std::vector<RichTextRecord> records;
    } cases[] = {
        {"a<b>c</b>d", {{1, 3, 0x1}, {5, 4, 0x8001}}},
        {"<B>x</B>", {{0, 3, 0x1}, {4, 4, 0x8001}}},
        {"<i><b>x</b></i>", {{0, 3, 0x2}, {3, 3, 0x1}, {7, 4, 0x8001}, {11, 4, 0x8002}}},
        {"<b>open", {}},
        {"close</b>", {}},
        {"<b>x</i>", {}},
        {"<color=red><color=#00ff00>g</color>r</color>", {{0, 11, 0x4}, {11, 15, 0x4}, {27, 8, 0x8004}, {36, 8, 0x8004}}},
        {"<size=20>s</size>", {{0, 9, 0x8}, {10, 7, 0x8008}}},
        {"<material=2>m</material>", {{0, 12, 0x10}, {13, 11, 0x8010}}},
        {"<quad material=1 size=20 x=0 y=0 width=1 height=1>", {{0, 50, 0x38}, {0, 0, 0x8038}}},
        {"<quad>", {{0, 6, 0x20}, {0, 0, 0x8020}}},
        {"<x=1>", {}},
        {"1 < 2 <bold>", {}},
        {"end<", {}},
        {"<", {}},
        {"<b >x</b>", {}},
        {"<colour=red>", {}},
        // A quad whose rectangle is not finite, not positive or absurd is
        // text, as an unknown tag is; the tags after it still count.
        {"<quad width=1e30 height=1e-30><b>x</b>", {{30, 3, 0x1}, {34, 4, 0x8001}}},
        {"<quad width=nan>", {}},
        {"<quad height=-1>", {}},
        {"<quad width=0>", {}},
        {"<quad height=inf>", {}},
        {"<quad x=nan>", {}},
        {"<quad y=-1e6>", {}},
        {"<quad width=100000>", {}},
        {"<quad width=10001 height=1>", {}},
        {"<quad width=1 height=10001>", {}},
        {"<quad x=-3 y=65536 width=10000 height=1>", {{0, 40, 0x20}, {0, 0, 0x8020}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichTextRecords(RichTextParse(c.text)), c.records) << c.text;
}

TEST(RichText, ValuesColoursAndNumbers)
{
    const struct
    {
        const char* text;
        ColorRGBA32 color;
    } colors[] = {
        {"<color=#f00>r</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<color=#00ff0080>g</color>", ColorRGBA32(0, 255, 0, 128)},
        {"<color=\"blue\">b</color>", ColorRGBA32(0, 0, 255, 255)},
        {"<color='#0000ff'>b</color>", ColorRGBA32(0, 0, 255, 255)},
        {"<color=nonsense>w</color>", ColorRGBA32(255, 255, 255, 255)},
        {"<color=#ff>w</color>", ColorRGBA32(255, 255, 255, 255)},
    };
    for (const auto& c : colors)
    {
        const dynamic_array<TextFormatChange> changes = RichTextParse(c.text);
        ASSERT_EQ(changes.size(), 2u) << c.text;
        EXPECT_EQ(changes[0].color.r, c.color.r) << c.text;
        EXPECT_EQ(changes[0].color.g, c.color.g) << c.text;
        EXPECT_EQ(changes[0].color.b, c.color.b) << c.text;
        EXPECT_EQ(changes[0].color.a, c.color.a) << c.text;
    }

    // Sizes saturate and stay within 0 ... 500; a value that is no number is 0.
    const struct
    {
        const char* text;
        int32_t size;
    } sizes[] = {{"<size=24>", 24}, {"<size=99999999999999999999>", 500}, {"<size=-40>", 0},
                 {"<size=big>", 0},  {"<size=\"12\">", 12},                 {"<size= 7>", 7}};
    for (const auto& c : sizes)
    {
        // The closing tag is added because an unbalanced opening tag would leave changes empty,
        // with no size to read.
        const dynamic_array<TextFormatChange> changes = RichTextParse(std::string(c.text) + "x</size>");
        ASSERT_EQ(changes.size(), 2u) << c.text;
        EXPECT_EQ(changes[0].size, c.size) << c.text;
    }
    EXPECT_EQ(RichTextParse("<material=99999999999>m</material>")[0].material, INT32_MAX);

    const dynamic_array<TextFormatChange> quad =
        RichTextParse("<quad material=1 size=20 x=0.25 y=0.5 width=0.125 height=0.75 color=#f00>");
    ASSERT_EQ(quad.size(), 2u);
    EXPECT_EQ(quad[0].material, 1);
    EXPECT_EQ(quad[0].size, 20);
    EXPECT_EQ(quad[0].imageX, 0.25f);
    EXPECT_EQ(quad[0].imageY, 0.5f);
    EXPECT_EQ(quad[0].imageWidth, 0.125f);
    EXPECT_EQ(quad[0].imageHeight, 0.75f);
    EXPECT_EQ(quad[0].flags, 0x3C);
    // The closing record repeats the quad's colour: red has green 0, while a default
    // TextFormatChange would have 255.
    EXPECT_EQ(quad[1].color.g, 0);
}

TEST(RichText, FormatsPushAndPopOverTheBottomEntry)
{
    dynamic_array<TextFormat> stack;
    TextFormat bottom;
    bottom.size = 16;
    bottom.color = ColorRGBA32(1, 2, 3, 4);
    stack.push_back(bottom);
    const dynamic_array<TextFormatChange> changes = RichTextParse("<b><size=30><color=red>x</color></size></b>");
    ASSERT_EQ(changes.size(), 6u);
    // Three pushes leave four entries; the top one is bold, size 30 and red at once because each
    // push starts from a copy of the entry below.
    for (int i = 0; i < 3; ++i)
        ApplyFormatChange(stack, changes[i]);
    EXPECT_EQ(stack.back().style, 1);
    EXPECT_EQ(stack.back().size, 30);
    EXPECT_EQ(stack.back().color.r, 255);
    // Popping the colour uncovers the size entry, which still carries the bottom entry's red value
    // of 1.
    ApplyFormatChange(stack, changes[3]);
    EXPECT_EQ(stack.back().color.r, 1);
    EXPECT_EQ(stack.back().size, 30);
    for (int i = 4; i < 6; ++i)
        ApplyFormatChange(stack, changes[i]);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.back().style, 0);
    // A stray closing change never takes the bottom entry.
    ApplyFormatChange(stack, changes[5]);
    EXPECT_EQ(stack.size(), 1u);
}

} // namespace
