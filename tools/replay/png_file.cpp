/*
 * Reads a PNG into a WindowImage through libpng's simplified interface, and writes one so that the
 * named file changes in a single rename. readPng fills the image only after the whole decode
 * succeeds, so a failure leaves it as it was. writePngReplacing makes a uniquely named temporary
 * in the target's directory and gives it the mode a new file would get. It fills the temporary
 * with writePng and then renames it over the path, deleting the temporary on any failure.
 */
#include "png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

bool readPng(const std::string& path, WindowImage& image, std::string& error) {
    // Opening the file first lets a missing or unreadable file report the system's reason from
    // errno rather than libpng's wording; the file is closed at once because libpng reopens it by
    // name.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    // libpng's simplified interface: any PNG converted to 8-bit RGB, no longjmp to guard against.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        // libpng may leave its message empty, so a fixed text stands in.
        error = png.message[0] ? png.message : "not a PNG file";
        png_image_free(&png);
        return false;
    }
    // A window is never larger: a header claiming more is not a picture of ours.
    constexpr png_uint_32 kLargestSide = 16384;
    if (png.width > kLargestSide || png.height > kLargestSide) {
        error = "larger than " + std::to_string(kLargestSide) + " pixels a side";
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    // The format must be set before PNG_IMAGE_SIZE, which then gives width × height × 3 bytes: 100
    // × 50 pixels needs 15000. The stride of 0 means rows are packed with no padding.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = png.message[0] ? png.message : "corrupt PNG file";
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb = std::move(pixels);
    return true;
}

bool writePngReplacing(const WindowImage& image, const std::string& path, std::string& error) {
    // For "out/a.png" this gives directory "out/", base "a.png" and temporary "out/.a.png.XXXXXX".
    // A path without a slash puts the temporary in the current directory. The temporary stays
    // beside the target so the rename never crosses filesystems.
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = directory + "." + base + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the image gets the mode any new file would.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    // The descriptor is closed because writePng opens the temporary by its name.
    close(fd);
    if (!writePng(image, temporary)) {
        error = "cannot write the PNG data";
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
