// The fixture of tests that make engine objects on a recording null device:
// the engine's classes started, the device installed for the test, and every
// object made through Produce destroyed again, newest first, at its end.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"

#include <gtest/gtest.h>

#include <vector>

class GraphicsObjectsTest : public testing::Test
{
protected:
    GraphicsObjectsTest() : recording(null)
    {
        StartEngineClassesForTests();
        SetGfxDevice(&recording);
        SetRealGfxDevice(&recording);
    }
    ~GraphicsObjectsTest() override
    {
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroyObjectHighLevel(object);
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }

    template<class T>
    T* Produce()
    {
        Object* object =
            Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        created.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    GfxDeviceNull null;
    GfxDeviceRecording recording;
    std::vector<InstanceID> created;
};
