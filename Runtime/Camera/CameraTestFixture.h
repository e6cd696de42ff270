// What the camera tests share: a screen of the fixture's size, cameras on
// game objects with transforms (destroyed with the fixture), and the double
// precision reference matrices of glm.
#pragma once

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

class CameraTestBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        m_SavedCameraHooks = GetCameraHooks();
        UseScreen(800, 600);
    }

    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(gameObject);
        m_GameObjects.clear();
        // The hooks the engine's start-up installed (the LOD groups') stay.
        SetCameraHooks(&m_SavedCameraHooks);
        SetScreenManager(nullptr);
    }

    void UseScreen(int width, int height)
    {
        m_Screen = std::make_unique<ScreenManagerIPhone>(width, height);
        SetScreenManager(m_Screen.get());
    }

    // An active game object with a transform and a camera.
    Camera* MakeCamera()
    {
        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        m_GameObjects.push_back(&gameObject);
        return gameObject.QueryComponent<Camera>();
    }

    static Transform& TransformOf(Camera& camera) { return *camera.GetGameObject().QueryTransform(); }

    std::unique_ptr<ScreenManager> m_Screen;
    std::vector<GameObject*> m_GameObjects;
    CameraHooks m_SavedCameraHooks;
};

inline glm::dmat4 ToGlm(const Matrix4x4f& m)
{
    glm::dmat4 result;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            result[column][row] = m.Get(row, column);
    return result;
}

inline Matrix4x4f FromGlm(const glm::dmat4& m)
{
    Matrix4x4f result;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            result.Get(row, column) = static_cast<float>(m[column][row]);
    return result;
}

inline glm::dquat ToGlm(const Quaternionf& q)
{
    return glm::dquat(q.w, q.x, q.y, q.z);
}

inline glm::dvec3 ToGlm(const Vector3f& v)
{
    return glm::dvec3(v.x, v.y, v.z);
}

// The view matrix of a camera placed at position with rotation, looking
// along its local -z: the inverse of T * R, with z mirrored.
inline glm::dmat4 ReferenceView(const Vector3f& position, const Quaternionf& rotation)
{
    glm::dmat4 cameraToWorld = glm::translate(glm::dmat4(1.0), ToGlm(position)) * glm::mat4_cast(ToGlm(rotation));
    return glm::scale(glm::dmat4(1.0), glm::dvec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

inline void ExpectMatrixNear(const Matrix4x4f& actual, const glm::dmat4& expected, double tolerance)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual.Get(row, column), expected[column][row], tolerance)
                << "element (" << row << ", " << column << ")";
}

// A unit quaternion about a normalized axis.
inline Quaternionf CameraTestRotation(float x, float y, float z, float degrees)
{
    const glm::dquat q = glm::angleAxis(glm::radians(double(degrees)), glm::normalize(glm::dvec3(x, y, z)));
    return Quaternionf(float(q.x), float(q.y), float(q.z), float(q.w));
}
