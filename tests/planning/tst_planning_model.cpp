// The route-planning models without a network: the task text reader, the question form's rules,
// and the countdown in virtual time.
#include "app/ManualClock.h"
#include "planning/Countdown.h"
#include "planning/QuestionForm.h"
#include "planning/TaskText.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

Q_DECLARE_METATYPE(QList<TaskToken>)

namespace {
// These helpers build expected tokens in field order: kind, text, bold. For a parameter the text
// is the bare key, without dollar signs.
TaskToken text(const QString &s, bool bold = false) { return {TaskToken::Text, s, bold}; }
TaskToken param(const QString &key, bool bold = false) { return {TaskToken::Param, key, bold}; }
const TaskToken lineBreak{TaskToken::Break, {}, false};

// The shown characters, params as {key}, breaks as "|".
QString shown(const QList<TaskToken> &tokens)
{
    // Bold and the borders between text pieces are lost in this string, so tests that care about
    // them compare token lists instead.
    QString s;
    for (const TaskToken &t : tokens)
        s += t.kind == TaskToken::Text ? t.text : t.kind == TaskToken::Param ? "{" + t.text + "}" : QStringLiteral("|");
    return s;
}
} // namespace

// The reader is checked on two levels, as the flat string from shown() and as exact tokens. The
// form and countdown tests each start from a new object and step through its states in order, so
// later checks in a test depend on the earlier calls.
class TstPlanningModel : public QObject {
    Q_OBJECT
private slots:
    void parsesTaskText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // A break stands between two paragraphs, but not before the first or after the last.
        QTest::newRow("paragraphs") << "<p>共 $n1$ 个</p><p>高 $h12$ 米</p>" << "共 {n1} 个|高 {h12} 米";
        QTest::newRow("underscore key") << "a$_1$b" << "a{_1}b";
        // A key is one letter or underscore followed by one or two digits; anything else between
        // dollar signs stays plain text.
        QTest::newRow("not placeholders") << "$n$ $nn1$ $n123$ $n1" << "$n$ $nn1$ $n123$ $n1";
        // Entities are decoded before placeholders are looked for, so &#36;n1&#36; becomes a
        // parameter. Decoded angle brackets remain text and open no tag. An unknown entity is kept
        // as written, and the null character vanishes.
        QTest::newRow("entities") << "&lt;b&gt; &amp; &#36;n1&#36; &bogus; &#0;" << "<b> & {n1} &bogus; ";
        QTest::newRow("script dropped") << "a<script>alert('$n1$')</script>b<style>p{}</style>c" << "abc";
        QTest::newRow("events and images dropped") << "<img src=\"http://evil/x.png\" onerror=\"x()\">看<a href=\"http://e\" onclick=\"y()\">图</a>"
                                                   << "看图";
        // A tag inside a comment does not end it; only the closing arrow does.
        QTest::newRow("comment") << "a<!-- $n1$ <p> -->b" << "ab";
        QTest::newRow("unterminated tag") << "ab<p class=" << "ab";
        // The space run before the paragraph's end shrinks to one space, while the one at its
        // start disappears. The paragraph end and both br tags together make a single break.
        QTest::newRow("whitespace collapses") << "<p>  a \n\t b  </p><br><br>c" << "a b |c";
    }
    void parsesTaskText()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(shown(tasktext::parse(html)), expected);
    }

    void keepsBoldAndSplitsCjk()
    {
        // The space between the word and the placeholder is a piece of its own and carries the
        // bold flag too.
        const QList<TaskToken> tokens = tasktext::parse("<p>飞<b>abc $m1$</b></p>");
        const QList<TaskToken> want{text("飞"), text("abc", true), text(" ", true), param("m1", true)};
        QCOMPARE(tokens, want);
        // Closing punctuation stays with the character before it.
        QCOMPARE(tasktext::parse("米。"), (QList<TaskToken>{text("米。")}));
        // Punctuation joins preceding text only: after a parameter it forms a second token.
        QCOMPARE(tasktext::parse("$h1$。").size(), 2);
        QCOMPARE(tasktext::toVariant({lineBreak}).value(0).toMap().value("kind").toString(), QStringLiteral("break"));
    }

    // Whatever the text, the model stays within its limits of pieces, characters and placeholders,
    // and a cut model ends with "…".
    void hostileTextIsBounded_data()
    {
        // Each row repeats one unit, so a different kind of input dominates: markup, 24-letter
        // words, single characters, parameters or bare ampersands.
        QTest::addColumn<QString>("unit");
        QTest::newRow("mixed markup") << QStringLiteral("航线$n1$<script>evil()</script>&amp;&&&<img src=http://e/x.png>");
        QTest::newRow("long latin pieces") << QStringLiteral("abcdefghijklmnopqrstuvwx ");
        QTest::newRow("one CJK character each") << QStringLiteral("航");
        QTest::newRow("placeholders only") << QStringLiteral("$n1$");
        QTest::newRow("ampersands") << QStringLiteral("&");
    }
    void hostileTextIsBounded()
    {
        QFETCH(QString, unit);
        QString huge = QStringLiteral("<p onclick=\"x()\">");
        // The loop can overshoot its target by less than one unit. The longest unit has 61
        // characters, so 64 spare ones avoid a reallocation.
        huge.reserve(5 * 1024 * 1024 + 64);
        while (huge.size() < 5 * 1024 * 1024)
            huge += unit;
        const QList<TaskToken> tokens = tasktext::parse(huge);
        QVERIFY(tokens.size() <= tasktext::kMaxTokens);
        // The mark as last token shows that the text was cut, not just that it happened to fit.
        QCOMPARE(tokens.last().text, QStringLiteral("…"));
        qsizetype chars = 0;
        qsizetype params = 0;
        for (const TaskToken &t : tokens) {
            // A parameter counts with its key, so $n1$ adds two characters; the closing mark
            // counts as well.
            chars += t.text.size();
            params += t.kind == TaskToken::Param;
        }
        QVERIFY2(chars <= tasktext::kMaxChars, qPrintable(QString::number(chars)));
        QVERIFY(params <= tasktext::kMaxParams);
        QVERIFY(!shown(tokens).contains("evil"));
        QVERIFY(!shown(tokens).contains("http"));
    }
    void unclosedTagsStayLinear()
    {
        // Every bracket opens a tag that is never closed. No time is measured: a reader that
        // searched to the end from each of the 5,242,880 brackets would show itself by hardly
        // finishing.
        const QString opens(5 * 1024 * 1024, QLatin1Char('<'));
        QVERIFY(tasktext::parse(opens).isEmpty());
    }

    void safeImageUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("http") << "http://127.0.0.1:8080/files/a.png" << true;
        QTest::newRow("https") << "https://x.example/a.png" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("qrc") << "qrc:/images/avatar.jpg" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
        // An address without a scheme is refused too; refusal means an empty string.
        QTest::newRow("relative") << "/files/a.png" << false;
    }
    void safeImageUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, kept);
        QCOMPARE(!tasktext::safeImageUrl(url).isEmpty(), kept);
    }

    void typesParameters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("stored");
        // Only a text made wholly of digits is stored as a number. A sign, a decimal point or a
        // leading space keeps it a string, exactly as typed.
        QTest::newRow("digits") << "12" << QJsonValue(12);
        QTest::newRow("decimal") << "12.5" << QJsonValue("12.5");
        QTest::newRow("empty") << "" << QJsonValue("");
        QTest::newRow("sign") << "-3" << QJsonValue("-3");
        QTest::newRow("spaces") << " 4" << QJsonValue(" 4");
        QTest::newRow("method") << "协调转弯" << QJsonValue("协调转弯");
    }
    void typesParameters()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, stored);
        QuestionForm form;
        form.useTemplate({{"id", 3}, {"title", "矩形"}, {"param", QJsonObject{{"n1", 4}, {"m1", "停止转弯"}}}});
        const QJsonObject before = form.param();
        form.setParamText("n1", typed);
        QCOMPARE(form.param().value("n1"), stored);
        QCOMPARE(form.param().value("m1"), before.value("m1"));
        // Of these rows only the empty text makes the form incomplete; " 4" counts as filled in.
        QCOMPARE(form.incomplete(), typed.isEmpty());
    }

    // Choosing the template already chosen changes nothing (the inputs keep showing what was
    // typed, and that is what is sent); another template starts from its own values.
    void rechoosingTheTemplateKeepsTheForm()
    {
        QuestionForm form;
        const QJsonObject rectangle{{"id", 3}, {"title", "矩形"}, {"param", QJsonObject{{"n1", 4}}}};
        form.useTemplate(rectangle);
        form.setName(QStringLiteral("周一矩形"));
        form.setParamText("n1", "6");
        // Applying the template anew would bring back the title as name and 4 for n1, losing the
        // typed values.
        form.useTemplate(rectangle);
        QCOMPARE(form.name(), QStringLiteral("周一矩形"));
        QCOMPARE(form.param().value("n1"), QJsonValue(6));
        form.useTemplate({{"id", 4}, {"title", "折线"}, {"param", QJsonObject{{"n1", 5}}}});
        QCOMPARE(form.name(), QStringLiteral("折线"));
        QCOMPARE(form.param().value("n1"), QJsonValue(5));
    }

    void periodCoversWholeDays()
    {
        QuestionForm form;
        const QDate day(2026, 3, 14);
        form.setPeriod(day, day);
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(form.effectiveTime().toLongLong());
        const QDateTime to = QDateTime::fromMSecsSinceEpoch(form.expireTime().toLongLong());
        QCOMPARE(from, QDateTime(day, QTime(0, 0, 0, 0)));
        QCOMPARE(to, QDateTime(day, QTime(23, 59, 59, 999)));
        // The end is the day's last millisecond, so the span is 86,400,000 - 1. Both ends are
        // local times, so this figure needs a day without a clock change.
        QCOMPARE(to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch(), 24 * 3600 * 1000 - 1);
        // The dates are put in order: given the 17th and the 14th, the period starts on the 14th
        // and ends on the 17th.
        form.setPeriod(day.addDays(3), day); // picked backwards
        QCOMPARE(form.effectiveTime().toLongLong(), from.toMSecsSinceEpoch());
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(form.expireTime().toLongLong()).date(), day.addDays(3));
        form.clearPeriod();
        // A cleared period is an invalid variant, not 0, which would be a real moment in 1970.
        QVERIFY(!form.effectiveTime().isValid() && !form.expireTime().isValid());
    }

    void validatesAndClears()
    {
        QuestionForm form;
        QVERIFY(!form.validate());
        QCOMPARE(form.messages().value("name").toString(), QStringLiteral("名称必填"));
        QCOMPARE(form.messages().value("period").toString(), QStringLiteral("有效期必填"));
        // The template's title fills the name, so only the period is still needed for validate()
        // to pass.
        form.useTemplate({{"id", 3}, {"title", "矩形"}, {"param", QJsonObject{{"n1", 4}}}});
        form.setPeriod(QDate(2026, 1, 1), QDate(2026, 1, 2));
        QVERIFY(form.validate());
        const QJsonObject q = form.question();
        QCOMPARE(q.value("name").toString(), QStringLiteral("矩形"));
        QCOMPARE(q.value("templateId").toInt(), 3);
        QCOMPARE(q.value("param").toObject().value("n1").toInt(), 4);
        // The total catches a field added or lost beside the three checked by name.
        QCOMPARE(q.keys().size(), 5);
        form.clear();
        QVERIFY(form.name().isEmpty() && form.param().isEmpty() && !form.templateId().isValid());
    }

    void countsDown()
    {
        ManualClock clock;
        Countdown bar(clock, 3);
        QSignalSpy ticks(&bar, &Countdown::tick);
        QSignalSpy done(&bar, &Countdown::completed);
        QVERIFY(bar.startTimer());
        // A second counts only once it is complete: at 999 ms still 3 remain, at 1000 ms 2.
        clock.advance(999);
        QCOMPARE(bar.remaining(), 3);
        clock.advance(1);
        QCOMPARE(bar.remaining(), 2);
        bar.pause();
        clock.advance(5000);
        QCOMPARE(bar.remaining(), 2);
        // The argument replaces the 2 seconds left at the pause. That makes two ticks in all, 3 to
        // 2 and 1 to 0; resuming from 2 would have made three.
        QVERIFY(bar.startTimer(1));
        clock.advance(5000);
        QCOMPARE(bar.remaining(), 0);
        QCOMPARE(done.size(), 1);
        QCOMPARE(ticks.size(), 2);
        QVERIFY(!bar.running());
        // A finished countdown leaves nothing scheduled on the clock, even though time ran 4 s
        // past its end.
        QCOMPARE(clock.pending(), 0);

        // Without a number of seconds from either the constructor or startTimer(), the start is
        // refused and failed() carries the message. The refusal is not lasting: a later start with
        // 2 works.
        Countdown bare(clock);
        QSignalSpy failed(&bare, &Countdown::failed);
        QVERIFY(!bare.startTimer());
        QCOMPARE(failed.value(0).value(0).toString(), QStringLiteral("没有有效倒计时参数"));
        QVERIFY(bare.startTimer(2));
    }
};

// The models need no window system, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TstPlanningModel)
#include "tst_planning_model.moc"
