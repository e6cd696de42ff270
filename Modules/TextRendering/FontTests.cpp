// The font asset: character look-ups with their keys and static-font flags,
// kerning, the fitting count, the texture getters, the stored form in the
// current version (written and read, and read from bytes laid out by hand)
// and the conversions of older versions through the tolerant reader.
#include "Modules/TextRendering/Font.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/Testing/TolerantReadTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using TextRendering::CharacterInfo;
using TextRendering::Font;

namespace
{

// Tests the font asset from its records and from its stored bytes. The fixture makes objects and
// destroys them afterwards; tests usually fill or read a font's fields first, call AwakeAfterLoad,
// which completes the records, and then look characters up. For the current format,
// HandMadeFontBytes lays out the expected stream, which is compared with what the reader takes and
// the writer gives. For older formats, OldFontFile writes itself under the font's type with the
// fields of a chosen version, and the tolerant reader converts them.
class FontTest : public testing::Test
{
protected:
    FontTest() { StartEngineClassesForTests(); }
    ~FontTest() override
    {
        // Destroys the newest objects first and skips IDs that the registry no longer knows.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
    }

    // Makes an object of the engine class T and notes its ID for the destructor. The object is
    // reset but not awakened, so a test can still fill its fields or read into it.
    template<class T>
    T* Produce()
    {
        Object* object =
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        created.push_back(object->GetInstanceID());
        object->Reset();
        return static_cast<T*>(object);
    }

    // Records differ just in index, advance and vert's x, so a test can tell from these which one
    // was found. The height is negative: the rectangle starts at 10 and reaches down to -2.
    static CharacterInfo Glyph(int32_t index, float advance, float vertX = 0.0f)
    {
        CharacterInfo info;
        info.index = index;
        info.vert = Rectf(vertX, 10, 8, -12);
        info.uv = Rectf(0.25f, 0.5f, 0.125f, 0.25f);
        info.advance = advance;
        return info;
    }

    // A static font of size 16 with the given records, awakened.
    Font* StaticFont(std::vector<CharacterInfo> records, int32_t convertCase = 0, int32_t asciiOffset = 0)
    {
        Font* font = Produce<Font>();
        font->SetFontSize(16);
        font->GetImpl().m_ConvertCase = convertCase;
        font->GetImpl().m_AsciiStartOffset = asciiOffset;
        for (const CharacterInfo& r : records)
            font->GetImpl().m_CharacterRects.push_back(r);
        // Must come last: awakening gives each record its key and size from the fields set above.
        // Records added later would miss that step.
        font->AwakeAfterLoad(3);
        return font;
    }

    // Kept as IDs, so an object that was destroyed in the meantime is not touched through a stale
    // pointer.
    std::vector<InstanceID> created;
};

// A static font has one set of glyphs, so a request for another size or style still succeeds; the
// flags tell the caller which part of the request was ignored.
TEST_F(FontTest, StaticLookUpsUseTheFontsSizeAndNoStyleAndReportWhatTheyIgnored)
{
    Font* font = StaticFont({Glyph('A', 9, 1), Glyph('B', 7)});
    struct Case
    {
        int32_t size, style, flags;
    };
    // Bit 0 reports an ignored size and bit 1 an ignored style: size 24 with style 3 gives 3. Size
    // 0 stands for the font's own size, so it sets nothing, just like 16.
    for (const Case& c : {Case{0, 0, 0}, Case{16, 0, 0}, Case{24, 0, 1}, Case{800, 0, 1}, Case{16, 1, 2},
                          Case{24, 3, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.style);
        int32_t flags = 0;
        Rectf vert, uv;
        // Starts as the opposite of the expected value, so the check below proves that the lookup
        // wrote it.
        bool flipped = true;
        ASSERT_TRUE(font->LookUpCharacter('A', c.size, c.style, vert, uv, flipped, &flags));
        EXPECT_EQ(vert, Rectf(1, 10, 8, -12));
        EXPECT_EQ(uv, Rectf(0.25f, 0.5f, 0.125f, 0.25f));
        EXPECT_FALSE(flipped);
        EXPECT_EQ(flags, c.flags);
        EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', c.size, c.style), 9.0f);
    }
    // Filled with ones so that the zeros expected after the failed lookup show it clears its
    // outputs rather than leaving them alone. The call also omits the flags, which are optional.
    Rectf vert(1, 1, 1, 1), uv(1, 1, 1, 1);
    bool flipped = true;
    EXPECT_FALSE(font->LookUpCharacter('Z', 0, 0, vert, uv, flipped));
    EXPECT_EQ(vert, Rectf(0, 0, 0, 0));
    EXPECT_EQ(uv, Rectf(0, 0, 0, 0));
    EXPECT_FALSE(flipped);
    EXPECT_EQ(font->GetCharacterAdvance('Z', 0, 0), 0.0f);
    EXPECT_TRUE(font->HasCharacter('B'));
    EXPECT_FALSE(font->HasCharacter('Z'));
    // Tracking multiplies every advance.
    font->GetImpl().m_Tracking = 1.5f;
    // 7 * 1.5 = 10.5. The factor is set after awakening, so it is applied when the advance is
    // asked for and not stored in the records.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('B', 0, 0), 10.5f);
}

// In a dynamic font, size and style are part of a glyph's identity, so they are matched rather
// than ignored. Sizes are first brought into range.
TEST_F(FontTest, DynamicFontsClampSizesSetNoFlagsAndHaveEveryPrintableCharacter)
{
    Font* font = Produce<Font>();
    font->SetFontSize(16);
    font->GetImpl().m_ConvertCase = Font::kDynamicFont;
    font->GetImpl().m_FontNames.push_back(core::string("Sans"));
    font->AwakeAfterLoad(3);
    // Stored at size 500, the largest size, so that the request for 900 below has something to
    // find once it is clamped.
    font->AddRenderedCharacter(Rectf(0, 1, 0.1f, -0.1f), Rectf(0, 9, 7, -9), 'x', true, 500, 1, 7.0f, 1.0f);
    // Size 0 is resolved to the font's 16 when the record is added, as the next check shows;
    // requests for 0 and for 16 then meet the same record.
    font->AddRenderedCharacter(Rectf(0, 1, 0.1f, -0.1f), Rectf(0, 9, 4, -9), 'y', false, 0, 0, 4.0f, 1.0f);
    EXPECT_EQ(font->GetImpl().m_CharacterRects.back().size, 16);
    int32_t flags = 0;
    Rectf vert, uv;
    bool flipped = false;
    // A request for 900 looks up 500, in the style asked, with no flags.
    EXPECT_TRUE(font->LookUpCharacter('x', 900, 1, vert, uv, flipped, &flags));
    EXPECT_TRUE(flipped);
    EXPECT_EQ(vert.width, 7.0f);
    // Same character and size but style 0: the record has style 1, so this is a miss.
    EXPECT_FALSE(font->LookUpCharacter('x', 500, 0, vert, uv, flipped, &flags));
    // Size 0 is the font's size; another style is another glyph.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('y', 0, 0), 4.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('y', 16, 0), 4.0f);
    EXPECT_EQ(font->GetCharacterAdvance('y', 16, 2), 0.0f);
    EXPECT_EQ(flags, 0);
    // Printable begins at 32. The font's records hold only 'x' and 'y', so the answers for 32 and
    // 0x4E2D do not come from the records.
    EXPECT_FALSE(font->HasCharacter(31));
    EXPECT_TRUE(font->HasCharacter(32));
    EXPECT_TRUE(font->HasCharacter(0x4E2D));
}

// A lookup turns the character into a key by converting its case and then subtracting the offset.
// The records get their keys when the font is awakened.
TEST_F(FontTest, KeysFromPositionsCaseConversionAndTheAsciiOffset)
{
    // Duplicate indices: the first record wins. Index -1 at position 7 is
    // key 7.
    std::vector<CharacterInfo> records;
    // Seven records take positions 0 to 6, which puts the next one, with index -1, at position 7.
    for (int i = 0; i < 7; ++i)
        records.push_back(Glyph(100 + i, 1.0f));
    records.push_back(Glyph(-1, 3.0f));
    records.push_back(Glyph(200, 5.0f));
    records.push_back(Glyph(200, 6.0f));
    Font* font = StaticFont(records);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(7, 0, 0), 3.0f);
    // Awakening writes the derived key and the font's size back into the record itself.
    EXPECT_EQ(font->GetImpl().m_CharacterRects[7].index, 7);
    EXPECT_EQ(font->GetImpl().m_CharacterRects[7].size, 16);
    // The advances 5 and 6 tell the two records of key 200 apart; the later one must not replace
    // the first.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(200, 0, 0), 5.0f);

    // stored is the index of the font's single record and asked the character looked up. They meet
    // only if the conversion maps one to the other.
    struct Case
    {
        int32_t convertCase, offset, stored, asked;
        bool found;
    };
    // Mode 2 lowers and mode 1 raises, while 0 and 3 leave the case alone. Case {1, 32, 33, 'a'}
    // fixes the order: 97 is raised to 65, then 65 - 32 = 33; subtracting first would give 65.
    // 0xC0 and 0xE9 show that letters beyond ASCII are not converted.
    for (const Case& c : {Case{2, 0, 'a', 'A', true}, Case{2, 0, 'a', 'a', true}, Case{1, 0, 'Q', 'q', true},
                          Case{0, 0, 'a', 'A', false}, Case{3, 0, 'a', 'A', false},
                          Case{0, 32, 33, 'A', true}, Case{1, 32, 33, 'a', true}, Case{2, 0, 0xC0, 0xC0, true},
                          Case{1, 0, 0xE9, 0xE9, true}})
    {
        SCOPED_TRACE(testing::Message() << c.convertCase << " " << c.offset << " " << c.asked);
        Font* converted = StaticFont({Glyph(c.stored, 2.0f)}, c.convertCase, c.offset);
        // The record's advance is 2 and a missing character gives 0, so a non-zero advance means
        // it was found.
        EXPECT_EQ(converted->GetCharacterAdvance(c.asked, 0, 0) != 0.0f, c.found);
    }
    Font* offset = StaticFont({}, 0, 32);
    // The key is computed from the font's settings alone, so a font without records gives it too:
    // 65 - 32 = 33.
    EXPECT_EQ(offset->CharacterKey('A'), 33);
}

// Counts how many leading characters fit in a width. A character without an advance gives -1
// instead of a count.
TEST_F(FontTest, FittingCountStopsAtTheCharacterThatExceedsAndAtAZeroAdvance)
{
    Font* font = StaticFont({Glyph('a', 5), Glyph('b', 3), Glyph('z', 0)});
    // Widens each char to one 16-bit unit, which is enough for the ASCII texts used here. The
    // terminating zero is not included.
    const auto text = [](const char* s) {
        std::vector<uint16_t> units;
        for (; *s != 0; ++s)
            units.push_back(static_cast<uint16_t>(*s));
        return units;
    };
    struct Case
    {
        const char* text;
        float width;
        int32_t expected;
    };
    // "abab" ends at 5, 8, 13 and 16: a width of 12.9 stops after two, while 16 takes all four, so
    // an exact fit counts. 'z' has advance 0 and 'q' has no record; both give -1 even though there
    // is room.
    for (const Case& c : {Case{"ab", 0.0f, 0}, Case{"ab", 5.0f, 1}, Case{"ab", 8.0f, 2}, Case{"abab", 12.9f, 2}, Case{"abab", 16.0f, 4},
                          Case{"", 1.0f, 0}, Case{"az", 100.0f, -1}, Case{"aq", 100.0f, -1}})
    {
        SCOPED_TRACE(c.text);
        std::vector<uint16_t> units = text(c.text);
        // For the empty text data() may be null, so a count of 0 must give 0 without reading a
        // unit.
        EXPECT_EQ(font->GetFittingCharacterCount(units.data(), int32_t(units.size()), 0, 0, c.width), c.expected);
    }
}

// The search relies on pairs sorted by first and then second character. The order is set up on
// reading, which is why the test goes through the stored form instead of searching the source
// font.
TEST_F(FontTest, KerningIsFoundByBinarySearchAfterReadingUnsortedPairs)
{
    Font* source = StaticFont({Glyph('A', 1)});
    auto& pairs = source->GetImpl().m_KerningValues;
    // Written in this order; the reader sorts them.
    pairs = {{'V', 'A', -2.0f}, {'A', 'V', -1.5f}, {'A', 'B', 0.5f}, {'T', 'o', -0.75f}};
    const std::vector<uint8_t> bytes = WriteStreamed(*source);
    Font* copy = Produce<Font>();
    ReadStreamed(*copy, bytes);
    copy->AwakeAfterLoad(3);
    ASSERT_EQ(copy->GetImpl().m_KerningValues.size(), 4u);
    // Sorted, the pairs are AV's neighbour AB first, then AV, To and VA; so the first one ends in
    // 'B'.
    EXPECT_EQ(copy->GetImpl().m_KerningValues[0].second, 'B');
    EXPECT_FLOAT_EQ(copy->GetKerning('A', 'V'), -1.5f);
    EXPECT_FLOAT_EQ(copy->GetKerning('V', 'A'), -2.0f);
    EXPECT_FLOAT_EQ(copy->GetKerning('T', 'o'), -0.75f);
    EXPECT_FLOAT_EQ(copy->GetKerning('A', 'B'), 0.5f);
    // A pair is ordered: To has a value, but oT has none.
    EXPECT_EQ(copy->GetKerning('o', 'T'), 0.0f);
    // AC would fall between AB and AV, so this miss is found inside the list and not at one of its
    // ends.
    EXPECT_EQ(copy->GetKerning('A', 'C'), 0.0f);
}

// GetTexture gives the ID of a texture that exists, and GetTexture2D also insists on its class. A
// font that never had one gives none from both.
TEST_F(FontTest, TextureFromTheFieldOnlyAsTexture2DAndNoneWhenUnresolved)
{
    Font* font = Produce<Font>();
    EXPECT_EQ(font->GetTexture(), kInstanceIDNone);
    EXPECT_EQ(font->GetTexture2D(), nullptr);
    Texture2D* texture = Produce<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatAlpha8, 0));
    font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
    EXPECT_EQ(font->GetTexture(), texture->GetInstanceID());
    EXPECT_EQ(font->GetTexture2D(), texture);
    // Not a texture at all: the getter of Texture2D refuses it.
    Font* other = Produce<Font>();
    font->SetTexture(PPtr<Texture>(other->GetInstanceID()));
    EXPECT_EQ(font->GetTexture2D(), nullptr);
    // An ID that belongs to no object: the getter answers with none and not with the stored
    // number.
    font->SetTexture(PPtr<Texture>(InstanceID(-999999)));
    EXPECT_EQ(font->GetTexture(), kInstanceIDNone);
}

// ---- Stored form -------------------------------------------------------------

// Little-endian bytes of the streamed form, laid out field by field.
struct FontFixtureBytes
{
    // Padding is measured from the start of this vector, so it must hold the stream from its first
    // byte.
    std::vector<uint8_t> bytes;
    // Copies the value's bytes as they lie in memory, so the result is little-endian on a
    // little-endian machine. The type decides how many bytes are written, which is why calls with
    // plain integers name it.
    template<class T>
    void Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    // Pads with zeros to a multiple of four: 6 bytes become 8, and 8 stay 8. A second call in a
    // row adds nothing.
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // The length counts the characters without a terminator or padding: "ab" is 4 + 2 bytes and 2
    // of padding, 8 in all.
    void String(const char* s)
    {
        Put<int32_t>(int32_t(std::strlen(s)));
        bytes.insert(bytes.end(), s, s + std::strlen(s));
        Align();
    }
    // An empty reference still takes its full 12 bytes, a 32-bit and a 64-bit zero.
    void NullPPtr()
    {
        Put<int32_t>(0);
        Put<int64_t>(0);
    }
    void Rect(float x, float y, float w, float h)
    {
        // The comma operator runs from left to right, so the four floats are written in this
        // order.
        Put(x), Put(y), Put(w), Put(h);
    }
};

// A static font "ab" of every field; the kerning pairs stored out of order
// unless sorted.
FontFixtureBytes HandMadeFontBytes(float fontSize, bool sortedKerning, int32_t spacing = 2, int32_t padding = 3)
{
    // The order and widths below are the format itself. The spacing and padding parameters let the
    // range test store values of its choice without a second layout.
    FontFixtureBytes f;
    f.String("ab");
    f.Put(2.5f);       // m_LineSpacing
    f.NullPPtr();      // m_DefaultMaterial
    f.Put(fontSize);   // m_FontSize
    f.NullPPtr();      // m_Texture
    f.Align();
    f.Put<int32_t>(0); // m_AsciiStartOffset
    f.Put(1.25f);      // m_Tracking
    f.Put<int32_t>(spacing); // m_CharacterSpacing
    f.Put<int32_t>(padding); // m_CharacterPadding
    // With the 8-byte name "ab" this value lies at byte 56; an empty name takes 4 bytes and puts
    // it at 52, the position another test overwrites.
    f.Put<int32_t>(0); // m_ConvertCase
    f.Put<int32_t>(1); // m_CharacterRects
    // The record is 4 bytes of index, two rectangles of 16, 4 of advance and 1 of flag, padded to
    // 44.
    f.Put<uint32_t>(65);
    f.Rect(0.5f, 0.25f, 0.125f, 0.0625f);
    f.Rect(1, 11, 7, -12);
    f.Put(9.0f);
    f.Put<uint8_t>(1);
    f.Align();
    f.Align();
    f.Put<int32_t>(2); // m_KerningValues
    // AV is written either before or after AB. Each pair is 8 bytes in both cases, so the two
    // layouts have the same length and differ only in order.
    if (!sortedKerning)
        f.Put<uint16_t>('A'), f.Put<uint16_t>('V'), f.Put(-1.5f);
    f.Put<uint16_t>('A'), f.Put<uint16_t>('B'), f.Put(0.5f);
    if (sortedKerning)
        f.Put<uint16_t>('A'), f.Put<uint16_t>('V'), f.Put(-1.5f);
    f.Put(0.1f);       // m_PixelScale
    f.Align();
    // Three bytes on purpose: the field then needs one byte of padding, and a reader that forgets
    // it misreads what follows.
    f.Put<int32_t>(3); // m_FontData
    f.Put<uint8_t>('t'), f.Put<uint8_t>('t'), f.Put<uint8_t>('f');
    f.Align();
    f.Put(12.0f);      // m_Ascent
    f.Put(-4.0f);      // m_Descent
    f.Put<uint32_t>(2); // m_DefaultStyle
    f.Put<int32_t>(1); // m_FontNames
    f.String("Sans");
    f.Align();
    f.Put<int32_t>(0); // m_FallbackFonts
    f.Align();
    f.Put<int32_t>(3); // m_FontRenderingMode
    f.Put<uint8_t>(1); // m_UseLegacyBoundsCalculation
    f.Align();
    return f;
}

// Checks the reader and the writer separately against the same layout. A mere round trip would not
// notice a mistake that both of them share.
TEST_F(FontTest, StreamedBytesLaidOutByHandReadIntoEveryField)
{
    // A size of 16.9 and unsorted pairs, so that truncating and sorting on reading have something
    // to do.
    const FontFixtureBytes f = HandMadeFontBytes(16.9f, false);
    Font* font = Produce<Font>();
    LogCapture log;
    // The count of bytes read must match the whole stream; a field skipped or read at the wrong
    // width would show here.
    EXPECT_EQ(ReadStreamed(*font, f.bytes), f.bytes.size());
    EXPECT_EQ(log.Count(), 0u);
    font->AwakeAfterLoad(3);
    const auto& impl = font->GetImpl();
    EXPECT_EQ(std::string(font->GetName()), "ab");
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 2.5f);
    EXPECT_EQ(font->GetFontSize(), 16);
    EXPECT_FLOAT_EQ(impl.m_Tracking, 1.25f);
    EXPECT_EQ(impl.m_CharacterSpacing, 2);
    EXPECT_EQ(impl.m_CharacterPadding, 3);
    ASSERT_EQ(impl.m_CharacterRects.size(), 1u);
    EXPECT_TRUE(impl.m_CharacterRects[0].flipped);
    EXPECT_EQ(impl.m_CharacterRects[0].vert, Rectf(1, 11, 7, -12));
    // The stored advance 9 times the stored tracking 1.25 gives 11.25.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 0), 9.0f * 1.25f);
    EXPECT_FLOAT_EQ(font->GetKerning('A', 'B'), 0.5f);
    EXPECT_EQ(impl.m_FontData.size(), 3u);
    EXPECT_FLOAT_EQ(impl.m_Descent, -4.0f);
    EXPECT_EQ(impl.m_DefaultStyle, 2u);
    ASSERT_EQ(impl.m_FontNames.size(), 1u);
    EXPECT_EQ(std::string(impl.m_FontNames[0].c_str()), "Sans");
    EXPECT_EQ(impl.m_FontRenderingMode, 3);
    EXPECT_TRUE(impl.m_UseLegacyBoundsCalculation);

    // The writer gives the same layout: the size truncated, the pairs sorted.
    EXPECT_EQ(WriteStreamed(*font), HandMadeFontBytes(16.0f, true).bytes);
}

TEST_F(FontTest, PaddingAndSpacingOutsideTheirRangeAreRefusedOnReading)
{
    // Each grows every glyph's rectangle in the atlas: out of 0 ... 64 the
    // default (spacing 0, padding 1) is used, with one error each.
    const struct
    {
        // The first two numbers are stored, the next two are expected after reading, and errors
        // counts the messages.
        int32_t spacing, padding, readSpacing, readPadding;
        size_t errors;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {64, 64, 64, 64, 0},
        {65, 5, 0, 5, 1},
        {7, -1, 7, 1, 1},
        {-1, 1 << 30, 0, 1, 2},
        {INT32_MAX, INT32_MIN, 0, 1, 2},
    };
    // The two values are judged separately: {65, 5} replaces the spacing by 0, keeps the padding 5
    // and logs once, while {-1, 1 << 30} replaces both and logs twice.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.spacing << ", " << c.padding);
        const FontFixtureBytes f = HandMadeFontBytes(16.0f, true, c.spacing, c.padding);
        Font* font = Produce<Font>();
        LogCapture log;
        // Refusing a value must not end the reading: its bytes are consumed, and the fields after
        // it stay in step.
        EXPECT_EQ(ReadStreamed(*font, f.bytes), f.bytes.size());
        EXPECT_EQ(font->GetImpl().m_CharacterSpacing, c.readSpacing);
        EXPECT_EQ(font->GetImpl().m_CharacterPadding, c.readPadding);
        EXPECT_EQ(log.Count(), c.errors);
        if (c.errors != 0)
        {
            // The message can name the font because the name comes first in the stream and is
            // already read by then.
            EXPECT_TRUE(log.Contains(LogType_Error, "Font 'ab': character "));
        }
    }
    LogCapture log;
    const FontFixtureBytes f = HandMadeFontBytes(16.0f, true, 3, -2);
    Font* font = Produce<Font>();
    ReadStreamed(*font, f.bytes);
    EXPECT_EQ(log.Count(LogType_Error, "Font 'ab': character padding -2 is out of range 0 ... 64; 1 is used"), 1u);
}

// A dynamic font's glyphs are rendered as they are needed, so its table is neither written nor
// taken over from a file.
TEST_F(FontTest, DynamicFontsWriteNoCharactersAndDiscardAStoredTable)
{
    Font* font = Produce<Font>();
    font->GetImpl().m_ConvertCase = Font::kDynamicFont;
    font->AddRenderedCharacter(Rectf(0, 1, 0.1f, -0.1f), Rectf(0, 9, 5, -9), 'x', false, 16, 0, 6.0f, 1.0f);
    const std::vector<uint8_t> bytes = WriteStreamed(*font);
    Font* copy = Produce<Font>();
    ReadStreamed(*copy, bytes);
    EXPECT_TRUE(copy->GetImpl().m_CharacterRects.empty());
    // The same font marked static writes its one 44-byte record.
    font->GetImpl().m_ConvertCase = 0;
    const std::vector<uint8_t> staticBytes = WriteStreamed(*font);
    // The empty table and the full one both store their count, so the difference is exactly one
    // record.
    EXPECT_EQ(staticBytes.size(), bytes.size() + 44);
    // That table stored with the dynamic mark (at byte 52 after an empty
    // name) is read and dropped.
    std::vector<uint8_t> marked = staticBytes;
    const int32_t dynamicMark = Font::kDynamicFont;
    // Changes only the mark and leaves the record in the bytes, a combination the writer does not
    // produce.
    std::memcpy(marked.data() + 52, &dynamicMark, 4);
    Font* dropped = Produce<Font>();
    // The record has to be read through before it is dropped, or the fields after it would be read
    // from its bytes.
    EXPECT_EQ(ReadStreamed(*dropped, marked), marked.size());
    EXPECT_TRUE(dropped->IsDynamic());
    EXPECT_TRUE(dropped->GetImpl().m_CharacterRects.empty());
    Font* reread = Produce<Font>();
    ReadStreamed(*reread, staticBytes);
    // The counterpart: the same bytes without the dynamic mark keep their record, so it was the
    // mark that made the difference.
    EXPECT_EQ(reread->GetImpl().m_CharacterRects.size(), 1u);
    // A dynamic font without family names goes on with "Arial".
    reread->GetImpl().m_ConvertCase = Font::kDynamicFont;
    reread->GetImpl().m_FontNames.clear();
    LogCapture log;
    reread->AwakeAfterLoad(3);
    EXPECT_EQ(log.Count(LogType_Error, "Font does not contain font names!"), 1u);
    ASSERT_EQ(reread->GetImpl().m_FontNames.size(), 1u);
    EXPECT_EQ(std::string(reread->GetImpl().m_FontNames[0].c_str()), "Arial");
}

// An older stored layout of the font, written with its own type tree and
// read back through the tolerant reader.
struct OldFontCharacter
{
    uint32_t index = 0;
    Rectf uv = Rectf(0, 0, 0, 0), vert = Rectf(0, 0, 0, 0);
    float width = 0.0f;
    bool flipped = false;
    // The type tree must carry the current type's name, so that the reader takes this for an old
    // CharacterInfo and converts it.
    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // The version stored with each record is what selects the conversion of the advance.
        transfer.SetVersion(1);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};

struct OldFontFile
{
    // Chooses the layout: Transfer writes only the fields that the given version had.
    int version = 1;
    core::string name{"old", kMemString};
    float lineSpacing = 0.25f;
    float fontSize = 16.0f;
    int32_t asciiStartOffset = 0;
    bool gridFont = false;
    int32_t countX = 0, countY = 0;
    std::vector<std::pair<int32_t, float>> perCharacterKerning;
    dynamic_array<OldFontCharacter> rects{kMemTempAlloc};
    float ascent = 10.0f;
    // Not a plausible result of any conversion, so finding it in the font shows that the stored
    // value was used.
    float descent = -99.0f;

    // Reports the font's type, so the written tree passes for a stored Font.
    const TypeRecord* GetType() const { return TypeOf<Font>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        // Set before the fields, since the version governs how they are read back.
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        // The grid description ends with version 3; from version 4 on the tree does not have these
        // fields.
        if (version <= 3)
        {
            transfer.Transfer(gridFont, "m_GridFont");
            transfer.Align();
            transfer.Transfer(countX, "m_FontCountX");
            transfer.Transfer(countY, "m_FontCountY");
            transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
        }
        transfer.Transfer(rects, "m_CharacterRects");
        transfer.Transfer(ascent, "m_Ascent");
        // Earlier versions have no descent in the tree, so the font has to derive it on reading.
        if (version >= 5)
            transfer.Transfer(descent, "m_Descent");
    }
};

void ReadOldFontFile(OldFontFile& stored, Font& target)
{
    ReadTolerantlyFromOwnTree(stored, target);
}

// Version 1 also converts the line spacing, versions below 5 derive the descent, and version 5
// keeps both as stored.
TEST_F(FontTest, OlderVersionsConvertLineSpacingDescentAndTheAdvance)
{
    struct Case
    {
        int version;
        float lineSpacing, descent;
    };
    // The descent is the ascent less the line spacing: 10 - 0.25 = 9.75. In version 1 the spacing
    // first becomes 1.25, and the converted value is the one used: 10 - 1.25 = 8.75.
    for (const Case& c : {Case{1, 1.25f, 10.0f - 1.25f}, Case{2, 0.25f, 9.75f}, Case{4, 0.25f, 9.75f},
                          Case{5, 0.25f, -99.0f}})
    {
        SCOPED_TRACE(c.version);
        OldFontFile stored;
        stored.version = c.version;
        OldFontCharacter ch;
        ch.index = 'A';
        ch.vert = Rectf(0, 8, 7, -8);
        // Deliberately unlike the width of vert, which is 7, so that the advance shows which of
        // the two was used.
        ch.width = 3.0f;
        stored.rects.push_back(ch);
        Font* font = Produce<Font>();
        LogCapture log;
        ReadOldFontFile(stored, *font);
        font->AwakeAfterLoad(3);
        EXPECT_EQ(log.Count(LogType_Error, ""), 0u);
        EXPECT_FLOAT_EQ(font->GetLineSpacing(), c.lineSpacing);
        EXPECT_FLOAT_EQ(font->GetImpl().m_Descent, c.descent);
        EXPECT_EQ(font->GetFontSize(), 16);
        // A stored CharacterInfo of version 1 takes its advance from vert.
        EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 0), 7.0f);
    }
}

// An old grid font stores only its column and row counts. Reading makes one record per cell, and
// awakening scales the records to the texture's pixels.
TEST_F(FontTest, GridFontsBecomeOneRecordPerCell)
{
    Texture2D* texture = Produce<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 256, kTexFormatAlpha8, 0));
    OldFontFile stored;
    stored.version = 3;
    stored.lineSpacing = 32.0f;
    stored.gridFont = true;
    stored.countX = 16;
    stored.countY = 16;
    stored.asciiStartOffset = 32;
    // The pairs are keyed by character, so the offset is taken off: 37 means cell 5. It occurs
    // twice to test which one counts, and 332 would be cell 300, beyond the 256 cells, and is
    // passed over.
    stored.perCharacterKerning = {{32 + 5, 0.5f}, {32 + 5, 0.75f}, {32 + 300, 2.0f}};
    Font* font = Produce<Font>();
    ReadOldFontFile(stored, *font);
    // Set after reading, which fills the font's fields, and before awakening, which needs the
    // texture's width to scale the cells.
    font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
    font->AwakeAfterLoad(3);
    const auto& impl = font->GetImpl();
    ASSERT_EQ(impl.m_CharacterRects.size(), 256u);
    // 256 pixels over 16 columns make a cell 16 pixels wide, and the scale is the inverse of that.
    // Line spacing was stored in cells, so 32 becomes 512.
    EXPECT_FLOAT_EQ(impl.m_PixelScale, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 32.0f * 16.0f);
    const CharacterInfo& cell = impl.m_CharacterRects[17]; // column 1, row 1
    EXPECT_EQ(cell.index, 17);
    EXPECT_EQ(cell.vert, Rectf(0, 0, 16, -16));
    EXPECT_FLOAT_EQ(cell.uv.x, 1.0f / 16.0f);
    // Rows count from the top while v grows upward, so the lower edge of row 1 is at 1 - 2/16 =
    // 0.875.
    EXPECT_FLOAT_EQ(cell.uv.y, 1.0f - 2.0f / 16.0f);
    EXPECT_FLOAT_EQ(cell.uv.width, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(impl.m_CharacterRects[0].advance, 16.0f);
    // The last pair of a cell wins.
    EXPECT_FLOAT_EQ(impl.m_CharacterRects[5].advance, 0.75f * 16.0f);
    // Character 'A' (65) is key 33.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A', 0, 0), 16.0f);

    // Without a texture the pixel scale is 1.
    Font* untextured = Produce<Font>();
    ReadOldFontFile(stored, *untextured);
    untextured->AwakeAfterLoad(3);
    EXPECT_FLOAT_EQ(untextured->GetImpl().m_PixelScale, 1.0f);
    // With a scale of 1 a cell stays one unit wide and high instead of growing to pixels.
    EXPECT_EQ(untextured->GetImpl().m_CharacterRects[3].vert, Rectf(0, 0, 1, -1));
}

// The counts come from the file and decide how many records are made, so they are checked before
// anything is allocated for them.
TEST_F(FontTest, GridCountsOutOfRangeMakeNoRecords)
{
    struct Case
    {
        int32_t x, y;
        bool logged;
    };
    // 0 by 0 means no grid and is not an error. 65536 * 65536 and 0x40000000 * 4 are both 2^32,
    // which is 0 in 32 bits, so a check on a 32-bit product would let them through. 257 * 256 is
    // just above the limit of 65536.
    for (const Case& c : {Case{0, 0, false}, Case{-4, 4, true}, Case{4, 0, true}, Case{65536, 65536, true},
                          Case{257, 256, true}, Case{0x40000000, 4, true}})
    {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        OldFontFile stored;
        stored.version = 2;
        stored.gridFont = true;
        stored.countX = c.x;
        stored.countY = c.y;
        Font* font = Produce<Font>();
        LogCapture log;
        ReadOldFontFile(stored, *font);
        font->AwakeAfterLoad(3);
        EXPECT_TRUE(font->GetImpl().m_CharacterRects.empty());
        // The scale stays at 0.1 and does not become the 1 of a grid without a texture, so the
        // refused grid is not processed on awakening either.
        EXPECT_FLOAT_EQ(font->GetImpl().m_PixelScale, 0.1f);
        EXPECT_EQ(log.Contains(LogType_Error, "out of range"), c.logged);
    }
    // 256 x 256 is the largest grid.
    OldFontFile stored;
    stored.version = 3;
    stored.gridFont = true;
    stored.countX = 256;
    stored.countY = 256;
    Font* font = Produce<Font>();
    ReadOldFontFile(stored, *font);
    // Checked without awakening the font: the records are made during reading.
    EXPECT_EQ(font->GetImpl().m_CharacterRects.size(), 65536u);
}

// Casting a NaN or a float beyond the range of int32 is undefined in C++, so such sizes are mapped
// to fixed values first. Other sizes are cut toward zero: -3.9 gives -3, not -4.
TEST_F(FontTest, FontSizesSaturateOnReading)
{
    EXPECT_EQ(TextRendering::FontSaturatingTruncate(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(TextRendering::FontSaturatingTruncate(1e20f), INT32_MAX);
    EXPECT_EQ(TextRendering::FontSaturatingTruncate(-1e20f), INT32_MIN);
    EXPECT_EQ(TextRendering::FontSaturatingTruncate(-3.9f), -3);
    EXPECT_EQ(TextRendering::FontSaturatingTruncate(15.99f), 15);
}

} // namespace
