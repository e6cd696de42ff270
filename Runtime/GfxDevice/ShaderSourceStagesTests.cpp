// Stage extraction from combined shader texts, the expected bodies and
// remainders worked out by hand, hostile texts included.
#include "Runtime/GfxDevice/ShaderSourceStages.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The rows below fill these fields by position, and three of them share a type, so swapping the
// expected bodies with the remainder would still compile.
struct ExtractCase
{
    const char* name;
    std::string source;
    std::string expected;
    std::string remainder;
};

core::string Core(const std::string& text)
{
    return core::string(text.data(), text.size(), kMemString);
}

// Converting back to std::string lets EXPECT_EQ compare by content and print both texts on a
// mismatch.
std::string Std(const core::string& text)
{
    return std::string(text.data(), text.size());
}
} // namespace

// In the first row the marker takes 13 characters, so the body runs from 13 up to the "#endif" at
// 16. The tail starts at 16 + 6 + 1 = 23, which leaves "B\n". When the text stops at 22 or 23, as
// in the two rows that end at or one past the "#endif", there is no tail to append.
TEST(ShaderSourceStagesTest, ExtractDefineBlocksCutsTheStageOutAndKeepsTheSharedText)
{
    const ExtractCase cases[] = {
        {"one block", "#ifdef VERTEX\nA\n#endif\nB\n", "\nA\n", "B\n"},
        {"no block", "void main() {}\n", "", "void main() {}\n"},
        {"empty source", "", "", ""},
        {"longer name is another block", "#ifdef VERTEXLM\nX\n#endif\n#ifdef VERTEX\nA\n#endif\n", "\nA\n",
         "#ifdef VERTEXLM\nX\n#endif\n"},
        {"nested block stays in the body", "#ifdef VERTEX\n#if A\nx\n#endif\ny\n#endif\nz\n",
         "\n#if A\nx\n#endif\ny\n", "z\n"},
        {"conditional after the block is shared", "#ifdef VERTEX\nA\n#endif\n#if B\n#endif\n", "\nA\n",
         "#if B\n#endif\n"},
        {"unclosed block only", "a\n#ifdef VERTEX\nA\n", "", "a\n#ifdef VERTEX\nA\n"},
        {"unclosed block after a closed one", "#ifdef VERTEX\nA\n#endif\nB\n#ifdef VERTEX\nC\n", "\nA\n",
         "B\n#ifdef VERTEX\nC\n"},
        {"ends one past the endif", "#ifdef VERTEX\nA\n#endif\n", "\nA\n", ""},
        {"ends at the endif", "#ifdef VERTEX\nA\n#endif", "\nA\n", ""},
        {"other whitespace after the name", "#ifdef VERTEX\tA#endif\n#ifdef VERTEX\rB#endif\n", "\tA\rB", ""},
        {"shared text between blocks",
         "p\n#ifdef VERTEX\nA\n#endif\nq\n#ifdef FRAGMENT\nF\n#endif\n#ifdef VERTEX\nB\n#endif\nr\n", "\nA\n\nB\n",
         "p\nq\n#ifdef FRAGMENT\nF\n#endif\nr\n"},
        // A block right after the previous "#endif": nothing lies between,
        // and the tail is not copied a second time.
        {"block follows an endif directly", "#ifdef VERTEX\nA\n#endif#ifdef VERTEX\nB\n#endif\nC\n", "\nA\n\nB\n",
         "C\n"},
        // The marker at the very end of the text opens nothing.
        {"marker at the end of the text", "x\n#ifdef VERTEX", "", "x\n#ifdef VERTEX"},
        {"marker and a line break at the end", "#ifdef VERTEX\n", "", "#ifdef VERTEX\n"},
        {"endif without a block", "#endif\n#endif\n", "", "#endif\n#endif\n"},
    };
    for (const ExtractCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Text already in the remainder must not survive the call. Extraction appends to it, so
        // without the clearing the first row would give "staleB\n".
        core::string remainder = Core("stale");
        core::string result = ExtractDefineBlocks(Core("VERTEX"), Core(c.source), &remainder);
        EXPECT_EQ(Std(result), c.expected);
        EXPECT_EQ(Std(remainder), c.remainder);
        // Without a remainder the result is the same.
        EXPECT_EQ(Std(ExtractDefineBlocks(Core("VERTEX"), Core(c.source), nullptr)), c.expected);
    }
}

// Stages with no block, here GEOMETRY and DOMAIN, return an empty string and hand the whole source
// on, so the chain goes through them unchanged.
TEST(ShaderSourceStagesTest, TheStagesComeOutInTurnAndTheLastRemainderIsShared)
{
    core::string source = Core("#version 300 es\n"
                               "#ifdef VERTEX\nvoid vs() {}\n#endif\n"
                               "uniform vec4 _Color;\n"
                               "#ifdef FRAGMENT\nvoid fs() {}\n#endif\n"
                               "#ifdef HULL\nvoid hs() {}\n#endif\n");
    const char* stages[] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    const char* bodies[] = {"\nvoid vs() {}\n", "\nvoid fs() {}\n", "", "", "\nvoid hs() {}\n"};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(stages[i]);
        core::string remainder;
        EXPECT_EQ(Std(ExtractDefineBlocks(Core(stages[i]), source, &remainder)), bodies[i]);
        // The next stage searches only what this one left, so each block is removed once and the
        // shared lines keep their order.
        source = remainder;
    }
    EXPECT_EQ(Std(source), "#version 300 es\nuniform vec4 _Color;\n");

    // The remainder may be the source itself.
    core::string same = Core("#ifdef VERTEX\nA\n#endif\nB\n");
    // Emptying the remainder before copying the source would leave nothing to search, and both
    // strings would come out empty. The check on the next line relies on this call having
    // rewritten the string.
    EXPECT_EQ(Std(ExtractDefineBlocks(Core("VERTEX"), same, &same)), "\nA\n");
    EXPECT_EQ(Std(same), "B\n");
}

TEST(ShaderSourceStagesTest, ManyUnclosedConditionalsAreWalkedOnce)
{
    // Each "#if" needs no fresh search for the "#endif": a text of this size
    // would otherwise take minutes.
    std::string text = "#ifdef VERTEX\n";
    for (int i = 0; i < 200000; ++i)
        text += "#if X\n";
    // One "#endif" only lowers the depth from 200001 to 200000, so the VERTEX block stays
    // unclosed. Standing at the very end, it is also the farthest target for a search repeated at
    // each "#if".
    text += "#endif\n";
    core::string remainder;
    EXPECT_EQ(ExtractDefineBlocks(Core("VERTEX"), Core(text), &remainder).size(), 0u);
    // With nothing extracted, the remainder is the whole source.
    EXPECT_EQ(remainder.size(), text.size());
}

// Cross products pick the side that fills the target. For 100x50 in 200x200, 100 * 200 is not
// below 50 * 200, so the width is 200, the height 10000 / 100 = 100 and y is (200 - 100) / 2 = 50.
TEST(ShaderSourceStagesTest, FitRectKeepingAspectLetterboxesAndCentres)
{
    struct Case
    {
        // Source width and height, then target width and height, in the order the function takes
        // them.
        int32_t a, b, c, d;
        FitRect expected;
    };
    // A 0x0 source compares 0 with 0 and takes the full-width branch, where the zero divisor gives
    // height 0. A 0x10 source takes the full-height branch and gets width 0.
    const Case cases[] = {
        {100, 50, 200, 200, {0, 50, 200, 100}},
        {50, 100, 200, 200, {50, 0, 100, 200}},
        {200, 200, 200, 100, {50, 0, 100, 100}},
        // Truncating division: 100 * 3 / 7 = 42, (100 - 42) / 2 = 29.
        {7, 3, 100, 100, {0, 29, 100, 42}},
        {0, 0, 200, 200, {0, 100, 200, 0}},
        {0, 10, 200, 200, {100, 0, 0, 200}},
        // Products past 32 bits.
        {100000, 100000, 100000, 50000, {25000, 0, 50000, 50000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << "x" << c.b << " in " << c.c << "x" << c.d);
        FitRect r = FitRectKeepingAspect(c.a, c.b, c.c, c.d);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}
