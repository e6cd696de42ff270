#include "Classes/Dorod/DorodStartupOrientation.h"

int DorodRequestedOrientationForSetting(int defaultScreenOrientation)
{
    // The two landscape settings name their sides the other way round.
    static const int kRequested[] = {1, 2, 4, 3, 5};
    if (defaultScreenOrientation < 0 || defaultScreenOrientation > 4)
        return 0;
    return kRequested[defaultScreenOrientation];
}
