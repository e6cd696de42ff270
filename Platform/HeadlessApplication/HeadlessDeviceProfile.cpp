/*
 * Fills a device profile from "key=value" text and derives pixel sizes and a processor count from
 * it. Load reads the file and hands its text to Parse, which splits it into lines and passes each
 * trimmed pair to ApplyProfileValue. That looks the key up in tables of text, integer and number
 * fields, then tries the idiom. A bad line is logged and skipped without stopping the rest, and
 * the field it names keeps its earlier value.
 */
#include "Platform/HeadlessApplication/HeadlessDeviceProfile.h"

#include "Platform/HeadlessApplication/SmallFile.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace
{
// Dropping '\r' lets files with CRLF line ends parse like the others. Text of nothing but spaces
// comes back empty, since the second loop stops at start.
std::string TrimProfileSpaces(const std::string& text)
{
    size_t start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(start, end - start);
}

// Writes value only on success. The empty check is needed because strtoll stops at the terminator
// of an empty string and answers 0, which would pass as a number. Trailing characters fail: for
// "12px" end stops at 'p'.
bool ParseProfileInteger(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    // strtoll sets errno on overflow but never clears it, so a stale error would otherwise reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool ParseProfileNumber(const std::string& text, double minimum, double maximum, float& value)
{
    if (text.empty() || text.size() > 32)
        return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // strtod also accepts "nan" and "inf". A NaN compares false with both bounds, so the range
    // check alone would let it through.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed) || parsed < minimum || parsed > maximum)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// Applies one key; on failure answers what is wrong.
const char* ApplyProfileValue(HeadlessDeviceProfile& profile, const std::string& key, const std::string& value)
{
    struct TextKey
    {
        const char* key;
        std::string HeadlessDeviceProfile::*field;
    };
    static const TextKey kTexts[] = {
        {"model", &HeadlessDeviceProfile::model},
        {"name", &HeadlessDeviceProfile::name},
        {"systemName", &HeadlessDeviceProfile::systemName},
        {"systemVersion", &HeadlessDeviceProfile::systemVersion},
        {"vendorIdentifier", &HeadlessDeviceProfile::vendorIdentifier},
        {"advertisingIdentifier", &HeadlessDeviceProfile::advertisingIdentifier},
    };
    for (const TextKey& entry : kTexts)
    {
        if (key == entry.key)
        {
            // The length counts bytes, not characters, and a value of exactly the limit is
            // accepted. An empty value is accepted too and clears the field.
            if (value.size() > HeadlessDeviceProfile::kMaxTextLength)
                return "the text is longer than 256 bytes";
            profile.*entry.field = value;
            return nullptr;
        }
    }
    struct IntegerKey
    {
        const char* key;
        int64_t minimum, maximum;
    };
    // These upper bounds also keep the narrowing casts to int32_t below from losing anything.
    static const IntegerKey kIntegers[] = {
        {"screenWidth", 1, 16384}, {"screenHeight", 1, 16384},   {"processors", 1, 1024},
        {"memoryMB", 1, 1048576},  {"reachability", 0, 2},       {"p3", 0, 1},
        {"cameraPermission", 0, 3},
    };
    for (const IntegerKey& entry : kIntegers)
    {
        if (key != entry.key)
            continue;
        int64_t number = 0;
        if (!ParseProfileInteger(value, entry.minimum, entry.maximum, number))
            return "the value is not a whole number in its range";
        // The final else takes whatever key is left, now cameraPermission. A key added to
        // kIntegers needs its own branch before it, or its value would land there.
        if (key == "screenWidth")
            profile.screenWidthPoints = static_cast<int32_t>(number);
        else if (key == "screenHeight")
            profile.screenHeightPoints = static_cast<int32_t>(number);
        else if (key == "processors")
            profile.processors = static_cast<int32_t>(number);
        else if (key == "memoryMB")
            profile.memoryMB = number;
        else if (key == "reachability")
            profile.reachability = static_cast<int32_t>(number);
        else if (key == "p3")
            profile.p3 = number != 0;
        else
            profile.cameraPermission = static_cast<int32_t>(number);
        return nullptr;
    }
    struct NumberKey
    {
        const char* key;
        double minimum, maximum;
        float HeadlessDeviceProfile::*field;
    };
    static const NumberKey kNumbers[] = {
        {"screenScale", 1.0, 4.0, &HeadlessDeviceProfile::screenScale},
        {"safeAreaTop", 0.0, 16384.0, &HeadlessDeviceProfile::safeAreaTop},
        {"safeAreaLeft", 0.0, 16384.0, &HeadlessDeviceProfile::safeAreaLeft},
        {"safeAreaBottom", 0.0, 16384.0, &HeadlessDeviceProfile::safeAreaBottom},
        {"safeAreaRight", 0.0, 16384.0, &HeadlessDeviceProfile::safeAreaRight},
        {"keyboardHeight", 0.0, 16384.0, &HeadlessDeviceProfile::keyboardHeight},
    };
    for (const NumberKey& entry : kNumbers)
    {
        if (key == entry.key)
        {
            // The parser writes straight into the field, which is left alone when the value is
            // refused.
            if (!ParseProfileNumber(value, entry.minimum, entry.maximum, profile.*entry.field))
                return "the value is not a number in its range";
            return nullptr;
        }
    }
    if (key == "idiom")
    {
        if (value == "phone")
            profile.idiom = 0;
        else if (value == "pad")
            profile.idiom = 1;
        else
            return "the idiom is phone or pad";
        return nullptr;
    }
    return "unknown key";
}
} // namespace

// Fields are not reset first, so keys absent from the text keep their values, and of duplicate
// keys the last valid one wins. Returns the number of rejected lines.
int HeadlessDeviceProfile::Parse(const std::string& text, const char* name)
{
    int errors = 0;
    size_t lineStart = 0;
    // The last line needs no newline: its end becomes text.size(), and lineStart then passes the
    // size and ends the loop. Blank and '#' lines are counted too, so the logged number matches
    // the file.
    for (int lineNumber = 1; lineStart <= text.size(); ++lineNumber)
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = TrimProfileSpaces(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first '=', so "name=a=b" sets name to "a=b".
        const size_t equals = line.find('=');
        const char* problem = "the line is not \"key=value\"";
        if (equals != std::string::npos)
            problem = ApplyProfileValue(*this, TrimProfileSpaces(line.substr(0, equals)),
                                        TrimProfileSpaces(line.substr(equals + 1)));
        if (problem != nullptr)
        {
            ++errors;
            const core::string message = Format("Device profile '%s' line %d: %s; the line is skipped.",
                                                name != nullptr ? name : "", lineNumber, problem);
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        }
    }
    return errors;
}

// False means the file could not be read, and the profile is then unchanged. Rejected lines are
// only logged, and the result is still true.
bool HeadlessDeviceProfile::Load(const char* path)
{
    std::string text;
    if (ReadSmallFile(path, kMaxFileSize, text) != kSmallFileRead)
    {
        const core::string message =
            Format("Device profile '%s' could not be read (a file of at most 1 MiB).", path != nullptr ? path : "");
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return false;
    }
    Parse(text, path);
    return true;
}

int32_t HeadlessDeviceProfile::GetPixelWidth() const
{
    // Rounds to the nearest pixel instead of cutting off: 411 points at scale 2.625 are 1078.875,
    // so 1079.
    return static_cast<int32_t>(std::lround(screenWidthPoints * static_cast<double>(screenScale)));
}

int32_t HeadlessDeviceProfile::GetPixelHeight() const
{
    return static_cast<int32_t>(std::lround(screenHeightPoints * static_cast<double>(screenScale)));
}

int32_t HeadlessDeviceProfile::GetProcessorCount() const
{
    // A count of 0 or less in the profile means the host's own number is used.
    if (processors > 0)
        return processors;
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 on failure, which becomes 1. The cap of 1024 matches the range of the
    // "processors" key.
    return count > 0 ? static_cast<int32_t>(count < 1024 ? count : 1024) : 1;
}
