// The extraction pass. One record at a time: an INDI record gathers the
// person's dated events, sex, name and family links, is summarised and
// checked, and becomes an IndiTable record and, when anything about the
// person remains open, a person work record; a FAM record becomes a FamTable
// record. Every other record is passed over. Per record only the working
// values below are held in memory.
#include "extract/first_pass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "base/ascii.h"
#include "base/explain.h"
#include "base/text_encoding.h"
#include "dates/date_interpreter.h"
#include "estimate/person_dates.h"
#include "estimate/work_record.h"
#include "gedcom/gedcom_line.h"
#include "gedcom/line_reader.h"
#include "base/xref_key.h"
#include "base/line_writer.h"
#include "base/run_context.h"
#include "base/run_ui.h"
#include "tables/tables.h"

namespace tarnix {
namespace {

// Tag tables: a tag selects entry k when its first occurrence in the text
// begins at 1-based position 5k, so a leading part of a tag selects the first
// entry that begins with it. A tag found anywhere else selects nothing; the
// next table is consulted only when the tag does not occur at all.
constexpr std::string_view kIndiTags =
    "    NAME SEX  BIRT BARM BASM BAPM CHR  DEAT BURI CREM FAMS FAMC";
constexpr std::string_view kIndiEventTags =
    "    ARVL BLES CENS CHRA CONF DPRT EDUC EMIG EVEN FCOM GRAD IMMI MIGR MILI MOVE NATU OATH "
    "OCCU ORDN PROB RESI RETI TITL WILL";
constexpr std::string_view kAdoptionTags = "    ADOP";
constexpr std::string_view kFamTags = "    HUSB WIFE MARR CHIL";
constexpr std::string_view kFamEventTags =
    "    ANUL BLES CENS DIV  DIVF EVEN ENGA MARB MARC MARL MARS";

enum IndiTag { kName = 1, kSex, kBirt, kBarm, kBasm, kBapm, kChr, kDeat, kBuri, kCrem, kFams, kFamc };
enum FamTag { kHusb = 1, kWife, kMarr, kChil };
constexpr int kFirstPreMarriageEvent = 7;  // ENGA, MARB, MARC, MARL, MARS
constexpr float kPreMarriageYears = 2;
constexpr float kBarMitzvahAge = 13;
constexpr size_t kMaxNameLength = 77;

constexpr int kAbsent = -1;

// Entry of `upper_tag` in `table`: k >= 1, 0 when found elsewhere, kAbsent
// when it does not occur.
int FindTag(std::string_view table, std::string_view upper_tag) {
  size_t pos = table.find(upper_tag);
  if (pos == std::string_view::npos) return kAbsent;
  return (pos + 1) % 5 == 0 ? static_cast<int>((pos + 1) / 5) : 0;
}

enum class IndiGroup { kNone, kBirth, kChristening, kDeath, kBurial, kOtherEvent, kAdoption };
enum class FamGroup { kNone, kMarriage, kFamilyEvent };

// What a level-1 tag of an individual means.
struct IndiTagMeaning {
  int main = 0;          // entry of kIndiTags, 0 = none
  bool other_event = false;
  bool adoption = false;
};

// What a family's level-1 tag means: the entry of kFamTags (kAbsent when
// not there) and, when absent, of kFamEventTags.
struct FamTagMeaning {
  int main = kAbsent;
  int event = kAbsent;
};

// What the tag tables answer depends on the tag alone, and a file uses a few
// dozen tags: the answers are kept by the tag, upper-cased.
template <class Meaning>
class TagMemo {
 public:
  // The tag's upper-case letters and its length; 0 (not kept) for a tag of
  // more than seven characters.
  static uint64_t KeyOf(std::string_view tag) {
    if (tag.size() > 7) return 0;
    uint64_t key = static_cast<uint64_t>(tag.size() + 1) << 56;
    for (size_t i = 0; i < tag.size(); ++i) {
      key |= static_cast<uint64_t>(static_cast<unsigned char>(UpperAscii(tag[i]))) << (8 * i);
    }
    return key;
  }
  const Meaning* Find(uint64_t key) const {
    const Entry& e = entries_[Slot(key)];
    return key != 0 && e.key == key ? &e.meaning : nullptr;
  }
  void Keep(uint64_t key, const Meaning& meaning) {
    if (key != 0) entries_[Slot(key)] = Entry{key, meaning};
  }

 private:
  static constexpr int kSlotBits = 6;
  static size_t Slot(uint64_t key) {
    return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> (64 - kSlotBits));
  }
  struct Entry {
    uint64_t key = 0;
    Meaning meaning{};
  };
  std::array<Entry, size_t{1} << kSlotBits> entries_{};
};

// The name of a NAME line: the text after the tag field and its blanks, in
// UTF-8 from the file's character set, at most 77 characters, without
// trailing blanks. Taking it after the tag field (not at a fixed offset)
// keeps padded lines and short tags ("1 NAM x") intact. The name is shown in
// questions and written into the side lists, so it is converted here, once.
std::string NameOf(std::string_view line, const GedcomLineTokens& tokens, TextCharset charset) {
  std::string_view tag = tokens.Field(2);
  size_t after_tag = static_cast<size_t>(tag.data() - line.data()) + tag.size();
  std::string_view rest = TrimLeadingBlanks(line.substr(std::min(after_tag, line.size())));
  // Enough of the line for 77 characters, marks stacked on letters alike.
  std::string text = TextToUtf8(Utf8Prefix(rest, kMaxNameLength * 8), charset);
  return std::string(TrimTrailingBlanks(Utf8Prefix(text, kMaxNameLength)));
}

// The sex letter of a SEX value: its first character, upper-cased; "U" when
// that is not a letter. Lower case stays free for the forced-living mark and
// the code can never hold a comma.
char SexLetterOf(std::string_view value) {
  char c = value.empty() ? 'U' : UpperAscii(value.front());
  return (c >= 'A' && c <= 'Z') ? c : 'U';
}

int16_t Flag(bool set) { return set ? -1 : 0; }

// The person's IndiTable record; the estimate starts at the record's floor.
IndiRecord IndiRecordOf(const XrefKey& key, const PersonDateSummary& sum) {
  IndiRecord r;
  r.XrefId = key;
  r.BirthHigh = sum.BirthHigh;
  r.BirthAfter = Flag(sum.BirthAfter);
  r.BirthLow = sum.BirthFloor;
  r.BirthBefore = Flag(sum.BirthBefore);
  r.DeathYear = sum.DeathYear;
  r.DeathAfter = Flag(sum.DeathAfter);
  return r;
}

// Working values of one individual.
struct Individual {
  XrefKey key = kBlankKey;
  char sex = 'U';
  bool estimate_wanted = false;
  bool forced_living = false;
  bool regarded_dead = false;
  bool death_record = false;  // a DEAT, BURI or CREM line, dated or not
  std::string name;
  XrefKey parent_family = kBlankKey;
  std::array<XrefKey, kMaxSpouseFamilies> families{};
  int family_count = 0;
  PersonEventDates dates;
  IndiGroup group = IndiGroup::kNone;
  bool bar_mitzvah = false;  // the open birth group is BARM or BASM
  bool traced = false;       // the person being explained
  std::string event_tag;     // the open level-1 tag, kept only when traced
  bool restricted = false;   // a privacy mark: regarded as living

  void Start(const XrefKey& k) {
    key = k;
    sex = 'U';
    estimate_wanted = forced_living = regarded_dead = death_record = false;
    name.assign(2, '/');
    parent_family = kBlankKey;
    family_count = 0;
    dates = PersonEventDates();
    group = IndiGroup::kNone;
    bar_mitzvah = false;
    restricted = false;
  }
};

// Working values of one family.
struct Family {
  FamRecord record;
  YearRange marriage;
  float earliest_event = kNoYearHigh;
  bool has_event_year = false;
  FamGroup group = FamGroup::kNone;
  bool pre_marriage = false;  // the open family event comes before a marriage

  void Start(const XrefKey& k) {
    record = FamRecord();
    record.XrefId = k;
    marriage = YearRange();
    earliest_event = kNoYearHigh;
    has_event_year = false;
    group = FamGroup::kNone;
    pre_marriage = false;
  }
};

class ExtractionPass {
 public:
  ExtractionPass(RunContext* ctx, GedcomLineReader* reader, std::string* line,
                 GedcomLineTokens* tokens, LineWriter* work_file, LineObserver* observer)
      : ctx_(ctx),
        reader_(reader),
        line_(*line),
        tokens_(*tokens),
        work_(work_file),
        observer_(observer),
        dates_(ctx->settings.LatestValidYear) {}

  Status Run();
  std::string_view line() const { return line_; }

 private:
  Status NextLine();
  Status Fail() const { return Status::InputError(std::string(line_)); }
  std::string_view UpperTag();
  bool TagIs(std::string_view upper) const { return EqualsUpper(tokens_.Field(2), upper); }
  // The key of field 3 as an xref; InputError unless there are three fields
  // and the field is an id in "@". GEDCOM 7's null pointer "@VOID@" gives
  // the blank key: the line links nothing.
  Status KeyOfField3(XrefKey* key);
  Status RecordKey(XrefKey* previous, bool* in_order, XrefKey* key);
  YearRange InterpretDate() { return dates_.Interpret(line_); }

  Status SkipRecord();
  Status ReadIndividual();
  Status IndiLevel1();
  Status IndiLevel2();
  Status IndiDate();
  IndiTagMeaning LookUpIndiTag();
  FamTagMeaning LookUpFamTag();
  Status EndIndividual();
  Status DecideInterest(const PersonDateSummary& sum, bool* of_interest);
  void WriteWorkRecord(const PersonDateSummary& sum);
  Status IsForcedLiving(bool* forced);
  void ExplainOwnDate(const YearRange& date);
  void ExplainSummary(const PersonDateSummary& sum, bool of_interest);
  bool IsRegardedDead() const;
  Status ReadFamily();
  Status FamLevel1();
  Status FamLevel2();
  Status EndFamily();

  RunContext* ctx_;
  GedcomLineReader* reader_;
  std::string_view line_;  // in the reader's block: valid until the next line is read
  GedcomLineTokens& tokens_;
  LineWriter* work_;
  LineObserver* observer_;
  DateLineReader dates_;
  std::string upper_tag_;
  TagMemo<IndiTagMeaning> indi_tags_;
  TagMemo<FamTagMeaning> fam_tags_;
  XrefKey previous_indi_ = kBlankKey;
  XrefKey previous_fam_ = kBlankKey;
  Individual person_;
  Family family_;
  PersonWorkRecord work_record_;
};

Status ExtractionPass::NextLine() {
  ctx_->state.LineNumber += 1;
  Status s = reader_->ReadLineView(&line_);
  if (s.ok()) {
    SplitGedcomLine(line_, &tokens_);
  } else {
    tokens_ = GedcomLineTokens();
  }
  if (s.ok() && observer_) observer_->OnLine(line_, tokens_);
  return s;
}

std::string_view ExtractionPass::UpperTag() {
  std::string_view tag = tokens_.Field(2);
  upper_tag_.resize(tag.size());
  std::transform(tag.begin(), tag.end(), upper_tag_.begin(), UpperAscii);
  return upper_tag_;
}

Status ExtractionPass::KeyOfField3(XrefKey* key) {
  if (tokens_.Count >= 3 && tokens_.Field(3) == kVoidPointer) {
    *key = kBlankKey;
    return Status::Ok();
  }
  std::string_view id = tokens_.Count >= 3 ? UnwrapXref(tokens_.Field(3)) : std::string_view();
  if (id.empty()) return Fail();
  *key = MakeXrefKey(id);
  return Status::Ok();
}

// A repeat of the last key of the ascending run is a duplicated record; the
// run's order flag and last key follow only while the keys ascend.
Status ExtractionPass::RecordKey(XrefKey* previous, bool* in_order, XrefKey* key) {
  std::string_view id = UnwrapXref(tokens_.Field(2));
  if (id.empty()) return Fail();
  *key = MakeXrefKey(id);
  if (*key == *previous) return Fail();
  if (*in_order) {
    *in_order = CompareXrefKeys(*key, *previous) > 0;
    *previous = *key;
  }
  return Status::Ok();
}

Status ExtractionPass::Run() {
  RunState& state = ctx_->state;
  for (;;) {
    // Here the line is a level-0 line with at least two fields.
    if (!ProgressStep(ctx_->ui, InputProgress(reader_->consumed(), state.ProgressFactor))) {
      return Status::UserQuit();
    }
    Status s;
    if (tokens_.Count >= 3 && EqualsUpper(tokens_.Field(3), "INDI")) {
      s = ReadIndividual();
    } else if (tokens_.Count >= 3 && EqualsUpper(tokens_.Field(3), "FAM")) {
      s = ReadFamily();
    } else if (tokens_.Count == 2 && EqualsUpper(tokens_.Field(2), "TRLR")) {
      return work_->status();
    } else {
      if (tokens_.Count >= 3 && EqualsUpper(tokens_.Field(3), "SOUR")) {
        state.HasSourceRecords = true;
        // Exact case: xref ids keep their case, so "@tarnix40@" is another
        // record and ours is still due.
        if (tokens_.Field(2) == kOwnSourceXref) state.HasOwnSourceRecord = true;
      }
      s = SkipRecord();
    }
    if (!s.ok()) return s;
  }
}

Status ExtractionPass::SkipRecord() {
  for (;;) {
    Status s = NextLine();
    if (!s.ok()) return s;
    if (tokens_.Count >= 2 && tokens_.Field(1) == "0") return Status::Ok();
  }
}

// ---- Individuals ----

Status ExtractionPass::ReadIndividual() {
  XrefKey key;
  Status s = RecordKey(&previous_indi_, &ctx_->state.IndiInOrder, &key);
  if (!s.ok()) return s;
  person_.Start(key);
  person_.traced = IsTraced(ctx_->settings, key);
  for (;;) {
    s = NextLine();
    if (!s.ok()) return s;
    if (tokens_.Count < 2) return Fail();
    std::string_view level = tokens_.Field(1);
    if (level == "0") return EndIndividual();
    s = level == "1" ? IndiLevel1() : IndiLevel2();
    if (!s.ok()) return s;
  }
}

IndiTagMeaning ExtractionPass::LookUpIndiTag() {
  const uint64_t key = indi_tags_.KeyOf(tokens_.Field(2));
  if (const IndiTagMeaning* known = indi_tags_.Find(key)) return *known;
  std::string_view tag = UpperTag();
  IndiTagMeaning m;
  int k = FindTag(kIndiTags, tag);
  if (k != kAbsent) {
    m.main = k;
  } else if ((k = FindTag(kIndiEventTags, tag)) != kAbsent) {
    m.other_event = k > 0;
  } else {
    m.adoption = FindTag(kAdoptionTags, tag) > 0;
  }
  indi_tags_.Keep(key, m);
  return m;
}

Status ExtractionPass::IndiLevel1() {
  IndiTagMeaning m = LookUpIndiTag();
  if (person_.traced) person_.event_tag = UpperTag();
  Individual& p = person_;
  p.group = m.other_event ? IndiGroup::kOtherEvent
            : m.adoption  ? IndiGroup::kAdoption
                          : IndiGroup::kNone;
  switch (m.main) {
    case kName:
      if (p.name == "//") p.name = NameOf(line_, tokens_, ctx_->state.InputCharset);
      break;
    case kSex:
      if (tokens_.Count < 3) return Fail();
      if (p.sex == 'U') p.sex = SexLetterOf(tokens_.Field(3));
      break;
    case kBirt:
    case kBarm:
    case kBasm:
      p.group = IndiGroup::kBirth;
      p.bar_mitzvah = m.main != kBirt;
      break;
    case kBapm:
    case kChr:
      p.group = IndiGroup::kChristening;
      break;
    case kDeat:
      p.group = IndiGroup::kDeath;
      p.death_record = true;
      break;
    case kBuri:
    case kCrem:
      p.group = IndiGroup::kBurial;
      p.death_record = true;
      break;
    case kFams: {
      if (tokens_.Count < 3) return Fail();
      if (p.family_count == kMaxSpouseFamilies) break;  // the 17th and later are ignored
      Status s = KeyOfField3(&p.families[static_cast<size_t>(p.family_count)]);
      if (!s.ok()) return s;
      if (p.families[static_cast<size_t>(p.family_count)] != kBlankKey) p.family_count += 1;
      break;
    }
    case kFamc: {
      XrefKey key;
      Status s = KeyOfField3(&key);
      if (!s.ok()) return s;
      if (p.parent_family == kBlankKey) p.parent_family = key;
      break;
    }
    default:
      if (!ctx_->settings.IgnoreRestrictions && IsPrivacyMark(line_, tokens_)) p.restricted = true;
      break;
  }
  return Status::Ok();
}

Status ExtractionPass::IndiLevel2() {
  Individual& p = person_;
  if (p.group == IndiGroup::kNone || tokens_.Field(1) != "2") return Status::Ok();
  if (TagIs("DATE")) return IndiDate();
  if (TagIs("SOUR")) {
    ctx_->state.HasEventCitations = true;
  } else if (TagIs("FAMC") && p.parent_family == kBlankKey &&
             (p.group == IndiGroup::kBirth || p.group == IndiGroup::kChristening ||
              p.group == IndiGroup::kAdoption)) {
    return KeyOfField3(&p.parent_family);
  }
  return Status::Ok();
}

// A DATE line under an event: counts while its slot is still Invalid (the
// other events take every date toward the earliest event year).
Status ExtractionPass::IndiDate() {
  PersonEventDates& d = person_.dates;
  YearRange* slot = nullptr;
  switch (person_.group) {
    case IndiGroup::kBirth: slot = &d.BirthDate; break;
    case IndiGroup::kChristening: slot = &d.ChristeningDate; break;
    case IndiGroup::kDeath: slot = &d.DeathDate; break;
    case IndiGroup::kBurial: slot = &d.BurialDate; break;
    case IndiGroup::kAdoption:
      if (!d.BirthDate.Invalid) return Status::Ok();
      break;
    default: break;
  }
  if (slot != nullptr && !slot->Invalid) return Status::Ok();
  if (tokens_.Count < 3) return Fail();
  YearRange date = InterpretDate();
  if (person_.traced) ExplainOwnDate(date);
  if (slot != nullptr) {
    if (person_.group == IndiGroup::kBirth && person_.bar_mitzvah && !date.Invalid) {
      date.HighYear -= kBarMitzvahAge;
      date.LowYear -= kBarMitzvahAge;
    }
    *slot = date;
  } else if (!date.Invalid && !date.After && !date.Before) {
    d.EarliestEventYear = std::min(d.EarliestEventYear, date.HighYear);
    d.HasEventYear = true;
  }
  return Status::Ok();
}

Status ExtractionPass::IsForcedLiving(bool* forced) {
  *forced = false;
  if (!ctx_->settings.ForcedLivingPresent || ctx_->ind_omi == nullptr) return Status::Ok();
  RecordNumber found = 0;
  Status s = ctx_->ind_omi->FindXrefId(person_.key, &found);
  *forced = found > 0;
  return s;
}

Status ExtractionPass::EndIndividual() {
  PersonDateSummary sum;
  Status s = SummarizePersonDates(ctx_, person_.dates, person_.name, person_.key, &sum);
  if (s.ok()) s = ctx_->indi->AppendRecord(IndiRecordOf(person_.key, sum));
  bool of_interest = false;
  if (s.ok()) s = DecideInterest(sum, &of_interest);
  if (s.ok() && person_.traced) ExplainSummary(sum, of_interest);
  if (!s.ok() || !of_interest) return s;
  WriteWorkRecord(sum);
  return work_->status();
}

// "BIRT: ABT 1850 -> 1850 to 1850".
void ExtractionPass::ExplainOwnDate(const YearRange& date) {
  std::string_view line = line_;
  std::string_view tag = tokens_.Field(2);
  size_t after_tag = static_cast<size_t>(tag.data() - line.data()) + tag.size();
  std::string text = "Own date " + person_.event_tag + ":" +
                     TextToUtf8(line.substr(after_tag), ctx_->state.InputCharset) + " -> ";
  if (date.Invalid) {
    text += "no usable year";
  } else {
    text += ExplainYear(date.LowYear) + " to " + ExplainYear(date.HighYear);
    if (date.After) text += " (or after)";
    if (date.Before) text += " (or before)";
  }
  Explain(&ctx_->state, text);
}

void ExtractionPass::ExplainSummary(const PersonDateSummary& sum, bool of_interest) {
  const Individual& p = person_;
  std::string text = "Own dates give: birth " + ExplainYear(sum.BirthFloor) + " to " +
                     ExplainYear(sum.BirthHigh) + (sum.BirthAfter ? " (or after)" : "") +
                     (sum.BirthBefore ? " (or before)" : "") + ", death by " +
                     ExplainYear(sum.DeathYear) + (sum.DeathAfter ? " (or after)" : "");
  Explain(&ctx_->state, text);
  if (p.forced_living) Explain(&ctx_->state, "On the forced-living list.");
  if (p.regarded_dead) {
    Explain(&ctx_->state, p.death_record && ctx_->settings.UndatedDeathMeansDead
                              ? "Regarded as dead: has a death, burial or cremation record."
                              : "Regarded as dead: on the list of persons regarded as dead.");
  }
  if (!of_interest) {
    Explain(&ctx_->state, "Decision: not living (the own dates settle it: death before " +
                              ExplainYear(ctx_->settings.LivingYear) +
                              "); no estimate needed.");
  }
}

// Of interest: a birth not pinned to one year, a death (actual or projected)
// not before the living year, or a place on the forced-living list. Marks
// the person as wanting an estimate and as forced living.
Status ExtractionPass::DecideInterest(const PersonDateSummary& sum, bool* of_interest) {
  const RunSettings& set = ctx_->settings;
  Individual& p = person_;
  if (sum.BirthHigh > sum.BirthFloor || sum.BirthAfter) {
    *of_interest = true;
    if (set.AddEstimates && (set.ReplaceDates || p.dates.BirthDate.Invalid)) {
      p.estimate_wanted = true;
    }
  } else if (sum.DeathAfter) {
    *of_interest = set.LivingYear <= sum.DeathYear + set.AfterCushion;
  } else {
    *of_interest = sum.DeathYear >= set.LivingYear;
  }
  bool forced = false;
  Status s = IsForcedLiving(&forced);
  if (forced || p.restricted) {
    *of_interest = true;
    p.forced_living = true;
  } else {
    p.regarded_dead = IsRegardedDead();
  }
  return s;
}

bool ExtractionPass::IsRegardedDead() const {
  const RunSettings& set = ctx_->settings;
  if (set.UndatedDeathMeansDead && person_.death_record) return true;
  return std::binary_search(set.RegardedDead.begin(), set.RegardedDead.end(), person_.key);
}

void ExtractionPass::WriteWorkRecord(const PersonDateSummary& sum) {
  const Individual& p = person_;
  PersonWorkRecord& r = work_record_;
  r.Sex = p.sex;
  r.ForcedLiving = p.forced_living;
  r.EstimateWanted = p.estimate_wanted;
  r.RegardedDead = p.regarded_dead;
  r.BirthHigh = sum.BirthHigh;
  r.BirthAfter = Flag(sum.BirthAfter);
  r.DeathYear = sum.DeathYear;
  r.DeathAfter = Flag(sum.DeathAfter);
  r.BirthFloor = sum.BirthFloor;
  r.BirthBefore = Flag(sum.BirthBefore);
  r.BirthLow = sum.BirthFloor;
  r.FamilyCount = static_cast<int16_t>(p.family_count);
  r.Name = p.name;
  r.XrefId = p.key;
  r.ParentFamilyId = p.parent_family;
  // Only the families the person has: the rest are never written.
  std::copy_n(p.families.begin(), p.family_count, r.FamilyIds.begin());
  r.HasLinks = false;
  WritePersonWorkRecord(r, work_);
  ctx_->state.PersonRecordCount += 1;
}

// ---- Families ----

Status ExtractionPass::ReadFamily() {
  XrefKey key;
  Status s = RecordKey(&previous_fam_, &ctx_->state.FamInOrder, &key);
  if (!s.ok()) return s;
  family_.Start(key);
  for (;;) {
    s = NextLine();
    if (!s.ok()) return s;
    if (tokens_.Count < 2) return Fail();
    std::string_view level = tokens_.Field(1);
    if (level == "0") return EndFamily();
    s = level == "1" ? FamLevel1() : FamLevel2();
    if (!s.ok()) return s;
  }
}

FamTagMeaning ExtractionPass::LookUpFamTag() {
  const uint64_t key = fam_tags_.KeyOf(tokens_.Field(2));
  if (const FamTagMeaning* known = fam_tags_.Find(key)) return *known;
  std::string_view tag = UpperTag();
  FamTagMeaning m;
  m.main = FindTag(kFamTags, tag);
  if (m.main == kAbsent) m.event = FindTag(kFamEventTags, tag);
  fam_tags_.Keep(key, m);
  return m;
}

Status ExtractionPass::FamLevel1() {
  Family& f = family_;
  f.group = FamGroup::kNone;
  const FamTagMeaning m = LookUpFamTag();
  if (m.main == kAbsent) {
    if (m.event > 0) {
      f.group = FamGroup::kFamilyEvent;
      f.pre_marriage = m.event >= kFirstPreMarriageEvent;
    }
    return Status::Ok();
  }
  switch (m.main) {
    case kHusb:
      return KeyOfField3(&f.record.HusbandId);
    case kWife:
      return KeyOfField3(&f.record.WifeId);
    case kChil: {
      if (tokens_.Count < 3) return Fail();
      if (f.record.ChildCount == kMaxChildren) break;  // the 21st and later are ignored
      Status s = KeyOfField3(&f.record.ChildIds[f.record.ChildCount]);
      if (!s.ok()) return s;
      if (f.record.ChildIds[f.record.ChildCount] != kBlankKey) f.record.ChildCount += 1;
      break;
    }
    case kMarr:
      f.group = FamGroup::kMarriage;
      break;
    default:
      break;
  }
  return Status::Ok();
}

Status ExtractionPass::FamLevel2() {
  Family& f = family_;
  if (f.group == FamGroup::kNone || tokens_.Field(1) != "2") return Status::Ok();
  if (TagIs("SOUR")) {
    ctx_->state.HasEventCitations = true;
    return Status::Ok();
  }
  if (!TagIs("DATE")) return Status::Ok();
  if (f.group == FamGroup::kMarriage && !f.marriage.Invalid) return Status::Ok();
  if (tokens_.Count < 3) return Fail();
  YearRange date = InterpretDate();
  if (f.group == FamGroup::kMarriage) {
    f.marriage = date;
  } else if (!date.Invalid && !date.After) {
    float year = date.HighYear + (f.pre_marriage ? kPreMarriageYears : 0);
    f.earliest_event = std::min(f.earliest_event, year);
    f.has_event_year = true;
  }
  return Status::Ok();
}

// Without a marriage date, the earliest other family event says the marriage
// took place before it.
Status ExtractionPass::EndFamily() {
  Family& f = family_;
  FamRecord& r = f.record;
  if (f.marriage.Invalid && f.has_event_year) {
    r.MarrYear = f.earliest_event;
    r.MarrUnknown = 0;
    r.MarrAfter = 0;
    r.MarrBefore = -1;
  } else {
    r.MarrYear = f.marriage.HighYear;
    r.MarrUnknown = f.marriage.Invalid ? -1 : 0;
    r.MarrAfter = f.marriage.After ? -1 : 0;
    r.MarrBefore = f.marriage.Before ? -1 : 0;
  }
  return ctx_->fam->AppendRecord(r);
}

}  // namespace

Status RunExtractionPass(RunContext* ctx, GedcomLineReader* reader, std::string* line,
                         GedcomLineTokens* tokens, LineWriter* work_file, LineObserver* observer) {
  ExtractionPass pass(ctx, reader, line, tokens, work_file, observer);
  Status s = pass.Run();
  // The caller's line is the last one read, and the tokens view it.
  *line = pass.line();
  *tokens = SplitGedcomLine(*line);
  return s;
}

}  // namespace tarnix
