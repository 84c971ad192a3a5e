#include "ddzCatalogue.h"

#include "pelk.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kTag = "ddzCatalogue";
constexpr int kMostTokens = 5;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Splits line in place at blanks; the number of tokens found, at most kMostTokens.
int tokens(char* line, char* (&found)[kMostTokens]) {
    int n = 0;
    char* p = line;
    while (*p && n < kMostTokens) {
        while (*p && blank(*p)) ++p;
        if (!*p) break;
        found[n++] = p;
        while (*p && !blank(*p)) ++p;
        if (*p) *p++ = '\0';
    }
    return n;
}

// A whole 32-bit number and nothing else (scanf's %d would take "12abc" as 12 and overflow silently).
bool wholeNumber(const char* text, int32_t& value) {
    const char* digits = text + (*text == '+' || *text == '-');
    if (*digits < '0' || *digits > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// Copies a token into a field of capacity bytes; false when it does not fit.
template <size_t N>
bool copyField(char (&field)[N], const char* token) {
    const size_t length = std::strlen(token);
    if (length >= N) return false;
    std::memcpy(field, token, length + 1);
    return true;
}

bool skipped(const char* routine, int lineNumber, const char* why) {
    std::printf("%s: line %d skipped: %s\n", routine, lineNumber, why);
    return false;
}

// The next line of file into buffer (its terminator dropped). Returns false at the end of the
// file; tooLong and binary tell what was wrong with a line that was read to its end anyway.
bool nextLine(std::FILE* file, char (&buffer)[ddzCatalogue::kLongestLine + 1], bool& tooLong, bool& binary) {
    int length = 0, c = 0;
    tooLong = binary = false;
    bool any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\0') binary = true;
        if (length < ddzCatalogue::kLongestLine) buffer[length++] = static_cast<char>(c);
        else tooLong = true;
    }
    buffer[length] = '\0';
    return any;
}

}  // namespace

ddzCatalogue::ddzCatalogue(ddzCatalogueKind kind)
    : kind_(kind), step_(kind == ddzCatalogueKind::Textures ? 50 : 10), entries_(nullptr) {
    Clear();
}

ddzCatalogue::~ddzCatalogue() {
    if (entries_ != &none()) orban_free(entries_);
    orban_free(cache_);
}

TextureCatalogEntry& ddzCatalogue::none() {
    static TextureCatalogEntry record{0, "None", ""};
    return record;
}

void ddzCatalogue::Clear() {
    if (entries_ && entries_ != &none()) orban_free(entries_);
    orban_free(cache_);
    entries_ = &none();
    count_ = 1;
    capacity_ = 1;
    cache_ = nullptr;
}

int ddzCatalogue::Find(int32_t id) const {
    for (int i = 0; i < count_; ++i) {
        if (entries_[i].id == id) return i;
    }
    return 0;
}

bool ddzCatalogue::append(const TextureCatalogEntry& entry) {
    if (count_ == capacity_) {
        const int grown = entries_ == &none() ? step_ : capacity_ + step_;
        void* memory = entries_ == &none()
                           ? orban_malloc(sizeof(TextureCatalogEntry) * static_cast<size_t>(grown), kTag, 0)
                           : orban_realloc(entries_, sizeof(TextureCatalogEntry) * static_cast<size_t>(grown), kTag, 0);
        if (!memory) return false;
        auto* entries = static_cast<TextureCatalogEntry*>(memory);
        if (entries_ == &none()) entries[0] = none();
        entries_ = entries;
        capacity_ = grown;
    }
    entries_[count_++] = entry;
    return true;
}

bool ddzCatalogue::parseLine(char* line, int lineNumber, const char* routine, TextureCatalogEntry& entry) const {
    char* field[kMostTokens] = {};
    const int n = tokens(line, field);
    entry = TextureCatalogEntry{};
    if (kind_ == ddzCatalogueKind::Lighting) {
        // " %s %s ": the image, then a word kept for the reader's eyes only.
        if (n < 2) return skipped(routine, lineNumber, "fewer than 2 fields");
        if (!copyField(entry.name, field[0])) return skipped(routine, lineNumber, "image name longer than 80 characters");
        std::strcpy(entry.type, "Texture");
        entry.id = count_;  // the record's place: skipped lines take none
    } else {
        // " %d %s %s %s %d ": id, a word, type, image, a number.
        if (n < 5) return skipped(routine, lineNumber, "fewer than 5 fields");
        int32_t last = 0;
        if (!wholeNumber(field[0], entry.id)) return skipped(routine, lineNumber, "id is not a whole number");
        if (!copyField(entry.type, field[2])) return skipped(routine, lineNumber, "type longer than 10 characters");
        if (!copyField(entry.name, field[3])) return skipped(routine, lineNumber, "image name longer than 80 characters");
        if (!wholeNumber(field[4], last)) return skipped(routine, lineNumber, "last field is not a whole number");
    }
    // Names may come from another system's catalogue: the directory separator here is "/".
    for (char* c = entry.name; *c; ++c) {
        if (*c == '\\') *c = '/';
    }
    return true;
}

int ddzCatalogue::Read(std::FILE* file, const char* routine) {
    char line[kLongestLine + 1];
    bool tooLong = false, binary = false;
    int status = 0;
    for (int number = 1; nextLine(file, line, tooLong, binary); ++number) {
        if (tooLong || binary) {
            skipped(routine, number, tooLong ? "longer than 255 characters" : "not text");
            continue;
        }
        char* first = line;
        while (*first && blank(*first)) ++first;
        if (!*first) continue;  // an empty line is no record
        TextureCatalogEntry entry;
        if (!parseLine(line, number, routine, entry)) continue;
        if (kind_ == ddzCatalogueKind::Textures && sameIgnoringCase(entry.type, "clearcoat")) continue;
        if (!append(entry)) {
            std::printf("%s: out of memory at line %d: the rest of the file is not read\n", routine, number);
            status = 1;
            break;
        }
    }
    orban_free(cache_);
    cache_ = static_cast<ddzLoadedTexture*>(orban_malloc(sizeof(ddzLoadedTexture) * static_cast<size_t>(count_), kTag, 0));
    if (cache_) std::memset(cache_, 0, sizeof(ddzLoadedTexture) * static_cast<size_t>(count_));
    else status = 1;
    return status;
}
