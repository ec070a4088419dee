#pragma once
// PluginModule: a plug-in library loaded the way a host loads one.
//
// The module's plug-in property lists are read and each becomes a PluginDescription (kind,
// name, category, interface version, entry-point name, supported modes, whether it has filter
// case information). On Windows the lists are the module's "PIPL" resources, enumerated with
// the resource functions; natively a shared object has no resources, so the lists come from its
// exported accessor SelvagePipl(index, &id, &data, &size). Lists that are not well formed, or
// whose properties come from another vendor, are skipped as a host would.
//
// The entry point of a plug-in is the export named by the code property of this process's
// architecture ('8664' in a 64-bit process, 'wx86' in a 32-bit one); a plug-in without it has no
// entry (Entry() returns null) and cannot be run.
//
// The file is loaded by its full path, never looked up on the system's library path.
//
// The module is released when the PluginModule is destroyed and its entry points must not be
// called afterwards (natively the library stays mapped, as hosts keep plug-ins resident). Loading
// failures throw InputError naming the file. Host thread only.

#include "host/files/input_error.h"
#include "hostapi/host_api.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hostapp {

struct PluginDescription {
    int resourceId = 0;
    OSType kind = 0; // '8BFM' filter, '8BSM' selection
    std::string name;
    std::string category;
    uint32_t version = 0;
    std::string entryName; // empty without a code property for this architecture
    std::vector<uint8_t> modes;
    bool hasFilterCaseInfo = false;
    PluginEntryProc entry = nullptr;
};

class PluginModule {
public:
    explicit PluginModule(const std::filesystem::path& file);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    const std::vector<PluginDescription>& Plugins() const { return plugins_; }
    // The plug-in whose entry point has this name, or null.
    const PluginDescription* FindByEntry(const std::string& entryName) const;
    const std::filesystem::path& File() const { return file_; }

    // Parses one property list; false when it is not well formed.
    static bool Describe(const std::vector<uint8_t>& list, int resourceId,
                         PluginDescription& description);

private:
    void Unload();

    std::filesystem::path file_;
    void* library_ = nullptr;
    std::vector<PluginDescription> plugins_;
};

// Where the host looks for the plug-in when none is named: $SELVAGE_MODULE, else beside the
// executable and in the build tree's plug-in folder.
std::filesystem::path DefaultModulePath(const std::filesystem::path& executable);

} // namespace hostapp
