// Fuzz target: the date interpreter on any DATE value, as the first pass and
// the console's --explain-date read it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dates/date_interpreter.h"
#include "dates/date_tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static tarnix::DateTokens scratch;
  (void)tarnix::InterpretDateLine(text, 2126, &scratch);
  (void)tarnix::ExplainDatePhrase(text, 2126);
  return 0;
}
