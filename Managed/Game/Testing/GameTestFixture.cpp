#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameLog.h"

namespace gametest
{
void GameTest::SetUpTestSuite()
{
    StartManagedFrameSuite(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly);
}

void GameTest::TearDown()
{
    SpaceShooter::GameLog_o::ClearConsole();
    ManagedFrameTest::TearDown();
}
} // namespace gametest
