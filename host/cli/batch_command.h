#pragma once
// selvage-host batch: masks many images, each in a child process of selvage-host running
// `filter`, side by side up to --jobs and within the machine's available memory (BatchHelp()
// has the options). An image whose outputs all exist is skipped unless --force; an image that
// fails is reported and the rest go on; Ctrl-C (SIGINT, SIGTERM, SIGHUP) starts no new image,
// asks the running children to end (they remove their staging files) and waits for them.
//
// Exit codes: 0 every image done or skipped, 1 an image failed, 2 bad arguments, 130 the batch
// was interrupted. Natively only: on Windows the command says it is not supported.
//
// Host thread only.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace hostapp {

// `arguments` starts with "batch". `executable` is the selvage-host the children run.
int RunBatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
             const std::filesystem::path& executable);

std::string BatchHelp();

// The memory one image's job is expected to take, from its pixel count.
uint64_t BatchJobMemory(uint64_t pixels);

} // namespace hostapp
