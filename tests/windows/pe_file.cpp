/*
 * Reads a PE file's bytes into a pe::File holding the machine, the DLL and PE32+ flags, the
 * exported names and the resources. Read loads the whole file into a Reader, whose accessors throw
 * when a read would pass the end. Sections must be recorded before exports or resources are read,
 * because Offset uses them to turn relative virtual addresses into file offsets. Any exception
 * becomes nullopt, with the path and the message put in error.
 */
#include "windows/pe_file.h"

#include <fstream>
#include <iterator>

namespace pe {

namespace {

struct Section {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

class Reader {
public:
    explicit Reader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Written as n <= size - at so the sum at + n cannot overflow: with 10 bytes, at 8 and n 4
    // fails because 4 > 2.
    bool Has(size_t at, size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
    uint16_t U16(size_t at) const {
        Require(at, 2);
        return uint16_t(bytes_[at] | bytes_[at + 1] << 8);
    }
    uint32_t U32(size_t at) const {
        Require(at, 4);
        return uint32_t(bytes_[at]) | uint32_t(bytes_[at + 1]) << 8 |
               uint32_t(bytes_[at + 2]) << 16 | uint32_t(bytes_[at + 3]) << 24;
    }
    std::vector<uint8_t> Bytes(size_t at, size_t n) const {
        Require(at, n);
        return {bytes_.begin() + long(at), bytes_.begin() + long(at + n)};
    }
    // Stops at the NUL or at the end of the bytes, so an unterminated name is cut short rather
    // than thrown on.
    std::string CString(size_t at) const {
        std::string s;
        for (; Has(at, 1) && bytes_[at]; ++at)
            s.push_back(char(bytes_[at]));
        return s;
    }
    void Require(size_t at, size_t n) const {
        if (!Has(at, n))
            throw std::runtime_error("truncated file");
    }

    std::vector<Section> sections;
    // Uses the first section that covers the address, and a section spans the larger of its
    // virtual and raw sizes. A section at 0x1000 with raw offset 0x400 maps 0x1010 to 0x410.
    size_t Offset(uint32_t rva) const {
        for (const Section& s : sections)
            if (rva >= s.virtualAddress &&
                rva < s.virtualAddress + std::max(s.virtualSize, s.rawSize))
                return s.rawOffset + (rva - s.virtualAddress);
        throw std::runtime_error("address outside every section");
    }

private:
    std::vector<uint8_t> bytes_;
};

// The low 31 bits give an offset from the resource directory's start, where a 16-bit length is
// followed by that many 16-bit units. Lower-case ASCII is upper-cased so names match the header's
// map keys.
std::string ResourceName(const Reader& r, size_t resourceBase, uint32_t nameField) {
    const size_t at = resourceBase + (nameField & 0x7FFFFFFF);
    const uint16_t length = r.U16(at);
    std::string name;
    for (uint16_t i = 0; i < length; ++i) {
        const uint16_t c = r.U16(at + 2 + 2 * i);
        name.push_back(char(c >= 'a' && c <= 'z' ? c - 32 : c));
    }
    return name;
}

} // namespace

std::optional<File> Read(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    Reader r(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    try {
        if (r.U16(0) != 0x5A4D)
            throw std::runtime_error("no MZ header");
        // The dword at 0x3C is the file offset of the PE signature.
        const size_t peAt = r.U32(0x3C);
        if (r.U32(peAt) != 0x00004550)
            throw std::runtime_error("no PE signature");
        File file;
        const size_t coff = peAt + 4;
        file.machine = r.U16(coff);
        const uint16_t sectionCount = r.U16(coff + 2);
        const uint16_t optionalSize = r.U16(coff + 16);
        file.isDll = (r.U16(coff + 18) & 0x2000) != 0;
        const size_t optional = coff + 20;
        const uint16_t magic = r.U16(optional);
        file.isPe32Plus = magic == 0x20B;
        // Data directories follow the optional header's fixed part, which is 16 bytes longer in
        // PE32+.
        const size_t directories = optional + (file.isPe32Plus ? 112 : 96);
        const size_t sectionTable = optional + optionalSize;
        for (uint16_t i = 0; i < sectionCount; ++i) {
            // Each section header is 40 bytes long: virtual size at 8, address at 12, raw size at
            // 16 and raw offset at 20.
            const size_t s = sectionTable + 40 * size_t(i);
            r.sections.push_back({r.U32(s + 12), r.U32(s + 8), r.U32(s + 20), r.U32(s + 16)});
        }

        // Exports: directory 0.
        if (const uint32_t exportRva = r.U32(directories); exportRva != 0) {
            const size_t e = r.Offset(exportRva);
            // Only exports by name are listed; each name-table entry is a 4-byte address of a
            // NUL-terminated string.
            const uint32_t names = r.U32(e + 24);
            const size_t nameTable = r.Offset(r.U32(e + 32));
            for (uint32_t i = 0; i < names; ++i)
                file.exports.push_back(r.CString(r.Offset(r.U32(nameTable + 4 * i))));
        }

        // Resources: directory 2. Three levels: type, id, language.
        if (const uint32_t resourceRva = r.U32(directories + 16); resourceRva != 0) {
            const size_t base = r.Offset(resourceRva);
            auto entries = [&](size_t dir) {
                std::vector<std::pair<uint32_t, uint32_t>> list;
                // A directory holds its named and numbered entry counts at 12 and 14, and its
                // 8-byte entries start at 16.
                const size_t count = size_t(r.U16(dir + 12)) + r.U16(dir + 14);
                for (size_t i = 0; i < count; ++i)
                    list.emplace_back(r.U32(dir + 16 + 8 * i), r.U32(dir + 20 + 8 * i));
                return list;
            };
            for (const auto& [typeName, typeDir] : entries(base)) {
                // A clear high bit marks a leaf rather than a subdirectory, so there are no ids
                // under it.
                if (!(typeDir & 0x80000000))
                    continue;
                const bool named = (typeName & 0x80000000) != 0;
                // The type's map is created even when none of its ids yields data.
                auto& resources = named ? file.namedTypeResources[ResourceName(r, base, typeName)]
                                        : file.numberedTypeResources[typeName];
                for (const auto& [id, idDir] : entries(base + (typeDir & 0x7FFFFFFF))) {
                    if ((id & 0x80000000) || !(idDir & 0x80000000))
                        continue;
                    for (const auto& [language, dataEntry] : entries(base + (idDir & 0x7FFFFFFF))) {
                        (void)language;
                        const size_t entry = base + (dataEntry & 0x7FFFFFFF);
                        resources[id] = r.Bytes(r.Offset(r.U32(entry)), r.U32(entry + 4));
                        // Only the first language of each id is taken.
                        break;
                    }
                }
            }
        }
        return file;
    } catch (const std::exception& e) {
        error = path.string() + ": " + e.what();
        return std::nullopt;
    }
}

} // namespace pe
