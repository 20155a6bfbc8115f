/*
 * Holds the chart window's texts as English and Russian pairs. say() picks one of each pair
 * through text::pick and converts it from UTF-8. Several arrays are read by position: kKinds and
 * kKindTitles by ChartKind, kStyles by ChartStyle, kGroupings by analysis::Grouping, and
 * kNoneOfKind by expense (0) or income (1). Each "%1".."%5" is filled in by QString::arg.
 */
#pragma once
// The chart window's texts, English and Russian, shown in the message set in force.
#include <QString>

#include "text/bilingual.h"

namespace quillet::app::charttext {

using text::Bilingual;

// The pick happens on every call, so a text follows the message set at the moment it is asked for;
// this is why retranslate() sets every label again.
inline QString say(const Bilingual& t) { return QString::fromUtf8(text::pick(t)); }

inline constexpr Bilingual kTitle{"Charts", "Диаграммы"};
// The '&' marks the access key; filterInForce and ChartsNoCurrencyText strip it when a caption is
// quoted elsewhere.
inline constexpr Bilingual kMenu{"Ch&arts", "&Диаграммы"};
inline constexpr Bilingual kShow{"&Show:", "&Показать:"};
// retranslate gives combo item i the text kKinds[i], and kind() casts the current index to
// ChartKind, so this order must match that enum.
inline constexpr Bilingual kKinds[] = {
    {"Spending", "Расходы"},
    {"Income", "Доходы"},
    {"Income and expense by month", "Доходы и расходы по месяцам"},
    {"Balance over time", "Остаток во времени"},
};
inline constexpr Bilingual kDrawAs{"&As:", "&Вид:"};
// style() reads index 1 as Donut and any other index as Bars.
inline constexpr Bilingual kStyles[] = {{"Bars", "Полосы"}, {"Donut", "Кольцо"}};
inline constexpr Bilingual kGrouping{"&Group by:", "&Группировать по:"};
// titleLine lower-cases the entry picked by grouping() to fill kKindTitles' "%1".
inline constexpr Bilingual kGroupings[] = {
    {"Month", "Месяцам"},          {"Category 1", "Категории 1"},
    {"Category 2", "Категории 2"}, {"Category 3", "Категории 3"},
    {"Category 4", "Категории 4"}, {"To account", "Счёту получателя"},
    {"From account", "Счёту отправителя"}, {"Currency", "Валюте"},
};
// Titles of the kinds in the export's title line: "%1" is the grouping.
inline constexpr Bilingual kKindTitles[] = {
    {"Spending by %1", "Расходы по %1"},
    {"Income by %1", "Доходы по %1"},
    {"Income and expense by month", "Доходы и расходы по месяцам"},
    {"Balance over time", "Остаток во времени"},
};
inline constexpr Bilingual kExport{"&Export...", "&Экспорт..."};
inline constexpr Bilingual kCopy{"C&opy", "&Копировать"};
inline constexpr Bilingual kCopied{"The chart is on the clipboard", "Диаграмма скопирована в буфер обмена"};
inline constexpr Bilingual kEmpty{"The filter shows no transactions", "Фильтр не показывает ни одной транзакции"};
// redraw picks entry 0 for Spending and entry 1 for Income.
inline constexpr Bilingual kNoneOfKind[] = {
    {"The filtered transactions hold no expense", "Среди отфильтрованных транзакций нет расходов"},
    {"The filtered transactions hold no income", "Среди отфильтрованных транзакций нет доходов"},
};
// ChartsNoCurrencyText fills "%1" with the total box's caption, minus its '&' and one trailing
// ':'.
inline constexpr Bilingual kNoCurrency{
    "No total currency is chosen: pick one in the box \"%1\" of the filter panel",
    "Не выбрана валюта итога: выберите её в поле \"%1\" панели фильтров"};
inline constexpr Bilingual kNoStore{"No database is open", "База данных не открыта"};
inline constexpr Bilingual kOther{"Other", "Прочие"};
// framed fills "%1" with the currency name, for every form except the donut.
inline constexpr Bilingual kAmount{"Amount, %1", "Сумма, %1"};
inline constexpr Bilingual kIncome{"Income", "Доходы"};
inline constexpr Bilingual kExpense{"Expense", "Расходы"};
inline constexpr Bilingual kNet{"Net", "Итог месяца"};
inline constexpr Bilingual kBalance{"Balance", "Остаток"};
// Tooltip: name, amount with the currency, transactions, share.
inline constexpr Bilingual kTip{"%1\n%2\n%3 transactions\n%4 of the whole",
                                "%1\n%2\nтранзакций: %3\n%4 от всего"};
// Filled by toolTipFor for the Income and expense kind: the month's name, then its income, expense
// and net, each cent-rounded and passed through money().
inline constexpr Bilingual kMonthTip{"%1\nIncome: %2\nExpense: %3\nNet: %4",
                                     "%1\nДоходы: %2\nРасходы: %3\nИтог месяца: %4"};
// Filled by toolTipFor for the balance line: the month, the running balance, then that month's own
// net.
inline constexpr Bilingual kBalanceTip{"%1\nBalance: %2\nNet of the month: %3",
                                       "%1\nОстаток: %2\nИтог месяца: %3"};
// updateSumLine fills these in order: summed income, summed expense, their difference, the sum of
// the groups' amounts, and totals_->total.
inline constexpr Bilingual kSum{
    "Income %1, expense %2, net %3. Sum of the groups %4 beside the panel's total %5: the total keeps "
    "the handheld's single precision, the groups are exact.",
    "Доходы %1, расходы %2, итог %3. Сумма групп %4, итог панели %5: итог считается с одинарной "
    "точностью, как на карманном компьютере, суммы групп точны."};
// titleLine appends one of these two after "; ", and kFilter only when filterInForce returns text.
inline constexpr Bilingual kFilterNone{"no filter", "без фильтра"};
inline constexpr Bilingual kFilter{"filter: %1", "фильтр: %1"};
inline constexpr Bilingual kExportTitle{"Export chart", "Экспорт диаграммы"};
// exportChart recognises SVG only by the chosen filter's position in the list (index 1), so
// kPngFilter must stay first and kSvgFilter second.
inline constexpr Bilingual kPngFilter{"PNG image (*.png)", "Изображение PNG (*.png)"};
inline constexpr Bilingual kSvgFilter{"SVG drawing (*.svg)", "Рисунок SVG (*.svg)"};
inline constexpr Bilingual kPngSize{"Image size:", "Размер изображения:"};
// Labels the first size entry, an invalid QSize, for which image() uses the canvas's current size.
inline constexpr Bilingual kAsShown{"As shown", "Как на экране"};
inline constexpr Bilingual kExportError{"Error while exporting chart", "Ошибка при экспорте диаграммы"};
inline constexpr Bilingual kExported{"Chart is exported to \"%1\"", "Диаграмма экспортирована в \"%1\""};

}  // namespace quillet::app::charttext
