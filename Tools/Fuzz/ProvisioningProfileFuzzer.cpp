// Fuzzes the provisioning-profile reader: the input is the profile's bytes
// (the signed envelope around a property list), and every input gives one of
// the four install modes.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Classes/Dorod/DorodInstallMode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    const int mode = DorodInstallModeFromProfileText(reinterpret_cast<const char*>(data), size);
    DOROD_FUZZ_CHECK(mode >= kDorodInstallStore && mode <= kDorodInstallEnterprise);
    return 0;
}
