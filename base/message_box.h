#pragma once
// Messages to the user. Every box gives the memory reserve back while it is up, so that it can
// be shown even when memory ran out; a box that cannot be shown is replaced by seven beeps.
// Showing never throws: these run inside the handlers of failures, out of memory included,
// and a text that cannot be built for want of memory is replaced by message 15003.

#include "platform/platform.h"

#include <exception>
#include <string>

// Loads message 15003 and keeps it, so that it can be shown when no memory is left; called
// when the plug-in starts a call.
void KeepOutOfMemoryText();

// Shows a text with an OK button and the kind's icon.
void ShowMessageBox(const std::string& text, platform::MessageKind kind) noexcept;
// Shows string `id` of the string table.
void ShowStringMessage(int id, platform::MessageKind kind) noexcept;
// Asks a question; returns the button pressed (None when the box could not be shown).
platform::MessageAnswer AskStringMessage(int id, platform::MessageKind kind,
                                         platform::MessageButtons buttons) noexcept;

// Shows an exception's text; out-of-memory shows message 15003 instead.
void ReportException(const std::exception& error, platform::MessageKind kind) noexcept;

// The text shown for an exception: its own, or message 15003 when it is the standard
// out-of-memory exception.
std::string ExceptionText(const std::exception& error);
