// Player preferences as the engine reads them: keys reach the user defaults
// with "@" as "_", and only a stored integer replaces the default.
#include "Classes/Dorod/DorodShellServices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
class StoredIntegers : public DorodShellServices
{
public:
    std::map<std::string, int32_t> values;

    bool GetUserDefaultInt(const char* key, int32_t& value) override
    {
        const auto found = values.find(key);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
};

TEST(DorodPlayerPrefs, KeysAreMangledAndOnlyStoredIntegersReplaceTheDefault)
{
    StoredIntegers services;
    services.values = {{"_x", 7}, {"a_b", 3}, {"level", -2}};
    SetDorodShellServices(&services);

    // "@x" is stored as "_x"; "a@b" and "a_b" are one preference.
    EXPECT_EQ(PlayerPrefsGetInt("@x", 99), 7);
    EXPECT_EQ(PlayerPrefsGetInt("_x", 99), 7);
    EXPECT_EQ(PlayerPrefsGetInt("a@b", 99), 3);
    EXPECT_EQ(PlayerPrefsGetInt("level", 99), -2);
    EXPECT_EQ(PlayerPrefsGetInt("missing", 99), 99);
    EXPECT_EQ(PlayerPrefsGetInt(nullptr, 99), 99);
    EXPECT_STREQ(PlayerPrefsMangleKey("@@a@").c_str(), "__a_");
    EXPECT_STREQ(PlayerPrefsMangleKey(nullptr).c_str(), "");

    SetDorodShellServices(nullptr);
    EXPECT_EQ(PlayerPrefsGetInt("@x", 99), 99);
}
} // namespace
