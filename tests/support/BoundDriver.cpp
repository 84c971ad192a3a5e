// The display tests are the host of the driver they link: the substitute host's
// event processor hands its event records to this driver's entry table, as it
// does to a driver it loaded.
#include "pelk_test.h"

extern "C" const kova_init_record* kova_dso_init();

namespace {

[[maybe_unused]] const bool bound = [] {
    pelk::bindDriver(kova_dso_init());
    return true;
}();

}  // namespace
