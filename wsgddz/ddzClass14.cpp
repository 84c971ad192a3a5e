/*
 * Runs the class 14 handlers, each forwarding to one host or font routine; the alarm start and
 * stop differ only in almtim's argument.
 */
#include "ddzClass14.h"

#include "ddzWindowsFonts.h"
#include "pelk.h"

void ddzce1(int32_t*, float*, void* const*) {
    const int32_t zero = 0;
    x11tpd(&zero, &zero);
}
void ddzce4(int32_t*, float*, void* const*) { almtim(1); }
void ddzce5(int32_t*, float*, void* const*) { almtim(6); }
void ddzce6(int32_t* ints, float*, void* const*) { ddzInquireFonts(ints); }
void ddzce7(int32_t*, float*, void* const*) { evpFlush(); }
