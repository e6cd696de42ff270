// The device the headless shell pretends to be: what UIDevice, UIScreen, the
// system's counters, reachability and the camera permission would answer.
// Read from "-device-profile", a text file of "key=value" lines (blank lines
// and lines starting with '#' skipped, spaces around key and value trimmed);
// by default a phone of 320 x 568 points at scale 2 ("iPhone6,1", system
// "11.2.1").
//
// Keys: model, name, systemName, systemVersion, idiom (phone|pad),
// screenWidth, screenHeight (points, 1 to 16384), screenScale (1 to 4),
// safeAreaTop, safeAreaLeft, safeAreaBottom, safeAreaRight, keyboardHeight
// (the system keyboard's, along the screen's bottom edge) (points, 0 to
// 16384), processors (1 to 1024; default the system's), memoryMB (1 to
// 1048576), vendorIdentifier, advertisingIdentifier, reachability (0 none,
// 1 carrier, 2 local network), p3 (0|1), cameraPermission (0 not
// determined, 1 restricted, 2 denied, 3 authorised). Texts are at most 256
// bytes. A line that does not parse (no '=', an unknown key, a value out of
// range) is logged as an error naming the file and the line, and skipped.
#pragma once

#include <cstdint>
#include <string>

struct HeadlessDeviceProfile
{
    std::string model = "iPhone6,1";
    std::string name = "Dorod Headless";
    std::string systemName = "iOS";
    std::string systemVersion = "11.2.1";
    // 0 phone, 1 pad (UIUserInterfaceIdiom).
    int32_t idiom = 0;
    int32_t screenWidthPoints = 320;
    int32_t screenHeightPoints = 568;
    float screenScale = 2.0f;
    float safeAreaTop = 0.0f;
    float safeAreaLeft = 0.0f;
    float safeAreaBottom = 0.0f;
    float safeAreaRight = 0.0f;
    float keyboardHeight = 216.0f;
    // 0: the system's count (sysconf).
    int32_t processors = 0;
    int64_t memoryMB = 1024;
    std::string vendorIdentifier = "00000000-0000-4000-8000-000000000001";
    std::string advertisingIdentifier;
    int32_t reachability = 0;
    bool p3 = false;
    int32_t cameraPermission = 0;

    static const size_t kMaxFileSize = 1024u * 1024u;
    static const size_t kMaxTextLength = 256;

    // Reads text into this profile (keys not given keep their values); name
    // names the file in messages. The number of lines skipped as errors.
    int Parse(const std::string& text, const char* name);
    // Reads the file at path; false (logged) when it cannot be read or is
    // over kMaxFileSize, the profile unchanged.
    bool Load(const char* path);

    // The screen's size in pixels (points times the scale, rounded).
    int32_t GetPixelWidth() const;
    int32_t GetPixelHeight() const;
    // The processor count: the profile's, else the system's (at least 1).
    int32_t GetProcessorCount() const;
};
