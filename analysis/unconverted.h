#pragma once
// What a total says about the transactions it could not convert, wherever the total is
// shown: the filter panel (tooltip and status bar), the chart window, quillet-cli.
#include <string>

#include "store/balancetotal.h"

namespace quillet {
class TDM;
}

namespace quillet::analysis {

// "N transactions could not be converted: no rate for EUR, currency 7" in the text set in
// force (UTF-8; currencies by their Currency name, else by ID); empty when there are none.
std::string UnconvertedText(TDM& dm, const Unconverted& unconverted);

// Whether the filter row's total currency names a row of Currency. Without one the window's
// total is 0 because no currency is chosen yet, which the chart and the total's box say.
bool TotalCurrencyChosen(TDM& dm);

}  // namespace quillet::analysis
