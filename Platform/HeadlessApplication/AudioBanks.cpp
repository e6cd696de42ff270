/*
 * Turns the Data folder's tab-separated bank list into banks, buses, channel groups and effects in
 * the shared audiostudio::System. The text is read whole under a size limit, then walked line by
 * line, each line split at its tabs and applied before the next is looked at. Nothing is returned
 * to the caller, so a refused list or line shows only in the log.
 */
#include "Platform/HeadlessApplication/AudioBanks.h"

#include "Platform/AudioStudio/AudioStudio.h"
#include "Platform/HeadlessApplication/SmallFile.h"
#include "Runtime/Utilities/Log.h"

#include <vector>

namespace
{
// A bank list is a few lines: anything larger is not one.
const uint64_t kMaxBankListSize = 64 * 1024;

// Gives at least one field, even for an empty line, so the caller may read fields[0] unchecked.
// Empty fields are kept: "a\t" gives "a" and "".
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}
} // namespace

void LoadAudioBanks(const std::string& dataFolder)
{
    const std::string path = dataFolder + "/audiobanks.txt";
    std::string text;
    const SmallFileResult read = ReadSmallFile(path.c_str(), kMaxBankListSize, text);
    if (read == kSmallFileUnreadable)
        return;
    if (read == kSmallFileTooLarge)
    {
        const std::string message = "AudioStudio: " + path + " is too large for a bank list; no banks loaded";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return;
    }
    audiostudio::System& system = audiostudio::System::Get();
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // The last line may lack its newline. With "A\nB" the second line ends at 3, start becomes
        // 4 and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::vector<std::string> fields = SplitTabs(line);
        if (fields[0].empty())
        {
            const std::string message =
                "AudioStudio: " + path + " line " + std::to_string(lineNumber) + " names no bank; skipped";
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
            continue;
        }
        // A bank may be named on several lines, each adding a bus to it.
        audiostudio::Bank* bank = system.LoadBank(fields[0]);
        if (fields.size() < 2)
            continue;
        audiostudio::ChannelGroup* group = bank->AddBus(fields[1])->MakeChannelGroup();
        for (size_t i = 2; i < fields.size(); ++i)
            group->AddEffect(fields[i]);
    }
}
