// The image catalogues of the two configuration files: a table of 96-byte
// records, record 0 always "None", filled line by line from a text stream.
#pragma once

#include <cstdint>
#include <cstdio>

//! One catalogue record, as the tables hold it.
struct TextureCatalogEntry {
    int32_t id;
    char name[81];  // image file name, at most 80 characters
    char type[11];  // type keyword, at most 10 characters
};
static_assert(sizeof(TextureCatalogEntry) == 96, "a catalogue record is 96 bytes");

//! What the texture code keeps of a loaded image: the key it was asked for, its list and its mode.
struct ddzLoadedTexture {
    int32_t key;
    int32_t apiId;
    int32_t mode;
};
static_assert(sizeof(ddzLoadedTexture) == 12, "a loaded-texture entry is 12 bytes");

//! "lighting.cfg": reflection images, ids by line. "textures.cfg": surface images, ids given.
enum class ddzCatalogueKind { Lighting, Textures };

//! A catalogue in host memory. entries[0] is "None" whether or not memory was had.
class ddzCatalogue {
public:
    static constexpr int kLongestLine = 255;

    explicit ddzCatalogue(ddzCatalogueKind kind);
    ~ddzCatalogue();
    ddzCatalogue(const ddzCatalogue&) = delete;
    ddzCatalogue& operator=(const ddzCatalogue&) = delete;

    //! Reads every line of file; a line that does not fit its format is skipped with a trace
    //! under routine. Lines longer than 255 characters, lines holding a NUL, a missing field, a
    //! number that is not a whole 32-bit number, a name over 80 or a type over 10 characters are
    //! such lines. 0, or 1 when memory ran out (the lines read until then are kept).
    int Read(std::FILE* file, const char* routine);
    //! Back to record 0 alone.
    void Clear();
    //! The records, record 0 included; at least 1.
    int Count() const { return count_; }
    const TextureCatalogEntry& Entry(int index) const { return entries_[index]; }
    //! The index of the first record with this id; 0 when none has it.
    int Find(int32_t id) const;
    //! The loaded-texture cache, one entry per record (null until a read, or when memory ran out).
    ddzLoadedTexture* Cache() const { return cache_; }

private:
    static TextureCatalogEntry& none();
    bool append(const TextureCatalogEntry& entry);
    bool parseLine(char* line, int lineNumber, const char* routine, TextureCatalogEntry& entry) const;

    ddzCatalogueKind kind_;
    int step_;
    TextureCatalogEntry* entries_;
    int count_ = 1, capacity_ = 0;
    ddzLoadedTexture* cache_ = nullptr;
};
