// Every Text of the interface is drawn as plain text: most show what came from outside (the
// service, the drone, a file, the user), and Qt's automatic format would read a message holding
// "<img src=…>" as markup and fetch that address. The check reads the interface's QML sources.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestQmlTexts : public QObject {
    Q_OBJECT

    // The statements of the object whose "{" is at open, without those of its children.
    static QString ownStatements(const QString &text, qsizetype open)
    {
        QString own;
        int depth = 0;
        for (qsizetype i = open; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char('}') && --depth == 0)
                break;
            else if (depth == 1)
                own += c;
        }
        return own;
    }

private slots:
    void everyTextIsPlain()
    {
        const QString src = qEnvironmentVariable("PELMORA_SOURCE_DIR") + QStringLiteral("/src");
        const QRegularExpression textObject(QStringLiteral("(^|[^\\w.])Text\\s*\\{"));
        QStringList rich;
        int texts = 0;
        for (QDirIterator it(src, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = textObject.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch m = match.next();
                ++texts;
                if (!ownStatements(text, m.capturedEnd() - 1).contains(QLatin1String("textFormat: Text.PlainText")))
                    rich << QStringLiteral("%1:%2").arg(file.fileName()).arg(text.left(m.capturedStart()).count(QLatin1Char('\n')) + 1);
            }
        }
        QVERIFY2(texts > 100, "the interface's QML was not found");
        QVERIFY2(rich.isEmpty(), qPrintable(QStringLiteral("Text without textFormat: Text.PlainText at\n") + rich.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestQmlTexts)
#include "tst_qml_texts.moc"
