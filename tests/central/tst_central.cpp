#include "LocalSocket.h"
#include "PgServer.h"

#include "central/CentralConnInfo.h"
#include "central/CentralConnection.h"
#include "central/CentralSchema.h"
#include "central/CentralUpload.h"

#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

using Kind = CentralError::Kind;

namespace {

CentralRow row(const char *storeId, qint64 localId, const char *lineHash)
{
    CentralRow row;
    row.storeId = QString::fromLatin1(storeId);
    row.localId = localId;
    row.lineHash = QString::fromLatin1(lineHash);
    return row;
}

const char *const StoreA = "6f1c2b3a-0000-4000-8000-00000000000a";
const char *const StoreB = "6f1c2b3a-0000-4000-8000-00000000000b";

} // namespace

class TestCentral : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void conninfo_data();
    void conninfo();
    void schemaTwice();
    void insertOnce();
    void reasons_data();
    void reasons();
    void unanswered_data();
    void unanswered();
    void serverKilled();

private:
    std::unique_ptr<PgServer> m_server;
};

void TestCentral::initTestCase()
{
    m_server = std::make_unique<PgServer>();
    QVERIFY2(m_server->isRunning() && m_server->error().isEmpty(), qPrintable(m_server->error()));
    // A database with the table but without rights for the bench.
    QVERIFY(m_server->runSql("CREATE DATABASE ungranted", "postgres"));
    QVERIFY(m_server->runSql(CentralSchema::script(), "ungranted"));
}

void TestCentral::conninfo_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QByteArray>("prepared"); // empty: refused
    QTest::addColumn<QString>("message");

    const QString password = QStringLiteral("~/.pgpass");
    const QString unreadable = QStringLiteral("lässt sich nicht lesen");
    QTest::newRow("timeout added") << "host=db1 port=5432 dbname=quoran user=bench1 sslmode=verify-full"
                                   << QByteArray("connect_timeout=5 host=db1 port=5432 dbname=quoran "
                                                 "user=bench1 sslmode=verify-full")
                                   << QString();
    QTest::newRow("timeout kept") << " host=db1 connect_timeout=12 "
                                  << QByteArray("host=db1 connect_timeout=12") << QString();
    QTest::newRow("empty value last")
        << "host=db1 dbname=" << QByteArray("connect_timeout=5 host=db1 dbname=") << QString();
    QTest::newRow("empty string") << "" << QByteArray("connect_timeout=5") << QString();
    QTest::newRow("uri") << "postgresql://bench1@db1/quoran"
                         << QByteArray("postgresql://bench1@db1/quoran?connect_timeout=5") << QString();
    QTest::newRow("uri with parameters")
        << "postgres://db1/quoran?sslmode=require"
        << QByteArray("postgres://db1/quoran?sslmode=require&connect_timeout=5") << QString();
    QTest::newRow("uri timeout kept") << "postgresql://db1/q?connect_timeout=3"
                                      << QByteArray("postgresql://db1/q?connect_timeout=3") << QString();
    QTest::newRow("password") << "host=db1 user=bench1 password=geheim" << QByteArray() << password;
    QTest::newRow("quoted password") << "host=db1 password='ge heim'" << QByteArray() << password;
    QTest::newRow("empty password") << "host=db1 password=''" << QByteArray() << password;
    QTest::newRow("password in uri") << "postgresql://bench1:geheim@db1/quoran" << QByteArray() << password;
    QTest::newRow("password in uri query")
        << "postgresql://db1/q?password=geheim" << QByteArray() << password;
    QTest::newRow("no value") << "host=db1 dbname" << QByteArray() << unreadable;
    // libpq's own complaint would quote the password.
    QTest::newRow("password, syntax error") << "host=db1 password=x geheim" << QByteArray() << unreadable;
    QTest::newRow("uri password, bad escape")
        << "postgresql://bench1:geheim%zz@db1/q" << QByteArray() << unreadable;
    QTest::newRow("unknown keyword") << "host=db1 colour=blue" << QByteArray() << unreadable;
    // Values libpq refuses before it tries a server, which it reports as a refused connection.
    QTest::newRow("unknown sslmode") << "host=db1 sslmode=verify" << QByteArray() << "nicht erlaubt";
    QTest::newRow("port not a number") << "postgresql://db1:54x/q" << QByteArray() << "keine Zahl";
    QTest::newRow("two hosts, two ports")
        << "host=db1,db2 port=5432,5433 target_session_attrs=read-write"
        << QByteArray("connect_timeout=5 host=db1,db2 port=5432,5433 target_session_attrs=read-write")
        << QString();
}

void TestCentral::conninfo()
{
    QFETCH(QString, given);
    QFETCH(QByteArray, prepared);
    QFETCH(QString, message);
    const CentralConnInfo::Prepared result = CentralConnInfo::prepare(given);
    QCOMPARE(result.conninfo, prepared);
    QCOMPARE(result.error.isError(), prepared.isEmpty());
    if (!prepared.isEmpty())
        return;
    QCOMPARE(result.error.kind(), Kind::InvalidSettings);
    QVERIFY2(result.error.text().contains(message), qPrintable(result.error.text()));
    QVERIFY(!result.error.text().contains(QStringLiteral("geheim")));
    if (message == QStringLiteral("~/.pgpass")) {
        QVERIFY(result.error.text().contains(QStringLiteral("PGPASSFILE")));
        QVERIFY(result.error.text().contains(QStringLiteral("service=")));
    }
}

void TestCentral::schemaTwice()
{
    CentralConnection connection;
    QVERIFY(connection.open(m_server->conninfo(), QDeadlineTimer(10000)));
    for (int round = 0; round < 2; ++round) {
        const CentralError error = CentralSchema::init(connection, QDeadlineTimer(30000));
        QVERIFY2(!error.isError(), qPrintable(error.text()));
    }
    CentralResult indexes;
    QVERIFY(connection.exec("SELECT string_agg(indexname, ' ' ORDER BY indexname) FROM pg_indexes "
                            "WHERE tablename = $1",
                            {"measurements"}, QDeadlineTimer(10000), &indexes));
    QCOMPARE(indexes.value(0, 0), QStringLiteral("measurements_bench_time measurements_line_hash_key "
                                                 "measurements_pkey measurements_type_time"));
    CentralResult versions;
    QVERIFY(connection.exec("SELECT count(*), max(version) FROM quoran_schema", {}, QDeadlineTimer(10000),
                            &versions));
    QCOMPARE(versions.value(0, 0), QStringLiteral("1"));
    QCOMPARE(versions.value(0, 1), QString::number(CentralSchema::Version));
    // The rights the script's comment gives a bench, and no more.
    QVERIFY(connection.exec("GRANT INSERT, SELECT ON measurements TO bench", {}, QDeadlineTimer(10000)));
}

void TestCentral::insertOnce()
{
    // As the bench, over the socket, with the password from a pgpass file.
    CentralConnection connection;
    QVERIFY2(connection.open(m_server->socketConninfo("bench") +
                                 " passfile=" + QFile::encodeName(m_server->passFile()),
                             QDeadlineTimer(10000)),
             qPrintable(connection.error().text()));
    CentralRow full = row(StoreA, 1, "h1");
    full.timeUtc = QDateTime(QDate(2026, 12, 6), QTime(13, 3, 22, 125), Qt::UTC);
    full.type = QStringLiteral("Prüfling'; DROP TABLE measurements; --");
    full.poleCount = 4;
    full.speedRpm = 964;
    full.voltageConstantVPerKrpm = 0.28;
    full.offsetU = -12;
    full.judgedOnImport = true;
    full.frame = QStringLiteral("aa55");
    CentralRow sameLine = row(StoreA, 2, "h1");
    CentralRow otherStore = row(StoreB, 1, "h4");
    const std::vector<CentralRow> rows{full, sameLine, otherStore};
    for (const qsizetype expected : {2, 0}) { // the second time is a repeated batch
        const CentralUpload::Result result =
            CentralUpload::insertRows(connection, rows, QDeadlineTimer(30000));
        QVERIFY2(!result.error.isError(), qPrintable(result.error.text()));
        QCOMPARE(result.committed, 3);
        QCOMPARE(result.accepted, expected);
        QCOMPARE(result.clashes, 0);
    }
    // Another line under a store and id the table has: a copied store, not a repeat.
    const std::vector<CentralRow> sameId{row(StoreA, 1, "h3, \"{x}\"")}; // quoted in the array literal
    const CentralUpload::Result clash = CentralUpload::insertRows(connection, sameId, QDeadlineTimer(30000));
    QCOMPARE(clash.clashes, 1);
    QCOMPARE(clash.committed, 0);
    CentralResult stored;
    QVERIFY(connection.exec("SELECT type, pole_count, speed_rpm, voltage_constant_v_per_krpm, offset_u, "
                            "offset_v, judged_on_import, frame, to_char(time_utc AT TIME ZONE 'UTC', "
                            "'YYYY-MM-DD HH24:MI:SS.MS'), line_hash FROM measurements "
                            "WHERE store_id = $1 ORDER BY local_id",
                            {StoreA}, QDeadlineTimer(10000), &stored));
    QCOMPARE(stored.rowCount(), 1);
    const QStringList expected{
        full.type, "4", "964", "0.28", "-12", QString(), "t", "aa55", "2026-12-06 13:03:22.125", "h1"};
    for (int column = 0; column < expected.size(); ++column)
        QCOMPARE(stored.value(0, column), expected[column]);
    QVERIFY(stored.isNull(0, 5));

    // More than one batch: every row's values must land on its own placeholders.
    std::vector<CentralRow> many;
    for (int i = 0; i < 2 * int(CentralUpload::BatchSize) + 1; ++i) {
        many.push_back(row(StoreB, 100 + i, QByteArray("m" + QByteArray::number(i)).constData()));
        many.back().number = QString::number(i);
    }
    const CentralUpload::Result bulk = CentralUpload::insertRows(connection, many, QDeadlineTimer(60000));
    QVERIFY2(!bulk.error.isError(), qPrintable(bulk.error.text()));
    QCOMPARE(bulk.accepted, qsizetype(many.size()));
    CentralResult check;
    QVERIFY(connection.exec("SELECT count(*) FROM measurements WHERE number::int = local_id - 100 AND "
                            "line_hash = 'm' || number",
                            {}, QDeadlineTimer(10000), &check));
    QCOMPARE(check.value(0, 0), QString::number(many.size()));
}

void TestCentral::reasons_data()
{
    QTest::addColumn<QByteArray>("conninfo");
    QTest::addColumn<CentralError::Kind>("kind");

    static const LocalSocket closedPort(false);
    const QByteArray bench = m_server->conninfo("bench") + " passfile=";
    QTest::newRow("server down") << closedPort.conninfo() << Kind::Refused;
    QTest::newRow("unknown host") << QByteArray("host=quoran-no-such-host.invalid user=postgres")
                                  << Kind::UnknownHost;
    QTest::newRow("wrong password") << bench + QFile::encodeName(m_server->passFile("falsch"))
                                    << Kind::AuthenticationFailed;
    QTest::newRow("no password") << bench + QFile::encodeName(m_server->folder() + QStringLiteral("/none"))
                                 << Kind::AuthenticationFailed;
    QTest::newRow("unknown database") << m_server->conninfo("postgres", "nowhere") << Kind::DatabaseMissing;
    QTest::newRow("missing table") << m_server->conninfo("postgres", "postgres") << Kind::MissingTable;
    QTest::newRow("no right to insert")
        << m_server->conninfo("bench", "ungranted") + " passfile=" + QFile::encodeName(m_server->passFile())
        << Kind::PermissionDenied;
}

void TestCentral::reasons()
{
    QFETCH(QByteArray, conninfo);
    QFETCH(CentralError::Kind, kind);
    CentralConnection connection;
    CentralError error;
    if (!connection.open(conninfo, QDeadlineTimer(10000))) {
        error = connection.error();
    } else {
        const std::vector<CentralRow> rows{row(StoreA, 7, "r7")};
        const CentralUpload::Result result =
            CentralUpload::insertRows(connection, rows, QDeadlineTimer(10000));
        QCOMPARE(result.committed, 0);
        error = result.error;
    }
    QCOMPARE(error.kind(), kind);
    // The reason, then libpq's or the server's own words.
    QVERIFY2(error.text().startsWith(error.reason() + QStringLiteral(": ")) && error.detail().size() > 10,
             qPrintable(error.text()));
    QVERIFY(!error.text().contains(QStringLiteral("falsch")));
}

void TestCentral::unanswered_data()
{
    QTest::addColumn<bool>("silentSocket"); // else a statement that takes long
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("deadlineMs"); // -1: none
    QTest::addColumn<int>("cancelAfterMs");
    QTest::addColumn<CentralError::Kind>("kind");

    QTest::newRow("connect, deadline") << true << QByteArray() << 300 << -1 << Kind::NoAnswer;
    QTest::newRow("connect, connect_timeout")
        << true << QByteArray(" connect_timeout=1") << -1 << -1 << Kind::NoAnswer;
    QTest::newRow("connect, cancel") << true << QByteArray() << -1 << 200 << Kind::Cancelled;
    QTest::newRow("statement, deadline") << false << QByteArray() << 300 << -1 << Kind::Timeout;
    QTest::newRow("statement, cancel") << false << QByteArray() << -1 << 200 << Kind::Cancelled;
}

void TestCentral::unanswered()
{
    QFETCH(bool, silentSocket);
    QFETCH(QByteArray, extra);
    QFETCH(int, deadlineMs);
    QFETCH(int, cancelAfterMs);
    QFETCH(CentralError::Kind, kind);

    const LocalSocket silent(true);
    std::atomic<bool> cancel = false;
    CentralConnection connection(&cancel);
    if (!silentSocket)
        QVERIFY(connection.open(m_server->conninfo(), QDeadlineTimer(10000)));
    std::thread canceller;
    if (cancelAfterMs >= 0) {
        canceller = std::thread([&cancel, cancelAfterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(cancelAfterMs));
            cancel = true;
        });
    }
    const QDeadlineTimer deadline =
        deadlineMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(deadlineMs);
    const bool done = silentSocket ? connection.open(silent.conninfo() + extra, deadline)
                                   : connection.exec("SELECT pg_sleep(120)", {}, deadline);
    if (canceller.joinable())
        canceller.join();
    QVERIFY(!done);
    QCOMPARE(connection.error().kind(), kind);
    QVERIFY(!connection.isOpen());
}

void TestCentral::serverKilled()
{
    CentralConnection connection;
    QVERIFY(connection.open(m_server->conninfo(), QDeadlineTimer(10000)));
    m_server->kill();
    const std::vector<CentralRow> rows{row(StoreA, 99, "k99")};
    const CentralUpload::Result lost = CentralUpload::insertRows(connection, rows, QDeadlineTimer(10000));
    QCOMPARE(lost.committed, 0);
    QCOMPARE(lost.error.kind(), Kind::ConnectionLost);
    QVERIFY(!connection.isOpen());

    // Restarted on its data: what was committed before is there, the batch goes up.
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    QVERIFY(connection.open(m_server->conninfo(), QDeadlineTimer(10000)));
    const CentralUpload::Result again = CentralUpload::insertRows(connection, rows, QDeadlineTimer(10000));
    QCOMPARE(again.accepted, 1);
    CentralResult count;
    QVERIFY(connection.exec("SELECT count(*) FROM measurements", {}, QDeadlineTimer(10000), &count));
    QCOMPARE(count.value(0, 0), QString::number(2 + (2 * CentralUpload::BatchSize + 1) + 1));
}

QTEST_GUILESS_MAIN(TestCentral)
#include "tst_central.moc"
