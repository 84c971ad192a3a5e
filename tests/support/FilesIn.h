// The names in a directory, sorted ("." and ".." left out); none when it cannot be read.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
