/*
 * Connects the managed Font and TextGenerator classes to their native objects through a table of
 * names and function addresses that is registered at start-up. A call first resolves its receiver;
 * if that fails an exception is already pending, so the function returns a neutral value or does
 * nothing. TextGenerator's Init attaches a native generator, Populate lays text out into it, the
 * getters and list fillers copy its results to managed memory, and Dispose deletes it. The results
 * stay in the generator between calls, so they are those of the last Populate.
 */
#include "Modules/TextRendering/TextRenderingBindings.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextLayout.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Mono/CollectorOwnedAllocation.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstring>

using TextRendering::Font;
using TextRendering::NativeTextGenerator;

namespace
{
// Awake mode of objects made by code rather than loaded.
const int kFontCreatedFromCodeAwakeMode = 4;

// A channel clamped to 0 ... 1, times 255, rounded; NaN gives 0.
uint8_t TextColorChannelToByte(float value)
{
    // The negated comparison catches NaN together with zero and negative values, because every
    // comparison with NaN is false. Converting NaN to an integer would be undefined.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. As value is below
    // 1 here, the sum stays below 256 and fits the byte.
    return uint8_t(value * 255.0f + 0.5f);
}

ColorRGBA32 TextColorToRGBA32(const ColorRGBAf& color)
{
    return ColorRGBA32(TextColorChannelToByte(color.r), TextColorChannelToByte(color.g),
                       TextColorChannelToByte(color.b), TextColorChannelToByte(color.a));
}

// ---- Font -------------------------------------------------------------------

// static Font.Internal_CreateFont(Font self, string name): a new font with a
// run-time ID, reset, awoken, named (unnamed for null) and bound to self.
void Font_CUSTOM_Internal_CreateFont(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    auto* font = static_cast<Font*>(
        Object::Produce(TypeOf<Font>(), TypeOf<Font>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // Nothing is raised in this case; the managed object simply stays without a native font.
    if (font == nullptr)
        return;
    // A new object has to get its default values before it awakes, since awaking works on the
    // fields as they stand.
    font->Reset();
    font->AwakeAfterLoad(kFontCreatedFromCodeAwakeMode);
    if (name != nullptr)
        font->SetName(ScriptingStringToCppString(name).c_str());
    // Binding comes last, so the wrapper is not connected to a font that is still being set up.
    ConnectScriptingWrapper(self, font);
}

ScriptingObjectPtr Font_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    Font* font = ScriptingReceiverOrThrow<Font>(self);
    // The receiver helper has raised the exception by now; returning null only ends the call.
    if (font == nullptr)
        return nullptr;
    Material* material = font->GetMaterial();
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}

// The character is a single UTF-16 unit, so a code point above 0xFFFF, which needs two units,
// cannot be asked for here.
ScriptingBool Font_CUSTOM_HasCharacter(ScriptingObjectPtr self, uint16_t character)
{
    Font* font = ScriptingReceiverOrThrow<Font>(self);
    return BoolToScriptingBool(font != nullptr && font->HasCharacter(character));
}

ScriptingBool Font_Get_Custom_PropDynamic(ScriptingObjectPtr self)
{
    Font* font = ScriptingReceiverOrThrow<Font>(self);
    return BoolToScriptingBool(font != nullptr && font->IsDynamic());
}

int32_t Font_Get_Custom_PropFontSize(ScriptingObjectPtr self)
{
    Font* font = ScriptingReceiverOrThrow<Font>(self);
    return font != nullptr ? font->GetFontSize() : 0;
}

// ---- TextGenerator ----------------------------------------------------------

NativeTextGenerator* GeneratorOf(ScriptingObjectPtr self)
{
    // Raises and gives null for a disposed generator, so callers must test the result before using
    // it and need not raise anything themselves.
    return GetScriptingNativeDataOrThrow<NativeTextGenerator>(self);
}

void TextGenerator_CUSTOM_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException("GetRef");
        return;
    }
    // A generator that has its native already keeps it.
    if (GetScriptingNativePtrField(self) == nullptr)
    {
        // This must be a named local: a temporary would end before the allocation on the next
        // line, and the allocation has to happen during its lifetime.
        [[maybe_unused]] CollectorOwnedAllocation owned;
        SetScriptingNativePtrField(self, new NativeTextGenerator());
    }
}

// Reads the field without raising, so a second call finds null and does nothing.
void TextGenerator_CUSTOM_Dispose_cpp(ScriptingObjectPtr self)
{
    if (auto* generator = static_cast<NativeTextGenerator*>(GetScriptingNativePtrField(self)))
    {
        // The field is cleared before the delete, so the managed object does not hold a pointer to
        // freed memory at any moment.
        SetScriptingNativePtrField(self, nullptr);
        delete generator;
    }
}

// Packs the flat argument list into a request and lets the generator lay the text out. The outcome
// comes back twice: the return value tells whether the generator holds a result, and error
// receives the flags of this run when the caller passed a place for them.
ScriptingBool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObjectPtr self, ScriptingStringPtr str, ScriptingObjectPtr font, const ColorRGBAf* color,
    int32_t fontSize, float scaleFactor, float lineSpacing, int32_t style, ScriptingBool richText,
    ScriptingBool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
    int32_t horizontalOverflow, ScriptingBool updateBounds, int32_t anchor, float extentsX, float extentsY,
    float pivotX, float pivotY, ScriptingBool generateOutOfBounds, ScriptingBool alignByGeometry, uint32_t* error)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    if (generator == nullptr)
        return BoolToScriptingBool(false);
    TextRendering::TextGenerationRequest request;
    // A missing colour means opaque white.
    request.color = TextColorToRGBA32(color != nullptr ? *color : ColorRGBAf(1, 1, 1, 1));
    request.fontSize = fontSize;
    request.style = style;
    request.richText = ScriptingBoolToBool(richText);
    request.bestFit = ScriptingBoolToBool(resizeTextForBestFit);
    request.scaleFactor = scaleFactor;
    request.lineSpacing = lineSpacing;
    request.minimumSize = resizeTextMinSize;
    request.maximumSize = resizeTextMaxSize;
    request.verticalOverflow = verticalOverflow;
    request.horizontalOverflow = horizontalOverflow;
    request.updateBounds = ScriptingBoolToBool(updateBounds);
    request.anchor = anchor;
    request.extents = Vector2f(extentsX, extentsY);
    request.pivot = Vector2f(pivotX, pivotY);
    request.generateOutOfBounds = ScriptingBoolToBool(generateOutOfBounds);
    request.alignByGeometry = ScriptingBoolToBool(alignByGeometry);

    // A null font reference goes on as a null font and a null string as length 0; neither raises
    // here, so the generator decides what comes of them.
    Object* object = font != nullptr ? GetCachedPtrFromScriptingWrapper(font) : nullptr;
    const int32_t length = str != nullptr ? ScriptingStringGetLength(str) : 0;
    const uint16_t* text = str != nullptr ? ScriptingStringGetChars(str) : nullptr;
    int32_t flags = 0;
    generator->Populate(text, length, ObjectCast<Font>(object), request, flags);
    if (error != nullptr)
        *error = uint32_t(flags);
    return BoolToScriptingBool(generator->hasGenerated);
}

// The rectangle starts at the origin and takes its size from the extents kept in the generator.
// When the receiver fails, out is left untouched.
void TextGenerator_CUSTOM_INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* out)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    if (generator != nullptr && out != nullptr)
        *out = Rectf(0, 0, generator->extents.x, generator->extents.y);
}

int32_t TextGenerator_Get_Custom_PropCharacterCount(ScriptingObjectPtr self)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    // Gives 0 until a run has succeeded, even if the vector still holds something.
    return generator != nullptr && generator->hasGenerated ? int32_t(generator->characters.size()) : 0;
}

int32_t TextGenerator_Get_Custom_PropLineCount(ScriptingObjectPtr self)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    return generator != nullptr && generator->hasGenerated ? int32_t(generator->lines.size()) : 0;
}

// Writes count records into a managed List of recordClass: its items array is
// replaced by one of exactly count when shorter, its size becomes count and
// its version goes up. A null list, or one of another element type, raises
// ArgumentException and is left as it was.
template<class Record>
void FillResultsList(ScriptingObjectPtr list, ScriptingClassPtr recordClass, const Record* records, size_t count)
{
    if (list == nullptr)
    {
        RaiseArgumentException("The results list cannot be null");
        return;
    }
    // The check is for the exact List type of this record and has to come before the cast below,
    // which reinterprets the managed object's memory and would otherwise write records of the
    // wrong size.
    if (recordClass == nullptr || ScriptingObjectGetClass(list) != vo::ListClassGet(recordClass))
    {
        RaiseArgumentException("The results list has to be a List of %s",
                               recordClass != nullptr ? vo::ClassGetFullName(recordClass) : "the text records");
        return;
    }
    auto* typed = reinterpret_cast<vo::List<Record>*>(list);
    // A larger array is kept to avoid garbage: with room for 100 and a count of 40 the list gets
    // size 40 and the other 60 slots keep their old contents beyond its end.
    if (typed->_items == nullptr || typed->_items->maxLength < count)
    {
        ScriptingArrayPtr items = ScriptingArrayNew(recordClass, sizeof(Record), count);
        // On a failed allocation the list still has its old items, size and version.
        if (items == nullptr)
            return;
        typed->_items = reinterpret_cast<vo::Array<Record>*>(items);
    }
    // Bytes are copied as they are, so Record must have exactly the layout of the managed struct.
    // With count 0 the source may be a null pointer, which memcpy must not be given.
    if (count != 0)
        std::memcpy(static_cast<void*>(typed->_items->Data()), records, count * sizeof(Record));
    typed->_size = int32_t(count);
    // Managed enumerators compare this number and throw when it changes, so a loop running over
    // the list notices that its contents were replaced.
    ++typed->_version;
}

void TextGenerator_CUSTOM_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    if (generator != nullptr)
        FillResultsList(vertices, GetTextRenderingScriptingClasses().uiVertex, generator->vertices.data(),
                        generator->vertices.size());
}

void TextGenerator_CUSTOM_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr characters)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    if (generator != nullptr)
        FillResultsList(characters, GetTextRenderingScriptingClasses().uiCharInfo, generator->characters.data(),
                        generator->characters.size());
}

void TextGenerator_CUSTOM_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr lines)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    if (generator != nullptr)
        FillResultsList(lines, GetTextRenderingScriptingClasses().uiLineInfo, generator->lines.data(),
                        generator->lines.size());
}

// The cast to const void* drops the signature, so the compiler cannot check a function against its
// managed declaration; whoever changes a parameter list must change both sides.
#define DOROD_TEXT_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_TextRenderingEntries[] = {
    DOROD_TEXT_ENTRY("DorodEngine.Font::Internal_CreateFont", Font_CUSTOM_Internal_CreateFont),
    DOROD_TEXT_ENTRY("DorodEngine.Font::get_material", Font_Get_Custom_PropMaterial),
    DOROD_TEXT_ENTRY("DorodEngine.Font::HasCharacter", Font_CUSTOM_HasCharacter),
    DOROD_TEXT_ENTRY("DorodEngine.Font::get_dynamic", Font_Get_Custom_PropDynamic),
    DOROD_TEXT_ENTRY("DorodEngine.Font::get_fontSize", Font_Get_Custom_PropFontSize),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::Init", TextGenerator_CUSTOM_Init),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::Dispose_cpp", TextGenerator_CUSTOM_Dispose_cpp),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
                     TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::INTERNAL_get_rectExtents",
                     TextGenerator_CUSTOM_INTERNAL_get_rectExtents),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::GetVerticesInternal", TextGenerator_CUSTOM_GetVerticesInternal),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::get_characterCount", TextGenerator_Get_Custom_PropCharacterCount),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::GetCharactersInternal", TextGenerator_CUSTOM_GetCharactersInternal),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::get_lineCount", TextGenerator_Get_Custom_PropLineCount),
    DOROD_TEXT_ENTRY("DorodEngine.TextGenerator::GetLinesInternal", TextGenerator_CUSTOM_GetLinesInternal),
};
#undef DOROD_TEXT_ENTRY
} // namespace

// The count comes from the table itself, so a new native needs just a new row.
void RegisterInternalCalls_TextRendering()
{
    ScriptingAddInternalCalls(s_TextRenderingEntries, sizeof(s_TextRenderingEntries) / sizeof(s_TextRenderingEntries[0]));
}
