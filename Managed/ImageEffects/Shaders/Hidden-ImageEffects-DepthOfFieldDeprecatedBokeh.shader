# The older depth of field's bokeh sprites over the quad batches, added on.
Shader Hidden/ImageEffects/DepthOfFieldDeprecatedBokeh
Property _MainTex Texture2D white
Property _Source Texture2D black
Property _ArScale Vector 0.01 0.01 0.5 0.5
Property _Intensity Float 0.15
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
Variant DepthOfFieldDeprecatedBokeh.glsl
