#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/TubeProjection.h"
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
    // A director's start-up sets the tube projection up for its screen.
    SpaceShooter::TubeProjection_o::ResetForTests();
    ManagedFrameTest::TearDown();
}
} // namespace gametest
