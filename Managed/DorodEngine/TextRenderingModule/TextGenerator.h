// DorodEngine.TextGenerator: lays text out through its native generator
// (created with it, destroyed by Dispose or the finaliser) and caches the
// last layout: the same text with equal settings (TextGenerationSettings)
// does not lay out again, and the vertex, character and line lists are
// copied from the native side once per layout, into the same three lists
// for the generator's whole life. Settings asking a font that is not
// dynamic for a size, a style or best fit are warned about and dropped
// before the native call; without a font nothing is laid out (error 4).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/TextRenderingModule/TextGenerationError.h"
#include "Managed/DorodEngine/TextRenderingModule/TextGenerationSettings.h"
#include "Managed/DorodEngine/TextRenderingModule/UICharInfo.h"
#include "Managed/DorodEngine/TextRenderingModule/UILineInfo.h"
#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"

namespace DorodEngine
{
using UIVertexList = vo::List<UIVertex_v>;
using UICharInfoList = vo::List<UICharInfo_v>;
using UILineInfoList = vo::List<UILineInfo_v>;

// Declares IDisposable.
void TextGenerator_ClassHook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(TextGenerator, vo::Object_o, kTextRenderingModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, void*, m_Ptr),
    FIELD(Private, vo::Vo2ZozString*, m_LastString),
    // The caller's settings of the last layout, before validation.
    FIELD(Private, TextGenerationSettings_v, m_LastSettings),
    FIELD(Private, bool, m_HasGenerated),
    FIELD(Private, TextGenerationError_v, m_LastValid),
    FIELD(Private | InitOnly, UIVertexList*, m_Verts),
    FIELD(Private | InitOnly, UICharInfoList*, m_Characters),
    FIELD(Private | InitOnly, UILineInfoList*, m_Lines),
    FIELD(Private, bool, m_CachedVerts),
    FIELD(Private, bool, m_CachedCharacters),
    FIELD(Private, bool, m_CachedLines),
    // this(50).
    CTOR(Public, ()),
    // Lists for initialCapacity characters: (n + 1) * 4 vertices, n + 1
    // characters, 20 lines; then the native generator.
    CTOR(Public, (int32_t initialCapacity)),
    METHOD(Protected | Virtual, void, Finalize, ()),
    // IDisposable.Dispose: the native generator goes (once).
    METHOD(Public | Final | Virtual | NewSlot, void, Dispose, ()),
    METHOD(Private, void, Init, ()),
    METHOD(Private, void, Dispose_cpp, ()),
    METHOD(Private, bool, Populate_Internal,
           (vo::Vo2ZozString* str, Font_o* font, Color_v color, int32_t fontSize, float scaleFactor,
            float lineSpacing, FontStyle_v style, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
            int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds,
            TextAnchor_v anchor, Vector2_v extents, Vector2_v pivot, bool generateOutOfBounds, bool alignByGeometry,
            TextGenerationError_v* error)),
    METHOD(Private, bool, INTERNAL_CALL_Populate_Internal_cpp,
           (vo::Vo2ZozString* str, Font_o* font, Color_v* color, int32_t fontSize, float scaleFactor,
            float lineSpacing, FontStyle_v style, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
            int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds,
            TextAnchor_v anchor, float extentsX, float extentsY, float pivotX, float pivotY,
            bool generateOutOfBounds, bool alignByGeometry, uint32_t* error)),
    METHOD(Private, TextGenerationSettings_v, ValidatedSettings, (TextGenerationSettings_v settings)),
    METHOD(Public, void, Invalidate, ()),
    METHOD(Public, void, GetCharacters, (UICharInfoList* characters)),
    METHOD(Public, void, GetLines, (UILineInfoList* lines)),
    METHOD(Public, void, GetVertices, (UIVertexList* vertices)),
    // On a copy with both overflows 1 and updateBounds: the extents' width.
    METHOD(Public, float, GetPreferredWidth, (vo::Vo2ZozString* str, TextGenerationSettings_v settings)),
    // On a copy with vertical overflow 1 and updateBounds: the extents' height.
    METHOD(Public, float, GetPreferredHeight, (vo::Vo2ZozString* str, TextGenerationSettings_v settings)),
    // As Populate, logging a size or style refusal against context.
    METHOD(Public, bool, PopulateWithErrors,
           (vo::Vo2ZozString* str, TextGenerationSettings_v settings, GameObject_o* context)),
    METHOD(Public, bool, Populate, (vo::Vo2ZozString* str, TextGenerationSettings_v settings)),
    // The cached population: the last result when nothing changed.
    METHOD(Private, TextGenerationError_v, PopulateWithError,
           (vo::Vo2ZozString* str, TextGenerationSettings_v settings)),
    METHOD(Private, TextGenerationError_v, PopulateAlways, (vo::Vo2ZozString* str, TextGenerationSettings_v settings)),
    METHOD(Public | SpecialName, UIVertexList*, get_verts, ()),
    METHOD(Public | SpecialName, UICharInfoList*, get_characters, ()),
    METHOD(Public | SpecialName, UILineInfoList*, get_lines, ()),
    METHOD(Public | SpecialName, Rect_v, get_rectExtents, ()),
    METHOD(Private, void, INTERNAL_get_rectExtents, (Rect_v* value)),
    METHOD(Private, void, GetVerticesInternal, (vo::Vo2ZozObject* vertices)),
    METHOD(Public | SpecialName, int32_t, get_characterCount, ()),
    // characterCount - 1.
    METHOD(Public | SpecialName, int32_t, get_characterCountVisible, ()),
    METHOD(Private, void, GetCharactersInternal, (vo::Vo2ZozObject* characters)),
    METHOD(Public | SpecialName, int32_t, get_lineCount, ()),
    METHOD(Private, void, GetLinesInternal, (vo::Vo2ZozObject* lines)),
    HOOK(TextGenerator_ClassHook));

// new TextGenerator() and new TextGenerator(initialCapacity).
TextGenerator_o* NewTextGenerator();
TextGenerator_o* NewTextGenerator(int32_t initialCapacity);
} // namespace DorodEngine
