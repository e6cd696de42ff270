// The UI assembly in the player's list: registered after the immediate-mode
// GUI module and before the game, and answering its image by name.
#include "Managed/UI/UIModule.h"

#include "Runtime/Engine/ManagedAssemblyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(UIModule, IsEnteredAfterTheIMGUIModuleAndBeforeTheGame)
{
    std::vector<std::string> names;
#define DOROD_UI_TEST_NAME(FILE_NAME, REGISTRATION) names.emplace_back(FILE_NAME);
    DOROD_MANAGED_ASSEMBLY_LIST(DOROD_UI_TEST_NAME)
#undef DOROD_UI_TEST_NAME
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    const auto ui = at(DorodEngine::UI::kUIAssembly);
    ASSERT_LT(ui, static_cast<std::ptrdiff_t>(names.size()));
    EXPECT_LT(at(DorodEngine::kIMGUIModuleAssembly), ui);
    EXPECT_EQ(at(SpaceShooter::kGameAssembly), ui + 1);
}
