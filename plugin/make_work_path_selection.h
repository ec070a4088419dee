#pragma once
// The make-work-path plug-in (MAKEWORKPATHSELECTION): traces the selection or the target mask
// channel into a work path. It runs no session.

#include "plugin/plugin.h"

class TMakeWorkPathSelection final : public TSelection {
public:
    bool HostIsInsufficient() override;
    int16_t DoExecute() override;
};
