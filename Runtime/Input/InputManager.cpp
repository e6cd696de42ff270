/*
 * Keeps the state of keys, mouse, joysticks and touches and turns it into named axis values.
 * Writers such as SetKeyState and SetJoystickAxis fill the state first; ProcessInput then merges
 * the joysticks and moves every axis, and InputEndFrame drops what belongs to one frame only, so
 * it has to come after the axes are updated. Touches are turned into mouse button codes in the
 * same key bits, and from there into queued GUI events. A key-name table, shared through one
 * static pointer, links the names used in stored axes to the codes that index the key bits.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

DOROD_IMPLEMENT_OBJECT(InputManager)

namespace
{
// The key-name table: a name for every code that has one, and the names in
// byte order for the lookup by name.
struct KeyNameEntry
{
    // Borrowed from a string in KeyTable::names, so that array must not be resized or rewritten
    // once byName is filled.
    const char* name;
    int code;
};
struct KeyTable
{
    // Indexed by key code, names owns the text; byName points into it and is sorted for binary
    // search.
    KeyTable() : names(kMemInput), byName(kMemInput) {}
    dynamic_array<core::string> names;
    dynamic_array<KeyNameEntry> byName;
};
KeyTable* s_KeyTable = nullptr;

// Builds the table once; later calls return at once. If the allocation fails the pointer stays
// null, lookups answer "no key", and the next call tries again.
void BuildKeyTable()
{
    if (s_KeyTable != nullptr)
        return;
    void* memory =
        MemoryAllocate(sizeof(KeyTable), alignof(KeyTable), kMemInput, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    KeyTable* table = new (memory) KeyTable();
    // Gives every code an empty string up front. Codes that get no name below stay empty and are
    // left out of byName.
    table->names.resize_initialized(kKeyCodeCount, core::string(kMemInput));
    // Does no bounds check: each code passed has to lie in 0..669.
    auto name = [table](int code, const char* text) { table->names[static_cast<size_t>(code)] = text; };

    name(8, "backspace");
    name(9, "tab");
    name(12, "clear");
    name(13, "return");
    name(19, "pause");
    name(27, "escape");
    name(32, "space");
    name(127, "delete");
    // Printable characters are named by themselves, except code 37, which stays without a name.
    for (int code = 33; code <= 64; ++code)
    {
        if (code == 37)
            continue;
        const char text[2] = {static_cast<char>(code), '\0'};
        name(code, text);
    }
    // Starts again at 91, so the capital letters 65 to 90 have no name: "a" gives 97, but "A" is
    // unknown and gives 0.
    for (int code = 91; code <= 122; ++code)
    {
        const char text[2] = {static_cast<char>(code), '\0'};
        name(code, text);
    }
    for (int i = 0; i < 96; ++i)
        name(160 + i, Format("world %d", i).c_str());
    for (int i = 0; i < 10; ++i)
        name(256 + i, Format("[%d]", i).c_str());
    const char* const kKeypadAndMore[] = {"[.]", "[/]", "[*]",   "[-]",  "[+]",    "enter",   "equals",
                                          "up",  "down", "right", "left", "insert", "home",    "end",
                                          "page up", "page down"};
    for (int i = 0; i < 16; ++i)
        name(266 + i, kKeypadAndMore[i]);
    // The loop starts at 1, so f1 is 282 and f15 is 296.
    for (int i = 1; i <= 15; ++i)
        name(281 + i, Format("f%d", i).c_str());
    const char* const kModifiersAndMore[] = {
        "numlock",   "caps lock", "scroll lock", "right shift", "left shift", "right ctrl",   "left ctrl",
        "right alt", "left alt",  "right cmd",   "left cmd",    "left super", "right super",  "alt gr",
        "compose",   "help",      "print screen", "sys req",    "break",      "menu",         "power",
        "euro",      "undo"};
    for (int i = 0; i < 23; ++i)
        name(300 + i, kModifiersAndMore[i]);
    // Fills 323 to 329, ending right before the first joystick button code, 330.
    for (int i = 0; i < kMouseButtonCount; ++i)
        name(kKeyCodeMouse0 + i, Format("mouse %d", i).c_str());
    for (int i = 0; i < 20; ++i)
        name(kKeyCodeJoystickButton0 + i, Format("joystick button %d", i).c_str());
    // Twenty codes per joystick, starting at 350: button 3 of joystick 2 is 350 + 20 + 3 = 373,
    // and button 19 of joystick 16 is 669, the last code of the table.
    for (int joystick = 1; joystick <= 16; ++joystick)
        for (int button = 0; button < 20; ++button)
            name(350 + (joystick - 1) * 20 + button, Format("joystick %d button %d", joystick, button).c_str());

    // Runs after all names are set, because assigning a string later could invalidate the c_str
    // pointer taken here.
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const core::string& text = table->names[static_cast<size_t>(code)];
        if (!text.empty())
            table->byName.push_back(KeyNameEntry{text.c_str(), code});
    }
    // The order must be the strcmp order that KeyNameToCode searches with; a different comparison
    // here would make lookups miss.
    std::sort(table->byName.begin(), table->byName.end(),
              [](const KeyNameEntry& a, const KeyNameEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    // Published last, so s_KeyTable is either null or points to a complete table.
    s_KeyTable = table;
}

// Undoes the placement new by hand: destructor first, then the memory under the same label.
// Pointers handed out by KeyCodeToName end here.
void FreeKeyTable()
{
    if (s_KeyTable == nullptr)
        return;
    s_KeyTable->~KeyTable();
    MemoryFree(s_KeyTable, kMemInput);
    // Back to null, so that a second call does nothing and a later lookup builds a new table
    // instead of reading freed memory.
    s_KeyTable = nullptr;
}

// One default axis: the names of its buttons ("" for none) and its numbers.
struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    // For key axes, gravity is the return speed towards 0 in units per second and sensitivity the
    // speed towards 1 or -1. With 3 an axis takes a third of a second to reach its end; with 1000
    // it gets there within one ordinary frame.
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    // Which mouse movement or joystick column is read; key axes do not use it.
    int32_t axis;
};
// A name may occur in several rows, such as "Fire1" for keys and for a joystick button; the
// lookups by name then consider all of them. The order matters, because kSubmitCancelFirst is an
// index into this array.
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3.0f, 0.001f, 3.0f, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3.0f, 0.001f, 3.0f, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Fire3", 0, "left shift", "", "mouse 2", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0.0f, 0.0f, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0.0f, 0.0f, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0.0f, 0.0f, 0.1f, false, false, 2},
    {"Horizontal", 2, "", "", "", "", 0.0f, 0.19f, 1.0f, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0.0f, 0.19f, 1.0f, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    // The group that version-1 data lacks.
    {"Submit", 0, "return", "", "joystick button 0", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Submit", 0, "enter", "", "space", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Cancel", 0, "escape", "", "joystick button 1", "", 1000.0f, 0.001f, 1000.0f, false, false, 0},
};
const size_t kDefaultAxisCount = sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]);
// Index of the first "Submit" row. With 18 rows, the upgrade of old data appends rows 15, 16 and
// 17; a row inserted before them has to move this number too.
const size_t kSubmitCancelFirst = 15;

// Resolves the button names through the key table, building it if needed. Fields without a column
// keep their constructor values, so m_JoyNum is 0 and joystick rows read the merge of all
// joysticks.
InputAxis MakeAxis(const DefaultAxis& row)
{
    InputAxis axis(row.name);
    axis.m_Type = row.type;
    axis.m_PositiveButton = InputManager::KeyNameToCode(row.positive);
    axis.m_NegativeButton = InputManager::KeyNameToCode(row.negative);
    axis.m_AltPositiveButton = InputManager::KeyNameToCode(row.altPositive);
    axis.m_AltNegativeButton = InputManager::KeyNameToCode(row.altNegative);
    axis.m_Gravity = row.gravity;
    axis.m_Dead = row.dead;
    axis.m_Sensitivity = row.sensitivity;
    axis.m_Snap = row.snap;
    axis.m_Invert = row.invert;
    axis.m_Axis = row.axis;
    return axis;
}

// A button is stored by its key name.
template<class TransferFunction>
void TransferKey(TransferFunction& transfer, int32_t& code, const char* fieldName)
{
    // Starts from the name of the current code, which is what gets written. A code without a name
    // is written as empty text and reads back as 0, as does a name the table does not know.
    core::string name(InputManager::KeyCodeToName(code), kMemTempAlloc);
    transfer.Transfer(name, fieldName);
    if constexpr (TransferFunction::IsReading())
        code = InputManager::KeyNameToCode(name.c_str());
}

// The largest float below 1: a dead zone read as 1 or more is brought just
// under it, so that (d - dead) / (1 - dead) has a divisor.
const float kLargestDeadZone = 0.99999994f;
const float kDefaultDeadZone = 0.001f;
} // namespace

InputAxis::InputAxis()
    : m_Name(kMemInput)
    , m_NameHash(FNV1aHash32(""))
    , m_DescriptiveName(kMemInput)
    , m_DescriptiveNegativeName(kMemInput)
    , m_PositiveButton(0)
    , m_NegativeButton(0)
    , m_AltPositiveButton(0)
    , m_AltNegativeButton(0)
    , m_JoyNum(0)
    , m_Type(kAxisKeyOrButton)
    , m_Value(0.0f)
    , m_RawValue(0.0f)
    , m_Axis(0)
    , m_Gravity(0.0f)
    , m_Dead(kDefaultDeadZone)
    , m_Sensitivity(0.1f)
    , m_Snap(false)
    , m_Invert(false)
{
}

InputAxis::InputAxis(const char* name) : InputAxis()
{
    SetName(name);
}

// Name and hash have to change together: lookups compare the hash first, so an axis whose m_Name
// was assigned directly would no longer be found.
void InputAxis::SetName(const char* name)
{
    m_Name = name;
    m_NameHash = FNV1aHash32(m_Name.c_str());
}

// Names and order of the fields form the stored layout. The hash, the value and the raw value are
// not stored.
template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Name);
    if constexpr (TransferFunction::IsReading())
        m_NameHash = FNV1aHash32(m_Name.c_str());
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, m_NegativeButton, "negativeButton");
    TransferKey(transfer, m_PositiveButton, "positiveButton");
    TransferKey(transfer, m_AltNegativeButton, "altNegativeButton");
    TransferKey(transfer, m_AltPositiveButton, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity");
    transfer.Transfer(m_Snap, "snap");
    // The alignment flag sits on the second of two adjoining bools, ahead of the 32-bit fields
    // that follow.
    transfer.Transfer(m_Invert, "invert", kAlignBytesFlag);
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoyNum, "joyNum");
}

// Moves m_Value from where the last frame left it. Key axes ramp over time, while mouse and
// joystick axes are computed afresh from the current input and ignore deltaTime.
void InputAxis::Update(float deltaTime, const InputManager& input)
{
    // The stored values are inverted; undo that before moving on.
    if (m_Invert)
        m_Value = -m_Value;

    switch (m_Type)
    {
        case kAxisKeyOrButton:
        {
            // Unused buttons have code 0, whose bit is never set, so they read as not pressed.
            const bool positive = input.GetKeyOrPressedThisFrame(m_PositiveButton) ||
                                  input.GetKeyOrPressedThisFrame(m_AltPositiveButton);
            const bool negative = input.GetKeyOrPressedThisFrame(m_NegativeButton) ||
                                  input.GetKeyOrPressedThisFrame(m_AltNegativeButton);
            // Stays 0 when both directions are pressed; in that case no branch below runs either,
            // and m_Value holds still.
            m_RawValue = 0.0f;
            if (positive && !negative)
            {
                // Snapping spends this frame on the jump to 0; the climb starts with the next
                // update.
                if (m_Snap && m_Value < 0.0f)
                    m_Value = 0.0f;
                else
                {
                    // While the value is still on the other side, gravity helps as well. With both
                    // rates at 3 and a delta of 0.1, -0.5 goes to -0.2 and then, still negative,
                    // to 0.1.
                    m_Value += deltaTime * m_Sensitivity;
                    if (m_Value < 0.0f)
                        m_Value += deltaTime * m_Gravity;
                }
                m_Value = std::min(m_Value, 1.0f);
                m_RawValue = 1.0f;
            }
            else if (negative && !positive)
            {
                if (m_Snap && m_Value > 0.0f)
                    m_Value = 0.0f;
                else
                {
                    m_Value -= deltaTime * m_Sensitivity;
                    if (m_Value > 0.0f)
                        m_Value -= deltaTime * m_Gravity;
                }
                m_Value = std::max(m_Value, -1.0f);
                m_RawValue = -1.0f;
            }
            else if (!positive && !negative && m_Gravity != 0.0f)
            {
                // Back towards 0, never across it.
                const float step = deltaTime * m_Gravity;
                // The clamp stops at 0: from 0.2 with a step of 0.3 the result is 0, not -0.1.
                // With zero gravity this branch is not entered and a released axis keeps its
                // value.
                if (m_Value > 0.0f)
                    m_Value = std::max(m_Value - step, 0.0f);
                else if (m_Value < 0.0f)
                    m_Value = std::min(m_Value + step, 0.0f);
            }
            break;
        }
        case kAxisMouseMovement:
        {
            // Index 0 is mouse x, 1 mouse y, 3 horizontal scroll; any other index, including the 2
            // of "Mouse ScrollWheel", is vertical scroll.
            float movement;
            if (m_Axis == 0)
                movement = input.GetMouseDelta().x;
            else if (m_Axis == 1)
                movement = input.GetMouseDelta().y;
            else if (m_Axis == 3)
                movement = input.GetMouseScroll().x;
            else
                movement = input.GetMouseScroll().y;
            m_RawValue = movement;
            // The movement is already a per-frame amount, so it is neither multiplied by deltaTime
            // nor clamped to -1..1.
            m_Value = movement * m_Sensitivity;
            break;
        }
        case kAxisJoystick:
        {
            const float reading = input.GetJoystickAxis(m_JoyNum, m_Axis);
            m_RawValue = reading;
            // Sensitivity is applied before the dead zone, which therefore works on the scaled
            // reading. The rest is stretched so that output starts at 0 at the edge: with a dead
            // zone of 0.19, 0.595 gives 0.405 / 0.81 = 0.5, and -0.595 gives -0.5.
            const float d = reading * m_Sensitivity;
            if (d > 1.0f)
                m_Value = 1.0f;
            else if (d < -1.0f)
                m_Value = -1.0f;
            else if (d > -m_Dead && d < m_Dead)
                m_Value = 0.0f;
            else if (d > 0.0f)
                m_Value = (d - m_Dead) / (1.0f - m_Dead);
            else
                m_Value = -((-d - m_Dead) / (1.0f - m_Dead));
            break;
        }
        default:
            break;
    }

    if (m_Invert)
    {
        // Readers see the inverted values; the next update turns m_Value back first, so that
        // ramping and snapping work in button direction.
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

InputManager::InputManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Axes(label)
    , m_MouseDelta(0.0f, 0.0f)
    , m_ScrollDelta(0.0f, 0.0f)
    , m_MousePosition(0.0f, 0.0f)
    , m_InputString(label)
    , m_CompositionString(label)
    , m_CompositionCursorPos(0.0f, 0.0f)
    , m_TextFieldInput(false)
    , m_IMECompositionMode(0)
    , m_ExitRequested(false)
    , m_QuitRequested(false)
    , m_SimulateMouseWithTouches(true)
    , m_LastActiveTouchCount(0)
    , m_LastMousePosition(0.0f, 0.0f)
{
    // These arrays are absent from the initializer list and would otherwise hold indeterminate
    // bits.
    std::memset(m_CurrentKeyState, 0, sizeof(m_CurrentKeyState));
    std::memset(m_ThisFrameKeyDown, 0, sizeof(m_ThisFrameKeyDown));
    std::memset(m_ThisFrameKeyUp, 0, sizeof(m_ThisFrameKeyUp));
    std::memset(m_JoystickPos, 0, sizeof(m_JoystickPos));
    m_LastSimulatedButtonDown[0] = m_LastSimulatedButtonDown[1] = false;
    MakeDefaultAxes();
}

void InputManager::MakeDefaultAxes()
{
    // Cleared first, so that calling this from Reset replaces the axes instead of adding a second
    // set.
    m_Axes.clear();
    m_Axes.reserve(kDefaultAxisCount);
    for (const DefaultAxis& row : kDefaultAxes)
        m_Axes.push_back(MakeAxis(row));
}

// Leaves key bits, joystick readings and mouse deltas alone; clearing those is the job of
// ResetInput.
void InputManager::Reset()
{
    Super::Reset();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Set before the fields, since the check for old data below depends on the version.
    transfer.SetVersion(2);
    TRANSFER(m_Axes);
    // Version-1 data predates the "Submit" and "Cancel" axes.
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Runs after m_Axes has been read, so the added rows end up behind the loaded axes.
        if (transfer.IsVersionAtMost(1))
        {
            for (size_t i = kSubmitCancelFirst; i < kDefaultAxisCount; ++i)
                m_Axes.push_back(MakeAxis(kDefaultAxes[i]));
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(InputManager)

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    // A dead zone of 1 or more would divide by zero (or NaN would spread)
    // in the joystick axes.
    for (InputAxis& axis : m_Axes)
    {
        // NaN needs its own test, because the comparison in the next branch is false for it. A
        // stored 1.5 becomes 0.99999994, which leaves a tiny but nonzero divisor.
        if (std::isnan(axis.m_Dead))
            axis.m_Dead = kDefaultDeadZone;
        else if (axis.m_Dead > kLargestDeadZone)
            axis.m_Dead = kLargestDeadZone;
    }
    // Loaded axes start from 0. A key held at this point counts as up afterwards, so its later
    // release sets no released bit.
    ResetInput();
}

void InputManager::SetKeyState(int keyCode, bool down)
{
    // Code 0 is "none" and never fires.
    if (keyCode <= 0 || keyCode >= kKeyCodeCount)
        return;
    // Read before the bit changes, so that repeated down reports for a held key do not count as
    // new presses. A press and release within one frame leave both the pressed and the released
    // bit set.
    const bool held = TestBit(m_CurrentKeyState, keyCode);
    if (down)
    {
        if (!held)
            SetBit(m_ThisFrameKeyDown, keyCode, true);
        SetBit(m_CurrentKeyState, keyCode, true);
    }
    else
    {
        if (held)
            SetBit(m_ThisFrameKeyUp, keyCode, true);
        SetBit(m_CurrentKeyState, keyCode, false);
    }
}

void InputManager::SetJoystickAxis(int row, int column, float value)
{
    if (row < 0 || row >= kJoystickRowCount || column < 0 || column >= kJoystickAxisCount)
        return;
    // A value written to row 0 lasts only until the next ProcessInput, which rebuilds that row.
    m_JoystickPos[row][column] = value;
}

float InputManager::GetJoystickAxis(int row, int column) const
{
    if (row < 0 || row >= kJoystickRowCount || column < 0 || column >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickPos[row][column];
}

void InputManager::ProcessInput()
{
    const TimeManager* time = GetTimeManager();
    // With a delta of 0 key axes do not ramp, but mouse and joystick axes still follow their
    // input.
    ProcessInput(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

// The merge has to come before the axis updates, because axes with m_JoyNum 0 read row 0. Readings
// of 0.3 and -0.8 merge to -0.8; on equal magnitude the lower joystick number wins.
void InputManager::ProcessInput(float deltaTime)
{
    // Row 0 takes, per axis, the reading of largest magnitude.
    for (int column = 0; column < kJoystickAxisCount; ++column)
        m_JoystickPos[0][column] = 0.0f;
    for (int row = 1; row < kJoystickRowCount; ++row)
    {
        for (int column = 0; column < kJoystickAxisCount; ++column)
        {
            const float value = m_JoystickPos[row][column];
            if (std::fabs(value) > std::fabs(m_JoystickPos[0][column]))
                m_JoystickPos[0][column] = value;
        }
    }
    for (InputAxis& axis : m_Axes)
        axis.Update(deltaTime, *this);
}

// Held keys, joystick readings and the mouse position survive, since they are states rather than
// per-frame changes.
void InputManager::InputEndFrame()
{
    std::memset(m_ThisFrameKeyDown, 0, sizeof(m_ThisFrameKeyDown));
    std::memset(m_ThisFrameKeyUp, 0, sizeof(m_ThisFrameKeyUp));
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
    m_InputString.clear();
}

// Keeps the mouse position, the typed text and the touch memory.
void InputManager::ResetInput()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    std::memset(m_CurrentKeyState, 0, sizeof(m_CurrentKeyState));
    std::memset(m_ThisFrameKeyDown, 0, sizeof(m_ThisFrameKeyDown));
    std::memset(m_ThisFrameKeyUp, 0, sizeof(m_ThisFrameKeyUp));
    std::memset(m_JoystickPos, 0, sizeof(m_JoystickPos));
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
}

float InputManager::GetAxis(const char* name) const
{
    const uint32_t hash = FNV1aHash32(name);
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // The hash rejects most axes cheaply, and the string comparison rules out collisions.
        // Values of 0.4 and -0.7 under one name give -0.7.
        if (axis.m_NameHash == hash && axis.m_Name == name && std::fabs(axis.m_Value) > std::fabs(result))
            result = axis.m_Value;
    }
    return result;
}

float InputManager::GetAxisRaw(const char* name) const
{
    const uint32_t hash = FNV1aHash32(name);
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_NameHash != hash || !(axis.m_Name == name))
            continue;
        // Key axes give their unsmoothed -1, 0 or 1. The others give m_Value, with sensitivity
        // and, for joysticks, the dead zone applied, not their m_RawValue.
        const float value = axis.m_Type == kAxisKeyOrButton ? axis.m_RawValue : axis.m_Value;
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

// Reads the pressed bits directly, so it does not depend on ProcessInput having run, but is false
// once InputEndFrame has cleared them. Negative buttons count too.
bool InputManager::GetButtonDown(const char* name) const
{
    const uint32_t hash = FNV1aHash32(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Type != kAxisKeyOrButton || axis.m_NameHash != hash || !(axis.m_Name == name))
            continue;
        if (GetKeyDown(axis.m_PositiveButton) || GetKeyDown(axis.m_NegativeButton) ||
            GetKeyDown(axis.m_AltPositiveButton) || GetKeyDown(axis.m_AltNegativeButton))
            return true;
    }
    return false;
}

// Works in three steps: button states from the number of active touches, mouse position from their
// mean, then GUI events from both.
void InputManager::SimulateMouseWithTouches()
{
    const IInputPlatform* platform = GetInputPlatform();

    // Buttons 0 to 2 follow the first three active touches.
    const int active = platform != nullptr ? GetActiveTouchCount(*platform) : 0;
    for (int i = 0; i < 3; ++i)
    {
        // The switch governs only the button states; position, deltas and events are still worked
        // out below.
        if (!m_SimulateMouseWithTouches)
            break;
        // Buttons follow the number of touches, not particular fingers. Going from two touches to
        // one keeps button 0 down and releases button 1; button 2 is not written, so a state from
        // elsewhere survives.
        if (i < active)
            SetKeyState(kKeyCodeMouse0 + i, true);
        else if (i < m_LastActiveTouchCount)
            SetKeyState(kKeyCodeMouse0 + i, false);
    }
    // Updated after the loop, which needs the previous count to find the buttons to release.
    m_LastActiveTouchCount = active;

    // The mouse is at the mean of the touches: indirect ones are left out of
    // the sum but counted, and a cancelled touch sends it to the far corner.
    const uint32_t count = platform != nullptr ? platform->GetTouchCount() : 0;
    Vector2f sum(0.0f, 0.0f);
    bool cancelled = false;
    int clickCount = 1;
    for (uint32_t i = 0; i < count; ++i)
    {
        Touch touch;
        if (!platform->GetTouch(i, touch))
            continue;
        if (touch.type != kTouchIndirect)
            sum += touch.position;
        if (touch.phase == kTouchCanceled)
            cancelled = true;
        clickCount = std::max(clickCount, static_cast<int>(touch.tapCount));
    }
    // Replaces the sum after the loop, so that no other touch can shift it.
    if (cancelled)
        sum = Vector2f(FLT_MAX, FLT_MAX);
    if (count > 0)
    {
        // Touches at (100, 200) and (300, 400) put the mouse at (200, 300). If the second has just
        // joined the first, the mean jumps and the delta is (100, 100). Without touches, position
        // and deltas stay as they were set.
        m_MousePosition = Vector2f(sum.x / static_cast<float>(count), sum.y / static_cast<float>(count));
        m_MouseDelta = Vector2f(m_MousePosition.x - m_LastMousePosition.x, m_MousePosition.y - m_LastMousePosition.y);
        m_ScrollDelta = Vector2f(0.0f, 0.0f);
        m_LastMousePosition = m_MousePosition;
    }

    // Called without touches as well, because a button released when the last finger lifts still
    // needs its mouse-up event.
    QueueSimulatedMouseEvents(platform != nullptr ? platform->GetScreenHeight() : 0.0f, clickCount);
}

// Compares buttons 0 and 1 with the previous call and queues at most one move or drag, followed by
// the button changes. Button 2 gets no event here.
void InputManager::QueueSimulatedMouseEvents(float screenHeight, int clickCount)
{
    const bool down[2] = {GetKey(kKeyCodeMouse0), GetKey(kKeyCodeMouse0 + 1)};
    GUIEventManager* queue = GetGUIEventManager();
    if (queue != nullptr)
    {
        // One event object is reused: only its type and button change between queue calls.
        GUIEvent event(0);
        // Flips y between the two coordinate systems: at a screen height of 800, a mouse y of 200
        // becomes 600.
        event.mousePosition = Vector2f(m_MousePosition.x, screenHeight - m_MousePosition.y);
        event.delta = m_MouseDelta;
        event.pressure = 1.0f;
        event.clickCount = clickCount;

        // Sum of squared lengths, so the threshold of 0.000001 corresponds to a movement of 0.001.
        const float moved = m_MouseDelta.x * m_MouseDelta.x + m_MouseDelta.y * m_MouseDelta.y +
                            m_ScrollDelta.x * m_ScrollDelta.x + m_ScrollDelta.y * m_ScrollDelta.y;
        if (moved > 0.000001f)
        {
            event.SetType(kGUIEventMouseMove);
            event.button = 0;
            for (int b = 0; b < 2; ++b)
            {
                // A drag needs the button down in both this and the previous call. In the call
                // where it goes down, movement is reported as a move, before the mouse-down. The
                // lower button wins if both are held.
                if (down[b] && m_LastSimulatedButtonDown[b])
                {
                    event.SetType(kGUIEventMouseDrag);
                    event.button = b;
                    break;
                }
            }
            queue->QueueEvent(event);
        }
        for (int b = 0; b < 2; ++b)
        {
            if (down[b] == m_LastSimulatedButtonDown[b])
                continue;
            event.SetType(down[b] ? kGUIEventMouseDown : kGUIEventMouseUp);
            event.button = b;
            queue->QueueEvent(event);
            if (!down[b])
            {
                // Far away, so that no control stays hot after the release.
                GUIEvent away(event);
                // The copy is still a mouse-up for the same button, so the GUI gets the release at
                // the real position first and then this one.
                away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
                queue->QueueEvent(away);
            }
        }
    }
    // Recorded even without a queue, so that a queue appearing later does not receive outdated
    // changes.
    m_LastSimulatedButtonDown[0] = down[0];
    m_LastSimulatedButtonDown[1] = down[1];
}

int InputManager::KeyNameToCode(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    BuildKeyTable();
    if (s_KeyTable == nullptr)
        return 0;
    const dynamic_array<KeyNameEntry>& entries = s_KeyTable->byName;
    auto found = std::lower_bound(entries.begin(), entries.end(), name, [](const KeyNameEntry& entry, const char* key) {
        return std::strcmp(entry.name, key) < 0;
    });
    // lower_bound gives the first name not less than the key, which for an unknown name is a
    // different entry or the end. "left ctrl" is found as 306.
    if (found != entries.end() && std::strcmp(found->name, name) == 0)
        return found->code;
    return 0;
}

const char* InputManager::KeyCodeToName(int keyCode)
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return "";
    BuildKeyTable();
    if (s_KeyTable == nullptr)
        return "";
    // The pointer belongs to the table and is valid until CleanupClass; callers that keep the text
    // longer have to copy it.
    return s_KeyTable->names[static_cast<size_t>(keyCode)].c_str();
}

void InputManager::InitializeClass()
{
    // Does nothing if an earlier lookup, for example while building default axes, has already made
    // the table.
    BuildKeyTable();
}

void InputManager::CleanupClass()
{
    FreeKeyTable();
}

namespace
{
// Gives the array its memory label through a constructor without arguments.
struct JoystickNameList
{
    JoystickNameList() : names(kMemInput) {}
    dynamic_array<core::string> names;
};
RuntimeLifetimeStatic<JoystickNameList> s_JoystickNames("", "JoystickNames", kRuntimeLifetimeCreateAtInitialize, 0,
                                                        kMemInput);
} // namespace

dynamic_array<core::string>* GetJoystickNameList()
{
    // The list stays owned by the static, so the returned pointer must not outlive it.
    JoystickNameList* list = s_JoystickNames.Get();
    return list != nullptr ? &list->names : nullptr;
}

const char* CheckKeyCodeArgument(int keyCode)
{
    // Code 0 passes as valid; its key bit is never set, so querying it gives false.
    return keyCode < 0 || keyCode >= kKeyCodeCount ? "Invalid KeyCode enum." : nullptr;
}

const char* CheckMouseButtonArgument(int button)
{
    // GetMouseButtonState adds the button to 323 without a check of its own: button 7 would read
    // code 330, the first joystick button.
    return button < 0 || button >= kMouseButtonCount ? "Invalid mouse button index." : nullptr;
}

void RegisterClass_InputManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<InputManager>(13, "InputManager", "");
    // Set before registering, as these callbacks tie the key table to engine start-up and
    // shutdown.
    desc.initializeClass = &InputManager::InitializeClass;
    desc.cleanupClass = &InputManager::CleanupClass;
    RegisterEngineClass(desc);
}
