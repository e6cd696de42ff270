/*
 * Finds the font file for a family by asking an installed lookup function if there is one, and
 * fontconfig otherwise. The fontconfig path builds a pattern, takes the best match and rejects it
 * unless it carries the requested family name. Two file-level variables hold the installed
 * function and whether fontconfig was started, and neither is locked.
 */
#include "Platform/SystemFonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace SystemFonts
{

namespace
{

SystemFontLookUpFunction s_SystemFontLookUp = nullptr;

std::string SystemFontPatternString(FcPattern* pattern, const char* object, int index = 0)
{
    FcChar8* value = nullptr;
    // The string returned belongs to the pattern, so it is copied before the caller destroys the
    // pattern.
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return std::string(reinterpret_cast<const char*>(value));
}

bool s_FontconfigStarted = false;
} // namespace

void ShutdownSystemFontLookUp()
{
    // The flag is set only after FcInit succeeds, so a shutdown without a lookup, or a second one,
    // does nothing.
    if (!s_FontconfigStarted)
        return;
    FcFini();
    s_FontconfigStarted = false;
}

bool LookUpSystemFontFileWithFontconfig(const char* family, bool bold, bool italic, SystemFontMatch& match)
{
    if (family == nullptr || *family == 0 || !FcInit())
        return false;
    s_FontconfigStarted = true;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects both substitutions to have been applied first: the configuration's
    // rules, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (found == nullptr)
        return false;
    // The match may list several family names (localised ones too); the
    // family asked must be one of them.
    bool sameFamily = false;
    // The loop has no bound of its own: asking for an index past the last name fails and ends it.
    for (int i = 0;; ++i)
    {
        FcChar8* name = nullptr;
        if (FcPatternGetString(found, FC_FAMILY, i, &name) != FcResultMatch)
            break;
        // The comparison is exact, so a name that differs only in letter case is rejected.
        if (name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), family) == 0)
        {
            sameFamily = true;
            break;
        }
    }
    const std::string path = SystemFontPatternString(found, FC_FILE);
    if (!sameFamily || path.empty())
    {
        FcPatternDestroy(found);
        return false;
    }
    // A property missing from the match leaves its variable alone, so these defaults describe the
    // first face, regular and upright.
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    // match is first written here, after the last failure return, which keeps it untouched when
    // the answer is false.
    match.postScriptName = SystemFontPatternString(found, FC_POSTSCRIPT_NAME);
    match.familyName = family;
    match.styleName = SystemFontPatternString(found, FC_STYLE);
    match.path = path;
    match.faceIndex = index & 0xFFFF; // the high bits name a variation instance
    // Weights heavier than bold count as bold too, and an oblique slant counts as italic.
    match.bold = weight >= FC_WEIGHT_BOLD;
    match.italic = slant != FC_SLANT_ROMAN;
    FcPatternDestroy(found);
    return true;
}

bool LookUpSystemFontFile(const char* family, bool bold, bool italic, SystemFontMatch& match)
{
    if (s_SystemFontLookUp != nullptr)
        return s_SystemFontLookUp(family, bold, italic, match);
    return LookUpSystemFontFileWithFontconfig(family, bold, italic, match);
}

SystemFontLookUpFunction SetSystemFontLookUpFunction(SystemFontLookUpFunction function)
{
    // The previous function is returned so that a caller can put it back afterwards.
    SystemFontLookUpFunction previous = s_SystemFontLookUp;
    s_SystemFontLookUp = function;
    return previous;
}

} // namespace SystemFonts
