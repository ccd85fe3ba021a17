// Commands of the code-edit box, sent to its editing component as SCI_
// messages. Texts handed in and out here are UTF-8 bytes.
#pragma once

#include <cstdint>

#include "runtime/component_ref.hpp"
#include "runtime/text.hpp"

namespace rt {

// The most bytes of text the editing component holds: it counts positions
// in 32 bits.
inline constexpr std::int64_t kCodeEditMaxLength = 0x7FFFFFFF;

void CodeEditSetLexer(ComponentRef edit, std::int32_t lexer);
// A negative number of bits sends nothing.
void CodeEditSetStyleBits(ComponentRef edit, std::int32_t bits);
void CodeEditStyleSetFore(ComponentRef edit, std::int32_t style, std::uint32_t colour);
void CodeEditSetMarginWidthN(ComponentRef edit, std::int32_t margin, std::int32_t pixels);
void CodeEditClearAll(ComponentRef edit);
// length -1: the whole text; 0..size: that many bytes; longer: the whole
// text; below -1: nothing.
void CodeEditAddText(ComponentRef edit, const Text& utf8, std::int32_t length);
void CodeEditSetSel(ComponentRef edit, std::int32_t start, std::int32_t end);
// The editing component's whole text, as UTF-8 bytes.
ByteBlock CodeEditGetText(ComponentRef edit);

}  // namespace rt
