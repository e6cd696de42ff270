#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/Game/GameAssembly.h"

namespace gametest
{
void GameTest::SetUpTestSuite()
{
    StartManagedFrameSuite(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly);
}
} // namespace gametest
