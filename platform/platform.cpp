/*
 * Keeps the process-wide platform pointer that Platform() reads and SetPlatform() swaps, and falls
 * back to the build's default while it is null. SetPlatform hands back the old pointer so a caller
 * such as ScopedPlatform can put it back. Widen and Narrow convert between UTF-8 and UTF-16 one
 * code point at a time.
 */
#include "platform/platform.h"

namespace platform {

// Provided by the build's platform folder: the platform used until a caller installs another.
IPlatform& DefaultPlatform();

namespace {
// Null means the default platform. The object pointed to belongs to whoever installed it.
IPlatform* installed = nullptr;
}

IPlatform& Platform() { return installed ? *installed : DefaultPlatform(); }

IPlatform* SetPlatform(IPlatform* platform) {
    IPlatform* previous = installed;
    installed = platform;
    return previous;
}

std::u16string Widen(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = [&](size_t k) { return uint8_t(utf8[k]); };
        // The lead byte sets the sequence length and keeps only its payload bits. For example, E4
        // B8 AD: 0xE4 masks to 0x4, then each continuation byte shifts left by 6 and adds its low
        // 6 bits, giving 0x138 and then 0x4E2D.
        uint32_t cp = byte(i);
        size_t extra = 0;
        if (cp >= 0xF0 && cp < 0xF8) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            extra = 1;
        } else if (cp >= 0x80) {
            cp = 0xFFFD; // a stray continuation byte
        }
        // A sequence cut off by the end of the input yields one U+FFFD and ends the conversion.
        // The bytes left over are dropped.
        if (i + extra >= utf8.size() && extra > 0) {
            out.push_back(u'\uFFFD');
            break;
        }
        for (size_t k = 1; k <= extra; ++k)
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        i += extra + 1;
        // Code points above U+FFFF become a surrogate pair. For example, U+1F600 minus 0x10000 is
        // 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string Narrow(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t cp = utf16[i];
        // Only a high surrogate followed by a low one is joined. An unpaired surrogate falls
        // through and is written as a three-byte sequence of its own value.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace platform
