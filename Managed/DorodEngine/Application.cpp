/*
 * Turns managed calls into script text for the engine, and keeps the static event slots that the
 * engine's callbacks invoke. Script text is built as UTF-16 in std::u16string and becomes a
 * managed string only at the end. ScriptText picks a form by the argument's class and calls itself
 * through ListScriptText for elements, so lists can nest. The add and remove methods swap
 * delegates in the static slots, which the Call and Invoke methods read when an event arrives.
 */
#include "Managed/DorodEngine/Application.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <string>

namespace DorodEngine
{
namespace
{
Application_o::vo_Statics* ApplicationStatics()
{
    return Application_o::vo_GetStatics();
}

// Copies by length, so embedded null characters survive. It reads s at once, so callers rule out
// null first.
std::u16string Units(const vo::Vo2ZozString* s)
{
    return std::u16string(s->chars, static_cast<size_t>(s->length));
}

// The search resumes after the inserted text. Otherwise replacing one backslash with two would
// keep finding its own output and never end. The text searched for must not be empty.
void ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to)
{
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::u16string FromAscii(const char* text)
{
    std::u16string out;
    // Going through unsigned char stops sign extension: byte 0xE9 becomes U+00E9, not U+FFE9.
    for (; *text != '\0'; ++text)
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return out;
}

// A string argument: escaped, then quoted.
std::u16string QuoteScriptString(std::u16string text)
{
    // Backslashes go first, because the later steps add their own. For a"b the result is a\"b;
    // with quotes escaped first, the new backslash would be doubled and the quote would end the
    // string.
    ReplaceAll(text, u"\\", u"\\\\");
    ReplaceAll(text, u"\"", u"\\\"");
    ReplaceAll(text, u"\n", u"\\n");
    ReplaceAll(text, u"\r", u"\\r");
    // Built by count, since a plain literal holding a null would be read as an empty string.
    ReplaceAll(text, std::u16string(1, u'\0'), u"");
    // The Unicode line and paragraph separators are dropped rather than escaped.
    ReplaceAll(text, u"\u2028", u"");
    ReplaceAll(text, u"\u2029", u"");
    return u"\"" + text + u"\"";
}

std::u16string InvariantText(const std::string& text)
{
    return FromAscii(text.c_str());
}

// Declared ahead because lists and their elements call each other.
std::u16string ScriptText(vo::Vo2ZozObject* argument);

std::u16string ListScriptText(vo::Vo2ZozObject* list)
{
    std::u16string out = u"[";
    // Writes the comma before every element but the first, so none trails: 1 and a nested list of
    // 2 and 3 give [1,[2,3]].
    auto element = [&out](int64_t i, vo::Vo2ZozObject* value) {
        if (i > 0)
            out += u",";
        out += ScriptText(value);
    };
    vo::ClassInfo* k = list->klass;
    if (k->rank == 1 && k->elementClass != nullptr)
    {
        auto* array = static_cast<vo::Vo2ZozArray*>(list);
        vo::ClassInfo* elementClass = k->elementClass;
        for (uintptr_t i = 0; i < array->maxLength; ++i)
        {
            char* data = vo::ArrayData(array) + i * static_cast<uintptr_t>(k->elementSize);
            // Value types lie inline in the array, so each is boxed to give ScriptText an object
            // with a class to test; reference types are read as pointers.
            element(static_cast<int64_t>(i), elementClass->valueType ? vo::Box(elementClass, data)
                                                                      : *reinterpret_cast<vo::Vo2ZozObject**>(data));
        }
    }
    else if (k->genericDefinition == vo::ListGenericDefinition() && k->genericArgumentCount == 1)
    {
        auto* items = static_cast<vo::List<vo::Vo2ZozObject*>*>(list);
        vo::ClassInfo* elementClass = k->genericArguments[0];
        // The list's count, not the capacity of its backing array, bounds the loop, so spare slots
        // are left out.
        int32_t size = items->_size;
        for (int32_t i = 0; i < size; ++i)
        {
            // The stride comes from the type argument, since here k is the list's class and not
            // that of the backing array.
            int32_t elementSize = vo::ClassArrayElementSize(elementClass);
            char* data = vo::ArrayData(items->_items) + static_cast<size_t>(i) * static_cast<size_t>(elementSize);
            element(i, elementClass->valueType ? vo::Box(elementClass, data)
                                               : *reinterpret_cast<vo::Vo2ZozObject**>(data));
        }
    }
    return out + u"]";
}

bool IsScriptList(vo::ClassInfo* k)
{
    return k->rank == 1 || k->genericDefinition == vo::ListGenericDefinition() ||
           vo::ClassIsSubclassOf(k, vo::corlib::IList(), true);
}

// Numbers of the classes tested here go out bare; text and characters are quoted. Classes are
// compared exactly, so a Boolean, an Int64 or an enum value falls to the last branch and becomes
// its ToString text in quotes.
std::u16string ScriptText(vo::Vo2ZozObject* argument)
{
    // Must come before the class is read, as null has none.
    if (argument == nullptr)
        return u"null";
    vo::ClassInfo* k = argument->klass;
    if (k == vo::corlib::String())
        return QuoteScriptString(Units(static_cast<vo::Vo2ZozString*>(argument)));
    const void* data = vo::Unbox(argument);
    if (k == vo::corlib::Int32() || k == vo::corlib::Int16() || k == vo::corlib::UInt32() ||
        k == vo::corlib::UInt16() || k == vo::corlib::Byte())
        return InvariantText(vo::ObjectToFormattedText(argument, std::string_view()));
    else if (k == vo::corlib::Single())
        return InvariantText(vo::FormatSingle(*static_cast<const float*>(data)));
    else if (k == vo::corlib::Double())
        return InvariantText(vo::FormatDouble(*static_cast<const double*>(data)));
    else if (k == vo::corlib::Char())
    {
        char16_t c = *static_cast<const char16_t*>(data);
        // A quote character needs its own escape, giving the four characters "\"".
        if (c == u'"')
            return u"\"\\\"\"";
        return u"\"" + std::u16string(1, c) + u"\"";
    }
    else if (IsScriptList(k))
        return ListScriptText(argument);
    else
    {
        vo::Vo2ZozString* text = support::ObjectToString(argument);
        return QuoteScriptString(text != nullptr ? Units(text) : std::u16string());
    }
}

vo::Vo2ZozString* NewString(const std::u16string& text)
{
    return vo::StringNewUTF16(text.data(), static_cast<int32_t>(text.size()));
}
} // namespace

void Application_LowMemoryCallback_Hook(vo::ClassInfo* klass)
{
    klass->name = "LowMemoryCallback";
    klass->declaringType = Application_o::vo_Class();
}

void Application_LogCallback_Hook(vo::ClassInfo* klass)
{
    klass->name = "LogCallback";
    klass->declaringType = Application_o::vo_Class();
}

void Application_o::add_lowMemory(Application_LowMemoryCallback_o* value)
{
    // Combining delegates yields a new one, so the slot's address is passed for the result to be
    // stored back.
    AtomicCombineDelegate(&ApplicationStatics()->lowMemory, value);
}
void Application_o::remove_lowMemory(Application_LowMemoryCallback_o* value)
{
    AtomicRemoveDelegate(&ApplicationStatics()->lowMemory, value);
}
void Application_o::add_logMessageReceived(Application_LogCallback_o* value)
{
    AtomicCombineDelegate(&ApplicationStatics()->s_LogCallbackHandler, value);
}
void Application_o::remove_logMessageReceived(Application_LogCallback_o* value)
{
    AtomicRemoveDelegate(&ApplicationStatics()->s_LogCallbackHandler, value);
}
void Application_o::add_logMessageReceivedThreaded(Application_LogCallback_o* value)
{
    AtomicCombineDelegate(&ApplicationStatics()->s_LogCallbackHandlerThreaded, value);
}
void Application_o::remove_logMessageReceivedThreaded(Application_LogCallback_o* value)
{
    AtomicRemoveDelegate(&ApplicationStatics()->s_LogCallbackHandlerThreaded, value);
}
void Application_o::add_onBeforeRender(DorodAction_o* value)
{
    AtomicCombineDelegate(&ApplicationStatics()->onBeforeRender, value);
}
void Application_o::remove_onBeforeRender(DorodAction_o* value)
{
    AtomicRemoveDelegate(&ApplicationStatics()->onBeforeRender, value);
}

void Application_o::CallLowMemory()
{
    // The slot is read once into a local, so an unsubscribe between the test and the call cannot
    // turn it null.
    Application_LowMemoryCallback_o* handler = ApplicationStatics()->lowMemory;
    if (handler != nullptr)
        handler->Invoke();
}

void Application_o::CallLogCallback(vo::Vo2ZozString* logString, vo::Vo2ZozString* stackTrace, int32_t type,
                                 bool invokedOnMainThread)
{
    Application_o::vo_Statics* statics = ApplicationStatics();
    if (invokedOnMainThread)
    {
        Application_LogCallback_o* handler = statics->s_LogCallbackHandler;
        if (handler != nullptr)
            handler->Invoke(logString, stackTrace, type);
    }
    // Read only after the main-thread handler has returned, so a change that handler makes to this
    // slot already counts for the same message.
    Application_LogCallback_o* threaded = statics->s_LogCallbackHandlerThreaded;
    if (threaded != nullptr)
        threaded->Invoke(logString, stackTrace, type);
}

void Application_o::InvokeOnBeforeRender()
{
    DorodAction_o* handler = ApplicationStatics()->onBeforeRender;
    if (handler != nullptr)
        handler->Invoke();
}

vo::Vo2ZozString* Application_o::ArgumentToScriptText(vo::Vo2ZozObject* argument)
{
    return NewString(ScriptText(argument));
}

vo::Vo2ZozString* Application_o::BuildInvocationText(vo::Vo2ZozString* functionName, vo::Array<vo::Vo2ZozObject*>* args)
{
    // Checked before any text is built. A null function name is accepted and counts as empty, so
    // one argument 1 gives (1);
    vo::NullCheck(args);
    std::u16string text = functionName != nullptr ? Units(functionName) : std::u16string();
    text += u"(";
    // With no arguments the loop is skipped and f gives f();
    for (uintptr_t i = 0; i < args->maxLength; ++i)
    {
        if (i > 0)
            text += u",";
        text += ScriptText(args->Data()[i]);
    }
    text += u");";
    return NewString(text);
}

void Application_o::ExternalCall(vo::Vo2ZozString* functionName, vo::Array<vo::Vo2ZozObject*>* args)
{
    Internal_ExternalCall(BuildInvocationText(functionName, args));
}

void Application_o::ExternalEval(vo::Vo2ZozString* script)
{
    vo::NullCheck(script);
    // The length test keeps an empty script from indexing before its first character. Only the
    // very last character counts: a() becomes a(); while a script ending in a semicolon and a
    // space gets another semicolon.
    if (script->length > 0 && script->chars[script->length - 1] != u';')
        script = NewString(Units(script) + u";");
    Internal_ExternalCall(script);
}

} // namespace DorodEngine
