// GUIEvent: the immediate-mode GUI's input event, a plain record of fixed
// layout whose one owned member is the command name. The input manager and
// the platform layer produce these into the GUIEventManager queue; the
// managed Event class wraps one and reads its fields through internal calls.
#pragma once

#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>

// The kinds the engine itself produces (the others belong to the GUI).
enum GUIEventType : int32_t
{
    kGUIEventMouseDown = 0,
    kGUIEventMouseUp = 1,
    kGUIEventMouseMove = 2,
    kGUIEventMouseDrag = 3,
    kGUIEventRepaint = 7,
    kGUIEventIgnore = 11,
    kGUIEventUsed = 12,
};

struct GUIEvent
{
    // Type 11 (ignore) for display displayIndex, everything else 0, no
    // command name.
    explicit GUIEvent(int32_t displayIndex = 0);
    // Copies every field; the command name is duplicated (new[]).
    GUIEvent(const GUIEvent& other);
    // Copies every field; the own command name is released first and the
    // other's duplicated. Assigning a record to itself changes nothing.
    GUIEvent& operator=(const GUIEvent& other);
    // Releases the command name.
    ~GUIEvent();

    // The kind is read as the low 32 bits of the stored word.
    int32_t GetType() const { return static_cast<int32_t>(type); }
    void SetType(int32_t value) { type = value; }
    // The command name, or "" without one.
    const char* GetCommandName() const { return commandName != nullptr ? commandName : ""; }
    // Replaces the command name with a copy of name (null or "" clear it).
    void SetCommandName(const char* name);

    int64_t type;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    // 1.0 in the mouse events that the input manager makes; carried as is.
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keyCode;
    int32_t displayIndex;
    // Owned NUL-terminated text from new[], or null.
    char* commandName;
    // Carried unchanged through copies.
    uint8_t flag;
};
