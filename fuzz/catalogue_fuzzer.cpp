// libFuzzer target: the configuration-file reader on any bytes, as "lighting.cfg"
// or "textures.cfg", with the host allocator failing on request. The reader must
// neither crash nor leave a record that breaks the catalogue's promises.
//
// Input: byte 0 chooses the file (bit 0: textures) and the allocation that fails
// (bits 1..3: the n-th, 0 none); the rest is the file.
#include "ddzCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int failAt = 0, allocations = 0;

bool failNow() { return failAt != 0 && ++allocations == failAt; }

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "catalogue broken: %s\n", what);
    std::abort();
}

bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if ((*a | 0x20) != (*b | 0x20)) return false;
    }
    return *a == *b;
}

void check(const ddzCatalogue& c, ddzCatalogueKind kind, bool memoryFailed) {
    if (c.Count() < 1) broken("no record 0");
    if (c.Entry(0).id != 0 || std::strcmp(c.Entry(0).name, "None") != 0 || c.Entry(0).type[0]) broken("record 0 changed");
    if (!memoryFailed && !c.Cache()) broken("no cache");
    for (int i = 1; i < c.Count(); ++i) {
        const TextureCatalogEntry& e = c.Entry(i);
        const void* nameEnd = std::memchr(e.name, '\0', sizeof e.name);
        const void* typeEnd = std::memchr(e.type, '\0', sizeof e.type);
        if (!nameEnd || !typeEnd) broken("unterminated field");
        if (!e.name[0]) broken("empty name");
        if (std::strchr(e.name, '\\')) broken("backslash kept");
        if (kind == ddzCatalogueKind::Lighting && (e.id != i || std::strcmp(e.type, "Texture") != 0)) broken("lighting record");
        if (kind == ddzCatalogueKind::Textures && sameIgnoringCase(e.type, "clearcoat")) broken("clearcoat kept");
    }
    (void)c.Find(-12345);
}

}  // namespace

// The host allocator, with the failure the input asks for.
extern "C" {
void* orban_malloc(size_t size, const char*, int) { return failNow() ? nullptr : std::malloc(size ? size : 1); }
void* orban_realloc(void* block, size_t size, const char*, int) {
    return failNow() ? nullptr : std::realloc(block, size ? size : 1);
}
void orban_free(void* block) { std::free(block); }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const ddzCatalogueKind kind = (data[0] & 1) ? ddzCatalogueKind::Textures : ddzCatalogueKind::Lighting;
    failAt = (data[0] >> 1) & 7;
    allocations = 0;
    static char empty[1];
    std::FILE* file = size > 1 ? fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb") : fmemopen(empty, 0, "rb");
    if (!file) return 0;
    ddzCatalogue catalogue(kind);
    const int status = catalogue.Read(file, kind == ddzCatalogueKind::Textures ? "ddzReadTextureConfig" : "ddzReadLightingConfig");
    std::fclose(file);
    check(catalogue, kind, status != 0 || failAt != 0);
    // A second read appends to the first, as a table read again would.
    if (std::FILE* again = size > 1 ? fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb") : nullptr) {
        catalogue.Read(again, "again");
        std::fclose(again);
        check(catalogue, kind, true);
    }
    return 0;
}
