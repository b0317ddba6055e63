#include "support/TextEncoding.h"

namespace qltest {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The code points of wide text: UTF-16 pairs joined where wchar_t is 2 bytes.
std::vector<uint32_t> CodePoints(const std::wstring& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t unit = static_cast<uint32_t>(text[i]);
        if (sizeof(wchar_t) == 2 && unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        points.push_back(unit);
    }
    return points;
}

void AppendWide(std::wstring& out, uint32_t point) {
    if (sizeof(wchar_t) == 2 && point >= 0x10000) {
        point -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (point >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (point & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(point));
    }
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    for (const uint32_t point : CodePoints(text)) {
        if (point < 0x80) {
            out.push_back(static_cast<char>(point));
        } else if (point < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (point >> 6)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else if (point < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (point >> 12)));
            out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (point >> 18)));
            out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        }
    }
    return out;
}

std::wstring FromUtf8(const std::string& bytes) {
    std::wstring out;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        size_t length = 0;
        uint32_t point = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        }
        bool valid = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        AppendWide(out, point);
        i += length;
    }
    return out;
}

std::vector<uint8_t> ToUtf16Le(const std::wstring& text) {
    std::vector<uint8_t> out;
    for (uint32_t point : CodePoints(text)) {
        auto append = [&out](uint32_t unit) {
            out.push_back(static_cast<uint8_t>(unit & 0xFF));
            out.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
        };
        if (point >= 0x10000) {
            point -= 0x10000;
            append(0xD800 + (point >> 10));
            append(0xDC00 + (point & 0x3FF));
        } else {
            append(point);
        }
    }
    return out;
}

}  // namespace qltest
