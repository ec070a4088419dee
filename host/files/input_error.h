#pragma once
// InputError: a problem with something the user gave the host (a file, an option), reported as
// one line naming the thing and the problem: "IN.png: not a PNG file".

#include <filesystem>
#include <stdexcept>
#include <string>

namespace hostapp {

class InputError : public std::runtime_error {
public:
    InputError(const std::string& subject, const std::string& problem)
        : std::runtime_error(subject.empty() ? problem : subject + ": " + problem) {}
};

// A path from UTF-8 text (command-line arguments arrive as UTF-8 on every system).
inline std::filesystem::path PathFromText(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A path as UTF-8 text for messages.
inline std::string PathText(const std::filesystem::path& file) {
    const std::u8string text = file.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace hostapp
