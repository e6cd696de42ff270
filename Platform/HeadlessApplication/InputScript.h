// The headless application's script of input: keys and touches at given
// frames, and the requests a game's scripts would make (load a scene, quit),
// in a small line-based text format.
//
//     # a comment; blank lines are skipped
//     <frame> key down|up <key>             key code 0..669, or a name: a..z,
//                                           space, return, escape, tab,
//                                           backspace, up, down, left, right,
//                                           mouse0..mouse6
//     <frame> touch <finger> <phase> <x> <y>  finger 0..127; phase began,
//                                           moved, stationary, ended or
//                                           canceled; x, y in screen pixels
//                                           from the bottom left
//     <frame> mouse <x> <y>                 the pointer moves there (screen
//                                           pixels from the bottom left) and
//                                           stays until moved again; with
//                                           key mouse0 it presses over an
//                                           object
//     <frame> load <build index>|<name> [single|additive]
//                                           a name may be written in double
//                                           quotes to hold spaces
//     <frame> quit
//     <frame> keyboard type <text>|submit|cancel
//                                           the on-screen keyboard: text
//                                           typed at its end (in double
//                                           quotes to hold spaces), or the
//                                           user's done or cancel
//
// Frames count from 0, the first frame after the first scene. Events of one
// frame apply in the order they are written; the lines may come in any frame
// order. The reader trusts nothing: a line that does not parse is logged as an
// error naming the file and the line, and is skipped; the rest still plays.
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
    // Touch events (phase as TouchPhase); x and y also place the pointer.
    int32_t finger = 0;
    int32_t phase = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Scene loads: by name when sceneName is not empty, else by buildIndex.
    std::string sceneName;
    int32_t buildIndex = -1;
    bool additive = false;
    // Keyboard events: the action, and the text typed.
    KeyboardAction keyboardAction = kKeyboardType;
    std::string text;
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
