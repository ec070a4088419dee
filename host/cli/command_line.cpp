/*
 * Parses and runs every selvage-host command except batch, which goes to RunBatch. RunCommandLine
 * picks the command and answers --help; Parse checks the words against that command's table from
 * Commands and gives a map of option values. Each command then checks its outputs, sets the
 * settings and session-script environment for its lifetime, loads the document and the plug-in
 * module inside a Host, calls the plug-in and writes its outputs through StagedFiles only when the
 * result is 0. Input errors and other exceptions become exit code 2 in RunCommandLine; a failing
 * plug-in gives 1 through Failed.
 */
#include "host/cli/command_line.h"

#include "host/cli/batch_command.h"

#include "host/cli/dialog_answerer.h"
#include "host/cli/plugin_progress.h"
#include "host/files/file_io.h"
#include "host/files/input_error.h"
#include "host/files/png_document.h"
#include "host/files/png_io.h"
#include "host/files/work_path.h"
#include "host/protocol/plugin_module.h"
#include "host/protocol/protocol.h"
#include "hostapi/session_result.h"

#include <cstdlib>
#include <new>

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace hostapp {

namespace {

// RunCommandLine also returns kBadInput for every exception it catches, including running out of
// memory.
constexpr int kDone = 0, kPluginFailed = 1, kBadInput = 2;

// Control ids of the make-work-path dialog (dialog 226): the source radio buttons and the
// choke and tolerance edits.
constexpr int kWorkPathDialog = 226;
// WorkPathCommand writes these ids into the dialog script it builds, to click a source button and
// type into an edit.
constexpr int kSourceChannel = 1943, kSourceSelection = 1944, kChokeEdit = 1908,
              kToleranceEdit = 1919;

// value false makes a flag, recorded as one empty string each time it appears; repeatable lets an
// option with a value be given more than once, its values kept in order.
struct OptionSpec {
    bool value = true;
    bool repeatable = false;
};

using Options = std::map<std::string, std::vector<std::string>>;

// Built once, on first use. The document options are shared by filter, prepare, select and
// workpath: with() merges them into each command's own set, and map::insert keeps the command's
// own entry should a name be in both. about and plugins take only their own few options.
const std::map<std::string, std::map<std::string, OptionSpec>>& Commands() {
    static const std::map<std::string, OptionSpec> document = {
        {"--image", {}},
        {"--below", {}},
        {"--mask", {}},
        {"--alpha", {true, true}},
        {"--selection", {}},
        {"--module", {}},
        {"--tile", {}},
        {"--mode", {}},
        {"--background", {false}},
        {"--target-alpha", {}},
        {"--batch", {false}},
        {"--settings", {}},
    };
    // more is taken by value, so each command gets its own copy of the merged table.
    auto with = [&](std::map<std::string, OptionSpec> more) {
        more.insert(document.begin(), document.end());
        return more;
    };
    static const std::map<std::string, std::map<std::string, OptionSpec>> commands = {
        {"filter", with({{"--script", {}}, {"--out", {}}, {"--mask-out", {}}})},
        {"prepare", with({})},
        {"select", with({{"--script", {}}, {"--out-selection", {}}})},
        {"workpath", with({{"--source", {}},
                           {"--choke", {}},
                           {"--tolerance", {}},
                           {"--records", {}},
                           {"--svg", {}}})},
        {"about", {{"--module", {}}, {"--plugin", {}}, {"--batch", {false}}, {"--settings", {}}}},
        {"plugins", {{"--module", {}}}},
    };
    return commands;
}

// arguments[0] is the command, so scanning starts at 1. Both "--name value" and "--name=value" are
// accepted; the split at = happens only for words starting with "--". Example: "--tile=64" gives
// name "--tile" and value "64", while "--background=x" is rejected as taking no value.
Options Parse(const std::string& command, const std::vector<std::string>& arguments) {
    const auto& known = Commands().at(command);
    Options options;
    for (size_t i = 1; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const size_t equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto option = known.find(name);
        // A word missing from the table is an unknown option when it starts with "-", otherwise a
        // stray argument such as a file name given without its option.
        if (option == known.end())
            throw InputError(name, name.rfind("-", 0) == 0
                                       ? "unknown option for " + command + " (see selvage-host " +
                                             command + " --help)"
                                       : "unexpected argument");
        if (!option->second.value) {
            if (value)
                throw InputError(name, "takes no value");
            // A repeated flag is not an error; it only adds another empty string.
            options[name].push_back("");
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size())
                throw InputError(name, "needs a value");
            // The next word is taken as the value even when it starts with "--": "--out
            // --mask-out" sets --out to "--mask-out".
            value = arguments[++i];
        }
        if (options.count(name) && !option->second.repeatable)
            throw InputError(name, "given twice");
        // Rejects "--out=" and an empty quoted word alike, so no later code sees an empty value.
        if (value->empty())
            throw InputError(name, "needs a value, not an empty one");
        options[name].push_back(*value);
    }
    return options;
}

// Only the first value; repeatable options such as --alpha are read from the map directly. A
// present name never has an empty list, since Parse pushes a value whenever it creates one.
std::optional<std::string> One(const Options& options, const std::string& name) {
    const auto it = options.find(name);
    if (it == options.end())
        return std::nullopt;
    return it->second.front();
}

std::string Required(const Options& options, const std::string& name) {
    if (auto value = One(options, name))
        return *value;
    throw InputError(name, "is required");
}

// A missing option gives otherwise without any range check. from_chars must consume the whole
// text, so "12x", " 12", "+5" and numbers beyond int are rejected; so is a value outside
// low..high, e.g. --tile 5000 against 1..4096.
int Integer(const Options& options, const std::string& name, int low, int high, int otherwise) {
    const auto text = One(options, name);
    if (!text)
        return otherwise;
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < low || value > high)
        throw InputError(name, "must be a whole number from " + std::to_string(low) + " to " +
                                   std::to_string(high) + ", not \"" + *text + "\"");
    return value;
}

// The longest file name the host writes (the common limit of file systems, in bytes of UTF-8
// on POSIX systems and UTF-16 units on Windows) and the longest path of a staging file.
constexpr size_t kMaxFileName = 255;
// Output compares it with the absolute folder path plus one separator plus kStagingNameLength.
constexpr size_t kMaxStagingPath = 4095;

// An output is checked before the plug-in runs, so a long session is not lost to a typing
// mistake: its folder exists, it is not a folder, its name fits the file system and its
// staging file fits beside it.
std::filesystem::path Output(const Options& options, const std::string& name) {
    // The error_code forms never throw: a folder that cannot be examined counts as not existing.
    const std::filesystem::path file = PathFromText(Required(options, name));
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        throw InputError(PathText(file), "its folder does not exist");
    // A path ending in a separator has no file name and is reported as a folder too.
    if (std::filesystem::is_directory(file, error) || !file.has_filename())
        throw InputError(PathText(file), "is a folder");
    // native() is in bytes on POSIX and UTF-16 units on Windows, the units kMaxFileName is given
    // in.
    const size_t nameLength = file.filename().native().size();
    if (nameLength > kMaxFileName)
        throw InputError(name, "the file name is " + std::to_string(nameLength) +
                                   " bytes long; a folder holds names of at most " +
                                   std::to_string(kMaxFileName));
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (absolute.parent_path().native().size() + 1 + kStagingNameLength > kMaxStagingPath)
        throw InputError(name, "the folder's path is too long to write beside it");
    return file;
}

// One file, however it is named (relative, through links, another hard link).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    // equivalent needs both files to exist, so for an output not yet written it fails; the names
    // are then compared after weakly_canonical, which resolves the existing part of each path
    // through links.
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error) && !error)
        return true;
    const auto ca = std::filesystem::weakly_canonical(a, error);
    const auto cb = std::filesystem::weakly_canonical(b, error);
    return !error && ca == cb;
}

// Every output differs from every input and from every other output: a run must not write
// over what it reads, nor one output over another.
void CheckOutputsApart(const Options& options, const std::vector<std::string>& outputs) {
    // The script and module are among the inputs, so an output cannot be written over them either.
    static const char* const kInputs[] = {"--image",     "--below",  "--mask",  "--alpha",
                                          "--selection", "--script", "--module"};
    std::vector<std::pair<std::string, std::filesystem::path>> seen;
    for (const char* input : kInputs)
        if (const auto it = options.find(input); it != options.end())
            for (const std::string& value : it->second)
                seen.emplace_back(input, PathFromText(value));
    // Each given output is compared with every input and every output checked before it, then
    // joins them. Example: --out a.png --mask-out ./a.png fails with "--mask-out is the same file
    // as --out".
    for (const std::string& output : outputs) {
        const auto value = One(options, output);
        if (!value)
            continue;
        const std::filesystem::path file = PathFromText(*value);
        for (const auto& [other, path] : seen)
            if (SameFile(file, path))
                throw InputError(output,
                                 "is the same file as " + other + " (" + PathText(path) + ")");
        seen.emplace_back(output, file);
    }
}

// An output that is given goes through every check of Output; one left out is none.
std::optional<std::filesystem::path> OptionalOutput(const Options& options,
                                                    const std::string& name) {
    if (!One(options, name))
        return std::nullopt;
    return Output(options, name);
}

// Alphas keep their command-line order. targetAlpha may be 0 to the number of alphas, defaulting
// to 1 when any alpha is given and 0 otherwise: with two alphas, --target-alpha 3 is rejected.
// Tiles are square, 1 to 4096 pixels, 128 by default.
DocumentFiles Files(const Options& options) {
    DocumentFiles files;
    files.image = PathFromText(Required(options, "--image"));
    if (auto v = One(options, "--below"))
        files.below = PathFromText(*v);
    if (auto v = One(options, "--mask"))
        files.mask = PathFromText(*v);
    if (auto v = One(options, "--selection"))
        files.selection = PathFromText(*v);
    if (const auto it = options.find("--alpha"); it != options.end())
        for (const std::string& alpha : it->second)
            files.alphas.push_back(PathFromText(alpha));
    files.background = options.count("--background") != 0;
    files.targetAlpha = Integer(options, "--target-alpha", 0, int(files.alphas.size()),
                                files.alphas.empty() ? 0 : 1);
    const int tile = Integer(options, "--tile", 1, 4096, 128);
    files.tileSize = VPoint{tile, tile};
    // Without --mode, files.mode stays as DocumentFiles sets it.
    if (auto mode = One(options, "--mode")) {
        static const std::map<std::string, int32_t> modes = {{"gray", host::modeGrayScale},
                                                             {"rgb", host::modeRGBColor},
                                                             {"cmyk", host::modeCMYKColor},
                                                             {"lab", host::modeLabColor},
                                                             {"duotone", host::modeDuotone}};
        const auto it = modes.find(*mode);
        if (it == modes.end())
            throw InputError("--mode",
                             "must be gray, rgb, cmyk, lab or duotone, not \"" + *mode + "\"");
        files.mode = it->second;
    }
    return files;
}

// --module wins over DefaultModulePath.
std::filesystem::path ModulePath(const Options& options, const std::filesystem::path& executable) {
    if (auto module = One(options, "--module"))
        return PathFromText(*module);
    return DefaultModulePath(executable);
}

// Loading runs the module's initialisers, which are the plug-in's code: the load counts as a
// call into the plug-in.
std::unique_ptr<PluginModule> LoadModule(Host& host, const std::filesystem::path& file) {
    // The PluginCall object spans the module's construction, when the plug-in's initialisers run.
    const Host::PluginCall inCall(host);
    return std::make_unique<PluginModule>(file);
}

const PluginDescription& FindPlugin(const PluginModule& module, const std::string& entry) {
    // Two separate errors: no plug-in with that entry name, or one listed whose entry was not
    // exported (entry is null).
    const PluginDescription* plugin = module.FindByEntry(entry);
    if (!plugin)
        throw InputError(PathText(module.File()), "has no plug-in with the entry point " + entry);
    if (!plugin->entry)
        throw InputError(PathText(module.File()), "does not export " + entry);
    return *plugin;
}

// The longest session script the host passes on.
constexpr size_t kMaxScriptBytes = size_t(16) << 20;

std::optional<ScopedEnvironment> SessionScript(const Options& options) {
    // While the returned object lives, host::kSessionScriptVariable holds the script's absolute
    // path, so the working folder at call time does not matter.
    const auto script = One(options, "--script");
    if (!script)
        return std::nullopt;
    // A missing, unreadable or endless script is bad input, found before the call.
    ReadFileBytes(PathFromText(*script), ReadLimits{kMaxScriptBytes, 0, {}});
    return std::make_optional<ScopedEnvironment>(
        host::kSessionScriptVariable, PathText(std::filesystem::absolute(PathFromText(*script))));
}

// The folder the plug-ins keep their settings under (see SettingsHelp).
std::filesystem::path SettingsFolder() {
#if defined(_WIN32)
    // Without APPDATA the literal text "%APPDATA%" is returned, which SettingsHelp shows as it is.
    if (const char* appData = std::getenv("APPDATA"); appData && *appData)
        return PathFromText(appData);
    return "%APPDATA%";
#else
    // XDG_CONFIG_HOME first, then HOME/.config, then the temporary folder; a variable set to an
    // empty string counts as unset.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config";
    return std::filesystem::temp_directory_path();
#endif
}

// --settings DIR: the plug-ins' settings folder for this run.
std::optional<ScopedEnvironment> Settings(const Options& options) {
    // The folder must already exist. Its absolute path goes into XDG_CONFIG_HOME for the returned
    // object's lifetime, the same variable SettingsFolder reads first.
    const auto folder = One(options, "--settings");
    if (!folder)
        return std::nullopt;
#if defined(_WIN32)
    throw InputError("--settings", "is not available on Windows, where the plug-ins ask the "
                                   "system for the user's application-data folder");
#else
    std::error_code error;
    if (!std::filesystem::is_directory(PathFromText(*folder), error))
        throw InputError("--settings", *folder + ": no such folder");
    return std::make_optional<ScopedEnvironment>(
        "XDG_CONFIG_HOME", PathText(std::filesystem::absolute(PathFromText(*folder))));
#endif
}

// With --batch every dialog and message box of the call is answered with OK (Windows; natively
// the plug-in's batch platform already answers them).
std::optional<DialogAnswerer> Batch(const Options& options) {
    // Only the presence of the flag matters; it has no value.
    if (!options.count("--batch"))
        return std::nullopt;
    return std::make_optional<DialogAnswerer>(0, "ok", true);
}

// High 16 bits, a dot, low 16 bits: 0x00010004 gives "1.4".
std::string VersionText(uint32_t version) {
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFF);
}

std::string KindText(OSType kind) {
    if (kind == FourCC("8BFM"))
        return "filter";
    if (kind == FourCC("8BSM"))
        return "selection";
    // Any other kind is shown as its four bytes, most significant first.
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8)
        code.push_back(char((kind >> shift) & 0xFF));
    return code;
}

// A rejected session script is bad input, exit 2; every other non-zero result gives 1. Either way
// no output file has been written.
int Failed(std::ostream& err, const std::string& command, const RunResult& run) {
    // The plug-in has shown the script's bad line ("line N: reason") through the platform.
    if (run.result == host::kSessionScriptRejected) {
        err << "selvage-host: " << command
            << ": the session script cannot be read (see the line above); nothing was "
               "written\n";
        return kBadInput;
    }
    err << "selvage-host: " << command << ": the plug-in returned " << DescribeResult(run.result)
        << "; nothing was written\n";
    return kPluginFailed;
}

// -- commands -------------------------------------------------------------------------------

int Filter(const Options& options, std::ostream& out, std::ostream& err,
           const std::filesystem::path& executable) {
    // Every argument, output path, settings folder and script is checked before the document or
    // module is loaded, so bad input fails before any long run.
    DocumentFiles files = Files(options);
    files.opaqueTransparency = true;
    const std::filesystem::path output = Output(options, "--out");
    const auto maskOutput = OptionalOutput(options, "--mask-out");
    CheckOutputsApart(options, {"--out", "--mask-out"});
    // settings, session and batch stay alive as locals, so their environment and dialog answers
    // last through RunFilter and end when the function returns.
    const auto settings = Settings(options);
    const auto session = SessionScript(options);
    Document document = LoadDocument(files);
    Host host;
    const auto module = LoadModule(host, ModulePath(options, executable));
    const PluginDescription& plugin = FindPlugin(*module, "SELVAGEFILTER");
    // --batch turns the interactive picker off.
    host.interactivePicker = !options.count("--batch");
    const auto batch = Batch(options);
    // The mask channel is found before the run, so a document without one is bad input before the
    // session starts.
    Channel* maskChannel = maskOutput ? FilterOutputChannel(document) : nullptr;
    if (maskOutput && !maskChannel)
        throw InputError("--mask-out", "the document has no channel a mask goes into");
    RunResult run;
    {
        // The progress object ends with the RunFilter call, before the outputs are encoded.
        const PluginProgress progress(host, "filter");
        run = RunFilter(plugin.entry, document, host);
    }
    if (run.result != 0)
        return Failed(err, "filter", run);
    // Both outputs are staged first and reach their names only at Commit, so a failure while
    // encoding the mask leaves the main output unwritten too.
    StagedFiles staged;
    staged.Stage(output, EncodePng(LayerImage(document, *document.TargetLayer())));
    if (maskOutput)
        staged.Stage(*maskOutput, EncodePng(ChannelImage(*maskChannel)));
    staged.Commit();
    out << "filter: done; wrote " << PathText(output);
    if (maskOutput)
        out << " and " << PathText(*maskOutput);
    out << "\n";
    return kDone;
}

int Prepare(const Options& options, std::ostream& out, std::ostream& err,
            const std::filesystem::path& executable) {
    DocumentFiles files = Files(options);
    files.opaqueTransparency = true;
    const auto settings = Settings(options);
    Document document = LoadDocument(files);
    Host host;
    const auto module = LoadModule(host, ModulePath(options, executable));
    const PluginDescription& plugin = FindPlugin(*module, "SELVAGEFILTER");
    const auto batch = Batch(options);
    // No progress, session script or output files here. Each selector's result is printed, even
    // when the run failed, before Failed reports the overall result.
    const RunResult run = RunFilterPrepare(plugin.entry, document, host);
    for (const SelectorCall& call : run.calls)
        out << "selector " << call.selector << ": " << DescribeResult(call.result) << "\n";
    if (run.result != 0)
        return Failed(err, "prepare", run);
    out << "prepare: done\n";
    return kDone;
}

int Select(const Options& options, std::ostream& out, std::ostream& err,
           const std::filesystem::path& executable) {
    const DocumentFiles files = Files(options);
    const std::filesystem::path output = Output(options, "--out-selection");
    CheckOutputsApart(options, {"--out-selection"});
    const auto settings = Settings(options);
    const auto session = SessionScript(options);
    Document document = LoadDocument(files);
    Host host;
    const auto module = LoadModule(host, ModulePath(options, executable));
    const PluginDescription& plugin = FindPlugin(*module, "SELVAGESELECTION");
    host.interactivePicker = !options.count("--batch");
    const auto batch = Batch(options);
    RunResult run;
    {
        const PluginProgress progress(host, "select");
        run = RunSelection(plugin.entry, document, host);
    }
    if (run.result != 0)
        return Failed(err, "select", run);
    // A zero result with no selection counts as a plug-in failure, exit 1, not as success.
    if (!document.Selection()) {
        err << "selvage-host: select: the plug-in returned 0 but made no selection; nothing was "
               "written\n";
        return kPluginFailed;
    }
    StagedFiles staged;
    staged.Stage(output, EncodePng(ChannelImage(*document.Selection())));
    staged.Commit();
    out << "select: done; wrote " << PathText(output) << "\n";
    return kDone;
}

// What make-work-path traces from a channel: the target layer's transparency, else a targeted
// alpha channel.
bool HasTraceableChannel(Document& document) {
    // The target layer's transparency comes first; otherwise any alpha channel marked as target
    // will do.
    const Layer* layer = document.TargetLayer();
    if (layer && layer->transparency)
        return true;
    for (const auto& alpha : document.Alphas())
        if (alpha->target)
            return true;
    return false;
}

int WorkPathCommand(const Options& options, std::ostream& out, std::ostream& err,
                    const std::filesystem::path& executable) {
    const DocumentFiles files = Files(options);
    const std::filesystem::path records = Output(options, "--records");
    const auto svg = OptionalOutput(options, "--svg");
    CheckOutputsApart(options, {"--records", "--svg"});
    const auto settings = Settings(options);
    // The script answers dialog 226 in order and ends with ok. Example: --source channel --choke
    // 20 gives "click 1943,type 1908 20,ok"; with none of these options it is just "ok". Integer's
    // defaults are never used here, since it runs only when the option is present.
    const auto source = One(options, "--source");
    std::string script;
    if (source) {
        if (*source == "channel")
            script += "click " + std::to_string(kSourceChannel) + ",";
        else if (*source == "selection")
            script += "click " + std::to_string(kSourceSelection) + ",";
        else
            throw InputError("--source", "must be channel or selection, not \"" + *source + "\"");
    }
    if (One(options, "--choke"))
        script += "type " + std::to_string(kChokeEdit) + " " +
                  std::to_string(Integer(options, "--choke", 0, 100, 50)) + ",";
    if (One(options, "--tolerance"))
        script += "type " + std::to_string(kToleranceEdit) + " " +
                  std::to_string(Integer(options, "--tolerance", 0, 200, 30)) + ",";
    script += "ok";

    Document document = LoadDocument(files);
    // source is an optional; comparing it with "channel" is false when --source was not given.
    if (source == "channel" && !HasTraceableChannel(document))
        throw InputError("--source", "channel: the document has no channel to trace (give an "
                                     "image with alpha, or --alpha A.png)");
    Host host;
    const auto module = LoadModule(host, ModulePath(options, executable));
    const PluginDescription& plugin = FindPlugin(*module, "MAKEWORKPATHSELECTION");
    RunResult run;
    {
        // The answerer lives only for the RunSelection call; the third argument carries --batch.
        const DialogAnswerer answerer(kWorkPathDialog, script, options.count("--batch") != 0);
        run = RunSelection(plugin.entry, document, host);
    }
    if (run.result != 0)
        return Failed(err, "workpath", run);
    if (!run.pathRecords) {
        err << "selvage-host: workpath: no path: the plug-in returned 0 without a path; nothing "
               "was written\n";
        return kPluginFailed;
    }
    StagedFiles staged;
    // The raw records are staged before they are parsed, yet nothing is committed unless
    // ReadWorkPath succeeds, so malformed records write no file.
    staged.Stage(records, *run.pathRecords);
    WorkPath path;
    try {
        path = ReadWorkPath(*run.pathRecords, document.Width(), document.Height());
    } catch (const std::runtime_error& error) {
        err << "selvage-host: workpath: the plug-in returned malformed path records: "
            << error.what() << "\n";
        return kPluginFailed;
    }
    if (svg) {
        const std::string text = WorkPathSvg(path, document.Width(), document.Height());
        staged.Stage(*svg, std::vector<uint8_t>(text.begin(), text.end()));
    }
    staged.Commit();
    // Knots are summed over every subpath for the summary line.
    size_t knots = 0;
    for (const PathSubpath& subpath : path.subpaths)
        knots += subpath.knots.size();
    out << "workpath: done; " << path.subpaths.size() << " subpaths, " << knots << " points; wrote "
        << PathText(records);
    if (svg)
        out << " and " << PathText(*svg);
    out << "\n";
    return kDone;
}

int About(const Options& options, std::ostream& out, std::ostream&,
          const std::filesystem::path& executable) {
    static const std::map<std::string, std::string> entries = {
        {"filter", "SELVAGEFILTER"},
        {"select", "SELVAGESELECTION"},
        {"workpath", "MAKEWORKPATHSELECTION"}};
    // Without --plugin the filter's about box is shown; the name chooses the entry point the
    // module is searched for.
    const std::string which = One(options, "--plugin").value_or("filter");
    const auto entry = entries.find(which);
    if (entry == entries.end())
        throw InputError("--plugin", "must be filter, select or workpath, not \"" + which + "\"");
    const auto settings = Settings(options);
    Host host;
    const auto module = LoadModule(host, ModulePath(options, executable));
    const PluginDescription& plugin = FindPlugin(*module, entry->second);
    const auto batch = Batch(options);
    // The plug-in's result is printed, but the command returns 0 whatever it is.
    const int16_t result = RunAbout(plugin.entry, host);
    out << "about " << which << ": returned " << result << "\n";
    return kDone;
}

int Plugins(const Options& options, std::ostream& out, std::ostream&,
            const std::filesystem::path& executable) {
    PluginModule module(ModulePath(options, executable));
    // Every plug-in of the module is listed, not only the three entry points the other commands
    // use: an empty entry name shows "-", and a named entry that was not exported is marked.
    for (const PluginDescription& plugin : module.Plugins()) {
        std::string entry = plugin.entryName.empty() ? "-" : plugin.entryName;
        if (!plugin.entryName.empty() && !plugin.entry)
            entry += " (not exported)";
        out << plugin.resourceId << '\t' << KindText(plugin.kind) << '\t' << plugin.name << '\t'
            << plugin.category << '\t' << entry << '\t' << VersionText(plugin.version) << '\n';
    }
    return kDone;
}

// The folder shown is the one in effect when help is asked for, so it reflects XDG_CONFIG_HOME and
// HOME at that moment.
std::string SettingsHelp() {
    return "Settings: the plug-ins remember choices (choke, tolerance, colours, workspaces) in "
           "their own\n  folder inside the settings folder. This run's settings folder: " +
           PathText(SettingsFolder()) +
#if defined(_WIN32)
           "\n  (the user's application-data folder).\n";
#else
           "\n  ($XDG_CONFIG_HOME, else ~/.config). --settings DIR (filter, prepare, select,\n"
           "  workpath, about) runs with the folder DIR instead: give tests and batch jobs a\n"
           "  fresh folder so that one run's choices do not change the next.\n";
#endif
}

// nullptr for an unknown command; RunCommandLine asks only after Commands has confirmed the
// command, and Usage asks only for the six listed.
const char* CommandHelp(const std::string& command) {
    if (command == "filter")
        return "selvage-host filter --image IN.png [--below B.png] [--mask M.png] [--alpha "
               "A.png]...\n"
               "    [--selection S.png] [--script SESSION.txt] --out OUT.png [--mask-out "
               "MASK.png]\n"
               "  Runs the filter on the image (its alpha becomes the layer's transparency; an\n"
               "  image without alpha gets an opaque one unless --background). Writes the edited\n"
               "  layer as RGBA and the channel the mask went into as grayscale.\n";
    if (command == "prepare")
        return "selvage-host prepare --image IN.png [document options]\n"
               "  Calls the filter's parameters and prepare selectors and prints their results.\n";
    if (command == "select")
        return "selvage-host select --image IN.png [--selection S.png] [--script SESSION.txt]\n"
               "    --out-selection SEL.png\n"
               "  Runs the selection plug-in and writes the new selection as grayscale.\n";
    if (command == "workpath")
        return "selvage-host workpath --image IN.png [--selection S.png] [--alpha A.png]...\n"
               "    [--source channel|selection] [--choke N] [--tolerance N] --records OUT.bin\n"
               "    [--svg OUT.svg]\n"
               "  Runs make-work-path, answering its dialog with the options (choke 0-100,\n"
               "  tolerance 0-200) and OK. Writes the path records as returned and an SVG of the\n"
               "  path. The channel source is the image's transparency when it has alpha, else\n"
               "  the targeted alpha channel.\n";
    if (command == "about")
        return "selvage-host about [--plugin filter|select|workpath] [--module FILE]\n"
               "  Calls the plug-in's about selector.\n";
    if (command == "plugins")
        return "selvage-host plugins [--module FILE]\n"
               "  Lists the module's plug-ins, one per line, tab-separated: resource id, kind,\n"
               "  name, category, entry point, interface version.\n";
    return nullptr;
}

} // namespace

std::string Usage() {
    std::string text = "selvage-host: runs the Selvage plug-ins on PNG files.\n\n"
                       "usage: selvage-host COMMAND [options]    (selvage-host COMMAND --help for "
                       "one command)\n\n";
    // The batch help is placed right after filter's, the command each batch job runs.
    for (const char* command : {"filter", "select", "workpath", "prepare", "about", "plugins"}) {
        text += std::string(CommandHelp(command)) + "\n";
        if (std::string(command) == "filter")
            text += BatchHelp() + "\n";
    }
    text +=
        "Document options (filter, prepare, select, workpath): --mode gray|rgb|cmyk|lab|duotone\n"
        "  (default: from the image), --tile N (tile size, default 128), --background (the\n"
        "  image layer has no transparency), --target-alpha N (the targeted alpha channel,\n"
        "  default 1 when alphas are given, 0 for none), --module FILE (the plug-in; default\n"
        "  $SELVAGE_MODULE, else beside this program or in the build tree).\n"
        "--batch (every command that calls the plug-in): answer every dialog and message box\n"
        "  with OK at once, as a user pressing Enter would (Windows; natively always so).\n\n";
    text += SettingsHelp();
    // The limits are read from the constants themselves, so the text follows any change to them.
    text += "\nLimits: images of at most " + std::to_string(kMaxImageSide) +
            " pixels on a side and " + std::to_string(kMaxImagePixels) +
            " in all, PNG files of\n  at most " + std::to_string(kMaxPngBytes) +
            " bytes, session scripts of at most " + std::to_string(kMaxScriptBytes) +
            " bytes.\n\n"
            "Outputs are checked before the plug-in runs (an output must not be an input or\n"
            "  another output), written to staging files beside them and replaced together only\n"
            "  when the command succeeds; an interrupted run removes its staging files.\n"
            "Exit codes: 0 done, 1 the plug-in returned a non-zero result, 2 bad input (a session\n"
            "  script with a bad line included, or no memory left).\n";
    return text;
}

std::string DescribeResult(int16_t result) {
    // Results not in the table: a positive one is described as a system error reported by the
    // plug-in, a negative one is shown as a bare number.
    static const std::map<int, const char*> known = {
        {0, "success"},
        {1, "an error the plug-in has reported"},
        {1110, "the session ended without applying"},
        {host::kSessionScriptRejected, "the session script cannot be read"},
        {host::userCanceledErr, "cancelled"},
        {host::memFullErr, "out of memory"},
        {host::paramErr, "parameter error"},
        {host::filterBadParameters, "bad parameters"},
        {host::filterBadMode, "image mode not supported"},
        {host::selectionBadParameters, "bad parameters"},
        {host::selectionBadMode, "image mode not supported"},
        {host::errPlugInHostInsufficient, "the host lacks a service the plug-in needs"},
    };
    const auto it = known.find(result);
    std::string text = std::to_string(result);
    if (it != known.end())
        return text + " (" + it->second + ")";
    if (result > 0)
        return text + " (system error " + text + ", reported by the plug-in)";
    return text;
}

int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& executable) {
    // Help is recognised before any parsing. A top-level help word counts only as the first word.
    if (arguments.empty()) {
        err << "selvage-host: no command given (see selvage-host --help)\n";
        return kBadInput;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        out << Usage();
        return kDone;
    }
    const std::string& command = arguments[0];
    if (command == "batch") {
        // The search for --help stops at "--", so words after it reach RunBatch unread here.
        for (size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i)
            if (arguments[i] == "--help" || arguments[i] == "-h") {
                out << BatchHelp() << "\n" << SettingsHelp();
                return kDone;
            }
        return RunBatch(arguments, out, err, executable);
    }
    if (!Commands().count(command)) {
        err << "selvage-host: " << command << ": unknown command (see selvage-host --help)\n";
        return kBadInput;
    }
    // Any --help or -h word asks for help, even one meant as a value: "--out --help" prints the
    // help and runs nothing.
    for (size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == "--help" || arguments[i] == "-h") {
            out << CommandHelp(command);
            if (command != "plugins")
                out << "\n" << SettingsHelp();
            return kDone;
        }
    // Every failure after this point returns 2 with a message: InputError already names the option
    // or file, and the other handlers add "nothing was written", since outputs are committed only
    // at the end of a command.
    try {
        const Options options = Parse(command, arguments);
        if (command == "filter")
            return Filter(options, out, err, executable);
        if (command == "prepare")
            return Prepare(options, out, err, executable);
        if (command == "select")
            return Select(options, out, err, executable);
        if (command == "workpath")
            return WorkPathCommand(options, out, err, executable);
        if (command == "about")
            return About(options, out, err, executable);
        // plugins is the only command left, since Commands has already confirmed the name.
        return Plugins(options, out, err, executable);
    } catch (const InputError& error) {
        err << "selvage-host: " << error.what() << "\n";
        return kBadInput;
    } catch (const std::bad_alloc&) {
        err << "selvage-host: " << command << ": out of memory; nothing was written\n";
        return kBadInput;
    } catch (const std::exception& error) {
        err << "selvage-host: " << command << ": " << error.what() << "; nothing was written\n";
        return kBadInput;
    }
}

} // namespace hostapp
