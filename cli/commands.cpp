// The table of quillet-cli's commands and options: the parser, --help, the manual page and
// the bash completion all read it.
#include "cli/commands.h"

#include <array>
#include <iterator>
#include <string_view>

#include "analysis/filter.h"

namespace quillet::cli {

// Shared by import, export, total, report, rows, convert and restore. The man page's OPTIONS
// section still prints it once, because allOptions keeps only the first option of each name.
// ValueKind::File makes the bash completion offer file names after it.
const Option kDb{.name = "--db",
                 .value = "FILE",
                 .needs = "a file name",
                 .help = "the store file; default: $XDG_DATA_HOME (else ~/.local/share) "
                         "+ /KorvellInc/QuilletDesktop/Quillet.mdb",
                 .kind = ValueKind::File,
                 .once = true,
                 .nonEmpty = true};
// A flag: with no .value it gets no branch in the completion's previous-word switch, and manOption
// prints its name alone in bold.
const Option kJson{.name = "--json", .help = "print the dump as one JSON object", .once = true};
// Its value goes through checkUserId. Being a Word without choices, the completion offers nothing
// after it.
const Option kUser{.name = "--user",
                   .value = "ID",
                   .needs = "an ID",
                   .help = "the sync software's user, its ID in hexadecimal as the window shows it "
                           "(000000FF); the sync software is found through the DesktopPath and Path "
                           "values of its settings key",
                   .kind = ValueKind::Word,
                   .once = true,
                   .check = checkUserId};
// In both total's and report's option lists, without .once; checkId judges the value.
const Option kTotalCurrency{.name = "--total-currency",
                            .value = "ID",
                            .needs = "a currency ID",
                            .help = "the total's currency; default: the saved choice",
                            .kind = ValueKind::Word,
                            .check = checkId};
// The space-separated .choices go verbatim into compgen -W, so after --by the completion offers
// exactly these eight groupings. checkGrouping is the value check the option carries.
const Option kBy{.name = "--by",
                 .value = "GROUPING",
                 .needs = "a grouping",
                 .help = "before the total, one line per group, \"name<TAB>amount\": month (ascending, "
                         "YYYY-MM), category1..category4, account-to, account-from, currency (by "
                         "descending amount). The groups are summed exactly; the total line keeps the "
                         "handheld's single precision, as the filter panel shows it, so on many "
                         "transactions the groups' sum and the total may differ",
                 .kind = ValueKind::Word,
                 .choices = "month category1 category2 category3 category4 account-to account-from currency",
                 .check = checkGrouping};
// A flag with no value; only total lists it, and its help ties it to --by.
const Option kSplit{.name = "--split",
                    .help = "with --by: \"name<TAB>income<TAB>expense<TAB>net\" per group (months: every month "
                            "from the first to the last, empty ones 0.00), then \"total<TAB>income<TAB>expense"
                            "<TAB>net\", before the total line; a transfer between two of the user's accounts "
                            "is neither income nor expense"};
// Report's --csv. Rows has its own option of the same name (kRowsCsv) with different help, and
// each command's completion branch uses its own list.
const Option kCsv{.name = "--csv", .help = "write the report comma-separated instead of as text"};
// Only sample lists this and --seed; both values are checked by checkCount.
const Option kTransactions{.name = "--transactions",
                           .value = "N",
                           .needs = "a number",
                           .help = "transactions in the sample (default 500, at most 65535)",
                           .kind = ValueKind::Word,
                           .once = true,
                           .check = checkCount};
const Option kSeed{.name = "--seed",
                   .value = "S",
                   .needs = "a number",
                   .help = "the sample's random seed (default 1): the same seed, the same files",
                   .kind = ValueKind::Word,
                   .once = true,
                   .check = checkCount};

// Rows' three format flags; its synopsis writes them as the alternatives [--csv|--tsv|--html].
const Option kRowsCsv{.name = "--csv", .help = "rows: comma-separated values (the default)"};
const Option kRowsTsv{.name = "--tsv", .help = "rows: tab-separated text"};
const Option kRowsHtml{.name = "--html", .help = "rows: an HTML table"};
// Like --db it is nonEmpty and once. The value is a plain Word with no choices, so the completion
// offers no column names after --order.
const Option kOrder{.name = "--order",
                    .value = "COLUMN[:desc]",
                    .needs = "a column",
                    .help = "rows: ordered by a column of the table (ID, NAME, DATE, AMOUNT, ...), ascending "
                            "unless :desc follows",
                    .kind = ValueKind::Word,
                    .once = true,
                    .nonEmpty = true};

namespace {

// Builds an ID-valued filter option. .filter puts it in the man page's FILTER section and replaces
// it by "the filter options" in each command's Options line. .tag carries the analysis condition
// it belongs to.
constexpr Option idFilter(std::string_view name, std::string_view help, int condition) {
  return {.name = name, .value = "ID", .needs = "a value", .help = help, .kind = ValueKind::Word,
          .filter = true, .tag = condition, .check = checkId};
}
// Same shape with the date check; the value hint DATE is what manOption prints in italics.
constexpr Option dateFilter(std::string_view name, std::string_view help, int condition) {
  return {.name = name, .value = "DATE", .needs = "a value", .help = help, .kind = ValueKind::Word,
          .filter = true, .tag = condition, .check = checkDate};
}
// The choices "yes no" let the completion offer both answers; checkYesNo judges the value.
constexpr Option yesNoFilter(std::string_view name, std::string_view help, int condition) {
  return {.name = name, .value = "yes|no", .needs = "a value", .help = help, .kind = ValueKind::Word,
          .choices = "yes no", .filter = true, .tag = condition, .check = checkYesNo};
}

// Thirteen filter options. They are appended in this order after each filtered command's own
// options and listed in this order in the man page's FILTER section. --all takes no value and is
// tagged kAllConditionsOff instead of an analysis condition.
constexpr Option kFilters[] = {
    idFilter("--account-to", "only transactions to the account of this ID", analysis::kAccTo),
    idFilter("--account-from", "only transactions from the account of this ID", analysis::kAccFrom),
    idFilter("--category1", "only transactions of this first-level category ID", analysis::kCategory1),
    idFilter("--category2", "only transactions of this second-level category ID", analysis::kCategory2),
    idFilter("--category3", "only transactions of this third-level category ID", analysis::kCategory3),
    idFilter("--category4", "only transactions of this fourth-level category ID", analysis::kCategory4),
    idFilter("--currency", "only transactions in the currency of this ID", analysis::kCurrency),
    dateFilter("--from", "only transactions at or after DATE: YYYY-MM-DD[THH:MM[:SS]]", analysis::kDateFrom),
    dateFilter("--to", "only transactions at or before DATE: YYYY-MM-DD[THH:MM[:SS]]", analysis::kDateTo),
    yesNoFilter("--receipt", "only transactions with (yes) or without (no) a receipt", analysis::kReceipt),
    yesNoFilter("--billable", "only billable (yes) or not billable (no) transactions", analysis::kBillable),
    yesNoFilter("--cleared", "only cleared (yes) or not cleared (no) transactions", analysis::kCleared),
    {.name = "--all", .help = "every condition off", .filter = true, .tag = kAllConditionsOff},
};

// A command's own options followed by the filter options.
template <std::size_t N>
constexpr std::array<const Option*, N + std::size(kFilters)> withFilters(const std::array<const Option*, N>& own) {
  // Value-initialised to null pointers so the constexpr function can fill it. The result holds
  // only addresses of static options, so it can be built at compile time.
  std::array<const Option*, N + std::size(kFilters)> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = own[i];
  // Filter i lands at N + i. For total (N = 4) that gives 17 pointers: its own four at 0..3,
  // --account-to at 4 and --all at 16.
  for (std::size_t i = 0; i < std::size(kFilters); ++i) all[N + i] = &kFilters[i];
  return all;
}

// Each string is one synopsis line. manPage prints every line of every command after the program
// name, so a command with two usages, like import, has two entries.
constexpr std::string_view kDumpSynopsis[] = {"dump FILE.pdb [--json]"};
constexpr std::string_view kImportSynopsis[] = {"import FOLDER [--db FILE]", "import --user ID [--db FILE]"};
constexpr std::string_view kExportSynopsis[] = {"export FOLDER [--db FILE]", "export --user ID [--db FILE]"};
constexpr std::string_view kTotalSynopsis[] = {
    "total [--db FILE] [--total-currency ID] [FILTER...]",
    "total --by GROUPING [--split] [--db FILE] [--total-currency ID] [FILTER...]"};
constexpr std::string_view kReportSynopsis[] = {"report FILE [--csv] [--db FILE] [--total-currency ID] [FILTER...]"};
constexpr std::string_view kRowsSynopsis[] = {
    "rows TABLE [--csv|--tsv|--html] [--order COLUMN[:desc]] [--db FILE] [FILTER...]"};
constexpr std::string_view kSampleSynopsis[] = {"sample FOLDER [--transactions N] [--seed S]"};
// The synopsis spells --to with its formats only, though the option also accepts a date (see
// kConvertTo).
constexpr std::string_view kConvertSynopsis[] = {"convert --to qif|ofx|csv|journal OUT [--db FILE] [FILTER...]"};
constexpr std::string_view kRestoreSynopsis[] = {"restore [--db FILE]"};

// dump, import, export, sample and restore take no filter options, so their lists are plain
// arrays; import and export share one.
const Option* const kDumpOptions[] = {&kJson};
const Option* const kExchangeOptions[] = {&kDb, &kUser};
// 17 options: --db, --total-currency, --by and --split, then the 13 filters.
constexpr auto kTotalOptions = withFilters<4>({&kDb, &kTotalCurrency, &kBy, &kSplit});
constexpr auto kReportOptions = withFilters<3>({&kDb, &kCsv, &kTotalCurrency});
const Option* const kSampleOptions[] = {&kTransactions, &kSeed};
// Rows lists the filters too, though its summary says they apply to the Transaction table alone.
constexpr auto kRowsOptions = withFilters<5>({&kDb, &kRowsCsv, &kRowsTsv, &kRowsHtml, &kOrder});
// convert's --to comes before the filter's and takes its dates too.
constexpr auto kConvertOptions = withFilters<2>({&kDb, &kConvertTo});
const Option* const kRestoreOptions[] = {&kDb};

// This order is the order of the man page's synopsis and command list, of the completion's case
// branches and of the command words it offers first. A missing .operand (total, restore) leaves
// the operand name empty, which the completion reads as no operand.
const Command kCommands[] = {
    {.name = "dump",
     .synopsis = kDumpSynopsis,
     .summary = "show a handheld database file: its header, every record's offset, attributes, unique ID "
                "and length, and for the ten Quillet databases each record decoded into its fields",
     .operand = {.name = "FILE.pdb", .noun = "file", .required = true, .kind = ValueKind::File},
     .options = kDumpOptions,
     .run = runDump},
    {.name = "import",
     .synopsis = kImportSynopsis,
     .summary = "replace the store's data with the ten handheld files in FOLDER (with --user: from the "
                "sync software user's backup folder, as the window's automatic exchange does)",
     .operand = {.name = "FOLDER", .noun = "folder", .kind = ValueKind::Folder},
     .options = kExchangeOptions,
     .run = runImport},
    {.name = "export",
     .synopsis = kExportSynopsis,
     .summary = "write the store's ten tables into FOLDER as handheld files (with --user: through the sync "
                "software's install service, as the window's automatic exchange does)",
     .operand = {.name = "FOLDER", .noun = "folder", .kind = ValueKind::Folder},
     .options = kExchangeOptions,
     .run = runExport},
    {.name = "total",
     .synopsis = kTotalSynopsis,
     .summary = "print the filtered transactions' total in one currency and its name; changes nothing stored",
     .options = kTotalOptions,
     .run = runTotal},
    {.name = "report",
     .synopsis = kReportSynopsis,
     .summary = "write the filtered transactions' report into FILE (text, or comma-separated with --csv); "
                "changes nothing stored",
     .operand = {.name = "FILE", .noun = "report file", .required = true, .kind = ValueKind::File},
     .options = kReportOptions,
     .run = runReport},
    {.name = "sample",
     .synopsis = kSampleSynopsis,
     .summary = "write a realistic handheld folder (the ten files) into FOLDER",
     .operand = {.name = "FOLDER", .noun = "folder", .required = true, .kind = ValueKind::Folder},
     .options = kSampleOptions,
     .run = runSample},
    {.name = "rows",
     .synopsis = kRowsSynopsis,
     .summary = "write a table's rows to standard output as the window's grid saves them (Ctrl+S): the "
                "grid's designed columns and titles, comma-separated unless --tsv or --html; the Transaction "
                "table's rows are the filtered ones (the filter options apply to it alone); changes nothing "
                "stored",
     .operand = {.name = "TABLE",
                 .noun = "table",
                 .required = true,
                 .kind = ValueKind::Word},
     .options = kRowsOptions,
     .run = runRows},
    {.name = "convert",
     .synopsis = kConvertSynopsis,
     .summary = "write the filtered transactions into OUT (- for standard output) for finance programs: qif "
                "(QIF, one register per account, dates DD/MM/YYYY), ofx (OFX 2 bank statements), csv (UTF-8, "
                "RFC 4180), journal (hledger/ledger, with opening balances); changes nothing stored",
     .operand = {.name = "OUT", .noun = "output file", .required = true, .kind = ValueKind::File},
     .options = kConvertOptions,
     .run = runConvert},
    {.name = "restore",
     .synopsis = kRestoreSynopsis,
     .summary = "undo the last import or clear: the store's previous copy (FILE.previous, kept by each "
                "import and clear) takes the store's place, and the data it replaces becomes the previous "
                "copy, so a second restore returns to it; without a copy it exits 2",
     .options = kRestoreOptions,
     .run = runRestore},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run; the man page and the
// completion read the table through it.
std::span<const Command> commands() { return kCommands; }

}  // namespace quillet::cli
