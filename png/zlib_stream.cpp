/*
 * Wraps zlib inflate and deflate streams so that a failed init throws, the matching end call runs
 * in the destructor, and zlib's allocations go through C++ operator new and delete. Z_MEM_ERROR
 * becomes std::bad_alloc; every other result code goes back to the caller unchanged.
 */
#include "png/zlib_stream.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace png {

namespace {

voidpf Allocate(voidpf, uInt items, uInt size) {
    // Returns Z_NULL instead of letting items * size wrap in size_t; zlib then reports
    // Z_MEM_ERROR, which Checked turns into std::bad_alloc.
    if (size != 0 && items > SIZE_MAX / size)
        return Z_NULL;
    return ::operator new(size_t(items) * size_t(size), std::nothrow);
}

void Free(voidpf, voidpf block) {
    ::operator delete(block);
}

void Prepare(z_stream& stream) {
    stream.zalloc = Allocate;
    stream.zfree = Free;
    stream.opaque = Z_NULL;
}

int Checked(int result) {
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    return result;
}

} // namespace

Inflater::Inflater() {
    Prepare(stream_);
    if (Checked(inflateInit2(&stream_, MAX_WBITS)) != Z_OK)
        throw std::runtime_error("zlib cannot start inflating");
}

Inflater::~Inflater() {
    inflateEnd(&stream_);
}

int Inflater::Inflate(int flush) {
    return Checked(inflate(&stream_, flush));
}

Deflater::Deflater(int level, int strategy, int windowBits) {
    Prepare(stream_);
    if (Checked(deflateInit2(&stream_, level, Z_DEFLATED, windowBits, 8, strategy)) != Z_OK)
        throw std::runtime_error("zlib cannot start deflating");
}

Deflater::~Deflater() {
    deflateEnd(&stream_);
}

int Deflater::Deflate(int flush) {
    return Checked(deflate(&stream_, flush));
}

} // namespace png
