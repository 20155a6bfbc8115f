/*
 * Words the note about transactions a total could not convert, in whichever language text::pick
 * selects. Each currency ID is looked up in the Currency table for its name, falling back to a
 * word and the ID, and the list is cut short after kNamed entries. TotalCurrencyChosen checks
 * whether the filter row's total currency still names a row of Currency.
 */
#include "analysis/unconverted.h"

#include "store/datamodule.h"
#include "text/bilingual.h"
#include "text/codepage.h"

namespace quillet::analysis {
namespace {

constexpr text::Bilingual kCouldNotConvert{"%1 transactions could not be converted: no rate for %2",
                                           "Не удалось пересчитать транзакций: %1; нет курса для %2"};
constexpr text::Bilingual kCurrencyId{"currency ", "валюты "};
// Past this many currencies the list ends in an ellipsis.
constexpr std::size_t kNamed = 5;

}  // namespace

std::string UnconvertedText(TDM& dm, const Unconverted& unconverted) {
  if (unconverted.count == 0) return {};
  std::string names;
  for (std::size_t i = 0; i < unconverted.currencies.size(); ++i) {
    // With seven currencies, five are named and then ", …" ends the list.
    if (i == kNamed) {
      names += ", …";
      break;
    }
    const std::int32_t id = unconverted.currencies[i];
    const Variant name = dm.Currency->Lookup("ID", Variant::fromInteger(id), "NAME");
    if (i) names += ", ";
    // The fallback is used when no row has the ID or when the row's name is blank, e.g. "currency
    // 7".
    names += name.isEmpty() || name.toText().empty() ? text::pick(kCurrencyId) + std::to_string(id)
                                                     : text::cp1251ToUtf8(name.toText());
  }
  std::string said = text::pick(kCouldNotConvert);
  // %1 is filled in before the names go in, so a currency name that happens to contain "%1" cannot
  // take the count's place.
  said.replace(said.find("%1"), 2, std::to_string(unconverted.count));
  said.replace(said.find("%2"), 2, names);
  return said;
}

bool TotalCurrencyChosen(TDM& dm) {
  const Variant id = Variant::fromInteger(dm.AllFiltersBALANCE_CURRENCY->AsInteger());
  // The lookup returns the ID itself when a Currency row has it, and an empty Variant otherwise.
  return !dm.Currency->Lookup("ID", id, "ID").isEmpty();
}

}  // namespace quillet::analysis
