/*
 * Writes a captured window image as NAME.png in the output directory and, when a reference
 * directory is set, compares it per channel with the same-named reference PNG. NAME.diff.png is
 * written only when some pixel exceeds the tolerance. Every path returns one outcome line prefixed
 * "snapshot NAME: ". Passing needs either no reference directory or zero pixels over tolerance, so
 * a missing or unreadable reference counts as a failure.
 */
#include "snapshot_report.h"

#include "image_compare.h"
#include "png_file.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// Adds a slash only when one is missing: ("out", "a.png") and ("out/", "a.png") both give
// "out/a.png", and an empty directory leaves the bare file name, relative to the working
// directory.
std::string joined(const std::string& directory, const std::string& file) {
    if (directory.empty()) return file;
    return directory.back() == '/' ? directory + file : directory + "/" + file;
}

// Any successful stat counts, so a directory named NAME.png passes here and then fails in readPng.
bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

SnapshotOutcome recordSnapshot(const WindowImage& image, const std::string& name, const SnapshotSettings& settings) {
    SnapshotOutcome outcome;
    const std::string prefix = "snapshot " + name + ": ";
    const std::string path = joined(settings.outputDirectory, name + ".png");
    const std::string diffPath = joined(settings.outputDirectory, name + ".diff.png");
    std::string error;
    if (!writePngReplacing(image, path, error)) {
        outcome.line = prefix + "cannot write " + path + ": " + error;
        return outcome;
    }
    // The return value is ignored, since having no earlier diff is the common case. Removal comes
    // after the new PNG is written and before any comparison, so a stale diff also disappears when
    // the run stops at a missing reference.
    std::remove(diffPath.c_str());  // a diff of an earlier run says nothing of this one
    if (settings.referenceDirectory.empty()) {
        outcome.passed = true;
        outcome.line = prefix + "written " + path;
        return outcome;
    }
    const std::string referencePath = joined(settings.referenceDirectory, name + ".png");
    if (!exists(referencePath)) {
        outcome.line = prefix + "no reference";
        return outcome;
    }
    WindowImage reference;
    if (!readPng(referencePath, reference, error)) {
        outcome.line = prefix + "cannot read the reference " + referencePath + ": " + error;
        return outcome;
    }
    WindowImage diff;
    const ImageDifference d = compareImages(image, reference, settings.tolerance, &diff);
    if (d.pixelsOverTolerance == 0) {
        outcome.passed = true;
        outcome.line = prefix + "ok";
        return outcome;
    }
    std::string size;
    // The size note appears only for images of different sizes, e.g. ", size 1280x1024 against
    // 1024x768".
    if (!d.sameSize) {
        size = ", size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " against " +
               std::to_string(reference.width) + "x" + std::to_string(reference.height);
    }
    // A diff that cannot be written does not change the outcome; the line still reports the
    // difference, with the reason appended.
    const std::string where = writePngReplacing(diff, diffPath, error) ? "diff at " + diffPath
                                                                        : "no diff (cannot write " + diffPath + ": " + error + ")";
    outcome.line = prefix + "differs: " + std::to_string(d.pixelsOverTolerance) + " pixels over tolerance, max delta " +
                   std::to_string(d.maximumDelta) + size + ", " + where;
    return outcome;
}
