/*
 * Reads a text script of timed input events and hands them out frame by frame. Parse cuts the text
 * into lines, SplitWords cuts a line into words, and ParseEvent turns the words into one
 * InputScriptEvent, checking words and ranges through the small Parse helpers. A bad line is
 * logged, counted and left out, while the rest of the script still plays. Accepted events collect
 * in m_Events, which Parse leaves sorted by frame; GetEventsOfFrame and GetLastFrame depend on
 * that order. Load fills the same list from a file.
 */
#include "Platform/HeadlessApplication/InputScript.h"

#include "Platform/HeadlessApplication/SmallFile.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The text in what must read as a clause, since it lands between the line number and "the line is
// skipped". The skipping itself is up to the caller, which has to move on to the next line after
// this.
void ScriptError(const char* name, int line, const char* what)
{
    core::string message = Format("Input script '%s' line %d: %s; the line is skipped.", name, line, what);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// Splits a line into words at spaces and tabs; a word that starts with a
// double quote runs to the next double quote. False for an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ' ' || c == '\t')
        {
            ++i;
            continue;
        }
        // Outside quotes a '#' starts a comment that runs to the end of the line, even in the
        // middle of a word: "key down a#b" ends with the word "a". Text that needs a '#' has to be
        // quoted.
        if (c == '#')
            break;
        // Quotes count only at the start of a word; further in, a quote is an ordinary character.
        // There is no escape, so a quoted word cannot hold a double quote.
        if (c == '"')
        {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            // The quotes are dropped, so later code cannot tell "12" in quotes from a bare 12. An
            // empty pair gives an empty word, which the parsers have to expect.
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '#')
            ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// A decimal integer in [minimum, maximum], the whole word.
bool ParseInt(const std::string& word, long minimum, long maximum, int32_t& value)
{
    // Eleven characters are enough for the longest int32_t, "-2147483648". The result is narrowed
    // to int32_t below, so callers must pass bounds that fit it. On failure value keeps what it
    // had.
    if (word.empty() || word.size() > 11)
        return false;
    // strtol alone would also accept leading spaces, which a quoted word can carry, and a plus
    // sign; this loop lets through digits with at most one leading minus.
    for (size_t i = 0; i < word.size(); ++i)
    {
        const char c = word[i];
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-' && word.size() > 1))
            return false;
    }
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    // Where long has 32 bits, a word such as 99999999999 shows up as an overflow in errno; where
    // it has 64 bits, the range test catches it.
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// A finite number within +-1e7 pixels, the whole word.
bool ParseCoordinate(const std::string& word, float& value)
{
    // The empty word needs its own test: strtod converts nothing there, yet end already points at
    // the terminator, so it would pass as 0.
    if (word.empty() || word.size() > 32)
        return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(word.c_str(), &end);
    // strtod also reads "inf" and "nan", which the finite test turns away. The limit is tested on
    // the double, before narrowing to float.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > 1.0e7)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// A key is a numeric code, a single lower-case letter or one of the names below. Numbers are tried
// first, so "9" is code 9, the same as "tab", and not the character '9'. A letter stands for its
// character code: "a" gives 97. Upper-case letters are not accepted.
bool ParseKey(const std::string& word, int32_t& keyCode)
{
    if (ParseInt(word, 0, kKeyCodeCount - 1, keyCode))
        return true;
    if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z')
    {
        keyCode = word[0];
        return true;
    }
    static const struct
    {
        const char* name;
        int32_t code;
    } kNames[] = {
        {"backspace", 8}, {"tab", 9},     {"return", 13},  {"escape", 27},  {"space", 32},
        {"up", 273},      {"down", 274},  {"right", 275},  {"left", 276},   {"mouse0", 323},
        {"mouse1", 324},  {"mouse2", 325}, {"mouse3", 326}, {"mouse4", 327}, {"mouse5", 328},
        {"mouse6", 329},
    };
    for (const auto& entry : kNames)
    {
        if (word == entry.name)
        {
            keyCode = entry.code;
            return true;
        }
    }
    return false;
}

// The phase number is the word's place in the list, from 0 for "began" to 4 for "canceled", so the
// order of the list matters and the loop bound must match its length.
bool ParsePhase(const std::string& word, int32_t& phase)
{
    static const char* const kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};
    for (int32_t i = 0; i < 5; ++i)
    {
        if (word == kPhases[i])
        {
            phase = i;
            return true;
        }
    }
    return false;
}

// Parses the words of one line into event; on failure answers what is wrong.
const char* ParseEvent(const std::vector<std::string>& words, InputScriptEvent& event)
{
    // The caller makes sure there is at least one word. On failure the event may be partly filled,
    // so it must be thrown away. On success the result is null.
    if (!ParseInt(words[0], 0, INT32_MAX, event.frame))
        return "the frame is not a whole number from 0 to 2147483647";
    if (words.size() < 2)
        return "no event after the frame";
    const std::string& kind = words[1];
    if (kind == "key")
    {
        event.type = InputScriptEvent::kKey;
        if (words.size() != 4)
            return "a key event is: <frame> key down|up <key>";
        if (words[2] == "down")
            event.down = true;
        else if (words[2] == "up")
            event.down = false;
        else
            return "a key goes down or up";
        if (!ParseKey(words[3], event.keyCode))
            return "unknown key";
        return nullptr;
    }
    if (kind == "touch")
    {
        event.type = InputScriptEvent::kTouch;
        if (words.size() != 6 && words.size() != 7)
            return "a touch event is: <frame> touch <finger> <phase> <x> <y> [taps]";
        // The tap count is optional; without a seventh word the event keeps its initial tapCount.
        if (words.size() == 7 && !ParseInt(words[6], 1, INT32_MAX, event.tapCount))
            return "a tap count is a whole number from 1 to 2147483647";
        if (!ParseInt(words[2], 0, HeadlessInputPlatform::kMaxTouches - 1, event.finger))
            return "the finger is not a whole number from 0 to 127";
        if (!ParsePhase(words[3], event.phase))
            return "unknown touch phase";
        if (!ParseCoordinate(words[4], event.x) || !ParseCoordinate(words[5], event.y))
            return "a touch position is not a finite number of pixels";
        return nullptr;
    }
    if (kind == "controller")
    {
        event.type = InputScriptEvent::kController;
        // The count is tested before words[2] is read, and four words also cover the action read
        // from words[3] below.
        if (words.size() < 4 || !ParseInt(words[2], 0, 15, event.controller))
            return "a controller event is: <frame> controller <0..15> connect|button|stick|pause|disconnect ...";
        const std::string& action = words[3];
        if (action == "connect")
        {
            event.controllerAction = InputScriptEvent::kControllerConnect;
            // next walks over the optional "motion" word. In "5 controller 0 connect extended
            // motion Pad wired" it goes from 4 to 5 to 6, and the 8 words equal 6 + 2; without
            // "motion" it stops at 5 and 7 words are needed. The minimum of 7 keeps words[5] in
            // range.
            size_t next = 4;
            if (words.size() < 7 || (words[next] != "extended" && words[next] != "basic"))
                return "a controller connects: connect extended|basic [motion] <vendor> wired|wireless|forwarded";
            event.extended = words[next++] == "extended";
            if (words[next] == "motion")
            {
                event.motion = true;
                ++next;
            }
            if (words.size() != next + 2)
                return "a controller connects: connect extended|basic [motion] <vendor> wired|wireless|forwarded";
            event.text = words[next];
            const std::string& connection = words[next + 1];
            if (connection == "wired")
                event.connection = 0;
            else if (connection == "wireless")
                event.connection = 1;
            else if (connection == "forwarded")
                event.connection = 2;
            else
                return "a controller is wired, wireless or forwarded";
            return nullptr;
        }
        if (action == "button")
        {
            event.controllerAction = InputScriptEvent::kControllerButton;
            static const char* const kButtons[] = {"a", "b", "x", "y", "up", "down", "left", "right",
                                                   "left-shoulder", "right-shoulder", "left-trigger", "right-trigger"};
            if (words.size() != 6)
                return "a controller button is: button <name> <value>";
            bool known = false;
            for (const char* button : kButtons)
                known = known || words[4] == button;
            if (!known)
                return "unknown controller button";
            // The button travels by name in text, and its value in x.
            event.text = words[4];
            if (!ParseCoordinate(words[5], event.x) || event.x < 0.0f || event.x > 1.0f)
                return "a button value is a number from 0 to 1";
            return nullptr;
        }
        if (action == "stick")
        {
            event.controllerAction = InputScriptEvent::kControllerStick;
            if (words.size() != 7 || (words[4] != "left" && words[4] != "right"))
                return "a controller stick is: stick left|right <x> <y>";
            // The finger field carries the stick here: 0 for left, 1 for right.
            event.finger = words[4] == "left" ? 0 : 1;
            if (!ParseCoordinate(words[5], event.x) || !ParseCoordinate(words[6], event.y) ||
                std::fabs(event.x) > 1.0f || std::fabs(event.y) > 1.0f)
                return "a stick position is a pair of numbers from -1 to 1";
            return nullptr;
        }
        // Pause and disconnect take no arguments; with extra words they fall through to the
        // general usage message, as an unknown action does.
        if (action == "pause" && words.size() == 4)
        {
            event.controllerAction = InputScriptEvent::kControllerPause;
            return nullptr;
        }
        if (action == "disconnect" && words.size() == 4)
        {
            event.controllerAction = InputScriptEvent::kControllerDisconnect;
            return nullptr;
        }
        return "a controller event is: <frame> controller <0..15> connect|button|stick|pause|disconnect ...";
    }
    if (kind == "rotate")
    {
        event.type = InputScriptEvent::kRotate;
        if (words.size() != 3 || words[2].size() != 1 || words[2][0] < '1' || words[2][0] > '4')
            return "a rotation is: <frame> rotate <1..4>";
        // One character from '1' to '4' becomes its number, the range HeadlessRotateDevice takes
        // for an orientation.
        event.orientation = words[2][0] - '0';
        return nullptr;
    }
    if (kind == "accel")
    {
        event.type = InputScriptEvent::kAccel;
        if (words.size() != 5)
            return "an accelerometer sample is: <frame> accel <x> <y> <z>";
        // Accelerations go through the pixel parser, so its limit of 1e7 either way holds for them
        // too.
        if (!ParseCoordinate(words[2], event.x) || !ParseCoordinate(words[3], event.y) ||
            !ParseCoordinate(words[4], event.z))
            return "an acceleration is not a finite number";
        return nullptr;
    }
    if (kind == "mouse")
    {
        event.type = InputScriptEvent::kMouse;
        if (words.size() != 4)
            return "a pointer event is: <frame> mouse <x> <y>";
        if (!ParseCoordinate(words[2], event.x) || !ParseCoordinate(words[3], event.y))
            return "a pointer position is not a finite number of pixels";
        return nullptr;
    }
    if (kind == "load")
    {
        event.type = InputScriptEvent::kLoadScene;
        if (words.size() < 3 || words.size() > 4)
            return "a scene load is: <frame> load <build index>|<name> [single|additive]";
        // A word that reads as a whole number from 0 up is a build index, quoted or not; anything
        // else is a scene name, marked by a buildIndex of -1. So "3" loads by index, while "-1" is
        // taken as a name.
        if (!ParseInt(words[2], 0, INT32_MAX, event.buildIndex))
        {
            if (words[2].empty())
                return "the scene has no name";
            event.sceneName = words[2];
            event.buildIndex = -1;
        }
        if (words.size() == 4)
        {
            if (words[3] == "additive")
                event.additive = true;
            else if (words[3] != "single")
                return "a scene loads single or additive";
        }
        return nullptr;
    }
    if (kind == "keyboard")
    {
        event.type = InputScriptEvent::kKeyboard;
        // The text has to be one word, so text with spaces needs quotes. An empty quoted text is
        // accepted.
        if (words.size() == 4 && words[2] == "type")
        {
            event.keyboardAction = InputScriptEvent::kKeyboardType;
            event.text = words[3];
            return nullptr;
        }
        if (words.size() == 3 && words[2] == "submit")
        {
            event.keyboardAction = InputScriptEvent::kKeyboardSubmit;
            return nullptr;
        }
        if (words.size() == 3 && words[2] == "cancel")
        {
            event.keyboardAction = InputScriptEvent::kKeyboardCancel;
            return nullptr;
        }
        return "a keyboard event is: <frame> keyboard type <text>|submit|cancel";
    }
    if (kind == "app")
    {
        event.type = InputScriptEvent::kApp;
        static const struct
        {
            const char* name;
            InputScriptEvent::AppAction action;
        } kActions[] = {
            {"resign", InputScriptEvent::kAppResign},
            {"activate", InputScriptEvent::kAppActivate},
            {"background", InputScriptEvent::kAppBackground},
            {"foreground", InputScriptEvent::kAppForeground},
            {"memory-warning", InputScriptEvent::kAppMemoryWarning},
            {"terminate", InputScriptEvent::kAppTerminate},
        };
        // With a wrong number of words or an unknown action, control reaches the usage message
        // below.
        if (words.size() == 3)
        {
            for (const auto& entry : kActions)
            {
                if (words[2] == entry.name)
                {
                    event.appAction = entry.action;
                    return nullptr;
                }
            }
        }
        return "an application event is: <frame> app resign|activate|background|foreground|memory-warning|terminate";
    }
    if (kind == "screen")
    {
        event.type = InputScriptEvent::kScreen;
        int32_t width = 0, height = 0;
        if (words.size() == 6 && words[2] == "connect")
        {
            if (!ParseInt(words[3], 1, 16384, width) || !ParseInt(words[4], 1, 16384, height))
                return "a screen's sides are whole numbers of pixels from 1 to 16384";
            // The scale shares the z field, and the test is inclusive at both ends.
            if (!ParseCoordinate(words[5], event.z) || !(event.z >= 1.0f && event.z <= 4.0f))
                return "a screen's scale is a number from 1 to 4";
            // For screens, down tells connect from disconnect. The sides go into x and y: "screen
            // connect 1920 1080 2" gives x 1920, y 1080 and z 2. Whole numbers up to 16384 are
            // exact in a float.
            event.down = true;
            event.x = static_cast<float>(width);
            event.y = static_cast<float>(height);
            return nullptr;
        }
        if (words.size() == 4 && words[2] == "disconnect")
        {
            // The finger field holds the screen index. Index 0 is refused, as the main screen
            // cannot be disconnected.
            if (!ParseInt(words[3], 1, 8191, event.finger))
                return "a disconnected screen is named by its index from 1 (the main screen stays)";
            event.down = false;
            return nullptr;
        }
        return "a screen event is: <frame> screen connect <width> <height> <scale> | <frame> screen disconnect <index>";
    }
    if (kind == "gamekit")
    {
        event.type = InputScriptEvent::kGameKit;
        if (words.size() != 3 || (words[2] != "sign-in" && words[2] != "cancel" && words[2] != "dismiss"))
            return "a game-centre view event is: <frame> gamekit sign-in|cancel|dismiss";
        event.text = words[2];
        return nullptr;
    }
    if (kind == "open-url")
    {
        event.type = InputScriptEvent::kOpenURL;
        if (words.size() < 3 || words.size() > 5 || words[2].empty())
            return "a URL opening is: <frame> open-url <url> [source] [annotation]";
        event.text = words[2];
        // The flags keep a missing argument apart from an empty one: a quoted empty source sets
        // hasSource with an empty string. An annotation can follow only a source, since position
        // alone tells them apart.
        event.hasSource = words.size() >= 4;
        if (event.hasSource)
            event.source = words[3];
        event.hasAnnotation = words.size() == 5;
        if (event.hasAnnotation)
            event.annotation = words[4];
        return nullptr;
    }
    if (kind == "quit")
    {
        event.type = InputScriptEvent::kQuit;
        if (words.size() != 2)
            return "a quit event has no arguments";
        return nullptr;
    }
    return "unknown event";
}
} // namespace

// Returns the number of lines skipped as faulty. New events join those already in m_Events, so
// several texts can be parsed one after another into a single timeline.
int InputScript::Parse(const std::string& text, const char* name)
{
    int errors = 0;
    int lineNumber = 0;
    size_t start = 0;
    std::vector<std::string> words;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++lineNumber;
        std::string line = text.substr(start, end - start);
        // Steps past the newline. A last line without one is still read, and a newline at the very
        // end does not produce an extra empty line.
        start = end + 1;
        // Files with CR LF line ends would otherwise leave the '\r' attached to the last word, and
        // "quit\r" would be an unknown event.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLineLength)
        {
            ScriptError(name, lineNumber, "the line is longer than 1024 characters");
            ++errors;
            continue;
        }
        // The number parsers work on C strings and stop at a NUL, so a coordinate with one inside
        // would be accepted with its tail ignored.
        if (line.find('\0') != std::string::npos)
        {
            ScriptError(name, lineNumber, "the line holds a NUL character");
            ++errors;
            continue;
        }
        if (!SplitWords(line, words))
        {
            ScriptError(name, lineNumber, "a double quote is not closed");
            ++errors;
            continue;
        }
        // Blank lines and lines with nothing but a comment are not errors, though they still count
        // in the line numbers.
        if (words.empty())
            continue;
        // A fresh event for each line keeps values of an earlier or rejected line from leaking
        // into this one.
        InputScriptEvent event;
        if (const char* problem = ParseEvent(words, event))
        {
            ScriptError(name, lineNumber, problem);
            ++errors;
            continue;
        }
        m_Events.push_back(event);
    }
    // Lines may come in any frame order. The stable sort keeps events of one frame in the order
    // they were written: frames 5, 2, 5 become 2, then the first 5, then the second, so a key's
    // down stays ahead of its up.
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
    return errors;
}

// False means the file could not be read or was too large, and then no events are added. Faulty
// lines do not make it fail: they are logged by Parse, whose count is not passed on.
bool InputScript::Load(const char* path)
{
    std::string text;
    const SmallFileResult result = ReadSmallFile(path, kMaxFileSize, text);
    if (result == kSmallFileUnreadable)
    {
        // The path may be null here, and %s needs a string.
        core::string message = Format("Input script '%s' could not be read.", path != nullptr ? path : "");
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (result == kSmallFileTooLarge)
    {
        core::string message = Format("Input script '%s' is larger than 16 MiB and is not played.", path);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return false;
    }
    Parse(text, path);
    return true;
}

// Replaces the contents of events with pointers into m_Events, in playing order. They are not
// owned and must not be kept across a later Parse or Load, which can move the events. A frame
// without events gives an empty list.
void InputScript::GetEventsOfFrame(int32_t frame, std::vector<const InputScriptEvent*>& events) const
{
    events.clear();
    // The binary search finds the first event not earlier than frame; the loop then takes the run
    // with exactly that frame.
    auto it = std::lower_bound(m_Events.begin(), m_Events.end(), frame,
                               [](const InputScriptEvent& event, int32_t value) { return event.frame < value; });
    for (; it != m_Events.end() && it->frame == frame; ++it)
        events.push_back(&*it);
}

// The sort puts the latest frame at the back. Parsed frames start at 0, so -1 can only mean that
// there are no events.
int32_t InputScript::GetLastFrame() const
{
    return m_Events.empty() ? -1 : m_Events.back().frame;
}
