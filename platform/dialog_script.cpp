/*
 * Parses the dialog answer text described in the header. FindDialogScript splits the text into
 * entries on ';', reads the dialog number before each entry's ':', and for the first entry whose
 * number matches, splits the rest on ',' and passes each piece to ParseAction. Number and
 * ParseAction throw std::invalid_argument quoting the action or entry they could not read.
 */
#include "platform/dialog_script.h"

#include <charconv>

namespace platform {

namespace {

// Only spaces are removed; a tab or newline stays and makes Number fail.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

int Number(std::string_view s, std::string_view context) {
    s = Trim(s);
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Leading '+' and trailing junk both fail here: "12x" stops at 'x', so `end` falls short; a
    // value beyond int gives result_out_of_range.
    if (error != std::errc() || end != s.data() + s.size() || s.empty())
        throw std::invalid_argument("dialog script: \"" + std::string(context) +
                                    "\" needs a whole number");
    return value;
}

DialogAction ParseAction(std::string_view text) {
    text = Trim(text);
    const size_t space = text.find(' ');
    const std::string_view verb = text.substr(0, space);
    // With no space the rest is empty, so a bare "click" throws from Number.
    const std::string_view rest = space == std::string_view::npos ? "" : Trim(text.substr(space));
    DialogAction action;
    if (verb == "ok" || verb == "cancel") {
        action.kind = DialogAction::Kind::End;
        action.id = verb == "ok" ? 1 : 2;
    } else if (verb == "click") {
        action.kind = DialogAction::Kind::Click;
        action.id = Number(rest, text);
    } else if (verb == "type" || verb == "slide") {
        const size_t gap = rest.find(' ');
        action.id = Number(rest.substr(0, gap), text);
        const std::string_view value =
            gap == std::string_view::npos ? std::string_view() : rest.substr(gap + 1);
        if (verb == "type") {
            action.kind = DialogAction::Kind::Type;
            action.text = std::string(value);
        } else {
            action.kind = DialogAction::Kind::Slide;
            action.position = Number(value, text);
        }
    } else {
        throw std::invalid_argument("dialog script: unknown action \"" + std::string(text) + "\"");
    }
    return action;
}

} // namespace

std::optional<std::vector<DialogAction>> FindDialogScript(std::string_view text, int dialogId) {
    while (!text.empty()) {
        const size_t end = text.find(';');
        const std::string_view entry = Trim(text.substr(0, end));
        // Past the last ';' the remaining text is empty and the loop ends after this entry.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (entry.empty())
            continue;
        const size_t colon = entry.find(':');
        if (colon == std::string_view::npos)
            throw std::invalid_argument("dialog script: \"" + std::string(entry) +
                                        "\" lacks the dialog number");
        // Entries before the match must still have readable numbers or the call throws; only the
        // first matching entry is used.
        if (Number(entry.substr(0, colon), entry) != dialogId)
            continue;
        std::vector<DialogAction> actions;
        std::string_view list = entry.substr(colon + 1);
        // "226:" yields an empty list, not nullopt; a trailing comma stops the loop, but "a,,b"
        // sends "" to ParseAction, which throws.
        while (!Trim(list).empty()) {
            const size_t comma = list.find(',');
            actions.push_back(ParseAction(list.substr(0, comma)));
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
        return actions;
    }
    return std::nullopt;
}

} // namespace platform
