/*
 * Writes a temporary fontconfig file and sets FONTCONFIG_FILE to it. The file includes the system
 * configuration, hides a fixed list of families, and adds two match rules for each alias. It is
 * removed when the process exits. If the file cannot be created, nothing is written and the
 * environment is left as it was.
 */
#include "support/TestFonts.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace testsupport {
namespace {
// mkstemps replaces the six X characters in this buffer in place and keeps the five-character
// ".conf" suffix, which is why it is passed 5. The buffer outlives the call so that removeConfig
// can unlink the same name at exit.
char configPath[] = "/tmp/vistrel-fonts-XXXXXX.conf";
void removeConfig() { unlink(configPath); }
}  // namespace

void installFaceAliases(const std::vector<FaceAlias>& aliases) {
    char* path = configPath;
    // When no unique file can be made, the function returns before touching FONTCONFIG_FILE, so
    // fontconfig keeps its own configuration.
    const int fd = mkstemps(path, 5);
    if (fd < 0) return;
    close(fd);
    std::atexit(removeConfig);
    std::ofstream conf(path);
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
         << "  <selectfont><rejectfont>\n";
    // The preferred typefaces, and the metric-compatible families that would serve some of them.
    for (const char* family : {"Lucida Console", "Courier New", "Arial", "Verdana", "Tahoma", "Trebuchet MS",
                               "Liberation Mono", "Liberation Sans", "Cousine", "Arimo"}) {
        // Fonts of each listed family are taken out of the set fontconfig matches from, so a
        // request cannot reach them unless an alias below maps it to a family that is still
        // present.
        conf << "    <pattern><patelt name=\"family\"><string>" << family << "</string></patelt></pattern>\n";
    }
    conf << "  </rejectfont></selectfont>\n";
    // The first rule makes a request for the alias, at or below the size limit, try the installed
    // family first. The strong binding makes it outrank the requested name. The second rule
    // prepends the alias to the family list of the font found, so the caller reads back the name
    // it asked for.
    for (const FaceAlias& a : aliases) {
        // Asked for the alias: look for the installed family ...
        conf << "  <match target=\"pattern\">\n"
             << "    <test name=\"family\"><string>" << a.requested << "</string></test>\n"
             << "    <test name=\"pixelsize\" compare=\"less_eq\"><double>" << a.maximumPixelSize << "</double></test>\n"
             << "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" << a.installed
             << "</string></edit>\n  </match>\n"
             // ... and let the font it found carry the alias as its first name.
             << "  <match target=\"font\">\n"
             << "    <test target=\"pattern\" name=\"family\"><string>" << a.requested << "</string></test>\n"
             << "    <test target=\"pattern\" name=\"pixelsize\" compare=\"less_eq\"><double>" << a.maximumPixelSize
             << "</double></test>\n"
             << "    <test name=\"family\"><string>" << a.installed << "</string></test>\n"
             << "    <edit name=\"family\" mode=\"prepend\"><string>" << a.requested << "</string></edit>\n"
             << "  </match>\n";
    }
    conf << "</fontconfig>\n";
    conf.close();
    // The third argument overwrites any value already in the environment.
    setenv("FONTCONFIG_FILE", path, 1);
}

}  // namespace testsupport
