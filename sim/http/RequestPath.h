#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace sim {

// The path of an origin-form request target ("/a/b?q", the query left aside) as the server routes it:
// each segment percent-decoded on its own, empty and "." segments dropped, ".." dropping the one before
// it; "/" followed by the segments joined with "/". nullopt when a segment holds an encoded slash ("%2F"),
// which would route as two segments while reading as one.
std::optional<QString> routedPath(QByteArrayView target);

} // namespace sim
