/*
 * Runs one item of a command against the module and turns the outcome into a row. An item goes
 * from UTF-8 to a wide text, then into a request or directly into a module call; the result code
 * is stored in the row first, and value fields are added once it shows success. The runners keep
 * their buffers from item to item, so whatever a call may have written back is set again before
 * the next one. A failed row can still gain a message on an overlong designation or the number of
 * points that fit.
 */
#include "Commands.h"

#include <iterator>

#include "Inputs.h"
#include "TextCodec.h"
#include "TextWidth.h"
#include "qlcpu_ktr/QLCodeGenerator.h"
#include "platform/TextCodec.h"

namespace qlhost {
namespace {

// A designation of kDeviceTextBufferChars characters or more does not fit
// the code generators' text buffer.
constexpr std::size_t kLongestDesignation = kDeviceTextBufferChars - 1;

// The failure of a designation that is too long says so. A text of no
// more bytes than that has no more characters either: most items end the
// test there.
void ExplainLongDesignation(Row& row, const std::string& item) {
    const std::size_t length = CharacterCount(item);
    if (length <= kLongestDesignation) return;
    row.message = "the designation is too long: " + std::to_string(length) +
                  " characters, at most " + std::to_string(kLongestDesignation);
}

inline void ExplainLength(Row& row, const std::string& item) {
    // The row's result must be set before this call, as a success gets no explanation however long
    // the item is.
    if (!row.Succeeded() && item.size() > kLongestDesignation) ExplainLongDesignation(row, item);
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
    // Success and the remaining codes give no text, so RunRadix can assign the message without
    // testing the result first.
    return "";
}

// After ERR_DEVICE_POINTS the point count holds the points that fit.
void AddPointsOnFailure(Row& row, int32_t points) {
    if (row.result && *row.result == ERR_DEVICE_POINTS) row.AddNumber(column::kPoints, points);
}

// The fields the two records share, then those of an EdevCode alone.
template <typename Record>
void AddDevCodeFields(Row& row, const Record& record) {
    row.AddHex(column::kDeviceCode, record.DeviceCode, 2);
    row.AddHex(column::kExtensionCode, record.ExtensionCode, 2);
    row.AddNumber(column::kDeviceNumber, record.DeviceNumber);
    row.AddNumber(column::kExtensionNumber, record.ExtensionNumber);
}

void AddRecordFields(Row& row, const EdevCode& record) {
    AddDevCodeFields(row, record);
    row.AddHex(column::kFlags, record.Flags, 4);
    row.AddHex(column::kAuxWord, record.AuxWord, 4);
    row.AddHex(column::kOptionByte, record.OptionByte, 2);
    row.AddHex(column::kLastByte, record.LastByte, 2);
}

} // namespace

std::vector<std::string> ConvertColumns() {
    std::vector<std::string> columns = kSizeColumns;
    // A convert row begins with the fields of a size row. The names appended here follow the order
    // in which AddSuccessFields adds its values, and the two have to change together.
    columns.insert(columns.end(),
                   {column::kFlags, column::kAuxWord, column::kOptionByte, column::kLastByte,
                    column::kUnit, column::kAddress, column::kPoints, column::kRecord});
    return columns;
}

void RefuseItemWithNul(const std::string& item, Row& row) {
    // RefuseItem has already found a NUL, so this gives its byte offset. The message counts
    // characters from 1: for D, 1, NUL the offset is 2, two characters come before it, and the
    // text says character 3.
    const std::size_t nul = item.find('\0');
    row.hostError = "refused: a NUL character at character " +
                    std::to_string(CharacterCount(std::string_view(item).substr(0, nul)) + 1) +
                    "; an item cannot hold one";
}

void CheckRunner::Run(const CpuSession& session, const std::string& item, Row& row) {
    AssignTextFromUtf8(request_.request().DeviceText, item, wide_);
    CheckConvertRequest& request = request_.request();
    // Points is written again for each item because the call can change it: the value it leaves is
    // what the row shows below, on success and after ERR_DEVICE_POINTS.
    request.Points = options_.points;
    request.Detail = options_.detail;
    row.result = (session.Api().*options_.variant->exportOf)(session.Cpu(), &request);
    ExplainLength(row, item);
    if (!row.Succeeded()) {
        AddPointsOnFailure(row, request.Points);
        return;
    }
    row.AddText(column::kName, [&](std::string& out) {
        AppendUtf8FromWide(out, qltext::View(request.NormalizedName));
    });
    row.AddNumber(column::kRadix, request.Radix);
    row.AddNumber(column::kUnit, request.DeviceUnit);
    row.AddNumber(column::kAddress, request.DeviceAddress);
    row.AddNumber(column::kPoints, request.Points);
}

void ConvertRunner::Run(const CpuSession& session, const std::string& item, Row& row) {
    AssignTextFromUtf8(*text_.get(), item, wide_);
    // request_ holds the addresses of these members from construction on, so they are reset in
    // place; a value left by the item before could otherwise pass for this item's.
    record_ = EdevCode{};
    points_ = options_.points;
    unit_ = 0;
    address_ = 0;
    const ModuleApi& api = session.Api();
    row.result = options_.ex ? api.DeviceConvertEX(session.Cpu(), request_.get())
                             : api.DeviceConvert(session.Cpu(), request_.get());
    ExplainLength(row, item);
    if (!row.Succeeded()) {
        AddPointsOnFailure(row, points_);
        return;
    }
    // The first success builds the fields and saves them as the pattern for later ones. The
    // pattern is the row's whole field list, so the row must come in without fields.
    if (successFields_.empty()) {
        AddSuccessFields(row);
        successFields_ = row.fields;
        return;
    }
    FillSuccessFields(row);
}

void ConvertRunner::AddSuccessFields(Row& row) const {
    AddRecordFields(row, record_);
    row.AddNumber(column::kUnit, unit_);
    row.AddNumber(column::kAddress, address_);
    row.AddNumber(column::kPoints, points_);
    row.AddPlainText(column::kRecord, [&](std::string& out) { AppendRecordHex(out, record_); });
}

// The fields AddSuccessFields adds, in its order.
void ConvertRunner::FillSuccessFields(Row& row) const {
    row.CopyFieldsOf(successFields_);
    // The values stand in the order AddSuccessFields adds them, since they are matched to the
    // fields by index alone. int64_t takes the signed points and the unsigned unit and address
    // without loss.
    const int64_t values[] = {record_.DeviceCode,
                              record_.ExtensionCode,
                              record_.DeviceNumber,
                              record_.ExtensionNumber,
                              record_.Flags,
                              record_.AuxWord,
                              record_.OptionByte,
                              record_.LastByte,
                              unit_,
                              address_,
                              points_};
    Field* const fields = row.fields.data();
    for (std::size_t i = 0; i < std::size(values); ++i) fields[i].number = values[i];
    // The eleven numbers fill indexes 0 to 10, so the record's text is field 11. Its copied
    // textBegin belongs to an earlier row and is taken anew from the end of texts, before the
    // digits are appended there.
    Field& text = fields[std::size(values)];
    text.textBegin = row.texts.size();
    AppendRecordHex(row.texts, record_);
}

void RunText(const CpuSession& session, const std::string& item, Row& row) {
    std::optional<EdevCode> record = ParseRecordHex(item);
    if (!record) {
        row.hostError = "not a record: give its 16 bytes as 32 hexadecimal digits";
        return;
    }
    qltext::Text text;
    // The request is given the addresses of text and record, so both are declared before it and
    // outlive the call.
    qltext::ConvertCall request(kConvertEdevcodeToText, text.get(), &*record);
    row.result = session.Api().DeviceConvert(session.Cpu(), request.get());
    if (row.Succeeded()) {
        row.AddText(column::kText, [&](std::string& out) { AppendUtf8FromWide(out, text.view()); });
    }
}

void SizeRunner::Run(const CpuSession& session, const std::string& item, Row& row) {
    AssignTextFromUtf8(*text_.get(), item, wide_);
    DevCode record{};
    row.result = session.Api().DeviceSizeCheckConvert(session.Cpu(), text_.get(), &record);
    ExplainLength(row, item);
    if (!row.Succeeded()) return;
    AddDevCodeFields(row, record);
}

void RunRadix(const CpuSession& session, int32_t radix, const std::string& item, Row& row) {
    int32_t value = 0;
    const qltext::Text text(ql::platform::WideFromUtf8(item));
    row.result = session.Api().RadixConvert(session.Cpu(), text.raw(), radix, &value);
    row.message = RadixMessage(*row.result, radix);
    if (row.Succeeded()) {
        row.AddNumber(column::kRadix, radix);
        row.AddNumber(column::kValue, value);
    }
}

void RunNop(const CpuSession& session, Row& row) {
    // GetNopCodeData gives the code itself and no result code, so the row's result is set to 0
    // here.
    row.result = 0;
    row.AddHex(column::kNopCode, session.Api().GetNopCodeData(session.Cpu()), 4);
}

} // namespace qlhost
