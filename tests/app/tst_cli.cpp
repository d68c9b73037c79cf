// The built program's headless command line, run as a user runs it: the
// sheet as text, JSON and CSV, the inputs given as options, the files it
// writes (and refuses to write), and the exit codes.

#include "psychro/sheet.h"
#include "version.h"

#include <QDir>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestCli : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    struct Run {
        int exitCode = -1;
        QByteArray out, err;
    };
    // Runs the program with a settings file of its own whose station does
    // not answer; bounded, so a hanging run fails instead of stalling.
    // withoutDisplay: no platform and no display, as on a build server.
    // shell: a prefix for /bin/sh, for limits or bytes a QStringList cannot
    // carry.
    Run run(const QStringList& options, bool withoutDisplay = false, const QStringList& env = {},
            const QString& shell = {}) {
        const QStringList args =
            QStringList{QStringLiteral("--settings"), m_dir->filePath(QStringLiteral("q.ini"))} +
            options;
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // Whatever a run keeps for the user stays in the test's folder.
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            if (withoutDisplay)
                e.remove(QLatin1String(name));
        if (!withoutDisplay)
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString& kv : env)
            e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        p.setProcessEnvironment(e);
        p.setWorkingDirectory(m_dir->path());
        if (shell.isEmpty())
            p.start(QStringLiteral(QUORVEL_EXE), args);
        else
            p.start(QStringLiteral("/bin/sh"),
                    QStringList{QStringLiteral("-c"), shell + QStringLiteral(" \"$@\""),
                                QStringLiteral(QUORVEL_EXE)} +
                        args);
        Run r;
        if (!p.waitForFinished(QUORVEL_HANG_GUARD_MS)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
    QJsonObject sheet(const QStringList& args) {
        const Run r = run(QStringList{QStringLiteral("--sheet"), QStringLiteral("--json")} + args);
        const QJsonObject root = QJsonDocument::fromJson(r.out).object();
        return r.exitCode == 0 ? root.value(QStringLiteral("fields")).toObject() : QJsonObject();
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QFile ini(m_dir->filePath(QStringLiteral("q.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[XMLSetup]\nXMLCurrent=http://127.0.0.1:9/c\nXMLDaily=http://127.0.0.1:9/d\n");
        QFile pw(m_dir->filePath(QStringLiteral("pw.ini")));
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write("[XMLSetup]\nXMLDaily=http://ops:s3cret@127.0.0.1:9/d\n");
    }

    void optionsAreTypedAndLeft_data();
    void optionsAreTypedAndLeft();
    void sheetOutputs();
    void badUsageExitsWithTwo_data();
    void badUsageExitsWithTwo();
    void headlessRunsEnd_data();
    void headlessRunsEnd();
    void filesAreWrittenWhole_data();
    void filesAreWrittenWhole();
    void designFiles();
    void weatherYear();
};

void TestCli::optionsAreTypedAndLeft_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected"); // field=text
    QTest::newRow("all inputs, RH clamped on leaving")
        << QStringList{"--outdoor", "80,50", "--return", "72,150",  "--supply",
                       "55,90",     "--cfm", "4000",     "--fresh", "40"}
        << QStringList{"txtOutdoorTemp=80", "txtReturnRH=100", "txtOutdoorFlow=1600",
                       "txtReturnFlow=2400", "txtSupplyTemp=55"};
    QTest::newRow("thousands separator")
        << QStringList{"--cfm", "6,000"}
        << QStringList{"txtSupplyFlow=6000", "txtOutdoorFlow=1500"};
    QTest::newRow("negative numbers")
        << QStringList{"--outdoor", "-10,63", "--fresh", "-3"}
        << QStringList{"txtOutdoorTemp=-10", "txtFreshMix=0", "txtOutdoorFlow=0"};
    QTest::newRow("Denver heating")
        << QStringList{"--city", "Denver, CO", "--heating"}
        << QStringList{"txtOutdoorTemp=-10", "txtOutdoorRH=37", "txtCoilADP=", "txtCoilBypass="};
    QTest::newRow("start-up coil and room")
        << QStringList{}
        << QStringList{"txtCoilSHR=0.67", "txtCoilADP=59.5", "txtRoomTotal=114,750"};
    QTest::newRow("row 32 cooling")
        << QStringList{"--city", "32"} << QStringList{"txtOutdoorTemp=95", "txtOutdoorRH=27"};
    // Denver's 95 F, 27 % at 12.1002 psia: pw = 0.27 x 0.816246 = 0.220386,
    // W = 0.621945 pw / (p - pw) = 0.011538 (0.00947 at sea level).
    QTest::newRow("Denver by the equations")
        << QStringList{"--method", "ashrae", "--altitude", "5280", "--city", "Denver, CO"}
        << QStringList{"txtOutdoorTemp=95", "txtOutdoorRatio=.01154"};
    // 35 C, 40 %: pws = 5.62782 kPa, W = 14.131 g/kg, h = 1.006 x 35 +
    // 0.014131 (2501 + 1.86 x 35) = 71.47 kJ/kg, v = 0.287042 x 308.15 x
    // 1.022721 / 101.325 = 0.8928 m3/kg. The default flow goes to L/s.
    QTest::newRow("SI outdoor") << QStringList{"--units", "si", "--outdoor", "35,40"}
                                << QStringList{"txtOutdoorRatio=14.13", "txtOutdoorEnthalpy=71.5",
                                               "txtOutdoorSpVol=0.893", "txtOutDoorWetBulb=23.9",
                                               "txtSupplyFlow=2831.68"};
    QTest::newRow("CFM and L/s") << QStringList{"--units", "si", "--cfm", "1,000"}
                                 << QStringList{"txtSupplyFlow=471.95"};
    QTest::newRow("flow in the units")
        << QStringList{"--units", "si", "--flow", "1000"} << QStringList{"txtSupplyFlow=1000"};
    // -10 F, 37 %: over ice pws = 0.0108299 psia, W = 0.00016963, h = -2.2208.
    // Return 75 F, 60 %: W = 0.011116, h = 30.164; mixed by mass, a quarter
    // outdoor: h = 22.068. Supply 60 F, 99 %: W = 0.010929, h = 26.287, v =
    // 13.3309, so 27005 lb/h of dry air and a load of 27005 (22.068 - 26.287).
    QTest::newRow("winter by the equations")
        << QStringList{"--city", "Denver, CO", "--heating", "--method", "ashrae"}
        << QStringList{"txtOutdoorRatio=.00017", "txtOutdoorEnthalpy=-2.22", "txtLoad=-113,930"};
}

void TestCli::optionsAreTypedAndLeft() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    const QJsonObject f = sheet(args);
    QCOMPARE(f.size(), psychro::FieldCount);
    for (const QString& e : expected)
        QCOMPARE(e.section(u'=', 0, 0) + u'=' + f.value(e.section(u'=', 0, 0)).toString(), e);
    // The same flow whichever way it is written.
    if (args.contains(QStringLiteral("6,000")))
        QCOMPARE(f, sheet({}));
}

void TestCli::sheetOutputs() {
    const Run text = run({QStringLiteral("--sheet")});
    QCOMPARE(text.exitCode, 0);
    for (const char* s : {"OUTDOOR", "MIXED AIR", "Enthalpy (BTU/lb)", ".01819", "Cooling Load"})
        QVERIFY2(text.out.contains(s), s);
    QVERIFY(!text.out.contains("Values Outside Range of Program"));
    // Values that cannot be read off the chart take the load with them, in
    // every output; a wide value never runs into the next column.
    const Run bad =
        run({QStringLiteral("--sheet"), QStringLiteral("--outdoor"), QStringLiteral("abc,50"),
             QStringLiteral("--cfm"), QStringLiteral("1e30")});
    QVERIFY(bad.out.contains("Cooling Load (BTU/hr): \n"));
    QVERIFY(bad.out.contains("Values Outside Range of Program"));
    // The equations compute down to -40 F, but not from a word.
    QVERIFY(run({"--sheet", "--method", "ashrae", "--outdoor", "abc,50"})
                .out.contains("Values Outside Range of Program"));
    for (const QByteArray& line : bad.out.split('\n'))
        if (line.startsWith("Air Flow") || line.startsWith("Temperature"))
            QCOMPARE(line.mid(20).simplified().split(' ').size(), 4);
    const Run csv = run({QStringLiteral("--csv"), QStringLiteral("-"), QStringLiteral("--outdoor"),
                         QStringLiteral("abc,50")});
    QVERIFY(csv.out.contains("Cooling Load (BTU/hr),\r\n"));
    QVERIFY(csv.out.endsWith("Values Outside Range of Program\r\n"));
    // A full standard output is a failed write, and the run's files are
    // left as they were.
    const QString kept = m_dir->filePath(QStringLiteral("kept.csv"));
    QFile old(kept);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("OLD") == 3);
    old.close();
    QProcess p;
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(QUORVEL_EXE),
            {QStringLiteral("--settings"), m_dir->filePath(QStringLiteral("q.ini")),
             QStringLiteral("--csv"), kept, QStringLiteral("--save-design"), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(QUORVEL_HANG_GUARD_MS));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("cannot write to standard output: "));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("OLD"));
    // Help and version need no display.
    const Run help = run({QStringLiteral("--help")}, true);
    QCOMPARE(help.exitCode, 0);
    // The program as it was called, not Qt's placeholder.
    QVERIFY(
        QRegularExpression(QStringLiteral("^Usage: \\S*quorvel \\[options\\] \\[FILE\\.qpsy\\]\n"))
            .match(QString::fromUtf8(help.out))
            .hasMatch());
    QVERIFY(help.out.contains("--sheet") && help.out.contains("--screenshot"));
    QCOMPARE(run({QStringLiteral("--help-all")}, true).out, help.out);
    // Standard output takes the chart in the format named.
    QVERIFY(run({"--export-chart", "-", "--chart-format", "svg"}).out.contains(">0.030<"));
    QCOMPARE(run({QStringLiteral("--version")}, true).out,
             QByteArray("quorvel ") + version::Text + '\n');
}

void TestCli::badUsageExitsWithTwo_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("shell");
    // A value that looks like an option is not swallowed as a value.
    for (const char* row : {"--sheet --outdoor 80",
                            "--sheet --outdoor 35,5,60",
                            "--colour",
                            "--sheet --cfm",
                            "--sheet --city 100",
                            "--json",
                            "--sheet extra",
                            "--csv --sheet",
                            "--settings --sheet --sheet",
                            "--sheet --csv -x.csv",
                            "--sheet a.qpsy b.qpsy",
                            "--sheet --design a.qpsy b.qpsy",
                            "--save-design --sheet",
                            "--sheet --live --station K1",
                            "--sheet --live --at 2019-08-17T12:00",
                            "--weather-api --csv=x.csv",
                            "--sheet --station --live",
                            "--sheet --at --live",
                            "--sheet --design=",
                            "--csv=",
                            "--export-chart -",
                            "--export-chart c --chart-format gif",
                            "--sheet --chart-format svg",
                            "--sheet --units si --method chart",
                            "--sheet --method chart --altitude 5000",
                            "--sheet --method tables",
                            "--sheet --altitude high",
                            "--sheet --altitude 1 --pressure 14",
                            "--sheet --cfm 1 --flow 2",
                            "--sheet --economizer always",
                            // Two outputs in one file, or an output over an input.
                            "--sheet --csv -",
                            "--csv - --export-chart - --chart-format png",
                            "--csv x.csv --print-pdf ./x.csv",
                            "--weather-year y.epw --weather-year-csv y.epw",
                            "--design a.qpsy --csv a.qpsy",
                            "--sheet --settings s.ini --save-design s.ini"})
        QTest::newRow(row) << QString::fromLatin1(row).split(u' ') << QString();
    QTest::newRow("unknown city") << QStringList{"--sheet", "--city", "Atlantis, XX"} << QString();
    // A file name that is not UTF-8 would silently become another name.
    QTest::newRow("not UTF-8") << QStringList{"--sheet"}
                               << QStringLiteral("exec \"$0\" --csv \"$(printf '\\377.csv')\"");
}

// Usage is settled before any display is looked for.
void TestCli::badUsageExitsWithTwo() {
    QFETCH(QStringList, args);
    QFETCH(QString, shell);
    const Run r = run(args, true, {}, shell);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith("quorvel: "));
    QVERIFY(r.out.isEmpty());
}

void TestCli::headlessRunsEnd_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    // Each of these made Qt warn, and a message filter calling itself hung.
    QTest::newRow("non-Latin digits")
        << QStringList{"--sheet", "--json", "--fresh", "१२"} << QStringList{} << 0 << QString();
    QTest::newRow("debug logging")
        << QStringList{"--sheet"} << QStringList{"QT_LOGGING_RULES=*.debug=true"} << 0 << QString();
    QTest::newRow("open runtime dir")
        << QStringList{"--export-chart", "c.svg"} << QStringList{"XDG_RUNTIME_DIR=/tmp"} << 0
        << "wrong permissions on runtime directory /tmp";
    QTest::newRow("report onto a folder")
        << QStringList{"--print-pdf", "."} << QStringList{} << 1 << "is a directory";
    QTest::newRow("report into no folder")
        << QStringList{"--print-pdf", "no/such/r.pdf"} << QStringList{} << 1 << "does not exist";
    QTest::newRow("unknown chart type")
        << QStringList{"--export-chart", "c.bmp"} << QStringList{} << 1 << ".png, .svg or .pdf";
    QTest::newRow("chart without a suffix")
        << QStringList{"--export-chart", "c"} << QStringList{} << 1 << "the name has no suffix";
    // The sheet is printed, but from the defaults: the run failed.
    QTest::newRow("live feed down")
        << QStringList{"--live", "--sheet"} << QStringList{} << 1 << "connection refused";
    QTest::newRow("password not shown")
        << QStringList{"--settings", "pw.ini", "--live", "--sheet"} << QStringList{} << 1
        << "http://ops:***@127.0.0.1:9/d: connection refused";
    // Settings that cannot be read are the defaults, said once.
    QTest::newRow("altitude out of range")
        << QStringList{"--sheet", "--units", "si", "--altitude", "30000"} << QStringList{} << 1
        << "the altitude must be -300 to 9000 m";
    QTest::newRow("settings a folder")
        << QStringList{"--settings", ".", "--sheet"} << QStringList{} << 0
        << "not a regular file; using the built-in feed settings";
}

void TestCli::headlessRunsEnd() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, env);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const Run r = run(args, false, env);
    QCOMPARE(r.exitCode, exitCode);
    // Nothing is said when nothing failed.
    QVERIFY2(err.isEmpty() ? r.err.isEmpty()
                           : QString::fromUtf8(r.err).contains(err) && !r.err.contains("s3cret"),
             r.err.constData());
}

void TestCli::filesAreWrittenWhole_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    for (const char* row :
         {"--csv out.csv", "--screenshot out.png", "--print-pdf out.pdf", "--export-chart out.png",
          "--export-chart out.svg", "--export-chart out.pdf", "--save-design out.qpsy"})
        QTest::newRow(row) << QString::fromLatin1(row).section(u' ', 0, 0)
                           << QString::fromLatin1(row).section(u' ', 1);
}

// Each output is a whole file of its kind; a write that fails (no file may
// grow, as on a full disk) is reported and leaves the old file as it was;
// a FIFO is never replaced.
void TestCli::filesAreWrittenWhole() {
    QFETCH(QString, option);
    QFETCH(QString, name);
    const QString path = m_dir->filePath(name);
    QCOMPARE(run({option, path}).exitCode, 0);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    if (name.endsWith(QLatin1String(".png"))) {
        const QImage image = QImage::fromData(bytes, "PNG");
        // The chart drawn: in the window, its middle left holds the chart.
        const bool window = option == QLatin1String("--screenshot");
        QSet<QRgb> colours;
        for (int y = window ? image.height() / 3 : 0; y < image.height() * 2 / 3 + 1; y += 7)
            for (int x = 0; x < image.width() / (window ? 2 : 1); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 5);
        // The side panel fits the window: where its scroll bar would run,
        // only the window's own colour (as under the status bar).
        const QRgb background = image.pixel(image.width() / 2, image.height() - 4);
        for (int y = image.height() / 8; window && y < image.height() * 7 / 8; ++y)
            QCOMPARE(image.pixel(image.width() - 15, y), background);
        // The status bar laid out too: its size grip in the right corner,
        // none of it left at the left end.
        for (int x = 0; window && x < image.width() / 2; ++x)
            for (int y = image.height() - 12; y < image.height(); ++y)
                QCOMPARE(image.pixel(x, y), background);
        // The chart at twice the screen size, the window at least its size.
        QVERIFY(option == QLatin1String("--screenshot") ? image.width() > 1100
                                                        : image.size() == QSize(2 * 669, 2 * 429));
    } else if (name.endsWith(QLatin1String(".svg"))) {
        QVERIFY(bytes.contains("viewBox=\"0 0 669 429\"") && bytes.contains(">0.030<"));
    } else if (name.endsWith(QLatin1String(".pdf"))) {
        QVERIFY(bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF"));
    } else if (name.endsWith(QLatin1String(".qpsy"))) {
        QVERIFY(bytes.contains("\"format\": \"quorvel-design\""));
    } else {
        QVERIFY(bytes.startsWith(",OUTDOOR,RETURN,SUPPLY,MIXED AIR\r\n"));
    }

    QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            written.write("old contents") == 12);
    written.close();
    const Run full =
        run({option, path}, false, {}, QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\""));
    QCOMPARE(full.exitCode, 1);
    QVERIFY(!full.err.trimmed().isEmpty());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("old contents"));
    written.close();
    // A run that fails replaces nothing, here a live run whose station is
    // down; nor does it leave a file where there was none.
    const QString other = m_dir->filePath(QStringLiteral("other.csv"));
    QCOMPARE(run({option, path, QStringLiteral("--live"), QStringLiteral("--csv"), other}).exitCode,
             1);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("old contents"));
    QVERIFY(!QFileInfo::exists(other));

    const QString fifo = m_dir->filePath(QStringLiteral("fifo.") + QFileInfo(path).suffix());
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    QCOMPARE(run({option, fifo}).exitCode, 1);
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

// A design is applied before the other inputs, saved with them, and opens
// as a positional argument; a newer design is refused by its version.
void TestCli::designFiles() {
    QFile a(m_dir->filePath(QStringLiteral("a.qpsy")));
    QVERIFY(a.open(QIODevice::WriteOnly) &&
            a.write(R"js({"format": "quorvel-design", "version": 1, "operation": "heating",
        "cityRow": 32, "txtSupplyFlow": "8000", "txtFreshMix": "50",
        "title": {"project": "=T()", "airHandler": "1\r2"}})js"));
    a.close();
    const QJsonObject f = sheet({"--design", "a.qpsy", "--fresh", "30", "--save-design", "b.qpsy"});
    QCOMPARE(f.value("txtOutdoorTemp").toString() + ' ' + f.value("txtOutdoorFlow").toString(),
             "-10 2400");
    QFile b(m_dir->filePath(QStringLiteral("b.qpsy")));
    QVERIFY(b.open(QIODevice::ReadWrite));
    QVERIFY(b.readAll().contains(R"js("project": "=T()")js") && sheet({"b.qpsy"}) == f);
    // The designs a script opens are not put on the window's recent list.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("config/quorvel/recent-designs.txt"))));
    // With a title block the CSV starts with it, then a blank row; a text a
    // spreadsheet would run as a formula is marked as text, numbers stay.
    const QByteArray csv = run({"--csv", "-", "a.qpsy"}).out;
    // A carriage return inside a cell is quoted: unquoted, it ends the row.
    QVERIFY(csv.startsWith("Project,'=T()\r\nAir Handler,\"1\r2\"\r\n\r\n,OUTDOOR,"));
    QVERIFY(csv.contains("\r\nTemperature (F),-10,75,60,"));
    // The text sheet and the messages go to a terminal, which would obey a
    // control character from a file or an argument: none is sent to it.
    const QByteArray text = run({"--sheet", "a.qpsy"}).out;
    QVERIFY(text.contains("1\xEF\xBF\xBD"
                          "2") &&
            !text.contains('\r'));
    const Run city = run({"--sheet", "--city", "\x1b[2J"});
    QVERIFY2(city.exitCode == 2 && city.err.contains("'\xEF\xBF\xBD[2J'"), city.err.constData());
    QVERIFY(b.resize(0) && b.write(R"({"format": "quorvel-design", "version": 9999999999})"));
    b.close();
    const Run newer = run({"--sheet", "b.qpsy"});
    QVERIFY2(newer.exitCode == 1 && newer.err.contains("design version 9999999999"),
             newer.err.constData());
    // Whatever it saves it opens again: indented when that fits the 1 MiB
    // it reads, compact when only that does, refused when not even that.
    QByteArray keys = R"({"format": "quorvel-design", "version": 1, "more": {)";
    for (int i = 0; keys.size() < 1040000; ++i)
        keys += QStringLiteral("\"k%1\":1,").arg(i, 6, 10, QChar('0')).toLatin1();
    QVERIFY(b.open(QIODevice::WriteOnly) && b.write(keys + "\"end\":1}}") > 0);
    b.close();
    QCOMPARE(run({"b.qpsy", "--save-design", "c.qpsy"}).exitCode, 0);
    // A design may be saved over the one it came from.
    QCOMPARE(run({"c.qpsy", "--fresh", "40", "--save-design", "./c.qpsy"}).exitCode, 0);
    QCOMPARE(sheet({"c.qpsy"}).value("txtFreshMix").toString(), "40");
    const Run over = run({"b.qpsy", "--cfm", QString(9000, '1'), "--save-design", "d.qpsy"});
    QVERIFY2(over.exitCode == 1 && over.err.contains("more than the 1048576"),
             over.err.constData());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("d.qpsy")));
}

// A weather year on the command line: its results in the JSON beside the
// sheet (the SI totals the same energy), its hours as CSV, and a damaged
// file refused naming the line.
void TestCli::weatherYear() {
    QFile epw(m_dir->filePath(QStringLiteral("w.epw")));
    QVERIFY(epw.open(QIODevice::WriteOnly));
    const QByteArray head =
        "LOCATION,Test,IL,USA,TMY3,725300,41.98,-87.92,-6.0,201.0\nDESIGN CONDITIONS,0\n"
        "TYPICAL/EXTREME PERIODS,0\nGROUND TEMPERATURES,0\nHOLIDAYS/DAYLIGHT SAVINGS,No\n"
        "COMMENTS 1,\nCOMMENTS 2,\nDATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n";
    // A hot July hour and a cold January one.
    QVERIFY(epw.write(head + "1999,7,15,14,60,?9,35,22,999,99000,0\n"
                             "1999,1,10,6,60,?9,-20,-25,999,999999,0\n") > 0);
    epw.close();
    auto year = [this](const QStringList& args) {
        const Run r = run(QStringList{"--sheet", "--json", "--weather-year", "w.epw"} + args);
        return QJsonDocument::fromJson(r.out).object().value("weatherYear").toObject();
    };
    const QJsonObject ip = year({"--economizer", "drybulb"});
    QCOMPARE(ip.value("location").toString() + ' ' + ip.value("economizer").toString(),
             "Test drybulb");
    QVERIFY(ip.value("hours").toInt() == 2 && ip.value("hoursCooling").toInt() == 1 &&
            ip.value("hoursHeating").toInt() == 1 && ip.value("months").toArray().size() == 12);
    QVERIFY(ip.value("peakCooling").toObject().value("month").toInt() == 7 &&
            ip.value("peakHeating").toObject().value("dryBulb").toDouble() == -4);
    // A ton-hour is 12,000 Btu, 3.5169 kWh.
    const QJsonObject si = year({"--units", "si"});
    QVERIFY(std::abs(si.value("coolingKWh").toDouble() / si.value("coolingTonHours").toDouble() -
                     3.516853) < 1e-6);
    const Run csv = run({"--weather-year", "w.epw", "--weather-year-csv", "-"});
    const QList<QByteArray> lines = csv.out.trimmed().split('\n');
    QVERIFY(csv.exitCode == 0 && lines.size() == 3 && lines[1].startsWith("7,15,14,95,"));
    QVERIFY(epw.open(QIODevice::WriteOnly) && epw.write(head + "1999,7,15,14,60\n") > 0);
    epw.close();
    const Run bad = run({"--sheet", "--weather-year", "w.epw"});
    QVERIFY2(bad.exitCode == 1 && bad.err.contains("line 9") && bad.out.isEmpty(),
             bad.err.constData());
    QCOMPARE(run({"--weather-year-csv", "h.csv"}).exitCode, 1); // no year to write
}

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
