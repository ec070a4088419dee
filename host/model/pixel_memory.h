#pragma once
// Moving samples between a channel and a plug-in's pixel memory description.
//
// A PixelMemoryDesc addresses samples in bits: the sample at row r, column c of the described
// block lies at bit  bitOffset + r * rowBits + c * colBits  counted from `data`. At depth 8 the
// three steps must be whole bytes; at depth 1 they may be any number of bits, and bit 0 of a
// byte is its most significant bit (the first pixel of a bitmap row is the top bit).
//
// Channels hand samples over as bytes: 8-bit channels as 0..255, 1-bit channels as 0 (clear)
// or 1 (set). Crossing depths follows one rule in both directions: a set bit is 0 at 8 bits and
// a clear bit 255, and an 8-bit value below 128 becomes a set bit.
//
// Plain functions over caller memory; any thread.

#include "hostapi/host_api.h"

#include <cstdint>

namespace hostapp {

struct MemoryLayout {
    uint8_t* base = nullptr;
    int64_t rowBits = 0;
    int64_t colBits = 0;
    int64_t bitOffset = 0;
    int32_t depth = 8;
};

// Checks a description and fills `layout`. Returns 0 or the channel-port error for the first
// field the host cannot honour (depth other than 1 or 8, steps that are not whole bytes at depth
// 8, a zero column step, a null data pointer).
int32_t CheckLayout(const PixelMemoryDesc& desc, MemoryLayout& layout);

// Stores `count` channel samples at row `row`, columns `column`... of the block.
// `bitSamples` says the samples are 0/1 values of a 1-bit channel.
void PutRow(const MemoryLayout& layout, int64_t row, int64_t column, const uint8_t* samples,
            int32_t count, bool bitSamples);

// Loads `count` samples from the block into channel samples (0/1 when `bitSamples`).
void GetRow(const MemoryLayout& layout, int64_t row, int64_t column, uint8_t* samples,
            int32_t count, bool bitSamples);

} // namespace hostapp
