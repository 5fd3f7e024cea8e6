/*
 * Checks how the session store keeps a sign-in: the current token, the user profile and a snapshot
 * of the teacher's sign-in that outlasts a student's. Most cases build a World, change the session
 * and then read it back, often after calling start() again so that the values have to come from
 * disk. Time is fixed by an injected clock, so token expiry does not depend on when the test runs.
 * Profile and settings go to an INI file, while tokens go to a separate secrets file that only its
 * owner may read or write.
 */
#include "Jwt.h"
#include "app/ManualClock.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace pelmora;
using testsupport::jwt;
using testsupport::jwtExpiring;

namespace {
// Milliseconds, while the token's exp counts seconds. It divides evenly by 1000 to 1800000000, so
// the one-second steps in the tests fall exactly on either side of now.
constexpr qint64 kNowMs = 1'800'000'000'000; // a fixed wall-clock instant

// The order of the fields matters: they are destroyed in reverse, so the session goes before the
// settings and secrets it was built on, and the folder is deleted last.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<FileSecretStore> secrets;
    std::unique_ptr<SessionStore> session;
    QString settingsPath() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QString secretsPath() const { return dir.filePath(QStringLiteral("secrets.json")); }
    // Builds (or rebuilds, as after a restart) the store from what is on disk.
    void start()
    {
        // Torn down in reverse order of dependence. Destroying the QSettings also writes its
        // pending changes to the file, so the new one finds them without an explicit sync().
        session.reset();
        secrets.reset();
        settings.reset();
        settings = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
        secrets = std::make_unique<FileSecretStore>(secretsPath());
        session = std::make_unique<SessionStore>(*settings, *secrets, [] { return kNowMs; });
    }
};

// The top-level key tells the two kinds of user apart: "user" for a teacher, "student" for a
// student.
const QJsonObject kTeacher{{"user", QJsonObject{{"id", 7}, {"name", "王教员"}, {"roles", QJsonArray{}}}}};
const QJsonObject kStudent{{"student", QJsonObject{{"id", 31}, {"name", "A"}, {"licenseGrade", QJsonObject{{"name", "B"}}}}}};
} // namespace

class TestSessionStore : public QObject {
    Q_OBJECT
private slots:
    void isValid_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("valid");
        // With now at 1800000000 s, an exp of 1800000001 is valid and 1800000000 is not: a token
        // ends at the very second it names.
        QTest::newRow("one second ahead") << jwtExpiring(kNowMs / 1000 + 1) << true;
        QTest::newRow("exactly now") << jwtExpiring(kNowMs / 1000) << false;
        QTest::newRow("one second ago") << jwtExpiring(kNowMs / 1000 - 1) << false;
        QTest::newRow("no exp") << jwt({{"sub", "x"}}) << false;
        // The time itself lies 100 s ahead; the token is refused only because exp is a string and
        // not a number.
        QTest::newRow("exp as text") << jwt({{"exp", QString::number(kNowMs / 1000 + 100)}}) << false;
        QTest::newRow("garbage") << "garbage" << false;
        QTest::newRow("payload not base64") << "a.@@@.c" << false;
        QTest::newRow("payload not json") << "a.aGVsbG8.c" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isValid()
    {
        QFETCH(QString, token);
        QFETCH(bool, valid);
        QCOMPARE(SessionStore::tokenIsValid(token, kNowMs), valid);

        // Decided both when the token changes and when it is restored.
        World w;
        w.start();
        w.session->saveToken(token);
        QCOMPARE(w.session->isValid(), valid);
        w.start();
        QCOMPARE(w.session->isValid(), valid);
    }

    void userIntro_data()
    {
        // An invalid QVariant in the id column means that the profile carries no id.
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<QString>("grade");
        QTest::newRow("student") << kStudent << QVariant(31) << "A" << "" << "B";
        // An empty roles array yields the grade text, whereas the next row, with no roles key,
        // yields an empty grade.
        QTest::newRow("teacher with empty roles") << QJsonObject{{"user", QJsonObject{{"roles", QJsonArray{}}}}}
                                                  << QVariant() << "" << "" << "教员（真）";
        QTest::newRow("teacher without roles") << QJsonObject{{"user", QJsonObject{{"id", 2}, {"avatar", "a.png"}}}}
                                               << QVariant(2) << "" << "a.png" << "";
        QTest::newRow("no profile") << QJsonObject() << QVariant() << "" << "" << "";
        QTest::newRow("student wins over user") << QJsonObject{{"student", QJsonObject{{"name", "S"}}}, {"user", QJsonObject{{"name", "U"}}}}
                                                << QVariant() << "S" << "" << "";
        QTest::newRow("profile not an object") << QJsonObject{{"user", "x"}} << QVariant() << "" << "" << "";
    }
    void userIntro()
    {
        QFETCH(QJsonObject, info);
        QFETCH(QVariant, id);
        const UserIntro intro = SessionStore::introOf(info);
        // Validity is compared first because toInt() on an invalid QVariant gives 0, which would
        // hide the difference between a missing id and an id of 0.
        QCOMPARE(intro.id.isValid(), id.isValid());
        if (id.isValid())
            QCOMPARE(intro.id.toInt(), id.toInt());
        // QTEST compares with the named column of the current row, so these columns need no
        // QFETCH.
        QTEST(intro.name, "name");
        QTEST(intro.avatar, "avatar");
        QTEST(intro.grade, "grade");
    }

    void freshStationDefaults()
    {
        World w;
        w.start();
        QVERIFY(w.session->token().isEmpty());
        QVERIFY(!w.session->isValid());
        QCOMPARE(w.session->userInfo(), QJsonObject());
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(w.session->teacher(), (QJsonObject{{"id", 0}, {"token", ""}}));
        // Starting the store is enough to write the defaults; nothing has been saved yet.
        QCOMPARE(w.settings->value("userInfo").toString(), QStringLiteral("{}"));
        QVERIFY(w.settings->contains("teacher"));
    }

    void teacherThenStudent()
    {
        World w;
        w.start();
        const QString teacherToken = jwtExpiring(kNowMs / 1000 + 3600, "teacher");
        const QString studentToken = jwtExpiring(kNowMs / 1000 + 3600, "student");
        w.session->saveToken(teacherToken);
        w.session->setUserInfo(kTeacher);
        // The snapshot combines the current token with the id from the profile, so both have to be
        // set before it is taken.
        w.session->snapshotTeacher();
        QCOMPARE(w.session->teacher(), (QJsonObject{{"id", 7}, {"token", teacherToken}}));

        w.session->saveToken(studentToken);
        w.session->setUserInfo(kStudent);
        w.session->snapshotTeacher(); // a student: no effect
        QVERIFY(w.session->isStudent());
        QCOMPARE(w.session->token(), studentToken);
        QCOMPARE(w.session->teacherToken(), teacherToken);
        QCOMPARE(w.session->teacherId(), QJsonValue(7));

        w.session->removeAuth();
        QVERIFY(w.session->token().isEmpty());
        QVERIFY(!w.session->isValid());
        QCOMPARE(w.session->userInfo(), QJsonObject());
        // Signing the student out clears only the current sign-in; the teacher's snapshot stays
        // until removeTeacherAuth() puts back id 0 and an empty token.
        QCOMPARE(w.session->teacherToken(), teacherToken);

        w.session->removeTeacherAuth();
        QCOMPARE(w.session->teacher(), (QJsonObject{{"id", 0}, {"token", ""}}));
    }

    void studentFirstLeavesNoSnapshot()
    {
        World w;
        w.start();
        w.session->saveToken(jwtExpiring(kNowMs / 1000 + 60));
        w.session->setUserInfo(kStudent);
        w.session->snapshotTeacher();
        QCOMPARE(w.session->teacher(), (QJsonObject{{"id", 0}, {"token", ""}}));
    }

    void survivesRestartWithSecretsOutOfSettings()
    {
        World w;
        w.start();
        const QString token = jwtExpiring(kNowMs / 1000 + 3600, "teacher-secret");
        w.session->saveToken(token);
        w.session->setUserInfo(kTeacher);
        w.session->snapshotTeacher();
        w.settings->sync();

        w.start();
        QCOMPARE(w.session->token(), token);
        QVERIFY(w.session->isValid());
        QCOMPARE(w.session->userInfo(), kTeacher);
        QCOMPARE(w.session->teacher(), (QJsonObject{{"id", 7}, {"token", token}}));

        QFile settingsFile(w.settingsPath());
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        const QByteArray settingsText = settingsFile.readAll();
        // Shows that the file really holds the session's data; on an empty file the next check
        // would pass without proving anything.
        QVERIFY(settingsText.contains("userInfo"));
        // The same token was saved as the current one and in the teacher's snapshot, so this one
        // search covers both.
        QVERIFY(!settingsText.contains(token.toLatin1()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(w.secretsPath()).constData(), &st), 0);
        // The mask drops the file type bits: a regular file's 0100600 becomes 0600, read and write
        // for the owner alone.
        QCOMPARE(st.st_mode & 0777, 0600u);

        // Clearing the token removes it from the secrets file as well.
        w.session->removeAuth();
        w.session->removeTeacherAuth();
        w.start();
        QVERIFY(w.session->token().isEmpty());
        QVERIFY(w.session->teacherToken().isEmpty());
    }

    void withoutCredentialStoreSecretsGoToAPrivateFile()
    {
        QTemporaryDir dir;
        // Has to come before makeSecretStore(), which then falls back to the file. The change
        // holds for the whole process, but World is unaffected since it creates its
        // FileSecretStore directly.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        ManualClock clock;
        auto secrets = makeSecretStore(clock, dir.path(), SessionStore::secretKeys());
        secrets->write(QStringLiteral("token"), QStringLiteral("abc"));
        const QString path = dir.filePath(QStringLiteral("secrets.json"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        // A second store on the same path reads the value back, so it must have reached the disk,
        // and without the manual clock being advanced.
        QCOMPARE(FileSecretStore(path).read(QStringLiteral("token")), QStringLiteral("abc"));
    }

    void notifiesOnce()
    {
        World w;
        w.start();
        // The spies are attached after start(), so signals from building the store are not
        // counted. They watch this one session object, so start() must not be called again here.
        QSignalSpy token(w.session.get(), &SessionStore::tokenChanged);
        QSignalSpy valid(w.session.get(), &SessionStore::isValidChanged);
        QSignalSpy info(w.session.get(), &SessionStore::userInfoChanged);
        const QString t = jwtExpiring(kNowMs / 1000 + 60);
        w.session->saveToken(t);
        w.session->saveToken(t);
        w.session->setUserInfo(kStudent);
        w.session->setUserInfo(kStudent);
        QCOMPARE(token.count(), 1);
        // The first save turns validity from false to true; the second, with the same token,
        // changes nothing and stays silent.
        QCOMPARE(valid.count(), 1);
        QCOMPARE(info.count(), 1);
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include that follows is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
