/*
 * Pins the byte layouts by writing one record through each table into an in-memory file. The
 * file's bytes are compared with bytes built field by field, then decoded back.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/mem_file_system.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// An id as stored: right-aligned in 20 characters.
std::string Key(std::string_view id) { return std::string(20 - id.size(), ' ') + std::string(id); }

// Bytes from hex text; blanks between fields are only for reading.
std::string Bytes(std::string_view hex) {
  std::string out;
  // Each pair of hex digits becomes one byte. A blank is skipped, so a blank must not split a
  // pair.
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

// Writes one record through a table and returns the file's bytes.
template <class Table, class Record>
std::string FileBytesOf(const Record& record) {
  // A fresh file system is used per record, so the file holds only this record; it is read only
  // after Close.
  MemFileSystem fs;
  Table table;
  EXPECT_TRUE(table.Create(&fs, "/work/table").ok());
  EXPECT_TRUE(table.AppendRecord(record).ok());
  EXPECT_TRUE(table.Close().ok());
  return fs.GetFile("/work/table");
}

TEST(RecordLayout, IndiRecordIs38PackedLittleEndianBytes) {
  IndiRecord r;
  r.XrefId = MakeXrefKey("I1");
  r.BirthHigh = 1750.5f;
  r.BirthAfter = -1;
  r.BirthLow = -500.25f;
  r.BirthBefore = 0;
  r.DeathYear = 1e9f;
  r.DeathAfter = -1;
  // The key comes first, then each field in layout order: 20 + 4 + 2 + 4 + 2 + 4 + 2 = 38 bytes.
  std::string expected = Key("I1") + Bytes("00d0da44 ffff 0020fac3 0000 286b6e4e ffff");
  // The hand-built bytes are checked first, so a wrong hex string fails here rather than in the
  // comparison.
  ASSERT_EQ(expected.size(), 38u);
  std::string bytes = FileBytesOf<IndiTable>(r);
  EXPECT_EQ(bytes, expected);

  // Decoded anew, and over a record that held other values.
  IndiRecord reused;
  // Every field starts out different from r, so any field DecodeTo skipped would show.
  reused.XrefId = MakeXrefKey("I999");
  reused.BirthHigh = reused.BirthLow = reused.DeathYear = 3;
  reused.BirthAfter = reused.BirthBefore = reused.DeathAfter = 7;
  IndiRecord::DecodeTo(bytes.data(), &reused);
  for (const IndiRecord& back : {IndiRecord::Decode(bytes.data()), reused}) {
    EXPECT_EQ(back.XrefId, r.XrefId);
    EXPECT_EQ(back.BirthHigh, r.BirthHigh);
    EXPECT_EQ(back.BirthAfter, r.BirthAfter);
    EXPECT_EQ(back.BirthLow, r.BirthLow);
    EXPECT_EQ(back.BirthBefore, r.BirthBefore);
    EXPECT_EQ(back.DeathYear, r.DeathYear);
    EXPECT_EQ(back.DeathAfter, r.DeathAfter);
  }
}

TEST(RecordLayout, FamRecordIs472PackedLittleEndianBytes) {
  FamRecord r;
  r.XrefId = MakeXrefKey("F7");
  r.MarrYear = 1999.0f;
  // Distinct values pin each flag to its own offset.
  r.MarrUnknown = -1;
  r.MarrAfter = 0;
  r.MarrBefore = 1;
  r.HusbandId = MakeXrefKey("I5");
  r.ChildCount = 2;
  r.ChildIds[0] = MakeXrefKey("I1");
  r.ChildIds[1] = MakeXrefKey("I22");
  // The unset wife id shows as 20 blanks and the 18 unlisted child slots as 360 blanks: 20 + 10 +
  // 20 + 20 + 2 + 40 + 360 = 472.
  std::string expected = Key("F7") + Bytes("00e0f944 ffff 0000 0100") + Key("I5") +
                         std::string(20, ' ') + Bytes("0200") + Key("I1") + Key("I22") +
                         std::string(18 * 20, ' ');
  ASSERT_EQ(expected.size(), 472u);
  std::string bytes = FileBytesOf<FamTable>(r);
  EXPECT_EQ(bytes, expected);

  FamRecord back = FamRecord::Decode(bytes.data());
  EXPECT_EQ(back.XrefId, r.XrefId);
  EXPECT_EQ(back.MarrYear, r.MarrYear);
  EXPECT_EQ(back.MarrUnknown, r.MarrUnknown);
  EXPECT_EQ(back.MarrAfter, r.MarrAfter);
  EXPECT_EQ(back.MarrBefore, r.MarrBefore);
  EXPECT_EQ(back.HusbandId, r.HusbandId);
  EXPECT_EQ(back.WifeId, kBlankKey);
  EXPECT_EQ(back.ChildCount, 2);
  // All 20 slots are compared, the unlisted ones too, against r's own.
  for (int i = 0; i < kMaxChildren; ++i) EXPECT_EQ(back.ChildIds[i], r.ChildIds[i]) << i;
}

TEST(RecordLayout, IndOmiRecordIs28Bytes) {
  IndOmiRecord r;
  r.XrefId = MakeXrefKey("I3");
  r.IndiRecordNo = 12345;
  std::string bytes = FileBytesOf<IndOmiTable>(r);
  // The record number takes the 8 bytes after the key, as a little-endian double.
  EXPECT_EQ(bytes, Key("I3") + Bytes("00000000801cc840"));
  IndOmiRecord back = IndOmiRecord::Decode(bytes.data());
  EXPECT_EQ(back.XrefId, r.XrefId);
  EXPECT_EQ(back.IndiRecordNo, 12345.0);
}

TEST(RecordLayout, FamOmiRecordIsItsKey) {
  FamOmiRecord r;
  r.XrefId = MakeXrefKey("F123");
  std::string bytes = FileBytesOf<FamOmiTable>(r);
  // The record is its 20-byte key and nothing more.
  EXPECT_EQ(bytes, Key("F123"));
  EXPECT_EQ(FamOmiRecord::Decode(bytes.data()).XrefId, r.XrefId);
}

}  // namespace
}  // namespace tarnix
