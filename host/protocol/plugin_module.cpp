/*
 * Loads a plug-in library and turns each of its property lists into a PluginDescription. The
 * constructor loads the file by absolute path and gathers the raw lists: Windows resources through
 * EnumResourceNamesW and CollectList, or an exported accessor elsewhere. It decodes each list with
 * Describe, resolves the named entry symbol and sorts the results by resource id. A module with no
 * usable list is unloaded before the error is thrown. Unload serves that path and the destructor,
 * and does nothing once library_ is null.
 */
#include "host/protocol/plugin_module.h"

#include "hostapi/pipl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace hostapp {

namespace {

constexpr OSType kCodeProperty = sizeof(void*) == 8 ? FourCC("8664") : FourCC("wx86");

// Little-endian 32-bit value from the first four bytes. Shorter data reads as 0, which for the
// kind property makes Describe reject the list.
uint32_t Little32(const std::vector<uint8_t>& data) {
    if (data.size() < 4)
        return 0;
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
           uint32_t(data[3]) << 24;
}

std::string PascalText(const std::vector<uint8_t>& data) {
    if (data.empty())
        return {};
    // The first byte is the length, clamped to the bytes present: data {5, 'a', 'b'} gives "ab".
    const size_t length = std::min<size_t>(data[0], data.size() - 1);
    return std::string(reinterpret_cast<const char*>(data.data() + 1), length);
}

std::string CText(const std::vector<uint8_t>& data) {
    // Stops at the first zero byte, or takes all the data if there is none.
    const auto end = std::find(data.begin(), data.end(), uint8_t(0));
    return std::string(data.begin(), end);
}

#if defined(_WIN32)
std::string LastErrorText() {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    // Line breaks are dropped and non-ASCII characters become '?', since the wide message is
    // narrowed into a plain string.
    for (const wchar_t* c = text; c && *c; ++c)
        if (*c != L'\r' && *c != L'\n')
            out.push_back(*c < 128 ? char(*c) : '?');
    LocalFree(text);
    return out.empty() ? "cannot be loaded" : "cannot be loaded: " + out;
}

struct ResourceLists {
    HMODULE module;
    std::vector<std::pair<int, std::vector<uint8_t>>> lists;
};

BOOL CALLBACK CollectList(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    auto& collected = *reinterpret_cast<ResourceLists*>(param);
    HRSRC resource = FindResourceW(module, name, type);
    if (!resource)
        return TRUE;
    HGLOBAL loaded = LoadResource(module, resource);
    const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
    const DWORD size = SizeofResource(module, resource);
    if (data && size)
        collected.lists.emplace_back(IS_INTRESOURCE(name) ? int(reinterpret_cast<uintptr_t>(name))
                                                          : 0,
                                     std::vector<uint8_t>(data, data + size));
    return TRUE;
}
#endif

} // namespace

bool PluginModule::Describe(const std::vector<uint8_t>& list, int resourceId,
                            PluginDescription& description) {
    std::vector<pipl::Property> properties;
    if (!pipl::Decode(list, properties))
        return false;
    // Resets the output so that fields from an earlier description never carry over into this one.
    description = PluginDescription{};
    description.resourceId = resourceId;
    for (const pipl::Property& property : properties) {
        // Only properties with vendor signature8BIM count; others are ignored without failing the
        // list.
        if (property.vendor != host::signature8BIM)
            continue;
        switch (property.key) {
        case FourCC("kind"):
            description.kind = Little32(property.data);
            break;
        case FourCC("name"):
            description.name = PascalText(property.data);
            break;
        case FourCC("catg"):
            description.category = PascalText(property.data);
            break;
        case FourCC("vers"):
            description.version = Little32(property.data);
            break;
        case FourCC("mode"):
            description.modes = property.data;
            break;
        case FourCC("fici"):
            description.hasFilterCaseInfo = true;
            break;
        default:
            if (property.key == kCodeProperty)
                description.entryName = CText(property.data);
            break;
        }
    }
    // A list with no kind property, or a kind of 0, does not describe a plug-in.
    return description.kind != 0;
}

PluginModule::PluginModule(const std::filesystem::path& file) : file_(file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        throw InputError(PathText(file), "no such plug-in module");
    if (std::filesystem::is_directory(file, error))
        throw InputError(PathText(file), "is a folder, not a plug-in module");
    // A name is a file, never a library for the loader to search for: load it by its full path.
    const std::filesystem::path path = std::filesystem::absolute(file, error);
    if (error)
        throw InputError(PathText(file), "cannot be located: " + error.message());
    std::vector<std::pair<int, std::vector<uint8_t>>> lists;
#if defined(_WIN32)
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module)
        throw InputError(PathText(file), LastErrorText());
    library_ = module;
    ResourceLists collected{module, {}};
    // Resource type names compare without regard to case, so "PIPL" finds "PiPL" too.
    EnumResourceNamesW(module, L"PIPL", CollectList, LONG_PTR(&collected));
    lists = std::move(collected.lists);
    auto symbol = [&](const std::string& name) {
        return reinterpret_cast<PluginEntryProc>(
            reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
    };
#else
    // Kept mapped after dlclose (RTLD_NODELETE), as hosts keep plug-ins resident: what the
    // plug-in keeps in static storage stays valid, and loading it again finds it as it was.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        const char* why = dlerror();
        throw InputError(PathText(file), std::string("cannot be loaded: ") + (why ? why : "?"));
    }
    library_ = module;
    using Accessor = int (*)(int, int*, const uint8_t**, int*);
    auto accessor = reinterpret_cast<Accessor>(dlsym(module, "SelvagePipl"));
    if (accessor) {
        int id = 0, size = 0;
        const uint8_t* data = nullptr;
        // Asks for up to 64 lists and stops at the first index the accessor answers with 0;
        // entries with no data are skipped.
        for (int index = 0; index < 64 && accessor(index, &id, &data, &size); ++index)
            if (data && size > 0)
                lists.emplace_back(id, std::vector<uint8_t>(data, data + size));
    }
    auto symbol = [&](const std::string& name) {
        return reinterpret_cast<PluginEntryProc>(dlsym(module, name.c_str()));
    };
#endif
    for (const auto& [id, list] : lists) {
        PluginDescription description;
        if (!Describe(list, id, description))
            continue;
        if (!description.entryName.empty())
            description.entry = symbol(description.entryName);
        plugins_.push_back(std::move(description));
    }
    // Ordered by resource id, so named Windows resources (id 0) come first. FindByEntry then
    // returns the lowest id among plug-ins that share an entry name.
    std::sort(plugins_.begin(), plugins_.end(),
              [](const auto& a, const auto& b) { return a.resourceId < b.resourceId; });
    // Unloads here because the destructor does not run when a constructor throws.
    if (plugins_.empty()) {
        Unload();
        throw InputError(PathText(file), "holds no plug-in property lists");
    }
}

PluginModule::~PluginModule() {
    Unload();
}

void PluginModule::Unload() {
    if (!library_)
        return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library_));
#else
    dlclose(library_);
#endif
    // Cleared so that further calls do nothing.
    library_ = nullptr;
}

const PluginDescription* PluginModule::FindByEntry(const std::string& entryName) const {
    for (const PluginDescription& plugin : plugins_)
        if (plugin.entryName == entryName)
            return &plugin;
    return nullptr;
}

std::filesystem::path DefaultModulePath(const std::filesystem::path& executable) {
    // A non-empty environment setting wins outright, even if no file exists there.
    if (const char* configured = std::getenv("SELVAGE_MODULE"); configured && *configured)
        return configured;
    const std::filesystem::path folder = executable.parent_path();
#if defined(_WIN32)
    const char* names[] = {"Selvage64.8bf", "../win/Selvage64.8bf"};
    // A 32-bit process looks for the 32-bit module names instead.
    if (sizeof(void*) == 4) {
        names[0] = "Selvage.8bf";
        names[1] = "../win/Selvage.8bf";
    }
#else
    const char* names[] = {"libselvage.so", "../plugin/libselvage.so"};
#endif
    for (const char* name : names) {
        std::error_code error;
        const std::filesystem::path candidate = folder / name;
        if (std::filesystem::exists(candidate, error))
            return candidate.lexically_normal();
    }
    // When no candidate exists, the first name beside the executable is returned anyway.
    // Constructing a PluginModule from that path then fails with "no such plug-in module".
    return folder / names[0];
}

} // namespace hostapp
