/*
 * Checks that run-time instance IDs start at -12 and go down by two, and that an object can be
 * found by its ID from registration until destruction.
 */
#include "Runtime/BaseClasses/Object.h"

#include "Runtime/BaseClasses/ObjectFactory.h"

#include <gtest/gtest.h>

namespace
{
// Nothing in this executable hands out a run-time ID before this test.
TEST(FirstInstanceIDTest, FirstRunTimeIDsAreMinusTwelveThenMinusFourteen)
{
    // This uses up -12 without an object.
    EXPECT_EQ(-12, Object::AllocateNextInstanceID());

    Object* object = ObjectFactoryHelper<Object>::Create(kMemTest, kCreateObjectDefault);
    ASSERT_NE(nullptr, object);
    Object::AllocateInstanceIDAndRegister(object);
    EXPECT_EQ(-14, object->GetInstanceID());
    EXPECT_EQ(object, FindObjectInRegistry(-14));
    DestroySingleObject(object);
    EXPECT_EQ(nullptr, FindObjectInRegistry(-14));
}
}
