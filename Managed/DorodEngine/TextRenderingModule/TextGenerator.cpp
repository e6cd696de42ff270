/*
 * Lays out text through internal calls into the engine and remembers the last request, so that a
 * repeated one costs no native work. Populate, PopulateWithErrors and the preferred-size methods
 * all go through PopulateWithError, which compares text and settings with the last request; on a
 * difference PopulateAlways records the new one, validates a copy of the settings and calls the
 * native populate. The list getters copy lazily, each behind its own flag, and a new layout clears
 * the flags. Counts and extents are asked of the native side at each call. The constructor must
 * have run Init before this, and Dispose ends it.
 */
#include "Managed/DorodEngine/TextRenderingModule/TextGenerator.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>

namespace DorodEngine
{
namespace
{
// string == string: null equals only null, otherwise the same UTF-16 units.
bool TextGeneratorSameString(const vo::Vo2ZozString* a, const vo::Vo2ZozString* b)
{
    // Also takes the case of two nulls, so that on the next line a single null means the strings
    // differ.
    if (a == b)
        return true;
    // The lengths must agree before std::equal, which is given no end for b and would read past a
    // shorter one.
    if (a == nullptr || b == nullptr || a->length != b->length)
        return false;
    return std::equal(a->chars, a->chars + a->length, b->chars);
}
} // namespace

void TextGenerator_ClassHook(vo::ClassInfo* klass)
{
    // Static storage keeps the array valid after the hook has returned.
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IDisposable();
    vo::SetClassInterfaces(klass, s_Interfaces, 1);
}

void TextGenerator_o::Constructor()
{
    // Room for 51 characters, (50 + 1) * 4 = 204 vertices and 20 lines.
    Constructor(50);
}

void TextGenerator_o::Constructor(int32_t initialCapacity)
{
    m_Verts = UIVertexList::New();
    // Only the backing array is put in place; the list's count is not touched here.
    m_Verts->_items = vo::Array<UIVertex_v>::New((initialCapacity + 1) * 4);
    m_Characters = UICharInfoList::New();
    m_Characters->_items = vo::Array<UICharInfo_v>::New(initialCapacity + 1);
    m_Lines = UILineInfoList::New();
    m_Lines->_items = vo::Array<UILineInfo_v>::New(20);
    Init();
}

void TextGenerator_o::Finalize()
{
    // The release goes through Dispose, so a generator already disposed by hand makes no second
    // native call: its null m_Ptr stops it there.
    FinalizeWithNativeRelease(this, [](TextGenerator_o* self) { self->Dispose(); }, [](TextGenerator_o*) {});
}

void TextGenerator_o::Dispose()
{
    if (m_Ptr != nullptr)
    {
        // Dispose_cpp is handed nothing but this object, so m_Ptr is cleared after it and not
        // before. The null then makes a second Dispose do nothing.
        Dispose_cpp();
        m_Ptr = nullptr;
    }
}

void TextGenerator_o::Init()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    // The native function is found by this string and called through the typedef. Name, parameter
    // types and their order must agree with what the engine registers; the compiler checks none of
    // it.
    VO_INTERNAL_CALL(Native, "DorodEngine.TextGenerator::Init()")(this);
}

void TextGenerator_o::Dispose_cpp()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TextGenerator::Dispose_cpp()")(this);
}

bool TextGenerator_o::Populate_Internal(vo::Vo2ZozString* str, Font_o* font, Color_v color, int32_t fontSize,
                                        float scaleFactor, float lineSpacing, FontStyle_v style, bool richText,
                                        bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                        int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                        int32_t horizontalOverflow, bool updateBounds, TextAnchor_v anchor,
                                        Vector2_v extents, Vector2_v pivot, bool generateOutOfBounds,
                                        bool alignByGeometry, TextGenerationError_v* error)
{
    // A font that converts to false, such as null, ends here without a native call. What the
    // native side laid out earlier stays there, although PopulateAlways has already marked the
    // lists as not copied.
    if (!DorodEngine::Object_o::op_Implicit(font))
    {
        error->value__ = static_cast<int32_t>(TextGenerationError::NoFont);
        return false;
    }
    uint32_t flags = 0;
    const bool result = INTERNAL_CALL_Populate_Internal_cpp(
        str, font, &color, fontSize, scaleFactor, lineSpacing, style, richText, resizeTextForBestFit,
        resizeTextMinSize, resizeTextMaxSize, verticalOverflow, horizontalOverflow, updateBounds, anchor, extents.x,
        extents.y, pivot.x, pivot.y, generateOutOfBounds, alignByGeometry, &flags);
    // The native bits become the enum's value unchanged. They are flags, which is why
    // PopulateWithErrors tests them one by one.
    error->value__ = int32_t(flags);
    return result;
}

bool TextGenerator_o::INTERNAL_CALL_Populate_Internal_cpp(
    vo::Vo2ZozString* str, Font_o* font, Color_v* color, int32_t fontSize, float scaleFactor, float lineSpacing,
    FontStyle_v style, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
    int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds, TextAnchor_v anchor, float extentsX,
    float extentsY, float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry, uint32_t* error)
{
    // Booleans cross as int32_t, converted by ToInternalBool on the way in and FromInternalBool on
    // the way out. Enums go as their value__, the colour by address and the two vectors as
    // separate floats.
    typedef int32_t (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozObject*, Color_v*, int32_t, float,
                              float, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              float, float, float, float, int32_t, int32_t, uint32_t*);
    return FromInternalBool(VO_INTERNAL_CALL(
        Native, "DorodEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(DorodEngine.TextGenerator,"
                "System.String,DorodEngine.Font,DorodEngine.Color&,System.Int32,System.Single,System.Single,"
                "DorodEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,"
                "System.Int32,System.Boolean,DorodEngine.TextAnchor,System.Single,System.Single,System.Single,"
                "System.Single,System.Boolean,System.Boolean,System.UInt32&)")(
        this, str, font, color, fontSize, scaleFactor, lineSpacing, style.value__, ToInternalBool(richText),
        ToInternalBool(resizeTextForBestFit), resizeTextMinSize, resizeTextMaxSize, verticalOverflow,
        horizontalOverflow, ToInternalBool(updateBounds), anchor.value__, extentsX, extentsY, pivotX, pivotY,
        ToInternalBool(generateOutOfBounds), ToInternalBool(alignByGeometry), error));
}

// Works on a copy, so the caller keeps the overrides. For example, size 14 with best fit on a font
// that is not dynamic gives two warnings and comes back with size 0 and best fit off.
TextGenerationSettings_v TextGenerator_o::ValidatedSettings(TextGenerationSettings_v settings)
{
    const bool hasFont = DorodEngine::Object_o::op_Implicit(settings.font);
    // hasFont is tested first so that get_dynamic is not called on a null font.
    if (hasFont && settings.font->get_dynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        // Without a font there is no name to report, so the overrides are dropped silently;
        // Populate_Internal then answers NoFont.
        if (hasFont)
            Debug_o::LogWarning(
                vo::Format("Font size and style overrides are only supported for dynamic fonts. Font '{0}' is not "
                           "dynamic.",
                           settings.font->get_name()),
                settings.font);
        settings.fontSize = 0;
        settings.fontStyle.value__ = static_cast<int32_t>(FontStyle::Normal);
    }
    if (settings.resizeTextForBestFit)
    {
        if (hasFont)
            Debug_o::LogWarning(
                vo::Format("BestFit is only supported for dynamic fonts. Font '{0}' is not dynamic.",
                           settings.font->get_name()),
                settings.font);
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

void TextGenerator_o::Invalidate()
{
    // Only the comparison in PopulateWithError is defeated. The list flags stay set, so the
    // getters go on answering the lists already copied until the next layout.
    m_HasGenerated = false;
}

// Copies into the caller's list at each call, neither reading nor setting m_CachedCharacters.
// GetLines and GetVertices do the same for their lists.
void TextGenerator_o::GetCharacters(UICharInfoList* characters)
{
    GetCharactersInternal(characters);
}

void TextGenerator_o::GetLines(UILineInfoList* lines)
{
    GetLinesInternal(lines);
}

void TextGenerator_o::GetVertices(UIVertexList* vertices)
{
    GetVerticesInternal(vertices);
}

float TextGenerator_o::GetPreferredWidth(vo::Vo2ZozString* str, TextGenerationSettings_v settings)
{
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    // The altered copy becomes the remembered request, so a later Populate with the caller's
    // differing settings lays out again.
    Populate(str, settings);
    return get_rectExtents().get_width();
}

float TextGenerator_o::GetPreferredHeight(vo::Vo2ZozString* str, TextGenerationSettings_v settings)
{
    // horizontalOverflow stays as the caller set it. Asking for width and then height of the same
    // text is therefore two layouts, unless the caller already had it at 1.
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().get_height();
}

bool TextGenerator_o::PopulateWithErrors(vo::Vo2ZozString* str, TextGenerationSettings_v settings,
                                         GameObject_o* context)
{
    const TextGenerationError_v error = PopulateWithError(str, settings);
    if (error == TextGenerationError::None)
        return true;
    // Size and style are separate bits and can both be logged for one call. NoFont sets neither,
    // so it returns false without a message and without reading the name of a null font.
    if ((error & TextGenerationError::CustomSizeOnNonDynamicFont) != TextGenerationError::None)
        Debug_o::LogError(
            vo::Format("Font '{0}' is not dynamic, which is required to override its size",
                       settings.font->get_name()), context);
    if ((error & TextGenerationError::CustomStyleOnNonDynamicFont) != TextGenerationError::None)
        Debug_o::LogError(
            vo::Format("Font '{0}' is not dynamic, which is required to override its style",
                       settings.font->get_name()), context);
    return false;
}

bool TextGenerator_o::Populate(vo::Vo2ZozString* str, TextGenerationSettings_v settings)
{
    return PopulateWithError(str, settings) == TextGenerationError::None;
}

TextGenerationError_v TextGenerator_o::PopulateWithError(vo::Vo2ZozString* str, TextGenerationSettings_v settings)
{
    // m_HasGenerated comes first because a fresh generator has no request to compare with, and a
    // null text would match a null m_LastString. Failed results are answered from here too,
    // without repeating their warnings.
    if (m_HasGenerated && TextGeneratorSameString(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    m_LastValid = PopulateAlways(str, settings);
    return m_LastValid;
}

TextGenerationError_v TextGenerator_o::PopulateAlways(vo::Vo2ZozString* str, TextGenerationSettings_v settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    // All three flags must drop with a new layout; otherwise a getter would go on answering the
    // list of the previous one.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // Kept before validation because PopulateWithError compares what callers pass. If the
    // validated copy were kept, size 14 on a font that is not dynamic would never equal the stored
    // 0, and each call would lay out and warn again.
    m_LastSettings = settings;
    const TextGenerationSettings_v valid = ValidatedSettings(settings);
    TextGenerationError_v error{};
    // The bool result is not used; error alone decides between success and failure.
    Populate_Internal(str, valid.font, valid.color, valid.fontSize, valid.scaleFactor, valid.lineSpacing,
                      valid.fontStyle, valid.richText, valid.resizeTextForBestFit, valid.resizeTextMinSize,
                      valid.resizeTextMaxSize, valid.verticalOverflow, valid.horizontalOverflow, valid.updateBounds,
                      valid.textAnchor, valid.generationExtents, valid.pivot, valid.generateOutOfBounds,
                      valid.alignByGeometry, &error);
    m_LastValid = error;
    return error;
}

UIVertexList* TextGenerator_o::get_verts()
{
    if (!m_CachedVerts)
    {
        // The list is refilled in place, so a caller that holds on to it sees its contents change
        // after a later layout. The flag is set after the copy, so a copy that raises is tried
        // again.
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

UICharInfoList* TextGenerator_o::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

UILineInfoList* TextGenerator_o::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

Rect_v TextGenerator_o::get_rectExtents()
{
    Rect_v value{};
    INTERNAL_get_rectExtents(&value);
    return value;
}

void TextGenerator_o::INTERNAL_get_rectExtents(Rect_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Rect_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TextGenerator::INTERNAL_get_rectExtents(DorodEngine.Rect&)")(this, value);
}

// The list goes over as a plain object, so the compiler does not stop a list of another record
// here.
void TextGenerator_o::GetVerticesInternal(vo::Vo2ZozObject* vertices)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TextGenerator::GetVerticesInternal(System.Object)")(this, vertices);
}

int32_t TextGenerator_o::get_characterCount()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.TextGenerator::get_characterCount()")(this);
}

int32_t TextGenerator_o::get_characterCountVisible()
{
    // The native count has one entry beyond the text: "Hi" counts 3 and shows 2. Before the first
    // layout 0 becomes -1; nothing clamps it.
    return get_characterCount() - 1;
}

void TextGenerator_o::GetCharactersInternal(vo::Vo2ZozObject* characters)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TextGenerator::GetCharactersInternal(System.Object)")(this, characters);
}

int32_t TextGenerator_o::get_lineCount()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.TextGenerator::get_lineCount()")(this);
}

void TextGenerator_o::GetLinesInternal(vo::Vo2ZozObject* lines)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.TextGenerator::GetLinesInternal(System.Object)")(this, lines);
}

TextGenerator_o* NewTextGenerator()
{
    auto* generator = static_cast<TextGenerator_o*>(vo::ObjectNewChecked(TextGenerator_o::vo_Class()));
    // Allocation and construction are separate steps. The cast picks one of the two Constructor
    // overloads, whose bare name would be ambiguous as a template argument.
    vo::ConstructorThunk<static_cast<void (TextGenerator_o::*)()>(&TextGenerator_o::Constructor)>::Call(generator);
    return generator;
}

TextGenerator_o* NewTextGenerator(int32_t initialCapacity)
{
    auto* generator = static_cast<TextGenerator_o*>(vo::ObjectNewChecked(TextGenerator_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (TextGenerator_o::*)(int32_t)>(&TextGenerator_o::Constructor)>::Call(
        generator, initialCapacity);
    return generator;
}
} // namespace DorodEngine
