#pragma once
// Key values of a stored table asked of the engine directly, without reading the table's
// rows into a view: which keys a batch of new rows would collide with, and the largest key
// there is. Only integer values are keys; a value stored as a number with a fraction or as
// text is none.
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

class TKADaoDatabase;

// The keys of the table's column from low to high (both included), ascending. Raises
// StoreError with the engine's message.
std::vector<std::int64_t> StoredKeysBetween(const TKADaoDatabase& db, const std::string& table,
                                            const std::string& column, std::int64_t low, std::int64_t high);

// The largest key of the table's column; 0 when it holds none. Raises StoreError.
std::int64_t LargestStoredKey(const TKADaoDatabase& db, const std::string& table, const std::string& column);

}  // namespace quillet
