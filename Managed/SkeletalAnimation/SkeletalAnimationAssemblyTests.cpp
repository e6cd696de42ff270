// The assembly in the player's list (after the engine's modules, before the
// game) and its classes found by name.
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"

#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"
#include "Runtime/Engine/ManagedAssemblyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// The assembly list is a macro that applies another macro to each entry, so the test passes one
// that keeps the file name and drops the registration; no registration runs here.
TEST(SkeletalAnimationAssembly, IsEnteredAfterTheEngineModulesAndBeforeTheGame)
{
    std::vector<std::string> names;
#define DOROD_SKELETON_TEST_NAME(FILE_NAME, REGISTRATION) names.emplace_back(FILE_NAME);
    DOROD_MANAGED_ASSEMBLY_LIST(DOROD_SKELETON_TEST_NAME)
#undef DOROD_SKELETON_TEST_NAME
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // at() answers names.size() for a name that is not in the list, so the position has to be
    // checked against the size before it is compared with the others.
    const auto skeletal = at(kSkeletalAnimationAssembly);
    ASSERT_LT(skeletal, static_cast<std::ptrdiff_t>(names.size()));
    // A tilemap module absent from the list would get the position names.size() and fail here too.
    EXPECT_LT(at(DorodEngine::kTilemapModuleAssembly), skeletal);
    EXPECT_LT(skeletal, at(SpaceShooter::kGameAssembly));
}

class SkeletalAnimationAssemblyTest : public SkeletonTest
{
};

TEST_F(SkeletalAnimationAssemblyTest, RegistersItsClassesUnderTheirNames)
{
    // SetUp has already registered the classes, so even this first call in the test repeats the
    // registration and must still answer the image.
    vo::ImageInfo* image = RegisterSkeletalAnimationClasses();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(RegisterSkeletalAnimationClasses(), image) << "a second call changes nothing";
    // ExposedList is generic, so its runtime name carries a backtick and its number of type
    // parameters.
    for (const char* name : {"ExposedList`1", "Bone", "BoneData", "Attachment", "BoundingBoxAttachment",
                             "RegionAttachment", "MeshAttachment", "WeightedMeshAttachment", "AttachmentLoader",
                             "AttachmentKey", "AttachmentKeyComparer", "Skin", "Slot", "SlotData", "IkConstraint",
                             "IkConstraintData", "Skeleton", "SkeletonData", "Polygon", "SkeletonBounds"})
        EXPECT_NE(vo::ClassFromName(image, "SkeletalAnimation", name), nullptr) << name;
    EXPECT_TRUE(vo::ClassIsSubclassOf(RegionAttachment_o::vo_Class(), Attachment_o::vo_Class(), false));
    // World values are read-only to users, local ones read and write.
    EXPECT_NE(vo::ClassGetMethod(Bone_o::vo_Class(), "get_WorldX", 0), nullptr);
    // The last argument is the parameter count, 0 for a getter and 1 for a setter. A null answer
    // here means that scripts have no such setter.
    EXPECT_EQ(vo::ClassGetMethod(Bone_o::vo_Class(), "set_WorldX", 1), nullptr);
    EXPECT_NE(vo::ClassGetMethod(Bone_o::vo_Class(), "set_IkRotation", 1), nullptr);
    EXPECT_EQ(vo::ClassGetMethod(BoneData_o::vo_Class(), "set_Name", 1), nullptr);
    EXPECT_NE(vo::ClassGetMethod(BoneData_o::vo_Class(), "set_InheritScale", 1), nullptr);
}
} // namespace
} // namespace SkeletalAnimation::Testing
