// The answer of one input: a digest of every result and output a target
// records while it runs the input. Replaying an input alone and within a
// batch must give the same answer; the replay program compares the two.
#ifndef QLCPU_FUZZ_ANSWER_H
#define QLCPU_FUZZ_ANSWER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace qlfuzz {

// Starts the answer of a new input.
void BeginAnswer();
// Adds bytes to the current answer.
void Record(const void* bytes, size_t size);
// The answer so far.
uint64_t Answer();

inline void Record(uint32_t value) { Record(&value, sizeof value); }
inline void Record(const std::wstring& text) {
    Record(static_cast<uint32_t>(text.size()));
    Record(text.data(), text.size() * sizeof(wchar_t));
}

} // namespace qlfuzz

#endif
