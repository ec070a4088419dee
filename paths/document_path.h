#pragma once
// The document's path: the one path of the editing session, drawn over the work view and edited
// by the pen and the magic pen. It starts empty and open and lives as long as the process, like
// the host document whose history its actions live in; the path actions and TRenderAction swap
// their saved state with it. Host thread only.

#include "paths/path.h"

TPath& DocumentPath();
