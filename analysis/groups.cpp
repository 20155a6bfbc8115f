#include "analysis/groups.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "analysis/flow.h"
#include "store/balancetotal.h"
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

GroupTotals TotalsByGroup(TDM& dm, std::int32_t currency, Grouping grouping) {
  const GroupingInfo& info = infoOf(grouping);
  const std::optional<float> rate = TotalRate(dm.Currency->Lookup("ID", Variant::fromInteger(currency), "RATE"));

  TKADaoTable* names = namesOf(dm, grouping);
  GroupTotals result;
  // The total is rebuilt from the converted amounts: each partial sum is the converted amount
  // plus the previous one, rounded to single precision, exactly the steps of add().
  CurrencyTotal conversion(currency, rate.value_or(1.0f));
  float total = 0.0f;
  std::unordered_map<std::int64_t, double> rates;        // looked-up rate per currency key
  std::unordered_map<std::int64_t, std::size_t> index;   // group key -> position in groups
  std::optional<std::size_t> none;                       // the one group of rows without a name
  OwnAccounts accounts(*dm.Account);
  MonthReader months;
  std::optional<std::int64_t> lastKey;  // the group of the row before, and its position
  std::size_t lastAt = 0;
  // The Transaction view's rows in its order, read afresh by a walk of their own: the views
  // keep their rows and current positions. Values read by the typed fields' rules, so every
  // amount converts as the total's reading gives it.
  const std::vector<std::string> fields = {"AMOUNT", "CURRENCY_ID", "CURRENCY_RATE", "FOWNCURRENCY", info.column, "FADD", "ACC_TO_ID", "ACC_FROM_ID"};
  dm.Transaction->WalkRows(fields, [&](const ViewRow& row) {
    // Each column read once: a read costs more than the rest of the row's work.
    const bool own = row.asBoolean(3);
    const double a = row.asFloat(0);
    const Variant currencyKey = row.value(1);
    // CURRENCY_ID as its field's AsInteger reads it, from the value read above.
    const std::int32_t c = currencyKey.kind() == Variant::Kind::Integer
                               ? static_cast<std::int32_t>(static_cast<std::uint32_t>(currencyKey.integer()))
                           : currencyKey.isEmpty() ? 0
                                                   : static_cast<std::int32_t>(static_cast<std::uint32_t>(currencyKey.toInteger()));
    const double r = own ? row.asFloat(2) : 0.0;
    double value = 0.0;
    if (rate) {
      auto rateOf = [&]() -> double {
        // As the lookup field reads it: the currency row's RATE by the stored key.
        std::optional<std::int64_t> k;
        if (currencyKey.kind() == Variant::Kind::Integer) k = currencyKey.integer();
        if (k) {
          if (auto it = rates.find(*k); it != rates.end()) return it->second;
        }
        const Variant looked = dm.Currency->Lookup("ID", currencyKey, "RATE");
        const double f = looked.isEmpty() ? 0.0 : looked.toFloat();
        if (k) rates.emplace(*k, f);
        return f;
      };
      value = conversion.converted(a, c, own, r, rateOf);
      total = static_cast<float>(value + static_cast<double>(total));
    }

    // The group's column is read once; a grouping by an account or the currency takes the
    // value the flow or the conversion reads.
    std::optional<Variant> accountTo, accountFrom;
    std::optional<std::int64_t> k;
    switch (grouping) {
      case Grouping::Month: k = months(row.value(4)); break;
      case Grouping::Currency: k = keyOf(currencyKey); break;
      case Grouping::AccountTo: accountTo = row.value(4); k = keyOf(*accountTo); break;
      case Grouping::AccountFrom: accountFrom = row.value(4); k = keyOf(*accountFrom); break;
      default: k = keyOf(row.value(4)); break;
    }
    std::size_t at;
    if (k && lastKey && *k == *lastKey) {
      at = lastAt;  // rows in a row of the same group
    } else if (auto found = k ? index.find(*k) : index.end(); found != index.end()) {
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
    Group& group = result.groups[at];
    group.amount += value;
    ++group.count;
    switch (TransactionFlowReading([&] { return accountTo ? std::move(*accountTo) : row.value(6); },
                                   [&] { return accountFrom ? std::move(*accountFrom) : row.value(7); },
                                   [&] { return row.asBoolean(5); }, accounts)) {
      case Flow::Income: group.income += value; ++group.incomeCount; break;
      case Flow::Expense: group.expense += value; ++group.expenseCount; break;
      case Flow::Transfer: break;
    }
    ++result.transactions;
  });
  result.total = rate ? total : 0.0f;
  if (rate) result.unconverted = conversion.unconverted();
  else if (result.transactions > 0) result.unconverted = {result.transactions, {currency}};

  if (HasNaturalOrder(grouping)) {
    std::sort(result.groups.begin(), result.groups.end(), [](const Group& a, const Group& b) {
      if ((a.kind == Group::Kind::None) != (b.kind == Group::Kind::None)) return b.kind == Group::Kind::None;
      return a.name < b.name;  // "YYYY-MM" sorts as the months do
    });
  } else {
    std::sort(result.groups.begin(), result.groups.end(), byAmount);
  }
  return result;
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
