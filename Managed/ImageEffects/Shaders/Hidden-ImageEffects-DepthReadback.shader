# The showcase's depth read-back: the linear 0..1 depth in three 8-bit
# steps, red, green and blue, so that a frame the player writes carries it
# to about 1/16581375.
Shader Hidden/ImageEffects/DepthReadback
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthReadback.glsl
