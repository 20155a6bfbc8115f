// convert: the filtered transactions in a finance program's format (QIF, OFX, CSV, journal),
// read from the store without changing it.
#include <memory>

#include "cli/commands.h"
#include "cli/common.h"
#include "interchange/convert.h"

namespace quillet::cli {
namespace {

std::optional<int> checkFormatOrDate(std::string_view option, const std::string& value) {
  if (interchange::FormatFromName(value)) return std::nullopt;
  if (!value.empty() && value[0] >= '0' && value[0] <= '9') return checkDate(option, value);
  return usageError("bad value for " + std::string(option) + ": '" + value +
                    "' (qif, ofx, csv, journal, or a date YYYY-MM-DD[THH:MM[:SS]])");
}

}  // namespace

// "--to FORMAT" names the format; "--to DATE" stays the filter's upper date (no format name
// reads as a date).
const Option kConvertTo{.name = "--to",
                        .value = "FORMAT",
                        .needs = "a format (qif, ofx, csv, journal) or a date",
                        .help = "the format: qif, ofx, csv or journal; a DATE here is the filter's upper date",
                        .kind = ValueKind::Word,
                        .choices = "qif ofx csv journal",
                        .check = checkFormatOrDate};

int runConvert(const Parsed& args) {
  // The filter's own --to, which convert's hides from the parser.
  const Option* upperDate = nullptr;
  for (const Option* o : findCommand("convert")->options)
    if (o->filter && o->name == kConvertTo.name) upperDate = o;
  std::optional<interchange::Format> format;
  Parsed rest;  // the arguments without the format, dates as the filter's: what the filter reads
  rest.operand = args.operand;
  for (const auto& [option, value] : args.options) {
    const auto f = option == &kConvertTo ? interchange::FormatFromName(value) : std::nullopt;
    if (!f) {
      rest.options.emplace_back(option == &kConvertTo ? upperDate : option, value);
      continue;
    }
    if (format) return usageError("more than one format given");
    format = f;
  }
  if (!format) return usageError("convert needs --to qif, ofx, csv or journal");
  const std::string out = *args.operand;

  // Read-only: the store is closed on every way out without saving, so the file keeps its bytes.
  const std::unique_ptr<OpenStore> store = openStore(args.value(kDb), StoreMode::ReadOnly);
  if (!store) return kExitUsage;
  try {
    const analysis::FilterState state = FilterOf(rest, *store->dm);
    const interchange::Converted done =
        interchange::ConvertStore(*store->dm, *format, analysis::FilterExpression(state), out);
    if (out != "-") line(stdout, std::to_string(done.transactions) + " transactions written to " + out);
    return kExitOk;
  } catch (const std::exception& e) {
    line(stderr, e.what());
    return kExitFailed;
  }
}

}  // namespace quillet::cli
