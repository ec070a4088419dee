#pragma once
// Dialog answers written as text, so that a program that loads the plug-in (our command-line
// host) can answer its dialogs the way a user would.
//
// Natively the default platform reads them from the environment variable SELVAGE_DIALOGS each
// time a dialog opens and nothing was queued for it; the Windows host applies the same text to
// the real dialog. Format: entries separated by ';', each "DIALOG_ID:ACTION,ACTION,...", where
// an action is one of
//   click ID         click a button, check box or radio button
//   type ID TEXT     replace the text of an edit (TEXT runs to the next ',' or ';')
//   slide ID POS     move a slider
//   ok | cancel      end the dialog with that button
// A script without ok or cancel ends with OK. Example: "226:click 1943,type 1908 50,ok".
//
// Pure functions; any thread.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DialogAction {
    enum class Kind { Click, Type, Slide, End };
    Kind kind = Kind::End;
    int id = 0;       // control id (End: the button, 1 OK or 2 Cancel)
    std::string text; // Type
    int position = 0; // Slide
};

// The actions for `dialogId`, or nullopt when the text has no entry for it. Throws
// std::invalid_argument naming the part that cannot be read.
std::optional<std::vector<DialogAction>> FindDialogScript(std::string_view text, int dialogId);

} // namespace platform
