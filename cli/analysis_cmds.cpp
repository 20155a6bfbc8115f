// total and report: the filtered transactions' total and report, read from the store
// without changing it.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "analysis/filter.h"
#include "analysis/report.h"
#include "analysis/reportfile.h"
#include "analysis/unconverted.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "cli/groups_cmd.h"
#include "store/balancetotal.h"
#include "store/datetime.h"
#include "text/codepage.h"
#include "text/messages.h"

namespace quillet::cli {
namespace {

// Accepts an optional leading minus followed by digits only, at most 11 characters in all, so the
// running value cannot outgrow a long long before the range check. Empty text and a lone "-" are
// refused; "2147483648" builds 2147483648, which is above INT32_MAX, so the result is nullopt.
std::optional<std::int32_t> parseId(const std::string& s) {
  if (s.empty() || s.size() > 11) return std::nullopt;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  // The sign is applied only after all the digits are read, so "-0" gives 0 and "-2147483648"
  // reaches INT32_MIN exactly.
  if (s[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// YYYY-MM-DD with an optional THH:MM or THH:MM:SS, as a day count.
std::optional<double> parseDate(const std::string& s) {
  // A positional template: 'd' demands a digit and any other character must match itself. The
  // three allowed lengths are prefixes of it, so "2002-08-01", "2002-08-01T12:00" and
  // "2002-08-01T12:00:30" pass the shape test and "2002-8-01" does not.
  static const std::string shape = "dddd-dd-ddTdd:dd:dd";
  if (s.size() != 10 && s.size() != 16 && s.size() != 19) return std::nullopt;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool digit = s[i] >= '0' && s[i] <= '9';
    if (shape[i] == 'd' ? !digit : s[i] != shape[i]) return std::nullopt;
  }
  // Every substring read here has already passed the digit test, so only calendar or clock values
  // out of range can still fail.
  auto number = [&](std::size_t at, std::size_t length) { return std::stoi(s.substr(at, length)); };
  try {
    return EncodeDateTime(number(0, 4), number(5, 2), number(8, 2), s.size() > 10 ? number(11, 2) : 0,
                          s.size() > 10 ? number(14, 2) : 0, s.size() > 16 ? number(17, 2) : 0);
  } catch (const std::exception&) {
    return std::nullopt;  // no such day or time
  }
}

// The options of total and report, gathered by read() for runAnalysis and for the filter helpers
// below.
struct AnalysisArgs {
  std::optional<std::string> db;
  std::optional<std::string> file;
  bool csv = false;
  std::optional<std::int32_t> totalCurrency;
  bool filterGiven = false;  // any filter option: only the conditions given are on
  std::optional<std::string> by;  // total --by GROUPING (cli/groups_cmd.cpp)
  bool split = false;             // total --by GROUPING --split
  analysis::FilterState state;
};

// Reads the parsed options, their values checked already, in the order given.
AnalysisArgs read(const Parsed& args) {
  AnalysisArgs out;
  out.file = args.operand;
  out.db = args.value(kDb);
  out.csv = args.has(kCsv);
  out.by = args.value(kBy);
  out.split = args.has(kSplit);
  if (const auto id = args.value(kTotalCurrency)) out.totalCurrency = *parseId(*id);
  // Options are taken in the order given, so a later value for the same condition replaces an
  // earlier one. The all-off option counts as a filter given but switches nothing on, which leaves
  // every condition off.
  for (const auto& [option, v] : args.options) {
    if (!option->filter) continue;
    out.filterGiven = true;
    const int condition = option->tag;
    if (condition == kAllConditionsOff) continue;
    // Tags from kValueConditions up are yes/no conditions, stored at their offset from that tag in
    // yesNo.
    if (condition >= analysis::kValueConditions) {
      out.state.yesNo[static_cast<std::size_t>(condition - analysis::kValueConditions)] =
          v == "yes" ? analysis::kYesNoYes : analysis::kYesNoNo;
      continue;
    }
    out.state.on[static_cast<std::size_t>(condition)] = true;
    // The two date conditions keep a day count; every other value condition keeps an ID. Both
    // parses depend on the value having passed checkDate or checkId first.
    out.state.value[static_cast<std::size_t>(condition)] =
        condition == analysis::kDateFrom || condition == analysis::kDateTo ? Variant::fromFloat(*parseDate(v))
                                                                           : Variant::fromInteger(*parseId(v));
  }
  return out;
}

}  // namespace

std::optional<int> checkId(std::string_view option, const std::string& value) {
  if (parseId(value)) return std::nullopt;
  return usageError("bad value for " + std::string(option) + ": '" + value + "' (an ID)");
}

std::optional<int> checkDate(std::string_view option, const std::string& value) {
  if (parseDate(value)) return std::nullopt;
  return usageError("bad value for " + std::string(option) + ": '" + value + "' (YYYY-MM-DD[THH:MM[:SS]])");
}

std::optional<int> checkYesNo(std::string_view option, const std::string& value) {
  if (value == "yes" || value == "no") return std::nullopt;
  return usageError("bad value for " + std::string(option) + ": '" + value + "' (yes or no)");
}

// The state is replaced even when no filter option was given; the result tells the caller whether
// it means anything.
bool readFilterOptions(const Parsed& args, analysis::FilterState& state) {
  AnalysisArgs a = read(args);
  state = a.state;
  return a.filterGiven;
}

// Without any filter option on the command line, the filter saved in the store is used.
analysis::FilterState FilterOf(const Parsed& args, const TDM& dm) {
  const AnalysisArgs a = read(args);
  return a.filterGiven ? a.state : analysis::StoredFilterState(dm);
}

namespace {

// The total's transactions without a rate, on standard error; the exit status stays.
void tellUnconverted(TDM& dm, const Unconverted& unconverted) {
  const std::string said = analysis::UnconvertedText(dm, unconverted);
  if (!said.empty()) line(stderr, said);
}

int runAnalysis(const Parsed& args, bool isReport) {
  const AnalysisArgs a = read(args);
  if (a.split && !a.by) return usageError("--split needs --by GROUPING");

  // Read-only: the store is closed on every way out without saving, so the file keeps its bytes.
  const std::unique_ptr<OpenStore> store = openStore(a.db, StoreMode::ReadOnly);
  if (!store) return kExitUsage;
  TDM& dm = *store->dm;
  try {
    const analysis::FilterState state = FilterOf(args, dm);
    // Without --total-currency, the balance currency stored among the store's filters is used.
    const std::int32_t currency = a.totalCurrency ? *a.totalCurrency : dm.AllFiltersBALANCE_CURRENCY->AsInteger();
    analysis::ApplyFilter(*dm.Transaction, analysis::FilterExpression(state));

    if (!isReport) {
      // With --by, the grouped totals are printed before the overall total line.
      if (a.by) (a.split ? printSplitBy : printTotalsBy)(dm, currency, *a.by);
      Unconverted unconverted;
      const float total = BalanceTotalIn(dm, currency, &unconverted);
      const Variant name = dm.Currency->Lookup("ID", Variant::fromInteger(currency), "NAME");
      line(stdout, analysis::TotalText(total) + " " + text::cp1251ToUtf8(name.toText()));
      tellUnconverted(dm, unconverted);
      return kExitOk;
    }

    // The file is opened before anything is printed, so a bad path fails with no progress message.
    analysis::ReportFile file;
    try {
      file.open(*a.file);
    } catch (const FileError& e) {
      line(stderr, text::message(text::MsgReportError) + "\n" + e.what());
      return kExitFailed;
    }
    line(stdout, text::message(text::MsgReportExporting));
    Unconverted unconverted;
    {
      analysis::ReportWriter writer(file.stream(),
                                    a.csv ? analysis::ReportLayout::CommaSeparated : analysis::ReportLayout::Text);
      analysis::WriteStandaloneReport(writer, dm, state, currency, Formats{}, &unconverted);
    }
    // A report cut short (a full disk) is no report: the old file stays.
    try {
      file.commit();
    } catch (const FileError& e) {
      line(stderr, text::message(text::MsgReportError) + "\n" + e.what());
      return kExitFailed;
    }
    line(stdout, text::message(text::MsgReportExported) + *a.file + "\"");
    tellUnconverted(dm, unconverted);
    return kExitOk;
  } catch (const std::exception& e) {
    line(stderr, e.what());
    return kExitFailed;
  }
}

}  // namespace

// Both commands share runAnalysis; the flag alone chooses between the total and the report.
int runTotal(const Parsed& args) { return runAnalysis(args, false); }
int runReport(const Parsed& args) { return runAnalysis(args, true); }

}  // namespace quillet::cli
