// Whole runs through Start over real files: the shipped example and every file
// of the corpus, with all dialogs off and fixed years. Each run must end with
// "Done!" (or its known input failure), leave no scratch file, and write an
// output whose kept records match the input line for line apart from the
// removed links, the replaced and added birth lines and the own source record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "gedcom/gedcom_line.h"
#include "gedcom/line_reader.h"
#include "base/file_system.h"
#include "base/run_settings.h"
#include "base/text_encoding.h"
#include "run/start.h"
#include "support/folder_file_system.h"
#include "support/scripted_ui.h"
#include "support/corpus.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

constexpr float kLivingYear = 2000;
constexpr int kCurrentYear = 2024;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a GEDCOM file as the program reads them.
std::vector<std::string> InputLines(const std::string& path) {
  std::unique_ptr<SequentialFile> file;
  EXPECT_TRUE(DefaultFileSystem()->OpenSequential(path, &file).ok());
  GedcomLineReader reader(std::move(file));
  std::vector<std::string> lines(1);
  if (!reader.ReadFirstLine(&lines[0]).ok()) return {};
  std::string line;
  while (!reader.UsedUp() && reader.ReadLine(&line).ok()) lines.push_back(line);
  return lines;
}

// The lines of an output file, which must all end in CR LF.
std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find_first_of("\r\n", from);
    EXPECT_NE(end, std::string::npos) << "last line without CR LF";
    if (end == std::string::npos) break;
    EXPECT_EQ(text.compare(end, 2, "\r\n"), 0) << "line end other than CR LF after line "
                                                << lines.size() + 1;
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

int LevelOf(const GedcomLineTokens& t) {
  if (t.Count == 0) return 3;
  std::string_view f = t.Field(1);
  return f == "0" ? 0 : f == "1" ? 1 : f == "2" ? 2 : 3;
}

bool IsRecordStart(const std::string& line) {
  GedcomLineTokens t = SplitGedcomLine(line);
  return t.Count >= 2 && LevelOf(t) == 0;
}

bool IsTrailer(const std::string& line) {
  GedcomLineTokens t = SplitGedcomLine(line);
  return t.Count == 2 && LevelOf(t) == 0 && EqualsUpper(t.Field(2), "TRLR");
}

// An id as the program keeps it: its last 20 characters.
std::string Pointer(std::string_view field) {
  std::string_view id = UnwrapXref(field);
  return std::string(id.size() > 20 ? id.substr(id.size() - 20) : id);
}

struct Record {
  std::vector<std::string> lines;  // the record start first
  std::string type;                // upper-cased third field of the start
  std::string id;
};

std::vector<Record> SplitRecords(const std::vector<std::string>& lines) {
  std::vector<Record> records;
  for (const std::string& line : lines) {
    if (IsRecordStart(line) || records.empty()) {
      GedcomLineTokens t = SplitGedcomLine(line);
      Record r;
      for (char c : t.Field(3)) r.type += UpperAscii(c);
      r.id = Pointer(t.Field(2));
      records.push_back(r);
    }
    records.back().lines.push_back(line);
    if (IsTrailer(line)) break;
  }
  return records;
}

// Ids listed by a side file: "@" id "@ " at the start of each line.
std::map<std::string, std::string> ListedIds(const std::string& text) {
  std::map<std::string, std::string> ids;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r');
    size_t end = line.find("@ ", 1);
    EXPECT_TRUE(line[0] == '@' && end != std::string::npos) << line;
    if (end == std::string::npos) continue;
    line.pop_back();
    ids[line.substr(1, end - 1)] = line.substr(line.rfind(',') + 1);  // the last field
  }
  return ids;
}

// "About 1850" gives "2 DATE ABT 1850"; "Between 1820 and 1830" gives
// "2 DATE BET 1820 AND 1830".
std::string DateLineFor(const std::string& estimate) {
  if (estimate.rfind("About ", 0) == 0) return "2 DATE ABT " + estimate.substr(6);
  std::string rest = estimate.substr(8);
  size_t and_at = rest.find(" and ");
  return "2 DATE BET " + rest.substr(0, and_at) + " AND " + rest.substr(and_at + 5);
}

bool IsAddedLine(const std::string& line) {
  return line == "1 BIRT" || line == "2 SOUR @TARNIX40@" ||
         line == "2 SOUR Date estimate by TARNIX 4.0." || line.rfind("2 DATE ABT ", 0) == 0 ||
         line.rfind("2 DATE BET ", 0) == 0;
}

// The first level-2 DATE line of the first level-1 BIRT structure.
std::string FirstBirthDate(const std::vector<std::string>& record) {
  bool in_birth = false;
  for (const std::string& line : record) {
    GedcomLineTokens t = SplitGedcomLine(line);
    int level = LevelOf(t);
    if (in_birth && level <= 1) break;
    if (level == 1 && EqualsUpper(t.Field(2), "BIRT")) in_birth = true;
    if (in_birth && level == 2 && EqualsUpper(t.Field(2), "DATE")) return line;
  }
  return "<none>";
}

class WholeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("tarnix_whole_run_" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // plain_rules: keep orphans and ignore privacy marks, the copy rules as
  // specified.
  StartResult Run(const std::string& input, std::vector<XrefKey> forced_living = {},
                  bool plain_rules = false) {
    FolderFileSystem files(DefaultFileSystem(), dir_.string());
    settings_ = DefaultRunSettings(kCurrentYear, dir_.string());
    settings_.InGEDFile = input;
    settings_.OutGEDFile = (dir_ / "out.ged").string();
    settings_.SideFileFolder = dir_.string();
    StartRequest request;
    request.living_year = kLivingYear;
    request.options.halt_and_warn = false;
    request.options.review_living_requested = false;
    request.options.review_estimates_requested = false;
    request.forced_living = std::move(forced_living);
    request.options.undated_death_means_dead = undated_death_means_dead_;
    request.options.placeholders = placeholders_;
    request.options.keep_orphans = plain_rules;
    request.options.ignore_restrictions = plain_rules;
    ui_ = std::make_unique<ScriptedUi>();
    return Start(&settings_, request, ui_.get(), &files);
  }

  void ExpectNoScratchFiles() {
    for (const char* name :
         {kWorkFile1, kWorkFile2, kIndiTableName, kFamTableName, kIndOmiTableName,
          kFamOmiTableName, kRecordMarkTableName, kPointerTableName, kCutTableName,
          kFamilyChangeTableName}) {
      EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    }
  }

  std::string Out(const char* name) { return ReadAll(dir_ / name); }

  // Every kept record as in the input apart from the specified changes.
  void ExpectOutputMatchesInput(const std::string& input, const StartResult& result);

  fs::path dir_;
  bool undated_death_means_dead_ = false;
  bool placeholders_ = false;
  RunSettings settings_;
  std::unique_ptr<ScriptedUi> ui_;
};

// Compares an output with its input, given the side lists of the run.
class OutputCheck {
 public:
  OutputCheck(std::map<std::string, std::string> removed,
              std::map<std::string, std::string> estimated)
      : removed_(std::move(removed)), estimated_(std::move(estimated)) {}

  void Run(const std::vector<Record>& in, const std::vector<Record>& out) {
    std::vector<const Record*> source = PairRecords(in, out);
    CheckLeftOutRecords(in, source);
    for (size_t i = 0; i < out.size(); ++i) {
      if (source[i]) CheckKeptRecord(*source[i], out[i]);
    }
  }

 private:
  // The input record each output record came from (null for the own source
  // record).
  static std::vector<const Record*> PairRecords(const std::vector<Record>& in,
                                                const std::vector<Record>& out) {
    std::vector<const Record*> source(out.size(), nullptr);
    size_t next = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      for (size_t j = next; j < in.size() && !source[i]; ++j) {
        if (in[j].lines[0] != out[i].lines[0]) continue;
        source[i] = &in[j];
        next = j + 1;
      }
      bool own_record = out[i].lines == std::vector<std::string>{
                                            "0 @TARNIX40@ SOUR", "1 TEXT Date estimate by TARNIX 4.0."};
      EXPECT_TRUE(source[i] || own_record) << "record not in the input: " << out[i].lines[0];
    }
    return source;
  }

  // Only removed persons and families whose spouses are all removed are gone.
  void CheckLeftOutRecords(const std::vector<Record>& in, const std::vector<const Record*>& source) {
    std::set<const Record*> kept(source.begin(), source.end());
    for (const Record& r : in) {
      if (kept.count(&r)) continue;
      if (r.type == "INDI") {
        EXPECT_TRUE(removed_.count(r.id)) << "person left out: " << r.id;
      } else if (r.type == "FAM") {
        int spouses = 0;
        for (const std::string& line : r.lines) {
          GedcomLineTokens t = SplitGedcomLine(line);
          if (LevelOf(t) != 1 || !(EqualsUpper(t.Field(2), "HUSB") || EqualsUpper(t.Field(2), "WIFE"))) {
            continue;
          }
          ++spouses;
          EXPECT_TRUE(PersonGone(t.Field(3))) << "family " << r.id << " keeps " << line;
        }
        EXPECT_GT(spouses, 0) << "family without spouses left out: " << r.id;
        omitted_families_.insert(r.id);
      } else {
        ADD_FAILURE() << "record left out: " << r.lines[0];
      }
    }
    for (const auto& entry : estimated_) EXPECT_FALSE(removed_.count(entry.first)) << entry.first;
  }

  void CheckKeptRecord(const Record& src, const Record& dst) {
    std::vector<bool> matched = MatchLines(src.lines, dst.lines);
    // Lines left out: links to what is gone, a replaced birth date, and the
    // lines below them. A kept spouse never points to a family left out.
    int skip_level = -1;
    for (size_t j = 0; j < src.lines.size(); ++j) {
      GedcomLineTokens t = SplitGedcomLine(src.lines[j]);
      int level = LevelOf(t);
      if (skip_level >= 0 && level > skip_level) continue;
      skip_level = -1;
      bool fams = level == 1 && t.Count >= 3 && EqualsUpper(t.Field(2), "FAMS");
      if (matched[j]) {
        EXPECT_FALSE(DeadLink(t, level) || (fams && FamilyGone(t.Field(3))))
            << src.lines[0] << ": kept link " << src.lines[j];
        continue;
      }
      bool date = level == 2 && EqualsUpper(t.Field(2), "DATE") && estimated_.count(src.id);
      EXPECT_TRUE(DeadLink(t, level) || date) << src.lines[0] << ": line left out: " << src.lines[j];
      skip_level = level;
    }
    auto e = estimated_.find(dst.id);
    if (dst.type == "INDI" && e != estimated_.end()) {
      EXPECT_EQ(FirstBirthDate(dst.lines), DateLineFor(e->second)) << dst.id;
    }
  }

  // Kept lines come in input order; added lines may stand anywhere. Marks the
  // input lines that were kept.
  static std::vector<bool> MatchLines(const std::vector<std::string>& src,
                                      const std::vector<std::string>& dst) {
    std::vector<bool> matched(src.size(), false);
    size_t at = 0;
    for (const std::string& line : dst) {
      size_t j = at;
      while (j < src.size() && src[j] != line) ++j;
      if (j < src.size()) {
        matched[j] = true;
        at = j + 1;
      } else {
        EXPECT_TRUE(IsAddedLine(line)) << dst[0] << ": line not in the input: " << line;
      }
    }
    return matched;
  }

  bool PersonGone(std::string_view field) const { return removed_.count(Pointer(field)) > 0; }
  bool FamilyGone(std::string_view field) const {
    return omitted_families_.count(Pointer(field)) > 0;
  }

  // A link that points to something left out, which the writer must drop.
  bool DeadLink(const GedcomLineTokens& t, int level) const {
    std::string_view tag = t.Field(2);
    if (level == 1 && t.Count >= 4 && EqualsUpper(tag, "ROLE")) return PersonGone(t.Field(4));
    if (t.Count < 3 || (level != 1 && level != 2)) return false;
    if (EqualsUpper(tag, "FAMC")) return FamilyGone(t.Field(3));
    if (level == 2) return false;
    if (EqualsUpper(tag, "ASSO")) return PersonGone(t.Field(3)) || FamilyGone(t.Field(3));
    for (const char* person_tag : {"HUSB", "WIFE", "CHIL", "ALIA"}) {
      if (EqualsUpper(tag, person_tag)) return PersonGone(t.Field(3));
    }
    return false;
  }

  std::map<std::string, std::string> removed_;    // id -> death text
  std::map<std::string, std::string> estimated_;  // id -> estimate text
  std::set<std::string> omitted_families_;
};

void WholeRunTest::ExpectOutputMatchesInput(const std::string& input, const StartResult& result) {
  std::vector<std::string> out_lines = OutputLines(Out("out.ged"));
  ASSERT_FALSE(out_lines.empty());
  EXPECT_TRUE(IsTrailer(out_lines.back()));
  std::map<std::string, std::string> removed = ListedIds(Out(kAliveFileName));
  std::map<std::string, std::string> estimated = ListedIds(Out(kEstimatesFileName));
  EXPECT_EQ(static_cast<double>(removed.size()), result.state.PersonsRemoved);
  EXPECT_EQ(static_cast<double>(estimated.size()), result.state.EstimatesAdded);
  OutputCheck check(std::move(removed), std::move(estimated));
  check.Run(SplitRecords(InputLines(input)), SplitRecords(out_lines));
}

struct CorpusFile {
  std::string path;
  std::string failure;  // the message of a known input failure; empty when the run must succeed
};

std::vector<CorpusFile> CorpusFiles() {
  std::vector<CorpusFile> files = {{std::string(TARNIX_SOURCE_DIR) + "/examples/family.ged", ""}};
  // Files known to end with an input failure, by name, with its message.
  const std::map<std::string, std::string> failures = {};
  std::vector<std::string> names;
  if (fs::is_directory(TARNIX_CORPUS_DIR)) {
    for (const auto& entry : fs::directory_iterator(TARNIX_CORPUS_DIR)) {
      if (entry.path().extension() == ".ged") names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    auto f = failures.find(name);
    files.push_back({std::string(TARNIX_CORPUS_DIR) + "/" + name, f == failures.end() ? "" : f->second});
  }
  return files;
}

// FNV-1a of a file's bytes: a stable fingerprint for pinning outputs.
uint64_t Fingerprint(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// With orphans kept and privacy marks ignored, every output is byte for byte
// what the specified copy rules gave before what removed persons leave
// behind was followed.
TEST_F(WholeRunTest, PlainCopyRulesGiveTheEarlierOutputByteForByte) {
  const std::map<std::string, uint64_t> pinned = {
      {"family.ged", 0x8235bb4f68ceae72ull},
      {"5.5.1_sample_3.ged", 0xffa50c4e36496c15ull},
      {"TGC551.ged", 0x6e21f2bc6cdb2ea7ull},
      {"TGC55CLF.ged", 0xd56e463f6734ad58ull},
      {"allged.ged", 0x217c592c5119f879ull},
      {"date.ged", 0xd84f69f4132e8d1eull},
      {"imp_sample.ged", 0x371dbe86b2186b9eull},
      {"maximal70.ged", 0xbe70405f0f13c074ull},
      {"minimal70.ged", 0x432603cc7f970f68ull},
      {"pres2020.ged", 0x52aa22b98020c6cbull},
      {"remarriage1.ged", 0x6374e1708ba4a22aull},
      {"remarriage2.ged", 0x69f1076d520854baull},
      {"royal92.ged", 0xb23d031117ffc798ull},
      {"same-sex-marriage.ged", 0x8b8097d9737cf4b5ull},
      {"unicode-littleendian-crlf.ged", 0x16136e117980b37aull},  // read as UTF-8
      {"voidptr.ged", 0x8b8097d9737cf4b5ull},
      {"xref.ged", 0x702114f1e8a5671dull},
  };
  std::vector<CorpusFile> files = CorpusFiles();
  if (files.size() < 2) GTEST_SKIP() << "no corpus at " << TARNIX_CORPUS_DIR;
  for (const CorpusFile& file : files) {
    if (!file.failure.empty()) continue;
    std::string name = fs::path(file.path).filename().string();
    SCOPED_TRACE(name);
    ASSERT_EQ(Run(file.path, {}, /*plain_rules=*/true).end, RunEnd::kDone);
    auto pin = pinned.find(name);
    ASSERT_NE(pin, pinned.end()) << "no pinned output";
    EXPECT_EQ(Fingerprint(Out("out.ged")), pin->second);
  }
}

TEST_F(WholeRunTest, EveryCorpusFileRunsToItsEnd) {
  std::vector<CorpusFile> files = CorpusFiles();
  if (files.size() < 2) GTEST_SKIP() << "no corpus at " << TARNIX_CORPUS_DIR;
  for (const CorpusFile& file : files) {
    SCOPED_TRACE(file.path);
    StartResult result = Run(file.path, {}, /*plain_rules=*/true);
    ExpectNoScratchFiles();
    if (!file.failure.empty()) {
      EXPECT_EQ(result.end, RunEnd::kFailed);
      ASSERT_FALSE(ui_->messages.empty());
      EXPECT_EQ(ui_->messages.back().text.substr(0, file.failure.size()), file.failure);
      EXPECT_FALSE(fs::exists(dir_ / "out.ged"));
      continue;
    }
    ASSERT_EQ(result.end, RunEnd::kDone);
    ASSERT_FALSE(ui_->messages.empty());
    EXPECT_EQ(ui_->messages.back().text, "Done!");
    EXPECT_EQ(ui_->messages.size(), 1u);
    ExpectOutputMatchesInput(file.path, result);
    // Whatever the file's character set, the lists are readable text.
    for (const char* list : {kAliveFileName, kEstimatesFileName, kErrorsFileName}) {
      EXPECT_TRUE(IsValidUtf8(Out(list))) << list;
    }
    EXPECT_TRUE(IsValidUtf8(Out("out.ged")) || !result.state.InputFromUtf16);
    fs::remove(dir_ / "out.ged");
  }
}

// What a published file must never hold after removals: a pointer to a record
// it does not hold, or anything but links and bookkeeping in a family that
// lost a spouse, or a child count in a family that lost a child.
void ExpectNothingLeftBehind(const std::vector<Record>& in, const std::vector<Record>& out,
                             const std::map<std::string, std::string>& removed) {
  std::set<std::string> ids;
  for (const Record& r : out) {
    if (!r.id.empty()) ids.insert(r.id);
  }
  for (const Record& r : out) {
    for (const std::string& line : r.lines) {
      GedcomLineTokens t = SplitGedcomLine(line);
      std::string_view id = PointerId(t);
      if (id.empty() && t.Count >= 4 && EqualsUpper(t.Field(2), "ROLE")) id = UnwrapXref(t.Field(4));
      if (!id.empty()) {
        EXPECT_TRUE(ids.count(Pointer("@" + std::string(id) + "@"))) << r.lines[0] << ": " << line;
      }
    }
  }
  std::map<std::string, const Record*> families;
  for (const Record& r : out) {
    if (r.type == "FAM") families[r.id] = &r;
  }
  for (const Record& r : in) {
    auto kept = families.find(r.id);
    if (r.type != "FAM" || kept == families.end()) continue;
    bool lost_spouse = false, lost_child = false;
    for (const std::string& line : r.lines) {
      GedcomLineTokens t = SplitGedcomLine(line);
      if (LevelOf(t) != 1 || !removed.count(Pointer(t.Field(3)))) continue;
      if (EqualsUpper(t.Field(2), "CHIL")) {
        lost_child = true;
      } else if (EqualsUpper(t.Field(2), "HUSB") || EqualsUpper(t.Field(2), "WIFE")) {
        lost_spouse = true;
      }
    }
    for (const std::string& line : kept->second->lines) {
      GedcomLineTokens t = SplitGedcomLine(line);
      if (LevelOf(t) != 1) continue;
      std::string tag;
      for (char c : t.Field(2)) tag += UpperAscii(c);
      static const std::set<std::string> kKept = {"HUSB", "WIFE", "CHIL", "REFN", "RIN", "_UID",
                                                  "CHAN"};
      if (lost_spouse) {
        EXPECT_TRUE(kKept.count(tag)) << r.lines[0] << " lost a spouse: " << line;
      }
      if (lost_child) {
        EXPECT_NE(tag, "NCHI") << r.lines[0] << " lost a child: " << line;
      }
    }
  }
}

TEST_F(WholeRunTest, EveryCorpusFileLeavesNothingBehind) {
  std::vector<CorpusFile> files = CorpusFiles();
  if (files.size() < 2) GTEST_SKIP() << "no corpus at " << TARNIX_CORPUS_DIR;
  for (const CorpusFile& file : files) {
    if (!file.failure.empty()) continue;
    SCOPED_TRACE(file.path);
    StartResult result = Run(file.path);
    ASSERT_EQ(result.end, RunEnd::kDone);
    ExpectNoScratchFiles();
    std::vector<Record> out = SplitRecords(OutputLines(Out("out.ged")));
    ExpectNothingLeftBehind(SplitRecords(InputLines(file.path)), out, ListedIds(Out(kAliveFileName)));
    fs::remove(dir_ / "out.ged");
  }
}

// No dates at all: both men are taken to have married by 2024 - 16, so both
// are born before 2008 and projected to die in 2108, after the living year.
// With both spouses gone the family goes too. No source records and no
// citations: the own source record is added.
TEST_F(WholeRunTest, SameSexMarriageWorkedByHand) {
  TARNIX_SKIP_WITHOUT_CORPUS();
  StartResult result = Run(std::string(TARNIX_CORPUS_DIR) + "/same-sex-marriage.ged");
  ASSERT_EQ(result.end, RunEnd::kDone);
  EXPECT_EQ(Out("out.ged"),
            "\xEF\xBB\xBF" "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n0 @TARNIX40@ SOUR\r\n"
            "1 TEXT Date estimate by TARNIX 4.0.\r\n0 TRLR\r\n");
  EXPECT_EQ(Out(kAliveFileName),
            "@I1@ John /Doe/,M,Before 2008,2108\r\n@I2@ Richard /Roe/,M,Before 2008,2108\r\n");
  EXPECT_EQ(Out(kEstimatesFileName), "");
  EXPECT_EQ(result.state.PersonsRemoved, 2);
  EXPECT_EQ(result.state.FamiliesRemoved, 1);
  EXPECT_EQ(result.state.EstimatesAdded, 0);
}

// John married Jane in 1911 and Mary in 1913; Mary died in 1914. Each spouse
// was of marriage age at the first marriage (John 16: 1895; Jane 14: 1897;
// Mary, no sex, 14: 1899) and at most 100 at the latest event (John 1913,
// Jane 1911, Mary 1914). Everyone is then dead by 2000 and gets the range.
TEST_F(WholeRunTest, RemarriageWorkedByHand) {
  TARNIX_SKIP_WITHOUT_CORPUS();
  StartResult result = Run(std::string(TARNIX_CORPUS_DIR) + "/remarriage1.ged");
  ASSERT_EQ(result.end, RunEnd::kDone);
  EXPECT_TRUE(fs::exists(dir_ / kAliveFileName));  // requested: created though empty
  EXPECT_EQ(Out(kAliveFileName), "");
  EXPECT_EQ(Out(kEstimatesFileName),
            "@I1@ John Q /Public/,M,Between 1813 and 1895\r\n"
            "@I2@ Jane /Doe/,F,Between 1811 and 1897\r\n"
            "@I3@ Mary /Roe/,U,Between 1814 and 1899\r\n");
  EXPECT_EQ(Out("out.ged"),
            "\xEF\xBB\xBF" "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n"
            "0 @I1@ INDI\r\n1 NAME John Q /Public/\r\n1 SEX M\r\n1 FAMS @F1@\r\n1 FAMS @F2@\r\n"
            "1 BIRT\r\n2 DATE BET 1813 AND 1895\r\n2 SOUR @TARNIX40@\r\n"
            "0 @I2@ INDI\r\n1 NAME Jane /Doe/\r\n1 SEX F\r\n1 FAMS @F1@\r\n"
            "1 BIRT\r\n2 DATE BET 1811 AND 1897\r\n2 SOUR @TARNIX40@\r\n"
            "0 @I3@ INDI\r\n1 NAME Mary /Roe/\r\n1 DEAT\r\n2 DATE 1 MAR 1914\r\n1 FAMS @F2@\r\n"
            "1 BIRT\r\n2 DATE BET 1814 AND 1899\r\n2 SOUR @TARNIX40@\r\n"
            "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n2 DATE 1 APR 1911\r\n"
            "1 DIV\r\n2 DATE 2 MAY 1912\r\n1 MARR\r\n2 DATE 4 JUL 1914\r\n"
            "0 @F2@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I3@\r\n1 MARR\r\n2 DATE 3 JUN 1913\r\n"
            "0 @TARNIX40@ SOUR\r\n1 TEXT Date estimate by TARNIX 4.0.\r\n0 TRLR\r\n");
  EXPECT_EQ(result.state.EstimatesAdded, 3);
  EXPECT_EQ(result.state.PersonsRemoved, 0);
}

// Mary on the forced-living list: removed although she died in 1914 (her
// birth, known only as before her death, shows as "Before 1899"). A forced
// person who died before the living year leaves her family in place, so John's
// second family stays, but having lost a spouse it keeps only its link to him.
TEST_F(WholeRunTest, ForcedLivingPersonWhoDiedLongAgo) {
  TARNIX_SKIP_WITHOUT_CORPUS();
  StartResult result =
      Run(std::string(TARNIX_CORPUS_DIR) + "/remarriage1.ged", {MakeXrefKey("I3")});
  ASSERT_EQ(result.end, RunEnd::kDone);
  EXPECT_EQ(Out(kAliveFileName), "@I3@ Mary /Roe/,U,Before 1899,1914\r\n");
  std::string out = Out("out.ged");
  EXPECT_EQ(out.find("0 @I3@ INDI"), std::string::npos);
  EXPECT_NE(out.find("0 @F2@ FAM\r\n1 HUSB @I1@\r\n0 @TARNIX40@ SOUR\r\n"), std::string::npos);
  EXPECT_NE(out.find("1 FAMS @F2@\r\n"), std::string::npos);
  EXPECT_EQ(result.state.PersonsRemoved, 1);
  EXPECT_EQ(result.state.FamiliesRemoved, 0);
  EXPECT_EQ(result.state.EstimatesAdded, 2);
}

// Two INDI records share the id I1, out of order, which the first pass lets
// through: the one born in 1990 is living, the other died in 1900 and gets an
// estimate. The output cannot tell them apart, so neither is published.
TEST_F(WholeRunTest, AnIdSharedByALivingPersonPublishesNoRecordOfIt) {
  const std::string input = (dir_ / "twins.ged").string();
  std::ofstream(input, std::ios::binary)
      << "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Living /Young/\r\n1 BIRT\r\n2 DATE 1990\r\n"
         "0 @I2@ INDI\r\n1 NAME Other /Person/\r\n1 BIRT\r\n2 DATE 1800\r\n1 DEAT\r\n"
         "2 DATE 1870\r\n0 @I1@ INDI\r\n1 NAME Dead /Old/\r\n1 DEAT\r\n2 DATE 1900\r\n"
         "0 TRLR\r\n";
  StartResult result = Run(input);
  ASSERT_EQ(result.end, RunEnd::kDone);
  EXPECT_EQ(Out(kAliveFileName), "@I1@ Living /Young/,U,1990,2090\r\n");
  EXPECT_EQ(Out("out.ged"),
            "0 HEAD\r\n0 @I2@ INDI\r\n1 NAME Other /Person/\r\n1 BIRT\r\n2 DATE 1800\r\n"
            "1 DEAT\r\n2 DATE 1870\r\n0 @TARNIX40@ SOUR\r\n"
            "1 TEXT Date estimate by TARNIX 4.0.\r\n0 TRLR\r\n");
}

// With every death record meaning dead, no person of any corpus file who has
// a DEAT, BURI or CREM record is listed as living, and the output still points
// only to what it holds.
TEST_F(WholeRunTest, WithUndatedDeathsMeaningDeadNoOneWithADeathRecordIsLiving) {
  std::vector<CorpusFile> files = CorpusFiles();
  if (files.size() < 2) GTEST_SKIP() << "no corpus at " << TARNIX_CORPUS_DIR;
  undated_death_means_dead_ = true;
  for (const CorpusFile& file : files) {
    if (!file.failure.empty()) continue;
    SCOPED_TRACE(file.path);
    StartResult result = Run(file.path);
    ASSERT_EQ(result.end, RunEnd::kDone);
    std::set<std::string> with_death;
    const std::vector<Record> in = SplitRecords(InputLines(file.path));
    ExpectNothingLeftBehind(in, SplitRecords(OutputLines(Out("out.ged"))),
                            ListedIds(Out(kAliveFileName)));
    for (const Record& r : in) {
      if (r.type != "INDI") continue;
      for (const std::string& line : r.lines) {
        GedcomLineTokens t = SplitGedcomLine(line);
        if (LevelOf(t) != 1) continue;
        for (const char* tag : {"DEAT", "BURI", "CREM"}) {
          if (EqualsUpper(t.Field(2), tag)) with_death.insert(r.id);
        }
      }
    }
    for (const auto& [id, last_field] : ListedIds(Out(kAliveFileName))) {
      // A privacy mark forces the person living, as the forced-living list does.
      if (last_field == "RESN") continue;
      EXPECT_FALSE(with_death.count(id)) << id << " has a death record but is listed as living";
    }
    fs::remove(dir_ / "out.ged");
  }
}

// With placeholders every person of every corpus file keeps its record, and a
// living person's record tells nothing but its id and its family links.
TEST_F(WholeRunTest, PlaceholdersKeepEveryPersonAndTellNothingOfTheLiving) {
  std::vector<CorpusFile> files = CorpusFiles();
  if (files.size() < 2) GTEST_SKIP() << "no corpus at " << TARNIX_CORPUS_DIR;
  placeholders_ = true;
  for (const CorpusFile& file : files) {
    if (!file.failure.empty()) continue;
    SCOPED_TRACE(file.path);
    StartResult result = Run(file.path);
    ASSERT_EQ(result.end, RunEnd::kDone);
    std::vector<Record> in = SplitRecords(InputLines(file.path));
    std::vector<Record> out = SplitRecords(OutputLines(Out("out.ged")));
    std::map<std::string, std::string> living = ListedIds(Out(kAliveFileName));
    EXPECT_EQ(static_cast<double>(living.size()), result.state.PlaceholdersWritten);
    std::set<std::string> in_persons, out_persons;
    for (const Record& r : in) {
      if (r.type == "INDI") in_persons.insert(r.id);
    }
    for (const Record& r : out) {
      if (r.type != "INDI") continue;
      out_persons.insert(r.id);
      if (!living.count(r.id)) continue;
      ASSERT_GE(r.lines.size(), 2u);
      GedcomLineTokens start = SplitGedcomLine(r.lines[0]);
      EXPECT_TRUE(start.Count == 3 && start.Field(1) == "0" && start.Field(3) == "INDI")
          << r.lines[0];
      EXPECT_EQ(r.lines[1], "1 NAME Living //");
      for (size_t i = 2; i < r.lines.size(); ++i) {
        GedcomLineTokens t = SplitGedcomLine(r.lines[i]);
        EXPECT_TRUE(t.Count == 3 && LevelOf(t) == 1 &&
                    (EqualsUpper(t.Field(2), "FAMC") || EqualsUpper(t.Field(2), "FAMS")))
            << r.id << ": " << r.lines[i];
      }
    }
    EXPECT_EQ(in_persons, out_persons);
    ExpectNothingLeftBehind(in, out, living);
    fs::remove(dir_ / "out.ged");
  }
}

}  // namespace
}  // namespace tarnix
