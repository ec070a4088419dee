#include "platform/headless/headless_platform.h"

namespace platform {

// Natively there is no window system: messages go to standard error and every question gets
// its first button, which is what a batch run wants.
IPlatform& DefaultPlatform() {
    static HeadlessPlatform instance;
    static const bool configured = (instance.SetEchoMessages(true), true);
    (void)configured;
    return instance;
}

} // namespace platform
