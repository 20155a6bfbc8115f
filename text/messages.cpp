/*
 * Holds the program's numbered interface texts, entries 1 to kMessageCount, in the language in
 * force. buildSet fills an array from the fixed English/Russian pairs, composes the About text
 * from the title and the maker lines, and generates the forty import and export progress and
 * failure texts from a subject list and a per-direction verb. currentSet keeps the live array,
 * built in English on first use. message and setMessage reach it by 1-based entry number and
 * ignore numbers outside the range. The apply functions rebuild the whole set, which drops any
 * edits, and set the flag that russianInForce reports; the *Entry functions turn a table index
 * 0..9 into an entry number, or 0 when the index is out of range.
 */
#include "text/messages.h"

#include "text/bilingual.h"

#include <array>
#include <utility>

namespace quillet::text {
namespace {

using MessageSet = std::array<std::string, kMessageCount>;

// One entry number with its text in each language; entry numbers must be 1..kMessageCount, because
// slot() does not check them.
struct FixedEntry {
  int entry;
  const char* english;
  const char* russian;
};

// Every entry except the About text (4) and the per-table progress and failure texts,
// which are derived below.
constexpr FixedEntry kFixed[] = {
    {1, "Welcome to ", "Вас приветствует "},
    {2, "Quillet Desktop v1.0", "Quillet Десктоп v1.0"},
    // The help-file name begins with the separator that joins it to the program folder.
    {3, "/QuilletDesktop.htm", "/RusQuilletDesktop.doc"},
    {5, "Warning - Quillet Desktop", "Предупреждение - Quillet Десктоп"},
    {6, "Error - Quillet Desktop", "Ошибка - Quillet Десктоп"},
    {7, "Confirmation - Quillet Desktop", "Подтверждение - Quillet Десктоп"},
    {8, "About - Quillet Desktop", "О программе - Quillet Десктоп"},
    {9, "PalmDesktop not found, use manual mode instead",
     "PalmDesktop не найден, используйте ручной режим"},
    {10, "All tables are visible", "Все таблицы показаны"},
    {11, "Only main tables are visible", "Показаны только главные таблицы"},
    {12, "Hints enabled", "Подсказки включены"},
    {13, "Hints disabled", "Подсказки выключены"},
    {14, "Filtered columns are visible", "Колонки, для которых включен фильтр, показываются"},
    {15, "Filtered columns are hidden", "Колонки, для которых включен фильтр, не показываются"},
    {16, "Filter panel is visible", "Панель фильтров показана"},
    {17, "Filter panel is hidden", "Панель фильтров спрятана"},
    {18, "Filter panel floating is enabled. Now you can drag it anywhere.",
     "Разрешено таскание панели фильтров. Теперь её можно перетянуть в любое место."},
    {19, "Filter panel floating is disabled", "Таскание панели фильтров запрещено"},
    {20, "Default columns for transactions table are restored",
     "Начальный вид колонок в таблице транзакций восстановлен"},
    {21, "Import/Export confirmations are enabled", "Разрешены подтверждения на импорт и экспорт"},
    {22, "Import/Export confirmations are disabled", "Запрещены подтверждения на импорт и экспорт"},
    {23,
     "Import at startup is enabled. Now your desktop finance data will be up-to-date at every "
     "startup.",
     "Разрешёно автоматическое импортирование данных при запуске программы. Теперь ваши данные "
     "будут автоматически обновлятся в десктопе при каждом запуске."},
    {24,
     "Import at startup is disabled. You need to manually update your desktop finance data.",
     "Запрещено автоматическое импортирование данных при запуске программы. Теперь вам нужно "
     "самому импортировать данные."},
    {25, "Select please custom path for handheld data importing",
     "Выберите путь для ручного импортирования данных"},
    {26, "Select please custom path for exporting data to handheld",
     "Выберите путь для ручного экспортирования данных"},
    {27, "Clear all tables in Desktop Quillet?",
     "Очистить все таблицы в этой программе (но не на Palm'е)?"},
    {28, "Clearing all tables...", "Очистка всех таблиц..."},
    {29, "All tables are cleared", "Все таблицы очищены"},
    {30, "Perform Import?", "Забрать данные из Palm в эту программу?"},
    {31, "Select please your PalmDesktop user or use a manual mode instead",
     "Выберите пожалуйста пользователя PalmDesktop или используйте ручной режим"},
    {52, "Data importing from handheld is finished", "Импорт данных из Palm завершён"},
    {53, "Perform Export?", "Записать данные на Palm из этой программы?"},
    {74, "Data exporting is finished, syncronize now to update handhelds data",
     "Экспортирование данных на Palm завершено, синхронизируйте ваш Palm чтобы обновить на нём "
     "данные"},
    {75, "Data exporting to handheld is finished", "Экспортирование данных на Palm завершено"},
    {76, "Error! Can't export report.", "Ошибка! Не могу экспортировать отчёт."},
    {77, "Exporting report...", "Экспортирую отчёт..."},
    {78, "Report is succesfully exported to \"", "Отчёт записан в \""},
};

// The exchanged tables in their fixed order; Russian grammar needs a different form
// of two subjects after "export".
struct Subject {
  const char* english;
  // Only BalanceType and RemindType differ between the two Russian forms; the others repeat the
  // import form.
  const char* russianImport;
  const char* russianExport;
};

constexpr int kSubjectCount = 10;
// The first four subjects are categories, whose entries are grouped as two runs of four instead of
// alternating.
constexpr int kCategorySubjects = 4;

constexpr Subject kSubjects[kSubjectCount] = {
    {"category 1", "категорию 1", "категорию 1"},
    {"category 2", "категорию 2", "категорию 2"},
    {"category 3", "категорию 3", "категорию 3"},
    {"category 4", "категорию 4", "категорию 4"},
    {"currencies", "валюты", "валюты"},
    {"BalanceType", "типы баланса", "типы балансы"},
    {"RemindType", "типы напоминания", "типы напоминаний"},
    {"CustomNames", "названия категорий", "названия категорий"},
    {"accounts", "счета", "счета"},
    {"transactions", "транзакции", "транзакции"},
};

// The import block spans 32..51; with the offset below, export spans 54..73, leaving 52 and 53 for
// fixed texts.
constexpr int kImportFirstEntry = 32;
constexpr int kExportOffset = 22;  // export entries follow the same layout 22 entries later

// The maker's lines of the About text, the same in both languages: the maker and the year,
// then the four contact lines.
constexpr const char* kMakerLines =
    "KorvellInc, 2026\n"
    "www.korvellinc.com\n"
    "support@korvellinc.com\n"
    "sales@korvellinc.com\n"
    "tel. +1 555 0100";

// Guards the *Entry functions so that a bad index yields entry 0 instead of a number inside
// another block.
bool validTable(int table) { return table >= 0 && table < kSubjectCount; }

// Layout of one direction's 20 entries: the four category progress texts, then the four
// category failure texts, then progress and failure alternating for the other subjects.
int statusOffset(int table) {
  // For example, table 2 gives offset 2, and table 5 (BalanceType) gives 8 + 2 * 1 = 10, so its
  // import progress is entry 42 and, with errorOffset, its failure is 43.
  return table < kCategorySubjects ? table : 2 * kCategorySubjects + 2 * (table - kCategorySubjects);
}
int errorOffset(int table) {
  // Categories place their failure four entries after their progress (table 2: 6, entry 38); the
  // other subjects place it right after (table 5: 11, entry 43).
  return table < kCategorySubjects ? kCategorySubjects + table : statusOffset(table) + 1;
}

// Converts the 1-based entry to an array index without any check; callers validate first, or pass
// numbers from the constant tables.
std::string& slot(MessageSet& set, int entry) { return set[static_cast<std::size_t>(entry - 1)]; }

// Builds a fresh array for one language.
MessageSet buildSet(bool russian) {
  MessageSet set;
  for (const FixedEntry& e : kFixed) slot(set, e.entry) = russian ? e.russian : e.english;

  // Runs after the fixed entries, because it reads the title slot; that is how the Russian About
  // text gets the Russian title.
  slot(set, MsgAbout) = slot(set, MsgTitle) + "\n\n" + kMakerLines;

  struct Direction {
    int firstEntry;
    const char* progressEn;
    const char* failureEn;
    const char* progressRu;
    const char* failureRu;
    bool exporting;
  };
  // The export direction starts at 32 + 22 = 54.
  const Direction directions[] = {
      {kImportFirstEntry, "Importing ", "Can't import ", "Импортирую ", "Не могу импортировать ",
       false},
      {kImportFirstEntry + kExportOffset, "Exporting ", "Can't export ", "Экспортирую ",
       "Не могу экспортировать ", true},
  };
  for (const Direction& d : directions) {
    for (int t = 0; t < kSubjectCount; ++t) {
      const Subject& s = kSubjects[t];
      // Held as std::string so that the const char* prefixes below concatenate with it.
      const std::string subject =
          russian ? (d.exporting ? s.russianExport : s.russianImport) : s.english;
      slot(set, d.firstEntry + statusOffset(t)) =
          (russian ? d.progressRu : d.progressEn) + subject + "...";
      slot(set, d.firstEntry + errorOffset(t)) = (russian ? d.failureRu : d.failureEn) + subject;
    }
  }
  return set;
}

// Function-local so that the English texts are in place before any other
// static initialiser can ask for a message.
MessageSet& currentSet() {
  // A function-local static is initialised on first call, so another unit's static initialiser
  // that asks for a message gets the English set already built.
  static MessageSet current = buildSet(false);
  return current;
}

bool validEntry(int entry) { return entry >= 1 && entry <= kMessageCount; }

}  // namespace

// Out-of-range entries get a shared empty string; valid ones get a reference to the live slot,
// which shows later edits and language switches.
const std::string& message(int entry) {
  static const std::string empty;
  if (!validEntry(entry)) return empty;
  return slot(currentSet(), entry);
}

// The edit goes into the live set only and is lost at the next apply call.
void setMessage(int entry, std::string text) {
  if (!validEntry(entry)) return;
  slot(currentSet(), entry) = std::move(text);
}

namespace {
// Function-local like the set, so it reads false when asked before main.
bool& russianFlag() {
  static bool russian = false;
  return russian;
}
}  // namespace

bool russianInForce() { return russianFlag(); }

// The whole set is rebuilt, so any earlier setMessage edits are dropped; the set is replaced
// before the flag is raised.
void applyRussianMessages() {
  currentSet() = buildSet(true);
  russianFlag() = true;
}
void applyEnglishMessages() {
  currentSet() = buildSet(false);
  russianFlag() = false;
}

// For example, table 8 (accounts) gives 32 + 8 + 2 * 4 = 48.
int importStatusEntry(int table) {
  return validTable(table) ? kImportFirstEntry + statusOffset(table) : 0;
}
int importErrorEntry(int table) {
  return validTable(table) ? kImportFirstEntry + errorOffset(table) : 0;
}
int exportStatusEntry(int table) {
  // For example, table 0 gives 32 + 22 + 0 = 54.
  return validTable(table) ? kImportFirstEntry + kExportOffset + statusOffset(table) : 0;
}
int exportErrorEntry(int table) {
  return validTable(table) ? kImportFirstEntry + kExportOffset + errorOffset(table) : 0;
}

}  // namespace quillet::text
