#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace pelmora {

// The task text of a route-planning question, read from the service's HTML into a small model
// the screens draw themselves: text pieces, parameter placeholders and line breaks. Markup is
// never rendered: tags are dropped (script and style with their content), entities decoded,
// pictures and links ignored, and the model is cut at a fixed size, so a hostile text can only
// change what is shown.
struct TaskToken {
    enum Kind { Text, Param, Break };
    Kind kind = Text;
    QString text; // the characters (Text) or the placeholder's key (Param)
    bool bold = false;
    friend bool operator==(const TaskToken &, const TaskToken &) = default;
};

namespace tasktext {

// The model's size limits: pieces drawn, characters drawn, and placeholders (each may become an
// input control). A real task has a few hundred characters and about ten placeholders; the limits
// keep what any text costs to draw to a few megabytes.
inline constexpr int kMaxTokens = 1000;
inline constexpr int kMaxChars = 2000;
inline constexpr int kMaxParams = 64;
// Longest piece of non-CJK text kept in one token (CJK characters are one token each, so lines
// wrap between them).
inline constexpr int kMaxPiece = 24;

// "$n1$" -> "n1": a dollar sign, one letter, digit or underscore, one or two digits, a dollar sign.
QList<TaskToken> parse(const QString &html);
// [{kind: "text" | "param" | "break", text, bold}, …] for QML.
QVariantList toVariant(const QList<TaskToken> &tokens);
// The address when it is an http(s) URL; empty otherwise (no local files, no data addresses).
QString safeImageUrl(const QString &url);

} // namespace tasktext
} // namespace pelmora
