// The two optional configuration files, "lighting.cfg" and "textures.cfg", in the
// directory KOVA_TEXTURES names: read once per process, kept as image catalogues.
#pragma once

#include "ddzCatalogue.h"

#include <cstdint>
#include <string>

//! The reflection images by light combination ("lighting.cfg").
ddzCatalogue& ddzLightingCatalogue();
//! The surface images by texture number ("textures.cfg").
ddzCatalogue& ddzTextureCatalogue();

//! Reads "lighting.cfg" once per process; a missing variable or file leaves record 0 alone, silently.
void ddzReadLightingConfig();
//! Reads "textures.cfg" once per process, as ddzReadLightingConfig.
void ddzReadTextureConfig();
//! record[0] := 1 when "lighting.cfg" gave at least one record, else 0 (an unreadable file gives none).
void ddztexlgtfile(int32_t* record);
//! record[0] := 1 when "textures.cfg" gave at least one record, else 0.
void ddztextexfile(int32_t* record);
//! Forgets both catalogues: the next reads take the files again.
void ddzForgetConfigurationFiles();

//! The file a catalogue record names: its name when it begins with "/", else KOVA_TEXTURES "/" name.
std::string ddzCatalogueImagePath(const TextureCatalogEntry& entry);
