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
