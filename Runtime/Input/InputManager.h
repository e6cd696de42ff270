// InputManager (ClassID 13, game manager 1): turns raw platform input into
// what scripts read. The platform layer writes key and button states, joystick
// axes and the frame's touches (through IInputPlatform, InputPlatform.h)
// before the frame; the player loop updates the configured axes once per
// frame (ProcessInput) and clears the per-frame state at its end
// (InputEndFrame); on a device without a mouse the first three touches stand
// in for mouse buttons 0 to 2 and their mean position for the mouse, and the
// resulting mouse events are queued for the immediate-mode GUI.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>

class InputManager;

// Key codes: 0 (none) to 669.
enum
{
    kKeyCodeCount = 670,
    kKeyCodeMouse0 = 323,
    kKeyCodeJoystickButton0 = 330,
    kMouseButtonCount = 7,
    kJoystickRowCount = 17,
    kJoystickAxisCount = 28,
};

// The kinds of configured axes.
enum InputAxisType : int32_t
{
    kAxisKeyOrButton = 0,
    kAxisMouseMovement = 1,
    kAxisJoystick = 2,
};

// One configured axis ("Horizontal", "Fire1", ...).
class InputAxis
{
public:
    InputAxis();
    explicit InputAxis(const char* name);
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // Moves the value one frame of deltaTime seconds from the state of input
    // (see the source). Main thread.
    virtual void Update(float deltaTime, const InputManager& input);

    static const char* GetTypeString() { return "InputAxis"; }
    // The stored layout: buttons are stored by key name and held as key codes.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const core::string& GetName() const { return m_Name; }
    void SetName(const char* name);
    uint32_t GetNameHash() const { return m_NameHash; }
    float GetValue() const { return m_Value; }
    float GetValueRaw() const { return m_RawValue; }
    int32_t GetType() const { return m_Type; }
    // Clears the value and raw value.
    void ResetValue() { m_Value = m_RawValue = 0.0f; }

    core::string m_Name;
    uint32_t m_NameHash;
    core::string m_DescriptiveName;
    core::string m_DescriptiveNegativeName;
    int32_t m_PositiveButton;
    int32_t m_NegativeButton;
    int32_t m_AltPositiveButton;
    int32_t m_AltNegativeButton;
    int32_t m_JoyNum;
    int32_t m_Type;
    float m_Value;
    float m_RawValue;
    int32_t m_Axis;
    float m_Gravity;
    float m_Dead;
    float m_Sensitivity;
    bool m_Snap;
    bool m_Invert;
};

class InputManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(InputManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(InputManager)
public:
    // Constructed by the class factory under label; not registered. Builds
    // the 18 default axes. Main thread, or the loading thread for mode 1.
    InputManager(MemLabel label, ObjectCreationMode mode);

    // Clears the axes and the composition text and builds the default axes.
    void Reset() override;
    // After loading: ResetInput.
    void CheckConsistency() override;

    // Pressed-this-frame on a change to down, released-this-frame on a change
    // to up; the held state follows. A code outside 0..669 is ignored.
    // Main thread.
    void SetKeyState(int keyCode, bool down);
    bool GetKey(int keyCode) const { return TestBit(m_CurrentKeyState, keyCode); }
    bool GetKeyDown(int keyCode) const { return TestBit(m_ThisFrameKeyDown, keyCode); }
    bool GetKeyUp(int keyCode) const { return TestBit(m_ThisFrameKeyUp, keyCode); }
    // Held or pressed this frame: a press and release within one frame still
    // counts as held for that frame.
    bool GetKeyOrPressedThisFrame(int keyCode) const { return GetKey(keyCode) || GetKeyDown(keyCode); }

    // One joystick axis: row 0 is the merge of all joysticks, rows 1 to 16
    // the joysticks; a row or column outside the table is ignored on write
    // and reads as 0.
    void SetJoystickAxis(int row, int column, float value);
    float GetJoystickAxis(int row, int column) const;

    // Per frame while the world is playing: merges the joysticks into row 0
    // and updates every axis in order with the time manager's active delta
    // (0 without one). Main thread.
    void ProcessInput();
    void ProcessInput(float deltaTime);
    // At the end of the frame: clears pressed and released bits, the mouse
    // and scroll deltas and the input text. Main thread.
    void InputEndFrame();
    // Clears every axis value, every key bit, the joystick table and the
    // mouse and scroll deltas. Main thread.
    void ResetInput();

    // Among the axes named name, the value of largest magnitude (a later one
    // wins only when strictly larger); 0 when none has the name.
    float GetAxis(const char* name) const;
    // The same over the raw value for key axes and the value for the others.
    float GetAxisRaw(const char* name) const;
    // Whether any button of a key axis named name was pressed this frame.
    bool GetButtonDown(const char* name) const;

    // From the platform layer's touch processing, once per frame after the
    // frame's touches are known (see the source). Main thread.
    void SimulateMouseWithTouches();
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

    // The key-name table: exact, case-sensitive; "" or an unknown name is 0,
    // a code without a name (or outside 0..669) is "". Any time after the
    // class initialisation (the table is also built on first use). Main
    // thread.
    static int KeyNameToCode(const char* name);
    static const char* KeyCodeToName(int keyCode);

    // Mouse and scroll state, in screen pixels.
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMouseScroll() const { return m_ScrollDelta; }
    void SetMouseScroll(const Vector2f& delta) { m_ScrollDelta = delta; }

    // The text typed this frame (appended by the platform layer).
    const core::string& GetInputString() const { return m_InputString; }
    void AppendInputString(const char* text) { m_InputString.append(text); }
    const core::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }

    // The two quit flags: false until the application prepares its quit
    // (PreparePlayerQuit sets both), and never cleared afterwards. The
    // network manager's quit handling and the shell's frame function read
    // them. Main thread.
    bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }
    bool GetExitRequested() const { return m_ExitRequested; }
    void SetExitRequested(bool requested) { m_ExitRequested = requested; }

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: build and free the key-name table.
    static void InitializeClass();
    static void CleanupClass();

private:
    enum { kKeyWordCount = (kKeyCodeCount + 31) / 32 };

    static bool TestBit(const uint32_t (&bits)[kKeyWordCount], int index)
    {
        return index >= 0 && index < kKeyCodeCount && ((bits[index >> 5] >> (index & 31)) & 1u) != 0;
    }
    static void SetBit(uint32_t (&bits)[kKeyWordCount], int index, bool value)
    {
        const uint32_t mask = 1u << (index & 31);
        if (value)
            bits[index >> 5] |= mask;
        else
            bits[index >> 5] &= ~mask;
    }
    void MakeDefaultAxes();
    // The queue step of the touch emulation.
    void QueueSimulatedMouseEvents(float screenHeight, int clickCount);

    dynamic_array<InputAxis> m_Axes;
    uint32_t m_CurrentKeyState[kKeyWordCount];
    uint32_t m_ThisFrameKeyDown[kKeyWordCount];
    uint32_t m_ThisFrameKeyUp[kKeyWordCount];
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    float m_JoystickPos[kJoystickRowCount][kJoystickAxisCount];
    core::string m_InputString;
    core::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    int32_t m_IMECompositionMode;
    bool m_ExitRequested;
    bool m_QuitRequested;
    bool m_SimulateMouseWithTouches;

    // The touch emulation's memory between frames.
    int m_LastActiveTouchCount;
    Vector2f m_LastMousePosition;
    bool m_LastSimulatedButtonDown[2];
};

// The argument checks of the DorodEngine.Input internal calls: null when the
// argument is valid, else the text of the managed error the binding raises
// ("Invalid KeyCode enum." for a code below 0 or above 669, "Invalid mouse
// button index." for a button outside 0..6); the state is not touched. Pure.
const char* CheckKeyCodeArgument(int keyCode);
const char* CheckMouseButtonArgument(int button);
// "DorodEngine.Input::GetMouseButton": held or pressed this frame, for a
// checked button.
inline bool GetMouseButtonState(const InputManager& input, int button)
{
    return input.GetKeyOrPressedThisFrame(kKeyCodeMouse0 + button);
}

// The joystick names that "DorodEngine.Input::GetJoystickNames" copies out
// (an entry without a name is the empty text): a runtime static, null outside
// the runtime's lifetime. Main thread.
dynamic_array<core::string>* GetJoystickNameList();

// The input manager of the game-manager table (entry 1), or null while the
// table holds none. Main thread. Inline, so that the object model's quit
// preparation reaches it through the table without linking upward.
inline InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetGameManager(kInputManager));
}
// The same; the name the object model's callers use.
inline InputManager* GetInputManagerPtr()
{
    return GetInputManager();
}
