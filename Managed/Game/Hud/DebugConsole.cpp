/*
 * Stores numbered log lines and rebuilds one scrolling text from them. The three log methods build
 * a line and pass it to AddLine, which calls Refresh only while the console is active. Refresh
 * replaces the text and starts the countdown in pendingLayout; Tick finishes the layout when the
 * count reaches 1 and then applies the visibility, so it has to be called while the console is
 * hidden too.
 */
#include "Managed/Game/Hud/DebugConsole.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr float kConsoleStickDistance = 10.0f;
const DorodEngine::Color_v kConsoleWarningColour{1.0f, 0.92156863f, 0.015686275f, 1.0f};
const DorodEngine::Color_v kConsoleErrorColour{1.0f, 0.0f, 0.0f, 1.0f};

// 0.92156863 x 255 rounds to 235, written EB. The upper limit is tested on the float, so a huge
// channel is clamped before the cast to int.
int ConsoleChannelByte(float channel)
{
    const float scaled = std::round(channel * 255.0f);
    if (!(scaled > 0.0f)) // also NaN
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

// "<prefix>n: text<suffix>\n" as one managed string; the prefix and suffix
// are ASCII.
vo::Vo2ZozString* ConsoleLineText(int32_t number, vo::Vo2ZozString* line, const char* prefix, const char* suffix)
{
    // Keeps its capacity from line to line. It is shared by all consoles, so lines must be built
    // on one thread.
    static std::u16string s_Line;
    s_Line.clear();
    for (const char* p = prefix; *p != 0; ++p)
        s_Line.push_back(static_cast<char16_t>(*p));
    // The longest number, -2147483648, takes 13 characters with its colon and space, so nothing is
    // cut.
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, "%d: ", number);
    for (int i = 0; i < count; ++i)
        s_Line.push_back(static_cast<char16_t>(digits[i]));
    if (line != nullptr)
        s_Line.append(vo::StringChars(line), static_cast<size_t>(vo::StringLength(line)));
    for (const char* p = suffix; *p != 0; ++p)
        s_Line.push_back(static_cast<char16_t>(*p));
    s_Line.push_back(u'\n');
    return vo::StringNewUTF16(s_Line.data(), static_cast<int32_t>(s_Line.size()));
}

// "#RRGGBBAA".
std::string ConsoleColourHex(DorodEngine::Color_v colour)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", ConsoleChannelByte(colour.r),
                  ConsoleChannelByte(colour.g), ConsoleChannelByte(colour.b), ConsoleChannelByte(colour.a));
    return buffer;
}

float ConsoleViewportHeight(DorodEngine::RectTransform_o* viewport)
{
    return Object_o::op_Implicit(viewport) ? viewport->get_rect().get_height() : 0.0f;
}
} // namespace

void DebugConsole_o::Awake()
{
    // Comes before the text check, so a console without a text starts hidden too.
    get_gameObject()->SetActive(false);
    if (!Object_o::op_Implicit(text))
        return;
    textRect = DorodEngine::Component_GetComponentOf<DorodEngine::RectTransform_o>(text);
    DorodEngine::Transform_o* parent = text->get_transform()->get_parent();
    if (Object_o::op_Implicit(parent))
        viewportRect = DorodEngine::Component_GetComponentOf<DorodEngine::RectTransform_o>(parent);
}

void DebugConsole_o::Start()
{
    ResetLayout();
}

void DebugConsole_o::ResetLayout()
{
    if (!Object_o::op_Implicit(textRect))
        return;
    // Only y is replaced here and in the position below; the width and the horizontal place stay
    // as they were.
    DorodEngine::Vector2_v size = textRect->get_sizeDelta();
    size.y = ConsoleViewportHeight(viewportRect);
    textRect->set_sizeDelta(size);
    DorodEngine::Vector2_v at = textRect->get_anchoredPosition();
    at.y = 0.0f;
    textRect->set_anchoredPosition(at);
}

void DebugConsole_o::Log(vo::Vo2ZozString* line)
{
    ++lineNumber;
    AddLine(ConsoleLineText(lineNumber, line, "", ""));
}

void DebugConsole_o::LogWarning(vo::Vo2ZozString* line)
{
    ++lineNumber;
    static const std::string s_Prefix = "<color=" + ConsoleColourHex(kConsoleWarningColour) + ">";
    AddLine(ConsoleLineText(lineNumber, line, s_Prefix.c_str(), "</color>"));
}

void DebugConsole_o::LogError(vo::Vo2ZozString* line)
{
    ++lineNumber;
    static const std::string s_Prefix = "<color=" + ConsoleColourHex(kConsoleErrorColour) + ">";
    AddLine(ConsoleLineText(lineNumber, line, s_Prefix.c_str(), "</color>"));
}

void DebugConsole_o::AddLine(vo::Vo2ZozString* line)
{
    lines->Add(line);
    // A loop, so that a maxLines lowered at run time trims the whole surplus on the next line.
    if (maxLines > 0)
    {
        while (lines->Count() > maxLines)
            lines->RemoveAt(0);
    }
    if (get_gameObject()->get_activeSelf())
        Refresh();
}

void DebugConsole_o::Refresh()
{
    if (Object_o::op_Implicit(textRect))
    {
        // The bottom is where the text's overhang ends: 500 units of text in a 200-unit viewport
        // give 300, so positions between 290 and 310 stick. textHeight is still the last measured
        // height, which is why this comes before the text is replaced.
        const float limit = std::max(0.0f, textHeight - ConsoleViewportHeight(viewportRect));
        stickToBottom = std::fabs(textRect->get_anchoredPosition().y - limit) < kConsoleStickDistance;
    }
    if (Object_o::op_Implicit(text))
    {
        // Joined in a reused native buffer: one managed string a rebuild.
        static std::u16string s_Joined;
        s_Joined.clear();
        for (int32_t i = 0; i < lines->Count(); ++i)
        {
            vo::Vo2ZozString* line = lines->At(i);
            if (line != nullptr)
                s_Joined.append(vo::StringChars(line), static_cast<size_t>(vo::StringLength(line)));
        }
        text->set_text(vo::StringNewUTF16(s_Joined.data(), static_cast<int32_t>(s_Joined.size())));
    }
    // The first tick only lowers this to 1, and the second measures. Another rebuild in between
    // restarts the count, so the height taken is that of the latest text.
    pendingLayout = 2;
}

void DebugConsole_o::Tick(bool visible)
{
    if (pendingLayout == 1 && Object_o::op_Implicit(text) && Object_o::op_Implicit(textRect))
    {
        textHeight = text->get_preferredHeight();
        const float viewport = ConsoleViewportHeight(viewportRect);
        DorodEngine::Vector2_v size = textRect->get_sizeDelta();
        // Never shorter than the viewport, so a few lines still fill it.
        size.y = std::max(textHeight, viewport);
        textRect->set_sizeDelta(size);
        if (stickToBottom)
        {
            DorodEngine::Vector2_v at = textRect->get_anchoredPosition();
            at.y = std::max(0.0f, textHeight - viewport);
            textRect->set_anchoredPosition(at);
        }
    }
    if (pendingLayout > 0)
        --pendingLayout;
    // Comes after the countdown, so a rebuild caused by showing keeps its full two ticks.
    SetVisible(visible);
}

void DebugConsole_o::SetVisible(bool visible)
{
    DorodEngine::GameObject_o* go = get_gameObject();
    // Without this return every visible tick would rebuild the text and restart the countdown, and
    // the layout would never be reached.
    if (go->get_activeSelf() == visible)
        return;
    go->SetActive(visible);
    if (visible)
        Refresh();
}

vo::Vo2ZozString* DebugConsole_o::ColourText(DorodEngine::Color_v colour)
{
    return vo::StringNew(ConsoleColourHex(colour).c_str());
}

int32_t DebugConsole_o::get_LineCount()
{
    return lines->Count();
}

bool DebugConsole_o::get_StickToBottom()
{
    return stickToBottom;
}
} // namespace SpaceShooter
