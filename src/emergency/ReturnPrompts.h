#pragma once

#include <QString>

namespace pelmora::returnprompts {

inline constexpr auto kStart = "return_start_hints";
inline constexpr auto kPass = "exam_pass_hints";
inline constexpr auto kFail = "exam_fail_hints";

// The text shown and spoken for a prompt key of the service; empty for a key not in the table.
QString text(const QString &key);
// A key that names a way to fail ("fail…" or "…error"): its text goes to the error list.
bool isError(const QString &key);
// The error list's form of a text: without the leading "操作失败，".
QString errorEntry(const QString &text);

} // namespace pelmora::returnprompts
