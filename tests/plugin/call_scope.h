#pragma once
// A plug-in call in progress over our host, for tests below the entry point: the host's record
// is installed the way SetParameterBlock installs it (host services, call kind, geometry,
// image mode), the engine is given the call's document, and everything is cleared when the
// scope ends.

#include "host/testing/test_host.h"
#include "hostapi/call_state.h"
#include "plugin/engine_inputs.h"
#include "plugin/plugin.h"

#include <memory>

class TCallScope {
public:
    TCallScope(hostapp::Document& document, hostapp::Host& host,
               hostapp::RecordKind kind = hostapp::RecordKind::Filter)
        : services_(document, host, kind) {
        if (kind == hostapp::RecordKind::Filter)
            filter_.SetParameterBlock(&services_.Record());
        else
            selection_.SetParameterBlock(&services_.Params());
        CallState().imageMode = document.Mode();
        ConnectEngineInputs();
    }
    ~TCallScope() {
        CallState().pluginKind = PluginKind::None;
        CallState().filterRecord = nullptr;
        CallState().selectionParams = nullptr;
    }
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

    hostapp::ScopedHostServices& Services() { return services_; }

private:
    hostapp::ScopedHostServices services_;
    TFilter filter_;
    TSelection selection_;
};
