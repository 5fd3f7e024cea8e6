/*
 * Turns a task's HTML into a flat list of text, parameter and break tokens for display. parse()
 * scans the markup once, gathers decoded characters in `pending`, and flushes them at bold tags,
 * line-ending tags and the end. Each flush cuts out placeholders and hands the pieces to Builder,
 * which collapses whitespace, splits the text where a line may wrap, and enforces the size limits.
 * toVariant() converts the tokens to maps, and safeImageUrl() separately filters picture
 * addresses.
 */
#include "planning/TaskText.h"

#include <QUrl>
#include <QVariantMap>

namespace pelmora::tasktext {

namespace {

bool isCjk(QChar c)
{
    // Covers the CJK blocks of the basic plane as well as full-width forms, so "，" counts as CJK
    // too.
    const ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Punctuation that stays with the character before it.
bool closesPhrase(QChar c)
{
    static const QString marks = QStringLiteral("，。、；：！？）」》』,.;:!?)");
    return marks.contains(c);
}

// Tags that end a line of the shown text.
bool breaksLine(const QString &name)
{
    static const QStringList names{QStringLiteral("p"),  QStringLiteral("br"), QStringLiteral("div"),
                                   QStringLiteral("li"), QStringLiteral("tr"), QStringLiteral("h1"),
                                   QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4")};
    return names.contains(name);
}

QString decodeEntity(const QString &name)
{
    if (name == QLatin1String("amp"))
        return QStringLiteral("&");
    if (name == QLatin1String("lt"))
        return QStringLiteral("<");
    if (name == QLatin1String("gt"))
        return QStringLiteral(">");
    if (name == QLatin1String("quot"))
        return QStringLiteral("\"");
    if (name == QLatin1String("apos"))
        return QStringLiteral("'");
    if (name == QLatin1String("nbsp"))
        return QStringLiteral(" ");
    // Surrogates, control codes below 0x20 and values past 0x10FFFF give an empty result, which
    // parse() drops for numeric references. "&#65;" and "&#x41;" both give "A".
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                     : name.mid(1).toUInt(&ok, 10);
        if (ok && code >= 0x20 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
    }
    return {};
}

// Appends to the caller's list and remembers just enough about the last token to decide whether
// the next character joins it. m_open is true only while that token is a text piece that may grow,
// so last() is valid wherever m_open was tested first.
class Builder {
public:
    explicit Builder(QList<TaskToken> &out) : m_out(out) {}

    bool full() const { return m_out.size() >= kMaxTokens || m_chars >= kMaxChars || m_params >= kMaxParams; }

    void text(const QString &chunk, bool bold)
    {
        // "ab 中文，c" becomes "ab", " ", "中", "文，", "c": Latin letters gather into words of at most
        // kMaxPiece, while a CJK character gets its own token so that a line can wrap beside it.
        for (const QChar c : chunk) {
            if (full())
                return;
            const bool space = c.isSpace();
            if (space && (m_lastSpace || m_lineStart))
                continue; // whitespace collapses as in a browser
            // Tested before isCjk(), because "，" and "。" lie in its ranges and would otherwise
            // become tokens of their own. A mark after a space, a parameter or a change of weight
            // does start a new token.
            if (closesPhrase(c) && !m_out.isEmpty() && m_out.last().kind == TaskToken::Text && m_out.last().bold == bold
                && !m_lastSpace) {
                m_out.last().text += c; // a line never starts with "，" or "。"
            } else if (isCjk(c)) {
                m_out.append({TaskToken::Text, QString(c), bold});
                m_open = false;
            } else if (m_open && m_out.last().bold == bold && m_out.last().text.size() < kMaxPiece && !space && !m_lastSpace) {
                m_out.last().text += c;
            } else {
                m_out.append({TaskToken::Text, space ? QStringLiteral(" ") : QString(c), bold});
                m_open = !space;
            }
            m_lastSpace = space;
            m_lineStart = false;
            ++m_chars;
        }
    }
    void param(const QString &key, bool bold)
    {
        if (full())
            return;
        m_out.append({TaskToken::Param, key, bold});
        m_open = m_lastSpace = m_lineStart = false;
        ++m_params;
        // The two dollar signs count as well: key "n1" adds 4.
        m_chars += int(key.size()) + 2;
    }
    void lineBreak()
    {
        // Breaks don't pile up: "</p><p>" asks for two and gets one. A break before the first text
        // is dropped, as m_lineStart begins as true.
        if (full() || m_lineStart)
            return;
        m_out.append({TaskToken::Break, {}, false});
        m_open = m_lastSpace = false;
        m_lineStart = true;
    }
    // Drops trailing breaks; a model cut at its size limit ends with "…".
    void finish()
    {
        // Read before trailing breaks are removed, since removing them could bring the count back
        // under kMaxTokens and hide the cut.
        const bool cut = full();
        while (!m_out.isEmpty() && m_out.last().kind == TaskToken::Break)
            m_out.removeLast();
        if (cut) {
            // The last token makes room for the "…", so the list doesn't grow past its limit.
            m_out.removeLast();
            m_out.append({TaskToken::Text, QStringLiteral("…"), false});
        }
    }

private:
    QList<TaskToken> &m_out;
    bool m_open = false;
    bool m_lastSpace = false;
    // True at the start so that leading whitespace and breaks vanish.
    bool m_lineStart = true;
    int m_chars = 0;
    int m_params = 0;
};

// The length of a placeholder starting at i ("$n1$" is 4, "$n12$" is 5), 0 when there is none.
qsizetype placeholderAt(const QString &s, qsizetype i)
{
    const auto isKeyHead = [](QChar c) { return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_'); };
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // The shortest form takes four characters: "$", one ASCII letter, digit or underscore, one
    // digit, "$". A second digit is allowed, a third is not, so "$n123$" stays plain text.
    if (i + 3 >= s.size() || s[i] != QLatin1Char('$') || !isKeyHead(s[i + 1]) || !isDigit(s[i + 2]))
        return 0;
    if (s[i + 3] == QLatin1Char('$'))
        return 4;
    if (i + 4 < s.size() && isDigit(s[i + 3]) && s[i + 4] == QLatin1Char('$'))
        return 5;
    return 0;
}

} // namespace

QList<TaskToken> parse(const QString &html)
{
    QList<TaskToken> out;
    Builder builder(out);
    int boldDepth = 0;
    QString pending; // decoded text not yet handed on (placeholders are found in decoded text)
    // With "a$n1$b" the match at 1 has n = 4: "a" goes out as text and "n1" as parameter, i moves
    // to 4 and start to 5, leaving "b" for the call after the loop.
    const auto flush = [&] {
        const bool bold = boldDepth > 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (const qsizetype n = placeholderAt(pending, i)) {
                builder.text(pending.mid(start, i - start), bold);
                builder.param(pending.mid(i + 1, n - 2), bold);
                i += n - 1;
                start = i + 1;
            }
        }
        builder.text(pending.mid(start), bold);
        pending.clear();
    };

    const qsizetype size = html.size();
    qsizetype i = 0;
    while (i < size && !builder.full()) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            const qsizetype close = html.indexOf(QLatin1Char('>'), i + 1);
            if (close < 0)
                break; // an unterminated tag ends the text
            QString tag = html.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
            if (tag.startsWith(QLatin1String("!--"))) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i - 1);
                i = end < 0 ? size : end + 3;
                continue;
            }
            const bool closing = tag.startsWith(QLatin1Char('/'));
            if (closing)
                tag.remove(0, 1);
            // The name ends at the first character that is neither letter nor digit, so "br/"
            // gives "br" and attributes are ignored.
            qsizetype nameEnd = 0;
            while (nameEnd < tag.size() && tag[nameEnd].isLetterOrNumber())
                ++nameEnd;
            const QString name = tag.left(nameEnd).toLower();
            if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
                // Skip the content up to the matching end tag (or everything).
                const qsizetype end = html.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
                const qsizetype endClose = end < 0 ? -1 : html.indexOf(QLatin1Char('>'), end);
                i = endClose < 0 ? size : endClose + 1;
                continue;
            }
            if (name == QLatin1String("b") || name == QLatin1String("strong")) {
                // Flushed before the depth changes, so text already gathered keeps its old weight.
                // Tags that don't flush, such as span, leave `pending` whole, and a placeholder
                // spread across them is still found.
                flush();
                // The floor of 0 keeps a stray "</b>" from cancelling a later "<b>".
                boldDepth = qMax(0, boldDepth + (closing ? -1 : 1));
            } else if (breaksLine(name)) {
                flush();
                builder.lineBreak();
            }
            continue;
        }
        if (c == QLatin1Char('&')) {
            // The semicolon must come within ten characters, so a lone "&" in running text costs a
            // short look ahead and is then kept as it is.
            const qsizetype found = QStringView(html).mid(i + 1, 10).indexOf(QLatin1Char(';'));
            const qsizetype semi = found < 0 ? -1 : i + 1 + found;
            if (semi > i) {
                const QString decoded = decodeEntity(html.mid(i + 1, semi - i - 1));
                // An unknown name such as "&foo;" stays as written, while a numeric reference that
                // can't be decoded disappears. Decoded text isn't scanned for tags, so "&lt;b&gt;"
                // shows as "<b>".
                if (!decoded.isEmpty() || html.mid(i + 1, semi - i - 1).startsWith(QLatin1Char('#'))) {
                    pending += decoded;
                    i = semi + 1;
                    continue;
                }
            }
        }
        pending += c;
        ++i;
        // A placeholder has at most 5 characters, so an unfinished one has its "$" among the last
        // 4. Flushing here also lets the loop notice full(), which changes only when Builder
        // receives something.
        if (pending.size() >= 4096 && !pending.right(5).contains(QLatin1Char('$')))
            flush(); // keeps the work linear without cutting a placeholder
    }
    // Hands on the text after the last flush, also when the loop stopped at an unterminated tag.
    flush();
    builder.finish();
    return out;
}

QVariantList toVariant(const QList<TaskToken> &tokens)
{
    // Indexed by t.kind, so the order of the names must follow the values of that enum.
    static const QString kinds[] = {QStringLiteral("text"), QStringLiteral("param"), QStringLiteral("break")};
    QVariantList list;
    list.reserve(tokens.size());
    for (const TaskToken &t : tokens)
        list.append(QVariantMap{{QStringLiteral("kind"), kinds[t.kind]},
                                {QStringLiteral("text"), t.text},
                                {QStringLiteral("bold"), t.bold}});
    return list;
}

QString safeImageUrl(const QString &url)
{
    // Relative addresses, other schemes such as "data:" or "file:", and addresses without a host
    // give an empty string.
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty()
               ? u.toString()
               : QString();
}

} // namespace pelmora::tasktext
