#include "analysis/groups.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "analysis/flow.h"
#include "store/balancetotal.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/datetime.h"
#include "store/table.h"

namespace quillet::analysis {
namespace {

struct GroupingInfo {
  Grouping grouping;
  const char* name;
  const char* column;  // the transaction column that decides the group
};

constexpr GroupingInfo kGroupings[kGroupingCount] = {
    {Grouping::Month, "month", "DATE"},
    {Grouping::Category1, "category1", "CATEGORY1_ID"},
    {Grouping::Category2, "category2", "CATEGORY2_ID"},
    {Grouping::Category3, "category3", "CATEGORY3_ID"},
    {Grouping::Category4, "category4", "CATEGORY4_ID"},
    {Grouping::AccountTo, "account-to", "ACC_TO_ID"},
    {Grouping::AccountFrom, "account-from", "ACC_FROM_ID"},
    {Grouping::Currency, "currency", "CURRENCY_ID"},
};

const GroupingInfo& infoOf(Grouping g) { return kGroupings[static_cast<int>(g)]; }

// The table whose NAME names a group.
TKADaoTable* namesOf(TDM& dm, Grouping g) {
  switch (g) {
    case Grouping::Category1: return dm.Category1.get();
    case Grouping::Category2: return dm.Category2.get();
    case Grouping::Category3: return dm.Category3.get();
    case Grouping::Category4: return dm.Category4.get();
    case Grouping::AccountTo:
    case Grouping::AccountFrom: return dm.Account.get();
    case Grouping::Currency: return dm.Currency.get();
    case Grouping::Month: break;
  }
  return nullptr;
}

// An identifier as the lookups match it: an integer, or a float with no fraction.
std::optional<std::int64_t> keyOf(const Variant& v) {
  if (v.kind() == Variant::Kind::Integer) return v.integer();
  if (v.kind() == Variant::Kind::Float) {
    const double f = v.floating();
    if (std::isfinite(f) && std::trunc(f) == f && std::fabs(f) < 9e18) return static_cast<std::int64_t>(f);
  }
  return std::nullopt;
}

// Months as year * 100 + month; a missing or unreadable date has none.
std::optional<std::int64_t> monthOf(const Variant& v) {
  if (v.kind() != Variant::Kind::Integer && v.kind() != Variant::Kind::Float) return std::nullopt;
  const double day = v.kind() == Variant::Kind::Integer ? static_cast<double>(v.integer()) : v.floating();
  if (!std::isfinite(day)) return std::nullopt;
  const DateTimeParts p = DecodeDateTime(day);
  return static_cast<std::int64_t>(p.year) * 100 + p.month;
}

// monthOf for a walk: the day counts of the month last decoded are known, and rows in entry
// order mostly fall in the month of the row before, so most rows need no calendar.
class MonthReader {
 public:
  std::optional<std::int64_t> operator()(const Variant& v) {
    if (v.kind() != Variant::Kind::Integer && v.kind() != Variant::Kind::Float) return std::nullopt;
    const double day = v.kind() == Variant::Kind::Integer ? static_cast<double>(v.integer()) : v.floating();
    // Inside [first, last) every time of day decodes into the month: last stops a tenth of a
    // second before the next month, clear of the rounding to the nearest millisecond.
    if (day >= first_ && day < last_) return month_;
    const std::optional<std::int64_t> month = monthOf(v);
    first_ = last_ = 0;
    if (month && day >= 0 && day < 2900000) {  // day counts from 1899 to 9839
      const int year = static_cast<int>(*month / 100), m = static_cast<int>(*month % 100);
      first_ = EncodeDate(year, m, 1);
      last_ = (m == 12 ? EncodeDate(year + 1, 1, 1) : EncodeDate(year, m + 1, 1)) - 0.1 / 86400;
      month_ = *month;
    }
    return month;
  }

 private:
  double first_ = 0, last_ = 0;  // empty until a month is decoded
  std::int64_t month_ = 0;
};

std::string monthName(std::int64_t key) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d", static_cast<int>(key / 100), static_cast<int>(key % 100));
  return buf;
}

bool byAmount(const Group& a, const Group& b) {
  if (a.amount != b.amount) return a.amount > b.amount;
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.name < b.name;
}

}  // namespace

const char* GroupingName(Grouping grouping) { return infoOf(grouping).name; }

std::optional<Grouping> GroupingFromName(std::string_view name) {
  for (const GroupingInfo& g : kGroupings)
    if (name == g.name) return g.grouping;
  return std::nullopt;
}

// The facts of a transaction: its group's key (none when it has none), its flow and its
// amount converted into the chosen currency. Keys are numbered in the order met, so that a
// reading finds a row's group by its number.
struct GroupFacts::Rows {
  static constexpr std::int32_t kNoKey = -1;
  struct Fact {
    std::int64_t rowId;
    double value;           // converted, as the total adds it
    std::int32_t key;       // into keys, or kNoKey
    std::int32_t currency;  // as CURRENCY_ID's field reads it
    bool noRate;            // it converted to 0 for want of a rate
    bool readable;          // false: reading the row raised, so it is read afresh when shown
    Flow flow;
  };
  TKADaoDatabase::DataStamp transactions, accounts, currencies;
  std::int32_t chosen = 0;
  std::optional<float> rate;
  Grouping grouping = Grouping::Month;
  std::vector<Fact> facts;  // in row identifier order
  std::vector<std::int64_t> keys;
};

GroupFacts::GroupFacts() = default;
GroupFacts::~GroupFacts() = default;

// One reading of the groups: the conversion and the sums per group, shared by a reading of
// every column and a reading with the facts kept.
struct GroupReading {
  GroupReading(TDM& store, std::int32_t chosen, Grouping by)
      : dm(store),
        currency(chosen),
        grouping(by),
        info(infoOf(by)),
        rate(TotalRate(store.Currency->Lookup("ID", Variant::fromInteger(chosen), "RATE"))),
        names(namesOf(store, by)),
        conversion(chosen, rate.value_or(1.0f)),
        accounts(*store.Account) {}

  // The amount of the row (AMOUNT, CURRENCY_ID, CURRENCY_RATE, FOWNCURRENCY at 0 to 3)
  // converted, added to the total in its single-precision steps.
  double convert(const ViewRow& row) {
    const double value = converted(conversion, row);
    total = static_cast<float>(value + static_cast<double>(total));
    return value;
  }

  // The row's amount converted by `by`. Each column is read once, by the typed reads: a
  // read costs more than the rest of the row's work.
  double converted(CurrencyTotal& by, const ViewRow& row) {
    const bool own = row.asBoolean(3);
    const double a = row.asFloat(0);
    const std::int32_t c = row.asInteger(1);  // as CURRENCY_ID's field reads it
    const double r = own ? row.asFloat(2) : 0.0;
    if (!rate) return 0.0;
    auto rateOf = [&]() -> double {
      // As the lookup field reads it: the currency row's RATE by the stored key. Only a
      // stored integer key is kept, so that any other form is looked up exactly as stored.
      const std::optional<std::int64_t> k = row.storedInteger(1);
      if (k) {
        for (const auto& [known, looked] : rates)
          if (known == *k) return looked;
      }
      const Variant looked = dm.Currency->Lookup("ID", row.value(1), "RATE");
      const double f = looked.isEmpty() ? 0.0 : looked.toFloat();
      if (k) rates.emplace_back(*k, f);
      return f;
    };
    return by.converted(a, c, own, r, rateOf);
  }

  // The identifier stored in the row's i-th field, as the lookups match it.
  static std::optional<std::int64_t> keyAt(const ViewRow& row, std::size_t i) {
    if (const std::optional<std::int64_t> k = row.storedInteger(i)) return k;
    return keyOf(row.value(i));
  }

  // The position of the group of key k (none: the group of rows without one), made when new.
  std::size_t groupOf(const std::optional<std::int64_t>& k) {
    if (k && lastKey && *k == *lastKey) return lastAt;  // rows in a row of the same group
    if (!k && none) return *none;
    std::size_t at;
    if (auto found = k ? index.find(*k) : index.end(); found != index.end()) {
      at = found->second;
    } else {
      Group g;
      if (k && grouping == Grouping::Month) {
        g.kind = Group::Kind::Month;
        g.name = monthName(*k);
      } else if (k) {
        const Variant name = *k >= INT32_MIN && *k <= INT32_MAX
                                 ? names->Lookup("ID", Variant::fromInteger(static_cast<std::int32_t>(*k)), "NAME")
                                 : Variant();
        if (name.isEmpty()) {
          g.kind = Group::Kind::None;
        } else {
          g.name = name.toText();
        }
      } else {
        g.kind = Group::Kind::None;
      }
      if (g.kind == Group::Kind::None && none) {
        at = *none;
      } else {
        at = result.groups.size();
        result.groups.push_back(std::move(g));
        if (result.groups.back().kind == Group::Kind::None) none = at;
      }
      if (k) index.emplace(*k, at);
    }
    if (k) lastKey = k, lastAt = at;
    return at;
  }

  void count(std::size_t at, double value, Flow flow) {
    Group& group = result.groups[at];
    group.amount += value;
    ++group.count;
    switch (flow) {
      case Flow::Income: group.income += value; ++group.incomeCount; break;
      case Flow::Expense: group.expense += value; ++group.expenseCount; break;
      case Flow::Transfer: break;
    }
    ++result.transactions;
  }

  // A row's group key, from the value of the grouping's column.
  std::optional<std::int64_t> keyOfValue(const Variant& v) { return grouping == Grouping::Month ? months(v) : keyOf(v); }

  // Every column the groups need, from the engine, row by row. The Transaction view's rows
  // in its order, read afresh by a walk of their own: the views keep their rows and current
  // positions. Values read by the typed fields' rules, so every amount converts as the
  // total's reading gives it.
  void readAll() {
    const std::vector<std::string> fields = {"AMOUNT", "CURRENCY_ID", "CURRENCY_RATE", "FOWNCURRENCY",
                                             info.column, "FADD",        "ACC_TO_ID",     "ACC_FROM_ID"};
    dm.Transaction->WalkRows(fields, [&](const ViewRow& row) {
      const double value = convert(row);
      // The group's column is read once; a grouping by an account or the currency takes the
      // value the flow or the conversion reads.
      std::optional<Variant> accountTo, accountFrom;
      std::optional<std::int64_t> k;
      switch (grouping) {
        case Grouping::Currency: k = keyAt(row, 1); break;
        case Grouping::AccountTo: accountTo = row.value(4); k = keyOf(*accountTo); break;
        case Grouping::AccountFrom: accountFrom = row.value(4); k = keyOf(*accountFrom); break;
        default: k = keyOfValue(row.value(4)); break;
      }
      const std::size_t at = groupOf(k);
      count(at, value,
            TransactionFlowReading([&] { return accountTo ? std::move(*accountTo) : row.value(6); },
                                   [&] { return accountFrom ? std::move(*accountFrom) : row.value(7); },
                                   [&] { return row.asBoolean(5); }, accounts));
    });
  }

  // The facts of every stored row, read again unless the tables, the grouping or the chosen
  // currency changed since they were read.
  void bringUpToDate(GroupFacts::Rows& kept) {
    const TKADaoDatabase& db = *dm.Database;
    const auto transactions = db.Stamp(dm.Transaction->TableName());
    const auto accountRows = db.Stamp(dm.Account->TableName());
    const auto currencyRows = db.Stamp(dm.Currency->TableName());
    if (!kept.facts.empty() && kept.grouping == grouping && kept.transactions == transactions &&
        kept.accounts == accountRows && kept.currencies == currencyRows && kept.chosen == currency && kept.rate == rate)
      return;
    kept.facts.clear();
    kept.keys.clear();
    kept.grouping = grouping;
    std::unordered_map<std::int64_t, std::int32_t> numbers;
    // Each row converted on its own: what it adds to a total or to its group does not depend
    // on the rows before it.
    CurrencyTotal converter(currency, rate.value_or(1.0f));
    dm.Transaction->WalkRows(
        {"AMOUNT", "CURRENCY_ID", "CURRENCY_RATE", "FOWNCURRENCY", info.column, "FADD", "ACC_TO_ID", "ACC_FROM_ID"},
        [&](const ViewRow& row) {
          GroupFacts::Rows::Fact fact{row.rowId(), 0.0, GroupFacts::Rows::kNoKey, 0, false, true, Flow::Transfer};
          try {
            const std::size_t before = converter.unconverted().count;
            fact.value = converted(converter, row);
            fact.noRate = converter.unconverted().count != before;
            fact.currency = row.asInteger(1);
            if (const std::optional<std::int64_t> k = keyOfValue(row.value(4))) {
              const auto [at, added] = numbers.try_emplace(*k, static_cast<std::int32_t>(kept.keys.size()));
              if (added) kept.keys.push_back(*k);
              fact.key = at->second;
            }
            fact.flow = TransactionFlowReading([&] { return row.value(6); }, [&] { return row.value(7); },
                                               [&] { return row.asBoolean(5); }, accounts);
          } catch (const ConvertError&) {
            fact.readable = false;  // raises again when a reading shows it
          }
          kept.facts.push_back(fact);
        },
        {.rowIds = true, .wholeTable = true});
    // The stamps of before the reading: a change made while it ran shows as a new stamp.
    kept.transactions = transactions;
    kept.accounts = accountRows;
    kept.currencies = currencyRows;
    kept.chosen = currency;
    kept.rate = rate;
  }

  // The shown rows with the facts kept: only their identifiers come from the engine.
  // False, with nothing counted, when a row has no readable facts (read it all then).
  bool readWithFacts(GroupFacts& cache) {
    if (!cache.rows_) cache.rows_ = std::make_unique<GroupFacts::Rows>();
    GroupFacts::Rows& kept = *cache.rows_;
    bringUpToDate(kept);
    const std::vector<GroupFacts::Rows::Fact>& facts = kept.facts;
    // Summed by key number first, each key's group found once afterwards: the walk itself
    // then does little more than the total's.
    struct Sum {
      double amount = 0, income = 0, expense = 0;
      std::size_t count = 0, incomeCount = 0, expenseCount = 0;
    };
    std::vector<Sum> sums(kept.keys.size() + 1);  // the last: rows without a key
    const std::size_t noKey = kept.keys.size();
    std::size_t next = 0;  // the walk meets the rows in the facts' order
    bool complete = true;
    Unconverted unconverted;
    dm.Transaction->WalkRows(
        std::vector<const TField*>{},
        [&](const ViewRow& row) {
          if (!complete) return;
          const std::int64_t id = row.rowId();
          if (next >= facts.size() || facts[next].rowId != id) {
            const auto found = std::lower_bound(facts.begin(), facts.end(), id,
                                                [](const GroupFacts::Rows::Fact& f, std::int64_t r) { return f.rowId < r; });
            next = static_cast<std::size_t>(found - facts.begin());
          }
          if (next >= facts.size() || facts[next].rowId != id || !facts[next].readable) {
            complete = false;
            return;
          }
          const GroupFacts::Rows::Fact& fact = facts[next++];
          const double value = fact.value;
          total = static_cast<float>(value + static_cast<double>(total));
          if (fact.noRate) unconverted.note(fact.currency);
          Sum& sum = sums[fact.key == GroupFacts::Rows::kNoKey ? noKey : static_cast<std::size_t>(fact.key)];
          sum.amount += value;
          ++sum.count;
          switch (fact.flow) {
            case Flow::Income: sum.income += value; ++sum.incomeCount; break;
            case Flow::Expense: sum.expense += value; ++sum.expenseCount; break;
            case Flow::Transfer: break;
          }
        },
        {.rowIds = true});
    if (complete) {
      keptUnconverted = std::move(unconverted);
      for (std::size_t k = 0; k < sums.size(); ++k) {
        const Sum& sum = sums[k];
        if (sum.count == 0) continue;
        Group& group = result.groups[groupOf(k == noKey ? std::nullopt : std::optional<std::int64_t>(kept.keys[k]))];
        group.amount += sum.amount;
        group.income += sum.income;
        group.expense += sum.expense;
        group.count += sum.count;
        group.incomeCount += sum.incomeCount;
        group.expenseCount += sum.expenseCount;
        result.transactions += sum.count;
      }
    }
    if (!complete) kept.facts.clear();  // read afresh next time
    return complete;
  }

  GroupTotals finish() {
    result.total = rate ? total : 0.0f;
    if (rate) result.unconverted = keptUnconverted ? std::move(*keptUnconverted) : conversion.unconverted();
    else if (result.transactions > 0) result.unconverted = {result.transactions, {currency}};
    if (HasNaturalOrder(grouping)) {
      std::sort(result.groups.begin(), result.groups.end(), [](const Group& a, const Group& b) {
        if ((a.kind == Group::Kind::None) != (b.kind == Group::Kind::None)) return b.kind == Group::Kind::None;
        return a.name < b.name;  // "YYYY-MM" sorts as the months do
      });
    } else {
      std::sort(result.groups.begin(), result.groups.end(), byAmount);
    }
    return std::move(result);
  }

  TDM& dm;
  const std::int32_t currency;
  const Grouping grouping;
  const GroupingInfo& info;
  const std::optional<float> rate;
  TKADaoTable* names;
  GroupTotals result;
  // The total is rebuilt from the converted amounts: each partial sum is the converted amount
  // plus the previous one, rounded to single precision, exactly the steps of add().
  CurrencyTotal conversion;
  float total = 0.0f;
  std::vector<std::pair<std::int64_t, double>> rates;   // looked-up rate per currency key met
  std::optional<Unconverted> keptUnconverted;  // from the facts, when a reading took them
  std::unordered_map<std::int64_t, std::size_t> index;  // group key -> position in groups
  std::optional<std::size_t> none;                      // the one group of rows without a name
  OwnAccounts accounts;
  MonthReader months;
  std::optional<std::int64_t> lastKey;  // the group of the row before, and its position
  std::size_t lastAt = 0;
};

GroupTotals TotalsByGroup(TDM& dm, std::int32_t currency, Grouping grouping, GroupFacts* facts) {
  if (facts) {
    GroupReading reading(dm, currency, grouping);
    if (reading.readWithFacts(*facts)) return reading.finish();
  }
  GroupReading reading(dm, currency, grouping);
  reading.readAll();
  return reading.finish();
}

std::vector<Group> EveryMonth(const std::vector<Group>& groups) {
  std::vector<Group> out;
  out.reserve(groups.size());
  std::optional<std::pair<int, int>> last;  // year, month of the previous month group
  for (const Group& g : groups) {
    if (g.kind == Group::Kind::Month && g.name.size() == 7) {
      const int year = std::stoi(g.name.substr(0, 4));
      const int month = std::stoi(g.name.substr(5, 2));
      if (last) {
        int y = last->first, m = last->second;
        // At most the calendar's 9999 years of months: the loop ends at the group's month.
        for (;;) {
          if (++m > 12) m = 1, ++y;
          if (y > year || (y == year && m >= month)) break;
          Group empty;
          empty.kind = Group::Kind::Month;
          empty.name = monthName(static_cast<std::int64_t>(y) * 100 + m);
          out.push_back(std::move(empty));
        }
      }
      last = {year, month};
    }
    out.push_back(g);
  }
  return out;
}

std::vector<Group> LargestGroups(const std::vector<Group>& groups, std::size_t keep) {
  if (groups.size() <= keep + 1) return groups;
  std::vector<Group> out(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(keep));
  Group other;
  other.kind = Group::Kind::Other;
  for (std::size_t i = keep; i < groups.size(); ++i) {
    other.amount += groups[i].amount;
    other.count += groups[i].count;
    other.income += groups[i].income;
    other.expense += groups[i].expense;
    other.incomeCount += groups[i].incomeCount;
    other.expenseCount += groups[i].expenseCount;
  }
  out.push_back(std::move(other));
  return out;
}

}  // namespace quillet::analysis
