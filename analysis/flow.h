#pragma once
// What a transaction does to the user's money: brings it in, takes it out, or moves it
// between two of the user's own accounts. Every view that splits income from expense (the
// chart window, `total --split`, the finance formats) asks here, so the rule lives in one place.
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "store/variant.h"

namespace quillet {
class TKADaoTable;
}

namespace quillet::analysis {

enum class Flow {
  Income,
  Expense,
  Transfer,  // between two accounts of the user: neither income nor expense
};

// The rule. A transaction whose to-account and from-account are both accounts of the user
// (rows of the Account table) is a transfer, whatever its Income mark (`FADD`); any other
// transaction is income when its Income mark is set, else an expense. The amount's sign,
// currency and own rate play no part.
Flow FlowOf(bool incomeMark, bool toIsOwnAccount, bool fromIsOwnAccount);

// The accounts of the user as the Account view holds them, each identifier looked up once.
class OwnAccounts {
 public:
  explicit OwnAccounts(const TKADaoTable& accounts) : accounts_(&accounts) {}
  // Whether a stored ACC_TO_ID / ACC_FROM_ID value names a row of the Account table.
  bool contains(const Variant& accountId);

 private:
  const TKADaoTable* accounts_;
  std::unordered_map<std::int64_t, bool> known_;
};

// FlowOf for a transaction's stored FADD, ACC_TO_ID and ACC_FROM_ID values.
Flow TransactionFlow(bool incomeMark, const Variant& accountTo, const Variant& accountFrom, OwnAccounts& own);

// The same, each value read only when the rule needs it (a walk's reads cost more than the
// rule): the from-account when the to-account is the user's, the Income mark when the
// transaction is no transfer. The readers give ACC_TO_ID, ACC_FROM_ID and FADD.
template <typename ReadTo, typename ReadFrom, typename ReadMark>
Flow TransactionFlowReading(ReadTo&& accountTo, ReadFrom&& accountFrom, ReadMark&& incomeMark, OwnAccounts& own) {
  const bool to = own.contains(accountTo());
  const bool from = to && own.contains(accountFrom());
  return FlowOf(to && from ? false : static_cast<bool>(incomeMark()), to, from);
}

}  // namespace quillet::analysis
