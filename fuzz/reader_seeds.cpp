// Writes the seed corpora of the readers' fuzzers with the product's own writers: every
// plug-in's property list for both architectures, and the records of a few traced paths
// (preceded by the four bytes of the document's size the fuzzer reads first).
//
// Usage: reader_seeds <corpus folder>   (writes plugin_list/ and work_path/ inside it)

#include "hostapi/pipl.h"
#include "paths/path_records.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Adds a closed polygon through `points` (pixels) to a trace, in sub-pixel units.
void AddPolygon(TTraceResult& trace, const std::vector<VPoint>& points) {
    trace.subpaths.push_back({trace.points.size(), points.size()});
    for (const VPoint p : points)
        trace.points.push_back({p.v * 256, p.h * 256});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reader_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    int n = 0;
    for (const pipl::PluginInfo& plugin : pipl::Plugins())
        for (const pipl::Architecture architecture : {pipl::Architecture::X86, pipl::Architecture::X64})
            Write(corpus / "plugin_list" / ("list-" + std::to_string(n++)),
                  pipl::Encode(plugin, architecture));

    const VRect document{0, 0, 300, 400};
    const std::vector<VPoint> triangle{{10, 10}, {10, 90}, {80, 90}};
    const std::vector<VPoint> frame{{0, 0}, {0, 400}, {300, 400}, {300, 0}};
    std::vector<TTraceResult> traces(3);
    AddPolygon(traces[0], triangle);
    AddPolygon(traces[1], frame);
    AddPolygon(traces[2], triangle);
    AddPolygon(traces[2], frame);
    n = 0;
    for (const TTraceResult& trace : traces) {
        std::vector<uint8_t> bytes{0x01, 0x2C, 0x01, 0x90}; // 300 high, 400 wide
        bytes.resize(4 + PathRecordCount(trace) * kPathRecordBytes);
        WritePathRecords(trace, document, std::span<uint8_t>(bytes).subspan(4));
        Write(corpus / "work_path" / ("path-" + std::to_string(n++)), bytes);
    }
    return 0;
}
