/*
 * Supplies the text renderer with an ordered list of fallback font families that depends on the
 * preferred language. Installing stores the language and hands over a function; the list is built
 * when that function is first called and then kept. Installing again or uninstalling frees it, so
 * pointers obtained earlier must not be used afterwards.
 */
#include "Platform/HeadlessApplication/LanguageFallbackFonts.h"

#include "Modules/TextRendering/FontFaces.h"

#include <algorithm>
#include <initializer_list>

namespace
{

std::string s_FallbackLanguage;
std::vector<std::string>* s_FallbackNames = nullptr;
std::vector<const char*>* s_FallbackList = nullptr;

// Works before a list was ever built too, since deleting null does nothing. The nulls make the
// next request build a new list.
void ForgetLanguageFallbackList()
{
    delete s_FallbackNames;
    delete s_FallbackList;
    s_FallbackNames = nullptr;
    s_FallbackList = nullptr;
}

} // namespace

// Only the first two letters count, so "zh-Hans" and "zh-Hant" give the same order. The same four
// families are rearranged in the first four places, so nothing is lost or doubled. An empty
// language keeps the default order.
std::vector<std::string> MakeLanguageFallbackFontNames(const std::string& preferredLanguage)
{
    std::vector<std::string> names = {"Hiragino Kaku Gothic ProN",
                                      "Heiti TC",
                                      "Heiti SC",
                                      "Apple SD Gothic Neo",
                                      ".Sukhumvit Set UI",
                                      "AppleGothic",
                                      "Noto Sans Yi",
                                      "Helvetica",
                                      "Helvetica Neue",
                                      "Arial Hebrew",
                                      "Kohinoor Devanagari",
                                      "Kohinoor Bangla",
                                      "Kohinoor Telugu",
                                      "Lao Sangam MN",
                                      "Geeza Pro",
                                      "Kailasa",
                                      ".PhoneFallback",
                                      ".LastResort"};
    // Korean and Chinese put their own families first.
    if (preferredLanguage.compare(0, 2, "ko") == 0)
        std::copy_n(std::begin({"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"}), 4,
                    names.begin());
    else if (preferredLanguage.compare(0, 2, "zh") == 0)
        std::copy_n(std::begin({"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"}), 4,
                    names.begin());
    return names;
}

const char* const* DorodGetLanguageFallbackFonts()
{
    if (s_FallbackList == nullptr)
    {
        // The list points into these strings, so they must stay unchanged for as long as it is in
        // use.
        s_FallbackNames = new std::vector<std::string>(MakeLanguageFallbackFontNames(s_FallbackLanguage));
        s_FallbackList = new std::vector<const char*>();
        for (const std::string& name : *s_FallbackNames)
            s_FallbackList->push_back(name.c_str());
        s_FallbackList->push_back(nullptr);
    }
    return s_FallbackList->data();
}

void InstallLanguageFallbackFonts(const std::string& preferredLanguage)
{
    // Without this, a list already built for the previous language would go on being returned.
    ForgetLanguageFallbackList();
    s_FallbackLanguage = preferredLanguage;
    TextRendering::SetLanguageFallbackFontsFunction(&DorodGetLanguageFallbackFonts);
}

void UninstallLanguageFallbackFonts()
{
    // Unhooked before the list is freed, so the fonts cannot ask for it again and have it rebuilt.
    TextRendering::SetLanguageFallbackFontsFunction(nullptr);
    ForgetLanguageFallbackList();
    s_FallbackLanguage.clear();
}
