// PNG files, documents made from them, plug-in modules, and whole selvage-host commands run
// in-process against the native plug-in module.

#include "host/cli/command_line.h"
#include "host/files/file_io.h"
#include "host/files/png_document.h"
#include "host/files/png_io.h"
#include "host/files/work_path.h"
#include "host/model/colour.h"
#include "host/protocol/plugin_module.h"
#include "host/testing/brush_session.h"
#include "platform/dialog_script.h"
#include "png/png_integrity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Exercises the host end to end from the test process. Helpers build images pixel by pixel from
// small generator functions, encode them as PNG and write them into a per-test temporary folder
// that the Cli fixture creates and deletes. Most tests call Run, which drives RunCommandLine with
// captured output and error streams. They then judge the exit code, the one-line message, and the
// files left in the folder, comparing snapshots from Files or Contents taken before and after.
// Scripted sessions are written to session.txt and passed with --script; those tests also capture
// the process's standard error and join it to err. Free-standing tests check PNG round trips, work
// path records and dialog scripts directly.
const fs::path kModule = fs::path(SELVAGE_MODULE_DIR) / "libselvage.so";

// Fills rows (v) outermost, then columns (h), then channels, so pixels is interleaved row-major
// with width * height * channels bytes. The generator is a plain function pointer, so only
// capture-less lambdas can be passed, as the trimap test does.
hostapp::Image MakeImage(int32_t width, int32_t height, int32_t channels,
                         uint8_t (*value)(int32_t v, int32_t h, int32_t c)) {
    hostapp::Image image{width, height, channels, {}};
    for (int32_t v = 0; v < height; ++v)
        for (int32_t h = 0; h < width; ++h)
            for (int32_t c = 0; c < channels; ++c)
                image.pixels.push_back(value(v, h, c));
    return image;
}

// Writes through a temporary stream that closes at the end of the statement, so the bytes are on
// disk before the next statement reads them; a failed open is not reported.
void Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 40 x 30 RGBA image whose alpha is a 20 x 14 opaque rectangle.
uint8_t Photo(int32_t v, int32_t h, int32_t c) {
    // Channel 3 is alpha: 255 for rows 8 to 21 and columns 10 to 29, 0 elsewhere. Colour channels
    // are a diagonal ramp cut to 8 bits; for example v 0, h 39, c 2 gives 234 + 80 = 314, stored
    // as 58.
    if (c == 3)
        return v >= 8 && v < 22 && h >= 10 && h < 30 ? 255 : 0;
    return uint8_t(h * 6 + v * 3 + c * 40);
}
// Ignores the channel and also wraps: v 28, h 32 gives 256, stored as 0.
uint8_t Gray(int32_t v, int32_t h, int32_t) {
    return uint8_t(v * 8 + h);
}

class Cli : public ::testing::Test {
protected:
    // The folder name joins the run's random seed and the test name, so each test of the fixture
    // gets a folder of its own.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("selvage-host-test-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears anything an interrupted earlier run left under the same name.
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        // The plug-in keeps its preferences under the configuration folder: keep them here.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // Every Cli test starts with photo.png (RGBA with an opaque rectangle) and gray.png (one
        // channel, no alpha), both 40 x 30.
        Write(dir / "photo.png", hostapp::EncodePng(MakeImage(40, 30, 4, Photo)));
        Write(dir / "gray.png", hostapp::EncodePng(MakeImage(40, 30, 1, Gray)));
    }
    // Also removes every output, so no test can see another's files.
    void TearDown() override { fs::remove_all(dir); }

    // Each call replaces out and err with this run's text, so checks read only the latest command;
    // the return value is the command's exit code.
    int Run(std::vector<std::string> arguments) {
        std::ostringstream o, e;
        const int code = hostapp::RunCommandLine(arguments, o, e, "/nowhere/selvage-host");
        out = o.str();
        err = e.str();
        return code;
    }
    std::string In(const std::string& name) const { return (dir / name).string(); }
    // Maps names to bytes for top-level regular files only, so the config folder and its contents
    // are left out; comparing two snapshots catches any file created, removed or rewritten.
    std::map<std::string, std::vector<uint8_t>> Contents() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = hostapp::ReadFileBytes(entry.path());
        return files;
    }
    // Names only, for tests where no new file may appear but the bytes of existing ones are not
    // compared.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file())
                names.insert(entry.path().filename().string());
        return names;
    }

    // The per-test folder; In builds paths inside it.
    fs::path dir;
    std::string out, err;
};

// Smooth areas, edges and noise, so that the encoder uses every row filter.
uint8_t Mixed(int32_t v, int32_t h, int32_t c) {
    // Every seventh row from row 3 is hashed noise. Other rows are a ramp for h below 20 and a
    // band that jumps by 200 beyond column 40, so only the 61-wide image reaches that jump.
    if (v % 7 == 3)
        return uint8_t((v * 7919 + h * 104729 + c * 31) * 2654435761u >> 24);
    return uint8_t(h < 20 ? h * 9 + c : v * 5 + (h > 40 ? 200 : 0));
}

// Each channel count is tried at a small size and at an odd 61 x 43 size, and decoding must give
// back the pixels byte for byte.
TEST(Png, EveryChannelCountAndRowFilterSurvivesARoundTrip) {
    for (int32_t channels : {1, 2, 3, 4})
        for (const auto& [width, height] : {std::pair{7, 5}, {61, 43}}) {
            const hostapp::Image image = MakeImage(width, height, channels, Mixed);
            const hostapp::Image back = hostapp::DecodePng(hostapp::EncodePng(image), "x.png");
            EXPECT_EQ(back.channels, channels);
            EXPECT_EQ(back.pixels, image.pixels) << channels << " channels, " << width;
        }
}

TEST_F(Cli, DocumentsComeFromThePngsAndGoBackUnchanged) {
    Write(dir / "mask.png", hostapp::EncodePng(MakeImage(40, 30, 1, Gray)));
    hostapp::DocumentFiles files;
    files.image = dir / "photo.png";
    files.below = dir / "gray.png";
    files.mask = dir / "mask.png";
    files.alphas = {dir / "gray.png", dir / "mask.png"};
    // With two alpha files, 2 makes the second one the target, as the checks on Alphas show.
    files.targetAlpha = 2;
    // 7 x 9 tiles divide neither 40 nor 30, so tiles at the right and bottom edges are partial.
    files.tileSize = {7, 9};
    hostapp::Document doc = hostapp::LoadDocument(files);
    EXPECT_EQ(doc.Mode(), host::modeRGBColor);
    ASSERT_EQ(doc.Layers().size(), 2u);
    EXPECT_EQ(doc.TargetLayerIndex(), 1);
    EXPECT_FALSE(doc.Layers()[0]->transparency); // the gray below has no alpha
    // The one-channel picture below shows its gray value in plane 1 of the RGB composite.
    EXPECT_EQ(doc.Layers()[0]->composite[1]->At(3, 4), Gray(3, 4, 0));
    EXPECT_EQ(doc.TargetLayer()->mask->At(2, 5), Gray(2, 5, 0));
    EXPECT_FALSE(doc.Alphas()[0]->target);
    EXPECT_TRUE(doc.Alphas()[1]->target);
    // LayerImage rebuilds interleaved RGBA from the target's planes and transparency, which must
    // equal the source exactly.
    EXPECT_EQ(hostapp::LayerImage(doc, *doc.TargetLayer()).pixels,
              MakeImage(40, 30, 4, Photo).pixels);

    // CMYK and Lab documents take converted colours and give RGB back (8-bit Lab is coarse in
    // the darks).
    files = hostapp::DocumentFiles{};
    files.image = dir / "photo.png";
    const std::vector<uint8_t> original = MakeImage(40, 30, 4, Photo).pixels;
    // CMYK round trips may be off by 1 per byte and Lab by 5; alpha bytes are compared too.
    for (const auto& [mode, tolerance] :
         {std::pair{host::modeCMYKColor, 1}, {host::modeLabColor, 5}}) {
        files.mode = mode;
        hostapp::Document converted = hostapp::LoadDocument(files);
        // CMYK keeps four composite planes, Lab three.
        EXPECT_EQ(converted.TargetLayer()->composite.size(), mode == host::modeCMYKColor ? 4u : 3u);
        const hostapp::Image back = hostapp::LayerImage(converted, *converted.TargetLayer());
        for (size_t i = 0; i < back.pixels.size(); ++i)
            ASSERT_NEAR(back.pixels[i], original[i], tolerance) << mode << " at " << i;
    }
}

TEST_F(Cli, EveryModeTakesEachPixelThroughTheColourServicesConversion) {
    const hostapp::Image photo = MakeImage(40, 30, 4, Photo);
    hostapp::DocumentFiles files;
    files.image = dir / "photo.png";
    files.tileSize = {8, 16}; // rows cross several tiles, the last ones cut by the edges
    // space is what ConvertColour maps RGB into for the expected values; RGB and gray never make
    // that call.
    struct Case {
        int32_t mode;
        int16_t space; // of the channels' values; gray is the weighted sum below
    };
    for (const Case& c : {Case{host::modeRGBColor, host::colorSpaceRGB},
                          Case{host::modeGrayScale, host::colorSpaceGray},
                          Case{host::modeCMYKColor, host::colorSpaceCMYK},
                          Case{host::modeLabColor, host::colorSpaceLab}}) {
        files.mode = c.mode;
        const hostapp::Document doc = hostapp::LoadDocument(files);
        const hostapp::Layer& layer = *doc.TargetLayer();
        ASSERT_TRUE(layer.transparency);
        for (int32_t v = 0; v < 30; ++v)
            for (int32_t h = 0; h < 40; ++h) {
                // Start of pixel (v, h) in the interleaved four-channel source.
                const uint8_t* p = &photo.pixels[size_t(v * 40 + h) * 4];
                // Only CMYK compares a fourth plane, and its value then comes from the conversion.
                hostapp::Components expected{p[0], p[1], p[2], 0};
                // Rounded 0.299 / 0.587 / 0.114 weighting; pure red 255 gives (76245 + 500) / 1000
                // = 76.
                if (c.mode == host::modeGrayScale)
                    expected[0] = int16_t((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000);
                else if (c.mode != host::modeRGBColor)
                    expected = *hostapp::ConvertColour(host::colorSpaceRGB, c.space, expected);
                for (size_t k = 0; k < layer.composite.size(); ++k)
                    ASSERT_EQ(layer.composite[k]->At(v, h), expected[k])
                        << "mode " << c.mode << ", plane " << k << " at " << v << "," << h;
                // Every mode must carry the PNG alpha unchanged into the transparency plane.
                ASSERT_EQ(layer.transparency->At(v, h), p[3]);
            }
    }
}

TEST_F(Cli, BadInputIsOneLineNamingTheProblemWithExitCode2AndNoOutput) {
    // Text with trailing zero bytes: readable, but without the PNG signature.
    Write(dir / "text.png", {'h', 'e', 'l', 'l', 'o', '\n', 0, 0, 0, 0});
    std::vector<uint8_t> png = hostapp::EncodePng(MakeImage(40, 30, 1, Gray));
    // Dropping 20 bytes removes the 12-byte end chunk, the 4-byte checksum of the pixel data chunk
    // and 4 of its data bytes, so that chunk's length points past the end of the file.
    png.resize(png.size() - 20);
    Write(dir / "cut.png", png);
    // A PNG header announcing 16 bits per channel.
    Write(dir / "deep.png",
          {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
           0,    0,   40,  0,   0,    0,    30,   16,   0, 0, 0, 0,  0,   0,   0,   0});
    // Half as wide as the image, for the mask size check.
    Write(dir / "small.png", hostapp::EncodePng(MakeImage(20, 30, 1, Gray)));
    // Taken after every input is written, so any file a failing command leaves behind shows up as
    // a difference.
    const std::set<std::string> before = Files();
    const std::string m = kModule.string();

    struct Case {
        std::vector<std::string> arguments;
        std::string expected; // part of the one line
    };
    // Several cases give no --module; their expected error concerns the options alone.
    const std::vector<Case> cases = {
        {{"filter", "--image", In("none.png"), "--out", In("o.png"), "--module", m},
         "none.png: no such file"},
        {{"filter", "--image", In("text.png"), "--out", In("o.png"), "--module", m},
         "text.png: not a PNG file"},
        {{"filter", "--image", In("cut.png"), "--out", In("o.png"), "--module", m},
         "cut.png: damaged PNG (chunk IDAT runs past the end of the file)"},
        {{"filter", "--image", In("deep.png"), "--out", In("o.png"), "--module", m},
         "deep.png: 16 bits"},
        {{"filter", "--image", In("photo.png"), "--mask", In("small.png"), "--out", In("o.png"),
          "--module", m},
         "small.png: is 20x30 but the image is 40x30"},
        {{"select", "--image", In("photo.png"), "--selection", In("photo.png"), "--out-selection",
          In("o.png"), "--module", m},
         "photo.png: must be a grayscale PNG without alpha"},
        {{"filter", "--image", In("photo.png"), "--out", In("o.png"), "--frobnicate"},
         "--frobnicate: unknown option"},
        {{"filter", "--image", In("photo.png")}, "--out: is required"},
        {{"filter", "--image", In("photo.png"), "--out", In("missing/o.png")},
         "its folder does not exist"},
        {{"workpath", "--image", In("photo.png"), "--records", In("r.bin"), "--choke", "101"},
         "--choke: must be a whole number from 0 to 100"},
        {{"workpath", "--image", In("photo.png"), "--records", In("r.bin"), "--source", "moon"},
         "--source: must be channel or selection"},
        {{"filter", "--image", In("photo.png"), "--out", In("o.png"), "--script", In("none.txt"),
          "--module", m},
         "none.txt: no such file"},
        {{"plugins", "--module", In("none.so")}, "none.so: no such plug-in module"},
        {{"plugins", "--module", In("photo.png")}, "photo.png: cannot be loaded"},
        {{"paint"}, "paint: unknown command"},
    };
    // Each failure must exit 2, start with the program prefix and be exactly one
    // newline-terminated line; rfind at position 0 is a starts-with test.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments), 2) << c.expected;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(err.rfind("selvage-host: ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // No case may leave o.png or any other file behind.
    EXPECT_EQ(Files(), before);
}

// Input a careless or hostile user gives: refused with one line and exit 2 before the plug-in
// runs, and nothing in the folder changes (outputs already there keep their bytes).
TEST_F(Cli, HostileInputIsRefusedAndLeavesEveryFileAsItWas) {
    const std::vector<uint8_t> png = hostapp::EncodePng(MakeImage(40, 30, 1, Gray));
    // Stores value as four big-endian bytes, the byte order of PNG length, size and checksum
    // fields.
    auto setBigEndian = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
    };
    std::vector<uint8_t> badCrc = png;
    // Byte 29 is the first checksum byte of the header chunk: 8 signature bytes, 4 length, 4 type
    // and 13 data bytes come before it.
    badCrc[29] ^= 0x01; // the header chunk's checksum
    Write(dir / "crc.png", badCrc);
    std::vector<uint8_t> flipped = png; // one bit of the compressed rows, chunk checksum redone
    // Reads the length of the chunk after the header, at byte 33, taken here to be the compressed
    // rows; its type is at 37 and its data at 41.
    const uint32_t idat = uint32_t(flipped[33]) << 24 | uint32_t(flipped[34]) << 16 |
                          uint32_t(flipped[35]) << 8 | flipped[36];
    // A bit in the middle of the compressed data is flipped. The checksum over type and data (idat
    // + 4 bytes from byte 37) is then recomputed, so only decompression or the rows themselves can
    // reveal the damage.
    flipped[41 + idat / 2] ^= 0x10;
    setBigEndian(flipped, 41 + idat,
                 png::Crc32(std::span<const uint8_t>(flipped).subspan(37, idat + 4)));
    Write(dir / "flip.png", flipped);
    std::vector<uint8_t> huge = png; // a header announcing 16777216 x 64 pixels
    // Width is at byte 16 and height at 20; 1 << 24 is 16777216, so the size limit must refuse the
    // file although it stays small.
    setBigEndian(huge, 16, 1u << 24);
    setBigEndian(huge, 20, 64);
    Write(dir / "huge.png", huge);
    // A PNG under a library-like name, reachable only through the current folder.
    Write(dir / "libm.so.6", png); // a module named without a folder
    // An existing output whose three bytes must survive every refused command.
    Write(dir / "r.bin", {'o', 'l', 'd'});
    const std::map<std::string, std::vector<uint8_t>> before = Contents();
    const std::string m = kModule.string();
    const std::string settings = (dir / "config").string();
    // 252 n's plus .bin make a 256-byte file name, one more than the 255 bytes common Linux file
    // systems allow.
    const std::string longName = In(std::string(252, 'n') + ".bin");

    struct Case {
        std::vector<std::string> arguments;
        std::string expected; // part of the one line
    };
    // The same-file cases spell one file two ways (photo.png twice; r.bin and ./r.bin), so the
    // check compares files, not strings. /dev/zero reads as endless zeros, failing the signature
    // check as an image and the size limit as a script, while reading /proc/self/mem from its
    // start fails outright.
    const std::vector<Case> cases = {
        {{"workpath", "--image", In("crc.png"), "--records", In("r.bin"), "--module", m},
         "crc.png: damaged PNG (bad checksum in chunk IHDR)"},
        {{"workpath", "--image", In("flip.png"), "--records", In("r.bin"), "--module", m},
         "flip.png: damaged PNG ("},
        {{"workpath", "--image", In("huge.png"), "--records", In("r.bin"), "--module", m},
         "huge.png: is 16777216x64 pixels, over the limit"},
        {{"workpath", "--image", "/dev/zero", "--records", In("r.bin"), "--module", m},
         "/dev/zero: not a PNG file"},
        {{"workpath", "--image", "/proc/self/mem", "--records", In("r.bin"), "--module", m},
         "/proc/self/mem: cannot be read"},
        {{"filter", "--image", In("photo.png"), "--out", In("o.png"), "--script", "/dev/zero",
          "--module", m},
         "/dev/zero: is larger than the limit of 16777216 bytes"},
        {{"workpath", "--image", In("photo.png"), "--records", In("photo.png"), "--module", m},
         "--records: is the same file as --image"},
        {{"workpath", "--image", In("photo.png"), "--records", In("r.bin"), "--svg", In("./r.bin"),
          "--module", m},
         "--svg: is the same file as --records"},
        {{"workpath", "--image", In("photo.png"), "--records", In("r.bin"), "--svg", "", "--module",
          m},
         "--svg: needs a value, not an empty one"},
        {{"workpath", "--image", "", "--records", In("r.bin")},
         "--image: needs a value, not an empty one"},
        {{"workpath", "--image", In("photo.png"), "--records", longName, "--module", m},
         "--records: the file name is 256 bytes long"},
        {{"workpath", "--image", In("photo.png"), "--records", In("r.bin"), "--settings",
          In("none"), "--module", m},
         "--settings: " + In("none") + ": no such folder"},
        {{"workpath", "--image", In("gray.png"), "--source", "channel", "--records", In("r.bin"),
          "--module", m},
         "--source: channel: the document has no channel to trace"},
        // Named without a folder, the file in the current folder is loaded, not a system library.
        {{"plugins", "--module", "libm.so.6"}, "libm.so.6: cannot be loaded"},
    };
    // Moves into the test folder so bare and relative names resolve there, and moves back before
    // the final snapshot. The cases use EXPECT, so the restore is always reached.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments), 2) << c.expected;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(err.rfind("selvage-host: ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    fs::current_path(previous);
    // Every file, including r.bin and the planted libm.so.6, keeps its bytes.
    EXPECT_EQ(Contents(), before);
}

// Outputs are replaced, not written through: a link planted at an output's name is replaced
// and its target keeps its bytes; names up to the file system's limit work; help names the
// settings folder.
TEST_F(Cli, OutputsReplaceLinksAndHelpNamesTheSettingsFolder) {
    Write(dir / "victim.txt", {'k', 'e', 'e', 'p'});
    // r.bin starts as a link to victim.txt, so writing through it would change victim.txt.
    fs::create_symlink(dir / "victim.txt", dir / "r.bin");
    const fs::path settings = dir / "fresh-settings";
    fs::create_directories(settings);
    // 246 n's plus .svg is a 250-byte name, under the limit, so it must be written.
    const std::string longName = In(std::string(246, 'n') + ".svg");
    // The folder given by --settings differs from the XDG one that SetUp set.
    ASSERT_EQ(Run({"workpath", "--image", In("photo.png"), "--records", In("r.bin"), "--svg",
                   longName, "--settings", settings.string(), "--module", kModule.string()}),
              0)
        << err;
    EXPECT_EQ(hostapp::ReadFileBytes(dir / "victim.txt"),
              (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::is_symlink(dir / "r.bin"));
    EXPECT_GT(fs::file_size(dir / "r.bin"), 0u);
    EXPECT_TRUE(fs::exists(longName));

    // A help run without --settings reports the folder from XDG_CONFIG_HOME, the one SetUp chose.
    ASSERT_EQ(Run({"workpath", "--help"}), 0);
    EXPECT_NE(out.find("This run's settings folder: " + (dir / "config").string()),
              std::string::npos)
        << out;
}

TEST_F(Cli, PluginsListsTheModulesPropertyLists) {
    // The whole output is compared, so any change to field order, tab separators or the trailing
    // newline fails.
    ASSERT_EQ(Run({"plugins", "--module", kModule.string()}), 0) << err;
    EXPECT_EQ(
        out,
        "16000\tfilter\tSelvage 4...\tQuillhaven\tSELVAGEFILTER\t4.0\n"
        "16001\tselection\tSelvage 4 Select...\tQuillhaven\tSELVAGESELECTION\t1.0\n"
        "16002\tselection\tSelvage 4: Make Work Path...\tQuillhaven\tMAKEWORKPATHSELECTION\t1.0\n");
    // Loads the module directly and requires a non-null entry for each listed plug-in.
    hostapp::PluginModule module(kModule);
    for (const hostapp::PluginDescription& plugin : module.Plugins())
        EXPECT_NE(plugin.entry, nullptr) << plugin.entryName;
}

TEST_F(Cli, WorkpathAnswersTheDialogAndWritesTheRecordsAndAnSvg) {
    const std::string m = kModule.string();
    // The first run traces the alpha channel with choke 0 and also writes an SVG; the second uses
    // choke 100 without --source or --svg.
    ASSERT_EQ(Run({"workpath", "--image", In("photo.png"), "--records", In("loose.bin"), "--svg",
                   In("loose.svg"), "--source", "channel", "--choke", "0", "--module", m}),
              0)
        << err;
    ASSERT_EQ(Run({"workpath", "--image", In("photo.png"), "--records", In("tight.bin"), "--choke",
                   "100", "--module", m}),
              0)
        << err;
    const std::vector<uint8_t> loose = hostapp::ReadFileBytes(dir / "loose.bin");
    const std::vector<uint8_t> tight = hostapp::ReadFileBytes(dir / "tight.bin");
    EXPECT_NE(loose, tight); // the choke typed into the dialog reached the trace
    // Read as a 40 x 30 document so knot positions come back in pixels.
    const hostapp::WorkPath path = hostapp::ReadWorkPath(loose, 40, 30);
    ASSERT_EQ(path.subpaths.size(), 1u);
    // The opaque rectangle's edges lie at rows 8 and 22 and columns 10 and 30; knots may stray at
    // most one pixel outside them.
    for (const hostapp::PathKnot& knot : path.subpaths[0].knots) {
        EXPECT_GE(knot.v, 7.0);
        EXPECT_LE(knot.v, 23.0);
        EXPECT_GE(knot.h, 9.0);
        EXPECT_LE(knot.h, 31.0);
    }
    const std::vector<uint8_t> svg = hostapp::ReadFileBytes(dir / "loose.svg");
    EXPECT_EQ(std::string(svg.begin(), svg.begin() + 4), "<svg");
}

TEST_F(Cli, APlugInRefusalIsExitCode1WithItsResultAndNoOutput) {
    // Taken first so the check proves s.png is never created.
    const std::set<std::string> before = Files();
    // The selection plug-in does not work on duotone documents.
    EXPECT_EQ(Run({"select", "--image", In("gray.png"), "--mode", "duotone", "--out-selection",
                   In("s.png"), "--module", kModule.string()}),
              1);
    EXPECT_NE(err.find("returned 1 (an error the plug-in has reported)"), std::string::npos) << err;
    EXPECT_EQ(Files(), before);
}

TEST_F(Cli, SessionScriptsEndTheSessionAndABadLineChangesNothing) {
    const std::string m = kModule.string();
    struct Case {
        const char* what;
        std::string script;
        int exitCode;
        std::string expected; // part of standard error; empty: none looked for
    } cases[] = {
        {"apply by name", "view 400 300\nkey down a\nkey up a\ncommand apply\n", 0, ""},
        {"save by number", "# batch\ncommand 32768\n", 0, ""},
        {"exit", "wheel 120 10 10 ctrl\ncommand exit\ncommand apply\n", 1, "1110"},
        {"a script that runs out", "answer message no\nwait 10\n", 1, "1110"},
        {"bad line", "view 400 300\n\nkey down pgdn\ncommand apply\n", 2,
         "line 3: unknown key name \"pgdn\""},
        {"unknown command name", "view 400 300\ncommand apply\ncommand paint\n", 2,
         "line 3: unknown command name \"paint\""},
        {"dialog field by name", "answer dialog ok tolerance=5\n", 2, "line 1: dialog field"},
    };
    // Each script runs under both commands, each with its own output option. Expected codes: 0
    // after apply, 1 when the session ends by exit or runs out of lines, 2 for a line the parser
    // refuses.
    for (const Case& c : cases) {
        for (const std::string command : {"filter", "select"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + command);
            // Written before the snapshot, so session.txt is part of before and must stay
            // unchanged.
            Write(dir / "session.txt", std::vector<uint8_t>(c.script.begin(), c.script.end()));
            const auto before = Contents();
            const std::string output = command == "filter" ? "--out" : "--out-selection";
            ::testing::internal::CaptureStderr();
            const int code = Run({command, "--image", In("photo.png"), output, In("o.png"),
                                  "--script", In("session.txt"), "--module", m});
            // Session messages are looked for in both the captured process stderr and the
            // command's error stream.
            const std::string messages = ::testing::internal::GetCapturedStderr() + err;
            EXPECT_EQ(code, c.exitCode) << messages;
            if (!c.expected.empty()) {
                EXPECT_NE(messages.find(c.expected), std::string::npos) << messages;
            }
            // Only a successful session creates o.png; removing it lets the snapshot comparison
            // cover everything else.
            if (c.exitCode == 0) {
                EXPECT_TRUE(fs::exists(dir / "o.png"));
                fs::remove(dir / "o.png");
            }
            EXPECT_EQ(Contents(), before) << "only the output may change";
        }
    }
}

// A snapshot is the work view as the user sees it: the document drawn through our display
// service, centred on the background when it is smaller than the view, and zoomed by the
// view's commands.
TEST_F(Cli, SnapshotsShowTheDocumentAsTheWorkViewDrawsIt) {
    // The first snapshot comes before view and must fail without creating none.png; the session
    // then ends with exit, hence exit code 1.
    const std::string script = "snapshot " + In("none.png") +
                               "\n" // no work view yet
                               "view 50 40\n"
                               "snapshot " +
                               In("whole.png") +
                               "\n"
                               "command zoom-in\n"
                               "snapshot " +
                               In("zoomed.png") +
                               "\n"
                               "command exit\n";
    Write(dir / "session.txt", std::vector<uint8_t>(script.begin(), script.end()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"filter", "--image", In("gray.png"), "--out", In("o.png"), "--script",
                   In("session.txt"), "--module", kModule.string()}),
              1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("there is no work view yet"), std::string::npos) << messages;
    EXPECT_FALSE(fs::exists(dir / "none.png"));

    // 40 x 30 in a 50 x 40 view: five pixels of background all round.
    const hostapp::Image whole = hostapp::ReadPng(dir / "whole.png");
    ASSERT_EQ(whole.width, 50);
    ASSERT_EQ(whole.height, 40);
    ASSERT_EQ(whole.channels, 3);
    // Compares only the first of the three channels of a snapshot pixel.
    auto at = [](const hostapp::Image& image, int32_t v, int32_t h) {
        return image.pixels[(size_t(v) * size_t(image.width) + size_t(h)) * 3];
    };
    // 0x5A is the background value, checked in opposite corners.
    EXPECT_EQ(at(whole, 0, 0), 0x5A);
    EXPECT_EQ(at(whole, 39, 49), 0x5A);
    // The picture sits at offset 5, 5, that is (50 - 40) / 2 and (40 - 30) / 2.
    for (int32_t v = 0; v < 30; ++v)
        for (int32_t h = 0; h < 40; ++h)
            ASSERT_EQ(at(whole, v + 5, h + 5), Gray(v, h, 0)) << v << ", " << h;
    // At 200 % each document pixel is two by two, around the same centre (row 15, column 20):
    // the view starts at row 5 and column 7.5.
    const hostapp::Image zoomed = hostapp::ReadPng(dir / "zoomed.png");
    // Output row v shows document row 5 + v / 2 and output column h shows column 7.5 + h / 2,
    // written in integers as (v + 10) / 2 and (h + 15) / 2: column 0 shows 7, columns 1 and 2 show
    // 8.
    for (int32_t v = 0; v < 40; ++v)
        for (int32_t h = 0; h < 50; ++h)
            ASSERT_EQ(at(zoomed, v, h), Gray((v + 10) / 2, (h + 15) / 2, 0)) << v << ", " << h;
}

// The work window opens on the whole picture: a document larger than the view is shown at the
// zoom level that fits it, rounded down (40 x 30 in 24 x 18 fits at 60 %: 50 %), centred on the
// background.
TEST_F(Cli, TheWorkViewOpensOnTheWholePicture) {
    // The session ends with exit, so the run returns 1, but the snapshot is already written.
    const std::string script = "view 24 18\nsnapshot " + In("fitted.png") + "\ncommand exit\n";
    Write(dir / "session.txt", std::vector<uint8_t>(script.begin(), script.end()));
    EXPECT_EQ(Run({"filter", "--image", In("gray.png"), "--out", In("o.png"), "--script",
                   In("session.txt"), "--module", kModule.string()}),
              1);
    const hostapp::Image fitted = hostapp::ReadPng(dir / "fitted.png");
    ASSERT_EQ(fitted.width, 24);
    ASSERT_EQ(fitted.height, 18);
    auto at = [&](int32_t v, int32_t h) {
        return fitted.pixels[(size_t(v) * size_t(fitted.width) + size_t(h)) * 3];
    };
    // 20 x 15 of picture: background all round it.
    for (const auto& [v, h] : {std::pair{0, 0}, {17, 23}, {9, 0}, {9, 23}, {0, 12}, {17, 12}})
        EXPECT_EQ(at(v, h), 0x5A) << v << ", " << h;
    // The centre must show picture, not background.
    EXPECT_NE(at(9, 12), 0x5A);
}

// Red on the left, blue on the right, opaque.
uint8_t Halves(int32_t, int32_t h, int32_t c) {
    // Columns 0 to 29 are (200, 30, 30); from column 30 on, (30, 30, 200).
    const bool red = h < 30;
    return c == 0 ? (red ? 200 : 30) : c == 1 ? 30 : (red ? 30 : 200);
}

// Masks made by scripted sessions through the real host: a magic-brush stroke between sampled
// keep and drop colours, the same stroke undone (the host's mask comes back byte for byte),
// and the three-line trimap batch job; an area picture of the wrong size is its line's error.
TEST_F(Cli, ScriptedStrokesAndTrimapsMaskTheImage) {
    Write(dir / "halves.png", hostapp::EncodePng(MakeImage(60, 40, 3, Halves)));
    Write(dir / "trimap.png",
          hostapp::EncodePng(MakeImage(60, 40, 1, [](int32_t, int32_t h, int32_t) {
              // Trimap: 255 (keep) for columns below 20, 0 (drop) from column 40, 128 (unknown)
              // between.
              return uint8_t(h < 20 ? 255 : h >= 40 ? 0 : 128);
          })));
    Write(dir / "small.png", hostapp::EncodePng(MakeImage(10, 10, 1, Gray)));
    // Coordinates are x y. i then a click on red at (10, 20), o then a click on blue at (50, 20),
    // m for the brush, and a drag down column 45 from top to bottom.
    const std::string stroke = "view 60 40\n"
                               "key down i\nkey up i\nmouse down 10 20\nmouse up 10 20\n"
                               "key down o\nkey up o\nmouse down 50 20\nmouse up 50 20\n"
                               "key down m\nkey up m\n"
                               "mouse down 45 0\nmouse drag 45 10\nmouse drag 45 20\n"
                               "mouse drag 45 30\nmouse up 45 39\n";
    auto run = [&](const std::string& script) {
        Write(dir / "session.txt", std::vector<uint8_t>(script.begin(), script.end()));
        // Removing the old mask means a run that writes none fails when read, instead of passing
        // on stale data.
        fs::remove(dir / "mask.png");
        return Run({"filter", "--image", In("halves.png"), "--out", In("o.png"), "--mask-out",
                    In("mask.png"), "--script", In("session.txt"), "--module", kModule.string()});
    };
    // Rereads the mask file on each call; one byte per pixel, row-major.
    auto maskAt = [&](int32_t v, int32_t h) {
        const hostapp::Image mask = hostapp::ReadPng(dir / "mask.png");
        return mask.pixels[size_t(v) * size_t(mask.width) + size_t(h)];
    };

    ASSERT_EQ(run(stroke + "command apply\n"), 0) << err;
    EXPECT_EQ(maskAt(20, 50), 0) << "blue, a drop colour, is erased under the stroke";
    EXPECT_EQ(maskAt(20, 5), 255) << "red is a keep colour, and outside the stroke anyway";

    ASSERT_EQ(run(stroke + "command undo-stroke\ncommand apply\n"), 0) << err;
    // Undoing the stroke must leave all 60 x 40 bytes at 255.
    EXPECT_EQ(hostapp::ReadPng(dir / "mask.png").pixels, std::vector<uint8_t>(60 * 40, 255));

    // The area line loads the trimap, and m with apply-to-all runs the batch over the whole
    // document.
    ASSERT_EQ(run("area trimap " + In("trimap.png") +
                  "\nkey down m\ncommand apply-to-all\ncommand apply\n"),
              0)
        << err;
    EXPECT_EQ(maskAt(10, 5), 255);
    EXPECT_EQ(maskAt(10, 45), 0);
    EXPECT_EQ(maskAt(10, 25), 255) << "unknown red resembles the keep area's red";
    EXPECT_EQ(maskAt(10, 35), 0) << "unknown blue resembles the drop area's blue";

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run("view 60 40\narea keep " + In("small.png") + "\ncommand apply\n"), 2);
    const std::string messages = ::testing::internal::GetCapturedStderr() + err;
    EXPECT_NE(
        messages.find("line 2: " + In("small.png") + " is 10 x 10 pixels; the document is 60 x 40"),
        std::string::npos)
        << messages;

    // An area picture is checked as every PNG the host reads is: a damaged one is refused.
    std::vector<uint8_t> damaged = hostapp::EncodePng(MakeImage(60, 40, 1, Gray));
    damaged[29] ^= 0x01; // the header chunk's checksum
    Write(dir / "damaged.png", damaged);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run("view 60 40\narea keep " + In("damaged.png") + "\ncommand apply\n"), 2);
    const std::string refused = ::testing::internal::GetCapturedStderr() + err;
    EXPECT_NE(refused.find("line 2: " + In("damaged.png") +
                           " cannot be decoded: damaged PNG (bad checksum in chunk IHDR)"),
              std::string::npos)
        << refused;
}

// A script is replayed on its own clock: each drag is one sample of the stroke, whatever the
// machine is doing meanwhile, so the same script writes the same files under load. Pointer lines
// add samples of their own to the stroke in progress.
TEST_F(Cli, AScriptMasksTheSameUnderLoadAndPointerLinesJoinTheStroke) {
    // MakeBrushSession supplies both the picture and the script replayed below.
    const hostapp::BrushSession session = hostapp::MakeBrushSession(160, 120, 300);
    Write(dir / "subject.png", hostapp::EncodePng(session.picture));
    auto run = [&](const std::string& script) {
        Write(dir / "session.txt", std::vector<uint8_t>(script.begin(), script.end()));
        EXPECT_EQ(
            Run({"filter", "--image", In("subject.png"), "--out", In("o.png"), "--mask-out",
                 In("mask.png"), "--script", In("session.txt"), "--module", kModule.string()}),
            0)
            << err;
        // Returns the output file's bytes and the mask pixels, so equal pairs mean identical
        // results.
        return std::pair{hostapp::ReadFileBytes(dir / "o.png"),
                         hostapp::ReadPng(dir / "mask.png").pixels};
    };
    const auto quiet = run(session.script);
    const std::vector<uint8_t>& mask = quiet.second;
    // Both values must be common, over 1000 of the 19200 pixels, so the stroke erased something
    // but not everything.
    EXPECT_GT(std::count(mask.begin(), mask.end(), 0), 1000) << "the stroke dropped the background";
    EXPECT_GT(std::count(mask.begin(), mask.end(), 255), 1000);
    {
        std::atomic<bool> stop = false;
        std::vector<std::thread> hogs;
        // Four threads spin until stop is set. volatile keeps the loop from being optimised away,
        // and relaxed loads suffice because the flag guards no other data.
        for (int i = 0; i < 4; ++i)
            hogs.emplace_back([&stop] {
                for (volatile uint64_t spin = 0; !stop.load(std::memory_order_relaxed);)
                    spin = spin + 1;
            });
        const auto loaded = run(session.script);
        // Set before joining, so every thread ends inside the block.
        stop = true;
        for (std::thread& hog : hogs)
            hog.join();
        EXPECT_EQ(loaded, quiet) << "four busy threads changed the replay";
    }

    // Pointer lines are samples of the brush stroke in progress: with the button down they
    // carry the stroke on; with it up they end the stroke's segment there, and the next sample
    // with the button down starts a new one.
    // (Coordinates x y; the default brush reaches 39 pixels from its path. The wait keeps B from
    // being a double click on the brush the previous session left current: Apply to All.)
    const std::string click = "view 160 120\nwait 1000\nkey down b\nkey up b\nmouse down 20 10\n";
    // Both variants end with the button down at (140, 110), a release there, and apply.
    const std::string end = "pointer 140 110 down\nmouse up 140 110\ncommand apply\n";
    // joined keeps the button down at (140, 10); lifted sends the same point without down.
    const auto joined = run(click + "pointer 140 10 down\n" + end).second;
    const auto lifted = run(click + "pointer 140 10\n" + end).second;
    for (const auto& mask : {joined, lifted}) {
        // Row 10, column 80 lies on the first segment and row 110, column 140 at the end, so both
        // masks are erased there.
        EXPECT_EQ(mask[10 * 160 + 80], 0);
        EXPECT_EQ(mask[110 * 160 + 140], 0);
    }
    // Row 60, column 140 lies midway on the vertical from (140, 10) to (140, 110), 50 rows from
    // either end and beyond the brush's 39-pixel reach, so only the joined stroke paints it.
    EXPECT_EQ(joined[60 * 160 + 140], 0);
    EXPECT_EQ(lifted[60 * 160 + 140], 255) << "the pen was lifted between the segments";
    EXPECT_EQ(run("view 160 120\npointer 140 60 down\ncommand apply\n").second,
              std::vector<uint8_t>(160 * 120, 255))
        << "outside a stroke a pointer line paints nothing";
}

// The other mask tools and commands through scripted sessions on the red and blue halves, each
// judged by the mask the host keeps.
TEST_F(Cli, ScriptedToolsAndCommandsReachTheMask) {
    Write(dir / "halves.png", hostapp::EncodePng(MakeImage(60, 40, 3, Halves)));
    // A plug-in of its own: the keep and drop colours other tests sampled stay with the loaded
    // plug-in from one session to the next, as they do in a host.
    const fs::path module = dir / "libselvage-tools.so";
    // The copy sits in the test folder and is removed with it.
    fs::copy_file(kModule, module);
    // A click is a press and a release at the same x y point.
    auto click = [](int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return "mouse down " + at + "\nmouse up " + at + "\n";
    };
    struct Case {
        const char* what;
        std::string script;
        std::function<uint8_t(int32_t v, int32_t h)> mask;
    } cases[] = {
        {"invert twice", "key down i ctrl\nkey down i ctrl\n",
         [](int32_t, int32_t) { return uint8_t(255); }},
        {"invert, then revert", "command invert\ncommand revert\n",
         [](int32_t, int32_t) { return uint8_t(255); }},
        {"bucket fill of the one opaque region", "key down g\nkey up g\n" + click(10, 10),
         [](int32_t, int32_t) { return uint8_t(0); }},
        {"wand on red erases the red half", "key down w\nkey up w\n" + click(10, 20),
         [](int32_t, int32_t h) { return uint8_t(h < 30 ? 0 : 255); }},
        {"pen: a closed square, then a click outside takes the outside",
         "key down p\nkey up p\n" + click(10, 10) + click(50, 10) + click(50, 30) + click(10, 30) +
             click(10, 10) + click(55, 36),
         [](int32_t v, int32_t h) {
             // Pixels more than 2 inside the clicked square stay 255, pixels within 8 of the top
             // or left edge become 0, and the rest get 1, a marker for pixels not judged.
             return uint8_t(v > 12 && v < 28 && h > 12 && h < 48 ? 255 : v < 8 || h < 8 ? 0 : 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = "view 60 40\n" + c.script + "command apply\n";
        Write(dir / "session.txt", std::vector<uint8_t>(script.begin(), script.end()));
        ASSERT_EQ(Run({"filter", "--image", In("halves.png"), "--out", In("o.png"), "--mask-out",
                       In("mask.png"), "--script", In("session.txt"), "--module", module.string()}),
                  0)
            << err;
        const hostapp::Image mask = hostapp::ReadPng(dir / "mask.png");
        for (int32_t v = 0; v < 40; ++v)
            for (int32_t h = 0; h < 60; ++h) {
                const uint8_t want = c.mask(v, h);
                if (want == 1)
                    continue; // the soft edge: not judged
                ASSERT_EQ(mask.pixels[size_t(v * 60 + h)], want) << v << ", " << h;
            }
        // Removed so the next case cannot pass on a stale mask.
        fs::remove(dir / "o.png");
        fs::remove(dir / "mask.png");
    }
}

TEST(WorkPathRecords, KnotsAreFractionsOfTheDocumentAndMalformedRecordsAreRefused) {
    // Fill rule; a closed subpath of two knots at (0.5, 0.25) and (1, 1) of a 100 x 200 image.
    std::vector<uint8_t> records(26 * 4, 0);
    // Records are 26 bytes with the selector in byte 1; the first record gets selector 6.
    records[1] = 6;
    // The second record keeps selector 0 and stores the knot count 2 in its low byte at offset 3.
    records[26 + 3] = 2;
    // A knot record: selector 2, then three 8-byte points, each a big-endian v followed by h, all
    // set to the same position.
    auto knot = [&](size_t at, uint32_t v, uint32_t h) {
        records[at + 1] = 2;
        for (int point = 0; point < 3; ++point)
            for (int i = 0; i < 4; ++i) {
                records[at + 2 + point * 8 + i] = uint8_t(v >> (24 - 8 * i));
                records[at + 6 + point * 8 + i] = uint8_t(h >> (24 - 8 * i));
            }
    };
    // Fixed point with 24 fraction bits: 1 << 23 is 0.5, 1 << 22 is 0.25, 1 << 24 is 1.
    knot(52, 1u << 23, 1u << 22);
    knot(78, 1u << 24, 1u << 24);
    // Width 200, height 100: v 0.5 of 100 and h 0.25 of 200 both give 50.
    const hostapp::WorkPath path = hostapp::ReadWorkPath(records, 200, 100);
    ASSERT_EQ(path.subpaths.size(), 1u);
    EXPECT_DOUBLE_EQ(path.subpaths[0].knots[0].v, 50.0);
    EXPECT_DOUBLE_EQ(path.subpaths[0].knots[0].h, 50.0);
    // The SVG writes h as x and v as y, uses lines between the knots, and closes back to the first
    // one.
    EXPECT_NE(hostapp::WorkPathSvg(path, 200, 100).find("d=\"M50,50 L200,100 L50,50 Z\""),
              std::string::npos);

    records.resize(26 * 3); // the second knot is missing
    EXPECT_THROW(hostapp::ReadWorkPath(records, 200, 100), std::runtime_error);
    records[1] = 9; // an unknown selector
    EXPECT_THROW(hostapp::ReadWorkPath(records, 200, 100), std::runtime_error);
}

} // namespace

namespace {

TEST(DialogScript, EntriesAreFoundByDialogAndMalformedTextIsRefused) {
    using platform::DialogAction;
    // FindDialogScript picks the entry for dialog 226 from the ';'-separated list; its actions are
    // split on commas, with or without a following space.
    const auto actions =
        platform::FindDialogScript("12:ok; 226:click 1943, type 1908 50,slide 1921 7,cancel", 226);
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 4u);
    EXPECT_EQ((*actions)[0].kind, DialogAction::Kind::Click);
    EXPECT_EQ((*actions)[0].id, 1943);
    EXPECT_EQ((*actions)[1].text, "50");
    EXPECT_EQ((*actions)[2].position, 7);
    // cancel becomes an action with id 2.
    EXPECT_EQ((*actions)[3].id, 2);
    // A script with no entry for the dialog gives an empty result, not an error.
    EXPECT_FALSE(platform::FindDialogScript("12:ok", 226));
    // An unknown verb, a non-numeric id, an action without a dialog number and a slide without its
    // position are each refused.
    for (const char* bad : {"226:press 1", "226:click x", "click 1", "226:slide 1921"})
        EXPECT_THROW(platform::FindDialogScript(bad, 226), std::invalid_argument) << bad;
}

} // namespace
