// A ship's option slots against a plain list of slots under random calls.
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Managed/Game/Units/OptionSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
using namespace SpaceShooter;

class OptionSetTest : public servicestest::ServicesTest
{
};

// Six options (variants 0, 1, 2, 0, 1, 2) added to, removed from and cleared
// out of four slots; after every call the slots, the count, the full flag and
// the variant counts agree with the list's.
TEST_F(OptionSetTest, AgreesWithAPlainListUnderRandomCalls)
{
    std::vector<OptionSatellite_o*> options;
    for (int i = 0; i < 6; ++i)
    {
        OptionSatellite_o* option = Add<OptionSatellite_o>(MakeObject("Option"));
        option->variant = i % 3;
        options.push_back(option);
    }
    auto* set = Keep(vo::New<OptionSet_o>(4));
    std::vector<OptionSatellite_o*> model(4, nullptr);
    std::mt19937 random(125);
    for (int step = 0; step < 2000; ++step)
    {
        const int call = static_cast<int>(random() % 10);
        OptionSatellite_o* option = options[random() % options.size()];
        if (call < 5)
        {
            auto empty = std::find(model.begin(), model.end(), nullptr);
            const int expected = empty == model.end() ? -1 : static_cast<int>(empty - model.begin());
            if (empty != model.end())
                *empty = option;
            ASSERT_EQ(set->Add(option), expected) << step;
        }
        else if (call < 9)
        {
            auto held = std::find(model.begin(), model.end(), option);
            if (held != model.end())
                *held = nullptr;
            set->Remove(option);
        }
        else
        {
            std::fill(model.begin(), model.end(), nullptr);
            set->Clear();
        }
        const int held = static_cast<int>(std::count_if(model.begin(), model.end(), [](auto* o) { return o; }));
        ASSERT_EQ(set->get_Count(), held) << step;
        ASSERT_EQ(set->get_IsFull(), held == 4) << step;
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(set->Get(i), model[i]) << step << " slot " << i;
        for (int32_t variant = 0; variant < 3; ++variant)
            ASSERT_EQ(set->CountVariant(variant),
                      std::count_if(model.begin(), model.end(), [&](auto* o) { return o && o->variant == variant; }))
                << step;
    }
}

// A fifth option and a null one take no slot; ReleaseAll empties the set.
TEST_F(OptionSetTest, AFullSetRefusesAndReleaseAllEmpties)
{
    auto* set = Keep(vo::New<OptionSet_o>(4));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(set->Add(Add<OptionSatellite_o>(MakeObject("Option"))), i);
    EXPECT_EQ(set->Add(Add<OptionSatellite_o>(MakeObject("Option"))), -1);
    set->Remove(set->Get(2));
    EXPECT_EQ(set->Add(nullptr), -1);
    EXPECT_EQ(set->get_Count(), 3);
    set->ReleaseAll();
    EXPECT_EQ(set->get_Count(), 0);
    EXPECT_EQ(set->Get(0), nullptr);
    EXPECT_EQ(set->Get(4), nullptr);
}
} // namespace
