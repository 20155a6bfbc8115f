#include "store/balancetotal.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/datamodule.h"

namespace quillet {

std::optional<float> TotalRate(const Variant& lookedUpRate) {
  if (lookedUpRate.isEmpty()) return std::nullopt;
  const float rate = static_cast<float>(lookedUpRate.toFloat());
  // Compared in double precision; NaN fails too.
  if (!(static_cast<double>(rate) >= kMinimumTotalRate)) return std::nullopt;
  return rate;
}

float BalanceTotalIn(TDM& dm, std::int32_t currency, Unconverted* unconverted) {
  const std::optional<float> rate = TotalRate(dm.Currency->Lookup("ID", Variant::fromInteger(currency), "RATE"));
  if (!rate) {
    // Every shown transaction converts to 0; the view knows how many it shows.
    if (unconverted) {
      *unconverted = {};
      const std::size_t shown = static_cast<std::size_t>(std::max(0, dm.Transaction->RecordCount()));
      if (shown > 0) *unconverted = {shown, {currency}};
    }
    return 0.0f;
  }

  TKADaoTable& trans = *dm.BalanceTrans;
  // BalanceTrans has no bound controls: it stays in batch mode once switched.
  if (!trans.BatchMode()) trans.F_SetBatchMode(true);
  // The Transaction view's rows, read afresh: its expression when its filter is on, else
  // none. BalanceTrans keeps its own switch on, so that setting the expression always
  // re-reads (rows may have come or gone since the last total).
  const std::string expression = dm.Transaction->Filtered() ? dm.Transaction->Filter() : std::string();
  if (trans.Filtered()) {
    trans.SetFilter(expression);
  } else {
    trans.SetFilter(expression);
    trans.SetFiltered(true);
    if (expression.empty()) trans.Refresh();
  }
  trans.First();

  CurrencyTotal total(currency, *rate);
  // The looked-up rate of each currency met, asked of the Currency view once per walk: rows
  // alternate between currencies, and the rates cannot change while the walk runs. Only a
  // stored integer key is kept, so that any other form is looked up exactly as stored.
  std::vector<std::pair<std::int32_t, double>> rates;
  // Read straight from the engine with the expression just set: the view's own rows are
  // never needed, so they are never read.
  trans.WalkRows({dm.BalanceTransAMOUNT, dm.BalanceTransCURRENCY_ID, dm.BalanceTransCURRENCY_RATE,
                  dm.BalanceTransFOWNCURRENCY, dm.BalanceTransLookupCurrencyRate},
                 [&](const ViewRow& row) {
                   const bool own = row.asBoolean(3);
                   const std::int32_t id = row.asInteger(1);
                   total.add(row.asFloat(0), id, own, own ? row.asFloat(2) : 0.0, [&] {
                     const std::optional<std::int64_t> key = row.storedInteger(1);
                     if (!key || *key != id) return row.asFloat(4);
                     for (const auto& [known, looked] : rates)
                       if (known == id) return looked;
                     rates.emplace_back(id, row.asFloat(4));
                     return rates.back().second;
                   });
                 });
  if (unconverted) *unconverted = total.unconverted();
  return total.total();
}

float TDM::BalanceTotal(Unconverted* unconverted) {
  return BalanceTotalIn(*this, AllFiltersBALANCE_CURRENCY->AsInteger(), unconverted);
}

}  // namespace quillet
