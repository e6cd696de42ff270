// The system-font lookup: which file of the machine serves a font family in
// a given weight and slant. Answers come from fontconfig unless a test has
// installed a lookup of its own. fontconfig substitutes another family for any
// name it does not know; this layer does not: an answer counts only when the
// matched family equals the family asked. Main thread.
#pragma once

#include <string>

namespace SystemFonts
{

struct SystemFontMatch
{
    std::string postScriptName;
    std::string familyName; // the matched family (equal to the one asked)
    std::string styleName;
    std::string path;       // the font file
    int faceIndex = 0;      // the face inside a collection file
    bool bold = false;
    bool italic = false;
};

// Fills match and answers true when a file serves family with the traits
// asked (the matched traits may differ); false, with match untouched, when
// none does.
typedef bool (*SystemFontLookUpFunction)(const char* family, bool bold, bool italic, SystemFontMatch& match);

bool LookUpSystemFontFile(const char* family, bool bold, bool italic, SystemFontMatch& match);

// fontconfig's answer, whatever lookup is installed.
bool LookUpSystemFontFileWithFontconfig(const char* family, bool bold, bool italic, SystemFontMatch& match);

// Frees what fontconfig holds once it was asked (its configuration and
// caches); the next fontconfig lookup starts it again. Main thread, with no
// lookup running.
void ShutdownSystemFontLookUp();

// Installs function in place of fontconfig (null restores fontconfig);
// answers the previous one.
SystemFontLookUpFunction SetSystemFontLookUpFunction(SystemFontLookUpFunction function);

} // namespace SystemFonts
