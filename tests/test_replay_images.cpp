// Snapshots of vistrel-replay: comparison with a reference, the diff image, PNG
// files written whole or not at all, and the line each snapshot gets.
#include "support/FilesIn.h"
#include "image_compare.h"
#include "png_file.h"
#include "snapshot_report.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds a width by height image of one colour, three bytes a pixel in row-major order. Red comes
// from bits 16 to 23 of rgb, green from 8 to 15 and blue from 0 to 7, so 0x102030 gives the bytes
// 0x10, 0x20, 0x30 for every pixel.
WindowImage filled(int width, int height, uint32_t rgb) {
    WindowImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
        image.rgb.push_back(static_cast<uint8_t>(rgb >> 16));
        image.rgb.push_back(static_cast<uint8_t>(rgb >> 8));
        image.rgb.push_back(static_cast<uint8_t>(rgb));
    }
    return image;
}

// Writes one pixel at byte (y * width + x) * 3, computed in size_t so the product does not
// overflow int; (1, 1) in a 4-wide image lands at byte 15. x and y must lie inside the image.
void setPixel(WindowImage& image, int x, int y, uint32_t rgb) {
    uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
    p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8), p[2] = static_cast<uint8_t>(rgb);
}

using testsupport::filesIn;

// Owns a fresh directory under /tmp for one test. The destructor removes each name filesIn lists
// and then the directory itself. rmdir does not remove a directory that still holds anything,
// which is why tests that make subdirectories remove them themselves.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        char pattern[] = "/tmp/vistrel-replay-images.XXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "";
    }
    ~TemporaryDirectory() {
        for (const std::string& n : filesIn(path_)) std::remove((path_ + "/" + n).c_str());
        rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A pixel counts when its largest channel delta exceeds the tolerance, so a delta equal to the
// tolerance passes. maximumDelta is the largest delta over the shared pixels. Each pixel only one
// image has counts as over: the 5x3 case adds one column of 3 and the 4x2 case lacks one row of 4.
TEST(ReplayImages, ComparisonCountsPixelsOverTheTolerance) {
    WindowImage reference = filled(4, 3, 0x102030);
    struct Case {
        const char* what;
        WindowImage actual;
        int tolerance;
        long over;
        int maximumDelta;
        bool sameSize;
    };
    WindowImage oneOff = reference, twoOff = reference;
    setPixel(oneOff, 1, 1, 0x102035);  // blue 5 further
    setPixel(twoOff, 0, 0, 0x002030);  // red 16 lower
    setPixel(twoOff, 3, 2, 0x10FF30);  // green 223 higher
    // twoOff at tolerance 16: the red delta of 16 passes and the green delta of 223 does not,
    // which leaves one pixel over while the maximum stays 223.
    const Case cases[] = {
        {"identical", reference, 0, 0, 0, true},
        {"one pixel within the tolerance", oneOff, 5, 0, 5, true},
        {"one pixel over the tolerance", oneOff, 4, 1, 5, true},
        {"two pixels, the larger delta", twoOff, 0, 2, 223, true},
        {"two pixels, one within", twoOff, 16, 1, 223, true},
        {"wider: the extra column counts", filled(5, 3, 0x102030), 0, 3, 0, false},
        {"lower: the missing row counts", filled(4, 2, 0x102030), 0, 4, 0, false},
    };
    for (const Case& c : cases) {
        WindowImage diff;
        const ImageDifference d = compareImages(c.actual, reference, c.tolerance, &diff);
        EXPECT_EQ(d.pixelsOverTolerance, c.over) << c.what;
        EXPECT_EQ(d.maximumDelta, c.maximumDelta) << c.what;
        EXPECT_EQ(d.sameSize, c.sameSize) << c.what;
        // The diff image spans both sizes, and each pixel over the tolerance is painted magenta,
        // so the count of 0xFF00FF pixels must equal pixelsOverTolerance.
        EXPECT_EQ(diff.width, std::max(c.actual.width, reference.width)) << c.what;
        long magenta = 0;
        for (int y = 0; y < diff.height; ++y)
            for (int x = 0; x < diff.width; ++x) magenta += diff.at(x, y) == 0xFF00FFu;
        EXPECT_EQ(magenta, c.over) << c.what;
    }
    // Pixels within the tolerance show the reference dimmed to grey.
    WindowImage diff;
    compareImages(oneOff, reference, 0, &diff);
    const uint32_t grey = diff.at(0, 0);
    // The reference pixel at (0, 0) has red 0x10 and blue 0x30. Red equal to blue and below 0x10
    // shows that pixel was dimmed toward grey rather than copied.
    EXPECT_EQ(grey >> 16, grey & 0xFF);
    EXPECT_LT(grey & 0xFF, 0x10u);
}

// writePngReplacing must leave either the finished file or nothing. After a success only a.png is
// listed, and after a failed rename or a missing parent no stray file appears. On failure, error
// carries the system's message text.
TEST(ReplayImages, PngRoundTripAndFailedWritesLeaveNothing) {
    TemporaryDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    WindowImage image = filled(7, 5, 0xABCDEF);
    setPixel(image, 6, 4, 0x010203);
    std::string error;
    const std::string path = dir.path() + "/a.png";
    ASSERT_TRUE(writePngReplacing(image, path, error)) << error;
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"a.png"});  // no temporary file left
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // 0044 is the group-read and other-read bits; at least one must be set.
    EXPECT_NE(info.st_mode & 0044, 0u) << "readable as any new file";
    WindowImage back;
    ASSERT_TRUE(readPng(path, back, error)) << error;
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.rgb, image.rgb);

    // A directory where the file should go: the rename fails, nothing is left behind.
    ASSERT_EQ(mkdir((dir.path() + "/b.png").c_str(), 0777), 0);
    // Writing onto the directory b.png fails, and the listing afterwards holds only a.png and that
    // directory.
    EXPECT_FALSE(writePngReplacing(image, dir.path() + "/b.png", error));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"a.png", "b.png"}));
    rmdir((dir.path() + "/b.png").c_str());
    EXPECT_FALSE(writePngReplacing(image, dir.path() + "/missing/c.png", error));
    EXPECT_EQ(error, "No such file or directory");

    // Not a PNG, and no file at all.
    std::FILE* text = std::fopen((dir.path() + "/t.png").c_str(), "w");
    std::fputs("not an image", text);
    std::fclose(text);
    EXPECT_FALSE(readPng(dir.path() + "/t.png", back, error));
    EXPECT_FALSE(readPng(dir.path() + "/none.png", back, error));
    EXPECT_EQ(error, "No such file or directory");
}

// The cases share one output directory and run in order, so each sees what the one before left;
// the tolerated case must remove the view.diff.png the failing case wrote. The none subdirectory
// is made before the loop, so it shows in every listing, and it also serves as a reference
// directory without view.png.
TEST(ReplayImages, SnapshotLinesAndTheirFiles) {
    TemporaryDirectory out, refs;
    std::string error;
    const WindowImage red = filled(6, 4, 0xFF0000);
    WindowImage almost = red;
    // 0xF00000 against 0xFF0000 is a red delta of 15, so the pixel fails at tolerance 0 and passes
    // at 15.
    setPixel(almost, 2, 2, 0xF00000);
    ASSERT_TRUE(writePngReplacing(red, refs.path() + "/view.png", error)) << error;

    const std::string png = out.path() + "/view.png", diff = out.path() + "/view.diff.png";
    const struct {
        const char* what;
        const WindowImage* image;
        std::string reference;
        int tolerance;
        bool passed;
        std::string line;
        std::vector<std::string> files;
    } cases[] = {
        {"no comparison", &red, "", 0, true, "snapshot view: written " + png, {"view.png"}},
        {"equal", &red, refs.path(), 0, true, "snapshot view: ok", {"view.png"}},
        {"one pixel off", &almost, refs.path(), 0, false,
         "snapshot view: differs: 1 pixels over tolerance, max delta 15, diff at " + diff, {"view.diff.png", "view.png"}},
        {"within the tolerance: the old diff goes", &almost, refs.path(), 15, true, "snapshot view: ok", {"view.png"}},
        {"no reference of that name", &red, out.path() + "/none", 0, false, "snapshot view: no reference", {"view.png"}},
    };
    ASSERT_EQ(mkdir((out.path() + "/none").c_str(), 0777), 0);
    for (const auto& c : cases) {
        // The settings are the output directory, the reference directory and the tolerance; an
        // empty reference directory means the snapshot is only written.
        const SnapshotOutcome o = recordSnapshot(*c.image, "view", SnapshotSettings{out.path(), c.reference, c.tolerance});
        EXPECT_EQ(o.passed, c.passed) << c.what;
        EXPECT_EQ(o.line, c.line) << c.what;
        std::vector<std::string> files = c.files;
        files.push_back("none");
        std::sort(files.begin(), files.end());
        EXPECT_EQ(filesIn(out.path()), files) << c.what;
    }
    rmdir((out.path() + "/none").c_str());
    // A snapshot of another size differs in every pixel it does not share.
    const SnapshotOutcome o = recordSnapshot(filled(6, 5, 0xFF0000), "view", SnapshotSettings{out.path(), refs.path(), 0});
    // 6x5 against 6x4: the extra row of 6 pixels counts as over while the shared pixels are equal,
    // so the maximum delta stays 0.
    EXPECT_EQ(o.line, "snapshot view: differs: 6 pixels over tolerance, max delta 0, size 6x5 against 6x4, diff at " + diff);
}

}  // namespace
