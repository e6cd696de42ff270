# The motion blur's clearing replacement: every object of the excluded layers
# drawn as no motion.
Shader Hidden/ImageEffects/CameraMotionBlurClear
SubShader
Pass
Cull Off
ZWrite On
ZTest LEqual
Blend Off
Variant CameraMotionBlurClear.glsl
