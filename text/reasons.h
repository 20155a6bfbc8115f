#pragma once
// The reason lines shown under a failed step's text ("Can't import accounts" + a line saying
// why), in the set in force: English at load, Russian once applyRussianMessages() ran.
#include <string>

#include "text/bilingual.h"

namespace quillet::text {

inline constexpr Bilingual kReasonNoSuchFile{"no such file", "нет такого файла"};
inline constexpr Bilingual kReasonPermissionDenied{"permission denied", "нет доступа"};
inline constexpr Bilingual kReasonIsFolder{"is a folder", "это папка"};
inline constexpr Bilingual kReasonNotRegular{"not a regular file", "не обычный файл"};
inline constexpr Bilingual kReasonSymlinkLoop{"not a regular file (a loop of symbolic links)",
                                              "не обычный файл (петля символических ссылок)"};
inline constexpr Bilingual kReasonCannotCreate{"the file cannot be created in this folder",
                                               "файл нельзя создать в этой папке"};
inline constexpr Bilingual kReasonNoPrivateFolder{"no private temporary folder can be made for the files",
                                                  "не удалось создать личную временную папку для файлов"};
inline constexpr Bilingual kReasonUnknown{"unknown error", "неизвестная ошибка"};

// The reason of a failed system call: the common ones from the pairs above and below, others
// in the system's own words.
std::string systemReason(int errorNumber);
// Why no file could be made under a name: "is a folder" (EISDIR), "not a regular file"
// (EINVAL: a FIFO or a device stands there), else the file cannot be created, and why.
std::string createReason(int errorNumber);

// Fills "%s" (once, the first) with the argument: a pair's text with a path or name in it.
std::string fill(const Bilingual& pattern, const std::string& argument);

}  // namespace quillet::text
