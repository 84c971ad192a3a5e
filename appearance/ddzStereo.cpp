#include "ddzStereo.h"

// No stereo window exists yet (it needs a quad-buffered pixel format and a window of its
// own): the model cannot be shown in stereo, the answer given for a viewport that is not 3D.
void ddzstm(float*, int32_t* status) { *status = 5; }
