// The string table generated from base/strings.tsv: every row in both languages, escapes turned
// into characters, and menu texts whose Chinese keeps the English keys and mnemonic.

#include "base/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using strings::Language;

class StringTableTest : public ::testing::Test {
protected:
    void TearDown() override { strings::SetLanguage(Language::English); }

    static std::string Text(int id, Language language) {
        strings::SetLanguage(language);
        return strings::Load(id);
    }
};

// The part before the tab (the item's label) and after it (its keys; empty without a tab).
std::string Label(const std::string& text) {
    return text.substr(0, text.find('\t'));
}
std::string Keys(const std::string& text) {
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

TEST_F(StringTableTest, EveryNumberHasBothTexts) {
    const std::vector<int> numbers = strings::Numbers();
    ASSERT_GT(numbers.size(), 150u);
    for (int id : numbers) {
        EXPECT_TRUE(strings::Has(id)) << id;
        for (Language language : {Language::English, Language::Chinese}) {
            const std::string text = Text(id, language);
            EXPECT_FALSE(text.empty()) << id;
            EXPECT_NE(text, "<string " + std::to_string(id) + ">") << id;
        }
    }
    EXPECT_FALSE(strings::Has(99999));
    EXPECT_EQ(Text(99999, Language::Chinese), "<string 99999>");
}

TEST_F(StringTableTest, TheLanguageChoosesTheColumn) {
    EXPECT_EQ(Text(19001, Language::English), "&File");
    EXPECT_EQ(Text(19001, Language::Chinese), "文件(&F)");
    EXPECT_EQ(strings::LoadWide(19001), u"文件(&F)");
}

TEST_F(StringTableTest, EscapesBecomeCharacters) {
    struct Case {
        int id;
        Language language;
        std::string expected;
    } cases[] = {
        {1101, Language::English, "The preferences file \"Selvage 4.0 Preferences\" is damaged"},
        {1021, Language::English, "Workspaces\\"},
        {32768, Language::English, "&Save and Apply...\tCtrl+S"},
        {32768, Language::Chinese, "存储并应用(&S)...\tCtrl+S"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Text(c.id, c.language).starts_with(c.expected)) << c.id;
    for (int id : strings::Numbers())
        for (Language language : {Language::English, Language::Chinese}) {
            const std::string text = Text(id, language);
            for (const char* escape : {"\\t", "\\n", "\\\""})
                EXPECT_EQ(text.find(escape), std::string::npos) << id << " keeps " << escape;
        }
}

// A menu text's keys after the tab are the same in both languages, and a Chinese label names
// its mnemonic the Chinese way: "文件(&F)", "存储并应用(&S)...".
TEST_F(StringTableTest, ChineseMenuTextsKeepTheKeysAndOneMnemonic) {
    int menuTexts = 0;
    for (int id : strings::Numbers()) {
        const std::string english = Text(id, Language::English);
        const std::string chinese = Text(id, Language::Chinese);
        EXPECT_EQ(english.find('\t') == std::string::npos, chinese.find('\t') == std::string::npos)
            << id;
        EXPECT_EQ(Keys(english), Keys(chinese)) << id;
        if (english.find('&') == std::string::npos)
            continue;
        ++menuTexts;
        const std::string label = Label(chinese);
        EXPECT_EQ(std::count(label.begin(), label.end(), '&'), 1) << id << ": " << label;
        const bool ascii = std::all_of(label.begin(), label.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii)
            continue; // a label such as "&50%" reads the same in both languages
        const size_t amp = label.find('&');
        ASSERT_NE(amp, std::string::npos) << id;
        EXPECT_TRUE(amp > 0 && amp + 2 < label.size() && label[amp - 1] == '(' &&
                    std::isupper(static_cast<unsigned char>(label[amp + 1])) &&
                    label[amp + 2] == ')')
            << id << ": " << label;
    }
    EXPECT_GT(menuTexts, 80);
}

} // namespace
