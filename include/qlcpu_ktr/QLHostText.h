// Inline helpers for C++ hosts: texts that own their characters through an
// allocator over the host's malloc and free, conversions from and to
// std::wstring_view and std::wstring, a check conversion request that owns
// its two texts, and a conversion request with its parameter array.
//
// Needs C++17 (std::wstring_view; MSVC: /std:c++17, its default is C++14).
//
// Everything here is compiled on the host's side (g++, clang and MSVC
// alike); none of it crosses the interface, which sees only the QLText,
// CheckConvertRequest and ConvertRequest inside. QLCPU_PLC_KTR.h includes this header unless
// QLCPU_NO_HOST_HELPERS is defined.
#ifndef QLCPU_KTR_QLHOSTTEXT_H
#define QLCPU_KTR_QLHOSTTEXT_H

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "QLCPU_PLC_KTR.h"
#include "QLText.h"

namespace qltext {

namespace detail {
inline void* QLTEXT_CALL HeapAllocate(void*, uint32_t bytes) { return std::malloc(bytes); }
inline void QLTEXT_CALL HeapRelease(void*, void* block) { std::free(block); }
} // namespace detail

// The default allocator: the host's malloc and free.
inline const QLTextAllocator* HeapAllocator() {
    static const QLTextAllocator allocator{&detail::HeapAllocate, &detail::HeapRelease, nullptr};
    return &allocator;
}

// The text's Length characters (empty for a null Data).
inline std::wstring_view View(const QLText& text) {
    return text.Data != nullptr ? std::wstring_view(text.Data, text.Length) : std::wstring_view();
}

inline std::wstring ToWString(const QLText& text) { return std::wstring(View(text)); }

// Gives the text these characters, growing it through its own allocator
// when its capacity is too small. False when the allocator fails (or the
// characters do not fit in 32 bits); the text is then left as it was.
// `chars` may lie inside the text itself.
inline bool Assign(QLText& text, std::wstring_view chars) {
    return QLTextAssign(&text, chars.data(), chars.size());
}

// An empty text of this allocator, with no block yet.
inline QLText EmptyText(const QLTextAllocator* allocator = HeapAllocator()) {
    return QLText{nullptr, 0, 0, allocator};
}

// Releases the text's block through its allocator and leaves it empty.
inline void Release(QLText& text) {
    text.Allocator->Release(text.Allocator->Context, text.Data);
    text.Data = nullptr;
    text.Length = 0;
    text.Capacity = 0;
}

// A text that owns its block. Copies copy the characters with the same
// allocator; a failed allocation throws std::bad_alloc.
class Text {
public:
    explicit Text(const QLTextAllocator* allocator = HeapAllocator())
            : text_(EmptyText(allocator)) {}
    Text(std::wstring_view chars, const QLTextAllocator* allocator = HeapAllocator())
            : text_(EmptyText(allocator)) {
        assign(chars);
    }
    Text(const wchar_t* chars) : Text(std::wstring_view(chars)) {}
    Text(const std::wstring& chars) : Text(std::wstring_view(chars)) {}
    Text(const Text& other) : Text(other.view(), other.text_.Allocator) {}
    Text(Text&& other) noexcept : text_(other.text_) { other.text_ = EmptyText(text_.Allocator); }
    Text& operator=(const Text& other) {
        if (this != &other) {
            assign(other.view());
        }
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    Text& operator=(std::wstring_view chars) {
        assign(chars);
        return *this;
    }
    Text& operator=(const wchar_t* chars) {
        assign(chars);
        return *this;
    }
    ~Text() { Release(text_); }

    void assign(std::wstring_view chars) {
        if (!Assign(text_, chars)) {
            throw std::bad_alloc();
        }
    }

    QLText* get() { return &text_; }
    const QLText* get() const { return &text_; }
    // The text object itself, for RadixConvert's by-value text.
    const QLText& raw() const { return text_; }
    std::wstring_view view() const { return View(text_); }
    std::wstring str() const { return ToWString(text_); }
    std::size_t size() const { return text_.Length; }
    bool empty() const { return text_.Length == 0; }

    friend bool operator==(const Text& a, std::wstring_view b) { return a.view() == b; }
    friend bool operator==(std::wstring_view a, const Text& b) { return a == b.view(); }
    friend bool operator!=(const Text& a, std::wstring_view b) { return !(a == b); }
    friend bool operator!=(std::wstring_view a, const Text& b) { return !(a == b); }

private:
    QLText text_;
};

// A CheckConvertRequest that owns its two texts (same allocator for both).
// get() is what the check conversions take.
class CheckRequest {
public:
    explicit CheckRequest(std::wstring_view deviceText = std::wstring_view(), int32_t points = -1,
                          uint32_t detail = 0, const QLTextAllocator* allocator = HeapAllocator()) {
        request_.DeviceText = EmptyText(allocator);
        request_.NormalizedName = EmptyText(allocator);
        request_.Points = points;
        request_.Detail = detail;
        setDeviceText(deviceText);
    }
    CheckRequest(const CheckRequest&) = delete;
    CheckRequest& operator=(const CheckRequest&) = delete;
    CheckRequest(CheckRequest&& other) noexcept : request_(other.request_) {
        other.request_.DeviceText = EmptyText(request_.DeviceText.Allocator);
        other.request_.NormalizedName = EmptyText(request_.NormalizedName.Allocator);
    }
    CheckRequest& operator=(CheckRequest&& other) noexcept {
        std::swap(request_, other.request_);
        return *this;
    }
    ~CheckRequest() {
        Release(request_.DeviceText);
        Release(request_.NormalizedName);
    }

    void setDeviceText(std::wstring_view chars) {
        if (!Assign(request_.DeviceText, chars)) {
            throw std::bad_alloc();
        }
    }
    void setNormalizedName(std::wstring_view chars) {
        if (!Assign(request_.NormalizedName, chars)) {
            throw std::bad_alloc();
        }
    }

    CheckConvertRequest* get() { return &request_; }
    CheckConvertRequest& request() { return request_; }
    const CheckConvertRequest& request() const { return request_; }
    CheckConvertRequest* operator->() { return &request_; }
    const CheckConvertRequest* operator->() const { return &request_; }

    std::wstring_view deviceText() const { return View(request_.DeviceText); }
    std::wstring_view normalizedName() const { return View(request_.NormalizedName); }

private:
    CheckConvertRequest request_{};
};

// A request of DeviceConvert and DeviceConvertEX over the caller's own
// text, record and outputs: the parameter array laid out as the request
// reads it (Parameters[0] null, never read), held beside the request that
// points at it. Only the addresses are kept: what they point at stays the
// caller's and must outlive the calls. Neither copied nor moved, since the
// request points into the object itself.
class ConvertCall {
public:
    ConvertCall(uint32_t type, QLText* text, EdevCode* record, int32_t* points = nullptr,
                uint32_t* unit = nullptr, uint32_t* address = nullptr)
            : parameters_{nullptr, text, record, points, unit, address}, request_{type,
                                                                                  parameters_} {}
    ConvertCall(const ConvertCall&) = delete;
    ConvertCall& operator=(const ConvertCall&) = delete;

    ::ConvertRequest* get() { return &request_; }
    ::ConvertRequest* operator->() { return &request_; }

private:
    void* parameters_[6];
    ::ConvertRequest request_;
};

} // namespace qltext

#endif
