// The occlusion queries of GL_ARB_occlusion_query (core since OpenGL 1.5): how
// many samples of what was drawn between a query's begin and end passed the
// depth test.
#pragma once

#include <cstdint>

class ddzOcclusionQueries {
public:
    //! The calls of the current context; Available() tells whether it has them all.
    ddzOcclusionQueries();
    ~ddzOcclusionQueries();
    ddzOcclusionQueries(const ddzOcclusionQueries&) = delete;
    ddzOcclusionQueries& operator=(const ddzOcclusionQueries&) = delete;

    //! Whether the implementation lists the extension and gives every call.
    bool Available() const { return available_; }
    //! Query i (0..kQueries-1) counts the samples that pass from now on.
    void Begin(int i);
    void End();
    //! Whether any sample of query i passed (waits for its answer).
    bool AnyPassed(int i);

    static constexpr int kQueries = 512;

private:
    using GenDelete = void (*)(int, unsigned*);
    using BeginQuery = void (*)(unsigned, unsigned);
    using EndQuery = void (*)(unsigned);
    using GetObject = void (*)(unsigned, unsigned, unsigned*);
    GenDelete gen_ = nullptr, delete_ = nullptr;
    BeginQuery begin_ = nullptr;
    EndQuery end_ = nullptr;
    GetObject get_ = nullptr;
    bool available_ = false;
    bool made_ = false;
    unsigned names_[kQueries] = {};
};

//! Whether the current context offers occlusion queries.
bool ddzOcclusionQueriesAvailable();
