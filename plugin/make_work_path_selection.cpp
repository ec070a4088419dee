#include "plugin/make_work_path_selection.h"

#include "plugin/host_services.h"
#include "plugin/processor_check.h"

bool TMakeWorkPathSelection::HostIsInsufficient() {
    if (!HostServices().documentInfo)
        return true;
    if (HostServices().hostSig == host::signaturePSAd)
        return true;
    return TSelection::HostIsInsufficient();
}

int16_t TMakeWorkPathSelection::DoExecute() {
    CheckProcessor();
    return 0;
}
