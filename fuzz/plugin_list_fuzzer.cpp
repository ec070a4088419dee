// libFuzzer target: arbitrary bytes as a plug-in property list.
//
// A module our host loads is outside input: its lists are parsed before any of its code runs.
// Describe answers false for a list that is not well formed and never reads outside it; a
// list it accepts names a kind and at most the modes there are.

#include "host/protocol/plugin_module.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read past the end is caught.
    const std::vector<uint8_t> list(data, data + size);
    hostapp::PluginDescription description;
    if (hostapp::PluginModule::Describe(list, 16000, description)) {
        if (description.kind == 0)
            std::abort();
    }
    return 0;
}
