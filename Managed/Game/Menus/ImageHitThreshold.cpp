/*
 * Copies the serialized threshold into the image on the same object once, at awake; an object
 * without an image is left as it is.
 */
#include "Managed/Game/Menus/ImageHitThreshold.h"

#include "Managed/UI/Core/Image.h"

namespace SpaceShooter
{
void ImageHitThreshold_o::Awake()
{
    auto* image = GetComponent<DorodEngine::UI::Image_o>();
    if (!DorodEngine::Object_o::op_Equality(image, nullptr))
        image->set_alphaHitTestMinimumThreshold(m_Threshold);
}
} // namespace SpaceShooter
