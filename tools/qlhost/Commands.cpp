#include "Commands.h"

#include "Inputs.h"
#include "TextCodec.h"
#include "TextWidth.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlhost {
namespace {

using CheckExport = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);

CheckExport CheckExportOf(const ModuleApi& api, CheckVariant variant) {
    switch (variant) {
    case CheckVariant::kEx: return api.DeviceCheckConvertEX;
    case CheckVariant::kNoRangeCheck: return api.DeviceCheckConvertNoRangeCheck;
    case CheckVariant::kNoRangeCheckEx: return api.DeviceCheckConvertNoRangeCheckEX;
    case CheckVariant::kPlain: break;
    }
    return api.DeviceCheckConvert;
}

// A designation of kDeviceTextBufferChars characters or more does not fit
// the code generators' text buffer.
constexpr std::size_t kLongestDesignation = kDeviceTextBufferChars - 1;

// The failure of a designation that is too long says so.
void ExplainLength(Row& row, const std::string& item) {
    const std::size_t length = CharacterCount(item);
    if (row.Succeeded() || length <= kLongestDesignation) return;
    row.message = "the designation is too long: " + std::to_string(length) +
                  " characters, at most " + std::to_string(kLongestDesignation);
}

// RadixConvert reads a number, not a designation.
std::string RadixMessage(uint32_t result, int32_t radix) {
    if (result == ERR_DEVICE_NAME) {
        return "not a number: the text is empty or does not start with a digit of radix " +
               std::to_string(radix);
    }
    if (result == ERR_DEVICE_NUMBER) {
        return "not a number of radix " + std::to_string(radix) +
               ": a character is not a digit, or the radix lies outside 2 to 36";
    }
    return "";
}

Row StartRow(const std::string& command, const std::string& item) {
    Row row;
    row.command = command;
    row.input = item;
    return row;
}

// After ERR_DEVICE_POINTS the point count holds the points that fit.
void AddPointsOnFailure(Row& row, int32_t points) {
    if (row.result && *row.result == ERR_DEVICE_POINTS)
        row.fields.push_back(NumberField("points", points));
}

void AddRecordFields(Row& row, const EdevCode& record) {
    row.fields.push_back(HexField("deviceCode", record.DeviceCode, 2));
    row.fields.push_back(HexField("extensionCode", record.ExtensionCode, 2));
    row.fields.push_back(NumberField("deviceNumber", record.DeviceNumber));
    row.fields.push_back(NumberField("extensionNumber", record.ExtensionNumber));
    row.fields.push_back(HexField("flags", record.Flags, 4));
    row.fields.push_back(HexField("auxWord", record.AuxWord, 4));
    row.fields.push_back(HexField("optionByte", record.OptionByte, 2));
    row.fields.push_back(HexField("lastByte", record.LastByte, 2));
}

} // namespace

std::optional<Row> RefusedItem(const std::string& command, const std::string& item) {
    const std::size_t nul = item.find('\0');
    if (nul == std::string::npos) return std::nullopt;
    Row row = StartRow(command, item);
    row.hostError = "refused: a NUL character at character " +
                    std::to_string(CharacterCount(item.substr(0, nul)) + 1) +
                    "; an item cannot hold one";
    return row;
}

Row RunCheck(const CpuSession& session, const CheckOptions& options, const std::string& item) {
    Row row = StartRow("check", item);
    qltext::CheckRequest checkRequest(FromUtf8(item), options.points, options.detail);
    CheckConvertRequest& request = checkRequest.request();
    row.result = CheckExportOf(session.Api(), options.variant)(session.Cpu(), &request);
    ExplainLength(row, item);
    if (!row.Succeeded()) {
        AddPointsOnFailure(row, request.Points);
        return row;
    }
    row.fields.push_back(TextField("name", ToUtf8(qltext::ToWString(request.NormalizedName))));
    row.fields.push_back(NumberField("radix", request.Radix));
    row.fields.push_back(NumberField("unit", request.DeviceUnit));
    row.fields.push_back(NumberField("address", request.DeviceAddress));
    row.fields.push_back(NumberField("points", request.Points));
    return row;
}

Row RunConvert(const CpuSession& session, const ConvertOptions& options, const std::string& item) {
    Row row = StartRow("convert", item);
    qltext::Text text(FromUtf8(item));
    EdevCode record{};
    int32_t points = options.points;
    uint32_t unit = 0;
    uint32_t address = 0;
    qltext::ConvertCall request(options.type, text.get(), &record, &points, &unit, &address);
    const ModuleApi& api = session.Api();
    row.result = options.ex ? api.DeviceConvertEX(session.Cpu(), request.get())
                            : api.DeviceConvert(session.Cpu(), request.get());
    ExplainLength(row, item);
    if (!row.Succeeded()) {
        AddPointsOnFailure(row, points);
        return row;
    }
    AddRecordFields(row, record);
    row.fields.push_back(NumberField("unit", unit));
    row.fields.push_back(NumberField("address", address));
    row.fields.push_back(NumberField("points", points));
    row.fields.push_back(TextField("record", RecordHex(record)));
    return row;
}

Row RunText(const CpuSession& session, const std::string& item) {
    Row row = StartRow("text", item);
    std::optional<EdevCode> record = ParseRecordHex(item);
    if (!record) {
        row.hostError = "not a record: give its 16 bytes as 32 hexadecimal digits";
        return row;
    }
    qltext::Text text;
    qltext::ConvertCall request(kConvertEdevcodeToText, text.get(), &*record);
    row.result = session.Api().DeviceConvert(session.Cpu(), request.get());
    if (row.Succeeded()) row.fields.push_back(TextField("text", ToUtf8(text.str())));
    return row;
}

Row RunSize(const CpuSession& session, const std::string& item) {
    Row row = StartRow("size", item);
    const qltext::Text text(FromUtf8(item));
    DevCode record{};
    row.result = session.Api().DeviceSizeCheckConvert(session.Cpu(), text.get(), &record);
    ExplainLength(row, item);
    if (!row.Succeeded()) return row;
    row.fields.push_back(HexField("deviceCode", record.DeviceCode, 2));
    row.fields.push_back(HexField("extensionCode", record.ExtensionCode, 2));
    row.fields.push_back(NumberField("deviceNumber", record.DeviceNumber));
    row.fields.push_back(NumberField("extensionNumber", record.ExtensionNumber));
    return row;
}

Row RunRadix(const CpuSession& session, int32_t radix, const std::string& item) {
    Row row = StartRow("radix", item);
    int32_t value = 0;
    const qltext::Text text(FromUtf8(item));
    row.result = session.Api().RadixConvert(session.Cpu(), text.raw(), radix, &value);
    row.message = RadixMessage(*row.result, radix);
    if (row.Succeeded()) {
        row.fields.push_back(NumberField("radix", radix));
        row.fields.push_back(NumberField("value", value));
    }
    return row;
}

Row RunNop(const CpuSession& session) {
    Row row;
    row.command = "nop";
    row.result = 0;
    row.fields.push_back(HexField("nopCode", session.Api().GetNopCodeData(session.Cpu()), 4));
    return row;
}

} // namespace qlhost
