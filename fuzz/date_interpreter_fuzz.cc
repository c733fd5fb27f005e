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
  const tarnix::YearRange direct = tarnix::InterpretDateLine(text, 2126, &scratch);
  // The reader that keeps answers, asked twice, answers the same.
  static tarnix::DateLineReader reader(2126);
  if (!(reader.Interpret(text) == direct) || !(reader.Interpret(text) == direct)) __builtin_trap();
  (void)tarnix::ExplainDatePhrase(text, 2126);
  return 0;
}
