/*
 * Places text one character at a time with a pen whose y grows downward; the generator turns the
 * result to y up when it copies it out. A layout object serves one run: Prepare rescales the
 * markup and sizes the arrays, Run walks the characters, and the getters then read the result.
 * Each character index owns one quad, so vertices, cursor positions, advances and sizes stay in
 * step and can be shifted together. A line is written provisionally and moved into place once it
 * ends, because its alignment and height depend on all of its characters. For best fit the
 * generator repeats whole runs at different sizes.
 */
#include "Modules/TextRendering/TextLayout.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

UIVertex MakeDefaultUIVertex()
{
    UIVertex vertex;
    vertex.position = Vector3f(0, 0, 0);
    vertex.normal = Vector3f(0, 0, -1);
    vertex.color = ColorRGBA32(255, 255, 255, 255);
    vertex.uv0 = vertex.uv1 = vertex.uv2 = vertex.uv3 = Vector2f(0, 0);
    vertex.tangent = Vector4f(1, 0, 0, -1);
    return vertex;
}

namespace TextRendering
{

namespace
{

constexpr int32_t kLayoutVertexLimit = 65535;

// Float to int truncated toward zero, saturating (NaN: 0).
int32_t LayoutTruncate(double value)
{
    if (std::isnan(value))
        return 0;
    return int32_t(std::max(-2147483648.0, std::min(2147483647.0, std::trunc(value))));
}

} // namespace

void SizeLayoutVertices(dynamic_array<UIVertex>& vertices, int32_t length)
{
    // Room for one character beyond the layout limit lets Prepare notice text that is too long:
    // 16,382 units give 65,532 vertices and pass, while 16,383 or more give 65,536 and trip its
    // check. A negative length counts as empty and still gets the quad of the closing line break.
    const size_t wanted = 4 * size_t(std::min(std::max(length, 0), kMaxLayoutCharacters + 1)) + 4;
    if (vertices.size() < wanted)
        vertices.resize_initialized(wanted, MakeDefaultUIVertex());
    else
        vertices.resize_initialized(wanted);
}

TextLayout::TextLayout(const uint16_t* text, int32_t length, Font& font, const TextLayoutSettings& settings,
                       dynamic_array<UIVertex>& vertices)
    : m_Text(text, text + std::max(length, 0))
    , m_Font(font)
    , m_Settings(settings)
    , m_Vertices(vertices)
    , m_Changes(kMemFont)
    , m_FormatStack(kMemFont)
    , m_CursorPositions(kMemFont)
    , m_Advances(kMemFont)
    , m_CharacterSizes(kMemFont)
    , m_Lines(kMemFont)
{
    for (dynamic_array<uint16_t>& list : m_Indices)
        list = dynamic_array<uint16_t>(kMemFont);
    const int32_t requested = settings.fontSize != 0 ? settings.fontSize : font.GetFontSize();
    // Rounds to the nearest whole size, which also absorbs the float error of a ratio such as 27 /
    // 16: 16 * 1.6875 gives 27 again.
    m_FontSize = int32_t(std::floor(double(requested) * settings.sizeRatio + 0.5));
    m_WrapWidth = settings.extents.x;
    m_HeightLimit = settings.extents.y;
    TextFormat bottom;
    bottom.style = settings.style;
    bottom.color = settings.color;
    bottom.size = m_FontSize;
    bottom.material = 0;
    // The size, style, color and material in force are read from the top of this stack without a
    // test for empty, so the base format has to be there before anything else runs.
    m_FormatStack.push_back(bottom);
}

float TextLayout::Snap(float value) const
{
    if (!m_Settings.pixelCorrect || !(m_Settings.pixelsPerUnit != 0.0f))
        return value;
    const float p = m_Settings.pixelsPerUnit;
    return std::floor(value * p + 0.5f) / p;
}

bool TextLayout::Prepare()
{
    const int32_t length = int32_t(m_Text.size());
    if (m_Settings.richText)
        ParseRichText(m_Text.data(), length, m_Changes);
    m_MaterialCount = 1;
    for (TextFormatChange& change : m_Changes)
    {
        // Sizes from markup are given before scaling, so they take both factors: size 20 at scale
        // 2 and ratio 0.5 stays 20. The ratio makes tagged text shrink and grow along with the
        // rest during best fit.
        if ((change.flags & kFormatSize) != 0)
            change.size = change.size != 0
                              ? LayoutTruncate(double(change.size) * m_Settings.scaleFactor * m_Settings.sizeRatio)
                              : LayoutTruncate(double(m_FontSize) * m_Settings.scaleFactor);
        if ((change.flags & (kFormatMaterial | kFormatImage)) != 0)
        {
            // The unsigned comparison catches negative numbers as well as those past the end. Such
            // a change falls back to material 0, which keeps every later index into m_Indices
            // within its array.
            if (uint32_t(change.material) >= uint32_t(kMaxLayoutMaterials))
            {
                LogString(("Only " + std::to_string(kMaxLayoutMaterials) + " materials are allowed per TextMesh.")
                              .c_str(),
                          __FILE__, __LINE__, kLogModeWarning);
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    const uint16_t space = ' ';
    const float ppu = m_Settings.pixelsPerUnit;
    // The changes are passed on already rescaled, so these requests have to stay after the loop
    // above; the sizes asked for here must match the ones Glyph looks up later.
    m_Font.PrepareCharacters(&space, 1, m_FontSize, m_Settings.style, nullptr, ppu);
    m_Font.PrepareCharacters(m_Text.data(), length, m_FontSize, m_Settings.style, &m_Changes, ppu);
    float spaceWidth = m_Font.GetCharacterAdvance(' ', m_FontSize, m_Settings.style, nullptr, ppu);
    if (spaceWidth == 0.0f)
        spaceWidth = 4.0f;
    // A tab stop of at least one unit: tab positions divide by it.
    m_TabSize = float(std::max(1, LayoutTruncate(double(m_Settings.tabSize) * spaceWidth)));

    m_Top = FLT_MAX;
    m_Bottom = 0.0f;
    m_PreviousDescent = 0.0f;
    m_Pen = Vector3f(0, 0, 0);

    // The vertex list bounds the text too: four vertices per character, with four held back for
    // the line break that Run adds at the end.
    m_CharacterLimit = std::min(length, std::max(0, (int32_t(m_Vertices.size()) - 4) / 4));
    if (4 * int64_t(m_CharacterLimit) + 4 > kLayoutVertexLimit)
    {
        LogString("String too long for TextMeshGenerator. Cutting off characters.", __FILE__, __LINE__,
                  kLogModeError);
        m_CharacterLimit = kMaxLayoutCharacters;
    }
    // The extra entry belongs to that closing line break, whose index equals m_CharacterLimit.
    m_CursorPositions.resize_initialized(size_t(m_CharacterLimit) + 1, Vector2f(0, 0));
    m_Advances.resize_initialized(size_t(m_CharacterLimit) + 1, 0.0f);
    m_CharacterSizes.resize_initialized(size_t(m_CharacterLimit) + 1, 0.0f);
    m_WriteCursor = 0;
    m_Fits = true;
    return true;
}

// The stored ascent applies to the font's own size and is scaled in proportion: 15 at size 16
// becomes 30 at size 32. If either size is 0 there is no ratio to form and the stored value is
// returned as it is.
float TextLayout::ScaledAscent() const
{
    const FontImpl& impl = m_Font.GetImpl();
    const int32_t size = std::min(CurrentSize(), int32_t(Font::kMaxFontSize));
    if (size != 0 && m_Font.GetFontSize() != 0)
        return impl.m_Ascent * float(size) / float(m_Font.GetFontSize());
    return impl.m_Ascent;
}

// Appends at the write cursor, not at m_Index. Callers must write exactly one quad per character,
// because AddQuadIndices and MoveCharacters find the quad of character c at vertex 4 * c. Normal,
// tangent and the other UV sets are left as SizeLayoutVertices prepared them.
void TextLayout::WriteQuad(const Vector3f (&corners)[4], const Vector2f (&uvs)[4])
{
    const ColorRGBA32 color = m_FormatStack.back().color;
    for (int k = 0; k < 4; ++k)
    {
        UIVertex& vertex = m_Vertices[size_t(m_WriteCursor) + k];
        vertex.position = corners[k];
        vertex.uv0 = uvs[k];
        vertex.color = color;
    }
    m_WriteCursor += 4;
}

// The quad has no height but can have a width, so a space still shows a left and a right edge to
// AlignLine when it aligns by geometry.
void TextLayout::WriteEmptyQuad(const Vector3f& from, const Vector3f& to)
{
    const Vector3f corners[4] = {from, to, to, from};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 0), Vector2f(0, 0), Vector2f(0, 0)};
    WriteQuad(corners, uvs);
}

void TextLayout::AddQuadIndices(int32_t material)
{
    dynamic_array<uint16_t>& list = m_Indices[material];
    // Two triangles share the diagonal between corners 0 and 2: character 2 yields 9, 10, 8 and
    // 10, 11, 8. The character limit keeps these values within sixteen bits.
    const uint16_t base = uint16_t(4 * m_Index);
    for (uint16_t offset : {1, 2, 0, 2, 3, 0})
        list.push_back(uint16_t(base + offset));
}

// Consumes the changes that start at or before m_Index and steps over the characters of their
// tags, so that Run next sees a visible character or the closing line break. In "<b>m</b>" the
// first call fills quads 0 to 2 and stops at the m; the next one fills 4 to 7 and stops at 8, the
// limit. False means that a wrap hit the height limit and the run is over.
bool TextLayout::ApplyChanges()
{
    while (m_NextChange < int32_t(m_Changes.size()) && m_Changes[m_NextChange].startIndex <= m_Index &&
           m_Changes[m_NextChange].startIndex < m_CharacterLimit)
    {
        const TextFormatChange& change = m_Changes[m_NextChange++];
        ApplyFormatChange(m_FormatStack, change);
        if ((change.flags & kFormatImage) != 0 && (change.flags & kFormatClosing) == 0)
        {
            const FontImpl& impl = m_Font.GetImpl();
            float size = Snap(float(CurrentSize()));
            if (size == 0.0f)
                size = Snap(float(m_Font.GetFontSize()));
            if (size == 0.0f)
                size = impl.m_Ascent;
            // A quad without height has no width either.
            const float width =
                change.imageHeight != 0.0f ? Snap(size * (change.imageWidth / change.imageHeight)) : 0.0f;
            const float x = m_Pen.x, y = m_Pen.y, z = m_Pen.z;
            const float u = change.imageX, v = change.imageY, w = change.imageWidth, h = change.imageHeight;
            const Vector3f corners[4] = {Vector3f(x, y - size, z), Vector3f(x + width, y - size, z),
                                         Vector3f(x + width, y, z), Vector3f(x, y, z)};
            const Vector2f uvs[4] = {Vector2f(u, v + h), Vector2f(u + w, v + h), Vector2f(u + w, v), Vector2f(u, v)};
            WriteQuad(corners, uvs);
            AddQuadIndices(m_FormatStack.back().material);
            m_CursorPositions[m_Index] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advances[m_Index] = width;
            m_CharacterSizes[m_Index] = size;
            // The first visible item after white space begins a new word; its index and pen
            // position are where Wrap will cut the line.
            if (m_WhiteSpaceCount >= 1)
            {
                m_WhiteSpaceCount = 0;
                m_WordStart = m_Index;
                m_WordStartX = m_Pen.x;
            }
            // The quad and its cursor entry must be stored before this call, since Wrap moves
            // everything up to and including m_Index to the new line.
            if (m_WrapWidth > 0.0f && m_Pen.x + width > m_WrapWidth && !Wrap())
                return false;
            m_WordWidth += width;
            m_Pen.x += width;
            m_LineWidth += width;
            // Replaces the letter before the image, so the next glyph is not kerned against it.
            m_PreviousGlyph = 0;
            ++m_Index;
        }
        // An image has already used up the first character of its tag, so only the rest is filled
        // here; for other changes this covers the whole tag. These characters keep size 0 and so
        // do not add to the line height.
        const int32_t end = std::min(change.startIndex + std::max(change.length, 0), m_CharacterLimit);
        for (; m_Index < end; ++m_Index)
        {
            WriteEmptyQuad(m_Pen, m_Pen);
            m_CursorPositions[m_Index] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advances[m_Index] = 0.0f;
            m_CharacterSizes[m_Index] = 0.0f;
        }
    }
    // Recorded after the changes took effect, for the character Run handles next. FinishLine takes
    // the largest of these sizes as the height of the line.
    m_CharacterSizes[m_Index] = float(CurrentSize());
    return true;
}

bool TextLayout::Run(int32_t& errorFlags)
{
    m_ErrorFlags = &errorFlags;
    // Goes one step past the text and treats that step as a line feed, so the last line is closed
    // by the same code as the others and empty text still yields one line.
    for (m_Index = 0; m_Index <= m_CharacterLimit; ++m_Index)
    {
        if (!ApplyChanges())
            return false;
        const uint16_t character = m_Index == m_CharacterLimit ? uint16_t('\n') : m_Text[size_t(m_Index)];
        // Stored before kerning is applied, so the cursor stands where the previous advance ended
        // even if the glyph itself is drawn closer.
        m_CursorPositions[m_Index] = Vector2f(m_Pen.x, Snap(m_Pen.y - ScaledAscent()));
        bool ok = true;
        switch (character)
        {
        case '\t':
            ok = Tab();
            break;
        case ' ':
            Space();
            break;
        case '\n':
            ok = LineFeed();
            break;
        default:
            ok = Glyph(character);
            break;
        }
        if (!ok)
            return false;
    }
    return m_Fits;
}

bool TextLayout::Glyph(uint16_t character)
{
    const FontImpl& impl = m_Font.GetImpl();
    const int32_t size = CurrentSize(), style = m_FormatStack.back().style;
    const float ppu = m_Settings.pixelsPerUnit;
    Rectf vert, uv;
    bool flipped = false;
    m_Font.LookUpCharacter(character, size, style, vert, uv, flipped, m_ErrorFlags, ppu);
    const float advance = Snap(m_Font.GetCharacterAdvance(character, size, style, m_ErrorFlags, ppu));
    m_Advances[m_Index] = advance;
    // A glyph without a shape gets a flat box as wide as its advance, so it still has edges to
    // align by.
    if (vert.width == 0.0f)
        vert = Rectf(vert.x, vert.y, advance, 0.0f);
    // Font rectangles have y up and are negated for the downward pen: y 10 with height -10 gives
    // top -10 and bottom 0, a glyph standing on the baseline.
    float left = Snap(vert.x), right = Snap(vert.x + vert.width), top = Snap(-vert.y),
          bottom = Snap(-(vert.y + vert.height));

    // -1 means that no glyph has been placed yet. Space and Tab leave m_PreviousGlyph alone, so
    // kerning also applies between the letters on both sides of white space.
    if (!impl.m_KerningValues.empty() && m_PreviousGlyph != -1)
    {
        float kerning = m_Font.GetKerning(uint16_t(m_PreviousGlyph), character);
        if (kerning != 0.0f)
        {
            if (m_FontSize != 0 && size != 0 && m_Font.GetFontSize() != 0)
                kerning *= float(size) / float(m_Font.GetFontSize());
            kerning = Snap(kerning);
            m_Pen.x += kerning;
            m_LineWidth += kerning;
            m_WordWidth += kerning;
        }
    }

    // Without padding in the font's rectangles, the quad grows by half a pixel on each side and
    // its UVs by half a texel.
    if (impl.m_CharacterPadding == 0)
    {
        if (Texture2D* texture = m_Font.GetTexture2D())
        {
            const float half = 0.5f / ppu;
            left -= half;
            top -= half;
            right += half;
            bottom += half;
            // A UV rectangle may run backward; the sign makes it grow outward either way. In a
            // texture 256 wide, x moves out by 1/512 and the width grows by 1/256.
            const float su = uv.width >= 0.0f ? 1.0f : -1.0f, sv = uv.height >= 0.0f ? 1.0f : -1.0f;
            const float tw = float(std::max(texture->GetDataWidth(), 1)), th = float(std::max(texture->GetDataHeight(), 1));
            uv.x -= 0.5f * su / tw;
            uv.width += su / tw;
            uv.y -= 0.5f * sv / th;
            uv.height += sv / th;
        }
    }

    const float x = m_Pen.x, y = m_Pen.y, z = m_Pen.z;
    const Vector3f corners[4] = {Vector3f(x + left, y + top, z), Vector3f(x + right, y + top, z),
                                 Vector3f(x + right, y + bottom, z), Vector3f(x + left, y + bottom, z)};
    Vector2f uvs[4] = {Vector2f(uv.x, uv.y + uv.height), Vector2f(uv.x + uv.width, uv.y + uv.height),
                       Vector2f(uv.x + uv.width, uv.y), Vector2f(uv.x, uv.y)};
    // Exchanging two opposite corners swaps the axes of the glyph image, which undoes a glyph
    // stored turned in the atlas.
    if (flipped)
        std::swap(uvs[0], uvs[2]);
    WriteQuad(corners, uvs);
    AddQuadIndices(m_FormatStack.back().material);

    if (m_WhiteSpaceCount >= 1)
    {
        m_WhiteSpaceCount = 0;
        m_WordStart = m_Index;
        m_WordStartX = m_Pen.x;
    }
    // Checked before the advance is added, so after a wrap m_WordWidth holds only the characters
    // before this one and the lines below add this one once.
    if (m_WrapWidth > 0.0f && m_Pen.x + advance > m_WrapWidth && !Wrap())
        return false;
    m_WordWidth += advance;
    m_Pen.x += advance;
    m_LineWidth += advance;
    m_PreviousGlyph = character;
    return true;
}

// Never wraps: a space may hang past the wrap width, and the line breaks only when the next
// visible character does not fit.
void TextLayout::Space()
{
    const float advance = Snap(
        m_Font.GetCharacterAdvance(' ', CurrentSize(), m_FormatStack.back().style, m_ErrorFlags, m_Settings.pixelsPerUnit));
    WriteEmptyQuad(m_Pen, Vector3f(m_Pen.x + advance, m_Pen.y, m_Pen.z));
    m_Advances[m_Index] = advance;
    // Only the first space of a run marks the end of the word; later ones must not move it, or the
    // trailing spaces would count in the alignment.
    if (m_WhiteSpaceCount++ == 0)
        m_LastWordEnd = m_Index - 1;
    m_LineWidth += advance;
    m_WordWidth = 0.0f;
    m_Pen.x += advance;
}

bool TextLayout::Tab()
{
    if (m_WhiteSpaceCount++ == 0)
        m_LastWordEnd = m_Index;
    // Adding one after rounding down always moves forward, even from a stop: with a tab size of
    // 20, a pen at 27 goes to 40 and a pen at 40 goes to 60.
    const float stops = std::floor(m_Pen.x / m_TabSize) + 1.0f;
    const float newX = Snap(m_TabSize * stops);
    m_Advances[m_Index] = newX - m_Pen.x;
    m_Pen.x = m_LineWidth = newX;
    WriteEmptyQuad(m_Pen, m_Pen);
    m_WordWidth = 0.0f;
    if (m_WrapWidth > 0.0f && m_WrapWidth < m_TabSize * stops)
        return Wrap();
    return true;
}

bool TextLayout::LineFeed()
{
    WriteEmptyQuad(m_Pen, m_Pen);
    m_Advances[m_Index] = 0.0f;
    // The right edge is measured at the character before the break, while the quad of the break
    // itself moves along. On an empty line the end lies before the start and nothing moves.
    AlignLine(m_LineStart, m_Index - 1, m_Index);
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    float step = 0.0f;
    if (!FinishLine(m_LineStart, m_Index + 1, step))
        return false;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_WhiteSpaceCount = 0;
    m_LastWordEnd = m_WordStart = m_LineStart = m_Index + 1;
    return true;
}

// Ends the line before the current word and carries that word over. With letters 9 wide, a space
// of 5 and room for 32, "aaa aaa" overflows at index 4: characters 0 to 3 form the line, the word
// starts at x 32, and character 4 moves back by 32 to x 0.
bool TextLayout::Wrap()
{
    if (m_WordStart == m_LineStart)
    {
        // One word wider than the line: broken right before this character.
        m_WordStart = m_Index;
        m_WordWidth = 0.0f;
        m_WordStartX = m_Pen.x;
        m_LastWordEnd = m_Index - 1;
        // The layout goes on after a broken word; only the result of Run changes, which makes a
        // best-fit search try a smaller size.
        m_Fits = false;
    }
    AlignLine(m_LineStart, m_LastWordEnd, m_WordStart - 1);
    m_WidestLine = std::max(m_WidestLine, m_WordStartX);
    float step = 0.0f;
    if (!FinishLine(m_LineStart, m_WordStart, step))
        return false;
    // FinishLine has moved only the characters before the word and has lowered the pen, so the
    // word needs the same step down to stand level with the pen again.
    MoveCharacters(m_WordStart, m_Index + 1, -m_WordStartX, step);
    m_Pen.x -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_LastWordEnd = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

void TextLayout::MoveCharacters(int32_t first, int32_t end, float dx, float dy)
{
    for (int32_t c = std::max(first, 0); c < end && c <= m_CharacterLimit; ++c)
    {
        for (int k = 0; k < 4; ++k)
        {
            const size_t v = size_t(c) * 4 + k;
            // Cursor entries exist for the whole text from the start, but quads only up to the
            // write cursor; the test leaves slots that are not written yet untouched.
            if (v < size_t(m_WriteCursor))
            {
                m_Vertices[v].position.x += dx;
                m_Vertices[v].position.y += dy;
            }
        }
        m_CursorPositions[c].x += dx;
        m_CursorPositions[c].y += dy;
    }
}

// Characters of a line are written at the baseline of the line before, because the largest size is
// known only at the end. This finds the step to the line's own baseline and moves characters and
// pen by it. Callers align first and reset their line state afterward; on false they must stop at
// once, since the arrays have been cut.
bool TextLayout::FinishLine(int32_t first, int32_t end, float& step)
{
    const FontImpl& impl = m_Font.GetImpl();
    float largest = 0.0f;
    // From LineFeed the range includes the line break itself, so an empty line still takes its
    // height from the size in force.
    for (int32_t c = first; c < end; ++c)
        largest = std::max(largest, m_CharacterSizes[c]);
    float ascent = impl.m_Ascent, descent = impl.m_Descent, spacing = m_Font.GetLineSpacing();
    if (largest != 0.0f && m_Font.GetFontSize() != 0)
    {
        const float ratio = std::min(largest, float(Font::kMaxFontSize)) / float(m_Font.GetFontSize());
        ascent *= ratio;
        descent *= ratio;
        spacing *= ratio;
    }
    const float unsnappedSpacing = spacing;
    ascent = Snap(ascent);
    descent = Snap(descent);
    spacing = Snap(spacing);
    const float leading = spacing - (ascent - descent);
    // The first line drops by its ascent alone, without line spacing. Later ones measure from the
    // previous descent, which is negative below the baseline: ascent 15, descent -4 and spacing 20
    // give leading 1 and a step of 1 + 15 + 4 = 20.
    step = m_Lines.empty() ? ascent : Snap(m_Settings.lineSpacing * (leading + ascent - m_PreviousDescent));
    MoveCharacters(first, end, 0.0f, step);
    m_Pen.y += step;

    if (m_Pen.y - descent > m_HeightLimit)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            // The quad at m_Index is already written, so this leaves 4 * (first + 1) vertices. If
            // the third line of "a\nb\nc" is dropped, first is 4 and m_Index 5: 24 vertices become
            // 20, while the character arrays keep 4 entries.
            m_WriteCursor -= 4 * (m_Index - first);
            m_CursorPositions.resize_initialized(size_t(first));
            m_Advances.resize_initialized(size_t(first));
            m_CharacterSizes.resize_initialized(size_t(first));
            return false;
        }
    }
    if (m_Settings.alignByGeometry)
    {
        for (int32_t v = 4 * first; v < 4 * end && v < m_WriteCursor; ++v)
        {
            m_Top = std::min(m_Top, m_Vertices[size_t(v)].position.y);
            m_Bottom = std::max(m_Bottom, m_Vertices[size_t(v)].position.y);
        }
    }
    else
    {
        m_Top = std::min(m_Top, m_Pen.y - ascent - (impl.m_UseLegacyBoundsCalculation ? leading : 0.0f));
        m_Bottom = std::max(m_Bottom, m_Pen.y - descent);
    }
    m_PreviousDescent = descent;
    UILineInfo line;
    line.startCharIdx = m_LineStart;
    line.height = LayoutTruncate(unsnappedSpacing);
    line.topY = m_Pen.y - ascent;
    line.leading = leading;
    m_Lines.push_back(line);
    return true;
}

// Shifts a line so that x 0 is its left end, its middle or its right end; ComputeAnchorOffset
// later puts that point at the matching place in the block. The edges come from first and last,
// but characters up to lastMoved shift as well, so trailing spaces follow without counting. A
// centered line from 0 to 30 moves by -15.
void TextLayout::AlignLine(int32_t first, int32_t last, int32_t lastMoved)
{
    if (last < first || first < 0)
        return;
    const float left = m_Settings.alignByGeometry ? m_Vertices[size_t(first) * 4].position.x : m_CursorPositions[first].x;
    const float right = m_Settings.alignByGeometry ? m_Vertices[size_t(last) * 4 + 1].position.x
                                                   : m_CursorPositions[last].x + m_Advances[last];
    float dx = 0.0f;
    switch (m_Settings.alignment)
    {
    case 0:
        dx = Snap(-left);
        break;
    case 1:
        dx = Snap(-(left + right) / 2.0f);
        break;
    case 2:
        dx = Snap(-right);
        break;
    default:
        return;
    }
    MoveCharacters(first, lastMoved + 1, dx, 0.0f);
}

// The x origin mirrors AlignLine, with the widest line standing for the whole text: centered text
// starts half its width left of 0, right-aligned text a full width left.
Rectf TextLayout::GetTextRect() const
{
    const float top = Snap(m_Top), bottom = Snap(m_Bottom);
    const float height = bottom - top, width = Snap(m_WidestLine);
    switch (m_Settings.alignment)
    {
    case 0:
        return Rectf(0, top, width, height);
    case 1:
        return Rectf(-Snap(m_WidestLine / 2.0f), top, width, height);
    case 2:
        return Rectf(-width, top, std::fabs(width), height);
    default:
        return Rectf(0, top, 0, height);
    }
}

// The remainder by 3 picks the column and the range of three picks the row, still with y down. For
// a 100 x 50 block, anchor 4, a central pivot and a rectangle at y 2 with height 20, x is 50 - 50
// = 0 and y is 13 - 25 = -12, so the text spans -10 to 10 around the pivot.
Vector3f ComputeAnchorOffset(const Vector2f& size, const Rectf& r, int32_t anchor, const Vector2f& pivot,
                             bool wholeUnits)
{
    float x = 0.0f, y = 0.0f;
    switch (anchor % 3)
    {
    case 1:
        x = size.x / 2.0f;
        break;
    case 2:
        x = size.x;
        break;
    default:
        break;
    }
    x -= pivot.x * size.x;
    if (anchor >= 0 && anchor <= 2)
        y = -r.y;
    else if (anchor >= 3 && anchor <= 5)
        y = (size.y - r.height) / 2.0f - r.y;
    else
        y = size.y - (r.y + r.height);
    // The pivot counts upward from the bottom edge while y here counts downward from the top,
    // hence one minus its value.
    y -= (1.0f - pivot.y) * size.y;
    if (wholeUnits)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector3f(x, y, 0.0f);
}

NativeTextGenerator::NativeTextGenerator() : vertices(kMemFont), characters(kMemFont), lines(kMemFont)
{
}

bool NativeTextGenerator::Populate(const uint16_t* text, int32_t length, Font* font,
                                   const TextGenerationRequest& request, int32_t& errorFlags)
{
    errorFlags = 0;
    hasGenerated = false;
    if (font == nullptr)
    {
        errorFlags = kTextErrorNoFont;
        return false;
    }
    const int32_t alignment = request.anchor % 3 == 0 ? 0 : request.anchor % 3 == 1 ? 1 : 2;
    // The small margin keeps text that exactly fills the box from failing the greater-than tests
    // through rounding in the product. It also makes a zero width a positive wrap width, so
    // wrapping stays on.
    const Vector2f scaledExtents(request.extents.x * request.scaleFactor + 0.0001f,
                                 request.extents.y * request.scaleFactor + 0.0001f);
    const bool horizontalOverflow = request.horizontalOverflow == 1, verticalOverflow = request.verticalOverflow == 1;

    int32_t fontSize = request.fontSize;
    // A dynamic font's own size is resolved here so that the scale factor applies to it. A static
    // font keeps 0, which the TextLayout constructor replaces with the font's size, unscaled.
    if (fontSize == 0)
        fontSize = font->IsDynamic() ? font->GetFontSize() : 0;
    // With overflow in both directions there is no bound to fit into, so the search is skipped.
    const bool bestFit = request.bestFit && !(horizontalOverflow && verticalOverflow);
    const int32_t first = std::min(LayoutTruncate(double(fontSize) * request.scaleFactor), int32_t(Font::kMaxFontSize));
    int32_t lo = std::min(LayoutTruncate(double(request.minimumSize) * request.scaleFactor), int32_t(Font::kMaxFontSize));
    int32_t hi = std::min(LayoutTruncate(double(std::max(request.minimumSize, request.maximumSize)) * request.scaleFactor),
                          int32_t(Font::kMaxFontSize));
    int32_t current = bestFit ? std::max(lo, std::min(first, hi)) : first;

    TextLayoutSettings settings;
    settings.color = request.color;
    settings.fontSize = first;
    settings.extents = Vector2f(horizontalOverflow ? FLT_MAX : scaledExtents.x, verticalOverflow ? FLT_MAX : scaledExtents.y);
    settings.richText = request.richText;
    settings.style = request.style;
    settings.scaleFactor = request.scaleFactor;
    settings.lineSpacing = request.lineSpacing;
    settings.pixelsPerUnit = 1.0f;
    settings.alignment = alignment;
    settings.tabSize = 4;
    settings.pixelCorrect = true;
    settings.generateOutOfBounds = request.generateOutOfBounds;
    settings.alignByGeometry = request.alignByGeometry;

    SizeLayoutVertices(vertices, length);
    // Binary search for the largest size that fits, followed by one pass that produces the output
    // once lo and hi meet. From 10 to 40, starting at 16 with 27 the largest that fits, it tries
    // 16, 28, 22, 25, 26 and 27, then lays out 27 again. If even lo does not fit, hi drops below
    // it and lo is used.
    for (;;)
    {
        // The base size stays fixed and only the ratio varies, so sizes set by markup follow each
        // trial size.
        settings.sizeRatio = first != 0 ? float(current) / float(first) : 1.0f;
        TextLayout layout(text, length, *font, settings, vertices);
        layout.Prepare();
        const bool fits = layout.Run(errorFlags);
        if (bestFit && lo < hi)
        {
            if (fits)
                lo = current;
            else
                hi = current - 1;
            // Rounds up so that current is above lo while the range is open; rounding down could
            // try lo again and again without narrowing it.
            current = (lo + hi + 1) / 2;
            SizeLayoutVertices(vertices, length);
            continue;
        }
        fontSizeUsed = current;
        const Rectf rect = layout.GetTextRect();
        extents = Vector2f(request.updateBounds && horizontalOverflow ? rect.width : scaledExtents.x,
                           request.updateBounds && verticalOverflow ? rect.height : scaledExtents.y);
        const Vector3f offset = ComputeAnchorOffset(extents, rect, request.anchor, request.pivot, true);
        vertexCount = layout.GetVertexCount();
        // Drops the slots the run did not use, which must happen before the loop below moves every
        // vertex in the list.
        vertices.resize_initialized(size_t(vertexCount));
        for (UIVertex& vertex : vertices)
        {
            vertex.position.x += offset.x;
            // The offset is in the layout's downward y, so it is added before the sign is turned;
            // cursor positions and line tops below follow the same order.
            vertex.position.y = -(vertex.position.y + offset.y);
        }
        const dynamic_array<Vector2f>& cursors = layout.GetCursorPositions();
        characters.resize_initialized(cursors.size());
        for (size_t c = 0; c < cursors.size(); ++c)
        {
            characters[c].cursorPos = Vector2f(cursors[c].x + offset.x, -(cursors[c].y + offset.y));
            characters[c].charWidth = layout.GetAdvances()[c];
        }
        lines.clear();
        for (UILineInfo line : layout.GetLines())
        {
            line.topY = -(line.topY + offset.y);
            lines.push_back(line);
        }
        hasGenerated = true;
        return true;
    }
}

} // namespace TextRendering
