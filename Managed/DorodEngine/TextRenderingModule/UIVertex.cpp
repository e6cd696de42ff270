#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"
