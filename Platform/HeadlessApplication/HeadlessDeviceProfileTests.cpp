// The device profile: the default phone, a profile's values, and the lines
// that are refused (each logged with the file and the line, the value kept).
#include "Platform/HeadlessApplication/HeadlessDeviceProfile.h"

#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Platform/HeadlessApplication/HeadlessShellServices.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

TEST(HeadlessDeviceProfile, TheDefaultPhoneKeepsTheSamplesFrames)
{
    const HeadlessDeviceProfile profile;
    EXPECT_EQ(profile.model, "iPhone6,1");
    EXPECT_EQ(profile.systemVersion, "11.2.1");
    EXPECT_EQ(profile.GetPixelWidth(), 640);
    EXPECT_EQ(profile.GetPixelHeight(), 1136);
    EXPECT_GE(profile.GetProcessorCount(), 1);
}

TEST(HeadlessDeviceProfile, ValuesAreReadAndBadLinesSkipped)
{
    HeadlessDeviceProfile profile;
    LogCapture log;
    const int errors = profile.Parse("# an iPhone X\n"
                                     "model = iPhone10,6\r\n"
                                     "systemVersion=11.2\n"
                                     "screenWidth=375\nscreenHeight=812\nscreenScale=3\n"
                                     "safeAreaTop=44\nprocessors=6\ncameraPermission=3\nidiom=pad\np3=1\n"
                                     "screenScale=9\n"
                                     "processors=0\n"
                                     "idiom=watch\n"
                                     "unknown=1\n"
                                     "no equals sign\n"
                                     "model=" +
                                         std::string(257, 'x') + "\n",
                                     "x.txt");
    EXPECT_EQ(errors, 6);
    EXPECT_EQ(log.Count(), 6u);
    EXPECT_TRUE(log.Contains(LogType_Error, "Device profile 'x.txt' line 12: the value is not a number in its range"));
    EXPECT_TRUE(log.Contains(LogType_Error, "line 15: unknown key"));
    EXPECT_TRUE(log.Contains(LogType_Error, "line 16: the line is not \"key=value\""));
    EXPECT_TRUE(log.Contains(LogType_Error, "line 17: the text is longer than 256 bytes"));
    EXPECT_EQ(profile.model, "iPhone10,6");
    EXPECT_EQ(profile.systemVersion, "11.2");
    EXPECT_EQ(profile.GetPixelWidth(), 1125);
    EXPECT_EQ(profile.GetPixelHeight(), 2436);
    EXPECT_FLOAT_EQ(profile.safeAreaTop, 44.0f);
    EXPECT_EQ(profile.GetProcessorCount(), 6);
    EXPECT_EQ(profile.cameraPermission, 3);
    EXPECT_EQ(profile.idiom, 1);
    EXPECT_TRUE(profile.p3);

    // A file that cannot be read leaves the profile as it was.
    LogCapture missing;
    EXPECT_FALSE(profile.Load("/nonexistent/profile.txt"));
    EXPECT_TRUE(missing.Contains(LogType_Error, "could not be read"));
    EXPECT_EQ(profile.model, "iPhone10,6");
}

// The shell's services answer the device questions from the profile: the
// default phone is generation 18.
TEST(HeadlessDeviceProfile, TheServicesAnswerTheProfilesDevice)
{
    HeadlessDeviceProfile profile;
    HeadlessShellServices services;
    services.Install();
    EXPECT_EQ(DorodGetDeviceModel(), "Headless");
    services.SetDeviceProfile(&profile);
    EXPECT_EQ(DorodGetDeviceModel(), "iPhone6,1");
    EXPECT_EQ(DorodDeviceGeneration(), 18);
    core::string version;
    ASSERT_TRUE(DorodGetSystemVersion(version));
    EXPECT_EQ(version, "11.2.1");
    profile.model = "iPhone10,6";
    EXPECT_EQ(DorodDeviceGeneration(), 39);
    services.Uninstall();
}

// The engine's device questions answer the profile's device: each kept from
// its first answer (a missing one is asked again), the advertising
// identifier asked anew every time.
TEST(HeadlessDeviceProfile, DeviceQueriesAnswerTheProfileAndKeepTheirAnswers)
{
    ResetDorodDeviceQueries();
    HeadlessShellServices services;
    services.Install();
    EXPECT_EQ(DorodDeviceName(), nullptr);
    EXPECT_EQ(DorodVendorIdentifier(), nullptr);

    HeadlessDeviceProfile profile;
    profile.name = "Test Pad";
    profile.systemVersion = "10.3.3";
    profile.model = "iPad6,7";
    profile.memoryMB = 3000;
    profile.processors = 4;
    profile.p3 = true;
    services.SetDeviceProfile(&profile);
    EXPECT_STREQ(DorodDeviceName(), "Test Pad");
    EXPECT_STREQ(DorodSystemName(), "iOS");
    EXPECT_EQ(DorodGetOperatingSystem(), "iOS 10.3.3");
    EXPECT_STREQ(DorodVendorIdentifier(), "00000000-0000-4000-8000-000000000001");
    EXPECT_STREQ(DorodDeviceUniqueIdentifier(), DorodVendorIdentifier());
    EXPECT_EQ(DorodGetPhysicalMemoryMB(), 3000);
    EXPECT_EQ(DorodGetCPUCount(), 4);
    EXPECT_EQ(DorodGetCPUFrequency(), 0);
    EXPECT_FALSE(DorodGetCPUTypeName().empty());
    // Generation 27: 264 DPI, a stylus, no iPhone.
    EXPECT_EQ(DorodDeviceDPI(), 264);
    EXPECT_TRUE(DorodDeviceSupportsStylus());
    EXPECT_FALSE(DorodDeviceIsIPhone());
    EXPECT_TRUE(DorodDeviceIsWideGamut());

    // Without an advertising identifier: none, tracking off, the request's
    // answer empty.
    EXPECT_EQ(DorodAdvertisingIdentifier(), nullptr);
    EXPECT_FALSE(DorodAdvertisingTrackingEnabled());
    core::string identifier = "stale";
    bool tracking = true;
    EXPECT_TRUE(DorodGetAdvertisingIdentifierInfo(identifier, tracking));
    EXPECT_EQ(identifier, "");
    EXPECT_FALSE(tracking);

    // Kept answers stay; the advertising identifier follows the device.
    profile.name = "Renamed";
    profile.memoryMB = 1024;
    profile.processors = 1;
    profile.advertisingIdentifier = "AD-1";
    EXPECT_STREQ(DorodDeviceName(), "Test Pad");
    EXPECT_EQ(DorodGetPhysicalMemoryMB(), 3000);
    EXPECT_EQ(DorodGetCPUCount(), 4);
    EXPECT_STREQ(DorodAdvertisingIdentifier(), "AD-1");
    EXPECT_TRUE(DorodAdvertisingTrackingEnabled());
    profile.advertisingIdentifier = "AD-2";
    EXPECT_TRUE(DorodGetAdvertisingIdentifierInfo(identifier, tracking));
    EXPECT_EQ(identifier, "AD-2");
    EXPECT_TRUE(tracking);
    // The service gone: the kept identifier, tracking off.
    profile.advertisingIdentifier.clear();
    EXPECT_STREQ(DorodAdvertisingIdentifier(), "AD-2");
    EXPECT_FALSE(DorodAdvertisingTrackingEnabled());
    services.Uninstall();
    ResetDorodDeviceQueries();
}
