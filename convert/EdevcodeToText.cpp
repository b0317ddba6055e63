// Extended device code back to device text: the code generator writes the
// text, the module hands it over.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/TextObject.h"

#include "cpu/QLCommunicationCPUKTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

uint32_t QLCommunicationCPUKTR::EdevcodeToText(const EdevCode* edev, QLText* text) {
    // 1. A zeroed buffer: an answer without characters is the empty text.
    wchar_t buffer[kEdevTextBufferChars] = {};

    // 2. No record.
    if (edev == nullptr) {
        return ERR_DEVICE_NAME;
    }

    // 3. The code generator works on a copy; the caller's record is only read.
    EdevCode copy;
    std::memcpy(&copy, edev, sizeof copy);

    // 4. Conversion; its failure is returned as the code generator gave it.
    if (const uint32_t result =
            codeGenerator_->ChangeEdevToTextcode(&copy, kCodegenModeRangeCheck, buffer);
        result != QL_OK) {
        return result;
    }

    // 5. The text up to its first zero. An answer that fills the whole buffer
    // without a zero is taken as its 128 characters; nothing past the buffer
    // is read. When the text's allocator fails, the text keeps its value.
    const wchar_t* const end = std::char_traits<wchar_t>::find(buffer, kEdevTextBufferChars, L'\0');
    const std::size_t length =
        end != nullptr ? static_cast<std::size_t>(end - buffer) : std::size_t{kEdevTextBufferChars};
    if (!ql::text::Assign(*text, std::wstring_view(buffer, length))) {
        return ERR_DEVICE_NAME;
    }
    return QL_OK;
}
