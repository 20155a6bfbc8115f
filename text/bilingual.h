#pragma once
// Texts of the program beyond the 78-entry message table: reasons, new commands and their
// dialogs. Each lives beside the code that shows it as an English/Russian pair; the set in
// force is the message table's (English at load, Russian once applyRussianMessages() ran), so
// every text of a window speaks one language.
#include <string>

namespace quillet::text {

struct Bilingual {
  const char* english;
  const char* russian;
};

// True once applyRussianMessages() ran, until applyEnglishMessages().
bool russianInForce();

// The pair's text in the set in force (UTF-8).
inline const char* pick(const Bilingual& t) { return russianInForce() ? t.russian : t.english; }

}  // namespace quillet::text
