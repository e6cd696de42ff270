/*
 * Wraps a native event record: the properties pass the managed object to engine natives, and the
 * tests, equality, hash and text are worked out from those properties. KeyboardEventFromString
 * strips modifier markers, looks the rest up in a name table, then takes it as one character, then
 * as a KeyCode name, and writes the result through the setters. The current and master events are
 * class-wide statics, which Internal_MakeMasterEventCurrent sets together with the native side.
 * The record comes from Init, so an object must go through a constructor before its properties are
 * used, as NewEvent sees to.
 */
#include "Managed/DorodEngine/IMGUIModule/Event.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/KeyCode.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>

namespace DorodEngine
{
namespace
{
constexpr int32_t kEventKeyDown = 4;
constexpr int32_t kEventKeyUp = 5;
constexpr int32_t kEventRepaint = 7;
constexpr int32_t kEventLayout = 8;
// Masked out in both Equals and GetHashCode; the two must ignore the same bits.
constexpr int32_t kEventCapsLock = 32;
constexpr int32_t kEventFunctionKey = 64;

// The names KeyboardEventFromString knows, at their values 0 to 48.
const char16_t* const kEventKeyNames[49] = {
    u"[0]", u"[1]", u"[2]", u"[3]", u"[4]", u"[5]", u"[6]", u"[7]", u"[8]", u"[9]", u"[.]", u"[/]", u"[-]",
    u"[+]", u"equals", u"=", u"enter", u"up", u"down", u"left", u"right", u"insert", u"home", u"end",
    u"page down", u"page up", u"pgup", u"pgdown", u"backspace", u"delete", u"tab", u"f1", u"f2", u"f3", u"f4",
    u"f5", u"f6", u"f7", u"f8", u"f9", u"f10", u"f11", u"f12", u"f13", u"f14", u"f15", u"escape", u"return",
    u"space"};

int EventKeyNameValue(const std::u16string& name)
{
    // The index found is the value EventKeyFromValue switches on, so reordering the table changes
    // key codes. The match is exact, so the caller lowers the name first.
    for (int i = 0; i < 49; ++i)
        if (name == kEventKeyNames[i])
            return i;
    return -1;
}

// What value v of the table gives: key code, character (-1 unchanged) and
// the function-key flag (1 set, 0 unchanged, -1 cleared).
struct EventKeyResult
{
    int32_t keyCode;
    int32_t character;
    int32_t functionKey;
};

EventKeyResult EventKeyFromValue(int v)
{
    // Keypad digits: "[5]" is value 5 and gives key code 261 with character '5'.
    if (v <= 9)
        return {256 + v, '0' + v, 0};
    switch (v)
    {
    case 10: return {266, '.', 0};
    case 11: return {267, '/', 0};
    case 12: return {269, '-', 0};
    case 13: return {270, '+', 0};
    case 14: case 15: return {272, '=', 0};
    case 16: return {271, 10, 0};
    case 17: return {273, -1, 1};
    case 18: return {274, -1, 1};
    case 19: return {276, -1, 1};
    case 20: return {275, -1, 1};
    case 21: return {277, -1, 1};
    case 22: return {278, -1, 1};
    case 23: return {279, -1, 1};
    case 24: case 27: return {281, -1, 1};
    case 25: case 26: return {280, -1, 1};
    case 28: return {8, -1, 1};
    case 29: return {127, -1, 1};
    case 30: return {9, -1, 0};
    case 46: return {27, -1, 0};
    case 47: return {13, 10, -1};
    case 48: return {32, 32, -1};
    // Values 31 to 45 are f1 to f15, whose codes are consecutive: "f5" is value 35 and gives 282 +
    // 4 = 286.
    default: return {282 + (v - 31), -1, 1};
    }
}

std::u16string EventManagedText(const vo::Vo2ZozString* s)
{
    return s != nullptr ? std::u16string(s->chars, s->chars + s->length) : std::u16string();
}

char16_t EventLower(char16_t c)
{
    // ASCII letters only: 'F' (70) becomes 'f' (102), while accented capitals pass unchanged.
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}
} // namespace

void Event_o::Constructor()
{
    Init(0);
}

void Event_o::Constructor(int32_t displayIndex)
{
    Init(displayIndex);
}

void Event_o::Finalize()
{
    // Cleanup destroys the native record here, so a copy of m_NativePtr must not be used beyond
    // the object's life.
    FinalizeWithNativeRelease(this, [](Event_o* self) { self->Cleanup(); }, [](Event_o*) {});
}

void Event_o::Init(int32_t displayIndex)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Event::Init(System.Int32)")(this, displayIndex);
}

void Event_o::Cleanup()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Event::Cleanup()")(this);
}

// The getter and setter macros cover properties whose native takes the object first and the value
// in its own type. SIGNATURE must be a string literal, as it is joined to the class prefix at
// compile time.
#define DORODENGINE_EVENT_GETTER(TYPE, NAME, SIGNATURE)                                                       \
    TYPE Event_o::NAME()                                                                                      \
    {                                                                                                         \
        typedef TYPE (*Native)(vo::Vo2ZozObject*);                                                            \
        return VO_INTERNAL_CALL(Native, "DorodEngine.Event::" SIGNATURE)(this);                               \
    }
#define DORODENGINE_EVENT_SETTER(TYPE, NAME, SIGNATURE)                                                       \
    void Event_o::NAME(TYPE value)                                                                            \
    {                                                                                                         \
        typedef void (*Native)(vo::Vo2ZozObject*, TYPE);                                                      \
        VO_INTERNAL_CALL(Native, "DorodEngine.Event::" SIGNATURE)(this, value);                               \
    }
DORODENGINE_EVENT_GETTER(int32_t, get_rawType, "get_rawType()")
DORODENGINE_EVENT_SETTER(int32_t, set_type, "set_type(DorodEngine.EventType)")
DORODENGINE_EVENT_GETTER(int32_t, get_modifiers, "get_modifiers()")
DORODENGINE_EVENT_SETTER(int32_t, set_modifiers, "set_modifiers(DorodEngine.EventModifiers)")
DORODENGINE_EVENT_GETTER(int32_t, get_clickCount, "get_clickCount()")
DORODENGINE_EVENT_GETTER(char16_t, get_character, "get_character()")
DORODENGINE_EVENT_SETTER(char16_t, set_character, "set_character(System.Char)")
DORODENGINE_EVENT_GETTER(vo::Vo2ZozString*, get_commandName, "get_commandName()")
DORODENGINE_EVENT_SETTER(int32_t, set_displayIndex, "set_displayIndex(System.Int32)")
#undef DORODENGINE_EVENT_GETTER
#undef DORODENGINE_EVENT_SETTER

// Key codes are 16 bits in the record.
int32_t Event_o::get_keyCode()
{
    typedef uint16_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Event::get_keyCode()")(this);
}

void Event_o::set_keyCode(int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, uint16_t);
    // Only the low 16 bits survive: 65633 would be stored as 97.
    VO_INTERNAL_CALL(Native, "DorodEngine.Event::set_keyCode(DorodEngine.KeyCode)")(this, uint16_t(value));
}

Vector2_v Event_o::get_mousePosition()
{
    Vector2_v value{};
    Internal_GetMousePosition(&value);
    return value;
}

void Event_o::Internal_GetMousePosition(Vector2_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Event::Internal_GetMousePosition(DorodEngine.Vector2&)")(this, value);
}

bool Event_o::get_isShiftDown()
{
    return (get_modifiers() & 1) != 0;
}

bool Event_o::get_isAltDown()
{
    return (get_modifiers() & 4) != 0;
}

bool Event_o::get_isKeyEvent()
{
    // Uses the filtered type, so an event hidden from the current control (type 11) counts as
    // neither a key nor a mouse event.
    const int32_t t = get_type();
    return t == kEventKeyDown || t == kEventKeyUp;
}

bool Event_o::get_isMouseEvent()
{
    const int32_t t = get_type();
    return (t >= 0 && t <= 3) || t == 16 || t == 20 || t == 21;
}

void Event_o::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    auto* statics = Event_o::vo_GetStatics();
    // Made once and then reused for every display. The static also keeps it reachable, so its
    // finaliser does not destroy the record handed to the native side below.
    if (statics->s_MasterEvent == nullptr)
        statics->s_MasterEvent = NewEvent(displayIndex);
    statics->s_MasterEvent->set_displayIndex(displayIndex);
    statics->s_Current = statics->s_MasterEvent;
    Internal_SetNativeEvent(statics->s_MasterEvent->m_NativePtr);
}

void Event_o::Internal_SetNativeEvent(intptr_t native)
{
    typedef void (*Native)(intptr_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(native);
}

void Event_o::Internal_Use()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Event::Internal_Use()")(this);
}

void Event_o::Use()
{
    // Read before Internal_Use, which changes the stored type. The warning does not stop the event
    // from being used.
    const int32_t t = get_type();
    if (t == kEventRepaint || t == kEventLayout)
        Debug_o::LogWarning(vo::Format("Event.Use() should not be called for events of type {0}", t));
    Internal_Use();
}

bool Event_o::PopEvent(Event_o* outEvent)
{
    typedef bool (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Event::PopEvent(DorodEngine.Event)")(outEvent);
}

Event_o* Event_o::KeyboardEventFromString(vo::Vo2ZozString* key)
{
    Event_o* event = NewEvent(0);
    event->set_type(kEventKeyDown);
    // Null or empty text gives a plain key-down event and logs no error.
    if (key == nullptr || key->length == 0)
        return event;
    const std::u16string text = EventManagedText(key);
    size_t at = 0;
    for (; at < text.size(); ++at)
    {
        const char16_t c = text[at];
        // Markers may come in any order and may repeat, since their bits are ORed; the first other
        // character ends the run. "^&UP" sets 2 and 4 and leaves "UP". A marker character can
        // therefore not name the key itself.
        const int32_t flag = c == u'#' ? 1 : c == u'%' ? 8 : c == u'&' ? 4 : c == u'^' ? 2 : 0;
        if (flag == 0)
            break;
        event->set_modifiers(event->get_modifiers() | flag);
    }
    std::u16string rest = text.substr(at);
    for (char16_t& c : rest)
        c = EventLower(c);
    // An empty rest, as from "#%", matches no name here and is not one character either, so it
    // ends in the error below with its modifiers kept.
    const int value = EventKeyNameValue(rest);
    if (value >= 0 && value <= 48)
    {
        const EventKeyResult result = EventKeyFromValue(value);
        event->set_keyCode(result.keyCode);
        if (result.character >= 0)
            event->set_character(char16_t(result.character));
        if (result.functionKey > 0)
            event->set_modifiers(event->get_modifiers() | kEventFunctionKey);
        else if (result.functionKey < 0)
            event->set_modifiers(event->get_modifiers() & ~kEventFunctionKey);
        return event;
    }
    if (rest.size() == 1)
    {
        event->set_character(rest[0]);
        event->set_keyCode(rest[0]);
        // With a modifier, a one-character key carries no character: "a" gives key code and
        // character 97, "#a" gives key code 97 and character 0. Table names skip this, so
        // "%#return" keeps character 10.
        if (event->get_modifiers() != 0)
            event->set_character(0);
        return event;
    }
    // A longer name is a KeyCode member's name.
    int32_t keyCode = 0;
    if (KeyCode_TryParse(rest.data(), rest.size(), true, &keyCode))
    {
        event->set_keyCode(keyCode);
        return event;
    }
    vo::Vo2ZozString* name = vo::StringNewUTF16(rest.data(), int32_t(rest.size()));
    Debug_o::LogError(vo::Format("Unable to find key name that matches '{0}'", name));
    event->set_keyCode(0);
    return event;
}

int32_t Event_o::GetHashCode()
{
    // Types that are neither key nor mouse keep 1, so without modifiers they hash to 37; key code
    // 97 gives 97 * 37 = 3589. The type is not mixed in: key-down and key-up of one key share a
    // hash.
    int32_t hash = 1;
    if (get_isKeyEvent())
        hash = get_keyCode();
    if (get_isMouseEvent())
    {
        Vector2_v position = get_mousePosition();
        hash = position.GetHashCode();
    }
    // Caps Lock is left out, as equality leaves it out.
    return hash * 37 | (get_modifiers() & ~kEventCapsLock);
}

bool Event_o::Equals(vo::Vo2ZozObject* obj)
{
    if (obj == nullptr)
        return false;
    // Needed for more than speed: types other than key and mouse end in false below, so without
    // this a repaint event would not equal itself.
    if (obj == this)
        return true;
    if (obj->klass != klass)
        return false;
    Event_o* other = static_cast<Event_o*>(obj);
    if (get_type() != other->get_type() ||
        (get_modifiers() & ~kEventCapsLock) != (other->get_modifiers() & ~kEventCapsLock))
        return false;
    // The types are already known to be equal, so testing this event's kind settles the other's.
    if (get_isKeyEvent())
        return get_keyCode() == other->get_keyCode();
    if (get_isMouseEvent())
        return get_mousePosition() == other->get_mousePosition();
    return false;
}

vo::Vo2ZozString* Event_o::ToString()
{
    const int32_t t = get_type();
    if (get_isKeyEvent())
    {
        // The character is printed as a number: "a" gives "Character:97".
        if (get_character() != 0)
            return vo::Concat("Event:", t, "   Character:", int32_t(get_character()), "   Modifiers:", get_modifiers(),
                              "   KeyCode:", get_keyCode());
        return vo::Format("Event:{0}   Modifiers: {1}   KeyCode: {2}", t, get_modifiers(), get_keyCode());
    }
    if (get_isMouseEvent())
        return vo::Format("Event: {0}   Position: {1} Modifiers: {2}", t, get_mousePosition(), get_modifiers());
    // These two types print their command name; what remains gives the bare type number, so a
    // repaint event reads "7".
    if (t == 13 || t == 14)
        return vo::Format("Event: {0}  \"{1}\"", t, get_commandName());
    return vo::Concat("", t);
}

Event_o* NewEvent(int32_t displayIndex)
{
    auto* event = static_cast<Event_o*>(vo::ObjectNewChecked(Event_o::vo_Class()));
    // The cast picks the overload that takes a display index. Allocation alone does not run Init,
    // so without this call the event would have no native record.
    vo::ConstructorThunk<static_cast<void (Event_o::*)(int32_t)>(&Event_o::Constructor)>::Call(event, displayIndex);
    return event;
}
} // namespace DorodEngine
