/*
 * Turns the text of a texture atlas into pages and regions with texture coordinates. Load does the
 * reading, on a reader opened from a path or handed in by the caller; a blank line ends a page,
 * and the next text line names a new one. AtlasLines supplies the lines below a name, whose
 * meaning depends on their position. A page goes to the texture loader before its regions are
 * read, because their coordinates are divided by the page size. The same loader is kept so that
 * Dispose can unload the pages.
 */
#include "Managed/SkeletalAnimation/Core/Atlas.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoParse.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace SkeletalAnimation
{
namespace
{
using Text = std::u16string_view;

// The set that .NET's Char.IsWhiteSpace accepts, so trimming also removes such characters as the
// no-break space.
bool IsWhite(char16_t c)
{
    return (c >= u'\t' && c <= u'\r') || c == u' ' || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Returns a view into the same characters without copying. Text of white space alone gives an
// empty view, which Load takes as a blank line.
Text Trim(Text t)
{
    size_t b = 0, e = t.size();
    while (b < e && IsWhite(t[b]))
        ++b;
    while (e > b && IsWhite(t[e - 1]))
        --e;
    return t.substr(b, e - b);
}

// The view points at the string's own characters, so the string must not be null and must outlive
// the view.
Text View(const vo::Vo2ZozString* s)
{
    return Text(s->chars, static_cast<size_t>(s->length));
}

vo::Vo2ZozString* StringOf(Text t)
{
    return vo::StringNewUTF16(t.data(), static_cast<int32_t>(t.size()));
}

bool Equals(Text t, const char* ascii)
{
    size_t i = 0;
    for (; ascii[i] != '\0'; ++i)
        if (i >= t.size() || t[i] != static_cast<char16_t>(ascii[i]))
            return false;
    // Also compares the length: without this "xy" would match "x", since the loop ends with the
    // shorter word.
    return i == t.size();
}

[[noreturn]] void RaiseFormat(std::initializer_list<MessagePiece> pieces)
{
    RaiseMessage(vo::corlib::FormatException(), pieces);
}

// Int32.Parse in the invariant culture.
int32_t ParseInt(Text t)
{
    return vo::Int32Parse(t.data(), static_cast<int32_t>(t.size()));
}

// Boolean.Parse: "True" or "False" in any case, white space around.
bool ParseBool(Text t)
{
    t = Trim(t);
    // Folds just A to Z, so `word` must be given in lower case. The length check at the end
    // rejects longer text such as "trueish".
    auto is = [&](const char* word) {
        size_t i = 0;
        for (; word[i] != '\0'; ++i)
        {
            if (i >= t.size())
                return false;
            char16_t c = t[i];
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != static_cast<char16_t>(word[i]))
                return false;
        }
        return i == t.size();
    };
    if (is("true"))
        return true;
    if (is("false"))
        return false;
    RaiseFormat({"String was not recognized as a valid Boolean."});
}

// Enum.Parse by member name, exact and case-sensitive.
template <class E, size_t N> E ParseMember(Text t, const char* const (&names)[N])
{
    return static_cast<E>(vo::EnumParseName(StringOf(t), names, static_cast<int32_t>(N)));
}

// ParseMember casts the result of the name lookup straight to the enum, so both tables must keep
// the order of the enum's members.
const char* const kFormatNames[] = {"Alpha", "Intensity", "LuminanceAlpha", "RGB565", "RGBA4444", "RGB888", "RGBA8888"};
const char* const kFilterNames[] = {"Nearest",           "Linear",           "MipMap",
                                    "MipMapNearestNearest", "MipMapLinearNearest", "MipMapNearestLinear",
                                    "MipMapLinearLinear"};

// The repeat line's texts: the x and y keys of the skeleton JSON format, and
// both together.
constexpr const char* kRepeatU = "x";
constexpr const char* kRepeatV = "y";
constexpr const char* kRepeatBoth = "xy";

// The line reader of one atlas read: value and tuple lines, with the line
// number for errors.
struct AtlasLines
{
    // Load counts the name lines and blank lines itself, because Next leaves `number` alone;
    // Required counts the lines it reads.
    vo::TextReader_o* reader;
    int32_t number = 0;
    vo::Vo2ZozString* line = nullptr;
    // Views into the line just read. The next tuple overwrites them, so the values must be used
    // first, and places beyond the returned count may still hold an older tuple.
    Text pieces[4];

    vo::Vo2ZozString* Next() const { return reader->ReadLine(); }

    // The next value or tuple line; the end of the data inside a page or
    // region is a format error.
    Text Required()
    {
        line = reader->ReadLine();
        // Counted before the null check, so the message for a premature end uses one less: the
        // last line that was there.
        ++number;
        if (line == nullptr)
            RaiseFormat({"Atlas data ends inside a page or region, after line ", vo::ToString(number - 1)});
        Text t = View(line);
        // Splits at the first colon, and later colons stay in the value. The key before it is not
        // compared with anything, so the order of the lines decides what a value means.
        const size_t colon = t.find(u':');
        if (colon == Text::npos)
            RaiseGeneral({"Invalid line: ", line});
        return t.substr(colon + 1);
    }

    vo::Vo2ZozString* Value() { return StringOf(Trim(Required())); }

    // The pieces of a tuple line (at most four: a fifth value stays inside
    // the fourth); at least `needed` of them.
    int32_t Tuple(int32_t needed)
    {
        Text rest = Required();
        int32_t count = 0;
        // Takes up to three values that end in a comma; what remains becomes the last one. "10,
        // 20" gives two pieces, and "1, 2, 3, 4, 5" gives 1, 2, 3 and "4, 5".
        for (; count < 3; ++count)
        {
            const size_t comma = rest.find(u',');
            if (comma == Text::npos)
                break;
            pieces[count] = Trim(rest.substr(0, comma));
            rest = rest.substr(comma + 1);
        }
        pieces[count++] = Trim(rest);
        if (count < needed)
            RaiseFormat({"Atlas line ", vo::ToString(number), " has too few values: ", line});
        return count;
    }
};
} // namespace

// The null check stands before the try block and raises unwrapped. Failures from there on, in
// opening or in reading, reach the caller as one error naming the path, with the cause as its
// inner exception.
void Atlas_o::Constructor(vo::Vo2ZozString* path, TextureLoader_o* loader)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    try
    {
        vo::StreamReader_o* reader = vo::New<vo::StreamReader_o>(path);
        try
        {
            Load(reader, vo::PathGetDirectoryName(path), loader);
        }
        catch (...)
        {
            // Closes the file on a failed read as well, then passes the error on to be wrapped
            // below.
            reader->Dispose();
            throw;
        }
        reader->Dispose();
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* wrapped =
            vo::CreateException(vo::corlib::Exception(), ("Error reading atlas file: " + Utf8Of(path)).c_str());
        wrapped->innerException = e.GetException();
        vo::Raise(wrapped);
    }
}

// The reader belongs to the caller and is not disposed here, and errors from Load come through
// unwrapped.
void Atlas_o::Constructor(vo::TextReader_o* reader, vo::Vo2ZozString* imagesDir, TextureLoader_o* loader)
{
    Load(reader, imagesDir, loader);
}

// Takes the lists as they are, without a copy. No texture loader is set, so Dispose has nothing to
// call.
void Atlas_o::Constructor(ExposedList<AtlasPage_o*>* pageList, ExposedList<AtlasRegion_o*>* regionList)
{
    pages = pageList;
    regions = regionList;
}

void Atlas_o::Load(vo::TextReader_o* reader, vo::Vo2ZozString* imagesDir, TextureLoader_o* loader)
{
    if (loader == nullptr)
        RaiseArgumentNull("textureLoader");
    vo::NullCheck(reader);
    pages = ExposedList<AtlasPage_o*>::New();
    regions = ExposedList<AtlasRegion_o*>::New();
    textureLoader = loader;
    AtlasLines lines{reader};
    AtlasPage_o* page = nullptr;
    for (;;)
    {
        vo::Vo2ZozString* raw = lines.Next();
        if (raw == nullptr)
            break;
        ++lines.number;
        Text line = Trim(View(raw));
        // Several blank lines in a row do no harm: the page is simply ended again.
        if (line.empty())
        {
            page = nullptr;
            continue;
        }
        if (page == nullptr)
        {
            page = vo::New<AtlasPage_o>();
            page->name = StringOf(line);
            // The size line is optional. Two values are the size, and the next line is read for
            // the format; a single value already is the format. Either way the format is in the
            // first piece afterwards.
            if (lines.Tuple(1) == 2)
            {
                page->width = ParseInt(lines.pieces[0]);
                page->height = ParseInt(lines.pieces[1]);
                lines.Tuple(1);
            }
            page->format = ParseMember<Format>(lines.pieces[0], kFormatNames);
            lines.Tuple(2);
            page->minFilter = ParseMember<TextureFilter>(lines.pieces[0], kFilterNames);
            page->magFilter = ParseMember<TextureFilter>(lines.pieces[1], kFilterNames);
            vo::Vo2ZozString* repeat = lines.Value();
            // Both directions clamp unless the line says x, y or xy. Other text is not an error
            // and keeps the clamping.
            page->uWrap = TextureWrap::ClampToEdge;
            page->vWrap = TextureWrap::ClampToEdge;
            if (Equals(View(repeat), kRepeatU))
                page->uWrap = TextureWrap::Repeat;
            else if (Equals(View(repeat), kRepeatV))
                page->vWrap = TextureWrap::Repeat;
            else if (Equals(View(repeat), kRepeatBoth))
                page->uWrap = page->vWrap = TextureWrap::Repeat;
            // Called once the filters and wraps are set, so the loader can read them from the
            // page. It comes before the size check, which leaves the loader the chance to fill in
            // a size the text did not give.
            vo::CallInterface<void(AtlasPage_o*, vo::Vo2ZozString*)>(loader, TextureLoader_o::vo_Class(),
                                                                      kTextureLoaderLoad, page,
                                                                      vo::PathCombine(imagesDir, page->name));
            if (page->width <= 0 || page->height <= 0)
            {
                // Regions of a page without a size would get infinite UVs.
                vo::CallInterface<void(vo::Vo2ZozObject*)>(loader, TextureLoader_o::vo_Class(), kTextureLoaderUnload,
                                                          page->rendererObject);
                RaiseGeneral({"Atlas page has no size: ", page->name});
            }
            // Added only after the size check. A page rejected there is not in the list for
            // Dispose to find, which is why its texture is unloaded on the spot.
            pages->Add(page);
            continue;
        }
        AtlasRegion_o* region = vo::New<AtlasRegion_o>();
        region->name = StringOf(line);
        region->page = page;
        region->rotate = ParseBool(View(lines.Value()));
        lines.Tuple(2);
        const int32_t x = ParseInt(lines.pieces[0]);
        const int32_t y = ParseInt(lines.pieces[1]);
        lines.Tuple(2);
        const int32_t width = ParseInt(lines.pieces[0]);
        const int32_t height = ParseInt(lines.pieces[1]);
        const float pageWidth = static_cast<float>(page->width);
        const float pageHeight = static_cast<float>(page->height);
        // Adds as unsigned so that an overflow wraps as in unchecked C# arithmetic; in C++
        // overflowing a signed sum is undefined.
        auto sum = [](int32_t a, int32_t b) {
            return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
        };
        region->u = static_cast<float>(x) / pageWidth;
        region->v = static_cast<float>(y) / pageHeight;
        // A rotated region lies on its side in the page, so its height runs along u and its width
        // along v. Take position 10, 20 and size 30, 40 in a 100 by 200 page: rotated, u2 is 50 /
        // 100 = 0.5 and v2 is 50 / 200 = 0.25; upright they are 0.4 and 0.3.
        if (region->rotate)
        {
            region->u2 = static_cast<float>(sum(x, height)) / pageWidth;
            region->v2 = static_cast<float>(sum(y, width)) / pageHeight;
        }
        else
        {
            region->u2 = static_cast<float>(sum(x, width)) / pageWidth;
            region->v2 = static_cast<float>(sum(y, height)) / pageHeight;
        }
        region->x = x;
        region->y = y;
        // Math.Abs of the smallest integer overflows in the class library.
        if (width == INT32_MIN || height == INT32_MIN)
            RaiseMessage(vo::corlib::OverflowException(),
                         {"Negating the minimum value of a twos complement number is invalid."});
        // The coordinates above used the signed size, so a negative width leaves u2 below u while
        // the stored width is positive.
        region->width = width < 0 ? -width : width;
        region->height = height < 0 ? -height : height;
        auto four = [&]() {
            vo::Array<int32_t>* values = vo::Array<int32_t>::New(4);
            for (int32_t i = 0; i < 4; ++i)
                values->Data()[i] = ParseInt(lines.pieces[i]);
            return values;
        };
        // Four values are the splits, and a second line of four the pads; pads are thus read only
        // after splits. Each branch reads one line further, so on leaving it the pieces hold the
        // original size, as they do at once when the first line has fewer than four values.
        if (lines.Tuple(2) == 4)
        {
            region->splits = four();
            if (lines.Tuple(2) == 4)
            {
                region->pads = four();
                lines.Tuple(2);
            }
        }
        region->originalWidth = ParseInt(lines.pieces[0]);
        region->originalHeight = ParseInt(lines.pieces[1]);
        lines.Tuple(2);
        region->offsetX = static_cast<float>(ParseInt(lines.pieces[0]));
        region->offsetY = static_cast<float>(ParseInt(lines.pieces[1]));
        region->index = ParseInt(View(lines.Value()));
        // Added last, so a region whose lines fail to parse does not get into the list.
        regions->Add(region);
    }
}

// Mirrors v for textures whose origin is at the other edge: 0.25 becomes 0.75. It changes the
// regions in place, so a second call turns them back.
void Atlas_o::FlipV()
{
    AtlasRegion_o** data = regions->Data();
    for (int32_t i = 0, n = regions->Count; i < n; ++i)
    {
        AtlasRegion_o* region = data[i];
        region->v = 1.0f - region->v;
        region->v2 = 1.0f - region->v2;
    }
}

// A linear search in file order. Names may repeat, for instance with different indices, and then
// the first one is returned; null means no match.
AtlasRegion_o* Atlas_o::FindRegion(vo::Vo2ZozString* name)
{
    AtlasRegion_o** data = regions->Data();
    for (int32_t i = 0, n = regions->Count; i < n; ++i)
        if (TextEquals(data[i]->name, name))
            return data[i];
    return nullptr;
}

// An atlas made from ready lists has no loader and leaves its pages to whoever supplied them.
// Otherwise the loader gets the renderer object of each page to release.
void Atlas_o::Dispose()
{
    if (textureLoader == nullptr)
        return;
    AtlasPage_o** data = pages->Data();
    for (int32_t i = 0, n = pages->Count; i < n; ++i)
        vo::CallInterface<void(vo::Vo2ZozObject*)>(textureLoader, TextureLoader_o::vo_Class(), kTextureLoaderUnload,
                                                  data[i]->rendererObject);
}
} // namespace SkeletalAnimation
