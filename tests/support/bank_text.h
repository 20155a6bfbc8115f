#pragma once
// "Банк", the Cyrillic name tests store and expect back: in the handheld's code page (as
// bytes and as an SQL value) and in UTF-8.
namespace quillet::fixture {

inline constexpr const char* kBankCp1251 = "\xC1\xE0\xED\xEA";
inline constexpr const char* kBankSql = "CAST(X'C1E0EDEA' AS TEXT)";
inline constexpr const char* kBankUtf8 = "\xD0\x91\xD0\xB0\xD0\xBD\xD0\xBA";

}  // namespace quillet::fixture
