// The two configuration files in the directory KOVA_TEXTURES names: good and bad
// files, the records each gives and the traces each prints.
#include "ddzConfigurationFiles.h"
#include "ddzDeviceSettings.h"
#include "pelk_test.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A flat copy of one catalogue entry; the defaulted == lets a whole table be compared with one
// EXPECT_EQ.
struct Record {
    int32_t id;
    std::string name, type;
    bool operator==(const Record&) const = default;
};

// Lets gtest print a Record as "id name type" when a table comparison fails.
std::ostream& operator<<(std::ostream& out, const Record& r) { return out << r.id << " " << r.name << " " << r.type; }

// Copies entries 0 to Count()-1 in order, so the result always begins with the table's own record
// 0.
std::vector<Record> records(const ddzCatalogue& c) {
    std::vector<Record> all;
    for (int i = 0; i < c.Count(); ++i) all.push_back({c.Entry(i).id, c.Entry(i).name, c.Entry(i).type});
    return all;
}

// The record at index 0 of every table, even when nothing was read; each test puts it in front of
// its expected list.
const Record kNone{0, "None", ""};

class ConfigurationFiles : public ::testing::Test {
protected:
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the real directory name. The
    // forget call matters because each file is read once per process until forgotten, so a table
    // from an earlier test would otherwise stay.
    void SetUp() override {
        char pattern[] = "/tmp/vistrel-cfg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("KOVA_TEXTURES", dir_.c_str(), 1);
        ddzForgetConfigurationFiles();
    }
    // A test may leave either name as a file or as a directory, so both rmdir and remove are tried
    // on each name, and the one that does not fit simply fails. The log level is reset because one
    // test raises it.
    void TearDown() override {
        for (const char* name : {"lighting.cfg", "textures.cfg"}) {
            const std::string path = dir_ + "/" + name;
            rmdir(path.c_str());
            std::remove(path.c_str());
        }
        rmdir(dir_.c_str());
        unsetenv("KOVA_TEXTURES");
        ddzForgetConfigurationFiles();
        ddzSettings().infoLevel = 0;
    }
    // Binary mode writes CR, NUL and every other byte unchanged. An ASSERT here returns only from
    // this helper, not from the test.
    void write(const char* name, const std::string& content) const {
        std::FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    //! Reads both files; what the reads printed.
    static std::string readBoth() {
        // Both reads go into one capture, so the traces of either file land in the same string,
        // lighting first.
        testing::internal::CaptureStdout();
        ddzReadLightingConfig();
        ddzReadTextureConfig();
        return testing::internal::GetCapturedStdout();
    }

    std::string dir_;
};

struct FileCase {
    const char* what;
    std::string content;
    // The expected records after kNone, in table order.
    std::vector<Record> want;  // after record 0
    std::string traces;
};

// These lengths sit on the limits: an 80-character name is kept and 81 is refused; a 255-character
// line is read and 256 is refused.
const std::string kLong255(255, 'x'), kName80(80, 'n'), kName81(81, 'n');

// "lighting.cfg": " %s %s " a line, ids by place.
const std::vector<FileCase> kLightingCases = {
    {"two images", "phong1.rgb a\nphong2.rgb b\n", {{1, "phong1.rgb", "Texture"}, {2, "phong2.rgb", "Texture"}}, ""},
    {"empty", "", {}, ""},
    {"blank lines and CRLF", "\r\n   \n p.rgb q\r\n", {{1, "p.rgb", "Texture"}}, ""},
    {"last line without its end", "p.rgb q", {{1, "p.rgb", "Texture"}}, ""},
    {"extra words are left", "p.rgb q r s t u v\n", {{1, "p.rgb", "Texture"}}, ""},
    {"one field", "lonely\nok.rgb x\n", {{1, "ok.rgb", "Texture"}},
     "ddzReadLightingConfig: line 1 skipped: fewer than 2 fields\n"},
    {"names of 80 and 81 characters", kName80 + " x\n" + kName81 + " x\n", {{1, kName80, "Texture"}},
     "ddzReadLightingConfig: line 2 skipped: image name longer than 80 characters\n"},
    {"a line of 255 characters is read, 256 is not", "a.rgb" + std::string(248, ' ') + "yy\n" + kLong255 + "z\nok.rgb x\n",
     {{1, "a.rgb", "Texture"}, {2, "ok.rgb", "Texture"}},
     "ddzReadLightingConfig: line 2 skipped: longer than 255 characters\n"},
    {"a line of 100000 characters", std::string(100000, 'q') + "\nok.rgb x\n", {{1, "ok.rgb", "Texture"}},
     "ddzReadLightingConfig: line 1 skipped: longer than 255 characters\n"},
    {"a NUL inside a line", std::string("bad\0name x\nok.rgb x\n", 20), {{1, "ok.rgb", "Texture"}},
     "ddzReadLightingConfig: line 1 skipped: not text\n"},
    {"backslashes become slashes", "maps\\phong\\one.rgb x\n", {{1, "maps/phong/one.rgb", "Texture"}}, ""},
};

// "textures.cfg": " %d %s %s %s %d " a line: id, a word, type, image, a number.
const std::vector<FileCase> kTextureCases = {
    {"images, a clearcoat dropped", "5 a decal wood.rgb 0\n7 b ClearCoat shine.rgb 1\n9 c modulate stone.rgb 2\n",
     {{5, "wood.rgb", "decal"}, {9, "stone.rgb", "modulate"}}, ""},
    {"a field missing", "5 a decal wood.rgb\n", {}, "ddzReadTextureConfig: line 1 skipped: fewer than 5 fields\n"},
    {"ids that are not whole 32-bit numbers", "x a t i.rgb 0\n12abc a t i.rgb 0\n99999999999 a t i.rgb 0\nnan a t i.rgb 0\n",
     {},
     "ddzReadTextureConfig: line 1 skipped: id is not a whole number\n"
     "ddzReadTextureConfig: line 2 skipped: id is not a whole number\n"
     "ddzReadTextureConfig: line 3 skipped: id is not a whole number\n"
     "ddzReadTextureConfig: line 4 skipped: id is not a whole number\n"},
    {"negative and signed ids", "-3 a t n.rgb 0\n+4 a t p.rgb -1\n", {{-3, "n.rgb", "t"}, {4, "p.rgb", "t"}}, ""},
    {"a type of 11 characters", "1 a abcdefghijk i.rgb 0\n1 a abcdefghij i.rgb 0\n", {{1, "i.rgb", "abcdefghij"}},
     "ddzReadTextureConfig: line 1 skipped: type longer than 10 characters\n"},
    {"a name of 81 characters", "1 a t " + kName81 + " 0\n", {},
     "ddzReadTextureConfig: line 1 skipped: image name longer than 80 characters\n"},
    {"the last number not a number", "1 a t i.rgb NaN\n1 a t i.rgb 1e3\n", {},
     "ddzReadTextureConfig: line 1 skipped: last field is not a whole number\n"
     "ddzReadTextureConfig: line 2 skipped: last field is not a whole number\n"},
};

// Only lighting.cfg is written, so textures.cfg is absent and adds no trace. Each case forgets the
// earlier read first, or the new file would be ignored.
TEST_F(ConfigurationFiles, LightingFiles) {
    for (const FileCase& c : kLightingCases) {
        SCOPED_TRACE(c.what);
        ddzForgetConfigurationFiles();
        write("lighting.cfg", c.content);
        EXPECT_EQ(readBoth(), c.traces);
        std::vector<Record> want{kNone};
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(records(ddzLightingCatalogue()), want);
        // The cache must exist after every case, including the empty file.
        ASSERT_NE(ddzLightingCatalogue().Cache(), nullptr);  // one loaded-texture entry a record
    }
}

// Only textures.cfg is written here. Ids come from the file, not from line position, so duplicates
// and negative ids are kept as given.
TEST_F(ConfigurationFiles, TextureFiles) {
    for (const FileCase& c : kTextureCases) {
        SCOPED_TRACE(c.what);
        ddzForgetConfigurationFiles();
        write("textures.cfg", c.content);
        EXPECT_EQ(readBoth(), c.traces);
        std::vector<Record> want{kNone};
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(records(ddzTextureCatalogue()), want);
    }
}

// Without a readable file, or without the directory, each table holds "None" alone, silently.
TEST_F(ConfigurationFiles, MissingOrUnreadableFilesLeaveNone) {
    // Each case changes the environment or the directory before the read, and the table must still
    // end with only "None" and no trace.
    struct Case {
        const char* what;
        void (*arrange)(const std::string& dir);
    } cases[] = {
        {"no files", [](const std::string&) {}},
        {"no variable", [](const std::string&) { unsetenv("KOVA_TEXTURES"); }},
        {"an empty variable", [](const std::string&) { setenv("KOVA_TEXTURES", "", 1); }},
        {"a directory that does not exist", [](const std::string&) { setenv("KOVA_TEXTURES", "/nonexistent/vistrel", 1); }},
        {"directories named as the files", [](const std::string& dir) {
             // The names exist but are directories, not regular files.
             mkdir((dir + "/lighting.cfg").c_str(), 0700);
             mkdir((dir + "/textures.cfg").c_str(), 0700);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ddzForgetConfigurationFiles();
        // Earlier cases unset or redirect the variable, so it is restored before each arrange.
        setenv("KOVA_TEXTURES", dir_.c_str(), 1);
        c.arrange(dir_);
        EXPECT_EQ(readBoth(), "");
        EXPECT_EQ(records(ddzLightingCatalogue()), std::vector<Record>{kNone});
        EXPECT_EQ(records(ddzTextureCatalogue()), std::vector<Record>{kNone});
        // Starting at -1 shows that the inquiry really wrote the 0.
        int32_t answer[1] = {-1};
        ddztexlgtfile(answer);
        EXPECT_EQ(answer[0], 0);
        ddztextexfile(answer);
        EXPECT_EQ(answer[0], 0);
    }
}

// Binary content: whatever it holds, the read ends with a table and no crash.
TEST_F(ConfigurationFiles, BinaryFilesAreReadSafely) {
    std::string bytes;
    // Because 7919 is odd, i*7919 mod 256 runs through all 256 byte values every 256 steps. Over
    // 4096 bytes that is 16 rounds, including NUL, CR and LF.
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) % 256);
    write("lighting.cfg", bytes);
    write("textures.cfg", bytes);
    // The traces are not checked; only the shape of the resulting tables is.
    readBoth();
    EXPECT_GE(ddzLightingCatalogue().Count(), 1);
    EXPECT_GE(ddzTextureCatalogue().Count(), 1);
    for (const ddzCatalogue* c : {&ddzLightingCatalogue(), &ddzTextureCatalogue()}) {
        for (int i = 0; i < c->Count(); ++i) {
            // The same limits as the case tables: names up to 80 characters and types up to 10.
            EXPECT_LE(std::string(c->Entry(i).name).size(), 80u);
            EXPECT_LE(std::string(c->Entry(i).type).size(), 10u);
        }
    }
}

// The host's inquiries answer what was read, with their traces at a non-zero log level; each
// file is read once a process until forgotten.
TEST_F(ConfigurationFiles, InquiriesAnswerWhatWasRead) {
    // The file exists but its one line is skipped, so the lighting inquiry still answers 0.
    write("lighting.cfg", "only-one-field\n");
    write("textures.cfg", "1 a decal i.rgb 0\n");
    readBoth();
    // The inquiries print their found / NOT found lines only at a non-zero level.
    ddzSettings().infoLevel = 1;
    int32_t lighting[1] = {-1}, textures[1] = {-1};
    testing::internal::CaptureStdout();
    ddztexlgtfile(lighting);
    ddztextexfile(textures);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ddztexlgtfile: PHONG_CFG file NOT found...\nddztextexfile: TEXTURE_CFG file\tfound...\n");
    EXPECT_EQ(lighting[0], 0);  // the file exists, but gave nothing
    EXPECT_EQ(textures[0], 1);

    // Nothing is forgotten before this rewrite, so the second read leaves the first table as it
    // was: "None" plus id 1, a count of 2.
    write("textures.cfg", "1 a decal i.rgb 0\n2 a decal j.rgb 0\n");
    readBoth();
    EXPECT_EQ(ddzTextureCatalogue().Count(), 2);  // read once
    // Find gives the index of the id. An id that is absent gives 0, the index of "None".
    EXPECT_EQ(ddzTextureCatalogue().Find(1), 1);
    EXPECT_EQ(ddzTextureCatalogue().Find(3), 0);
}

// Tables grow past their first room (10 and 50 records), in host memory; a failed growth keeps
// the lines read until then.
TEST_F(ConfigurationFiles, TablesGrowAndSurviveMemoryFailure) {
    std::string many;
    // 120 lines with ids 1 to 120 give 121 records with "None", so the last one is at index 120.
    for (int i = 1; i <= 120; ++i) many += std::to_string(i) + " a decal t" + std::to_string(i) + ".rgb 0\n";
    write("textures.cfg", many);
    readBoth();
    ASSERT_EQ(ddzTextureCatalogue().Count(), 121);
    EXPECT_STREQ(ddzTextureCatalogue().Entry(120).name, "t120.rgb");

    ddzForgetConfigurationFiles();
    // The failure is set back to 0 straight after this one read, before any check.
    pelk::failAllocationAt(2);  // the first growth
    const std::string out = readBoth();
    pelk::failAllocationAt(0);
    EXPECT_EQ(ddzTextureCatalogue().Count(), 50);
    EXPECT_NE(out.find("ddzReadTextureConfig: out of memory at line 50: the rest of the file is not read\n"),
              std::string::npos);
}

TEST(CatalogueRecord, IsTheHostLayout) {
    // Worked layout: a 4-byte id at 0; the name at 4 for 81 bytes (80 characters plus NUL), ending
    // at 85; the type at 85 for 11 bytes (10 plus NUL), ending at 96; so no padding is expected.
    EXPECT_EQ(offsetof(TextureCatalogEntry, id), 0u);
    EXPECT_EQ(offsetof(TextureCatalogEntry, name), 4u);
    EXPECT_EQ(offsetof(TextureCatalogEntry, type), 85u);
    EXPECT_EQ(sizeof(TextureCatalogEntry), 96u);
}

TEST(CatalogueImagePath, AbsoluteNamesStandAndOthersJoinTheDirectory) {
    // A name starting with "/" is returned unchanged; any other name is joined to the directory
    // with one "/".
    setenv("KOVA_TEXTURES", "/srv/images", 1);
    EXPECT_EQ(ddzCatalogueImagePath(TextureCatalogEntry{1, "/abs/a.rgb", "decal"}), "/abs/a.rgb");
    EXPECT_EQ(ddzCatalogueImagePath(TextureCatalogEntry{1, "sub/b.rgb", "decal"}), "/srv/images/sub/b.rgb");
    unsetenv("KOVA_TEXTURES");
}

}  // namespace
