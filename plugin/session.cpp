#include "plugin/session.h"

#include "plugin/selvage_application.h"

int RunSession() {
    return TSelvageApplication::Instance().RunSession();
}
