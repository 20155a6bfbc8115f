/*
 * Turns errno values into short reasons in the language in force. systemReason maps the common
 * codes to English/Russian pairs and leaves all other codes to the system's own message, which
 * does not follow the pair set. createReason picks out the two codes that mean something stands
 * under the name, and otherwise puts a cannot-create prefix before the system reason. fill puts a
 * path or name into a pair's text.
 */
#include "text/reasons.h"

#include <cerrno>
#include <cstring>

namespace quillet::text {
namespace {

// Used only by systemReason.
constexpr Bilingual kNoSpace{"no space left on the disk", "на диске нет места"};
constexpr Bilingual kInputOutput{"input/output error", "ошибка ввода-вывода"};
constexpr Bilingual kReadOnly{"the file system is read-only", "файловая система только для чтения"};
constexpr Bilingual kTooLarge{"the file is too large", "файл слишком велик"};
constexpr Bilingual kQuota{"the disk quota is exceeded", "превышена дисковая квота"};

}  // namespace

std::string createReason(int errorNumber) {
  // EISDIR and EINVAL get a text of their own, without the cannot-create prefix.
  if (errorNumber == EISDIR) return pick(kReasonIsFolder);
  if (errorNumber == EINVAL) return pick(kReasonNotRegular);
  // For example, ENOSPC gives "the file cannot be created in this folder: no space left on the
  // disk".
  return std::string(pick(kReasonCannotCreate)) + ": " + systemReason(errorNumber);
}

std::string systemReason(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
      return pick(kReasonNoSuchFile);
    case EACCES:
    case EPERM:
      return pick(kReasonPermissionDenied);
    case EISDIR:
      return pick(kReasonIsFolder);
    case ELOOP:
      return pick(kReasonSymlinkLoop);
    case ENOSPC:
      return pick(kNoSpace);
    case EIO:
      return pick(kInputOutput);
    case EROFS:
      return pick(kReadOnly);
    case EFBIG:
      return pick(kTooLarge);
    case EDQUOT:
      return pick(kQuota);
    default:
      // The system's text is not translated, so a Russian window may show an English reason here.
      return std::strerror(errorNumber);
  }
}

// Only the first "%s" is replaced, and the search runs once, so a "%s" inside the argument stays
// as it is; a pattern without one is returned unchanged and the argument is dropped.
std::string fill(const Bilingual& pattern, const std::string& argument) {
  std::string text = pick(pattern);
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

}  // namespace quillet::text
