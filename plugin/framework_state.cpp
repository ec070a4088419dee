#include "plugin/framework_state.h"

#include "platform/platform.h"

namespace framework_state {

namespace {
bool attached = false;
int attaches = 0;
int teardowns = 0;
} // namespace

bool IsAttached() {
    return attached;
}

void Attach() {
    if (attached)
        return;
    attached = true;
    ++attaches;
    // The common controls are ready before any dialog or palette of the call needs them.
    platform::Platform().PrepareControls();
}

void TearDown() {
    if (!attached)
        return;
    attached = false;
    ++teardowns;
}

int AttachCount() {
    return attaches;
}
int TearDownCount() {
    return teardowns;
}

} // namespace framework_state
