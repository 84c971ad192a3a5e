/*
 * Keeps the two optional catalogues, lighting and textures, each paired with its file name, trace
 * routine and an attempted flag, behind function-local statics. A read call opens its file, in the
 * directory KOVA_TEXTURES names, only on the first call after start or after
 * ddzForgetConfigurationFiles, and hands the stream to ddzCatalogue::Read. The ddztexlgtfile and
 * ddztextexfile calls then report whether any record beyond record 0 came in.
 */
#include "ddzConfigurationFiles.h"

#include "ddzDeviceSettings.h"
#include "pelk.h"

#include <cstdio>

namespace {

struct ConfigurationFile {
    const char* fileName;
    const char* routine;
    ddzCatalogue catalogue;
    bool attempted = false;
};

// Kept for the life of the process (never destroyed: the host allocator's own
// bookkeeping may already be gone when static objects are destroyed at exit).
ConfigurationFile& lighting() {
    static auto* file = new ConfigurationFile{"lighting.cfg", "ddzReadLightingConfig", ddzCatalogue(ddzCatalogueKind::Lighting)};
    return *file;
}

ConfigurationFile& textures() {
    static auto* file = new ConfigurationFile{"textures.cfg", "ddzReadTextureConfig", ddzCatalogue(ddzCatalogueKind::Textures)};
    return *file;
}

// An empty value names no directory.
const char* directory() {
    const char* value = silgenv_c("KOVA_TEXTURES");
    return value && *value ? value : nullptr;
}

void readOnce(ConfigurationFile& file) {
    if (file.attempted) return;
    // Set before the directory and file are checked, so a missing variable or file is not tried
    // again on later calls; only ddzForgetConfigurationFiles clears it.
    file.attempted = true;
    const char* folder = directory();
    if (!folder) return;
    const std::string path = std::string(folder) + "/" + file.fileName;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream) return;  // missing or unreadable: record 0 alone
    file.catalogue.Read(stream, file.routine);
    std::fclose(stream);
}

void answer(const ddzCatalogue& catalogue, int32_t* record, const char* found, const char* missing) {
    // A count of 1 is record 0 alone: no variable, no file, an unreadable one, or a file whose
    // every line was skipped all answer 0.
    const bool read = catalogue.Count() > 1;
    if (ddzSettings().infoLevel != 0) std::printf("%s", read ? found : missing);
    if (record) record[0] = read ? 1 : 0;
}

}  // namespace

ddzCatalogue& ddzLightingCatalogue() { return lighting().catalogue; }
ddzCatalogue& ddzTextureCatalogue() { return textures().catalogue; }

void ddzReadLightingConfig() { readOnce(lighting()); }
void ddzReadTextureConfig() { readOnce(textures()); }

void ddztexlgtfile(int32_t* record) {
    answer(lighting().catalogue, record, "ddztexlgtfile: PHONG_CFG file found...\n",
           "ddztexlgtfile: PHONG_CFG file NOT found...\n");
}

void ddztextexfile(int32_t* record) {
    answer(textures().catalogue, record, "ddztextexfile: TEXTURE_CFG file\tfound...\n",
           "ddztextexfile: TEXTURE_CFG file\tNOT found...\n");
}

void ddzForgetConfigurationFiles() {
    for (ConfigurationFile* file : {&lighting(), &textures()}) {
        file->catalogue.Clear();
        file->attempted = false;
    }
}

std::string ddzCatalogueImagePath(const TextureCatalogEntry& entry) {
    // A name beginning with "/" is kept as it is; otherwise, with KOVA_TEXTURES unset or empty,
    // the result is "/" followed by the name.
    if (entry.name[0] == '/') return entry.name;
    const char* folder = directory();
    return std::string(folder ? folder : "") + "/" + entry.name;
}
