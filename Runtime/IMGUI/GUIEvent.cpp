/*
 * Gives GUIEvent value behaviour around its one owned pointer. Copying, assigning and
 * SetCommandName each store a fresh new[] copy made by DuplicateText, and the destructor frees it
 * with delete[]. Two records therefore do not share text, which lets the event queue construct,
 * assign and destroy records slot by slot.
 */
#include "Runtime/IMGUI/GUIEvent.h"

#include <cstring>

namespace
{
char* DuplicateText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    // One extra byte holds the terminator: "Copy" has length 4, so 5 bytes are allocated and
    // copied.
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

GUIEvent::GUIEvent(int32_t display)
    : type(kGUIEventIgnore)
    , mousePosition(0.0f, 0.0f)
    , delta(0.0f, 0.0f)
    , button(0)
    , modifiers(0)
    , pressure(0.0f)
    , clickCount(0)
    , character(0)
    , keyCode(0)
    , displayIndex(display)
    , commandName(nullptr)
    , flag(0)
{
}

GUIEvent::GUIEvent(const GUIEvent& other)
    : type(other.type)
    , mousePosition(other.mousePosition)
    , delta(other.delta)
    , button(other.button)
    , modifiers(other.modifiers)
    , pressure(other.pressure)
    , clickCount(other.clickCount)
    , character(other.character)
    , keyCode(other.keyCode)
    , displayIndex(other.displayIndex)
    , commandName(DuplicateText(other.commandName))
    , flag(other.flag)
{
}

GUIEvent& GUIEvent::operator=(const GUIEvent& other)
{
    // Without this check the delete[] below would free the very text that DuplicateText then
    // reads.
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    flag = other.flag;
    delete[] commandName;
    commandName = DuplicateText(other.commandName);
    return *this;
}

GUIEvent::~GUIEvent()
{
    delete[] commandName;
}

void GUIEvent::SetCommandName(const char* name)
{
    delete[] commandName;
    // An empty name is stored as null, and GetCommandName turns it back into "".
    commandName = name != nullptr && name[0] != '\0' ? DuplicateText(name) : nullptr;
}
