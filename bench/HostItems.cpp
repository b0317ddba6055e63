/*
 * Times one of three module exports over a long stream of items. The calls are built first, one
 * closure per designation holding its own request, so that making requests stays out of the
 * timing. The timed loop then cycles through the closures, and the median of the runs is returned
 * as nanoseconds per item.
 */
#include "HostItems.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "BenchCases.h"

namespace qlbench {

namespace {

constexpr int kRuns = 5;
constexpr int32_t kHostPoints = -1; // qlhost's default

volatile uint32_t g_itemSink = 0;

// One call of the command's export for each designation in turn.
std::vector<std::function<uint32_t()>> CallsOf(QLCommunicationCPU* cpu, const std::string& command,
                                               std::vector<std::shared_ptr<void>>& keep) {
    std::vector<std::function<uint32_t()>> calls;
    for (const std::wstring& designation : Designations()) {
        if (command == "check") {
            auto request = std::make_shared<qltext::CheckRequest>(designation, kHostPoints, 0);
            keep.push_back(request);
            // The request is reused each time its designation comes round, so the points are set
            // again before the call; whatever an earlier call left there does not carry over.
            calls.push_back([cpu, request] {
                (*request)->Points = kHostPoints;
                return DeviceCheckConvert(cpu, request->get());
            });
        } else if (command == "convert") {
            struct State {
                explicit State(const std::wstring& d) : text(d) {}
                qltext::Text text;
                EdevCode record{};
                int32_t points = kHostPoints;
                uint32_t unit = 0;
                uint32_t address = 0;
            };
            auto state = std::make_shared<State>(designation);
            keep.push_back(state);
            calls.push_back([cpu, state] {
                state->points = kHostPoints;
                qltext::ConvertCall request(kConvertTextToEdevcode, state->text.get(),
                                            &state->record, &state->points, &state->unit,
                                            &state->address);
                return DeviceConvert(cpu, request.get());
            });
        } else if (command == "size") {
            auto text = std::make_shared<qltext::Text>(designation);
            keep.push_back(text);
            calls.push_back([cpu, text] {
                DevCode out{};
                return DeviceSizeCheckConvert(cpu, text->get(), &out);
            });
        } else {
            // Reached at the first designation, so an unknown command ends the process before
            // anything is timed.
            std::fprintf(stderr, "conversion_bench: --items takes check, convert or size\n");
            std::exit(2);
        }
    }
    return calls;
}

} // namespace

double HostItemNs(QLCommunicationCPU* cpu, const std::string& command) {
    std::vector<std::shared_ptr<void>> keep;
    const std::vector<std::function<uint32_t()>> calls = CallsOf(cpu, command, keep);
    std::vector<double> perItem;
    for (int run = 0; run != kRuns; ++run) {
        uint32_t combined = 0;
        const auto start = std::chrono::steady_clock::now();
        // With 18 designations, item 18 takes the first closure again. A million items make 55,555
        // full rounds and 10 more calls, so the first ten designations run once more than the
        // rest.
        for (unsigned i = 0; i != kHostItems; ++i) combined ^= calls[i % calls.size()]();
        const auto stop = std::chrono::steady_clock::now();
        // The volatile store comes after the clock is read: it keeps the results in use without
        // adding to the measured time.
        g_itemSink = combined;
        perItem.push_back(std::chrono::duration<double, std::nano>(stop - start).count() /
                          kHostItems);
    }
    std::sort(perItem.begin(), perItem.end());
    // The middle of the sorted runs, index 2 of 5; this is a true median only while kRuns is odd.
    return perItem[kRuns / 2];
}

} // namespace qlbench
