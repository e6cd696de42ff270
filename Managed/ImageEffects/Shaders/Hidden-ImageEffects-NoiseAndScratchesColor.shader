# Noise and scratches, the grain in colour.
Shader Hidden/ImageEffects/NoiseAndScratchesColor
Property _MainTex Texture2D white
Property _GrainTex Texture2D gray
Property _ScratchTex Texture2D gray
Property _GrainOffsetScale Vector 0 0 1 1
Property _ScratchOffsetScale Vector 0 0 1 1
Property _Intensity Vector 0.15 0.15 0 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant NoiseAndScratches.glsl COLOR
