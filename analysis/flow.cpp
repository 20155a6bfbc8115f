/*
 * Decides whether a transaction is income, expense or a transfer from its Income mark and from
 * whether both of its accounts belong to the user. Account membership is answered from a
 * per-identifier cache that falls back to one Account lookup.
 */
#include "analysis/flow.h"

#include <climits>
#include <cmath>

#include "store/table.h"

namespace quillet::analysis {

Flow FlowOf(bool incomeMark, bool toIsOwnAccount, bool fromIsOwnAccount) {
  if (toIsOwnAccount && fromIsOwnAccount) return Flow::Transfer;
  return incomeMark ? Flow::Income : Flow::Expense;
}

bool OwnAccounts::contains(const Variant& accountId) {
  // Identifiers are integers; a float without a fraction names the same row, as the lookups read it.
  std::optional<std::int64_t> key;
  if (accountId.kind() == Variant::Kind::Integer) {
    key = accountId.integer();
  } else if (accountId.kind() == Variant::Kind::Float) {
    const double f = accountId.floating();
    // Only finite whole values below 2^31 in magnitude become keys. For example, 5.0 gives 5,
    // while 5.5 or NaN gives no key, so contains returns false.
    if (std::isfinite(f) && std::trunc(f) == f && std::fabs(f) < 2147483648.0) key = static_cast<std::int64_t>(f);
  }
  if (!key) return false;
  if (const auto it = known_.find(*key); it != known_.end()) return it->second;
  const bool found = *key >= INT32_MIN && *key <= INT32_MAX &&
                     !accounts_->Lookup("ID", Variant::fromInteger(static_cast<std::int32_t>(*key)), "ID").isEmpty();
  // Misses are cached as well as hits, so each identifier costs at most one lookup for the life of
  // this object.
  known_.emplace(*key, found);
  return found;
}

Flow TransactionFlow(bool incomeMark, const Variant& accountTo, const Variant& accountFrom, OwnAccounts& own) {
  return FlowOf(incomeMark, own.contains(accountTo), own.contains(accountFrom));
}

}  // namespace quillet::analysis
