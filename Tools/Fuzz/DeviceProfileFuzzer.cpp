// Fuzzes the headless device-profile reader: the input is the profile's
// text; every value read stays within its range.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/HeadlessApplication/HeadlessDeviceProfile.h"

#include <string>

// Parses the input once into a fresh profile, then checks the fields whatever the parse made of
// the text, so the ranges must hold for empty or malformed input too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    HeadlessDeviceProfile profile;
    // The explicit length keeps NUL bytes inside the text instead of ending it there.
    profile.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    DOROD_FUZZ_CHECK(profile.model.size() <= HeadlessDeviceProfile::kMaxTextLength);
    DOROD_FUZZ_CHECK(profile.screenWidthPoints >= 1 && profile.screenWidthPoints <= 16384);
    // A NaN scale fails both comparisons, so it is caught too.
    DOROD_FUZZ_CHECK(profile.screenScale >= 1.0f && profile.screenScale <= 4.0f);
    // 65536 is 16384 points at the largest scale, 4.
    DOROD_FUZZ_CHECK(profile.GetPixelWidth() >= 1 && profile.GetPixelHeight() <= 65536);
    DOROD_FUZZ_CHECK(profile.reachability >= 0 && profile.reachability <= 2);
    DOROD_FUZZ_CHECK(profile.cameraPermission >= 0 && profile.cameraPermission <= 3);
    DOROD_FUZZ_CHECK(profile.GetProcessorCount() >= 1);
    return 0;
}
