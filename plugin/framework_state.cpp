#include "plugin/framework_state.h"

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
