// Binds the installed driver through kova_dso_init, as a host does, and checks its record.
#include "pelk_test.h"

#include <cstdio>

int main() {
    const kova_init_record* driver = pelk::loadDriver(VISTREL_DRIVER);
    if (!driver || driver->version != 3 || !driver->entries || !driver->entries[0]) {
        std::fprintf(stderr, "consumer: the driver %s did not bind\n", VISTREL_DRIVER);
        return 1;
    }
    std::printf("consumer: bound %s\n", VISTREL_DRIVER);
    return 0;
}
