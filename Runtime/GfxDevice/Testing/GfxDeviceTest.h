// The fixture of the device-base tests: each test leaves both device slots
// empty.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

#include <gtest/gtest.h>

class GfxDeviceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }
};
