/*
 * Builds one-line-per-frame call traces from live stack frames, flattens an exception chain into a
 * message and a trace, and rewrites the runtime's raw trace text line by line. The work is done on
 * std::u16string values, which become managed strings at the end. The formatter and the rewriter
 * share the static projectFolder, which has to be set before them if paths are to come out
 * relative to it. It is kept with forward slashes, so both convert a path the same way before
 * matching. ExtractStringFromExceptionInternal ends its trace with the output of
 * ExtractFormattedStackTrace, while PostprocessStacktrace works on text alone.
 */
#include "Managed/DorodEngine/StackTraceUtility.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>
#include <string>

namespace DorodEngine
{
namespace
{
// The fixed texts of the trace forms.
constexpr char16_t kNewLine[] = u"\n";
constexpr char16_t kNamespaceSeparator[] = u".";
constexpr char16_t kNameSeparator[] = u":";
constexpr char16_t kOpen[] = u"(";
constexpr char16_t kClose[] = u")";
constexpr char16_t kComma[] = u", ";
constexpr char16_t kAt[] = u" (at ";
constexpr char16_t kMessageSeparator[] = u": ";
constexpr char16_t kRethrow[] = u"Rethrow as ";
constexpr char16_t kPathSearch[] = u"\\";
constexpr char16_t kPathReplacement[] = u"/";
// Frames of these classes and namespaces, and of the one method below, are
// the logging front ends: their lines carry no location.
struct FrontEnd
{
    const char* namespaze;
    const char* name;
};
constexpr FrontEnd kFrontEndClasses[] = {
    {"DorodEngine", "Debug"},
    {"DorodEngine", "Logger"},
    {"DorodEngine", "DebugLogHandler"},
    {"DorodEngine", "StackTraceUtility"},
};
constexpr FrontEnd kFrontEndMethodClass = {"DorodEngine", "Application"};
constexpr const char* kFrontEndMethod = "CallLogCallback";
// The raw trace's markers.
constexpr const char16_t* kSystemPrefixes[] = {u"at System.", u"at Mono.", u"at Vo2Zoz.",
                                               u"System.",    u"Mono.",    u"Vo2Zoz."};
constexpr char16_t kUnmanagedFrame[] = u"at (wrapper managed-to-native)";
constexpr char16_t kStopMarker[] = u"at System.Reflection.MethodBase.Invoke";
constexpr char16_t kLocationMarker[] = u" [0x";
constexpr const char16_t* kWrapperMarkers[] = {u"(wrapper delegate-invoke)", u"(wrapper runtime-invoke)",
                                               u"(wrapper remoting-invoke-with-check)"};
constexpr char16_t kOpeningBracket[] = u"[";
constexpr char16_t kClosingBracket[] = u"]";
constexpr char16_t kFramePrefix[] = u"at ";
constexpr char16_t kOffsetMarker[] = u" [0x";
constexpr char16_t kFiller[] = u"<Module>.";
constexpr char16_t kFileMarker[] = u" in: ";
static_assert(sizeof(kFramePrefix) / sizeof(char16_t) - 1 == 3, "the frame prefix is three characters");
static_assert(sizeof(kFileMarker) / sizeof(char16_t) - 1 == 5, "the file marker is five characters");

using Text = std::u16string;

Text ToText(const vo::Vo2ZozString* s)
{
    return s != nullptr ? Text(s->chars, static_cast<size_t>(s->length)) : Text();
}

// UTF-16 never needs more units than UTF-8 has bytes, so the byte count is a large enough buffer;
// the converter's result then cuts it to size. A two-byte "é" starts with two units and ends with
// one.
Text ToText(const char* utf8)
{
    size_t length = std::strlen(utf8);
    Text out(length, u'\0');
    out.resize(vo::UTF8ToUTF16(utf8, length, out.data()));
    return out;
}

vo::Vo2ZozString* ToString(const Text& text)
{
    return vo::StringNewUTF16(text.data(), static_cast<int32_t>(text.size()));
}

// compare clamps the range to the text's end, so a text shorter than the prefix is simply unequal
// and needs no length test.
bool StartsWith(const Text& text, const char16_t* prefix)
{
    return text.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

bool EndsWith(const Text& text, const char16_t* suffix)
{
    // The length test has to come first, because size() - n would wrap around for a text shorter
    // than the suffix.
    size_t n = std::char_traits<char16_t>::length(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

void ReplaceAll(Text& text, const Text& search, const Text& replacement)
{
    // An empty search text matches at every position, so the loop below would never end.
    // PostprocessStacktrace relies on this when no folder is set.
    if (search.empty())
        return;
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (size_t at = text.find(search); at != Text::npos; at = text.find(search, at + replacement.size()))
        text.replace(at, search.size(), replacement);
}

// Besides the blanks and line separators, the byte order mark 0xfeff counts as white space, so a
// line holding nothing else trims to empty.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000 || c == 0xfeff;
}

Text Trim(const Text& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

Text ProjectFolder()
{
    return ToText(StackTraceUtility_get_ProjectFolder());
}

// A missing namespace is compared as an empty one. The listed classes match with all their
// methods, but Application matches for CallLogCallback alone, so its other methods keep their
// location.
bool IsFrontEnd(const vo::ClassInfo* klass, const vo::MethodInfo* method)
{
    const char* ns = klass->namespaze != nullptr ? klass->namespaze : "";
    for (const FrontEnd& f : kFrontEndClasses)
        if (std::strcmp(ns, f.namespaze) == 0 && std::strcmp(klass->name, f.name) == 0)
            return true;
    return std::strcmp(ns, kFrontEndMethodClass.namespaze) == 0 &&
           std::strcmp(klass->name, kFrontEndMethodClass.name) == 0 && std::strcmp(method->name, kFrontEndMethod) == 0;
}

// The prefixes end in a dot, so "System.Int32" matches and "Systematic.Run" does not. They come
// with and without "at ", which lets raw trace lines and bare type names share this test.
bool IsSystemLine(const Text& line)
{
    for (const char16_t* prefix : kSystemPrefixes)
        if (StartsWith(line, prefix))
            return true;
    return false;
}
} // namespace

void StackTraceUtility_o::SetProjectFolder(vo::Vo2ZozString* folder)
{
    Text text = ToText(vo::NullCheck(folder));
    // Both users of the folder turn paths into slashes before they look for it, so a folder stored
    // with backslashes would not match. The ending matters too: with "/project/" the path
    // "/project/Assets/A.cs" becomes "Assets/A.cs", with "/project" it becomes "/Assets/A.cs".
    ReplaceAll(text, kPathSearch, kPathReplacement);
    StackTraceUtility_o::vo_GetStatics()->projectFolder = ToString(text);
}

vo::Vo2ZozString* StackTraceUtility_get_ProjectFolder()
{
    return StackTraceUtility_o::vo_GetStatics()->projectFolder;
}

vo::Vo2ZozString* StackTraceUtility_o::ExtractStackTrace()
{
    return StackTraceUtility_o::ExtractFormattedStackTrace(vo::StackTraceNew(1, true));
}

vo::Vo2ZozString* StackTraceUtility_o::ExtractFormattedStackTrace(vo::StackTrace_o* trace)
{
    Text out;
    out.reserve(255);
    const Text folder = ProjectFolder();
    int32_t count = vo::StackTrace_get_FrameCount(vo::NullCheck(trace));
    for (int32_t i = 0; i < count; ++i)
    {
        vo::StackFrame_o* frame = vo::StackTrace_GetFrame(trace, i);
        const vo::MethodInfo* method = frame != nullptr ? vo::MethodFromObject(vo::StackFrame_GetMethod(frame)) : nullptr;
        vo::ClassInfo* type = vo::MethodGetDeclaringType(method);
        // A frame without a method or a declaring type has nothing to print and leaves no line, so
        // the result can have fewer lines than the trace has frames.
        if (method == nullptr || type == nullptr)
            continue;
        // A class in the global namespace is printed without a leading dot.
        if (type->namespaze != nullptr && type->namespaze[0] != '\0')
            out += ToText(type->namespaze) + kNamespaceSeparator;
        out += ToText(type->name) + kNameSeparator + ToText(method->name) + kOpen;
        for (uint8_t p = 0; p < method->parameterCount; ++p)
        {
            char name[256];
            if (p > 0)
                out += kComma;
            // The short name is copied into a Text at once, since the buffer lives for this one
            // parameter only.
            out += ToText(vo::TypeGetShortName(method->parameters[p], name, sizeof(name)));
        }
        out += kClose;
        vo::Vo2ZozString* fileName = vo::StackFrame_GetFileName(frame);
        // Without a file name, or for a logging front end, the line ends after the parameter list.
        if (fileName != nullptr && !IsFrontEnd(type, method))
        {
            Text file = ToText(fileName);
            Text normalised = file;
            ReplaceAll(normalised, kPathSearch, kPathReplacement);
            // Only a path inside the project folder is replaced by its normalised, shortened form;
            // any other path keeps its own separators.
            if (!folder.empty() && StartsWith(normalised, folder.c_str()))
                file = normalised.substr(folder.size());
            out += kAt + file + kNameSeparator + ToText(std::to_string(vo::StackFrame_GetFileLineNumber(frame)).c_str()) +
                   kClose;
        }
        out += kNewLine;
    }
    return ToString(out);
}

void StackTraceUtility_o::ExtractStringFromExceptionInternal(vo::Vo2ZozObject* exceptionObject,
                                                             vo::Vo2ZozString** message, vo::Vo2ZozString** stackTrace)
{
    if (exceptionObject == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                      "ExtractStringFromExceptionInternal called with null exception"));
    auto* e = static_cast<vo::Vo2ZozException*>(vo::IsInst(exceptionObject, vo::corlib::Exception()));
    if (e == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                      "ExtractStringFromExceptionInternal called with an object that is not a "
                                      "System.Exception"));
    Text messageText;
    Text trace;
    trace.reserve(e->stackTrace != nullptr ? static_cast<size_t>(e->stackTrace->length) * 2 : 512);
    // Walks from the outermost exception inwards and puts each trace in front of what is there.
    // For an outer A with an inner B, the first pass gives "Rethrow as A" above A's trace, and the
    // second puts B's trace above both.
    for (vo::Vo2ZozException* current = e; current != nullptr; current = current->innerException)
    {
        Text ownTrace = ToText(current->stackTrace);
        // Only the first pass finds the trace empty, because each pass that has a successor adds a
        // rethrow line.
        trace = trace.empty() ? ownTrace : ownTrace + kNewLine + trace;
        Text line = ToText(current->klass->name);
        if (current->message != nullptr && !Trim(ToText(current->message)).empty())
            line += kMessageSeparator + ToText(current->message);
        // Overwritten on each pass, so the innermost exception's line is what remains.
        messageText = line;
        if (current->innerException != nullptr)
            trace = kRethrow + line + kNewLine + trace;
    }
    // The outputs are written after all the text is built, so the argument exceptions above leave
    // both of them untouched.
    Text out = trace + kNewLine + ToText(StackTraceUtility_o::ExtractFormattedStackTrace(vo::StackTraceNew(1, true)));
    *vo::NullCheck(message) = ToString(messageText);
    *vo::NullCheck(stackTrace) = ToString(out);
}

vo::Vo2ZozString* StackTraceUtility_o::PostprocessStacktrace(vo::Vo2ZozString* oldString,
                                                             bool stripEngineInternalInformation)
{
    if (oldString == nullptr)
        return vo::StringNew("");
    const Text text = ToText(oldString);
    std::vector<Text> pieces;
    for (size_t begin = 0;;)
    {
        size_t end = text.find(u'\n', begin);
        // Trimming also removes the carriage return of a "\r\n" line end, and the indentation that
        // would defeat the prefix tests below.
        pieces.push_back(Trim(text.substr(begin, end == Text::npos ? Text::npos : end - begin)));
        if (end == Text::npos)
            break;
        begin = end + 1;
    }
    const Text folder = ProjectFolder();
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        Text line = pieces[i];
        if (line.empty() || line[0] == u'\n' || StartsWith(line, kUnmanagedFrame))
            continue;
        if (stripEngineInternalInformation)
        {
            // This test must precede the system-line test, which would match the same line.
            // Everything from the reflection call downwards is dropped.
            if (StartsWith(line, kStopMarker))
                break;
            // Of a run of system lines only the last is kept, cut at " [0x" so that it shows no
            // file. For System.A, System.B, Game.C the first is dropped and the second stays
            // without a location. The final piece has no successor and skips this step.
            if (i + 1 < pieces.size() && IsSystemLine(line))
            {
                if (IsSystemLine(pieces[i + 1]))
                    continue;
                size_t location = line.find(kLocationMarker);
                if (location != Text::npos)
                    line.resize(location);
            }
        }
        // Wrapper frames are dropped whether or not stripping is on; lines wholly in square
        // brackets go only when it is.
        bool wrapper = false;
        for (const char16_t* marker : kWrapperMarkers)
            wrapper = wrapper || line.find(marker) != Text::npos;
        if (wrapper ||
            (stripEngineInternalInformation && StartsWith(line, kOpeningBracket) && EndsWith(line, kClosingBracket)))
            continue;
        // The prefix is removed only now, because the tests above look for lines that start with
        // "at ".
        if (StartsWith(line, kFramePrefix))
            line.erase(0, 3);
        // From here "Game.C.Run () [0x0001b] in: /project/C.cs:12" first loses its offset, then
        // the folder "/project/", and ends as "Game.C.Run () (at C.cs:12)".
        size_t offset = line.find(kOffsetMarker);
        if (offset != Text::npos)
        {
            size_t closing = line.find(kClosingBracket, offset);
            if (closing != Text::npos && closing > offset)
                line.erase(offset, closing - offset + 1);
        }
        ReplaceAll(line, kFiller, u"");
        // Slashes are unified before the folder is removed, since the stored folder contains no
        // backslashes.
        ReplaceAll(line, kPathSearch, kPathReplacement);
        // An empty folder (before the engine set one) removes nothing.
        ReplaceAll(line, folder, u"");
        for (char16_t& c : line)
            if (c == u'\\')
                c = u'/';
        // The last marker is taken, so an earlier " in: " within the line stays as it is.
        size_t file = line.rfind(kFileMarker);
        if (file != Text::npos)
        {
            line.erase(file, 5);
            line.insert(file, kAt);
            line += kClose;
        }
        out += line + kNewLine;
    }
    return ToString(out);
}

bool StackTraceUtility_o::IsSystemStacktraceType(vo::Vo2ZozObject* name)
{
    // The object is cast first and checked for null after that; the test itself is the one
    // PostprocessStacktrace applies to its lines.
    auto* s = static_cast<vo::Vo2ZozString*>(vo::CastClass(name, vo::corlib::String()));
    return IsSystemLine(ToText(vo::NullCheck(s)));
}
} // namespace DorodEngine
