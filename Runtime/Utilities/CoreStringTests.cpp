/*
 * Checks the engine's string class by instantiating it over a storage policy that reports each
 * allocation, reallocation and free to one global ledger. The ledger, the reported storage state
 * (inline, owned heap block or external text) and the text itself are then compared after each
 * kind of operation. The fixture zeroes the ledger's counters before a test and, once the test's
 * strings are destroyed, demands that no block is left and that no free used a wrong label. Tests
 * with fixed texts pin down the boundaries, and the last test drives random operations against
 * std::string mirrors. Tests must not run concurrently in one process, since the ledger is shared
 * and has no lock.
 */
#include "Runtime/Utilities/CoreString.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// Records every heap block that a CountedString takes, so that tests can check
// how many bytes were allocated under which label and that each block is freed
// once, under the label it was allocated with.
struct BlockLedger
{
    // What is known about one live block: its size with the terminating NUL included, and the
    // label that must be presented when it is freed.
    struct Block
    {
        size_t bytes;
        MemLabel label;
    };
    std::map<const void*, Block> live;
    size_t allocations = 0;
    size_t lastBytes = 0;
    // The value -1 means that nothing was allocated since the last reset.
    MemLabel lastLabel = -1;
    // Reset leaves this count alone, so a test that resets the counters halfway cannot hide a bad
    // free that came earlier.
    size_t wrongFrees = 0;

    // Sums the live blocks of one label by walking the whole map. The sizes count the NUL: one
    // owned string of capacity 16 gives 17.
    size_t LiveBytes(MemLabel label) const
    {
        size_t total = 0;
        for (const auto& entry : live)
        {
            if (entry.second.label == label)
                total += entry.second.bytes;
        }
        return total;
    }
    // Clears just the figures about recent allocations. Tests call this while their strings are
    // alive, so the live map has to survive, or the later frees of those blocks would count as
    // wrong.
    void Reset()
    {
        allocations = 0;
        lastBytes = 0;
        lastLabel = -1;
    }
};

// Global because the storage functions are static and have no object through which they could
// reach a ledger.
BlockLedger g_Ledger;

// These static functions hide those of the base class by name. Nothing is virtual, so they take
// effect just where this type itself is given as the string's storage argument.
struct CountingStorage : core::StringStorageDefault<char>
{
    static char* AllocateText(size_t capacity, MemLabel label)
    {
        char* text = core::StringStorageDefault<char>::AllocateText(capacity, label);
        // The capacity excludes the NUL and the block includes it, hence the added one.
        g_Ledger.live[text] = {capacity + 1, label};
        ++g_Ledger.allocations;
        g_Ledger.lastBytes = capacity + 1;
        g_Ledger.lastLabel = label;
        return text;
    }
    static char* ReallocateText(char* text, size_t capacity, MemLabel label)
    {
        // The old entry is removed before the base call because the block may keep its address.
        // Erasing afterwards would then delete the new entry, and the lookup must use the label
        // recorded for the old block.
        auto found = g_Ledger.live.find(text);
        if (found == g_Ledger.live.end() || found->second.label != label)
            ++g_Ledger.wrongFrees;
        else
            g_Ledger.live.erase(found);
        char* moved = core::StringStorageDefault<char>::ReallocateText(text, capacity, label);
        g_Ledger.live[moved] = {capacity + 1, label};
        // A reallocation counts as an allocation even when the block did not move, so a test that
        // expects zero allocations also rules out resizing in place.
        ++g_Ledger.allocations;
        g_Ledger.lastBytes = capacity + 1;
        g_Ledger.lastLabel = label;
        return moved;
    }
    static void FreeText(char* text, MemLabel label)
    {
        // An unknown pointer or a differing label counts as a wrong free. With a differing label
        // the entry also stays in the map, so TearDown then reports a leak as well.
        auto found = g_Ledger.live.find(text);
        if (found == g_Ledger.live.end() || found->second.label != label)
            ++g_Ledger.wrongFrees;
        else
            g_Ledger.live.erase(found);
        core::StringStorageDefault<char>::FreeText(text, label);
    }
};

typedef core::basic_string<char, CountingStorage> CountedString;

class CoreStringTest : public testing::Test
{
protected:
    void SetUp() override { g_Ledger.Reset(); }
    // Runs after the test body has returned and its local strings are gone, so whatever is still
    // in the map was not freed. The map and the count are emptied after the checks, so that one
    // failing test does not make the next ones fail.
    void TearDown() override
    {
        EXPECT_TRUE(g_Ledger.live.empty()) << g_Ledger.live.size() << " blocks leaked";
        EXPECT_EQ(0u, g_Ledger.wrongFrees);
        g_Ledger.live.clear();
        g_Ledger.wrongFrees = 0;
    }
};

enum class State
{
    Inline,
    Owned,
    External
};

// A string that is neither external nor the owner of a block is reported as inline without asking
// is_inline().
State StateOf(const CountedString& s)
{
    if (s.is_external())
        return State::External;
    return s.owns_heap() ? State::Owned : State::Inline;
}

// Constant text lives in read-only memory: any write into it through an
// external string faults at once, which makes these a strict oracle for
// "external text is never written".
const char* const kExternalTexts[] = {
    "",
    "x",
    "fifteen chars!!",
    "sixteen chars!!!",
    "An external text that is comfortably longer than the inline buffer",
};

} // namespace

TEST_F(CoreStringTest, StorageStateAndBytesFollowTheLength)
{
    struct Case
    {
        size_t length;
        State state;
        size_t bytes;
    };
    // 15 characters are the last length that fits inline, and 16 the first that needs a block: 16
    // + 1 for the NUL = 17 bytes.
    const Case cases[] = {{0, State::Inline, 0}, {1, State::Inline, 0}, {15, State::Inline, 0},
                          {16, State::Owned, 17}, {100, State::Owned, 101}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        // Each case expects zero or one allocation of its own, so the count must restart here.
        g_Ledger.Reset();
        std::string text(c.length, 'q');
        {
            // The inner scope destroys the string before the check below that its label holds no
            // bytes any more.
            CountedString s(text.c_str(), kMemTest);
            EXPECT_EQ(c.state, StateOf(s));
            EXPECT_EQ(text, std::string(s.c_str()));
            EXPECT_EQ(kMemTest, s.get_memory_label());
            EXPECT_EQ(c.bytes == 0 ? 0u : 1u, g_Ledger.allocations);
            EXPECT_EQ(c.bytes, g_Ledger.LiveBytes(kMemTest));
            EXPECT_EQ(c.length <= 15 ? 15u : c.length, s.capacity());
        }
        EXPECT_EQ(0u, g_Ledger.LiveBytes(kMemTest));
    }
}

TEST_F(CoreStringTest, DefaultLabelIsStringAndCopiesKeepTheSourceLabel)
{
    CountedString plain("a text long enough for the heap");
    EXPECT_EQ(kMemString, plain.get_memory_label());
    EXPECT_EQ(kMemString, g_Ledger.lastLabel);

    CountedString labelled("another text long enough for the heap", kMemTest);
    CountedString copy(labelled);
    EXPECT_EQ(kMemTest, copy.get_memory_label());
    EXPECT_EQ(kMemTest, g_Ledger.lastLabel);
    // Position 8 follows "another " (seven letters and a space), so four characters from there are
    // "text".
    CountedString part(labelled, 8, 4);
    EXPECT_EQ(kMemTest, part.get_memory_label());
    EXPECT_EQ("text", std::string(part.c_str()));

    // Assignment keeps the target's label.
    plain = labelled;
    EXPECT_EQ(kMemString, plain.get_memory_label());
    EXPECT_TRUE(plain == labelled);
}

TEST_F(CoreStringTest, AssigningAPartOfItselfShiftsInPlace)
{
    CountedString s("0123456789abcdefghij");
    const char* before = s.c_str();
    size_t capacity = s.capacity();
    g_Ledger.Reset();

    // Source and target overlap within one block. The result must come from the characters as they
    // were before the move, and the same pointer and capacity afterwards show that no new block
    // was taken.
    s.assign(s.c_str() + 5, 10);
    EXPECT_EQ("56789abcde", std::string(s.c_str()));
    EXPECT_EQ(before, s.c_str());
    EXPECT_EQ(capacity, s.capacity());
    EXPECT_EQ(0u, g_Ledger.allocations);

    // A length past the end of the text is clipped to what follows the start
    // of the part, so nothing beyond the text is read.
    s.assign(s.c_str() + 7, 100);
    EXPECT_EQ("cde", std::string(s.c_str()));
    EXPECT_EQ(3u, s.size());

    // A part of external text is copied out (the text is read-only memory),
    // clipped the same way.
    CountedString external;
    external.assign_external(kExternalTexts[3]);
    // The 16 characters minus the 10 skipped leave 6, which fit inline, so the string stops being
    // external without taking a block.
    external.assign(external.c_str() + 10, 100);
    EXPECT_EQ("ars!!!", std::string(external.c_str()));
    EXPECT_TRUE(external.is_inline());
    EXPECT_STREQ("sixteen chars!!!", kExternalTexts[3]);

    CountedString small("abcdef");
    small.assign(small.c_str() + 2, 3);
    EXPECT_EQ("cde", std::string(small.c_str()));
    EXPECT_TRUE(small.is_inline());
    // Covers the whole test since the reset near its top: neither the shifts, the copy out of
    // external text nor the small string took a block.
    EXPECT_EQ(0u, g_Ledger.allocations);
}

TEST_F(CoreStringTest, ExternalTextIsSharedAndNeverWritten)
{
    const char* text = kExternalTexts[4];
    CountedString external;
    external.assign_external(text);
    EXPECT_TRUE(external.is_external());
    EXPECT_EQ(text, external.c_str());

    CountedString target("owned text that will be given up", kMemTest);
    // Assigning from an external string passes on the pointer, not the characters. The target
    // gives its own block back, yet keeps its label for later allocations.
    target = external;
    EXPECT_TRUE(target.is_external());
    EXPECT_EQ(text, target.c_str());
    EXPECT_EQ(kMemTest, target.get_memory_label());
    EXPECT_EQ(0u, g_Ledger.LiveBytes(kMemTest));

    CountedString copy(external);
    EXPECT_TRUE(copy.is_external());
    EXPECT_EQ(text, copy.c_str());

    // Writing copies first: the constant text (read-only memory) stays as it is.
    g_Ledger.Reset();
    *target.begin() = 'a';
    EXPECT_TRUE(target.owns_heap());
    EXPECT_EQ(std::strlen(text) + 1, g_Ledger.lastBytes);
    EXPECT_EQ('a', target.c_str()[0]);
    EXPECT_EQ('A', text[0]);
    EXPECT_EQ(std::string(text).substr(1), std::string(target.c_str() + 1));

    // This copy is still external here, so lowering it in place must also detach it from the
    // constant text first.
    ToLowerInPlace(copy);
    EXPECT_EQ(std::string("an external text that is comfortably longer than the inline buffer"),
              std::string(copy.c_str()));
    EXPECT_EQ('A', text[0]);
}

TEST_F(CoreStringTest, ResizeAndReserveOfExternalTextWriteOnlyOwnedMemory)
{
    // Each operation on a string that refers to read-only text: a write into
    // that text would fault.
    const char* text = kExternalTexts[4];
    size_t length = std::strlen(text);

    CountedString same;
    same.assign_external(text);
    // A resize to the present length changes nothing and therefore keeps the reference to the
    // external text.
    same.resize(length);
    EXPECT_TRUE(same.is_external());
    EXPECT_EQ(length, same.size());

    CountedString shorter;
    shorter.assign_external(text);
    shorter.resize(11);
    EXPECT_EQ("An external", std::string(shorter.c_str()));
    EXPECT_TRUE(shorter.is_inline());

    CountedString longer;
    longer.assign_external(text);
    // The text has 66 characters, so growing to 67 with the grow flag reserves twice the old
    // length, 132, rather than 67.
    longer.resize(length + 1, true);
    EXPECT_TRUE(longer.owns_heap());
    EXPECT_EQ(2 * length, longer.capacity());
    // The comparison stops at the old length. The value of the added character is not checked,
    // just the NUL that follows it.
    EXPECT_EQ(0, std::memcmp(text, longer.c_str(), length));
    EXPECT_EQ('\0', longer.c_str()[length + 1]);

    // A reservation smaller than the text still holds all of it.
    CountedString reserved;
    reserved.assign_external(text);
    reserved.reserve(4);
    EXPECT_TRUE(reserved.owns_heap());
    EXPECT_EQ(length, reserved.capacity());
    EXPECT_EQ(std::string(text), std::string(reserved.c_str()));

    CountedString cleared;
    cleared.assign_external(text);
    cleared.clear();
    EXPECT_TRUE(cleared.is_inline());
    EXPECT_TRUE(cleared.empty());

    CountedString shortExternal;
    shortExternal.assign_external(kExternalTexts[2]);
    // The 15 characters exactly fill the inline buffer, so this reservation copies them there and
    // no block is needed.
    shortExternal.reserve(3);
    EXPECT_TRUE(shortExternal.is_inline());
    EXPECT_EQ(std::string(kExternalTexts[2]), std::string(shortExternal.c_str()));
}

TEST_F(CoreStringTest, ReserveMovesBetweenInlineAndHeap)
{
    // An owned 20-character string resized to 10 goes back inline on a
    // reservation of 10 and frees its block.
    CountedString s("01234567890123456789");
    ASSERT_TRUE(s.owns_heap());
    // Shrinking by resize keeps the block; it is the reservation that follows which gives it up.
    s.resize(10);
    EXPECT_TRUE(s.owns_heap());
    s.reserve(10);
    EXPECT_TRUE(s.is_inline());
    EXPECT_EQ("0123456789", std::string(s.c_str()));
    EXPECT_EQ(0u, g_Ledger.LiveBytes(kMemString));

    // Inline up to 15 needs nothing; 16 moves the text (and its NUL) to a block.
    g_Ledger.Reset();
    s.reserve(15);
    EXPECT_EQ(0u, g_Ledger.allocations);
    s.reserve(16);
    EXPECT_TRUE(s.owns_heap());
    EXPECT_EQ(17u, g_Ledger.lastBytes);
    EXPECT_EQ("0123456789", std::string(s.c_str()));

    // A reservation below the size of owned text never cuts the text.
    CountedString big("this text is thirty-two chars!!!");
    big.reserve(5);
    EXPECT_TRUE(big.owns_heap());
    EXPECT_EQ(32u, big.capacity());
    EXPECT_EQ("this text is thirty-two chars!!!", std::string(big.c_str()));
    // Twice 32 is requested outright, and the block is exactly that plus the NUL: 65 bytes.
    big.reserve(64);
    EXPECT_EQ(65u, g_Ledger.lastBytes);
    EXPECT_EQ(64u, big.capacity());
    EXPECT_EQ("this text is thirty-two chars!!!", std::string(big.c_str()));
}

TEST_F(CoreStringTest, ResizeGrowthRule)
{
    struct Case
    {
        const char* name;
        size_t start;    // initial length (capacity exactly that, or inline)
        size_t length;   // resize target
        bool grow;
        size_t capacity; // expected afterwards
    };
    // When the text outgrows its capacity with grow set, the new capacity is the larger of twice
    // the old one and the target length: from 20, a target of 30 gives 40 and a target of 50 gives
    // 50. Without grow it is the target length itself. The inline capacity of 15 doubles in the
    // same way, to 30.
    const Case cases[] = {
        {"inline 15 + 1 with grow reserves 30", 15, 16, true, 30},
        {"inline without grow is exact", 15, 16, false, 16},
        {"inline within 15 stays inline", 3, 15, true, 15},
        {"owned 20 to 30 with grow doubles", 20, 30, true, 40},
        {"owned 20 to 40 with grow is exact", 20, 40, true, 40},
        {"owned 20 to 50 with grow is exact", 20, 50, true, 50},
        {"owned 20 to 21 without grow is exact", 20, 21, false, 21},
        {"owned shrink keeps the block", 20, 3, true, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountedString s(std::string(c.start, 'z').c_str());
        s.resize(c.length, c.grow);
        EXPECT_EQ(c.length, s.size());
        EXPECT_EQ(c.capacity, s.capacity());
        EXPECT_EQ('\0', s.c_str()[c.length]);
        // Just the characters that were there before and still fit are compared, since those added
        // by a resize have no value that a test may rely on.
        EXPECT_EQ(0, std::memcmp(s.c_str(), std::string(c.start, 'z').c_str(), std::min(c.start, c.length)));
    }

    // Appending one character to 15 inline characters allocates 31 bytes.
    g_Ledger.Reset();
    CountedString fifteen("fifteen chars!!");
    // The appending operator grows by doubling: 15 becomes a capacity of 30, which takes 31 bytes.
    fifteen += '?';
    EXPECT_EQ(1u, g_Ledger.allocations);
    EXPECT_EQ(31u, g_Ledger.lastBytes);
    EXPECT_EQ(30u, fifteen.capacity());
    EXPECT_EQ("fifteen chars!!?", std::string(fifteen.c_str()));
}

TEST_F(CoreStringTest, AppendFromItsOwnTextAcrossAReallocation)
{
    CountedString s("sixteen chars!!!");
    ASSERT_EQ(16u, s.capacity());
    // The source lies inside the block that has to be replaced, as 32 characters do not fit in a
    // capacity of 16. The characters must be taken from the old text before it goes, or be found
    // again in the new block.
    s.append(s.c_str(), s.size());
    EXPECT_EQ("sixteen chars!!!sixteen chars!!!", std::string(s.c_str()));
    s.append(s.c_str() + 8, 5);
    EXPECT_EQ("sixteen chars!!!sixteen chars!!!chars", std::string(s.c_str()));

    CountedString external;
    external.assign_external(kExternalTexts[3]);
    external.append(external.c_str(), 7);
    EXPECT_EQ("sixteen chars!!!sixteen", std::string(external.c_str()));
    EXPECT_STREQ("sixteen chars!!!", kExternalTexts[3]);

    // Doubling 3 characters twice gives 12, still within the 15 inline ones, so here source and
    // target share the inline buffer.
    CountedString small("abc");
    small += small;
    small += small;
    EXPECT_EQ("abcabcabcabc", std::string(small.c_str()));
    EXPECT_TRUE(small.is_inline());
}

TEST_F(CoreStringTest, BadArgumentsAreLoggedAndLoseNothing)
{
    // Declared before the bad calls so that their messages are captured. Six of the calls below
    // log one error each, in call order, and the checks at the end index into that order.
    LogCapture log;
    CountedString s("kept text");

    s.append(nullptr, 4);
    EXPECT_EQ("kept text", std::string(s.c_str()));

    s.resize(CountedString::max_size() + 1);
    EXPECT_EQ("kept text", std::string(s.c_str()));
    // With the largest size_t, adding one for the NUL would wrap to 0, so the limit must be tested
    // before such a sum is made.
    s.reserve(static_cast<size_t>(-1));
    EXPECT_EQ("kept text", std::string(s.c_str()));
    // 9 characters plus this length wraps around to 7, which would look as if it fitted. The
    // length has to be rejected without relying on the wrapped sum.
    s.append(s.c_str(), static_cast<size_t>(-2));
    EXPECT_EQ("kept text", std::string(s.c_str()));

    CountedString part(s, 20, 3);
    EXPECT_TRUE(part.empty());
    // A start within the text with too large a count is clipped silently: 9 - 5 = 4 characters. A
    // start equal to the size, as in the next string, is valid too and logs nothing; a start
    // beyond it, such as 20, is an error.
    CountedString tail(s, 5, 100);
    EXPECT_EQ("text", std::string(tail.c_str()));
    CountedString end(s, s.size());
    EXPECT_TRUE(end.empty());

    // The cast selects the constructor from a C string.
    CountedString fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
    EXPECT_EQ('\0', fromNull.c_str()[0]);

    std::vector<CapturedLogEntry> entries = log.Entries();
    // An assertion that stops the test, because the indexed reads below need all six entries.
    ASSERT_EQ(6u, entries.size());
    for (const CapturedLogEntry& entry : entries)
        EXPECT_EQ(LogType_Error, entry.type);
    EXPECT_EQ("core::string: null text of 4 characters not appended (size 9)", entries[0].message);
    EXPECT_EQ("core::string: part at position 20 lies past the end of a string of 9 characters", entries[4].message);
    EXPECT_EQ("core::string: null text assigned as the empty string", entries[5].message);
}

TEST_F(CoreStringTest, MoveKeepsBlocksWithTheirLabels)
{
    CountedString a("a text long enough for the heap", kMemTest);
    const char* block = a.c_str();
    // Move construction takes over the block together with its label, so the pointer is unchanged
    // and the source is left empty.
    CountedString b(std::move(a));
    EXPECT_EQ(block, b.c_str());
    EXPECT_EQ(kMemTest, b.get_memory_label());
    EXPECT_TRUE(a.empty());

    // Different labels: the text is copied, each block stays with its label.
    CountedString c("target text long enough for the heap", kMemString);
    // The target keeps its own label and so cannot adopt a block that was allocated under another
    // one; freeing it later would present the wrong label.
    c = std::move(b);
    EXPECT_EQ(kMemString, c.get_memory_label());
    EXPECT_NE(block, c.c_str());
    EXPECT_EQ("a text long enough for the heap", std::string(c.c_str()));

    CountedString d("d text long enough for the heap", kMemString);
    // Swap, unlike assignment, exchanges the labels along with the storage, so each block is still
    // freed under the label it came with.
    d.swap(b);
    EXPECT_EQ(kMemString, b.get_memory_label());
    EXPECT_EQ(kMemTest, d.get_memory_label());
}

TEST_F(CoreStringTest, ToLowerInPlaceChangesOnlyAsciiCapitals)
{
    // '@' and '[' are the neighbours of 'A' and 'Z', and '`' and '{' those of 'a' and 'z', which
    // catches a range that is off by one. The two bytes above 127 are negative where char is
    // signed and must pass unchanged.
    CountedString s("AZaz@[`{09 \xC4\xD6 MiXeD");
    ToLowerInPlace(s);
    EXPECT_EQ("azaz@[`{09 \xC4\xD6 mixed", std::string(s.c_str()));
}

TEST_F(CoreStringTest, QueriesAgreeWithStdString)
{
    const std::string text = "path/to/some.file.name";
    CountedString s(std::string_view(text), kMemTest);
    EXPECT_EQ(kMemTest, s.get_memory_label());
    EXPECT_EQ(text.find('/'), s.find('/'));
    EXPECT_EQ(text.rfind('.'), s.rfind('.'));
    EXPECT_EQ(text.find("file"), s.find("file"));
    // Also requires the not-found result to equal that of std::string.
    EXPECT_EQ(text.find("absent"), s.find("absent"));
    EXPECT_EQ(text.find_last_of("/."), s.find_last_of("/."));
    EXPECT_EQ(text.substr(3, 6), std::string(s.substr(3, 6).c_str()));
    EXPECT_TRUE(CountedString("abc") < CountedString("abd"));
    EXPECT_TRUE(CountedString("ab") < CountedString("abc"));
    EXPECT_FALSE(CountedString("abc") == CountedString("abd"));
    EXPECT_TRUE(CountedString("abc") == "abc");
    EXPECT_FALSE(CountedString("abc") == static_cast<const char*>(nullptr));
    EXPECT_EQ("prefix/path/to/some.file.name!", std::string(("prefix/" + s + "!").c_str()));

    // Embedded NULs count as text for equality.
    CountedString withNul("a\0b", 3, kMemString);
    CountedString withOther("a\0c", 3, kMemString);
    EXPECT_FALSE(withNul == withOther);
}

TEST(CoreStringDefault, LayoutAndEngineLabel)
{
    // data, capacity / 16-byte inline buffer, size, label.
    EXPECT_EQ(40u, sizeof(core::string));
    core::string empty;
    EXPECT_EQ(kMemString, empty.get_memory_label());
    EXPECT_TRUE(empty.is_inline());

    // Lengths 0 to 39 cross the inline limit at 16, and the vector relocates its elements as it
    // grows, so sizes and labels must survive both kinds of storage being moved or copied.
    std::vector<core::string> list;
    for (int i = 0; i < 40; ++i)
        list.push_back(core::string(std::string(static_cast<size_t>(i), 'a' + i % 26).c_str(), kMemTest));
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(static_cast<size_t>(i), list[i].size());
        EXPECT_EQ(kMemTest, list[i].get_memory_label());
    }
}

// Random operation sequences over a few strings, each mirrored by a
// std::string. After every step the texts agree, the NUL is in place, the
// storage state matches the capacity, and the ledger holds exactly the blocks
// that the live strings own, each under its string's label.
TEST_F(CoreStringTest, RandomOperationsAgreeWithStdString)
{
    const int kSlots = 6;
    const int kSteps = 40000;
    // Slot k keeps labels[k] for the whole run. The repeated labels make swaps between slots
    // possible, and the differing ones exercise assignment across labels.
    const MemLabel labels[kSlots] = {kMemString, kMemString, kMemTest, kMemTest, kMemUtility, kMemString};
    const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ./";
    // A fixed seed with a plain modulo, rather than a library distribution, repeats the same
    // sequence, so a reported step number can be reached again.
    std::mt19937 random(20240611u);
    // Yields 0 to n - 1. n must not be zero, so callers add one to a size or check for emptiness
    // first.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    auto randomText = [&](size_t maxLength) {
        std::string t(pick(maxLength + 1), ' ');
        for (char& c : t)
            c = kAlphabet[pick(sizeof(kAlphabet) - 1)];
        return t;
    };
    // One text in four may have up to 70 characters and the rest up to 20, which keeps many
    // lengths close to the inline limit.
    auto lengthLimit = [&]() -> size_t { return pick(4) == 0 ? 70 : 20; };

    std::vector<CountedString> strings;
    strings.reserve(kSlots);
    for (int i = 0; i < kSlots; ++i)
        strings.emplace_back(labels[i]);
    std::vector<std::string> mirror(kSlots);

    for (int step = 0; step < kSteps; ++step)
    {
        // The two slots may be the same, so assignment of a string to itself and moves back into
        // the same slot also occur.
        size_t i = pick(kSlots);
        size_t j = pick(kSlots);
        CountedString& s = strings[i];
        std::string& m = mirror[i];
        int op = static_cast<int>(pick(16));
        switch (op)
        {
        case 0:
        {
            std::string t = randomText(lengthLimit());
            s.assign(t.c_str(), t.size());
            m = t;
            break;
        }
        case 1:
        {
            size_t position = pick(m.size() + 1);
            // The count may run past the end. With 5 characters and position 3, a count of 8 must
            // clip to 2 on both sides, as substr does.
            size_t count = pick(m.size() + 4);
            s.assign(s.c_str() + position, count);
            m = m.substr(position, count);
            break;
        }
        case 2:
        {
            std::string t = randomText(lengthLimit());
            s.append(t.c_str(), t.size());
            m += t;
            break;
        }
        case 3:
        {
            size_t position = pick(m.size() + 1);
            // Here the count stays within the text that follows the position, unlike in the
            // self-assignment above.
            size_t count = pick(m.size() - position + 1);
            s.append(s.c_str() + position, count);
            m += m.substr(position, count);
            break;
        }
        case 4:
            // The mirror is left alone, as a reservation may change where the text lives but not
            // what it says.
            s.reserve(pick(60));
            break;
        case 5:
        {
            size_t length = pick(60);
            s.resize(length, pick(2) == 0);
            // The added characters are filled by hand because resize promises no value for them.
            // The loop starts at the mirror's old size, so the mirror must be resized after it.
            for (size_t k = m.size(); k < length; ++k)
                s[k] = '#';
            m.resize(length, '#');
            break;
        }
        case 6:
        {
            size_t position = pick(m.size() + 1);
            size_t count = pick(m.size() + 2);
            // The part carries the label of slot i, while the assignment to slot j must leave that
            // slot's label as it was.
            CountedString part = s.substr(position, count);
            strings[j] = part;
            mirror[j] = m.substr(position, count);
            EXPECT_EQ(labels[i], part.get_memory_label());
            break;
        }
        case 7:
            strings[j] = strings[i];
            mirror[j] = mirror[i];
            break;
        case 8:
        {
            const char* text = kExternalTexts[pick(sizeof(kExternalTexts) / sizeof(kExternalTexts[0]))];
            s.assign_external(text);
            m = text;
            break;
        }
        case 9:
            ToLowerInPlace(s);
            for (char& c : m)
                c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            break;
        case 10:
            if (!m.empty())
            {
                size_t k = pick(m.size());
                // The slot may refer to read-only text at this point, so the indexed write must
                // first give it storage of its own.
                s[k] = '*';
                m[k] = '*';
            }
            break;
        case 11:
        {
            CountedString copy(strings[j]);
            EXPECT_EQ(labels[j], copy.get_memory_label());
            s = copy;
            m = mirror[j];
            break;
        }
        case 12:
            // Swap exchanges labels, so slots with different labels would no longer match the
            // fixed label table that the checks below use.
            if (labels[i] == labels[j] && i != j)
            {
                s.swap(strings[j]);
                std::swap(m, mirror[j]);
            }
            break;
        case 13:
            s.clear();
            m.clear();
            break;
        case 14:
        {
            char c = kAlphabet[pick(10)];
            s.push_back(c);
            m.push_back(c);
            break;
        }
        case 15:
        {
            CountedString moved(std::move(strings[j]));
            EXPECT_TRUE(strings[j].empty());
            // The moved-from slot gets a fresh string with its own label, so that later steps do
            // not depend on the state a move leaves behind.
            strings[j] = CountedString(labels[j]);
            // Taken before the clear and stored last: when both slots are the same, the two
            // mirrors are one string, and clearing it would otherwise lose the text.
            std::string content = mirror[j];
            mirror[j].clear();
            s = std::move(moved);
            m = content;
            break;
        }
        }

        // Expected live bytes for the string, test and utility labels, in that order.
        size_t expectedBytes[3] = {0, 0, 0};
        for (int k = 0; k < kSlots; ++k)
        {
            const CountedString& t = strings[k];
            ASSERT_EQ(mirror[k].size(), t.size()) << "step " << step << " op " << op << " slot " << k;
            ASSERT_EQ(0, std::memcmp(mirror[k].data(), t.c_str(), t.size())) << "step " << step << " op " << op;
            ASSERT_EQ('\0', t.c_str()[t.size()]) << "step " << step;
            ASSERT_EQ(labels[k], t.get_memory_label());
            ASSERT_LE(t.size(), t.capacity());
            if (t.is_inline())
            {
                ASSERT_EQ(15u, t.capacity());
            }
            // Inline and external strings add nothing here, so a block kept by a string that has
            // gone inline or external shows up as a surplus in the ledger.
            if (t.owns_heap())
            {
                ASSERT_GT(t.capacity(), 15u);
                expectedBytes[labels[k] == kMemString ? 0 : labels[k] == kMemTest ? 1 : 2] += t.capacity() + 1;
            }
        }
        // Exact equality catches a leaked block as well as one freed too early, at the very step
        // where it happens instead of at the end of the run.
        ASSERT_EQ(expectedBytes[0], g_Ledger.LiveBytes(kMemString)) << "step " << step << " op " << op;
        ASSERT_EQ(expectedBytes[1], g_Ledger.LiveBytes(kMemTest)) << "step " << step << " op " << op;
        ASSERT_EQ(expectedBytes[2], g_Ledger.LiveBytes(kMemUtility)) << "step " << step << " op " << op;
        ASSERT_EQ(0u, g_Ledger.wrongFrees);
    }
    strings.clear();
}
