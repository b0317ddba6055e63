// The texts of an output row that its result alone decides (the result's
// cell or members, the general message), written for the first row of
// each result code and copied whole after that.
#ifndef QLHOST_RESULTTEXTS_H
#define QLHOST_RESULTTEXTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "OutputBlock.h"

namespace qlhost {

struct ResultTexts {
    std::string result;  // the result as the row shows it
    std::string message; // the result's general message as the row shows it
};

class RememberedResults {
public:
    // A code generator may give any number of codes: those met after the
    // first kRemembered are written anew each time.
    static constexpr std::size_t kRemembered = 64;

    // The texts of the result, empty until written; none when too many
    // results are remembered.
    ResultTexts* Find(uint32_t result) {
        for (auto& [code, texts] : results_) {
            if (code == result) return &texts;
        }
        if (results_.size() == kRemembered) return nullptr;
        results_.emplace_back(result, ResultTexts{});
        return &results_.back().second;
    }

private:
    std::vector<std::pair<uint32_t, ResultTexts>> results_; // in the order met
};

// Writes `remembered` when it holds the text; else lets `write` write it
// into `block`, and keeps what it wrote in `remembered` (when there is one).
template <typename Write>
void PutRemembered(OutputBlock& block, std::string* remembered, Write write) {
    if (remembered != nullptr && !remembered->empty()) {
        block.Put(*remembered);
        return;
    }
    const std::size_t start = block.Size();
    write();
    if (remembered != nullptr) remembered->assign(block.Since(start));
}

} // namespace qlhost

#endif
