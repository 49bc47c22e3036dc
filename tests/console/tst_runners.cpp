// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The schedulers there are: each one row of the table below, which a new scheduler joins.

#include <dzRunSettings.h>
#include <dzRunnerRegistry.h>

#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QtTest>

class tst_Runners : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void schedulers_data();
    void schedulers();
    void everySchedulerHasARow();
    void unknownScheduler();
    void helpNamesTheDefaults();
    // Last: the scheduler it adds stays for the rest of the program.
    void addedScheduler();

private:
    // The names of the table's rows, as schedulers_data gave them.
    QStringList m_rows;
};

void tst_Runners::schedulers_data()
{
    QTest::addColumn<QString>("name");
    // Its own keys, none of which another scheduler or the common settings take.
    QTest::addColumn<QStringList>("keys");
    // A value one of its keys refuses, as key=value, and the reason it gives; empty when it
    // takes any.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("outlivesProgram");

    const auto row = [this](const QString &name, const QStringList &keys, const QString &refused,
                            const QString &reason, bool outlivesProgram) {
        m_rows.append(name);
        QTest::newRow(qPrintable(name)) << name << keys << refused << reason << outlivesProgram;
    };
    row(QStringLiteral("local"), {}, QString(), QString(), false);
    row(QStringLiteral("slurm"), {QStringLiteral("partition"), QStringLiteral("sbatch-args")},
        QStringLiteral("sbatch-args=--comment 'open"), QStringLiteral("leave a quote open"), true);
}

void tst_Runners::schedulers()
{
    QFETCH(QString, name);
    QFETCH(QStringList, keys);
    QFETCH(QString, refused);
    QFETCH(QString, reason);
    QFETCH(bool, outlivesProgram);

    const dzScheduler *scheduler = dzRunnerRegistry::find(name);
    QVERIFY(scheduler);
    QTemporaryDir folder;
    const std::unique_ptr<dzRunner> runner = scheduler->make(folder.path());
    QCOMPARE(runner->scheduler(), name);
    QCOMPARE(runner->outlivesProgram(), outlivesProgram);

    // Its keys are options of both programs and keys of dz.conf, and its runner reads them.
    QStringList optionNames;
    for (const QCommandLineOption &option : dzRunSettings::options())
        optionNames += option.names();
    dzRunSettings settings;
    QString error;
    QVERIFY2(settings.set(QStringLiteral("scheduler"), name, &error), qPrintable(error));
    for (const QString &key : keys) {
        QVERIFY2(optionNames.count(key) == 1, qPrintable(key));
        QCOMPARE(dzRunnerRegistry::owner(key), scheduler);
        QVERIFY2(settings.set(key, QStringLiteral("x"), &error), qPrintable(error));
        QCOMPARE(settings.schedulerSettings.value(key), QStringLiteral("x"));
    }
    QVERIFY2(runner->configure(settings, &error), qPrintable(error));
    if (!refused.isEmpty()) {
        const QString key = refused.section(QLatin1Char('='), 0, 0);
        QVERIFY(!settings.set(key, refused.section(QLatin1Char('='), 1), &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // The other settings' keys are no scheduler's own.
    for (const QString &common : {QStringLiteral("solver"), QStringLiteral("jobs"),
                                  QStringLiteral("scheduler"), QStringLiteral("progress-pattern")})
        QCOMPARE(dzRunnerRegistry::owner(common), nullptr);
    // A run it does not know is Written, and nothing of it is active or pending.
    QCOMPARE(runner->status(QStringLiteral("none")).state, dzRunner::Written);
    QVERIFY(runner->active().isEmpty());
    QVERIFY(!runner->isPending(QStringLiteral("none")));
}

void tst_Runners::everySchedulerHasARow()
{
    // Runs after schedulers, whose table it compares with the registry.
    QCOMPARE(m_rows, dzRunnerRegistry::names());
}

void tst_Runners::unknownScheduler()
{
    dzRunSettings settings;
    QString error;
    QVERIFY(!settings.set(QStringLiteral("scheduler"), QStringLiteral("pbs"), &error));
    QCOMPARE(error, QStringLiteral("the scheduler is local or slurm, not \"pbs\""));
    QCOMPARE(dzRunnerRegistry::find(QStringLiteral("pbs")), nullptr);
}

void tst_Runners::helpNamesTheDefaults()
{
    // The help of both programs says what the code does: the schedulers there are, and the
    // progress pattern that is used when none is given.
    QString scheduler;
    QString pattern;
    for (const QCommandLineOption &option : dzRunSettings::options()) {
        if (option.names().first() == QLatin1String("scheduler"))
            scheduler = option.description();
        else if (option.names().first() == QLatin1String("progress-pattern"))
            pattern = option.description();
    }
    for (const QString &name : dzRunnerRegistry::names())
        QVERIFY2(scheduler.contains(name), qPrintable(scheduler));
    QVERIFY2(pattern.contains(QStringLiteral("(default: ") + dzRunSettings().progressPattern
                              + QStringLiteral(").")),
             qPrintable(pattern));
}

void tst_Runners::addedScheduler()
{
    // A program's own scheduler, as the session fuzzer brings one: known by name to the
    // settings, the options and the help from then on, like the library's.
    static const dzScheduler own {QStringLiteral("own"),
                                  [] {
                                      return QList<QCommandLineOption> {
                                              QCommandLineOption(QStringLiteral("own-queue"),
                                                                 QStringLiteral("The queue."),
                                                                 QStringLiteral("name"))};
                                  },
                                  [](const QString &, const QString &value, QString *error) {
                                      *error = QStringLiteral("no queue is named %1").arg(value);
                                      return value != QLatin1String("bad");
                                  },
                                  [](const QString &) { return std::unique_ptr<dzRunner>(); }};
    QVERIFY(dzRunnerRegistry::add(&own));
    QCOMPARE(dzRunnerRegistry::find(QStringLiteral("own")), &own);
    QCOMPARE(
            dzRunnerRegistry::names(),
            QStringList({QStringLiteral("local"), QStringLiteral("slurm"), QStringLiteral("own")}));
    dzRunSettings settings;
    QString error;
    QVERIFY2(settings.set(QStringLiteral("scheduler"), QStringLiteral("own"), &error),
             qPrintable(error));
    QCOMPARE(dzRunnerRegistry::owner(QStringLiteral("own-queue")), &own);
    QVERIFY(!settings.set(QStringLiteral("own-queue"), QStringLiteral("bad"), &error));
    QCOMPARE(error, QStringLiteral("no queue is named bad"));
    QVERIFY(!settings.set(QStringLiteral("scheduler"), QStringLiteral("pbs"), &error));
    QCOMPARE(error, QStringLiteral("the scheduler is local, slurm or own, not \"pbs\""));
    QString scheduler;
    for (const QCommandLineOption &option : dzRunSettings::options()) {
        if (option.names().first() == QLatin1String("scheduler"))
            scheduler = option.description();
    }
    QVERIFY2(scheduler.contains(QLatin1String("own")), qPrintable(scheduler));

    // A second scheduler of a name that is taken is refused; the first one stays.
    static const dzScheduler again {own.name, own.options, own.check, own.make};
    QVERIFY(!dzRunnerRegistry::add(&again));
    QVERIFY(!dzRunnerRegistry::add(nullptr));
    QCOMPARE(dzRunnerRegistry::find(QStringLiteral("own")), &own);
    QCOMPARE(dzRunnerRegistry::names().size(), 3);
}

QTEST_GUILESS_MAIN(tst_Runners)
#include "tst_runners.moc"
