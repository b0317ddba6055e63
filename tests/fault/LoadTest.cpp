// Several threads, each with its own CPU object, converting at the same
// time through the reference code generator: every answer is the one a
// single thread gets (distinct objects share no state). Run under the
// thread sanitizer (linux-tsan preset) this also shows that no two objects
// touch the same memory without order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

#ifndef QLCPU_REFGEN_NAME
#error "QLCPU_REFGEN_NAME is the base name of the reference code generator"
#endif

namespace {

// Turns every result the module gives for a designation into one string, so that a run on many
// threads can be compared with a run on one. The fixture collects the baseline from a single
// object before any worker starts; after that the baseline is only read, so the workers share it
// without a lock. Each worker opens its own object, rebuilds the strings and reports those that
// differ. The tests look at the counters and the message only after all workers have been joined.
constexpr uint32_t kCpuCode = 0x215;
constexpr int kThreads = 8;

#if defined(_WIN32)
constexpr int kRounds = 20;
#else
// With 8 threads and 28 designations this makes 200 * 28 * 8 = 44800 calls of Answers in the test
// that keeps its objects.
constexpr int kRounds = 200;
#endif

// The position in this array is also the index into the expected answers. Entries that fail to
// convert are useful too, since their result codes are compared like any other output.
const wchar_t* const kDesignations[] = {
    L"D100",    L"X17",     L"Y20",     L"M0",        L"M8",        L"SM400",
    L"B1F",     L"W10",     L"R50",     L"ZR100",     L"U3\\G10",   L"U3E0\\G10000",
    L"J2\\W10", L"TN5",     L"CN7",     L"LCN10",     L"Z3",        L"LZ1",
    L"SD5",     L"5\tD100", L"12\tX10", L"D99999999", L"ER1\\R100", L"QQ",
    L"",        L"D",       L"d100",    L"X8",
};

// Everything one designation gives, as text, so that two runs compare whole.
std::string Answers(QLCommunicationCPU* cpu, const wchar_t* designation) {
    std::ostringstream out;
    for (uint32_t type : {0u, 1u, 10u, 11u}) {
        qltext::Text text(designation);
        EdevCode edev;
        // The fill makes bytes that a conversion leaves unwritten, padding included, print the
        // same in each run; without it stack leftovers would show up as mismatches.
        std::memset(&edev, 0x5A, sizeof edev);
        int32_t points = 8;
        uint32_t unit = 0;
        uint32_t address = 0;
        qltext::ConvertCall request(type, text.get(), &edev, &points, &unit, &address);
        // Kept in a statement of its own so that the outputs are complete before they are printed.
        const uint32_t result = DeviceConvert(cpu, request.get());
        out << type << ':' << result << ',' << points << ',' << unit << ',' << address;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&edev);
        // Widened to int because a uint8_t would be streamed as a character.
        for (size_t i = 0; i < sizeof edev; ++i) out << ',' << int{bytes[i]};
        // Only a successful conversion leaves a record worth turning back into text.
        if (result == QL_OK) {
            qltext::Text back(L"-");
            qltext::ConvertCall reverse(kConvertEdevcodeToText, back.get(), &edev);
            out << " text:" << DeviceConvert(cpu, reverse.get()) << ',' << back.size();
            for (wchar_t c : back.view()) out << ',' << static_cast<uint32_t>(c);
        }
        out << '\n';
    }
    for (uint32_t detail : {0u, 1u}) {
        qltext::CheckRequest check(designation, 2, detail);
        const uint32_t result = DeviceCheckConvert(cpu, check.get());
        out << "check:" << result << ',' << check->Points << ',' << check->DeviceAddress << ','
            << check->DeviceUnit << ',' << check->Radix << ',' << check.normalizedName().size();
        for (wchar_t c : check.normalizedName()) out << ',' << static_cast<uint32_t>(c);
        out << '\n';
    }
    const qltext::Text text(designation);
    DevCode dev{};
    const uint32_t result = DeviceSizeCheckConvert(cpu, text.get(), &dev);
    out << "size:" << result << ',' << int{dev.DeviceCode} << ',' << int{dev.ExtensionCode} << ','
        << dev.DeviceNumber << ',' << dev.ExtensionNumber << '\n';
    uint32_t values[4] = {1, 2, 3, 4};
    // Relies on C++17 evaluating a chain of << from left to right: values[0] and values[3] are
    // read after the call has had its chance to change them.
    out << "seq:"
        << DeviceSequenceConvert(cpu, 0x55, &values[0], &values[1], &values[2], &values[3], 0, 0)
        << ',' << values[0] << ',' << values[3] << " nop:" << GetNopCodeData(cpu) << '\n';
    return out.str();
}

std::vector<std::string> AllAnswers(QLCommunicationCPU* cpu) {
    std::vector<std::string> answers;
    for (const wchar_t* designation : kDesignations) answers.push_back(Answers(cpu, designation));
    return answers;
}

// May return null when the factory does; otherwise the caller owns the object and must hand it to
// DeleteCPU.
QLCommunicationCPU* OpenedCpu() {
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    if (cpu != nullptr) DeviceCheckTableMake2(cpu, nullptr, kCpuCode);
    return cpu;
}

class ConcurrentObjects : public ::testing::Test {
protected:
    void SetUp() override {
        // The same library name is registered for all three code generators.
        registry.RegisterCodeGenerators(QLCPU_REFGEN_NAME, QLCPU_REFGEN_NAME, QLCPU_REFGEN_NAME);
        QLCommunicationCPU* cpu = OpenedCpu();
        ASSERT_NE(cpu, nullptr);
        expected = AllAnswers(cpu);
        DeleteCPU(cpu);
        // The reference generator converts: the comparison is not of failures alone.
        ASSERT_NE(expected[0].find("0:0,"), std::string::npos) << expected[0];
    }

    // The first difference seen by any thread, for the failure message.
    void Report(int thread, size_t designation, const std::string& got) {
        ++mismatches;
        // The counter is atomic and needs no lock; the lock covers the test for an empty message
        // together with the write, so only one thread's text is kept.
        std::lock_guard<std::mutex> lock(reportLock);
        if (firstMismatch.empty()) {
            std::ostringstream out;
            out << "thread " << thread << ", designation " << designation << ":\nexpected\n"
                << expected[designation] << "got\n"
                << got;
            firstMismatch = out.str();
        }
    }

    qltest::TestRegistry registry;
    std::vector<std::string> expected;
    std::atomic<int> mismatches{0};
    std::mutex reportLock;
    std::string firstMismatch;
};

// Each thread keeps one object for all its rounds.
TEST_F(ConcurrentObjects, GiveTheAnswersOfOneThread) {
    std::vector<std::thread> threads;
    std::atomic<int> missing{0};
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; missing can be captured by
        // reference because the threads are joined before it goes out of scope.
        threads.emplace_back([this, t, &missing] {
            QLCommunicationCPU* cpu = OpenedCpu();
            if (cpu == nullptr) {
                ++missing;
                return;
            }
            for (int round = 0; round < kRounds; ++round) {
                for (size_t d = 0; d < std::size(kDesignations); ++d) {
                    // Each thread starts at a different designation, so that different conversions
                    // overlap. With 28 entries, thread 3 begins at index 3 and at d = 25 wraps to
                    // 28 % 28 = 0.
                    const std::string got =
                        Answers(cpu, kDesignations[(d + t) % std::size(kDesignations)]);
                    const size_t index = (d + t) % std::size(kDesignations);
                    if (got != expected[index]) Report(t, index, got);
                }
            }
            DeleteCPU(cpu);
        });
    }
    // Joining comes first: it makes firstMismatch readable without the lock, and destroying a
    // joinable std::thread would end the process.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(mismatches.load(), 0) << firstMismatch;
}

// Objects built and released while others convert: the factory's registry
// reads and library loads run concurrently too.
TEST_F(ConcurrentObjects, SurviveFactoryAndDeleteOnOtherThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> missing{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &missing] {
            // 200 rounds become 51 cycles and 20 become 6, each with one designation rather than
            // the whole list.
            for (int round = 0; round < kRounds / 4 + 1; ++round) {
                QLCommunicationCPU* cpu = OpenedCpu();
                if (cpu == nullptr) {
                    ++missing;
                    return;
                }
                // Moves on by one each cycle: thread 7 takes index 7 in round 0 and index 0 in
                // round 21.
                const size_t index = (round + t) % std::size(kDesignations);
                const std::string got = Answers(cpu, kDesignations[index]);
                if (got != expected[index]) Report(t, index, got);
                DeleteCPU(cpu);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(mismatches.load(), 0) << firstMismatch;
}

} // namespace
