/*
 * Builds a random family tree deterministically from a seed and writes it as GEDCOM text. Builder
 * first lays out persons and families in memory: founders spread over the eras, then descendants
 * grown in index order, so parents always come before their children. It stops at exactly the
 * requested number of persons. Writer then emits each record through a buffered sink. Each record
 * draws from its own generator, seeded from the seed and the record's index, so the text of a
 * record is the same whether records are written in order or shuffled.
 */
#include "support/tree_generator.h"

#include <algorithm>
#include <vector>

namespace tarnix {
namespace {

// splitmix64: small, fast and the same everywhere (unlike the distributions
// of <random>, whose results differ between standard libraries).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  // lo .. hi
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // Uses the top 53 bits of Next(), so the result is never 1.0 and Chance(p) is true with
  // probability about p.
  double Real() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  bool Chance(double p) { return Real() < p; }

 private:
  uint64_t state_;
};

// Derives an independent stream seed from the main seed and a key. GenerateTree uses key 0 for the
// shuffle, odd keys for persons and even keys from 2 upward for families, so no two streams share
// a key.
uint64_t Mix(uint64_t a, uint64_t b) { return Rng(a * 0x100000001B3ull ^ b).Next(); }

constexpr int kNoFamily = -1;
// A year larger than any real one. As a death year it marks "no marriage" in MarryNewSpouse's
// result, and any such value compares as later than current_year.
constexpr int kNoDeath = 1 << 30;

struct Person {
  int32_t birth = 0;
  int32_t death = kNoDeath;
  int32_t famc = kNoFamily;
  // Indices into the family list. Only blood persons marry twice (see Grow), so two slots are
  // enough.
  int32_t fams[2] = {kNoFamily, kNoFamily};
  uint16_t surname = 0;
  uint8_t sex = 'M';
  uint8_t family_count = 0;
  // Only blood persons are passed to Grow, and only children are created with blood set.
  bool blood = false;  // born into the tree (in-laws and founders marry only once)
};

struct Family {
  int32_t husband = 0;
  int32_t wife = 0;
  int32_t marriage = 0;
  int32_t first_child = 0;
  int16_t child_count = 0;
};

const char* const kMaleNames[] = {"John",   "William", "James",  "George", "Thomas", "Henry",
                                  "Charles", "Joseph", "Samuel", "Peter",  "Jacob",  "Johann"};
const char* const kFemaleNames[] = {"Mary",  "Elizabeth", "Anna",  "Sarah",  "Margaret", "Jane",
                                    "Maria", "Catherine", "Susan", "Martha", "Emma",     "Ellen"};
const char* const kSurnames[] = {"Smith",  "Miller", "Brown",  "Taylor",  "Walker", "Wright",
                                 "Meyer",  "Schulz", "Hansen", "Jensen",  "Dubois", "Martin",
                                 "Rossi",  "Novak",  "Kowal",  "Fischer", "Wagner", "Becker"};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kPlaces[] = {"London", "York", "Boston", "Hamburg", "Oslo", "Lyon", "Turin"};

// How long a person lives: some die as children, most reach old age, nobody
// beyond 100 (the default maximum age at death).
int Lifespan(Rng* rng) {
  if (rng->Chance(0.12)) return rng->Between(0, 5);
  return std::min(100, rng->Between(20, 70) + rng->Between(0, 30));
}

class Builder {
 public:
  explicit Builder(const TreeOptions& o) : o_(o), rng_(o.seed) {
    // Reserving the full target means push_back never reallocates, because Room() keeps the size
    // at or below o.persons. References such as p and s in MarryNewSpouse therefore stay valid
    // while persons are added.
    persons_.reserve(static_cast<size_t>(o.persons));
  }

  void Build() {
    // Founders from every era, so that the tree holds old and recent lines,
    // the living among them.
    int64_t founders = std::max<int64_t>(1, o_.persons / 150);
    for (int64_t k = 0; k < founders && Room(); ++k) {
      // Founders are born at evenly spaced years across four centuries. For 3000 persons there are
      // 20 founders, born 1560, 1580, …, 1940, before the founder's own birth is moved back by 0
      // to 19 years.
      int born = 1550 + static_cast<int>(400 * (k + 0.5) / static_cast<double>(founders));
      int husband = NewPerson('M', born - rng_.Below(20), false, Surname());
      MarryNewSpouse(husband, rng_.Between(20, 30));
    }
    // Descendants, generation by generation, until the tree is full.
    for (size_t next = 0; next < persons_.size() && Room(); ++next) {
      // persons_ grows while this loop walks it, so each new child is reached later and grows in
      // turn: generation by generation, breadth first.
      if (persons_[next].blood) Grow(static_cast<int>(next));
    }
    // A tree that died out early gets new founders.
    while (Room()) {
      size_t start = persons_.size();
      // Each pass adds at least the new founder, so the loop ends once the tree is full, even when
      // this marriage fails.
      int husband = NewPerson('M', 1600 + rng_.Below(300), false, Surname());
      MarryNewSpouse(husband, rng_.Between(20, 30));
      for (size_t next = start; next < persons_.size() && Room(); ++next) {
        if (persons_[next].blood) Grow(static_cast<int>(next));
      }
    }
  }

  const std::vector<Person>& persons() const { return persons_; }
  const std::vector<Family>& families() const { return families_; }

 private:
  // The only size guard. Every path that adds a person checks it first, so the final count is
  // exactly o.persons.
  bool Room() const { return static_cast<int64_t>(persons_.size()) < o_.persons; }
  uint16_t Surname() { return static_cast<uint16_t>(rng_.Below(std::size(kSurnames))); }

  int NewPerson(uint8_t sex, int birth, bool blood, uint16_t surname) {
    Person p;
    p.sex = sex;
    p.birth = birth;
    p.death = birth + Lifespan(&rng_);
    p.blood = blood;
    p.surname = surname;
    persons_.push_back(p);
    return static_cast<int>(persons_.size()) - 1;
  }

  void Grow(int person) {
    const Person& p = persons_[person];
    // Persons who die before 17 never marry, and 30% of the rest stay single.
    if (p.death - p.birth < 17 || !rng_.Chance(0.7)) return;
    int first_spouse_death = MarryNewSpouse(person, rng_.Between(18, 32));
    // Widowed early: a second family.
    const Person& q = persons_[person];
    // A second marriage needs an earlier marriage that succeeded, a spouse who died more than 2
    // years before the person and before the person turned 55, and a 40% chance. A failed first
    // marriage returns kNoDeath, so the second test fails for it too.
    if (q.family_count == 1 && first_spouse_death + 2 < q.death &&
        first_spouse_death - q.birth < 55 && rng_.Chance(0.4)) {
      // The age is one to three years after the spouse's death. Someone born 1800 and widowed in
      // 1830 remarries at 31 to 33, in 1831 to 1833.
      MarryNewSpouse(person, first_spouse_death + 1 - q.birth + rng_.Below(3));
    }
  }

  // Marries `person` at the given age to a new person from outside the tree
  // and adds their children; returns the spouse's death year.
  int MarryNewSpouse(int person, int age) {
    if (!Room()) return kNoDeath;
    uint8_t sex = persons_[person].sex == 'M' ? 'F' : 'M';
    // A wife is born between 3 years before and 10 years after the person; a husband between 10
    // years before and 3 years after.
    int spouse_birth = persons_[person].birth + (sex == 'F' ? rng_.Between(-3, 10) : -rng_.Between(-3, 10));
    int spouse = NewPerson(sex, spouse_birth, false, Surname());
    const Person& p = persons_[person];
    const Person& s = persons_[spouse];
    int marriage = p.birth + age;
    // Husbands are 17 or older, wives 15 or older when they marry.
    int husband_birth = sex == 'F' ? p.birth : s.birth;
    int wife_birth = sex == 'F' ? s.birth : p.birth;
    // An impossible marriage undoes itself: the spouse is the last person pushed, so pop_back
    // removes exactly that spouse, and no family is recorded.
    if (marriage > o_.current_year || marriage > std::min(p.death, s.death) ||
        marriage < husband_birth + 17 || marriage < wife_birth + 15) {
      persons_.pop_back();
      return kNoDeath;
    }
    Family f;
    f.husband = sex == 'F' ? person : spouse;
    f.wife = sex == 'F' ? spouse : person;
    f.marriage = marriage;
    // Children are appended right after the spouse, so they occupy the consecutive indices
    // first_child to first_child + child_count - 1.
    AddChildren(&f);
    int index = static_cast<int>(families_.size());
    families_.push_back(f);
    for (int member : {person, spouse}) {
      Person& m = persons_[member];
      // family_count++ is safe here: founders and spouses marry once, and blood persons at most
      // twice.
      m.fams[m.family_count++] = index;
    }
    for (int k = 0; k < f.child_count; ++k) persons_[f.first_child + k].famc = index;
    return persons_[spouse].death;
  }

  void AddChildren(Family* f) {
    // Each entry is equally likely, so the table sets the odds: 2 children, for example, with 3
    // chances in 20, and 10 or more with 3 chances in 20.
    static constexpr int kSizes[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 10, 12, 14};
    int wanted = kSizes[rng_.Below(std::size(kSizes))];
    const Person& h = persons_[f->husband];
    const Person& w = persons_[f->wife];
    // The last possible birth year is the earliest of: the mother at 46, one year after the
    // father's death, the mother's death, and the current year.
    int last_birth = std::min({w.birth + 46, h.death + 1, w.death, o_.current_year});
    uint16_t surname = h.surname;
    // Set even when no child follows, so an empty family still has a valid starting index and
    // child_count stays 0.
    f->first_child = static_cast<int>(persons_.size());
    int year = f->marriage + rng_.Below(3);
    for (int k = 0; k < wanted && k < 20 && Room(); ++k) {
      if (year > last_birth) break;
      NewPerson(rng_.Chance(0.5) ? 'M' : 'F', year, true, surname);
      ++f->child_count;
      year += rng_.Between(2, 4);  // no twins: children of one couple 2 years apart or more
    }
  }

  const TreeOptions& o_;
  Rng rng_;
  std::vector<Person> persons_;
  std::vector<Family> families_;
};

class Writer {
 public:
  Writer(const TreeOptions& o, const std::function<void(std::string_view)>& sink)
      : o_(o), sink_(sink) {}

  void Line(std::string_view text) {
    buffer_.append(text);
    buffer_.append("\r\n");
    // The buffer is passed to the sink in chunks of at least 64 KiB, and whatever remains goes out
    // at the final Flush.
    if (buffer_.size() >= (1 << 16)) Flush();
  }
  void Flush() {
    // bytes_ counts only what has been flushed, so bytes() is complete only after the last Flush.
    bytes_ += buffer_.size();
    if (!buffer_.empty()) sink_(buffer_);
    buffer_.clear();
  }
  uint64_t bytes() const { return bytes_; }

  // A date of `year` as genealogists write it.
  std::string DatePhrase(Rng* rng, int year) {
    std::string y = std::to_string(year);
    // With probability free_text, the date becomes one of seven informal phrases; otherwise it
    // takes one of the GEDCOM forms below.
    if (rng->Chance(o_.free_text)) {
      switch (rng->Below(7)) {
        case 0: return "about " + y;
        case 1: return "abt. " + y;
        case 2: return "before " + std::to_string(rng->Between(1, 28)) + "." +
                       std::to_string(rng->Between(1, 12)) + "." + std::to_string(year + 1);
        // The decade: 1847 gives "1840's".
        case 3: return std::to_string(year - year % 10) + "'s";
        case 4: {
          // 1847 gives century 19, written as "19th century"; only 21 takes "st" in this range.
          int century = year / 100 + 1;
          const char* suffix = century == 21 ? "st" : "th";  // years 1500 to 2099
          return std::to_string(century) + suffix + " century";
        }
        case 5: return "in the year " + y;
        default: return "Spring " + y + " (see notes)";
      }
    }
    // Cumulative thresholds: 45% full date, 10% month and year, 15% year alone, 14% ABT, 4% BEF,
    // 3% AFT, 6% BET, 3% EST. Days stop at 28, so every month is valid. For 1840, BET gives "BET
    // 1838 AND 1842".
    int r = rng->Below(100);
    std::string day_month = std::to_string(rng->Between(1, 28)) + " " + kMonths[rng->Below(12)];
    if (r < 45) return day_month + " " + y;
    if (r < 55) return std::string(kMonths[rng->Below(12)]) + " " + y;
    if (r < 70) return y;
    if (r < 84) return "ABT " + y;
    if (r < 88) return "BEF " + std::to_string(year + rng->Below(5));
    if (r < 91) return "AFT " + std::to_string(year - rng->Below(5));
    if (r < 97) return "BET " + std::to_string(year - 2) + " AND " + std::to_string(year + 2);
    return "EST " + y;
  }

  void Event(Rng* rng, const char* tag, int year) {
    Line(std::string("1 ") + tag);
    Line("2 DATE " + DatePhrase(rng, year));
    if (rng->Chance(0.5)) Line(std::string("2 PLAC ") + kPlaces[rng->Below(std::size(kPlaces))]);
  }

  void Individual(int index, const Person& p) {
    // This person's own stream, so the record's text is the same whatever order records are
    // written in.
    Rng rng(Mix(o_.seed, static_cast<uint64_t>(index) * 2 + 1));
    // Record identifiers are 1-based: person index 0 is @I1@. The FAMC and FAMS links use the same
    // rule for @F…@.
    Line("0 @I" + std::to_string(index + 1) + "@ INDI");
    const char* given = p.sex == 'M' ? kMaleNames[rng.Below(std::size(kMaleNames))]
                                     : kFemaleNames[rng.Below(std::size(kFemaleNames))];
    Line(std::string("1 NAME ") + given + " /" + kSurnames[p.surname] + "/");
    if (!rng.Chance(0.02)) Line(std::string("1 SEX ") + static_cast<char>(p.sex));
    bool living = p.death > o_.current_year;
    if (!rng.Chance(o_.missing_birth)) {
      Event(&rng, rng.Chance(0.85) ? "BIRT" : "CHR", p.birth);
    } else if (rng.Chance(0.4) && p.birth + 20 <= o_.current_year) {
      Event(&rng, rng.Chance(0.5) ? "RESI" : "CENS", p.birth + rng.Between(20, 40));
    }
    // Living persons, whose death year lies beyond the current year, get no death record at all.
    if (!living) {
      if (!rng.Chance(o_.missing_death)) {
        Event(&rng, rng.Chance(0.8) ? "DEAT" : "BURI", p.death);
      } else if (rng.Chance(0.5)) {
        // A bare "DEAT Y" records that the person died without giving a date.
        Line("1 DEAT Y");
      }
    }
    if (p.famc != kNoFamily) Line("1 FAMC @F" + std::to_string(p.famc + 1) + "@");
    for (int k = 0; k < p.family_count; ++k) Line("1 FAMS @F" + std::to_string(p.fams[k] + 1) + "@");
  }

  void FamilyRecord(int index, const Family& f) {
    Rng rng(Mix(o_.seed, static_cast<uint64_t>(index) * 2 + 2));
    Line("0 @F" + std::to_string(index + 1) + "@ FAM");
    Line("1 HUSB @I" + std::to_string(f.husband + 1) + "@");
    Line("1 WIFE @I" + std::to_string(f.wife + 1) + "@");
    int r = rng.Below(10);
    // 70% of marriages get a dated event, 10% a bare MARR line, and 20% no marriage line.
    if (r < 7) {
      Event(&rng, "MARR", f.marriage);
    } else if (r < 8) {
      Line("1 MARR");
    }
    for (int k = 0; k < f.child_count; ++k) {
      Line("1 CHIL @I" + std::to_string(f.first_child + k + 1) + "@");
    }
  }

 private:
  const TreeOptions& o_;
  const std::function<void(std::string_view)>& sink_;
  std::string buffer_;
  uint64_t bytes_ = 0;
};

}  // namespace

TreeStats GenerateTree(const TreeOptions& options,
                       const std::function<void(std::string_view)>& sink,
                       std::vector<int32_t>* death_years) {
  TreeOptions o = options;
  // At least two persons, so that at least a founder and a spouse can be placed.
  o.persons = std::max<int64_t>(2, o.persons);
  Builder builder(o);
  builder.Build();
  const std::vector<Person>& persons = builder.persons();
  const std::vector<Family>& families = builder.families();

  Writer w(o, sink);
  w.Line("0 HEAD");
  w.Line("1 SOUR TREEGEN");
  w.Line("1 GEDC");
  w.Line("2 VERS 5.5.1");
  w.Line("2 FORM LINEAGE-LINKED");
  w.Line("1 CHAR ASCII");
  // Records: persons as 0 .. P-1, families as P .. P+F-1.
  int64_t total = static_cast<int64_t>(persons.size() + families.size());
  // Records are numbered persons first, then families. Shuffling permutes these numbers, not the
  // records' contents.
  std::vector<int32_t> order;
  if (o.shuffled) {
    order.resize(static_cast<size_t>(total));
    for (int64_t k = 0; k < total; ++k) order[static_cast<size_t>(k)] = static_cast<int32_t>(k);
    Rng rng(Mix(o.seed, 0));
    // A Fisher–Yates shuffle: each position k swaps with a position drawn from 0 to k, so every
    // order is possible.
    for (int64_t k = total - 1; k > 0; --k) {
      std::swap(order[static_cast<size_t>(k)],
                order[static_cast<size_t>(rng.Next() % static_cast<uint64_t>(k + 1))]);
    }
  }
  TreeStats stats;
  int64_t person_count = static_cast<int64_t>(persons.size());
  for (int64_t k = 0; k < total; ++k) {
    int64_t r = o.shuffled ? order[static_cast<size_t>(k)] : k;
    if (r < person_count) {
      w.Individual(static_cast<int>(r), persons[static_cast<size_t>(r)]);
    } else {
      w.FamilyRecord(static_cast<int>(r - person_count),
                     families[static_cast<size_t>(r - person_count)]);
    }
  }
  w.Line("0 TRLR");
  w.Flush();
  stats.persons = person_count;
  stats.families = static_cast<int64_t>(families.size());
  // The list is cleared first and then filled in person order, so entry k belongs to @I(k+1)@.
  // Living persons have death years beyond current_year.
  if (death_years) death_years->clear();
  for (const Person& p : persons) {
    stats.living += p.death > o.current_year ? 1 : 0;
    if (death_years) death_years->push_back(p.death);
  }
  stats.bytes = w.bytes();
  return stats;
}

std::string GenerateTreeText(const TreeOptions& options, TreeStats* stats,
                             std::vector<int32_t>* death_years) {
  std::string text;
  // Collects every piece the sink receives into one string. The stats are optional and copied out
  // only when asked for.
  TreeStats s =
      GenerateTree(options, [&text](std::string_view piece) { text.append(piece); }, death_years);
  if (stats) *stats = s;
  return text;
}

}  // namespace tarnix
