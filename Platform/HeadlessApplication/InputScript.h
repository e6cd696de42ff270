// The headless application's script of input: keys, touches, the pointer
// and the on-screen keyboard at given frames, and the scene loads and quit a
// game's scripts would ask for. The format: docs/Player.md ("The input
// script"); a touch line may end in its tap count ("<frame> touch <finger>
// <phase> <x> <y> [taps]", 1 when not given), and "<frame> accel <x> <y> <z>"
// is one accelerometer sample in g along the device's axes, delivered on the
// motion queue's thread when the accelerometer runs (dropped otherwise).
// Game controllers: "<frame> controller <n> connect extended|basic [motion]
// <vendor> wired|wireless|forwarded", "... button <name> <value>" (a, b, x, y,
// up, down, left, right, left-shoulder, right-shoulder, left-trigger,
// right-trigger; pressed above 0), "... stick left|right <x> <y>" (a basic
// pad's left stick is its pad), "... pause", "... disconnect". The player
// closes the game-centre service's view: "<frame> gamekit
// sign-in|cancel|dismiss". "<frame> rotate <1..4>" turns the device to that
// interface orientation (1 portrait, 2 upside down, 3 landscape right, 4
// landscape left); the interface follows where its root controller lets it.
// External screens: "<frame> screen connect <width> <height> <scale>",
// "<frame> screen disconnect <index>".
// Frames count from 0, the first frame after the first scene; the
// events of a frame keep their written order. A line that does not parse is
// logged as an error naming the file and the line, and skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct InputScriptEvent
{
    enum Type
    {
        kKey,
        kTouch,
        kLoadScene,
        kQuit,
        kKeyboard,
        kMouse,
        // The application's life, sent by the system between frames.
        kApp,
        kOpenURL,
        // An accelerometer sample (x, y, z in g, device axes).
        kAccel,
        // A game controller connects, changes or disconnects.
        kController,
        // The player's word to the game-centre service's view on screen
        // (text: sign-in, cancel or dismiss).
        kGameKit,
        // The device turns to an interface orientation (1..4).
        kRotate,
        // An external screen connects (down; x by y pixels at scale z) or
        // disconnects (finger: its index among the screens).
        kScreen,
    };
    enum ControllerAction
    {
        kControllerConnect,
        kControllerButton,
        kControllerStick,
        kControllerPause,
        kControllerDisconnect,
    };
    enum AppAction
    {
        kAppResign,
        kAppActivate,
        kAppBackground,
        kAppForeground,
        kAppMemoryWarning,
        kAppTerminate,
    };
    enum KeyboardAction
    {
        kKeyboardType,
        kKeyboardSubmit,
        kKeyboardCancel,
    };
    int32_t frame = 0;
    Type type = kKey;
    // Key events.
    int32_t keyCode = 0;
    bool down = false;
    // Touch events (phase as TouchPhase, screen pixels from the bottom left;
    // the tap count when the line gives one, else 0); mouse events place the
    // pointer at x and y.
    int32_t finger = 0;
    int32_t phase = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t tapCount = 0;
    // Accelerometer samples: x and y above, and z.
    float z = 0.0f;
    // Controller events: the script's controller number (0 to 15) and the
    // action; connect: extended or basic, with motion, the vendor in text and
    // the connection (0 wired, 1 wireless, 2 forwarded); button: its name in
    // text and its value in x; stick: left (finger 0) or right (1), at x, y.
    int32_t controller = 0;
    // Rotations: the device's new orientation.
    int32_t orientation = 0;
    ControllerAction controllerAction = kControllerConnect;
    bool extended = false;
    bool motion = false;
    int32_t connection = 0;
    // Scene loads: by name when sceneName is not empty, else by buildIndex.
    std::string sceneName;
    int32_t buildIndex = -1;
    bool additive = false;
    // Keyboard events: the action, and the text typed.
    KeyboardAction keyboardAction = kKeyboardType;
    std::string text;
    // Life events: the action. URL openings: the URL in text, then the
    // source application and the annotation when given.
    AppAction appAction = kAppResign;
    bool hasSource = false;
    std::string source;
    bool hasAnnotation = false;
    std::string annotation;
};

class InputScript
{
public:
    // The most a script may hold; longer files and lines are refused.
    static const size_t kMaxFileSize = 16u * 1024u * 1024u;
    static const size_t kMaxLineLength = 1024;

    // Parses text; name is used in messages. Answers the number of lines
    // skipped as errors (each one logged).
    int Parse(const std::string& text, const char* name);
    // Reads and parses the file at path. False, with an error logged, when
    // it cannot be read or is larger than kMaxFileSize.
    bool Load(const char* path);

    // The events, in frame order (stable within a frame).
    const std::vector<InputScriptEvent>& GetEvents() const { return m_Events; }
    // The events of frame, in order; empty when there are none.
    void GetEventsOfFrame(int32_t frame, std::vector<const InputScriptEvent*>& events) const;
    // The last frame that has an event, or -1.
    int32_t GetLastFrame() const;

private:
    std::vector<InputScriptEvent> m_Events;
};
