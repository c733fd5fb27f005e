#include "gedcom/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/gedcom_line.h"
#include "base/run_state.h"
#include "support/mem_file_system.h"
#include "support/utf16_text.h"

namespace tarnix {
namespace {

// Each call builds its own file system, so two readers over the same bytes, as in the views test,
// share nothing.
std::unique_ptr<GedcomLineReader> ReaderOver(const std::string& bytes) {
  MemFileSystem fs;
  fs.SetFile("in.ged", bytes);
  std::unique_ptr<SequentialFile> file;
  EXPECT_TRUE(fs.OpenSequential("in.ged", &file).ok());
  return std::make_unique<GedcomLineReader>(std::move(file));
}

// Every line the reader delivers, starting with line 1.
std::vector<std::string> AllLines(GedcomLineReader* r) {
  std::vector<std::string> lines;
  std::string line;
  // A failed first read becomes the single entry "<failed>", so the comparison with the expected
  // lines fails and names the cause.
  if (!r->ReadFirstLine(&line).ok()) return {"<failed>"};
  lines.push_back(line);
  // UsedUp is checked before every ReadLine, because one read past the end is an input error.
  while (!r->UsedUp()) {
    EXPECT_TRUE(r->ReadLine(&line).ok());
    lines.push_back(line);
  }
  return lines;
}

// The lines read again after Reopen, as the output phase reads them.
std::vector<std::string> LinesAfterReopen(GedcomLineReader* r) {
  if (!r->Reopen().ok()) return {"<failed>"};
  std::vector<std::string> lines;
  std::string line;
  while (!r->UsedUp()) {
    EXPECT_TRUE(r->ReadLine(&line).ok());
    lines.push_back(line);
  }
  return lines;
}

// One line-end case: the input bytes, the mode the reader must settle on, and the lines it must
// deliver.
struct ReadCase {
  const char* name;
  std::string bytes;
  LineEndingMode mode;
  std::vector<std::string> lines;
};

TEST(GedcomLineReader, LineEndConventions) {
  const ReadCase cases[] = {
      {"crlf", "0 HEAD\r\n1 X\r\n\r\n0 TRLR\r\n", LineEndingMode::kCrLfMode,
       {"0 HEAD", "1 X", "", "0 TRLR"}},
      {"lf", "0 HEAD\n1 X\n\n0 TRLR\n", LineEndingMode::kCharacterMode,
       {"0 HEAD", "1 X", "0 TRLR"}},
      {"lf cr", "0 HEAD\n\r1 X\n\r0 TRLR", LineEndingMode::kCharacterMode,
       {"0 HEAD", "1 X", "0 TRLR"}},
      {"cr", "0 HEAD\r1 X\r\r0 TRLR\r", LineEndingMode::kCharacterMode,
       {"0 HEAD", "1 X", "0 TRLR"}},
      {"empty line after line 1", "0 HEAD\n\n1 X\n", LineEndingMode::kCharacterMode,
       {"0 HEAD", "1 X"}},
      // Mixed ends: a lone LF or CR still ends the line in CR LF mode.
      {"crlf with lone lf", "0 HEAD\r\n1 X\n0 @I1@ INDI\r0 TRLR", LineEndingMode::kCrLfMode,
       {"0 HEAD", "1 X", "0 @I1@ INDI", "0 TRLR"}},
      {"leading lf is part of line 1", "\n0 HEAD\n1 X", LineEndingMode::kCharacterMode,
       {"\n0 HEAD", "1 X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReaderOver(c.bytes);
    EXPECT_EQ(AllLines(r.get()), c.lines);
    // The mode is checked after every line has been read. "crlf with lone lf" stays in kCrLfMode
    // even though later lines end in a lone LF or CR.
    EXPECT_EQ(r->mode(), c.mode);
  }
}

TEST(GedcomLineReader, FirstLineOf256IsAcceptedAnd257Fails) {
  auto ok = ReaderOver(std::string(256, 'a') + "\n1 X\n");
  std::string line;
  EXPECT_TRUE(ok->ReadFirstLine(&line).ok());
  EXPECT_EQ(line.size(), 256u);

  auto bad = ReaderOver(std::string(257, 'a') + "\n1 X\n");
  Status s = bad->ReadFirstLine(&line);
  EXPECT_TRUE(s.IsInputError());
  EXPECT_FALSE(bad->UsedUp());

  auto bad_at_end = ReaderOver(std::string(257, 'a'));
  EXPECT_TRUE(bad_at_end->ReadFirstLine(&line).IsInputError());
  EXPECT_TRUE(bad_at_end->UsedUp());
}

// After UsedUp, one more ReadLine fails with an input error whose message is the last line
// delivered.
TEST(GedcomLineReader, ReadPastTheEndFailsWithTheLastLine) {
  auto r = ReaderOver("0 HEAD\r\n0 TRLR\r\n");
  std::string line;
  ASSERT_TRUE(r->ReadFirstLine(&line).ok());
  ASSERT_TRUE(r->ReadLine(&line).ok());
  EXPECT_TRUE(r->UsedUp());
  Status s = r->ReadLine(&line);
  EXPECT_TRUE(s.IsInputError());
  EXPECT_EQ(s.message(), "0 TRLR");
}

TEST(GedcomLineReader, ReopenStartsOverInTheSameMode) {
  // One input for CR LF mode and one for character mode with lone CRs.
  for (const std::string bytes : {"0 HEAD\r\n1 A\r\n", "0 HEAD\r1 A\r"}) {
    auto r = ReaderOver(bytes);
    std::vector<std::string> first = AllLines(r.get());
    EXPECT_EQ(LinesAfterReopen(r.get()), first);
  }
}

// Index 12345 holds note 12344 because index 0 is the HEAD line. consumed() must reach the full
// byte count, the final CR LF included.
TEST(GedcomLineReader, LongCrLfFileCrossesBlocks) {
  std::string bytes = "0 HEAD\r\n";
  for (int i = 0; i < 20000; ++i) bytes += "1 NOTE line " + std::to_string(i) + "\r\n";
  auto r = ReaderOver(bytes);
  std::vector<std::string> lines = AllLines(r.get());
  ASSERT_EQ(lines.size(), 20001u);
  EXPECT_EQ(lines[12345], "1 NOTE line 12344");
  EXPECT_EQ(r->consumed(), bytes.size());
}

// Lines read as views are the lines read as copies, wherever the blocks end:
// inside a line, between a CR and its LF, right after a terminator.
TEST(GedcomLineReader, ViewsAreTheLinesWhereverBlocksEnd) {
  const char* const kEnds[] = {"\r\n", "\n", "\r"};
  // Each extra 'x' shifts every later byte by one, so the six shifts put the block ends at six
  // different places relative to the terminators.
  for (int shift = 0; shift < 6; ++shift) {
    SCOPED_TRACE(shift);
    std::string bytes = "0 HEAD\r\n1 NOTE " + std::string(static_cast<size_t>(shift), 'x') + "\r\n";
    // Lines are added until the input reaches 5 << 19 = 2,621,440 bytes. Line lengths cycle
    // through 7 values and terminators through CR LF, LF and CR, so the pattern repeats every 21
    // lines.
    for (int j = 0; bytes.size() < (size_t{5} << 19); ++j) {
      bytes += "1 A" + std::string(static_cast<size_t>(j % 7), 'b') + kEnds[j % 3];
    }
    // Odd shifts end the input with CR LF, even shifts with no terminator.
    bytes += shift % 2 ? "0 TRLR\r\n" : "0 TRLR";  // with and without a last terminator
    auto copies = ReaderOver(bytes);
    auto views = ReaderOver(bytes);
    std::string line;
    ASSERT_TRUE(copies->ReadFirstLine(&line).ok());
    ASSERT_TRUE(views->ReadFirstLine(&line).ok());
    std::string_view view;
    size_t n = 0;
    // The two readers move in step. The copying reader decides when to stop, and the view reader
    // must not be used up before it.
    while (!copies->UsedUp()) {
      ASSERT_TRUE(copies->ReadLine(&line).ok());
      ASSERT_FALSE(views->UsedUp());
      ASSERT_TRUE(views->ReadLineView(&view).ok());
      ASSERT_EQ(view, line) << "line " << n;
      ++n;
    }
    EXPECT_TRUE(views->UsedUp());
    EXPECT_EQ(views->consumed(), bytes.size());
    // After the loop the last view still holds the trailer, with or without a final terminator.
    EXPECT_EQ(view, "0 TRLR");
    Status s = views->ReadLineView(&view);  // past the end: the last line is told
    EXPECT_TRUE(s.IsInputError());
    EXPECT_EQ(s.message(), "0 TRLR");
  }
}

// ---- UTF-16 ----

// Lines with letters of two, three and four UTF-8 bytes, a CHAR line in the
// header and one in a later record.
const char kUtf16Text[] =
    "0 HEAD\r\n1 CHAR UNICODE\r\n2 VERS 2.0\r\n0 @I1@ INDI\r\n1 NAME José /Müller/\r\n"
    "1 NOTE € 😀 Ω\r\n1 CHAR UNICODE\r\n0 TRLR\r\n";
// The header's "1 CHAR UNICODE" is delivered as "1 CHAR UTF-8". The CHAR line inside the INDI
// record keeps UNICODE.
const std::vector<std::string> kUtf16Lines = {
    "0 HEAD",     "1 CHAR UTF-8",       "2 VERS 2.0",     "0 @I1@ INDI", "1 NAME José /Müller/",
    "1 NOTE € 😀 Ω", "1 CHAR UNICODE", "0 TRLR"};

TEST(GedcomLineReader, Utf16IsReadAsUtf8WithTheHeaderCharsetChanged) {
  struct Case {
    const char* name;
    Utf16Form form;
    bool mark;
    std::string line_end;
  };
  // Without a byte-order mark, the byte order must come from the bytes themselves. The last two
  // cases also change the line ends to LF and to LF CR.
  const Case cases[] = {
      {"le with mark", Utf16Form::kLittleEndian, true, "\r\n"},
      {"be with mark", Utf16Form::kBigEndian, true, "\r\n"},
      {"le without mark", Utf16Form::kLittleEndian, false, "\r\n"},
      {"be without mark", Utf16Form::kBigEndian, false, "\n"},
      {"le without mark, lf cr", Utf16Form::kLittleEndian, false, "\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = kUtf16Text;
    // Replaces every CR LF of the text with the case's line end. Searching again from at + 1 skips
    // past the replacement.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) {
      text.replace(at, 2, c.line_end);
    }
    std::string bytes = Utf16Of(text, c.form, c.mark);
    auto r = ReaderOver(bytes);
    EXPECT_EQ(AllLines(r.get()), kUtf16Lines);
    EXPECT_TRUE(r->from_utf16());
    // consumed() counts the UTF-16 input bytes, mark included, not the UTF-8 bytes delivered.
    EXPECT_EQ(r->consumed(), bytes.size());
    EXPECT_EQ(LinesAfterReopen(r.get()), kUtf16Lines);
  }
}

// 2 bytes of mark, 16 of "0 HEAD\r\n", 14 of "1 NOTE " and 1048542 of x's put the emoji's high
// unit at byte 1048574. Its low unit then starts at 1048576, the first byte of the second block.
TEST(GedcomLineReader, Utf16CrossesBlocksInsideAPair) {
  // A pair split by the end of the first 1 MiB block: 2 bytes of mark, 16 of
  // "0 HEAD", then the pair at byte 1048574.
  std::string text = "0 HEAD\r\n1 NOTE " + std::string(524271, 'x') + "😀\r\n";
  for (int i = 0; i < 30000; ++i) text += "1 NOTE 😀" + std::to_string(i) + "\r\n";
  std::string bytes = Utf16Of(text, Utf16Form::kBigEndian, true);
  // The bytes at 1048574 must be the big-endian high surrogate of the emoji; otherwise the split
  // this test is about does not happen.
  ASSERT_EQ(bytes.substr(1048574, 2), "\xD8\x3D");
  auto r = ReaderOver(bytes);
  std::vector<std::string> lines = AllLines(r.get());
  ASSERT_EQ(lines.size(), 30002u);
  // The last 5 UTF-8 bytes are the final 'x' and the four bytes of the emoji.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "x😀");
  // Index 23456 is note 23454, since indices 0 and 1 are HEAD and the long note.
  EXPECT_EQ(lines[23456], "1 NOTE 😀23454");
  EXPECT_EQ(r->consumed(), bytes.size());
}

// A damaged sequence fails the read of the line that holds it, after the
// lines before it were delivered, whatever the line ends.
TEST(GedcomLineReader, DamagedUtf16FailsAtItsLine) {
  // good_lines is how many lines read without error before the damaged one. damage is the text
  // encoding_error() must report.
  struct Case {
    const char* name;
    std::string bytes;
    size_t good_lines;
    std::string damage;
  };
  const std::string head = Utf16Of("0 HEAD\n1 X\n", Utf16Form::kLittleEndian, false);
  const std::string head_crlf = Utf16Of("0 HEAD\r\n1 X\r\n", Utf16Form::kLittleEndian, false);
  // Single little-endian code units 0xDC00 and 0xD800, each with no partner.
  const std::string lone_low = std::string("\x00\xDC", 2);
  const std::string lone_high = std::string("\x00\xD8", 2);
  const Case cases[] = {
      {"lone low mid-line", head + Utf16Of("1 A", Utf16Form::kLittleEndian, false) + lone_low +
                                Utf16Of("\n0 TRLR\n", Utf16Form::kLittleEndian, false),
       2, "a lone surrogate U+DC00"},
      {"lone high at line start, lf", head + lone_high + Utf16Of("A\n", Utf16Form::kLittleEndian, false),
       2, "a lone surrogate U+D800"},
      {"lone high at line start, crlf", head_crlf + lone_high + Utf16Of("A\r\n", Utf16Form::kLittleEndian, false),
       2, "a lone surrogate U+D800"},
      {"odd byte at the end", head + Utf16Of("1 B", Utf16Form::kLittleEndian, false) + "x", 2,
       "an odd number of bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReaderOver(c.bytes);
    std::string line;
    ASSERT_TRUE(r->ReadFirstLine(&line).ok());
    for (size_t i = 1; i < c.good_lines; ++i) ASSERT_TRUE(r->ReadLine(&line).ok()) << i;
    Status s = r->ReadLine(&line);
    EXPECT_TRUE(s.IsInputError());
    EXPECT_EQ(r->encoding_error(), c.damage);
  }
}

// line_number is RunState::LineNumber after ReadHeader. used_up is checked only in the failing
// cases.
struct HeaderCase {
  const char* name;
  std::string bytes;
  bool ok;
  double line_number;
  bool used_up;
};

TEST(ReadHeader, ChecksLineOneAndSkipsToTheFirstRecord) {
  const HeaderCase cases[] = {
      {"plain", "0 HEAD\n1 SOUR X\n0 @I1@ INDI\n", true, 3, false},
      {"bom before level", "\xEF\xBB\xBF" "0 HEAD\n0 TRLR\n", true, 2, false},
      {"00 does not stop skipping", "0 HEAD\n00 INDI\n0 TRLR\n", true, 3, false},
      {"one-field zero line skipped", "0 HEAD\n0\n0 TRLR\n", true, 3, false},
      {"not a head line", "0 HEADER\n0 TRLR\n", false, 1, false},
      {"head only crlf", "0 HEAD\r\n", false, 2, true},
      {"head only lf", "0 HEAD\n", false, 1, true},
      {"starts with crlf", "\r\n0 HEAD\r\n", false, 1, false},
      {"leading lf passes", "\n0 HEAD\n0 TRLR\n", true, 2, false},
      {"no record after header", "0 HEAD\n1 SOUR X\n", false, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReaderOver(c.bytes);
    RunState state;
    std::string line;
    GedcomLineTokens tokens;
    Status s = ReadHeader(r.get(), &state, &line, &tokens);
    EXPECT_EQ(s.ok(), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(s.IsInputError());
      EXPECT_EQ(r->UsedUp(), c.used_up);
    }
    EXPECT_EQ(state.LineNumber, c.line_number);
  }
}

// With factor 10, each counted 128-byte block adds 10. 128 bytes count no block and 129 count one.
// The full 1280 bytes count nine, so the value stays below 100.
TEST(InputProgress, CountsWhole128ByteBlocks) {
  const double factor = 12800.0 / 1280;  // a 1280-byte input
  EXPECT_FLOAT_EQ(InputProgress(0, factor), 0);
  EXPECT_FLOAT_EQ(InputProgress(128, factor), 0);
  EXPECT_FLOAT_EQ(InputProgress(129, factor), 10);
  EXPECT_FLOAT_EQ(InputProgress(1280, factor), 90);
}

}  // namespace
}  // namespace tarnix
