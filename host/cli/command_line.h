#pragma once
// The command line of selvage-host: sub-commands filter, select, workpath, prepare, about and
// plugins (see Usage()). The executable's main() only calls RunCommandLine, so tests run whole
// commands in-process.
//
// Exit codes: 0 done; 1 the plug-in returned a non-zero result (printed) or, for workpath, made
// no path; 2 bad input (a missing, unreadable, damaged or oversized file, sizes that disagree,
// an unsupported PNG kind, an unknown, empty or malformed option, an output that is also an
// input or another output, a module without the plug-in, a channel source the document does
// not have) and running out of memory, reported as one line naming the file or option and the
// problem. Outputs are checked before the plug-in runs and written only when the command
// succeeds, all staged first and then replaced together (host/files/file_io.h), so nothing partial
// is ever left behind.
//
// Settings: the plug-ins keep their settings under the platform's application-data folder;
// natively that is $XDG_CONFIG_HOME (else ~/.config), and --settings DIR sets it for the run.
// Usage() names the folder a run uses.
//
// Session scripts (--script) reach the plug-in's headless session through the environment
// variable host::kSessionScriptVariable (hostapi/session_result.h, the script's path) for the
// duration of the call. Dialog answers of workpath reach it through DialogAnswerer
// (host/cli/dialog_answerer.h).
//
// Host thread only.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace hostapp {

// `arguments` excludes the program name. `executable` locates the default plug-in module.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& executable);

std::string Usage();

// A plug-in result code in words ("1110 (the session ended without applying)").
std::string DescribeResult(int16_t result);

} // namespace hostapp
