#pragma once
// The image-mode check of prepare and execute: a mode the plug-in does not edit, or a document
// that is not 8 bits per channel, throws a runtime error with message 1005.

#include <cstdint>

void CheckImageMode(bool (*supported)(int32_t mode));
