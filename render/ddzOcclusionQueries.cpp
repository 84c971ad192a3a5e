/*
 * Resolves the five query calls through wglGetProcAddress when the context lists the extension,
 * generates all 512 query names on the first Begin and deletes them on destruction only if they
 * were made. Callers need Available() before Begin, and a current context for every call.
 */
#include "ddzOcclusionQueries.h"

#include "ddzDeviceSettings.h"
#include "win32.h"

namespace {

constexpr unsigned kSamplesPassed = 0x8914;  // GL_SAMPLES_PASSED
constexpr unsigned kQueryResult = 0x8866;    // GL_QUERY_RESULT

template <typename F>
F resolve(const char* name) {
    return reinterpret_cast<F>(wglGetProcAddress(name));
}

}  // namespace

ddzOcclusionQueries::ddzOcclusionQueries() {
    if (!ddzoglext("GL_ARB_occlusion_query")) return;
    gen_ = resolve<GenDelete>("glGenQueriesARB");
    delete_ = resolve<GenDelete>("glDeleteQueriesARB");
    begin_ = resolve<BeginQuery>("glBeginQueryARB");
    end_ = resolve<EndQuery>("glEndQueryARB");
    get_ = resolve<GetObject>("glGetQueryObjectuivARB");
    available_ = gen_ && delete_ && begin_ && end_ && get_;
}

ddzOcclusionQueries::~ddzOcclusionQueries() {
    if (made_) delete_(kQueries, names_);
}

void ddzOcclusionQueries::Begin(int i) {
    if (!made_) {
        // Generated here, not in the constructor, so an object that only checks availability
        // creates no names.
        gen_(kQueries, names_);
        made_ = true;
    }
    begin_(kSamplesPassed, names_[i]);
}

void ddzOcclusionQueries::End() { end_(kSamplesPassed); }

bool ddzOcclusionQueries::AnyPassed(int i) {
    unsigned samples = 1;
    // Reading GL_QUERY_RESULT waits until the query's answer is ready.
    get_(names_[i], kQueryResult, &samples);
    return samples != 0;
}

bool ddzOcclusionQueriesAvailable() {
    ddzOcclusionQueries queries;
    return queries.Available();
}
