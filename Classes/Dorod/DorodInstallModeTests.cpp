// Install modes from hand-written provisioning profiles: the property list cut
// out of the signed envelope, the device list and entitlement rules, and bad
// profiles falling back to the store's mode. (Each fixture's list was also
// read with Python's plistlib, which gives the same entries.)
#include "Classes/Dorod/DorodBundleInfo.h"
#include "Classes/Dorod/DorodInstallMode.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Profile copies this as a C string, so it must not contain a zero byte. The bytes before the XML
// make the reader search for the list instead of finding it at the start.
const char kHead[] = "0\x82\x1f\xfe\x06\t*\x86H\x86\xf7\r\x01\x07\x02\xa0" // the envelope's first bytes
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\"><dict>";
const char kTail[] = "</dict></plist>\n\xa0\x82\x0b\x3e\x30\x82"; // the signature after it

// The entries land directly in the root dictionary, which kHead opens and kTail closes.
std::string Profile(const std::string& entries)
{
    std::string profile(kHead);
    profile.append(entries).append(kTail);
    return profile;
}

// All arrays are opened before the first is closed, so Deep(3) nests three levels and does not
// make three neighbours.
std::string Deep(int depth)
{
    std::string deep;
    for (int i = 0; i < depth; ++i)
        deep += "<array>";
    for (int i = 0; i < depth; ++i)
        deep += "</array>";
    return deep;
}

TEST(DorodInstallMode, ProfilesGiveTheirModes)
{
    const std::string devices = "<key>ProvisionedDevices</key><array><string>00008020-0001</string></array>";
    const auto expectMode = [](const char* name, const std::string& text, int mode) {
        EXPECT_EQ(DorodInstallModeFromProfileText(text.data(), text.size()), mode) << name;
    };
    // An empty text has size 0 and is turned away before any search.
    expectMode("no profile text", "", 1);
    expectMode("all devices", Profile("<key>ProvisionsAllDevices</key><true/>"), 4);
    // Both entries are present, which shows that the all-devices flag outranks the device list.
    expectMode("all devices and a list", Profile("<key>ProvisionsAllDevices</key><true/>" + devices), 4);
    expectMode("development",
               Profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>"), 2);
    expectMode("ad hoc", Profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>"),
               3);
    expectMode("ad hoc without entitlements", Profile(devices), 3);
    // The key alone is not enough: a list without devices counts as no list.
    expectMode("empty device list", Profile("<key>ProvisionedDevices</key><array/>"), 1);
    expectMode("all devices false", Profile("<key>ProvisionsAllDevices</key><false/>"), 1);
    // Only a boolean node counts, so the text "true" leaves the mode at 1.
    expectMode("all devices as text", Profile("<key>ProvisionsAllDevices</key><string>true</string>"), 1);
    // Built without kTail: the dictionary is closed but the list is not, and the reader has to add
    // that last tag itself.
    std::string unclosed(kHead);
    unclosed.append("<key>ProvisionsAllDevices</key><true/></dict>");
    expectMode("no closing tag", unclosed, 4);
    expectMode("no plist", "just some bytes", 1);
    expectMode("broken list", Profile("<key>ProvisionsAllDevices</key><true>"), 1);
    // This list parses well, but its root is an array, so there are no entries to look up.
    expectMode("list is an array", "<plist version=\"1.0\"><array><true/></array></plist>", 1);
    // The root dictionary and 100 arrays make 101 levels, over the limit of 64. The flag after
    // them would give 4 if the list were parsed, so 1 shows that it was refused.
    expectMode("nested too deep", Profile("<key>x</key>" + Deep(100) + "<key>ProvisionsAllDevices</key><true/>"), 1);
    EXPECT_EQ(DorodInstallModeFromProfileText(nullptr, 0), 1);
    EXPECT_STREQ(DorodInstallerNameForMode(1), "Apple Store");
    EXPECT_STREQ(DorodInstallerNameForMode(2), "");
}

TEST(DorodInstallMode, FilesAreReadWithinTheirLimit)
{
    // The process id keeps test runs that share the temporary folder from using each other's file.
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "_install_mode";
    const std::string path = folder + ".mobileprovision";
    {
        // The inner block closes the stream, so the bytes are on disk before the profile is read.
        std::ofstream out(path, std::ios::binary);
        out << Profile("<key>ProvisionsAllDevices</key><true/>");
    }
    EXPECT_EQ(DorodInstallModeFromProfileFile(path.c_str()), 4);
    {
        std::ofstream out(path, std::ios::binary);
        // The padding follows a complete list that would give 4 on its own. Getting 1 shows that a
        // file over the limit is refused as a whole, not cut to its first part.
        out << Profile("<key>ProvisionsAllDevices</key><true/>") << std::string((1u << 20) + 1, ' ');
    }
    {
        LogCapture log;
        EXPECT_EQ(DorodInstallModeFromProfileFile(path.c_str()), 1);
        EXPECT_TRUE(log.Contains(LogType_Error, "is over 1 MiB"));
    }
    std::remove(path.c_str());
    {
        LogCapture log;
        EXPECT_EQ(DorodInstallModeFromProfileFile(path.c_str()), 1); // no profile: quietly the store
        EXPECT_EQ(log.Count(), 0u);
    }
}

// The bundle's information list: identifier and versions from the
// dictionary (a non-string value left empty), the short version before the
// bundle version, and lists that give nothing. (Python's plistlib reads the
// same entries from each fixture.)
TEST(DorodBundleInfo, IdentifierAndVersionsFromTheInformationList)
{
    // Leaves the dictionary open, so each case adds its own entries and closing tags, or leaves
    // them out to make a broken list.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    struct Case
    {
        std::string list;
        bool read;
        const char* identifier;
        const char* shortVersion;
        const char* bundleVersion;
    };
    // A list that is read replaces all three values, with empty text for an entry that is absent
    // or not a string: the integer identifier gives "" beside version 17. A list that is not read
    // leaves the values alone, so "old" survives.
    const Case cases[] = {
        {head + "<key>CFBundleIdentifier</key><string>com.dorod.shooter</string>"
                "<key>CFBundleShortVersionString</key><string>1.2</string>"
                "<key>CFBundleVersion</key><string>17</string></dict></plist>",
         true, "com.dorod.shooter", "1.2", "17"},
        {head + "<key>CFBundleVersion</key><string>17</string>"
                "<key>CFBundleIdentifier</key><integer>5</integer></dict></plist>",
         true, "", "", "17"},
        {head + "</dict></plist>", true, "", "", ""},
        {"<plist version=\"1.0\"><array><string>x</string></array></plist>", false, "old", "", ""},
        {head + "<key>CFBundleVersion</key><string>17", false, "old", "", ""},
        {"not a list", false, "old", "", ""},
        {head + Deep(100000) + "</dict></plist>", false, "old", "", ""},
    };
    for (const Case& c : cases)
    {
        DorodBundleValues values;
        // The preset tells an untouched identifier from an emptied one, which an empty start value
        // could not.
        values.identifier = "old";
        // The message shows only the start of the list, as the deepest case is about 1.5 million
        // characters long: 100,000 pairs of 7 and 8.
        EXPECT_EQ(DorodBundleValuesFromPlist(c.list.data(), c.list.size(), values), c.read) << c.list.substr(0, 200);
        EXPECT_EQ(values.identifier, c.identifier) << c.list.substr(0, 200);
        EXPECT_EQ(values.shortVersion, c.shortVersion);
        EXPECT_EQ(values.bundleVersion, c.bundleVersion);
    }

    // The bundle's own list, read once from its folder: the short version
    // first, else the bundle version; a folder without one answers empty.
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "_bundle_info";
    // Clears what an earlier run with the same process id may have left, so that only the file
    // written below is found.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    {
        std::ofstream out(folder + "/Info.plist", std::ios::binary);
        out << head << "<key>CFBundleIdentifier</key><string>com.dorod.shooter</string>"
                       "<key>CFBundleVersion</key><string>17</string></dict></plist>";
    }
    DorodSetDataBundleDir(folder.c_str());
    EXPECT_STREQ(DorodDataBundleDir(), folder.c_str());
    EXPECT_EQ(DorodBundleIdentifier(), "com.dorod.shooter");
    // The list has no short version, so the bundle version 17 is the answer.
    EXPECT_EQ(DorodApplicationVersion(), "17");
    // With the file gone, a right answer can only come from the values kept in memory.
    std::remove((folder + "/Info.plist").c_str());
    EXPECT_EQ(DorodBundleIdentifier(), "com.dorod.shooter"); // kept
    {
        LogCapture log;
        // Setting the folder drops the kept values even though the path is the same, so the next
        // question reads the folder again and finds no list.
        DorodSetDataBundleDir(folder.c_str());
        EXPECT_EQ(DorodBundleIdentifier(), "");
        EXPECT_EQ(DorodApplicationVersion(), "");
        EXPECT_EQ(log.Count(), 0u); // none there: quietly empty
    }
    {
        std::ofstream out(folder + "/Info.plist", std::ios::binary);
        // The file exists but holds no usable list. Unlike a missing one, this must be logged,
        // though the answer is empty in both cases.
        out << "<plist";
    }
    {
        LogCapture log;
        DorodSetDataBundleDir(folder.c_str());
        EXPECT_EQ(DorodBundleIdentifier(), "");
        EXPECT_TRUE(log.Contains(LogType_Error, "Info.plist' is no XML property list"));
    }
    // The folder and the values read from it are process-wide; they are dropped here so that later
    // tests do not start from a folder that is about to be deleted.
    ResetDorodBundleInfo();
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}
} // namespace
