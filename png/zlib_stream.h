#pragma once
// zlib's streams with their end always called, and their memory taken from the C++ allocator
// (so that running out of it, or a test's allocator failing on purpose, reaches zlib too).
// Every zlib call that answers Z_MEM_ERROR throws std::bad_alloc instead.
//
// One stream per object; any thread.

#include <zlib.h>

namespace png {

// Inflates a zlib stream, checking its header and Adler-32.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& Stream() { return stream_; }
    // inflate(flush), with Z_MEM_ERROR thrown as std::bad_alloc.
    int Inflate(int flush);

private:
    z_stream stream_{};
};

// Deflates with zlib's window bits: 8..15 for a zlib stream (header and Adler-32 included),
// -15..-8 for raw deflate data.
class Deflater {
public:
    Deflater(int level, int strategy, int windowBits);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    z_stream& Stream() { return stream_; }
    // deflate(flush), with Z_MEM_ERROR thrown as std::bad_alloc.
    int Deflate(int flush);

private:
    z_stream stream_{};
};

} // namespace png
