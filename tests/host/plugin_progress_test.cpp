// The plug-in's progress as our host shows it: the Host passes every call on, and the line
// counts steps.

#include "host/cli/plugin_progress.h"
#include "host/services/host.h"
#include "host/testing/test_host.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(PluginProgress, TheHostPassesEveryCallOn) {
    hostapp::Document doc = hostapp::MakeDocument(host::modeRGBColor, 30, 20);
    hostapp::Host host;
    std::vector<std::pair<int32_t, int32_t>> seen;
    // The listener appends each (done, total) pair, so comparing against the expected list also
    // checks that the calls arrive in order and none are merged or dropped.
    host.progressShown = [&](int32_t done, int32_t total) { seen.emplace_back(done, total); };
    hostapp::ScopedHostServices services(doc, host);
    // This is the progressProc from the record that ScopedHostServices builds, the same pointer a
    // plug-in would call.
    const ProgressProc progress = services.Record().progressProc;
    progress(3, 10);
    progress(10, 10);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{3, 10}, {10, 10}}));
    EXPECT_EQ(host.ProgressCalls(), 2);
}

TEST(PluginProgress, ANewTotalOrACountGoingBackStartsTheNextStep) {
    hostapp::Host host;
    hostapp::PluginProgress progress(host, "filter");
    const struct {
        int32_t done, total;
        const char* starts;
        const char* percent;
    } calls[] = {
        {0, 200, "filter: step 1 [", "] 0%"},     {100, 200, "filter: step 1 [", "] 50%"},
        {200, 200, "filter: step 1 [", "] 100%"}, {1, 4, "filter: step 2 [", "] 25%"},
        {0, 4, "filter: step 3 [", "] 0%"},       {7, 0, "filter: step 4 [", "] 0%"},
    };
    // Each text must start with "filter: step N [" and end, from its first ']', with the
    // percentage. The step rises when the total changes (200 to 4) or the count goes back (1 to
    // 0). A zero total still shows 0%.
    for (const auto& call : calls) {
        const std::string text = progress.Text(call.done, call.total);
        EXPECT_EQ(text.rfind(call.starts, 0), 0u) << text;
        EXPECT_EQ(text.substr(text.find(']')), call.percent) << text;
    }
    // Leaving the scope takes the listener away again.
    { hostapp::PluginProgress scoped(host, "select"); }
    EXPECT_FALSE(host.progressShown);
}

} // namespace
