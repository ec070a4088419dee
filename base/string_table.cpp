#include "base/string_table.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>

namespace strings {

namespace {

struct Entry {
    int id;
    const char8_t* english;
    const char8_t* chinese;
};

constexpr Entry kEntries[] = {
#include "base/string_table_data.inc"
};

const Entry* Find(int id) {
    const auto it = std::find_if(std::begin(kEntries), std::end(kEntries),
                                 [id](const Entry& e) { return e.id == id; });
    return it == std::end(kEntries) ? nullptr : it;
}

// Chinese for a Chinese tag (zh, zh-CN, zh_TW.UTF-8...): the table's Simplified Chinese reads
// better to a Chinese user than English does. English for everything else.
Language LanguageOfTag(std::string_view tag) {
    return tag.starts_with("zh") ? Language::Chinese : Language::English;
}

// The SELVAGE_LANGUAGE setting overrides; then the system's interface language; then the
// locale variables of a POSIX environment.
Language LanguageFromEnvironment() {
    if (const char* setting = std::getenv("SELVAGE_LANGUAGE"); setting && *setting)
        return LanguageOfTag(setting);
    if (const std::string system = platform::Platform().InterfaceLanguage(); !system.empty())
        return LanguageOfTag(system);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return LanguageOfTag(value);
    }
    return Language::English;
}

std::optional<Language>& ChosenLanguage() {
    static std::optional<Language> chosen;
    return chosen;
}

} // namespace

Language CurrentLanguage() {
    auto& chosen = ChosenLanguage();
    if (!chosen)
        chosen = LanguageFromEnvironment();
    return *chosen;
}

void SetLanguage(Language language) {
    ChosenLanguage() = language;
}

bool Has(int id) {
    return Find(id) != nullptr;
}

std::vector<int> Numbers() {
    std::vector<int> numbers;
    numbers.reserve(std::size(kEntries));
    for (const Entry& entry : kEntries)
        numbers.push_back(entry.id);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string Load(int id) {
    const Entry* entry = Find(id);
    if (!entry)
        return "<string " + std::to_string(id) + ">";
    const char8_t* text = CurrentLanguage() == Language::Chinese ? entry->chinese : entry->english;
    return reinterpret_cast<const char*>(text);
}

std::u16string LoadWide(int id) {
    return platform::Widen(Load(id));
}

} // namespace strings
