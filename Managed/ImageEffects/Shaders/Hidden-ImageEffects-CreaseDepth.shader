# Crease shading's depth copy: linear depth in red (coarse) and green (fine).
Shader Hidden/ImageEffects/CreaseDepth
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CreaseShading.glsl DEPTH_COPY
