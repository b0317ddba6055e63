// UTF-8 (command line, standard input and output) to the module's wide
// text and back into buffers reused from item to item (the codec itself is
// platform/TextCodec.h's).
#ifndef QLHOST_TEXTCODEC_H
#define QLHOST_TEXTCODEC_H

#include <string>
#include <string_view>

#include "qlcpu_ktr/QLText.h"

namespace qlhost {

// `out` becomes the wide text of `text`, or the UTF-8 of `text` is
// appended to `out`. ASCII, the common
// case, is copied character by character.
void AssignWideFromUtf8(std::wstring& out, std::string_view text);
void AppendUtf8FromWide(std::string& out, std::wstring_view text);

// The module text `out` becomes the wide text of `text`: ASCII that fits
// its block is widened straight into it, any other text goes through
// `scratch`. Throws std::bad_alloc when the text cannot grow.
void AssignTextFromUtf8(QLText& out, std::string_view text, std::wstring& scratch);

} // namespace qlhost

#endif
