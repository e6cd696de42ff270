// The render loops' material services and the render textures' camera hooks,
// filled from the materials and the cameras. The runtime initialisation
// installs them and its clean-up takes them out; tests may do the same. Main
// thread.
#pragma once

void InstallRenderLoopWiring();
// Takes out only the entries this file installed.
void RemoveRenderLoopWiring();
