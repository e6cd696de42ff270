/*
 * Keeps a table of named texts in static fields and draws it as one label. The setters all write
 * through Store, which marks the joined text as stale; Draw asks BuildText for that text, and
 * BuildText joins the lines again only when something was stored. The two lists run in parallel,
 * so an index found among the keys is also the index of the value.
 */
#include "Managed/Game/Services/DebugOverlay.h"

#include "Managed/DorodEngine/IMGUIModule/GUI.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/Screen.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace SpaceShooter
{
namespace
{
bool SameText(const vo::Vo2ZozString* a, const vo::Vo2ZozString* b)
{
    // Two nulls count as equal and a null never equals a text, so the lengths below are read only
    // from real strings.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->length == b->length &&
           std::memcmp(a->chars, b->chars, sizeof(char16_t) * static_cast<size_t>(a->length)) == 0;
}

// Linear search by content, not by pointer. A list not yet created gives -1, the same as a missing
// key.
int32_t FindKey(DebugOverlayTexts* keys, vo::Vo2ZozString* key)
{
    for (int32_t i = 0; keys != nullptr && i < keys->Count(); ++i)
        if (SameText(keys->At(i), key))
            return i;
    return -1;
}

// The text as a number: an optional sign, digits with a point, an exponent,
// or "Infinity" and "NaN" as the invariant culture writes them; 0 for
// anything else.
float ReadNumber(vo::Vo2ZozString* text)
{
    if (text == nullptr)
        return 0.0f;
    std::string bytes;
    for (int32_t i = 0; i < text->length; ++i)
    {
        // Rejected before the cast to char, which could otherwise cut a wide character down to
        // something that looks like a digit.
        const char16_t c = text->chars[i];
        if (c > 0x7F)
            return 0.0f;
        bytes.push_back(static_cast<char>(c));
    }
    const size_t begin = bytes.find_first_not_of(" \t\r\n");
    const size_t end = bytes.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return 0.0f;
    bytes = bytes.substr(begin, end - begin + 1);
    if (bytes == "Infinity" || bytes == "-Infinity" || bytes == "NaN")
        return bytes == "NaN" ? NAN : bytes[0] == '-' ? -INFINITY : INFINITY;
    // strtod also takes forms such as "0x10" and "inf"; this filter turns them into 0 before it
    // sees them.
    for (char c : bytes)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return 0.0f;
    char* stop = nullptr;
    const double value = std::strtod(bytes.c_str(), &stop);
    // The whole text must be consumed: "1-2" passes the filter, but strtod stops at the minus, so
    // the result is 0 and not 1.
    return stop != nullptr && *stop == '\0' ? static_cast<float>(value) : 0.0f;
}
} // namespace

void DebugOverlay_o::Store(vo::Vo2ZozString* key, vo::Vo2ZozString* value)
{
    vo_Statics* s = vo_GetStatics();
    // Both lists are made together, so testing one is enough.
    if (s->keys == nullptr)
    {
        s->keys = DebugOverlayTexts::New();
        s->values = DebugOverlayTexts::New();
    }
    const int32_t at = FindKey(s->keys, key);
    if (at < 0)
    {
        s->keys->Add(key);
        s->values->Add(value);
    }
    else
        s->values->At(at) = value;
    s->dirty = true;
}

void DebugOverlay_o::AddValue(vo::Vo2ZozString* key, float delta)
{
    if (key == nullptr)
        return;
    // A new key gets its place in the table here. Adding 2.5 to it stores "0" first, then reads 0
    // back and stores the sum.
    if (GetText(key) == nullptr)
        Store(key, VO_LITERAL("0"));
    Store(key, vo::ToString(ReadNumber(GetText(key)) + delta));
}

void DebugOverlay_o::SetValue(vo::Vo2ZozString* key, float number)
{
    if (key == nullptr)
        return;
    Store(key, vo::ToString(number));
}

void DebugOverlay_o::SetText(vo::Vo2ZozString* key, vo::Vo2ZozString* value)
{
    if (key == nullptr)
        return;
    Store(key, value);
}

vo::Vo2ZozString* DebugOverlay_o::GetText(vo::Vo2ZozString* key)
{
    vo_Statics* s = vo_GetStatics();
    const int32_t at = FindKey(s->keys, key);
    return at < 0 ? nullptr : s->values->At(at);
}

vo::Vo2ZozString* DebugOverlay_o::BuildText()
{
    vo_Statics* s = vo_GetStatics();
    // The null test covers the first call, when nothing may have been stored and dirty is still
    // false.
    if (s->dirty || s->text == nullptr)
    {
        s->dirty = false;
        vo::Vo2ZozString* text = VO_LITERAL("");
        for (int32_t i = 0; s->keys != nullptr && i < s->keys->Count(); ++i)
            text = vo::Format("{0}{1}: {2}\n", text, s->keys->At(i), s->values->At(i));
        s->text = text;
    }
    return s->text;
}

void DebugOverlay_o::Draw()
{
    using namespace DorodEngine;
    vo_Statics* s = vo_GetStatics();
    // Runs at the first draw only. The area keeps the screen size of that moment: 800 by 600 gives
    // a label 800 wide and 560 high.
    if (!s->styleReady)
    {
        s->styleReady = true;
        s->style = vo::New<GUIStyle_o>();
        s->style->get_normal()->set_textColor(Color_v{1.0f, 1.0f, 1.0f, 1.0f});
        s->style->set_fontSize(14);
        s->style->set_alignment(0);
        s->style->set_wordWrap(true);
        s->style->set_padding(vo::New<RectOffset_o>(10, 10, 10, 10));
        s->style->set_stretchHeight(true);
        s->style->set_stretchWidth(false);
        const float width = static_cast<float>(Screen_o::get_width());
        const float height = static_cast<float>(Screen_o::get_height());
        s->area = Rect_v{0.0f, 40.0f, width, height - 40.0f};
    }
    GUI_o::set_depth(0);
    GUI_o::Label(s->area, BuildText(), s->style);
}

// The area is left alone, since clearing styleReady makes the next Draw compute it again.
void DebugOverlay_o::ResetForTests()
{
    vo_Statics* s = vo_GetStatics();
    s->keys = nullptr;
    s->values = nullptr;
    s->styleReady = false;
    s->style = nullptr;
    s->dirty = false;
    s->text = nullptr;
}
} // namespace SpaceShooter
