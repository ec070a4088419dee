#pragma once
// The program's texts, addressed by number. Every message, caption, menu text and tooltip comes
// from here; the texts themselves live in base/strings.tsv, in English and Simplified
// Chinese. The language follows the user's interface language unless the SELVAGE_LANGUAGE
// setting ("en" or "zh") overrides it.

#include <string>
#include <string_view>
#include <vector>

namespace strings {

enum class Language { English, Chinese };

// The text of string `id` in the current language as UTF-8; an unknown number yields
// "<string N>" so that a missing entry is visible rather than silent.
std::string Load(int id);
std::u16string LoadWide(int id);

// True when the table has the number.
bool Has(int id);

// Every number of the table, ascending.
std::vector<int> Numbers();

Language CurrentLanguage();
void SetLanguage(Language language);

} // namespace strings
