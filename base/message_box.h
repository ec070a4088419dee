#pragma once
// Messages to the user. Every box gives the memory reserve back while it is up, so that it can
// be shown even when memory ran out; a box that cannot be shown is replaced by seven beeps.

#include "platform/platform.h"

#include <exception>
#include <string>

// Shows a text with an OK button and the kind's icon.
void ShowMessageBox(const std::string& text, platform::MessageKind kind);
// Shows string `id` of the string table.
void ShowStringMessage(int id, platform::MessageKind kind);
// Asks a question; returns the button pressed (None when the box could not be shown).
platform::MessageAnswer AskStringMessage(int id, platform::MessageKind kind,
                                         platform::MessageButtons buttons);

// Shows an exception's text; out-of-memory shows message 15003 instead.
void ReportException(const std::exception& error, platform::MessageKind kind);

// The text shown for an exception: its own, or message 15003 when it is the standard
// out-of-memory exception.
std::string ExceptionText(const std::exception& error);
