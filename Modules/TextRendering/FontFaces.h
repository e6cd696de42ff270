// The FreeType faces of dynamic fonts: the library over the engine's memory,
// each font's face cache, the face search by family name and style through
// the font's own faces, its fallback fonts and the system fonts, the
// process-wide index of system font files, and the default names. Main
// thread.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <map>
#include <string>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_MemoryRec_* FT_Memory;

namespace TextRendering
{

class Font;

struct FontNameAndStyle
{
    std::string name;
    int32_t style = 0; // bit 0 bold, bit 1 italic

    bool operator<(const FontNameAndStyle& other) const
    {
        const int order = name.compare(other.name);
        return order != 0 ? order < 0 : style < other.style;
    }
};

// One font's open faces; an entry may hold no face (it could not be opened
// and is not tried again). Closes every face when destroyed.
struct FontFaceCache
{
    // Every live cache is known, so that shutting FreeType down closes their
    // faces before the library goes.
    FontFaceCache();
    ~FontFaceCache();
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    // Closes every face and forgets every entry.
    void Clear();

    std::map<FontNameAndStyle, FT_Face> faces;
};

struct SystemFontLocation
{
    std::string path; // empty: no file serves the key
    int32_t faceIndex = 0;
};

struct SystemFontInfo
{
    std::string postScriptName, familyName, styleName, path;
    int32_t faceIndex = 0;
    bool bold = false, italic = false;
};

// The FreeType library made at start-up (null when it could not be made).
FT_Library GetFreeTypeLibrary();
// Makes a library whose memory goes to the engine's memory manager under the
// font label, 16-byte aligned; 0 on success, else FreeType's error.
int CreateFreeTypeLibrary(FT_Library& library, const struct FT_MemoryRec_& memoryTemplate);
void InitializeFreeType();
void ShutdownFreeType();

// "Arial" ... "Nirmala UI", the platform's language fallback list, then
// "LastResort".
const dynamic_array<core::string>& GetDefaultFontNames();
// The platform's language fallback family list (null-terminated); none by
// default.
typedef const char* const* (*LanguageFallbackFontsFunction)();
void SetLanguageFallbackFontsFunction(LanguageFallbackFontsFunction function);

SystemFontInfo LookUpSystemFont(const std::string& familyName, bool bold, bool italic);
FT_Face GetSystemFontFace(FontFaceCache& cache, const FontNameAndStyle& key);
FT_Face FindFontFace(FontFaceCache& cache, const FontNameAndStyle& key, const dynamic_array<PPtr<Font>>& fallbacks);
FT_Face FindFontFaceWithGlyph(FontFaceCache& cache, const FontNameAndStyle& key,
                              const dynamic_array<PPtr<Font>>& fallbacks, uint32_t character);
FT_Face FindFontFaceForCharacter(FontFaceCache& cache, const dynamic_array<core::string>& names,
                                 const dynamic_array<PPtr<Font>>& fallbacks, int32_t style, uint32_t character);
// The first of names with a face gives ascent and line spacing at fontSize
// pixels; false when none has a face.
bool SetMetricsFromFaces(FontFaceCache& cache, const dynamic_array<core::string>& names, int32_t fontSize,
                         const dynamic_array<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing);
// The system-font index's answer for key, when it has one (tests).
bool FindSystemFontIndexEntry(const FontNameAndStyle& key, SystemFontLocation& location);

} // namespace TextRendering
