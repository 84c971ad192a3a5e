// The material of lit areas: specular colour and shininess from the host's
// material command, diffuse and ambient from each area's colour; last-set
// memories skip what would not change, and are forgotten when a list opens or closes.
#pragma once

#include <cstdint>

//! What class 9 code 2 gives for the current viewport.
struct ddzMaterialRequest {
    int primitiveClass = 0;      // 1..4: the viewport whose switches are set
    bool transparencySwitch = false;
    int areaKind = 1;
    int transparency = 0;        // percent
    int32_t flags = 0;           // bits 8..23: the texture number
    int32_t specularIndex = 0;   // host colour index
    float specularCoefficient = 0.0f;
    float shininess = 0.0f;      // 0..400
    float diffuseCoefficient = 1.0f;
    float ambientCoefficient = 0.2f;
    int phongEnable = 0, textureEnable = 0;
};

//! Stores the switches and the area kind, transparency and ambient factor that later 3D areas
//! take; sends GL_SPECULAR and GL_SHININESS (front and back) when they change. A class outside
//! 1..4 is reported (code 4) and its switches are left alone. 0, or 2 for the bad class.
int ddzSetMaterial(const ddzMaterialRequest& request);
//! Before a lit area: GL_DIFFUSE = the colour, GL_AMBIENT = ambient x the colour (front and
//! back; a host colour index when colourIsIndex, else 0x00RRGGBB). Nothing when the same
//! colour, ambient and form were the last set and no material change is pending.
void ddzSetMaterialColour(int32_t colour, float ambient, bool colourIsIndex);
//! The specular colour and shininess a list must carry, when a list opened since they were sent
//! (the colours of colour-material areas come with their vertices).
void ddzSendPendingMaterial();
//! Colour material rewrote the material: the next colour is sent again.
void ddzForgetMaterialColour();
//! A list opens or closes: the next colour is sent again, and with it the specular colour and
//! shininess once a material was set, so that a list carries the whole material it relies on.
void ddzForgetMaterialState();
//! A new device: no material set, every memory unknown, every class's switches off.
void ddzResetMaterials();

//! The texture and phong switches of primitive class 1..4 (false for any other).
bool ddzClassTextureEnabled(int primitiveClass);
bool ddzClassPhongEnabled(int primitiveClass);
void ddzSetClassTexture(int primitiveClass, bool on);
void ddzSetClassPhong(int primitiveClass, bool on);
//! The OpenGL shininess of the host's 0..400 (outside it, or not a number, clamped): 10 to 128.
float ddzShininess(float hostShininess);
