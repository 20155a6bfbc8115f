#pragma once
// Which accounts a transaction's money leaves and enters. Whether it is income, expense or a
// transfer is the one rule of analysis/flow.h; this only names the register it stands in.
#include <cstdint>

#include "analysis/flow.h"

namespace quillet::interchange {

using analysis::Flow;

struct FlowSides {
  Flow flow = Flow::Expense;
  std::int32_t account = 0;  // income: the receiving account; expense and transfer: the paying one
  std::int32_t other = 0;    // transfer: the receiving account; otherwise 0
};

// fromOwn / toOwn: the account ID names a row of the Account table. Income stands in the
// to-account's register, an expense in the from-account's; when that one is not the user's,
// in the other one if it is, else in the one named (ID 0 when neither is).
inline FlowSides SidesOf(bool income, std::int32_t from, std::int32_t to, bool fromOwn, bool toOwn) {
  const Flow flow = analysis::FlowOf(income, toOwn, fromOwn);
  switch (flow) {
    case Flow::Transfer: return {flow, from, to};
    case Flow::Income: return {flow, toOwn ? to : fromOwn ? from : to != 0 ? to : from, 0};
    case Flow::Expense: break;
  }
  return {flow, fromOwn ? from : toOwn ? to : from != 0 ? from : to, 0};
}

}  // namespace quillet::interchange
