// The check conversions reach the split and the conversions through the
// table of virtual operations: a CPU class that replaces slots 23 to 30
// sees which slot each member calls with what, and can fail or throw where
// the real conversions cannot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

constexpr unsigned kNoSlot = 0;

struct Call {
    unsigned slot;
    std::wstring text;
    EdevCode edevOnEntry;
    int32_t* points;
    uint32_t* unit;
    uint32_t* address;
};

class ScriptedCpu final : public QLCommunicationCPUKTR {
public:
    uint32_t TextToEdevcode(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                            uint32_t* a) override {
        return Convert(23, t, e, p, u, a);
    }
    uint32_t TextToEdevcodeEX(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                              uint32_t* a) override {
        return Convert(24, t, e, p, u, a);
    }
    uint32_t TextToEdevcodeDetail(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                                  uint32_t* a) override {
        return Convert(25, t, e, p, u, a);
    }
    uint32_t TextToEdevcodeNoRangeCheck(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                                        uint32_t* a) override {
        return Convert(28, t, e, p, u, a);
    }
    uint32_t TextToEdevcodeNoRangeCheckEX(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                                          uint32_t* a) override {
        return Convert(29, t, e, p, u, a);
    }
    uint32_t TextToEdevcodeDetailNoRangeCheck(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                                              uint32_t* a) override {
        return Convert(30, t, e, p, u, a);
    }
    uint32_t DeviceTextSplit(const wchar_t* t, int32_t* n, QLText* d) override {
        splitTexts.push_back(t);
        if (throwInSplit) {
            throw std::bad_alloc();
        }
        if (splitResult != QL_OK) {
            return splitResult;
        }
        return QLCommunicationCPUKTR::DeviceTextSplit(t, n, d);
    }

    // Script.
    EdevCode answer{};
    uint32_t result = QL_OK;
    uint32_t splitResult = QL_OK;
    bool throwInConversion = false;
    bool throwInSplit = false;
    // Record.
    std::vector<Call> calls;
    std::vector<const wchar_t*> splitTexts;

private:
    uint32_t Convert(unsigned slot, const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                     uint32_t* a) {
        calls.push_back({slot, qltext::ToWString(*t), *e, p, u, a});
        if (throwInConversion) {
            throw std::bad_alloc();
        }
        *e = answer;
        *u = 2;
        *a = 77;
        return result;
    }
};

// A request without points check whose outputs are all set beforehand.
class Request : public qltext::CheckRequest {
public:
    Request(const wchar_t* text, uint32_t detail) : qltext::CheckRequest(text, -1, detail) {
        setNormalizedName(L"old");
        request().DeviceAddress = 1;
        request().DeviceUnit = 1;
        request().Radix = 1;
    }
};

using Member = uint32_t (QLCommunicationCPUKTR::*)(CheckConvertRequest*);

struct Route {
    const char* name;
    Member member;
    unsigned plainSlot;
    unsigned detailSlot; // kNoSlot: no conversion with Detail not 0
};

const Route kRoutes[] = {
    {"DeviceCheckConvert", &QLCommunicationCPUKTR::DeviceCheckConvert, 23, 25},
    {"DeviceCheckConvertEX", &QLCommunicationCPUKTR::DeviceCheckConvertEX, 24, kNoSlot},
    {"DeviceCheckConvertNoRangeCheck", &QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheck, 28,
     30},
    {"DeviceCheckConvertNoRangeCheckEX", &QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheckEX,
     29, kNoSlot},
};

class DeviceCheckConvertRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterCodeGenerators();
        fakes.Reset();
        // Built once the code generators are registered, so that its bridge
        // loads them.
        cpuObject = std::make_unique<ScriptedCpu>();
        const std::vector<uint8_t> list = qltest::ParameterList({});
        cpu().DeviceCheckTableMake2(list.data(), qltest::kCpuCodeWKTR);
        cpu().answer.DeviceCode = 0x20;
    }

    uint32_t Run(const Route& route, Request& request) {
        // A virtual operation, reached through the table as the export does.
        return (cpu().*route.member)(request.get());
    }

    qltest::TestRegistry registry;
    qltest::Fakes fakes;
    ScriptedCpu& cpu() { return *cpuObject; }
    std::unique_ptr<ScriptedCpu> cpuObject;
};

TEST_F(DeviceCheckConvertRoutingTest, EachMemberCallsItsConversionWithTheRequestFields) {
    for (const Route& route : kRoutes) {
        for (const uint32_t detail : {0u, 1u}) {
            SCOPED_TRACE(::testing::Message() << route.name << " detail " << detail);
            cpu().calls.clear();
            cpu().splitTexts.clear();
            Request request(L"5\tU1\\D3", detail);
            EXPECT_EQ(Run(route, request), QL_OK);

            ASSERT_EQ(cpu().splitTexts.size(), 1u);
            EXPECT_EQ(cpu().splitTexts[0], request->DeviceText.Data);

            const unsigned slot = detail == 0 ? route.plainSlot : route.detailSlot;
            if (slot == kNoSlot) {
                EXPECT_TRUE(cpu().calls.empty());
                EXPECT_EQ(request.normalizedName(), L"5U1\\");
                continue;
            }
            ASSERT_EQ(cpu().calls.size(), 1u);
            const Call& call = cpu().calls[0];
            EXPECT_EQ(call.slot, slot);
            EXPECT_EQ(call.text, L"U1\\D3");
            EXPECT_EQ(call.points, &request->Points);
            EXPECT_EQ(call.unit, &request->DeviceUnit);
            EXPECT_EQ(call.address, &request->DeviceAddress);
            const EdevCode zero{};
            EXPECT_EQ(std::memcmp(&call.edevOnEntry, &zero, sizeof zero), 0);
            EXPECT_EQ(request.normalizedName(), L"5U1\\D");
            EXPECT_EQ(request->DeviceAddress, 77u);
        }
    }
}

TEST_F(DeviceCheckConvertRoutingTest, FailuresOfSplitAndConversionPassUnchanged) {
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        cpu().calls.clear();
        cpu().splitResult = 0x0DD00027u;
        Request split(L"D3", 0);
        EXPECT_EQ(Run(route, split), 0x0DD00027u);
        EXPECT_TRUE(cpu().calls.empty());
        EXPECT_EQ(split.normalizedName(), L"old");
        EXPECT_EQ(split->Radix, 1u);
        cpu().splitResult = QL_OK;

        cpu().result = 0x0DD00023u;
        Request converted(L"D3", 0);
        EXPECT_EQ(Run(route, converted), 0x0DD00023u);
        EXPECT_EQ(converted.normalizedName(), L"old");
        EXPECT_EQ(converted->Radix, 1u);
        EXPECT_EQ(converted->DeviceAddress, 77u);
        cpu().result = QL_OK;
    }
}

// Memory for the working strings running out is ERR_DEVICE_NAME; nothing
// leaves the operation, and NormalizedName and Radix stay as they were.
TEST_F(DeviceCheckConvertRoutingTest, ExhaustedMemoryIsDeviceNameError) {
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        cpu().throwInSplit = true;
        Request split(L"D3", 0);
        EXPECT_EQ(Run(route, split), ERR_DEVICE_NAME);
        EXPECT_EQ(split.normalizedName(), L"old");
        EXPECT_EQ(split->Radix, 1u);
        cpu().throwInSplit = false;

        cpu().throwInConversion = true;
        Request converted(L"D3", 0);
        EXPECT_EQ(Run(route, converted), ERR_DEVICE_NAME);
        EXPECT_EQ(converted.normalizedName(), L"old");
        EXPECT_EQ(converted->Radix, 1u);
        cpu().throwInConversion = false;
    }
}

// A split that hands back success without writing the device part, on an
// object built over memory without a zero in it: the conversion still
// reads the object's working text, never assigned, as the empty text, up to
// the terminator that the object wrote itself.
class SplitWritingNothingCpu final : public QLCommunicationCPUKTR {
public:
    static void* operator new(std::size_t bytes) {
        void* const block = ::operator new(bytes);
        std::wmemset(static_cast<wchar_t*>(block), L'M', bytes / sizeof(wchar_t));
        return block;
    }
    static void operator delete(void* block) { ::operator delete(block); }

    uint32_t DeviceTextSplit(const wchar_t* t, int32_t*, QLText*) override {
        splitTexts.emplace_back(t);
        return QL_OK;
    }

    std::vector<std::wstring> splitTexts;
};

TEST_F(DeviceCheckConvertRoutingTest, AWorkingTextNeverAssignedReadsAsEmpty) {
    // Default-initialised: not zeroed before the constructors run.
    const std::unique_ptr<SplitWritingNothingCpu> fresh(new SplitWritingNothingCpu);
    const std::vector<uint8_t> list = qltest::ParameterList({});
    fresh->DeviceCheckTableMake2(list.data(), qltest::kCpuCodeWKTR);
    Request request(L"D3", 0);
    fresh->DeviceCheckConvert(request.get());
    // The check's split, then the conversion's, of the working text.
    EXPECT_EQ(fresh->splitTexts, (std::vector<std::wstring>{L"D3", L""}));
}

} // namespace
