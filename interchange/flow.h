#pragma once
// Which way a transaction moves money: income into one account, expense out of one
// account, or a transfer between two. The handheld marks income with FADD; a transaction
// that names two different accounts moves money from ACC_FROM_ID to ACC_TO_ID whatever its
// mark. An account ID of 0 names no account.
#include <cstdint>

namespace quillet::interchange {

enum class Flow { Income, Expense, Transfer };

struct FlowSides {
  Flow flow = Flow::Expense;
  std::int32_t account = 0;  // income: the receiving account; expense and transfer: the paying one
  std::int32_t other = 0;    // transfer: the receiving account; otherwise 0
};

inline FlowSides ClassifyFlow(std::int32_t from, std::int32_t to, bool income) {
  if (from != 0 && to != 0 && from != to) return {Flow::Transfer, from, to};
  if (income) return {Flow::Income, to != 0 ? to : from, 0};
  return {Flow::Expense, from != 0 ? from : to, 0};
}

}  // namespace quillet::interchange
