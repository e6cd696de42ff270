/*
 * Keeps the FreeType library and finds the face that draws a character. A search tries the
 * requested names, then the default names; each name is looked for in the font's own cache, in its
 * fallbacks' caches and at last among the system fonts. System files are found through an index
 * from family and style to file, which fills as names are asked for and also remembers misses. A
 * face belongs to the cache that holds it, and live caches are registered so that shutdown can
 * empty them before the library goes. System faces open only between InitializeFreeType and
 * ShutdownFreeType.
 */
#include "Modules/TextRendering/FontFaces.h"

#include "Modules/TextRendering/Font.h"
#include "Platform/SystemFonts/SystemFonts.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <set>

namespace TextRendering
{

namespace
{

FT_Library s_FreeTypeLibrary = nullptr;
FT_Memory s_FreeTypeMemory = nullptr;
bool s_FreeTypeInitialized = false;
// An entry with an empty path is a remembered miss: the name was asked for and has no usable face.
std::map<FontNameAndStyle, SystemFontLocation>* s_SystemFontIndex = nullptr;
// Files whose faces are in the index, so that each is scanned once however many names lead to it.
std::set<std::string>* s_ScannedFontFiles = nullptr;
dynamic_array<core::string>* s_DefaultFontNames = nullptr;
LanguageFallbackFontsFunction s_LanguageFallbackFonts = nullptr;
// Holds plain pointers without owning them. The constructor and destructor keep it exact, and
// ShutdownFreeType depends on that.
std::set<FontFaceCache*> s_LiveFontFaceCaches;

void* FreeTypeAllocate(FT_Memory, long size)
{
    return size > 0 ? MemoryAllocate(size_t(size), 16, kMemFont, 0, __FILE__, __LINE__) : nullptr;
}

void FreeTypeFree(FT_Memory, void* block)
{
    MemoryFree(block, kMemFont);
}

void* FreeTypeReallocate(FT_Memory, long, long newSize, void* block)
{
    return MemoryReallocate(block, newSize > 0 ? size_t(newSize) : 0, 16, kMemFont, 0, __FILE__, __LINE__);
}

// FreeType's style flags (bit 0 italic, bit 1 bold) as a font style.
int32_t FontStyleFromFreeType(long flags)
{
    return ((flags & FT_STYLE_FLAG_BOLD) != 0 ? kFontStyleBold : 0) |
           ((flags & FT_STYLE_FLAG_ITALIC) != 0 ? kFontStyleItalic : 0);
}

std::map<FontNameAndStyle, SystemFontLocation>& SystemFontIndex()
{
    if (s_SystemFontIndex == nullptr)
        s_SystemFontIndex = new std::map<FontNameAndStyle, SystemFontLocation>();
    return *s_SystemFontIndex;
}

std::set<std::string>& ScannedFontFiles()
{
    if (s_ScannedFontFiles == nullptr)
        s_ScannedFontFiles = new std::set<std::string>();
    return *s_ScannedFontFiles;
}

void RememberSystemFont(const FontNameAndStyle& key, const SystemFontLocation& location)
{
    SystemFontIndex().emplace(key, location); // the first face registered wins
}

void ForgetSystemFont(const FontNameAndStyle& key)
{
    // Overwrites, unlike RememberSystemFont. The empty path stops later searches for this key from
    // asking the system again.
    SystemFontIndex()[key] = SystemFontLocation();
}

SystemFontLocation AliasSystemFont(const FontNameAndStyle& key, const SystemFontInfo& answer)
{
    FontNameAndStyle key2{answer.familyName,
                          (answer.bold ? kFontStyleBold : 0) | (answer.italic ? kFontStyleItalic : 0)};
    auto& index = SystemFontIndex();
    auto it = index.find(key2);
    if (it != index.end())
    {
        const SystemFontLocation location = it->second;
        index[key] = location;
        return location;
    }
    index[key2] = SystemFontLocation();
    index[key] = SystemFontLocation();
    return SystemFontLocation();
}

void IndexFontFileFaces(const std::string& path)
{
    if (s_FreeTypeLibrary == nullptr)
        return;
    // The true count is known once face 0 is open, so the loop starts with 1. If face 0 fails to
    // open, it ends there. The cap matches FreeType's face index, whose low 16 bits number the
    // face.
    long faceCount = 1;
    for (long i = 0; i < faceCount && i < 0x10000; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(s_FreeTypeLibrary, path.c_str(), i, &face) != 0 || face == nullptr)
            continue;
        if (i == 0)
            faceCount = face->num_faces;
        // Faces without a family name cannot be asked for, and bitmap-only faces do not scale to
        // the requested sizes. Neither enters the index.
        if (face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0)
            RememberSystemFont({face->family_name, FontStyleFromFreeType(face->style_flags)},
                               {path, static_cast<int32_t>(i)});
        // Indexing keeps just the path and face number; a face is opened again when a cache needs
        // it.
        FT_Done_Face(face);
    }
}

} // namespace

FontFaceCache::FontFaceCache()
{
    s_LiveFontFaceCaches.insert(this);
}

FontFaceCache::~FontFaceCache()
{
    Clear();
    s_LiveFontFaceCaches.erase(this);
}

void FontFaceCache::Clear()
{
    // Comes before the faces are closed, so that no remembered size is left for a freed face.
    ForgetFontFaceSizes();
    // A null entry is a face that failed to open, remembered so that it is not tried again;
    // FreeType has nothing to close for it.
    for (auto& entry : faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    faces.clear();
}

FT_Library GetFreeTypeLibrary()
{
    return s_FreeTypeLibrary;
}

// Returns 0 or a FreeType error, with library null on failure. FreeType keeps the pointer to the
// memory record, so the record lives on the heap and is freed after the library.
int CreateFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& memoryTemplate)
{
    library = nullptr;
    FT_Memory memory = static_cast<FT_Memory>(
        MemoryAllocate(sizeof(FT_MemoryRec_), 16, kMemFont, 1, __FILE__, __LINE__));
    if (memory == nullptr)
    {
        LogString("FT_Init_FreeType: cannot allocate memory manager", __FILE__, __LINE__, kLogModeError);
        return FT_Err_Out_Of_Memory;
    }
    *memory = memoryTemplate;
    const FT_Error error = FT_New_Library(memory, &library);
    if (error != 0)
    {
        MemoryFree(memory, kMemFont);
        library = nullptr;
        return error;
    }
    // FT_New_Library starts without any modules; without the default drivers no font format could
    // be opened.
    FT_Add_Default_Modules(library);
    s_FreeTypeMemory = memory;
    return 0;
}

void InitializeFreeType()
{
    // A second start (the engine's classes started again in a process that
    // has them: a child forked after the start, a test's own start-up) keeps
    // the library it has, which would otherwise be lost.
    if (s_FreeTypeInitialized && s_FreeTypeLibrary != nullptr)
        return;
    FT_MemoryRec_ memoryTemplate;
    memoryTemplate.user = nullptr;
    memoryTemplate.alloc = &FreeTypeAllocate;
    memoryTemplate.free = &FreeTypeFree;
    memoryTemplate.realloc = &FreeTypeReallocate;
    if (CreateFreeTypeLibrary(s_FreeTypeLibrary, memoryTemplate) != 0)
        LogString("Could not initialize FreeType", __FILE__, __LINE__, kLogModeError);
    // Set even when creation failed. The check at the top also wants a library, so a later call
    // tries again.
    s_FreeTypeInitialized = true;
}

void ShutdownFreeType()
{
    // The library frees its faces with it: no cache may keep one.
    for (FontFaceCache* cache : s_LiveFontFaceCaches)
        cache->Clear();
    ReleaseFontConversionBitmap();
    if (s_FreeTypeInitialized && s_FreeTypeLibrary != nullptr)
    {
        FT_Done_Library(s_FreeTypeLibrary);
        // The record goes last, because FT_Done_Library frees its own memory through it.
        MemoryFree(s_FreeTypeMemory, kMemFont);
    }
    s_FreeTypeLibrary = nullptr;
    s_FreeTypeMemory = nullptr;
    s_FreeTypeInitialized = false;
    delete s_SystemFontIndex;
    s_SystemFontIndex = nullptr;
    delete s_ScannedFontFiles;
    s_ScannedFontFiles = nullptr;
    delete s_DefaultFontNames;
    s_DefaultFontNames = nullptr;
    SystemFonts::ShutdownSystemFontLookUp();
}

void SetLanguageFallbackFontsFunction(LanguageFallbackFontsFunction function)
{
    s_LanguageFallbackFonts = function;
    // The list contains the fallback names of the old function, so it is built again on the next
    // use. A reference returned earlier by GetDefaultFontNames becomes invalid here.
    delete s_DefaultFontNames;
    s_DefaultFontNames = nullptr;
}

const dynamic_array<core::string>& GetDefaultFontNames()
{
    if (s_DefaultFontNames == nullptr)
    {
        s_DefaultFontNames = new dynamic_array<core::string>(kMemFont);
        // The order is the order of the search: these names, then the language's own, then the
        // last resort.
        for (const char* name : {"Arial", "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif",
                                 "Microsoft YaHei", "Gulim", "Malgun Gothic", "MS Gothic", "Nirmala UI"})
            s_DefaultFontNames->push_back(core::string(name));
        // The function may return null for no list; otherwise the list ends with a null pointer.
        if (s_LanguageFallbackFonts != nullptr)
            if (const char* const* list = s_LanguageFallbackFonts())
                for (; *list != nullptr; ++list)
                    s_DefaultFontNames->push_back(core::string(*list));
        s_DefaultFontNames->push_back(core::string("LastResort"));
    }
    return *s_DefaultFontNames;
}

SystemFontInfo LookUpSystemFont(const std::string& familyName, bool bold, bool italic)
{
    SystemFontInfo info;
    SystemFonts::SystemFontMatch match;
    // The system may answer with a substitute family. Anything but the exact name leaves the path
    // empty, which the caller takes as not found.
    if (!SystemFonts::LookUpSystemFontFile(familyName.c_str(), bold, italic, match) || match.familyName != familyName)
        return info;
    info.postScriptName = match.postScriptName;
    info.familyName = match.familyName;
    info.styleName = match.styleName;
    info.path = match.path;
    info.faceIndex = match.faceIndex;
    info.bold = match.bold;
    info.italic = match.italic;
    return info;
}

bool FindSystemFontIndexEntry(const FontNameAndStyle& key, SystemFontLocation& location)
{
    auto& index = SystemFontIndex();
    auto it = index.find(key);
    if (it == index.end())
        return false;
    location = it->second;
    return true;
}

FT_Face GetSystemFontFace(FontFaceCache& cache, const FontNameAndStyle& key)
{
    auto& index = SystemFontIndex();
    SystemFontLocation location;
    auto it = index.find(key);
    if (it != index.end())
        location = it->second;
    else
    {
        const SystemFontInfo answer =
            LookUpSystemFont(key.name, (key.style & kFontStyleBold) != 0, (key.style & kFontStyleItalic) != 0);
        if (answer.path.empty())
            ForgetSystemFont(key);
        else
        {
            // Read before the file is added to the set, because the choice below depends on
            // whether this call did the scan.
            const bool scanned = ScannedFontFiles().count(answer.path) != 0;
            if (!scanned)
            {
                IndexFontFileFaces(answer.path);
                ScannedFontFiles().insert(answer.path);
            }
            if (key.name == answer.familyName)
            {
                auto found = index.find(key);
                // After a fresh scan the key may be in the index. A file scanned earlier would
                // have supplied it at the first lookup. If bold is asked for and the file has just
                // a regular face, the bold key becomes a miss.
                if (!scanned && found != index.end())
                    location = found->second;
                else
                    ForgetSystemFont(key);
            }
            else
                location = AliasSystemFont(key, answer);
        }
    }
    if (location.path.empty() || s_FreeTypeLibrary == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(s_FreeTypeLibrary, location.path.c_str(), location.faceIndex, &face) != 0)
        face = nullptr;
    // A null face is stored too, so this cache does not try to open a broken file for every
    // character.
    auto inserted = cache.faces.emplace(key, face);
    if (!inserted.second && face != nullptr)
    {
        FT_Done_Face(face); // the cache already had an entry for the key
        return inserted.first->second;
    }
    return face;
}

FT_Face FindFontFace(FontFaceCache& cache, const FontNameAndStyle& key, const dynamic_array<PPtr<Font>>& fallbacks)
{
    auto own = cache.faces.find(key);
    // An entry ends the search even when its face is null; the fallbacks are not asked then.
    if (own != cache.faces.end())
        return own->second;
    for (const PPtr<Font>& fallback : fallbacks)
    {
        Font* font = fallback.Get();
        // Skips the font's own cache, which was searched above, and fallbacks that are gone or
        // have no cache.
        if (font == nullptr || font->GetImpl().faceCache == nullptr || font->GetImpl().faceCache.get() == &cache)
            continue;
        const auto& faces = font->GetImpl().faceCache->faces;
        auto it = faces.find(key);
        // This face still belongs to the fallback's cache: the caller must not close it, nor keep
        // it after that cache is cleared.
        if (it != faces.end())
            return it->second;
    }
    return GetSystemFontFace(cache, key);
}

FT_Face FindFontFaceWithGlyph(FontFaceCache& cache, const FontNameAndStyle& key,
                              const dynamic_array<PPtr<Font>>& fallbacks, uint32_t character)
{
    FT_Face face = FindFontFace(cache, key, fallbacks);
    // Index 0 is FreeType's answer for a character the face does not have.
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    // A family may lack the styled face, or its styled face the character; the plain face of the
    // same family is then better than another family.
    if (key.style != 0)
    {
        face = FindFontFace(cache, {key.name, 0}, fallbacks);
        if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
            return face;
    }
    return nullptr;
}

FT_Face FindFontFaceForCharacter(FontFaceCache& cache, const dynamic_array<core::string>& names,
                                 const dynamic_array<PPtr<Font>>& fallbacks, int32_t style, uint32_t character)
{
    for (const core::string& name : names)
    {
        std::string plain(name.c_str(), name.size());
        if (FT_Face face = FindFontFaceWithGlyph(cache, {plain, style}, fallbacks, character))
            return face;
        // Handles names that carry the style. "Seed Sans Bold Italic" becomes "Seed Sans" with the
        // bold and italic bits added to the requested style. The full name goes first, as it may
        // be a family of its own.
        int32_t strippedStyle = style;
        size_t at = plain.find(" Bold");
        if (at != std::string::npos)
        {
            plain.erase(at, 5);
            strippedStyle |= kFontStyleBold;
        }
        at = plain.find(" Italic");
        if (at != std::string::npos)
        {
            plain.erase(at, 7);
            strippedStyle |= kFontStyleItalic;
        }
        if (FT_Face face = FindFontFaceWithGlyph(cache, {plain, strippedStyle}, fallbacks, character))
            return face;
    }
    // Reached when no requested name has the character. The requested style is kept, with the same
    // step down to plain.
    for (const core::string& name : GetDefaultFontNames())
        if (FT_Face face = FindFontFaceWithGlyph(cache, {std::string(name.c_str(), name.size()), style}, fallbacks,
                                                 character))
            return face;
    return nullptr;
}

// Takes the first name whose face has usable metrics. When it returns false, ascent and
// lineSpacing are left as they were.
bool SetMetricsFromFaces(FontFaceCache& cache, const dynamic_array<core::string>& names, int32_t fontSize,
                         const dynamic_array<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing)
{
    for (const core::string& name : names)
    {
        FT_Face face = FindFontFace(cache, {std::string(name.c_str(), name.size()), 0}, fallbacks);
        if (face == nullptr)
            continue;
        // A size of 0 or less becomes 0 before the conversion, since a negative number would turn
        // into a huge unsigned one.
        const FT_UInt pixels = fontSize > 0 ? FT_UInt(std::min(fontSize, Font::kMaxFontSize)) : 0;
        ForgetFontFaceSizes(); // the face's size changes here
        if (face->units_per_EM != 0)
        {
            FT_Set_Pixel_Sizes(face, pixels, 0);
            const float yPerEm = face->size != nullptr ? float(face->size->metrics.y_ppem) : 0.0f;
            // Scales design units to pixels: an ascender of 1900 in an em of 2048 units at 16
            // pixels gives 1900 x 16 / 2048, about 14.8.
            ascent = float(face->ascender) * yPerEm / float(face->units_per_EM);
            lineSpacing = float(face->height) * yPerEm / float(face->units_per_EM);
        }
        else if (face->num_fixed_sizes > 0 && face->available_sizes != nullptr)
        {
            // A bitmap-only face has no design units: its first strike gives
            // the metrics.
            FT_Select_Size(face, 0);
            // The strike's ascender is in 64ths of a pixel, while its height is already in whole
            // pixels and needs no division.
            ascent = face->size != nullptr ? float(face->size->metrics.ascender) / 64.0f : 0.0f;
            lineSpacing = float(face->available_sizes[0].height);
        }
        else
            continue;
        return true;
    }
    return false;
}

} // namespace TextRendering
