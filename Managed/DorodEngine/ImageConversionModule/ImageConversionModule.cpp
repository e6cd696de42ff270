#include "Managed/DorodEngine/ImageConversionModule/ImageConversionModule.h"

#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterImageConversionModuleClasses()
{
    vo::RegisterClass(ImageConversion_o::vo_Class());
    return vo::ImageGetOrCreate(kImageConversionModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::ImageConversion_o);
